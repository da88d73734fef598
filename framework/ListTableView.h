// The icon strip's table view: a drag across the strip's direction is handed to the entry under
// the finger (a pull-out) instead of scrolling the strip.
#pragma once

#include "platform/TableView.h"

class ListTableView;

// The strip's delegate: taps and highlights as usual, plus the three pull-out events.
class ListTableViewDelegate : public eng::TableViewDelegate {
public:
    virtual void scrollOnTouchBegin(eng::TableView* table, eng::TableViewCell* cell, eng::Touch* touch) = 0;
    virtual void scrollOnTouchMoved(eng::TableView* table, eng::TableViewCell* cell, eng::Touch* touch) = 0;
    virtual void scrollOnTouchEnd(eng::TableView* table, eng::TableViewCell* cell, eng::Touch* touch) = 0;
};

class ListTableView : public eng::TableView {
public:
    // A horizontal strip pulls out when the finger stays within this many units sideways...
    static constexpr int kPullOutSpan = 50;
    // ... and has risen more than this.
    static constexpr float kPullOutRise = 10.f;

    static ListTableView* create(eng::TableViewDataSource* dataSource, const eng::Size& viewSize);

    void setListDelegate(ListTableViewDelegate* d) {
        listDelegate_ = d;
        setDelegate(d);
    }
    void setPullOutEnabled(bool e) { pullOutEnabled_ = e; }
    bool isPullOutEnabled() const { return pullOutEnabled_; }
    // Off: the strip neither scrolls nor hands out drags (taps still work).
    void setMovingEnabled(bool e) { movingEnabled_ = e; }
    bool isMovingEnabled() const { return movingEnabled_; }
    bool isPullingOut() const { return pullingOut_; }
    eng::TableViewCell* getTouchedCell() const { return touchedCell_.get(); }

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;

protected:
    // A strip that takes no moves (it is sliding in) keeps sliding under a finger.
    bool touchStopsSlide() const override { return movingEnabled_; }

private:
    bool startsPullOut(const eng::Vec2& now) const;
    // Ends a pull-out in progress and forgets the touched cell.
    void finishTouch(eng::Touch* touch);

    ListTableViewDelegate* listDelegate_ = nullptr;
    eng::RefPtr<eng::TableViewCell> touchedCell_;
    eng::Vec2 touchDown_;
    bool pullOutEnabled_ = false;
    bool movingEnabled_ = true;
    bool pullingOut_ = false;
};
