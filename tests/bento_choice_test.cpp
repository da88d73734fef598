// The food choice (room 6) and the box choice (room 7), played through the real scenes in
// simulated time: covers and boxes by tap, the strips and their arrows, the reward badges and the
// host's callback, the box choice's hint overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "app/ADManager.h"
#include "app/GameData.h"
#include "app/GameScene.h"
#include "app/MenuLayer.h"
#include "bento/BianDangHe.h"
#include "bento/XuanZheFood.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "platform/NodePath.h"
#include "platform/SkeletonAnimation.h"
#include "platform/Touch.h"
#include "tests/support/GameHarness.h"

using test::GameHarness;

namespace {

// Plays both choice rooms through the harness: a test enters a room, advances simulated time, taps
// at the world centre of a node, then checks positions, badges, the host's calls and the current
// room. The live room is reached through its static instance pointer, while unlock flags, the dish
// count and the chosen box live in the shared GameData, so they must be set before the room
// starts. Reading the host calls also empties them, so many tests read once to discard earlier
// calls and then compare the next batch exactly.
const char* const kCovers[] = {"bolizhao_shiwu_hanbao",     "bolizhao_shiwu_pizza", "bolizhao_shiwu_dangao",
                               "bolizhao_shiwu_shouzi",     "bolizhao_shiwu_sanmingzhi",
                               "bolizhao_shiwu_tiantianquan"};
// The order matches the unlock flags the tests set and read: pizza goes with flag 0 and shouzi
// with flag 1.
const char* const kLockable[] = {"bolizhao_shiwu_pizza", "bolizhao_shiwu_shouzi", "bolizhao_shiwu_tiantianquan"};

int count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

class ChoiceTest : public ::testing::Test {
protected:
    GameHarness game;

