/*
 * Answers the table's questions from entries_: the count, the size and the cell for an index all
 * come from that vector, and a cell the table reports is mapped back by its index to the entry
 * whose handler runs. setListView builds a new table on each call, and the slide methods do
 * nothing before it. Entries are held by entries_ and also by the reference handed over with them,
 * which handedReferences_ tracks until onExit or the destructor releases it.
 */
#include "framework/ListMediator.h"

#include <algorithm>

ListMediator* ListMediator::create() {
    return eng::createAutoreleased<ListMediator>();
}

void ListMediator::setListView(std::vector<ListIconMediator*>* entries, bool vertical, const eng::Size& size,
                               bool pullOutEnabled) {
    if (table_) {
        table_->removeFromParent();
        table_ = nullptr;
    }
    entries_.clear();
    if (entries) {
        for (ListIconMediator* e : *entries) {
            // Null entries are dropped, so cell indices follow entries_ and can differ from
            // positions in the caller's vector.
            if (!e) continue;
            entries_.emplace_back(e);
            // An entry listed twice, or again in a later call, is recorded once and so released
            // once.
            if (std::find(handedReferences_.begin(), handedReferences_.end(), e) == handedReferences_.end())
                handedReferences_.push_back(e);
        }
    }
    // Must be set before reloadData, because tableCellSizeForIndex reads it to choose the axis.
    vertical_ = vertical;
    setContentSize(size);
    table_ = ListTableView::create(this, size);
    table_->setListDelegate(this);
    table_->setDirection(vertical ? eng::TableView::Direction::Vertical : eng::TableView::Direction::Horizontal);
    table_->setPosition(0, 0);
    table_->reloadData();
    addChild(table_);
    table_->setPullOutEnabled(pullOutEnabled);
    table_->setMovingEnabled(true);
}

void ListMediator::runStartSlideEnd() {
    if (!table_) return;
    table_->reloadData();
    table_->setContentOffset(table_->minContainerOffset());
    table_->setContentOffsetInDuration(table_->maxContainerOffset(), 0.5f);
}

void ListMediator::runSlideEnd(const eng::Vec2& offset) {
    if (!table_) return;
    table_->reloadData();
    if (!vertical_) {
        table_->setContentOffset(table_->minContainerOffset());
        return;
    }
    table_->setContentOffset(offset);
    table_->setContentOffset(table_->maxContainerOffset());
}

ListMediator::~ListMediator() {
    // A strip that never went on stage still gives the references back.
    for (ListIconMediator* e : handedReferences_) e->release();
}

void ListMediator::onExit() {
    eng::Layer::onExit();
    std::vector<ListIconMediator*> handed;
    // Emptied before releasing, so a second onExit or the destructor finds nothing left to
    // release. The entries stay alive through entries_.
    handed.swap(handedReferences_);
    for (ListIconMediator* e : handed) e->release();
}

// --- data source -------------------------------------------------------------------------

long ListMediator::numberOfCellsInTableView(eng::TableView*) {
    return static_cast<long>(entries_.size());
}

// The strip fixes one side and the entry the other, with the minimum applied: in a horizontal
// strip 150 high, an entry 63 wide gets a 100 x 150 cell and one 140 wide gets 140 x 150. An index
// out of range gives an empty size.
eng::Size ListMediator::tableCellSizeForIndex(eng::TableView* table, long idx) {
    if (idx < 0 || idx >= static_cast<long>(entries_.size())) return {};
    const eng::Size entry = entries_[idx]->getContentSize();
    const eng::Size& strip = table->getViewSize();
    if (vertical_) return {strip.width, std::max(kMinCellLength, entry.height)};
    return {std::max(kMinCellLength, entry.width), strip.height};
}

eng::TableViewCell* ListMediator::tableCellAtIndex(eng::TableView* table, long idx) {
    // A cell already on show is handed back as it is; building another would take the entry out of
    // it.
    if (eng::TableViewCell* shown = table->cellAtIndex(idx)) return shown;
    if (idx < 0 || idx >= static_cast<long>(entries_.size())) return nullptr;
    eng::TableViewCell* cell = eng::TableViewCell::create();
    const eng::Size size = tableCellSizeForIndex(table, idx);
    cell->setContentSize(size);
    ListIconMediator* entry = entries_[idx].get();
    // The entry may still hang in an earlier cell and can have only one parent. Passing false
    // keeps its running actions and schedules through the move.
    entry->removeFromParentAndCleanup(false);
    entry->setPosition(size.width * 0.5f, size.height * 0.5f);
    cell->addChild(entry);
    return cell;
}

// --- delegate ----------------------------------------------------------------------------

ListIconMediator* ListMediator::entryOf(const eng::TableViewCell* cell) const {
    // Guards against a cell without a valid index; the callbacks below then ignore the event.
    if (!cell || cell->getIdx() < 0 || cell->getIdx() >= static_cast<long>(entries_.size())) return nullptr;
    return entries_[cell->getIdx()].get();
}

void ListMediator::tableCellTouched(eng::TableView*, eng::TableViewCell* cell) {
    if (ListIconMediator* e = entryOf(cell)) e->onClick();
}

void ListMediator::scrollOnTouchBegin(eng::TableView*, eng::TableViewCell* cell, eng::Touch* touch) {
    if (ListIconMediator* e = entryOf(cell)) e->onBeginTouch(touch);
}

void ListMediator::scrollOnTouchMoved(eng::TableView*, eng::TableViewCell* cell, eng::Touch* touch) {
    if (ListIconMediator* e = entryOf(cell)) e->onMoveTouch(touch);
}

void ListMediator::scrollOnTouchEnd(eng::TableView*, eng::TableViewCell* cell, eng::Touch* touch) {
    if (ListIconMediator* e = entryOf(cell)) e->onEndTouch(touch);
}
