// The icon strip: a layer owning a scrolling table view of entries, which it feeds (one cell per
// entry) and whose taps and pull-outs it hands to the entries.
#pragma once

#include <vector>

#include "framework/ListIconMediator.h"
#include "framework/ListTableView.h"
#include "platform/Scene.h"

class ListMediator : public eng::Layer, public eng::TableViewDataSource, public ListTableViewDelegate {
public:
    // Cells are at least this long along the strip.
    static constexpr float kMinCellLength = 100.f;

    static ListMediator* create();

    // Lists the entries in a strip of the size, vertical or horizontal, at (0, 0); pull-out as
    // asked, moving enabled. Each entry comes with one reference (GameListIconMediator::initSprite)
    // that the strip gives back when it leaves the stage.
    void setListView(std::vector<ListIconMediator*>* entries, bool vertical, const eng::Size& size,
                     bool pullOutEnabled);
    // Reloads, shows the start and slides to the other end in 0.5 s.
    void runStartSlideEnd();
    // Reloads; a horizontal strip shows its start, a vertical one jumps to the offset and then
    // at once to its end.
    void runSlideEnd(const eng::Vec2& offset);

    ListTableView* getTableView() const { return table_; }
    bool isVertical() const { return vertical_; }
    const std::vector<eng::RefPtr<ListIconMediator>>& getEntries() const { return entries_; }

    virtual void scrollOnTouchBegin(eng::TableView* table, eng::TableViewCell* cell, eng::Touch* touch) override;
    virtual void scrollOnTouchMoved(eng::TableView* table, eng::TableViewCell* cell, eng::Touch* touch) override;
    virtual void scrollOnTouchEnd(eng::TableView* table, eng::TableViewCell* cell, eng::Touch* touch) override;
    void scrollViewDidScroll(eng::TableView*) override {}
    void scrollViewDidZoom(eng::TableView*) override {}
    eng::Size tableCellSizeForIndex(eng::TableView* table, long idx) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, long idx) override;
    long numberOfCellsInTableView(eng::TableView* table) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

    virtual eng::Node* getCallBackNode() const { return callBackNode_; }
    virtual void setCallBackNode(eng::Node* n) { callBackNode_ = n; }

    void onExit() override;

protected:
    ~ListMediator() override;

private:
    ListIconMediator* entryOf(const eng::TableViewCell* cell) const;

    eng::Node* callBackNode_ = nullptr;
    bool vertical_ = false;
    ListTableView* table_ = nullptr;
    std::vector<eng::RefPtr<ListIconMediator>> entries_;
    // The references the entries came with (GameListIconMediator::initSprite), dropped once.
    std::vector<ListIconMediator*> handedReferences_;
};