    // An ASSERT inside a helper ends the helper, not the test that called it, so the steps after a
    // refused event would still run.
    void reward(bool ready, int rewards) {
        ASSERT_TRUE(game.session().hostEvent({"reward", ready ? "1" : "0", std::to_string(rewards)}));
    }
    // The centre is worked out at the moment of the call, so a node on a moving strip is hit where
    // it is now. A node that is off screen has to be scrolled into view first.
    void tapAt(const eng::Node* node) { game.tap(eng::worldCentreOf(node)); }
    void tapChild(eng::Node* parent, const char* name) { tapAt(GameReaderManager::getNodeFromParent(parent, name)); }
    // Lets a room switch (0.2 s of loading picture) take effect.
    void settle() {
        // 0.3 s leaves a margin of 0.1 s over the loading picture, so the current room can be read
        // straight afterwards.
        game.wait(0.3f);
        game.scene();
    }
};

// --- food choice ------------------------------------------------------------------------------

class FoodChoiceTest : public ChoiceTest {
protected:
    // Returns with the strip at rest at x = 0. Tests that look at the slide itself start the room
    // directly instead.
    void enter() {
        game.room(kRoomFoodChoice);
        game.wait(3.05f);  // the strip has slid in
        ASSERT_NE(room(), nullptr);
    }
    // Read afresh on each use, because a refresh replaces the room and leaving it sets the pointer
    // to null. The helpers below dereference it, so they need a live food choice room.
    XuanZheFood* room() const { return XuanZheFood::instance; }
    eng::Node* page() const { return room()->getFoodPage(); }
    eng::Node* cover(const std::string& name) const { return GameReaderManager::getNodeFromParent(page(), name); }
    float pageX() const { return page()->getPositionX(); }
    void tapArrow(bool right) {
        tapChild(room()->getLayoutRoot(), right ? XuanZheFood::kArrowRight : XuanZheFood::kArrowLeft);
    }
    // Scrolls with the arrow until the cover is on screen.
    void bringIntoView(const std::string& name) {
        // Four steps are the most the strip can take: 4 x 298 = 1192 units, its right end. The
        // wait of 0.55 s outlasts one step, since a tap during the move would be ignored and the
        // loop would lose a turn.
        for (int i = 0; i < 4 && eng::worldCentreOf(cover(name)).x > 700.f; ++i) {
            tapArrow(true);
            game.wait(0.55f);
        }
    }
};

// Walks through the covers one by one, each round entering the room again, because a successful
// tap leaves it for a workshop.
TEST_F(FoodChoiceTest, WithoutVideoNoBadgesAndEveryCoverOpensItsWorkshop) {
    const std::pair<const char*, int> kOpens[] = {
        {"bolizhao_shiwu_hanbao", kRoomHamburger}, {"bolizhao_shiwu_pizza", kRoomPizza},
        {"bolizhao_shiwu_shouzi", kRoomSushi},     {"bolizhao_shiwu_tiantianquan", kRoomDonut},
        {"bolizhao_shiwu_dangao", kRoomCake},      {"bolizhao_shiwu_sanmingzhi", kRoomSandwich},
    };
    for (const auto& [name, workshop] : kOpens) {
        SCOPED_TRACE(name);
        game.hostCalls();  // what the workshop of the last round asked for
        enter();
        EXPECT_EQ(game.hostCalls(), (std::vector<std::string>{"showAdmobJNI"})) << "the banner when the room starts";
        for (const char* c : kCovers) EXPECT_FALSE(GameOther::isRewardLock(cover(c))) << c;
        // The three lockable covers are registered on entry even without a video, which is what
        // lets a later host report badge them at once.
        EXPECT_EQ(GameData::getInstance()->rewardItems.size(), 3u);
        bringIntoView(name);
        eng::Node* glass = cover(name);
        // Taken before the tap, because the checks below measure how far the glass has moved from
        // here. The tap sets off the move and the room change together.
        const eng::Vec2 before = glass->getPosition();
        tapAt(glass);
        game.wait(0.1f);
        EXPECT_EQ(game.currentRoom(), "6") << "the loading picture shows first";
        // The move by (80, -50) and the turn to 45 degrees run together over 0.5 s.
        EXPECT_NEAR(glass->getRotation(), 45.f * 0.2f, 1.f) << "the glass tilts";
        EXPECT_NEAR(glass->getPositionX() - before.x, 80.f * 0.2f, 2.f) << "and lifts";
        EXPECT_NEAR(glass->getPositionY() - before.y, -50.f * 0.2f, 2.f);
        EXPECT_EQ(count(game.hostCalls(), "hideAdmobJNI"), 1);
        settle();
        EXPECT_EQ(game.currentRoom(), std::to_string(workshop));
        EXPECT_EQ(XuanZheFood::instance, nullptr) << "no food choice room is live in a workshop";
    }
}

// Checks the slide at its start, middle and end. The strip covers 768 units in 3 s, so after 1.5 s
// it should be half way, at -384.
TEST_F(FoodChoiceTest, StartSlidesTheStripInAndHidesTheDishStages) {
    game.room(kRoomFoodChoice);
    ASSERT_NE(room(), nullptr);
    EXPECT_FLOAT_EQ(pageX(), -768.f);
    for (const char* stage : {"hanbao", "pizza", "dangao", "shousi", "tiantianquan", "sanmingzhi"})
        EXPECT_FALSE(GameReaderManager::getNodeFromParent(room()->getReaderUINode(), stage)->isVisible()) << stage;
    game.wait(1.5f);
    EXPECT_NEAR(pageX(), -384.f, 8.f);
    game.wait(1.55f);
    EXPECT_FLOAT_EQ(pageX(), 0.f);
    EXPECT_TRUE(game.log().contains("sss")) << "the character's reaction is drawn and logged";
}

// The cook walks in from the right edge after a second; every finished reaction draws the next,
// and the logged number decides which one plays.
TEST(FoodChoiceCharacterTest, WalksInAndEachLoggedDrawPlaysItsReaction) {
    GameHarness game(test::kPhone);
    game.room(kRoomFoodChoice);
    ASSERT_NE(XuanZheFood::instance, nullptr);
    eng::SkeletonAnimation* cook = XuanZheFood::instance->getCharacter();
    ASSERT_NE(cook, nullptr);
    // The two scales are not interchangeable: the cook's size follows the big window scale, the
    // positions follow the small one. A phone-sized window is used for this check.
    const float s = GameOther::getWindowSmallScale();
    EXPECT_FLOAT_EQ(cook->getScale(), GameOther::getWindowBigScale());
    // Stops just short of the one second delay, so the cook must still be at the start. The next
    // 0.6 s, to 1.55 s in total, cover the rest of the delay and the whole walk.
    game.wait(0.95f);
    EXPECT_FLOAT_EQ(cook->getPositionX(), 1000.f * s) << "waits a second off the right edge";
    game.wait(0.6f);
    EXPECT_FLOAT_EQ(cook->getPositionX(), 589.5f * s);
    EXPECT_FLOAT_EQ(cook->getPositionY(), 200.f * s);

    // Indexed by the logged number, 0 to 8. Draws 4 to 8 share one animation, so five of the nine
    // results play "daiji".
    const char* const kByDraw[] = {"chijing", "chixuchijing", "xiao", "chixuxiao", "daiji",
                                   "daiji",   "daiji",        "daiji", "daiji"};
    // Kept across frames so that each log line is examined once. Starting at 0 also takes in
    // whatever was logged during the walk above.
    std::size_t seen = 0;
    int draws = 0;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        const auto& lines = game.log().lines();
        for (; seen < lines.size(); ++seen) {
            int n = -1;
            // Lines without the prefix and a number convert nothing and are skipped. The range
            // asserts that follow protect the lookup in the table.
            if (std::sscanf(lines[seen].text.c_str(), "sss%d", &n) != 1) continue;
            ASSERT_GE(n, 0);
            ASSERT_LE(n, 8);
            EXPECT_EQ(cook->getCurrentAnimation(0), kByDraw[n]) << "draw " << n;
            ++draws;
        }
        // Advancing a single frame between reads lets the animation be compared before a later
        // reaction can replace it.
        game.frames(1);
    }
    EXPECT_GE(draws, 15) << "the reactions follow each other for as long as the room lives";
}

