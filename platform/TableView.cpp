/*
 * Shows a scrolling list that keeps cell nodes for the stretch in view and recycles the rest.
 * reloadData asks the data source for sizes, turns them into running start positions and places
 * the container. Drags, timed slides and direct calls then pass through setContentOffset, which
 * clamps the offset, moves the container and has scrollViewDidScroll swap cells. Start positions
 * count from the list's beginning, while a vertical offset counts upward from the bottom, so
 * several methods convert between the two.
 */
#include "platform/TableView.h"

#include <algorithm>
#include <cmath>

#include "platform/Director.h"

namespace eng {

namespace {
// Scheduling and unscheduling must use the same key, or a running slide could not be stopped.
constexpr const char* kOffsetAnimationKey = "tableView.offset";
}

TableViewCell::TableViewCell() = default;

TableViewCell* TableViewCell::create() {
    return createAutoreleased<TableViewCell>();
}

TableView::TableView() = default;
TableView::~TableView() = default;

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    return createAutoreleased<TableView>(dataSource, viewSize);
}

bool TableView::init(TableViewDataSource* dataSource, const Size& viewSize) {
    dataSource_ = dataSource;
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    setContentSize(viewSize);
    // The container has to exist before reloadData, which sizes and moves it. That call also asks
    // the data source for cells, so the source must be ready to answer during creation.
    container_ = Node::create();
    container_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    addChild(container_);
    reloadData();
    return true;
}

void TableView::setDirection(Direction d) {
    if (direction_ == d) return;
    direction_ = d;
    cellStarts_.clear();  // a list turned the other way starts at its beginning
    reloadData();
}

void TableView::setViewSize(const Size& size) {
    setContentSize(size);
    reloadData();
}

// --- geometry ----------------------------------------------------------------------------

void TableView::updateCellPositions() {
    const long n = dataSource_ ? std::max(0L, dataSource_->numberOfCellsInTableView(this)) : 0;
    cellSizes_.assign(static_cast<std::size_t>(n), Size());
    cellStarts_.assign(static_cast<std::size_t>(n) + 1, 0.f);
    float at = 0;
    for (long i = 0; i < n; ++i) {
        Size s = dataSource_->tableCellSizeForIndex(this, i);
        // Negative sizes count as 0, which keeps the starts from ever decreasing; the binary
        // search in scrollViewDidScroll relies on that order.
        s.width = std::max(0.f, s.width);
        s.height = std::max(0.f, s.height);
        cellSizes_[i] = s;
        cellStarts_[i] = at;
        at += isVertical() ? s.height : s.width;
    }
    cellStarts_[n] = at;
}

void TableView::updateContainerSize() {
    const Size& view = getViewSize();
    const float length = cellStarts_.empty() ? 0.f : cellStarts_.back();
    containerSize_ = isVertical() ? Size(view.width, length) : Size(length, view.height);
    container_->setContentSize(containerSize_);
}

// For a vertical list this is the offset that shows the first cell: a view of 300 over 1000 of
// content gives -700 here and 0 as the maximum. Content of 200 gives 100 for both, which pins a
// short list to the top of the view.
Vec2 TableView::minContainerOffset() const {
    const Size& view = getViewSize();
    if (isVertical()) return {0, view.height - containerSize_.height};
    return {std::min(0.f, view.width - containerSize_.width), 0};
}

Vec2 TableView::maxContainerOffset() const {
    const Size& view = getViewSize();
    if (isVertical()) return {0, std::max(0.f, view.height - containerSize_.height)};
    return {0, 0};
}

float TableView::offsetOfIndex(long idx) const {
    if (cellStarts_.empty()) return 0;
    // An index equal to the cell count is allowed and gives the end of the list; anything beyond
    // either end is clamped.
    idx = std::clamp(idx, 0L, static_cast<long>(cellStarts_.size()) - 1);
    return cellStarts_[idx];
}

// Expects an index that updateCellPositions has filled in. Vertical positions are flipped because
// y grows upward: in a container of 1000, a cell starting at 200 with height 100 sits at y = 700.
void TableView::placeCell(TableViewCell* cell, long idx) {
    const Size& s = cellSizes_[idx];
    cell->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    cell->setIgnoreAnchorPointForPosition(false);
    if (isVertical())
        cell->setPosition(0, containerSize_.height - cellStarts_[idx] - s.height);
    else
        cell->setPosition(cellStarts_[idx], 0);
    cell->setIdx(idx);
}

// --- cells -------------------------------------------------------------------------------

void TableView::recycle(TableViewCell* cell) {
    // Leaving the container may drop the last other reference, so this one keeps the cell alive
    // until the free list holds it.
    RefPtr<TableViewCell> keep(cell);
    if (highlighted_ == cell) setHighlighted(nullptr);
    cell->removeFromParentAndCleanup(true);
    cell->setIdx(-1);
    // A data source that never reuses would otherwise pile them up while the list scrolls.
    constexpr std::size_t kMaxFreeCells = 32;
    if (freeCells_.size() >= kMaxFreeCells) freeCells_.erase(freeCells_.begin());
    freeCells_.push_back(keep);
}

