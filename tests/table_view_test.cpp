// The scrolling table view: cells for the indexes in view and their reuse, offsets and their
// limits, animated offsets, finger scrolling with the tap rule, and clipping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Director.h"
#include "platform/LayerColor.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/TableView.h"
#include "tests/support/EngineStage.h"

using namespace eng;

namespace {

// Cells of the given lengths along the list, each a coloured square; records what the view asks.
class Source : public TableViewDataSource, public TableViewDelegate {
public:
    // One entry per cell, a width in a horizontal list and a height in a vertical one. Tests
    // change it in place, and the view learns of the change at the next reloadData().
    std::vector<float> lengths;
    float cross = 50;
    bool vertical = false;
    int made = 0, reused = 0;
    std::vector<long> taps, highlights;
    int scrolls = 0;

    Size tableCellSizeForIndex(TableView*, long idx) override {
        return vertical ? Size(cross, lengths[idx]) : Size(lengths[idx], cross);
    }
    TableViewCell* tableCellAtIndex(TableView* table, long idx) override {
        // A dequeued cell still has its "fill" child and its old size, so only a new cell gets the
        // child, while both paths set the sizes again below.
        TableViewCell* cell = table->dequeueCell();
        if (cell) {
            ++reused;
        } else {
            ++made;
            cell = TableViewCell::create();
            cell->addChild(LayerColor::create({255, 0, 0, 255}, 0, 0), 0, "fill");
        }
        const Size s = tableCellSizeForIndex(table, idx);
        cell->setContentSize(s);
        cell->getChildByName("fill")->setContentSize(s);
        return cell;
    }
    long numberOfCellsInTableView(TableView*) override { return static_cast<long>(lengths.size()); }
    void tableCellTouched(TableView*, TableViewCell* cell) override { taps.push_back(cell->getIdx()); }
    void tableCellHighlight(TableView*, TableViewCell* cell) override { highlights.push_back(cell->getIdx()); }
    void scrollViewDidScroll(TableView*) override { ++scrolls; }
};

class TableViewTest : public test::EngineStage {
protected:

    // A list at (100, 100) of 200 x 50 (horizontal) or 50 x 200 (vertical).
    TableView* make(std::vector<float> lengths, bool vertical) {
        // All lists of a test share the one source, so a second make() also replaces the lengths
        // behind the first list.
        source.lengths = std::move(lengths);
        source.vertical = vertical;
        TableView* t = TableView::create(&source, vertical ? Size(50, 200) : Size(200, 50));
        t->setDelegate(&source);
        t->setDirection(vertical ? TableView::Direction::Vertical : TableView::Direction::Horizontal);
        t->setPosition(100, 100);
        t->reloadData();
        scene->addChild(t);
        return t;
    }
    // Indexes in the order the view hands out its cells; the tests compare them with ascending
    // lists, so that order matters too.
    std::vector<long> visible(TableView* t) {
        std::vector<long> out;
        for (auto* c : t->getVisibleCells()) out.push_back(c->getIdx());
        return out;
    }
    // Sends a whole touch in four equal moves: a swipe of -20 arrives as -5, -10, -15, -20. No
    // single step is long, so a swipe counts as a scroll only if the distance is taken from where
    // the touch began.
    void swipe(Vec2 from, Vec2 by) {
        auto& d = director->getEventDispatcher();
        d.touchBegan(0, from);
        for (int i = 1; i <= 4; ++i) d.touchMoved(0, from + by * (static_cast<float>(i) / 4));
        d.touchEnded(0, from + by);
    }