// Covers a report that arrives while the room is already open: it must badge the registered covers
// in place, leave out those already unlocked, and have no effect on them a second time.
TEST_F(FoodChoiceTest, CallbackBadgesAtOnceAndSkipsUnlockedCovers) {
    // This is a local copy, so the changed flag takes effect only through the setter, and it has
    // to be stored before the room is entered.
    GameData::FlagList flags = GameData::getInstance()->gethuazhuangADVector();
    flags[1] = true;  // sushi unlocked on an earlier visit
    GameData::getInstance()->sethuazhuangADVector(flags);
    enter();
    for (const char* c : kLockable) EXPECT_FALSE(GameOther::isRewardLock(cover(c))) << "no video yet";
    reward(true, 3);
    EXPECT_TRUE(GameOther::isRewardLock(cover("bolizhao_shiwu_pizza")));
    EXPECT_FALSE(GameOther::isRewardLock(cover("bolizhao_shiwu_shouzi")));
    EXPECT_TRUE(GameOther::isRewardLock(cover("bolizhao_shiwu_tiantianquan")));
    reward(true, 3);
    // Pizza and tiantianquan carry the two badges. Shouzi has its flag set and gets none.
    EXPECT_EQ(GameData::getInstance()->rewardLockSprites.size(), 2u) << "a second report adds no second badge";
    for (const char* c : {"bolizhao_shiwu_hanbao", "bolizhao_shiwu_dangao", "bolizhao_shiwu_sanmingzhi"})
        EXPECT_FALSE(GameOther::isRewardLock(cover(c))) << c << " is never locked";

    // The video going away leaves the badges; a report while no choice room is live is harmless.
    reward(false, 0);
    EXPECT_TRUE(GameOther::isRewardLock(cover("bolizhao_shiwu_pizza")));
    game.room(kRoomCake);
    reward(true, 3);
    EXPECT_TRUE(GameData::getInstance()->rewardItems.empty()) << "the left room's covers are forgotten";
}

TEST_F(FoodChoiceTest, RefreshedRoomStaysLiveForTheCallback) {
    enter();
    XuanZheFood* first = room();
    game.room(kRoomFoodChoice);  // the menu's refresh: the new room starts before the old one leaves
    ASSERT_NE(room(), nullptr);
    // Both rooms exist at the same time during the switch, so their addresses must differ. When
    // the old room leaves it must clear neither the instance pointer nor the covers the new one
    // has registered.
    EXPECT_NE(room(), first);
    reward(true, 3);
    for (const char* c : kLockable) EXPECT_TRUE(GameOther::isRewardLock(cover(c))) << c;
}

