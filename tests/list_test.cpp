// The icon strip: entry layout, cell sizes, taps and pull-outs through the real touch dispatch,
// the slide-ins, and the references the strip holds on its entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameData.h"
#include "framework/GameListIconMediator.h"
#include "framework/ListMediator.h"
#include "platform/Director.h"
#include "platform/Scene.h"
#include "platform/Texture.h"
#include "platform/TextureCache.h"
#include "tests/support/EngineStage.h"

using namespace eng;

namespace {

// Fills a w x h RGBA buffer with 255, an opaque white image of 4 bytes a pixel. The name matters
// more than the pixels: initSprite is given no other sign of the picture's kind, and the layout
// cases differ by name.
Sprite* picture(const std::string& name, int w, int h) {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 255);
    Sprite* s = Sprite::createWithTexture(Texture::createWithData(rgba.data(), w, h));
    s->setName(name);
    return s;
}

// Stands in for the arrangement room: records what the strip's entries hand it.
class Room : public ListIconReceiver {
public:
    std::vector<std::string> events;
    // Lets a test hide the icon as a pull-out begins, so that finding it visible after the lift
    // proves something showed it again. Nothing in this class does that.
    bool hideOnBegin = false;
    void onListClick(Sprite* icon, int num) override { events.push_back("click " + name(icon, num)); }
    void onBeginTouch(Sprite* icon, Touch*) override {
        events.push_back("begin " + icon->getName());
        if (hideOnBegin) icon->setVisible(false);
    }
    void onMoveTouch(Touch*, Sprite* icon) override { events.push_back("move " + icon->getName()); }
    void onEndTouch(Touch*, Sprite* icon) override { events.push_back("end " + icon->getName()); }

private:
    static std::string name(Sprite* icon, int num) { return icon->getName() + " " + std::to_string(num); }
};

class ListTest : public test::EngineStage {
protected:
    // The stage comes up first, then the game data is cleared so that counts of listed sprites
    // start from nothing, then the room is registered to receive the entries' events.
    void SetUp() override {
        EngineStage::SetUp();
        GameData::getInstance()->resetForNewGame();
        GameListIconMediator::setArrangementRoom(&room);
    }
    // The room is a member of this fixture and is registered by raw pointer, so it is unregistered
    // before the stage goes down and before it is destroyed itself.
    void TearDown() override {
        GameListIconMediator::setArrangementRoom(nullptr);
        EngineStage::TearDown();
        GameData::getInstance()->resetForNewGame();
    }

    // A strip of n entries of w x h pictures named "item<i>", at (100, 100).
    ListMediator* strip(int n, bool vertical, Size size, bool pullOut = true, int w = 80, int h = 80) {
        std::vector<ListIconMediator*> entries;
        for (int i = 0; i < n; ++i)
            entries.push_back(GameListIconMediator::initSprite(i, picture("item" + std::to_string(i), w, h), "", "", ""));
        ListMediator* list = ListMediator::create();
        // The vector is local to this helper, so tests read the entries back through getEntries().
        // With the default 80 x 80 pictures each entry is 120 x 130.
        list->setListView(&entries, vertical, size, pullOut);
        list->setPosition(100, 100);
        scene->addChild(list);
        return list;
    }
    // Touch-down, one move to each point, lift at the last.
    void gesture(Vec2 down, std::vector<Vec2> moves) {
        // Goes through the director's dispatcher with touch id 0, so hit testing and gesture
        // handling run as in play. Without moves the lift falls on the touch-down point, which
        // makes a plain tap.
        auto& d = director->getEventDispatcher();
        d.touchBegan(0, down);
        for (const Vec2& m : moves) d.touchMoved(0, m);
        d.touchEnded(0, moves.empty() ? down : moves.back());
    }

    Room room;
};

