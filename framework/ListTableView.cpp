/*
 * Decides for each touch whether it scrolls the table or pulls an entry out. onTouchBegan records
 * the cell and the starting point, and moves are measured from there until a pull-out starts; from
 * then on the gesture stays a pull-out, even if the finger returns, until it ends or is cancelled.
 */
#include "framework/ListTableView.h"

#include <cstdlib>

#include "framework/GameOther.h"

ListTableView* ListTableView::create(eng::TableViewDataSource* dataSource, const eng::Size& viewSize) {
    return eng::createAutoreleased<ListTableView>(dataSource, viewSize);
}

bool ListTableView::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    if (!eng::TableView::onTouchBegan(touch, event)) return false;
    touchedCell_.reset();
    for (eng::TableViewCell* cell : getVisibleCells()) {
        if (GameOther::getIsClickNode(cell, touch->getLocation())) {
            // Held by reference, so a reload during the drag can't destroy the cell before the end
            // event.
            touchedCell_ = eng::RefPtr<eng::TableViewCell>(cell);
            break;
        }
    }
    touchDown_ = touch->getLocation();
    pullingOut_ = false;
    return true;
}

// Differences are cut to whole units, so 50.9 counts as 50 and is not yet past the span. A
// vertical strip accepts a pull to either side, a horizontal one only upwards: from (200, 100) to
// (230, 111) starts one, with 30 sideways and a rise of 11.
bool ListTableView::startsPullOut(const eng::Vec2& now) const {
    const int dx = static_cast<int>(touchDown_.x - now.x);
    const int dy = static_cast<int>(touchDown_.y - now.y);
    if (isVertical()) return std::abs(dx) > kPullOutSpan && std::abs(dy) < kPullOutSpan;
    return std::abs(dx) < kPullOutSpan && now.y - touchDown_.y > kPullOutRise;
}

void ListTableView::onTouchMoved(eng::Touch* touch, eng::Event* event) {
    if (!movingEnabled_) return;
    if (pullingOut_) {
        if (listDelegate_) listDelegate_->scrollOnTouchMoved(this, touchedCell_.get(), touch);
        return;
    }
    if (pullOutEnabled_ && touchedCell_ && startsPullOut(touch->getLocation())) {
        // The move that crosses the threshold is reported as the begin event alone; moved events
        // start with the next one.
        pullingOut_ = true;
        if (listDelegate_) listDelegate_->scrollOnTouchBegin(this, touchedCell_.get(), touch);
        return;
    }
    eng::TableView::onTouchMoved(touch, event);
}

void ListTableView::finishTouch(eng::Touch* touch) {
    if (pullingOut_) {
        pullingOut_ = false;
        if (listDelegate_) listDelegate_->scrollOnTouchEnd(this, touchedCell_.get(), touch);
    }
    touchedCell_.reset();
}

void ListTableView::onTouchEnded(eng::Touch* touch, eng::Event* event) {
    finishTouch(touch);
    eng::TableView::onTouchEnded(touch, event);
}

void ListTableView::onTouchCancelled(eng::Touch* touch, eng::Event* event) {
    // A cancelled pull-out still ends, so the entry can put its picture back.
    finishTouch(touch);
    eng::TableView::onTouchCancelled(touch, event);
}