// A badged tap spends one reward. With 2 reported, one remains and the other badges stay; with 1
// reported, none remains and the other badges disappear as well.
TEST_F(FoodChoiceTest, BadgedTapUnlocksAndPlaysVideoByRewardCount) {
    struct Case {
        int rewards;
        bool othersKeepBadges;
    };
    for (const Case& c : {Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE(c.rewards);
        // The first round leaves the pizza flag set, which would keep pizza without a badge in the
        // second, so the flags are cleared first.
        GameData::getInstance()->sethuazhuangADVector(GameData::FlagList(GameData::kFlagCount, false));
        // Reported before entering here, so the badges must come from the room's own start and not
        // from the callback.
        reward(true, c.rewards);
        enter();
        eng::Node* pizza = cover("bolizhao_shiwu_pizza");
        ASSERT_TRUE(GameOther::isRewardLock(pizza));
        game.hostCalls();
        tapAt(pizza);
        EXPECT_EQ(game.hostCalls(), (std::vector<std::string>{"showCBRewardJNI"}));
        EXPECT_FALSE(GameOther::isRewardLock(pizza));
        for (const char* other : {"bolizhao_shiwu_shouzi", "bolizhao_shiwu_tiantianquan"})
            EXPECT_EQ(GameOther::isRewardLock(cover(other)), c.othersKeepBadges) << other;
        const GameData::FlagList flags = GameData::getInstance()->gethuazhuangADVector();
        EXPECT_TRUE(flags[0]);
        EXPECT_FALSE(flags[1]) << "only the tapped cover is recorded";
        EXPECT_FALSE(flags[2]);
        settle();
        EXPECT_EQ(game.currentRoom(), "6") << "the badged tap opens nothing";

        // Next visit, video still cached: the tapped cover stays open, the others are badged again.
        enter();
        EXPECT_FALSE(GameOther::isRewardLock(cover("bolizhao_shiwu_pizza")));
        // Holds in the round with a single reward too: losing a badge on screen did not unlock
        // these covers, as their flags stayed false.
        EXPECT_TRUE(GameOther::isRewardLock(cover("bolizhao_shiwu_shouzi")));
        EXPECT_TRUE(GameOther::isRewardLock(cover("bolizhao_shiwu_tiantianquan")));
        tapAt(cover("bolizhao_shiwu_pizza"));
        settle();
        EXPECT_EQ(game.currentRoom(), std::to_string(kRoomPizza));
    }
}

// The limit applies to each axis by itself. A lift at (19, 19) is nearly 27 units away in a
// straight line and still counts, while (20, 0) does not.
TEST_F(FoodChoiceTest, OnlyALiftWithinNineteenUnitsIsATap) {
    struct Case {
        eng::Vec2 offset;
        bool opens;
    };
    for (const Case& c : {Case{{19, 19}, true}, Case{{20, 0}, false}, Case{{0, -20}, false}, Case{{-20, 5}, false}}) {
        SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y);
        enter();
        const eng::Vec2 at = eng::worldCentreOf(cover("bolizhao_shiwu_hanbao"));
        game.down(at);
        game.frames(3);
        game.up(at + c.offset);
        // The remembered target is dropped on any of these lifts, whether or not it counted as a
        // tap, so nothing is left over for the next touch.
        EXPECT_EQ(room()->getClickTargetNode(), nullptr);
        settle();
        EXPECT_EQ(game.currentRoom(), c.opens ? "0" : "6");
    }
}

TEST_F(FoodChoiceTest, ArrowsStepBounceAndIgnoreTapsWhileMoving) {
    enter();
    const float startY = page()->getPositionY();
    tapArrow(false);  // left at the start: out 10 and back
    // The bounce takes about half a second out and half a second back, so this catches it at its
    // furthest point, 10 units beyond the end.
    game.wait(0.5f);
    EXPECT_NEAR(pageX(), 10.f, 0.5f);
    game.wait(0.65f);
    EXPECT_FLOAT_EQ(pageX(), 0.f);

    tapArrow(true);
    game.wait(0.2f);
    EXPECT_FALSE(room()->getPageTurnAllowed());
    tapArrow(true);  // ignored: the strip is still moving
    game.wait(0.35f);
    // 0.55 s after the first tap the strip has gone exactly one step of 298 units. A second tap
    // that was accepted would show up as a different position.
    EXPECT_FLOAT_EQ(pageX(), -298.f);
    // Three more steps make four: 4 x 298 = 1192, the right end.
    for (int i = 0; i < 3; ++i) {
        tapArrow(true);
        game.wait(0.55f);
    }
    EXPECT_FLOAT_EQ(pageX(), -1192.f);
    tapArrow(true);  // the right end bounces
    game.wait(0.5f);
    EXPECT_NEAR(pageX(), -1202.f, 0.5f);
    game.wait(0.65f);
    EXPECT_FLOAT_EQ(pageX(), -1192.f);
    EXPECT_TRUE(room()->getPageTurnAllowed());
    EXPECT_FLOAT_EQ(page()->getPositionY(), startY) << "the strip only moves sideways";
}