    Source source;
};

TEST_F(TableViewTest, HorizontalListMakesCellsInViewAndReusesThoseThatLeave) {
    TableView* t = make(std::vector<float>(20, 60), false);
    EXPECT_EQ(t->getContainerSize(), Size(1200, 50));
    EXPECT_EQ(visible(t), (std::vector<long>{0, 1, 2, 3}));  // 0..240 covers the 200 view
    EXPECT_EQ(t->cellAtIndex(2)->getPosition(), Vec2(120, 0));
    EXPECT_EQ(t->cellAtIndex(5), nullptr);

    t->setContentOffset({-610, 0});  // view shows 610..810: cells 10..13
    EXPECT_EQ(visible(t), (std::vector<long>{10, 11, 12, 13}));
    EXPECT_GT(source.reused, 0);
    // Cells 0..3 and 10..13 have none in common, so eight is the most that two screens of four
    // could need.
    EXPECT_LE(source.made, 8);
    // Starts again from 0 and moves by less than a cell's 60, so at most one cell enters at each
    // step.
    for (float x = 0; x >= -1000; x -= 37) t->setContentOffset({x, 0});
    EXPECT_LE(source.made, 8);  // cells are recycled, not piled up
    // A 200 view can touch five cells of 60 at most, as with 50..250, which cuts cells 0 and 4.
    EXPECT_LE(t->getContainer()->getChildrenCount(), 5u);

    // Limits: 0 shows the start, 200 - 1200 the end.
    EXPECT_EQ(t->minContainerOffset(), Vec2(-1000, 0));
    t->setContentOffset({-5000, 0});
    EXPECT_EQ(t->getContentOffset(), Vec2(-1000, 0));
    EXPECT_EQ(visible(t).back(), 19);
    t->setContentOffset({300, 0});
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 0));
}

TEST_F(TableViewTest, VerticalListRunsTopDownAndShortContentStaysAtTheTop) {
    // The content is 320 high in a view of 200 and y runs upwards, so showing the top takes an
    // offset of 200 - 320 = -120. The view then covers 120..320 of the container: cells 0 and 1
    // whole, and half of cell 2.
    TableView* t = make({80, 80, 80, 80}, true);
    // Starts at the top: cell 0 at the view's top edge.
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -120));
    EXPECT_EQ(visible(t), (std::vector<long>{0, 1, 2}));
    const Vec2 top0 = t->cellAtIndex(0)->convertToWorldSpace({0, 80});
    EXPECT_EQ(top0, Vec2(100, 300));
    t->setContentOffset(t->maxContainerOffset());
    EXPECT_EQ(visible(t), (std::vector<long>{1, 2, 3}));
    EXPECT_EQ(t->cellAtIndex(3)->convertToWorldSpace({0, 0}), Vec2(100, 100));

    // 100 of content in a view of 200 leaves nothing to scroll, so both limits meet at the offset
    // that puts cell 0 against the top edge.
    TableView* s = make({50, 50}, true);
    EXPECT_EQ(s->minContainerOffset(), s->maxContainerOffset());
    EXPECT_EQ(s->cellAtIndex(0)->convertToWorldSpace({0, 50}), Vec2(100, 300));
    s->setContentOffset({0, -999});
    EXPECT_EQ(s->cellAtIndex(0)->convertToWorldSpace({0, 50}), Vec2(100, 300));
}

TEST_F(TableViewTest, ReloadAsksAgainAndKeepsTheScrollWhenItFits) {
    TableView* t = make(std::vector<float>(10, 60), false);
    t->setContentOffset({-250, 0});
    // Twelve cells are 720 long, which allows offsets down to -520, so -250 still fits.
    source.lengths.resize(12, 60);
    t->reloadData();
    EXPECT_EQ(t->getContentOffset(), Vec2(-250, 0));
    EXPECT_EQ(t->numberOfCells(), 12);
    // Two cells are 120 long, shorter than the view, so the old offset has to give way to 0.
    source.lengths.resize(2);
    t->reloadData();
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(visible(t), (std::vector<long>{0, 1}));
    source.lengths.clear();
    t->reloadData();
    EXPECT_TRUE(visible(t).empty());
}

// The limit is 20 on each axis by itself: (-19, 19) is still a tap though its diagonal is about
// 27. Movement across the list ends the tap without scrolling. Once the limit is reached the list
// moves by the full distance, not just by the excess.
TEST_F(TableViewTest, TapRuleDecidesBetweenTapAndScroll) {
    struct Case {
        Vec2 by;
        bool tap;
        float offsetX;  // after the swipe, starting at 0 (a horizontal list)
    } cases[] = {
        {{0, 0}, true, 0},       {{-19, 19}, true, 0},    {{-20, 0}, false, -20},
        {{-80, 5}, false, -80},  {{0, 25}, false, 0},     {{30, 0}, false, 0},  // past the start: kept at 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "move " << c.by.x << "," << c.by.y);
        // The last case's list would otherwise lie in the same place and compete for the touch;
        // the taps are cleared because the source outlives each case.
        scene->removeAllChildren();
        source.taps.clear();
        TableView* t = make(std::vector<float>(10, 60), false);
        swipe({130, 125}, c.by);
        EXPECT_EQ(source.taps, c.tap ? std::vector<long>{0} : std::vector<long>{});
        EXPECT_FLOAT_EQ(t->getContentOffset().x, c.offsetX);
    }
}

