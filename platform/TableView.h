// A scrolling list of cells clipped to its view size. A data source says how many cells there are,
// how big each is and makes the cell for an index; cells exist only for the indexes in view and
// the ones that scroll out are kept for reuse (dequeueCell). A delegate hears taps on cells, cell
// highlights and scrolling.
//
// Geometry: the view is the node's content box (anchor (0, 0)); the cells sit in a container
// whose position inside the view is the content offset. A horizontal list runs left to right; a
// vertical one top down (cell 0 at the top). Content shorter than the view stays at the start
// (left / top).
//
// Touch: one swallowing one-by-one listener claims touches inside the visible view. A touch that
// lifts less than 20 units from where it went down, in x and in y, is a tap on the cell under the
// finger; once the finger has gone further the list follows it along its direction.
#pragma once

#include <vector>

#include "platform/ClipNode.h"
#include "platform/EventDispatcher.h"

namespace eng {

class TableView;

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    TableViewCell();
    // The index the cell shows, -1 while it waits for reuse.
    long getIdx() const { return idx_; }
    void setIdx(long idx) { idx_ = idx; }

private:
    long idx_ = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, long idx) = 0;
    // The cell for an index: a reused one (table->dequeueCell()) or a new one. The table view
    // places it and takes a reference.
    virtual TableViewCell* tableCellAtIndex(TableView* table, long idx) = 0;
    virtual long numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // A tap on a cell.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    // The finger went down on a cell / the press ended or turned into a scroll.
    virtual void tableCellHighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellUnhighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    // The content offset changed.
    virtual void scrollViewDidScroll(TableView* /*table*/) {}
    virtual void scrollViewDidZoom(TableView* /*table*/) {}
};

class TableView : public ClipNode {
public:
    enum class Direction { Horizontal, Vertical };
    // Distance a finger may travel (in x and in y) and still tap.
    static constexpr float kTapDistance = 20.f;

    TableView();
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    using ClipNode::init;
    bool init(TableViewDataSource* dataSource, const Size& viewSize);

    void setDataSource(TableViewDataSource* d) { dataSource_ = d; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    void setDelegate(TableViewDelegate* d) { delegate_ = d; }
    TableViewDelegate* getDelegate() const { return delegate_; }

    void setDirection(Direction d);
    Direction getDirection() const { return direction_; }
    bool isVertical() const { return direction_ == Direction::Vertical; }

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return getContentSize(); }
    // The size of all cells together (the cross size is the view's).
    Size getContainerSize() const { return containerSize_; }
    Node* getContainer() const { return container_; }

    // Asks the data source again: cell count and sizes; every cell is made anew (old ones go to
    // the reuse queue) and the offset is kept within range.
    void reloadData();

    // Offset of the container in the view: 0 shows the start of a horizontal list; a vertical
    // list shows its top at minContainerOffset().y. Values are kept within min..max.
    void setContentOffset(const Vec2& offset);
    const Vec2& getContentOffset() const { return offset_; }
    // Moves to the offset over the duration (0: at once), stepped each frame.
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    bool isAnimatingOffset() const { return animating_; }
    void stopOffsetAnimation();
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    // The cell shown for an index, or nullptr when it is not in view.
    TableViewCell* cellAtIndex(long idx) const;
    // A cell waiting for reuse (taken off the queue, autoreleased), or nullptr.
    TableViewCell* dequeueCell();
    // Cells in view, by index.
    const std::vector<TableViewCell*>& getVisibleCells() const { return visibleCells_; }
    // The first visible cell whose content box holds the window point, or nullptr.
    TableViewCell* cellAtWorldPoint(const Vec2& worldPoint) const;
    // Start of cell idx along the list, in container space (a vertical list counts from its top).
    float offsetOfIndex(long idx) const;
    long numberOfCells() const { return static_cast<long>(cellSizes_.size()); }

    // Scrolling by finger on (default) or off; taps still work when off.
    void setTouchScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool isTouchScrollEnabled() const { return scrollEnabled_; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    // True once the current touch has gone past the tap distance.
    bool isTouchMoved() const { return touchMoved_; }

    void onEnter() override;
    void cleanup() override;

    // The list's own touch handling; subclasses extend it.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

protected:
    ~TableView() override;
    // Whether a touch-down stops a running offset animation (it does unless a subclass says so).
    virtual bool touchStopsSlide() const { return true; }

private:
    void updateCellPositions();
    void updateContainerSize();
    // Makes cells for the indexes now in view and puts the others up for reuse.
    void scrollViewDidScroll();
    void placeCell(TableViewCell* cell, long idx);
    void recycle(TableViewCell* cell);
    bool isShownOnStage() const;
    void setHighlighted(TableViewCell* cell);

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    Direction direction_ = Direction::Horizontal;
    Node* container_ = nullptr;
    Size containerSize_;
    Vec2 offset_;
    std::vector<float> cellStarts_;  // cellStarts_[i]: start of cell i; one more entry for the end
    std::vector<Size> cellSizes_;
    std::vector<TableViewCell*> visibleCells_;             // the container holds them
    std::vector<RefPtr<TableViewCell>> freeCells_;
    bool listenerRegistered_ = false;
    bool touchEnabled_ = true;
    bool scrollEnabled_ = true;
    // The touch being followed.
    int touchId_ = -1;
    Vec2 touchStart_;
    Vec2 offsetAtTouch_;
    bool touchMoved_ = false;
    RefPtr<TableViewCell> highlighted_;
    // The offset animation.
    bool animating_ = false;
    Vec2 animFrom_, animTo_;
    float animDuration_ = 0, animElapsed_ = 0;
};

}  // namespace eng