TEST_F(FoodChoiceTest, BackKeyAsksTheHostAndCancelFreesTheRoom) {
    enter();
    game.hostCalls();
    game.back();
    EXPECT_EQ(game.hostCalls(), (std::vector<std::string>{"showMessage"}));

    // A touch the system cancels never lifts; the room must hear the next one.
    eng::Touch t;
    t.setTouchInfo(0, eng::worldCentreOf(cover("bolizhao_shiwu_hanbao")), true);
    // The handlers are called directly because the harness's tap always includes the lift, and
    // this case needs a touch that begins and never lifts.
    ASSERT_TRUE(room()->onTouchBegan(&t, nullptr));
    room()->onTouchCancelled(&t, nullptr);
    EXPECT_EQ(room()->getClickTargetNode(), nullptr);
    tapAt(cover("bolizhao_shiwu_hanbao"));
    settle();
    EXPECT_EQ(game.currentRoom(), "0");
}

// --- box choice -------------------------------------------------------------------------------

class BoxChoiceTest : public ChoiceTest {
protected:
    // The dish count decides what the room builds as it starts: one dish brings the hint overlay,
    // two bring the sliding strip. It therefore has to be set before the switch.
    void enter(int dishes) {
        GameData::getInstance()->setFoodNum(dishes);
        game.room(kRoomBoxChoice);
        ASSERT_NE(room(), nullptr);
    }
    BianDangHe* room() const { return BianDangHe::biandangheInstance; }
    eng::Node* page() const { return room()->getBoxPage(); }
    // Boxes are found by tag, 1 to 10, and the tag is also the index stored when a box is chosen.
    // An index of 0 means no choice was made.
    eng::Node* box(int tag) const { return page()->getChildByTag(tag); }
    // Usable with one dish only, since the room has no overlay when there are two.
    eng::Node* overlay(const char* name) const {
        return GameReaderManager::getNodeFromParent(room()->getHintOverlay(), name);
    }
    float pageX() const { return page()->getPositionX(); }
    void tapArrow(bool right) {
        tapChild(room()->getLayoutRoot(), right ? BianDangHe::kArrowRight : BianDangHe::kArrowLeft);
    }
};

// Follows the overlay's timeline: the backdrop fades in and the lock grows within about half a
// second, and the message and its button appear after 3 s. The button is the way out, back to the
// food choice.
TEST_F(BoxChoiceTest, OneDishShowsTheHintOverlayAndNothingElseReacts) {
    enter(1);
    ASSERT_NE(room()->getHintOverlay(), nullptr);
    EXPECT_FALSE(room()->getBoxesActive());
    EXPECT_FALSE(room()->getReaderUINode()->isVisible()) << "the shared copy of the layout stays hidden";
    EXPECT_EQ(overlay("heidi")->getOpacity(), 0);
    EXPECT_EQ(overlay("suo_")->getScale(), 0.f);
    EXPECT_FALSE(overlay("tishikuang1_xuanze")->isVisible());
    EXPECT_FALSE(overlay("tishikuang2_xuanze")->isVisible());
    game.wait(0.55f);
    EXPECT_EQ(overlay("heidi")->getOpacity(), 150);
    EXPECT_FLOAT_EQ(overlay("suo_")->getScale(), 1.f);

    // Boxes, arrows, the menu corner and the still hidden button do nothing.
    tapAt(box(3));
    tapChild(room()->getLayoutRoot(), BianDangHe::kArrowRight);
    tapAt(overlay("tishikuang2_xuanze"));
    game.tap({40, 990});
    EXPECT_EQ(MenuLayer::newestButtons().XMenuSprite, nullptr) << "the bar is never built here";
    EXPECT_EQ(room()->getClickTargetNode(), nullptr);
    settle();
    EXPECT_EQ(game.currentRoom(), "7");
    EXPECT_FLOAT_EQ(pageX(), 0.f) << "the strip stays where the layout put it";

    game.wait(2.0f);  // 2.85 s after the start
    EXPECT_FALSE(overlay("tishikuang1_xuanze")->isVisible()) << "the message waits 3 s";
    game.wait(0.2f);
    EXPECT_TRUE(overlay("tishikuang1_xuanze")->isVisible());
    ASSERT_TRUE(overlay("tishikuang2_xuanze")->isVisible());
    // Clears the sounds gathered so far, so that the count below belongs to the button tap.
    game.sounds();
    tapAt(overlay("tishikuang2_xuanze"));
    EXPECT_EQ(count(game.sounds(), "buttonup.mp3"), 1);
    settle();
    EXPECT_EQ(game.currentRoom(), "6");
    EXPECT_EQ(GameData::getInstance()->getBianDangHeIndex(), 0);
}