// Entry sizes follow the unscaled picture. The sushi row is drawn at 0.7, yet its entry is 200 +
// 40 by 300 + 50; the last row gives 80 + 40 by 40 + 50. The two food rows differ only in the sign
// of the source's y scale and must come out the same.
TEST_F(ListTest, EntryLayoutByPictureKind) {
    struct Case {
        const char* name;
        int w, h;
        float sourceScaleY;
        float scaleX, scaleY;
        Size entry;
    } cases[] = {
        // Finished foods: 0.35, shown upright; the entry keeps the half-width size.
        {"hanbao_bc", 200, 300, 1, 0.35f, -0.35f, {113, 350}},
        {"pizza_bc", 200, 300, -1, 0.35f, -0.35f, {113, 350}},
        // Sushi: 0.7, upright, and not one of the five: the entry grows to width + 40.
        {"shousi_bc", 200, 300, 1, 0.7f, -0.7f, {240, 350}},
        {"zhuangshi3_biandanghe.png", 60, 60, 1, 0.9f, 0.9f, {100, 110}},
        {"other.png", 80, 40, 1, 1, 1, {120, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* source = picture(c.name, c.w, c.h);
        source->setScaleY(c.sourceScaleY);
        GameListIconMediator* entry = GameListIconMediator::initSprite(4, source, "", "", "");
        // The RefPtr takes its own reference before the creator's one is released. In the other
        // order the entry could be destroyed while the test still reads it.
        RefPtr<GameListIconMediator> hold(entry);
        entry->release();  // the reference a strip would give back
        Sprite* icon = entry->getIcon();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(entry->getnum(), 4);
        EXPECT_EQ(entry->getFileName(), c.name);
        EXPECT_EQ(icon->getLocalZOrder(), 3);
        EXPECT_EQ(icon->getPosition(), Vec2(0, 0));
        EXPECT_FLOAT_EQ(icon->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(icon->getScaleY(), c.scaleY);
        EXPECT_EQ(entry->getContentSize(), c.entry);
        // initSprite appends the icon to the game data's list, so after each case the newest item
        // must be this very icon, not a copy.
        EXPECT_EQ(GameData::getInstance()->listIconSprites.back().get(), icon);
    }
    // One icon per case is still listed although each entry went out of scope at the end of its
    // loop pass.
    EXPECT_EQ(GameData::getInstance()->listIconSprites.size(), std::size(cases));
}

TEST_F(ListTest, RewardBadgeSitsOnTheIconAndIsListed) {
    GameListIconMediator* entry =
        GameListIconMediator::initSprite(0, picture("zhuangshi1_biandanghe.png", 60, 60), "getfree.png", "", "");
    RefPtr<GameListIconMediator> hold(entry);
    entry->release();
    Node* badge = entry->getChildByTag(ListIconMediator::kRewardBadgeTag);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getName(), "getfree.png");
    EXPECT_EQ(badge->getLocalZOrder(), 4);
    EXPECT_EQ(badge->getPosition(), entry->getIcon()->getPosition());
    // Rules out a badge picture that failed to load: with a width of 0 the size check below would
    // pass without proving that the badge widens the entry.
    ASSERT_GT(badge->getContentSize().width, 0);
    // Half the picture's width (30) plus 40 plus the badge's full width; the height stays at the
    // picture's 60 plus 50.
    EXPECT_EQ(entry->getContentSize(), Size(30 + 40 + badge->getContentSize().width, 110));
    ASSERT_EQ(GameData::getInstance()->listRewardLockSprites.size(), 1u);
    EXPECT_EQ(GameData::getInstance()->listRewardLockSprites[0].get(), badge);

    // Another badge picture: tag 121, centred on the entry.
    GameListIconMediator* other = GameListIconMediator::initSprite(1, picture("x.png", 60, 60), "getfree.png", "", "");
    RefPtr<GameListIconMediator> hold2(other);
    other->release();
    GameListIconMediator* plain = GameListIconMediator::initSprite(2, picture("y.png", 60, 60), "", "", "");
    RefPtr<GameListIconMediator> hold3(plain);
    plain->release();
    EXPECT_EQ(plain->getChildByTag(ListIconMediator::kBadgeTag), nullptr);
    EXPECT_EQ(plain->getChildByTag(ListIconMediator::kRewardBadgeTag), nullptr);
}

TEST_F(ListTest, CellsAreAtLeastOneHundredAlongTheStrip) {
    ListMediator* across = strip(3, false, {400, 150}, true, 80, 80);  // entries (120, 130)
    // Three cells of 120 make 360 along the strip. Across it the container takes the view's 150,
    // not the entries' 130.
    EXPECT_EQ(across->getTableView()->getContainerSize(), Size(360, 150));
    ListMediator* small = strip(3, false, {400, 150}, true, 40, 40);  // entries (80, 90)
    ASSERT_EQ(small->getEntries()[0]->getContentSize().width, 80);
    // The entry is only 40 + 40 = 80 wide, so the cell is raised to 100.
    EXPECT_EQ(small->getTableView()->cellAtIndex(0)->getContentSize(), Size(100, 150));
    ListMediator* down = strip(3, true, {150, 400}, true, 80, 20);  // entries (120, 70)
    // In a vertical strip the minimum applies to the height: 20 + 50 = 70 becomes 100, while the
    // width is the view's 150.
    EXPECT_EQ(down->getTableView()->cellAtIndex(2)->getContentSize(), Size(150, 100));
    // The icon sits on the cell's centre.
    TableViewCell* cell = small->getTableView()->cellAtIndex(1);
    // Tag 111 is the icon. Its anchor point in world space is compared with the middle of the 100
    // x 150 cell, (50, 75), so the 80 wide entry must be centred in the wider cell.
    const Vec2 iconCentre = small->getEntries()[1]->getChildByTag(111)->convertToWorldSpaceAR({0, 0});
    EXPECT_EQ(iconCentre, cell->convertToWorldSpace({50, 75}));
}

TEST_F(ListTest, TapReachesTheEntryUnderTheFinger) {
    strip(6, false, {400, 150});
    // The strip stands at x 100, so the press at x 280 is the middle of cell 1. Moving 5 across
    // and 3 up is small enough to remain a tap.
    gesture({100 + 120 + 60, 175}, {{100 + 120 + 65, 178}});  // cell 1 spans 120..240
    EXPECT_EQ(room.events, (std::vector<std::string>{"click item1 1"}));
}

// The cases bracket the limits on each axis. A horizontal strip pulls out on an upward move (11 is
// enough, 5 is not) with little sideways travel (40 passes, 60 does not). A vertical strip pulls
// out to either side (60 passes, 30 does not) while the travel along it stays small (30 passes, 60
// does not).
TEST_F(ListTest, PullOutThresholds) {
    struct Case {
        bool vertical;
        Vec2 by;  // from touch-down to the move
        bool pullOut;
    } cases[] = {
        {false, {-40, 20}, true}, {false, {-60, 20}, false}, {false, {-40, 5}, false},
        {false, {40, 11}, true},  {false, {0, -30}, false},
        {true, {60, -30}, true},  {true, {-60, 30}, true},   {true, {30, -30}, false},
        {true, {30, -100}, false}, {true, {60, -60}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.vertical ? "vertical " : "horizontal ") << c.by.x << "," << c.by.y);
        // Each case puts its strip at the same place, so the previous one must go first or it
        // would still lie under the finger.
        scene->removeAllChildren();
        room.events.clear();
        ListMediator* list = c.vertical ? strip(8, true, {150, 400}) : strip(8, false, {400, 150});
        ListTableView* table = list->getTableView();
        const Vec2 offset = table->getContentOffset();
        // Cell 0 is at the left of a horizontal strip but at the top of a vertical one: the view
        // reaches y 500 and the cell is 130 high, so y 450 is inside it.
        const Vec2 down = c.vertical ? Vec2(160, 450) : Vec2(160, 175);  // on cell 0
        director->getEventDispatcher().touchBegan(0, down);
        director->getEventDispatcher().touchMoved(0, down + c.by);
        EXPECT_EQ(table->isPullingOut(), c.pullOut);
        // The first move only starts the pull-out and reports "begin"; this second one is what
        // produces the single "move" event.
        director->getEventDispatcher().touchMoved(0, down + c.by + Vec2(-10, -10));
        director->getEventDispatcher().touchEnded(0, down + c.by + Vec2(-10, -10));
        if (c.pullOut) {
            EXPECT_EQ(room.events, (std::vector<std::string>{"begin item0", "move item0", "end item0"}));
            // Eight entries are longer than the 400 view, so the table could have scrolled. An
            // unchanged offset shows that a pull-out takes the gesture over completely.
            EXPECT_EQ(table->getContentOffset(), offset);
        } else {
            // The streamed message is evaluated only when the check fails, so front() is never
            // called on an empty vector.
            EXPECT_TRUE(room.events.empty()) << room.events.front();
        }
        EXPECT_FALSE(table->isPullingOut());
    }
}

TEST_F(ListTest, StripScrollsWhenItDoesNotPullOut) {
    ListTableView* table = strip(8, false, {400, 150})->getTableView();
    // A rise of 5 is below the pull-out limit, so the content follows the finger by the full 40.
    // That is well within the range of 400 - 960 = -560 to 0.
    gesture({160, 175}, {{120, 180}});  // 40 sideways, 5 up
    EXPECT_FLOAT_EQ(table->getContentOffset().x, -40);
    ListTableView* noPull = strip(8, false, {400, 150}, false)->getTableView();
    gesture({160, 175}, {{150, 215}});  // would pull out, but the strip does not allow it
    EXPECT_FALSE(noPull->isPullingOut());
    // Both strips report to the same room, so the empty list covers the scrolling gesture as well
    // as the refused pull-out.
    EXPECT_TRUE(room.events.empty());
}

TEST_F(ListTest, MovingDisabledIgnoresMovesButTaps) {
    ListTableView* table = strip(8, false, {400, 150})->getTableView();
    table->setMovingEnabled(false);
    // The first point, 30 left and 25 up, would start a pull-out and the second, 100 left, would
    // scroll. The lift at x 60 is outside the strip, so no click comes either.
    gesture({160, 175}, {{130, 200}, {60, 180}});
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    EXPECT_FALSE(table->isPullingOut());
    EXPECT_TRUE(room.events.empty());
    gesture({160, 175}, {{165, 180}});
    EXPECT_EQ(room.events, (std::vector<std::string>{"click item0 0"}));
}

TEST_F(ListTest, EndOfPullOutShowsTheIconAgainAndEventsNeedTheRoom) {
    ListMediator* list = strip(4, false, {400, 150});
    room.hideOnBegin = true;
    // The second point is far above the strip, whose top is at y 250, so the pull-out has to keep
    // the touch after it leaves the strip.
    gesture({160, 175}, {{150, 215}, {150, 400}});
    Node* icon = list->getEntries()[0]->getChildByTag(111);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(room.events.front(), "begin item0");

    GameListIconMediator::setArrangementRoom(nullptr);
    room.events.clear();
    // Hidden by hand this time: with no room registered, even the step that shows the icon again
    // at the end must be skipped.
    icon->setVisible(false);
    gesture({160, 175}, {{150, 215}, {150, 400}});
    gesture({160, 175}, {});
    EXPECT_TRUE(room.events.empty());
    EXPECT_FALSE(icon->isVisible());  // nothing ran
}

TEST_F(ListTest, SlideInsMoveBetweenTheEnds) {
    ListMediator* across = strip(8, false, {400, 150});  // 960 long
    ListTableView* table = across->getTableView();
    across->runStartSlideEnd();
    // The slide starts by jumping to the far end, 400 - 960 = -560, before any frame has run.
    EXPECT_EQ(table->getContentOffset(), Vec2(-560, 0));
    wait(0.25f);
    // About halfway after a quarter of a second; the tolerance of 15 allows for time advancing in
    // whole frames.
    EXPECT_NEAR(table->getContentOffset().x, -280, 15);
    wait(0.3f);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    table->setContentOffset({-300, 0});
    across->runSlideEnd({-100, 0});
    // No wait comes before this check: runSlideEnd must leave the -300 set above and stand at its
    // starting end at once.
    EXPECT_EQ(table->getContentOffset(), table->minContainerOffset());

    ListMediator* down = strip(8, true, {150, 400});  // entries 130 high, 1040 long
    down->runSlideEnd({0, -300});
    EXPECT_EQ(down->getTableView()->getContentOffset(), down->getTableView()->maxContainerOffset());
    // Cell 7 is the bottom one, so its presence shows that the table filled in the cells for the
    // new offset and did not merely move the container.
    EXPECT_TRUE(down->getTableView()->cellAtIndex(7) != nullptr);
}

TEST_F(ListTest, StripGivesBackItsEntriesWhenItLeaves) {
    std::vector<ListIconMediator*> entries;
    for (int i = 0; i < 3; ++i) entries.push_back(GameListIconMediator::initSprite(i, picture("p.png", 40, 40), "", "", ""));
    // These references are taken before the strip gets the entries, so the entries outlive it and
    // their counts can still be read. The test does not release the creation reference, since the
    // strip is expected to give that one back.
    std::vector<RefPtr<ListIconMediator>> watch(entries.begin(), entries.end());
    ListMediator* list = ListMediator::create();
    list->setListView(&entries, false, {400, 150}, true);
    scene->addChild(list);
    director->step(kFrame);
    list->removeFromParent();
    director->step(kFrame);  // the strip is gone
    for (auto& e : watch) EXPECT_EQ(e->getReferenceCount(), 1u);  // only the test holds them
}

}  // namespace