TableViewCell* TableView::dequeueCell() {
    if (freeCells_.empty()) return nullptr;
    RefPtr<TableViewCell> cell = freeCells_.back();
    freeCells_.pop_back();
    // The local reference ends on return; the extra retain, balanced by autorelease, keeps the
    // cell alive long enough for the caller to attach it.
    cell->retain();
    cell->autorelease();
    return cell.get();
}

TableViewCell* TableView::cellAtIndex(long idx) const {
    for (TableViewCell* c : visibleCells_)
        if (c->getIdx() == idx) return c;
    return nullptr;
}

// Tests the cell's own content size, edges included, so a point on a shared border goes to the
// cell that comes first in the visible order.
TableViewCell* TableView::cellAtWorldPoint(const Vec2& worldPoint) const {
    for (TableViewCell* c : visibleCells_) {
        const Vec2 p = c->convertToNodeSpace(worldPoint);
        const Size& s = c->getContentSize();
        if (p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height) return c;
    }
    return nullptr;
}

void TableView::reloadData() {
    stopOffsetAnimation();
    // How far the list was scrolled from its start, kept across the reload when it still fits.
    const bool wasEmpty = cellStarts_.empty() || cellStarts_.back() <= 0;
    // Has to be read before the sizes below are rebuilt, since the minimum offset depends on the
    // old container size.
    const float scrolled = wasEmpty ? 0.f : isVertical() ? offset_.y - minContainerOffset().y : offset_.x;
    // Recycling can call the delegate through setHighlighted, so the loop walks a copy of the
    // list.
    for (TableViewCell* c : std::vector<TableViewCell*>(visibleCells_)) recycle(c);
    visibleCells_.clear();
    updateCellPositions();
    updateContainerSize();
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    const Vec2 o = isVertical() ? Vec2(0, lo.y + scrolled) : Vec2(scrolled, 0);
    offset_ = {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
    container_->setPosition(offset_);
    scrollViewDidScroll();
}

void TableView::scrollViewDidScroll() {
    const long n = numberOfCells();
    // The visible stretch along the list, in the list's own counting (a vertical list from its top).
    float from, to;
    if (isVertical()) {
        const float top = containerSize_.height + offset_.y;  // container top in view space
        from = top - getViewSize().height;
        to = top;
    } else {
        from = -offset_.x;
        to = from + getViewSize().width;
    }
    // Both comparisons are strict: a cell that merely touches the edge of the view is out.
    auto inView = [&](long i) {
        const float a = cellStarts_[i], b = cellStarts_[i + 1];
        return b > from && a < to;
    };
    // Cells that left the view wait for reuse.
    std::vector<TableViewCell*> keep;
    for (TableViewCell* c : visibleCells_) {
        const long i = c->getIdx();
        if (i >= 0 && i < n && inView(i))
            keep.push_back(c);
        else
            recycle(c);
    }
    visibleCells_ = keep;
    if (dataSource_ && n > 0) {
        // First index in view, then on while cells stay in view.
        long first = static_cast<long>(std::upper_bound(cellStarts_.begin(), cellStarts_.end() - 1, from) -
                                       cellStarts_.begin()) - 1;
        first = std::max(0L, first);
        for (long i = first; i < n && cellStarts_[i] < to; ++i) {
            if (!inView(i) || cellAtIndex(i)) continue;
            TableViewCell* cell = dataSource_->tableCellAtIndex(this, i);
            // A null cell leaves a gap, and the index is asked for again on the next pass while it
            // is in view.
            if (!cell) continue;
            if (cell->getParent() != container_) {
                // Holds the cell while it has no parent; removal without cleanup leaves its
                // actions and schedules in place.
                RefPtr<TableViewCell> hold(cell);
                cell->removeFromParentAndCleanup(false);
                container_->addChild(cell);
            }
            // Sets the index too, which the sort below and later cellAtIndex lookups need.
            placeCell(cell, i);
            if (std::find(visibleCells_.begin(), visibleCells_.end(), cell) == visibleCells_.end())
                visibleCells_.push_back(cell);
        }
        std::sort(visibleCells_.begin(), visibleCells_.end(),
                  [](TableViewCell* a, TableViewCell* b) { return a->getIdx() < b->getIdx(); });
    }
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

// --- offsets -----------------------------------------------------------------------------

void TableView::setContentOffset(const Vec2& offset) {
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    const Vec2 o{std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
    // The container's real position is compared as well, so one moved from outside is put back
    // even when the offset is unchanged. With nothing to change, the delegate is not called.
    if (o == offset_ && container_->getPosition() == o) return;
    offset_ = o;
    container_->setPosition(offset_);
    scrollViewDidScroll();
}

void TableView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    stopOffsetAnimation();
    if (duration <= 0) {
        setContentOffset(offset);
        return;
    }
    animating_ = true;
    animFrom_ = offset_;
    animTo_ = offset;
    animDuration_ = duration;
    animElapsed_ = 0;
    schedule(
        [this](float dt) {
            // With a duration of 0.5, an elapsed time of 0.125 gives t = 0.25, a quarter of the
            // way. A target outside the range is clamped at each step, so the list rests at its
            // end until the time runs out.
            animElapsed_ += dt;
            const float t = std::min(1.f, animElapsed_ / animDuration_);
            const Vec2 target = animTo_;
            const Vec2 before = offset_;
            setContentOffset(animFrom_ + (animTo_ - animFrom_) * t);
            if (t >= 1.f) {
                setContentOffset(target);
                stopOffsetAnimation();
            }
            // A finger held on the list while it slides drags on from where the list is now.
            if (touchId_ >= 0) offsetAtTouch_ += offset_ - before;
        },
        0.f, kOffsetAnimationKey);
}

void TableView::stopOffsetAnimation() {
    if (!animating_) return;
    animating_ = false;
    unschedule(kOffsetAnimationKey);
}

// --- touch -------------------------------------------------------------------------------

void TableView::onEnter() {
    ClipNode::onEnter();
    // Entering again without a cleanup in between must not register a second listener.
    if (listenerRegistered_) return;
    listenerRegistered_ = true;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

void TableView::cleanup() {
    listenerRegistered_ = false;  // the dispatcher drops the listener with the node
    animating_ = false;
    ClipNode::cleanup();
}

bool TableView::isShownOnStage() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

void TableView::setHighlighted(TableViewCell* cell) {
    if (highlighted_ == cell) return;
    // The old cell is held through its callback, and the member changes first, so a delegate
    // calling back in sees the new state.
    RefPtr<TableViewCell> old = highlighted_;
    highlighted_ = RefPtr<TableViewCell>(cell);
    if (old && delegate_) delegate_->tableCellUnhighlight(this, old.get());
    if (cell && delegate_) delegate_->tableCellHighlight(this, cell);
}

// Follows one finger at a time and refuses others until it lifts or is cancelled. Returning true
// claims the touch even where no cell lies under it.
bool TableView::onTouchBegan(Touch* touch, Event*) {
    if (!touchEnabled_ || touchId_ >= 0 || !isShownOnStage()) return false;
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    const Size& view = getViewSize();
    if (p.x < 0 || p.y < 0 || p.x > view.width || p.y > view.height) return false;
    if (touchStopsSlide()) stopOffsetAnimation();
    touchId_ = touch->getID();
    touchStart_ = touch->getLocation();
    // Taken after any slide has stopped, because the whole drag is measured from this offset.
    offsetAtTouch_ = offset_;
    touchMoved_ = false;
    setHighlighted(cellAtWorldPoint(touch->getLocation()));
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event*) {
    if (touch->getID() != touchId_) return;
    const Vec2 d = touch->getLocation() - touchStart_;
    // Travel along either axis rules out a tap, even across the list or with scrolling disabled.
    if (!touchMoved_ && (std::fabs(d.x) >= kTapDistance || std::fabs(d.y) >= kTapDistance)) {
        touchMoved_ = true;
        setHighlighted(nullptr);
    }
    if (!touchMoved_ || !scrollEnabled_) return;
    // Follow the finger along the list, in the view's own units.
    const Vec2 now = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touchStart_);
    Vec2 o = offsetAtTouch_;
    if (isVertical())
        o.y += now.y;
    else
        o.x += now.x;
    setContentOffset(o);
}

void TableView::onTouchEnded(Touch* touch, Event*) {
    if (touch->getID() != touchId_) return;
    // Released before the delegate is called, so the table can already take a new touch during
    // those callbacks.
    touchId_ = -1;
    RefPtr<TableViewCell> pressed = highlighted_;
    setHighlighted(nullptr);
    // The tap rule is judged where the finger lifts: moves a subclass kept from the list count too.
    const Vec2 d = touch->getLocation() - touchStart_;
    if (touchMoved_ || std::fabs(d.x) >= kTapDistance || std::fabs(d.y) >= kTapDistance) return;
    TableViewCell* cell = cellAtWorldPoint(touch->getLocation());
    // When no cell lies under the lifting finger, the tap goes to the one highlighted at the
    // start, if there was one.
    if (!cell) cell = pressed.get();
    if (cell && delegate_) delegate_->tableCellTouched(this, cell);
}

void TableView::onTouchCancelled(Touch* touch, Event*) {
    if (touch->getID() != touchId_) return;
    touchId_ = -1;
    setHighlighted(nullptr);
}

}  // namespace eng