TEST_F(BoxChoiceTest, TwoDishesSlideTheStripInAndABoxOpensTheArrangementWithItsTag) {
    struct Case {
        int tag;
        float after;  // seconds after the room starts
    };
    // The first case taps while the strip is still sliding, the second after it has come to rest,
    // since boxes accept taps in both states.
    for (const Case& c : {Case{2, 1.0f}, Case{3, 3.1f}}) {
        SCOPED_TRACE(c.tag);
        game.hostCalls();  // what the arrangement room of the last round asked for
        enter(2);
        EXPECT_EQ(room()->getHintOverlay(), nullptr);
        EXPECT_TRUE(room()->getBoxesActive());
        EXPECT_FLOAT_EQ(pageX(), -768.f);
        game.wait(c.after);
        EXPECT_EQ(count(game.hostCalls(), "showAdmobJNI"), 1);
        tapAt(box(c.tag));
        // The index is stored at the tap itself, before the room switch, so the arrangement room
        // can find it when it starts.
        EXPECT_EQ(GameData::getInstance()->getBianDangHeIndex(), c.tag);
        EXPECT_EQ(game.hostCalls(), (std::vector<std::string>{"hideAdmobJNI"}));
        settle();
        EXPECT_EQ(game.currentRoom(), std::to_string(kRoomArrangement));
        EXPECT_EQ(BianDangHe::biandangheInstance, nullptr);
        EXPECT_TRUE(GameData::getInstance()->rewardItems.empty()) << "the left room's boxes are forgotten";
    }
}

TEST_F(BoxChoiceTest, TableTopAndDragsChooseNothing) {
    enter(2);
    game.wait(3.05f);
    // The table top is a child of the same strip as the boxes but is not one of them, so hitting
    // it must leave the index at 0.
    tapAt(page()->getChildByName(BianDangHe::kTableTop));
    const eng::Vec2 at = eng::worldCentreOf(box(1));
    game.down(at);
    // A lift 20 units away is just past what counts as a tap.
    game.up(at + eng::Vec2(0, 20));
    settle();
    EXPECT_EQ(game.currentRoom(), "7");
    EXPECT_EQ(GameData::getInstance()->getBianDangHeIndex(), 0);
}

TEST_F(BoxChoiceTest, ArrowsBounceStepIgnoreTapsWhileMovingAndStopAtTheRightEnd) {
    enter(2);
    game.wait(1.0f);
    tapArrow(true);  // during the slide: neither at rest at 0 nor after a page move
    // Together with the first second this is 3.1 s, the end of the slide. Resting at exactly 0
    // shows that the early arrow tap neither added a step nor was kept for later.
    game.wait(2.1f);
    EXPECT_FLOAT_EQ(pageX(), 0.f);

    tapArrow(false);  // left at the start bounces 10 units out and back
    // Moves here run at half the pace of the food choice: about 1 s out and 1 s back for a bounce,
    // and 1 s for a step.
    game.wait(1.0f);
    EXPECT_NEAR(pageX(), 10.f, 0.2f);
    game.wait(1.15f);
    EXPECT_FLOAT_EQ(pageX(), 0.f);

    tapArrow(true);
    game.wait(0.5f);
    tapArrow(true);  // ignored while moving
    game.wait(0.55f);
    EXPECT_FLOAT_EQ(pageX(), -298.f);
    // Seven steps after the first make eight: 8 x 298 = 2384. Unlike the food strip, this one does
    // not bounce at its right end.
    for (int i = 0; i < 7; ++i) {
        tapArrow(true);
        game.wait(1.05f);
    }
    EXPECT_FLOAT_EQ(pageX(), -2384.f);
    EXPECT_TRUE(box(10)->isVisible());
    tapArrow(true);  // the right end: nothing moves, the next tap is still accepted
    game.wait(1.05f);
    EXPECT_FLOAT_EQ(pageX(), -2384.f);
    EXPECT_TRUE(room()->getPageTurnAllowed());
    tapArrow(false);
    game.wait(1.05f);
    // One step back from the end: -2384 + 298 = -2086, so the ignored tap at the end has not upset
    // the position.
    EXPECT_FLOAT_EQ(pageX(), -2086.f);
    EXPECT_FLOAT_EQ(page()->getPositionY(), 0.f) << "the strip only moves sideways";
}