TEST_F(TableViewTest, FingerScrollFollowsTheViewsScaleAndCanBeSwitchedOff) {
    TableView* t = make(std::vector<float>(10, 60), false);
    t->setScale(2.f);  // 60 window units are 30 list units
    swipe({150, 125}, {-60, 0});
    EXPECT_FLOAT_EQ(t->getContentOffset().x, -30);
    t->setTouchScrollEnabled(false);
    swipe({150, 125}, {-100, 0});
    EXPECT_FLOAT_EQ(t->getContentOffset().x, -30);
    swipe({150, 125}, {0, 0});
    // One tap in all also shows that the swipe made with scrolling off did not count as a tap.
    EXPECT_EQ(source.taps.size(), 1u);  // taps still work
}

TEST_F(TableViewTest, TouchesOutsideOrOnAHiddenListFallThrough) {
    make(std::vector<float>(10, 60), false);
    int below = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) { return ++below, true; };
    // The listener belongs to the scene, the list's parent, so the list is asked first and the
    // count rises only when it declines the touch.
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
    swipe({99, 125}, {0, 0});   // left of the view
    swipe({150, 151}, {0, 0});  // above it
    EXPECT_EQ(below, 2);
    scene->setVisible(false);
    swipe({150, 125}, {0, 0});
    EXPECT_EQ(below, 3);
    scene->setVisible(true);
    swipe({150, 125}, {0, 0});
    EXPECT_EQ(below, 3);
    EXPECT_EQ(source.taps.size(), 1u);
    EXPECT_EQ(source.highlights, (std::vector<long>{0}));
}

TEST_F(TableViewTest, AnimatedOffsetStepsWithFramesAndAFingerStopsIt) {
    TableView* t = make(std::vector<float>(10, 60), false);
    t->setContentOffsetInDuration({-300, 0}, 0.5f);
    EXPECT_TRUE(t->isAnimatingOffset());
    wait(0.25f);
    EXPECT_NEAR(t->getContentOffset().x, -150, 10);
    wait(0.3f);
    EXPECT_FALSE(t->isAnimatingOffset());
    EXPECT_EQ(t->getContentOffset(), Vec2(-300, 0));
    // Cell 4 ends exactly at 300, the view's left edge, and does not count as visible.
    EXPECT_EQ(visible(t).front(), 5);

    t->setContentOffsetInDuration({0, 0}, 1.f);
    wait(0.2f);
    // By now the offset is roughly -240, well short of its target, so an animation that went on
    // would show in the exact comparison after the wait.
    director->getEventDispatcher().touchBegan(0, {150, 125});
    const float held = t->getContentOffset().x;
    wait(0.5f);
    EXPECT_FALSE(t->isAnimatingOffset());
    EXPECT_EQ(t->getContentOffset().x, held);
    director->getEventDispatcher().touchEnded(0, {150, 125});

    t->setContentOffsetInDuration({-9999, 0}, 0.f);  // at once, within the limits
    EXPECT_EQ(t->getContentOffset(), t->minContainerOffset());
}

TEST_F(TableViewTest, CellsAreClippedToTheView) {
    TableView* t = make(std::vector<float>(10, 60), false);
    // Puts cell 0 at 70..130 and cell 3 at 250..310 in the window, so each crosses an edge of the
    // view at 100..300.
    t->setContentOffset({-30, 0});
    Renderer renderer;
    const auto& rgba = renderer.renderFrame(scene, 400, 200);
    // Rows are stored from the top while y counts from the bottom, hence 199 - y: y = 125 reads
    // row 74. Each pixel takes four bytes, red first.
    auto red = [&](int x, int y) { return rgba[(static_cast<std::size_t>(199 - y) * 400 + x) * 4]; };
    EXPECT_EQ(red(101, 125), 255);  // cell 0, half scrolled out, inside the view
    EXPECT_EQ(red(299, 125), 255);
    EXPECT_EQ(red(98, 125), 0);     // the same cell left of the view
    EXPECT_EQ(red(302, 125), 0);    // cell 3 right of the view
    EXPECT_EQ(red(150, 152), 0);
}

}  // namespace