// On a phone the layouts are scaled; steps and ends stay in the strip's own units.
TEST(BoxChoicePhoneTest, TheLastBoxIsOnScreenAndChosenAtTheRightEnd) {
    GameHarness game(test::kPhone);
    GameData::getInstance()->setFoodNum(2);
    game.room(kRoomBoxChoice);
    BianDangHe* room = BianDangHe::biandangheInstance;
    ASSERT_NE(room, nullptr);
    game.wait(3.05f);
    eng::Node* right = GameReaderManager::getNodeFromParent(room->getLayoutRoot(), BianDangHe::kArrowRight);
    // Nine taps for eight steps: the extra one must leave the strip at its end even when the
    // layout is scaled.
    for (int i = 0; i < 9; ++i) {
        game.tap(eng::worldCentreOf(right));
        game.wait(1.05f);
    }
    EXPECT_FLOAT_EQ(room->getBoxPage()->getPositionX(), -2384.f);
    const eng::Vec2 last = eng::worldCentreOf(room->getBoxPage()->getChildByTag(10));
    EXPECT_GT(last.x, 0.f);
    EXPECT_LT(last.x, test::kPhone.width);
    game.tap(last);
    EXPECT_EQ(GameData::getInstance()->getBianDangHeIndex(), 10);
}

// The even boxes map to the flags in order, tag / 2 - 1: box 2 is flag 0 and box 4 is flag 1.
TEST_F(BoxChoiceTest, EvenBoxesCarryBadgesWhileAVideoIsCachedAndABadgedTapUnlocks) {
    GameData::FlagList flags = GameData::getInstance()->gethuazhuang1ADVector();
    flags[1] = true;  // box 4 unlocked before
    GameData::getInstance()->sethuazhuang1ADVector(flags);
    enter(2);
    for (int tag = 1; tag <= 10; ++tag) EXPECT_FALSE(GameOther::isRewardLock(box(tag))) << "no video: box " << tag;
    reward(true, 5);
    // With box 4 unlocked beforehand, badges are expected on 2, 6, 8 and 10. Odd boxes never get
    // one.
    for (int tag = 1; tag <= 10; ++tag)
        EXPECT_EQ(GameOther::isRewardLock(box(tag)), tag % 2 == 0 && tag != 4) << "box " << tag;

    game.wait(3.05f);
    game.hostCalls();
    tapAt(box(2));
    EXPECT_EQ(game.hostCalls(), (std::vector<std::string>{"showCBRewardJNI"}));
    EXPECT_FALSE(GameOther::isRewardLock(box(2)));
    EXPECT_TRUE(GameOther::isRewardLock(box(6))) << "five rewards left: the other badges stay";
    EXPECT_TRUE(GameData::getInstance()->gethuazhuang1ADVector()[0]);
    EXPECT_EQ(GameData::getInstance()->getBianDangHeIndex(), 0) << "the badged tap chooses nothing";
    settle();
    EXPECT_EQ(game.currentRoom(), "7");
    // The same box again, now without its badge: this second tap is an ordinary choice, which
    // stores the index and opens the arrangement room.
    tapAt(box(2));
    settle();
    EXPECT_EQ(GameData::getInstance()->getBianDangHeIndex(), 2);
    EXPECT_EQ(game.currentRoom(), "8");
}

}  // namespace
