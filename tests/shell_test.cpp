// Start-up, room routing, game state, sound, the menu bar, the title and the host bridge.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ADManager.h"
#include "app/AppDelegate.h"
#include "app/GameBGLayer.h"
#include "app/GameData.h"
#include "app/GameMain.h"
#include "app/GameScene.h"
#include "app/GameSoundManager.h"
#include "app/MenuLayer.h"
#include "app/PrintScreenManager.h"
#include "app/StartScene.h"
#include "framework/GameListIconMediator.h"
#include "framework/GameOther.h"
#include "platform/AudioEngine.h"
#include "platform/Director.h"
#include "platform/HostBridge.h"
#include "platform/Image.h"
#include "platform/NodePath.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/RenderTarget.h"
#include "platform/SkeletonAnimation.h"
#include "platform/Sprite.h"
#include "tests/support/GameHarness.h"

using test::GameHarness;

namespace {

// Matches whole strings only, so a sound or host call has to be given by its full name. The cast
// gives an int that compares directly with the plain literals in the checks.
int count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

// Adds n to the current number instead of setting it, so a caller that needs an exact total must
// reset the number to 0 first.
void finishDishes(int n) {
    for (int i = 0; i < n; ++i) GameData::getInstance()->setFoodNum(GameData::getInstance()->getFoodNum() + 1);
}

// Follows one run by the clock: still the logo at 1.4 s, the title by about 1.6 s, then a press on
// the play button that ends in room 6, the food choice.
TEST(ShellStartTest, LogoThenTitleThenFoodChoice) {
    GameHarness game;
    game.launch();
    EXPECT_EQ(game.currentRoom(), "logo");
    game.tap({384, 512});  // the logo takes no input
    game.wait(1.4f);
    EXPECT_EQ(game.currentRoom(), "logo");
    game.wait(0.2f);
    EXPECT_EQ(game.currentRoom(), "title");
    EXPECT_EQ(count(game.hostCalls(), "hideAdmobJNI"), 1) << "the logo hides the banner; the title after it does not";
    // The play button starts at scale 0 and a node without area cannot be hit, so the tap has to
    // wait until the button has grown.
    game.wait(1.5f);
    game.tapNode("begin4_start");
    game.wait(0.4f);
    // The count of one buttonup.mp3 further down is what shows that this press was ignored; the
    // room alone would look the same after one press or two.
    game.tapNode("begin4_start");  // a second press during the animation does nothing
    game.wait(1.5f);
    EXPECT_EQ(game.currentRoom(), "6");
    std::vector<std::string> sounds = game.sounds();
    EXPECT_EQ(count(sounds, "buttonup.mp3"), 1);
    EXPECT_EQ(count(sounds, "bg_makeup.mp3"), 2) << "the room host and the title's switch both start the music";
}

// The play button grows from scale 0 after 0.5 s; a tap near the window's corner before that
// does not press it.
TEST(ShellStartTest, TitlePlayButtonBeforeItGrowsIsNotPressed) {
    GameHarness game;
    // The logo gives way to the title between 1.4 s and 1.6 s, so after 1.55 s the title has only
    // just appeared and the button's 0.5 s delay is still running.
    game.launch();
    game.wait(1.55f);
    ASSERT_EQ(game.currentRoom(), "title");
    // Reading the sounds also empties the list, so the count at the end covers the two corner taps
    // only.
    game.sounds();
    game.tap({5, 5});
    game.tap({40, 40});
    game.wait(1.5f);
    EXPECT_EQ(game.currentRoom(), "title");
    // A press clicks at once while the room changes later, so the sound is the more direct sign of
    // a press than the room name above.
    EXPECT_EQ(count(game.sounds(), "buttonup.mp3"), 0);
}

// The title on a wide window (small scale 1, big and width scale 2): the character, the title
// and play button animations, the 30 stars and the back key.
TEST(ShellStartTest, CharacterAnimationsStarsAndBackKey) {
    GameHarness game(test::kWide);
    // Goes straight to the title without the logo; the frame after it lets the director take up
    // the new scene before game.scene() is read.
    eng::Director::getInstance()->replaceScene(StartScene::createScene(false));
    game.frames(1);
    StartScene* title = nullptr;
    // StartScene is a child of the running scene, not the scene itself, so it is looked up by type
    // among the direct children.
    for (eng::Node* child : game.scene()->getChildren())
        if (auto* t = dynamic_cast<StartScene*>(child)) title = t;
    ASSERT_NE(title, nullptr);
    eng::Node* biaoti = game.find("biaoti_start");
    eng::Node* play = game.find("begin4_start");
    ASSERT_NE(biaoti, nullptr);
    ASSERT_NE(play, nullptr);
    EXPECT_FLOAT_EQ(play->getScale(), 0.f);
    EXPECT_FALSE(game.find("begin1_start")->isVisible());

    eng::SkeletonAnimation* cook = title->getCharacter();
    EXPECT_FLOAT_EQ(cook->getScale(), 1.3f);
    EXPECT_FLOAT_EQ(cook->getPositionX(), 542.f);
    EXPECT_FLOAT_EQ(cook->getPositionY(), -287.f);
    EXPECT_EQ(cook->getCurrentAnimation(0), "daiji");

    game.frames(1);
    ASSERT_EQ(title->getStars().size(), 30u);
    for (const auto& star : title->getStars()) {
        EXPECT_EQ(star->getParent(), title);
        // The stars stay within 768 by 1024 although the window is wide; 0 is allowed, the upper
        // limits are not.
        EXPECT_GE(star->getPositionX(), 0.f);
        EXPECT_LT(star->getPositionX(), 768.f);
        EXPECT_GE(star->getPositionY(), 0.f);
        EXPECT_LT(star->getPositionY(), 1024.f);
    }
    // Half a second in, the first 16 shrink towards 0.3 and the others towards 0.05.
    game.wait(0.5f);
    // Indexes 0 and 16 are the first star of each group, so a border moved below 16 shows up here.
    EXPECT_NEAR(title->getStars()[0]->getScale(), 0.3f, 0.02f);
    EXPECT_NEAR(title->getStars()[16]->getScale(), 0.05f, 0.02f);

    // 0.5 s and 0.45 s make 0.95 s since the stars were checked, when the button rests at 1.1.
    // After another 1.05 s it is at the top of its pulse, 1.1 + 0.1 = 1.2, and the title picture
    // is 15 below its resting height.
    game.wait(0.45f);
    EXPECT_NEAR(play->getScale(), 1.1f, 0.01f);
    game.wait(1.05f);
    EXPECT_NEAR(play->getScale(), 1.2f, 0.02f) << "pulses to its scale + 0.1";
    EXPECT_NEAR(biaoti->getPositionY(), 846.5f, 0.5f) << "settles at 861.5 and bobs down to 846.5";

    // Throws away the calls made so far. The check after the back key compares the complete list,
    // so one extra host call would fail it.
    game.hostCalls();
    game.back();
    EXPECT_EQ(game.hostCalls(), (std::vector<std::string>{"showMessage"}));
}

// A frame count that stands still during a one second wait shows that the loop has stopped, and
// the same scene pointer afterwards shows that the room was kept and not rebuilt.
TEST(ShellStartTest, BackgroundStopsFrameLoopAndKeepsRoom) {
    GameHarness game;
    game.launch();
    game.room(kRoomFoodChoice);
    eng::Node* before = game.scene();
    AppDelegate::getInstance()->applicationDidEnterBackground();
    const auto frames = eng::Director::getInstance()->getTotalFrames();
    game.wait(1.f);
    EXPECT_EQ(eng::Director::getInstance()->getTotalFrames(), frames);
    AppDelegate::getInstance()->applicationWillEnterForeground();
    // Gives the resumed loop some frames, so that a scene change requested on return would have
    // taken effect before the pointers are compared.
    game.wait(0.1f);
    EXPECT_EQ(game.scene(), before);
}

// Builds 13 indexes with both flags, 26 scenes in a row, so apart from the first they also replace
// a game scene whose statics were already set.
TEST(ShellRoomTest, EveryIndexBuildsBackgroundUiAndMenuWithEitherRefreshFlag) {
    GameHarness game;
    for (int index = -1; index <= 11; ++index) {
        for (bool refresh : {false, true}) {
            eng::Director::getInstance()->replaceScene(GameScene::createScene(index, refresh));
            game.frames(1);
            ASSERT_NE(GameScene::gameScene, nullptr);
            // Being a child of the running scene proves that the static points at the new room and
            // not at the one just replaced.
            EXPECT_EQ(GameScene::gameScene->getParent(), game.scene()) << index;
            EXPECT_NE(GameScene::gameScene->getBGLayer(), nullptr);
            EXPECT_NE(GameScene::gameMediator, nullptr);
            EXPECT_NE(GameScene::gameScene->getMenuLayer(), nullptr);
        }
    }
}

TEST(ShellRoomTest, RoomMusicAndHouseIndex) {
    GameHarness game;
    game.room(kRoomCake);
    EXPECT_EQ(eng::AudioEngine::getInstance()->getBackgroundMusicFile(), "zhizuo.mp3");
    game.room(kRoomArrangement);
    EXPECT_EQ(eng::AudioEngine::getInstance()->getBackgroundMusicFile(), "bg_makeup.mp3");
    EXPECT_EQ(GameScene::_houseIndex, kRoomArrangement);
    // The interlude has to come after a room that set _houseIndex, or there would be no earlier
    // value to see preserved.
    game.room(kRoomInterlude);
    EXPECT_EQ(GameScene::_houseIndex, kRoomArrangement) << "the interlude leaves it alone";
}

TEST(ShellRoomTest, BoxChoiceShowsMenuOnlyWithTwoDishes) {
    GameHarness game;
    for (int dishes : {0, 1, 2}) {
        // finishDishes adds to the number, so without this reset the passes would run with 0, 1
        // and 3 dishes instead of 0, 1 and 2.
        GameData::getInstance()->setFoodNum(0);
        finishDishes(dishes);
        game.room(kRoomBoxChoice);
        const bool shown = MenuLayer::newestButtons().XMenuSprite != nullptr;
        EXPECT_EQ(shown, dishes >= 2) << dishes << " dishes";
        EXPECT_EQ(MenuLayer::newestButtons()._backMenuSprite != nullptr, dishes >= 2) << "again button";
    }
    // Two dishes are still counted from the last pass, so the missing menu button comes from the
    // room and not from the dish number.
    game.room(kRoomInterlude);
    EXPECT_EQ(MenuLayer::newestButtons().XMenuSprite, nullptr);
}

// --- menu bar ----------------------------------------------------------------------------

class MenuTest : public ::testing::Test {
protected:
    // Googletest builds a new fixture for each test, so every menu test gets its own harness.
    GameHarness game;
    // Looks the bar up on each call because a room change brings a new one; a pointer kept from an
    // earlier room would be out of date.
    MenuLayer* menu() const { return MenuLayer::gameMenuLayer; }
    // The bar has no listener of its own: rooms hand it their touch-downs, as done here.
    void unfold() {
        // Expects a folded menu. A tap on this button while the others are still flying back folds
        // again, and the check below would then fail.
        tapThroughRoom(MenuLayer::newestButtons().XMenuSprite);
        game.wait(1.1f);
        // A failed ASSERT in a helper leaves only the helper; the test that called it carries on.
        ASSERT_TRUE(menu()->isUnfolded());
    }
    // Stands in for a room's touch handler: it sends a touch at the button's centre straight to
    // the bar and returns the node that took it, or null. The button must exist, so tests first
    // bring the menu into the state that shows it.
    eng::Node* tapThroughRoom(eng::Node* button) {
        eng::Touch t;
        t.setTouchInfo(0, eng::worldCentreOf(button), true);
        bool again = false, next = false;
        // Which of the again and next buttons may react depends on the room, so the flags are
        // asked for with the current _toolIndex on every tap.
        GameScene::roomMenuFlags(GameScene::_toolIndex, again, next);
        return menu()->menuButton1(&t, false, again, next);
    }
};

TEST_F(MenuTest, FirstPassPlacesButtonsInTheCorners) {
    game.room(kRoomArrangement);
    ASSERT_NE(MenuLayer::newestButtons().XMenuSprite, nullptr);
    ASSERT_NE(MenuLayer::newestButtons().backMenuSprite, nullptr);
    EXPECT_EQ(MenuLayer::newestButtons()._backMenuSprite, nullptr);
    // The right-hand button is checked with the left one's width, which relies on both pictures
    // being equally wide. With an 80 x 80 picture the left one sits at 50, 954 and the right one
    // at x = 768 - 40 - 10 = 718.
    const eng::Size c = MenuLayer::newestButtons().XMenuSprite->getContentSize();
    EXPECT_FLOAT_EQ(MenuLayer::newestButtons().XMenuSprite->getPositionX(), c.width * 0.5f + 10.f);
    EXPECT_FLOAT_EQ(MenuLayer::newestButtons().XMenuSprite->getPositionY(), 1024.f - (c.height * 0.5f + 30.f));
    EXPECT_FLOAT_EQ(MenuLayer::newestButtons().backMenuSprite->getPositionX(), 768.f - c.width * 0.5f - 10.f);
    EXPECT_FALSE(MenuLayer::newestButtons()._XMenuSprite->isVisible());
}

TEST_F(MenuTest, UnfoldAndFold) {
    game.room(kRoomCake);
    unfold();
    // Two sprites share the toggle's place and swap visibility: XMenuSprite while folded,
    // _XMenuSprite while unfolded.
    EXPECT_FALSE(MenuLayer::newestButtons().XMenuSprite->isVisible());
    EXPECT_TRUE(MenuLayer::newestButtons()._XMenuSprite->isVisible());
    ASSERT_NE(MenuLayer::newestButtons().starMenuSprite, nullptr);
    EXPECT_FALSE(MenuLayer::newestButtons().starMenuSprite->isVisible()) << "the star is never shown";
    const eng::Vec2 toggle = MenuLayer::newestButtons().XMenuSprite->getPosition();
    // Buttons hang below the toggle at one toggle height plus 10 apart. With a height of 80 the
    // step is 90, and refresh, two steps down, lies 180 below.
    const float step = MenuLayer::newestButtons().XMenuSprite->getContentSize().height + 10.f;
    EXPECT_NEAR(MenuLayer::newestButtons().refreshMenuSprite->getPositionY(), toggle.y - 2 * step, 0.01f);
    tapThroughRoom(MenuLayer::newestButtons()._XMenuSprite);
    game.wait(0.25f);
    EXPECT_FALSE(menu()->isUnfolded());
    EXPECT_EQ(game.find("homeMenuSprite"), nullptr) << "the five buttons went away";
    EXPECT_TRUE(MenuLayer::newestButtons().XMenuSprite->isVisible());
}

TEST_F(MenuTest, CloseIfOpenOnFoldedMenuActsAsNormalTap) {
    game.room(kRoomCake);
    eng::Touch t;
    t.setTouchInfo(0, eng::worldCentreOf(MenuLayer::newestButtons().XMenuSprite), true);
    EXPECT_NE(menu()->menuButton1(&t, true, true, true), nullptr);
    // No time has passed since the tap, so the menu counts as unfolded from the start of the
    // opening, not from its end.
    EXPECT_TRUE(menu()->isUnfolded());
    // This point is near the bottom right, far from the toggles in the top corners, so only the
    // close-on-any-touch argument can make the bar take it.
    t.setTouchInfo(0, {700, 20}, true);
    EXPECT_NE(menu()->menuButton1(&t, true, true, true), nullptr) << "an open menu closes on any touch";
    game.wait(0.25f);
    EXPECT_FALSE(menu()->isUnfolded());
}

// An open menu closes on a touch meant to close it even while its buttons are flying back.
TEST_F(MenuTest, CloseIfOpenDuringTheFoldTakesTheTouch) {
    game.room(kRoomCake);
    unfold();
    // Only starts the fold. The bar counts as unfolded until the buttons are back, which is why
    // the touch that follows at once is still taken.
    menu()->closeMenu();
    eng::Touch t;
    t.setTouchInfo(0, {700, 20}, true);
    EXPECT_NE(menu()->menuButton1(&t, true, false, false), nullptr);
    game.wait(0.25f);
    EXPECT_FALSE(menu()->isUnfolded());
}

// The five buttons stay (and the menu counts as unfolded) until the star is home; a tap on the
// menu button while they fly back folds again instead of opening a second set.
TEST_F(MenuTest, FoldKeepsButtonsUntilTheStarArrives) {
    game.room(kRoomCake);
    unfold();
    tapThroughRoom(MenuLayer::newestButtons()._XMenuSprite);
    EXPECT_TRUE(MenuLayer::newestButtons().XMenuSprite->isVisible());
    EXPECT_FALSE(MenuLayer::newestButtons()._XMenuSprite->isVisible());
    EXPECT_NE(MenuLayer::newestButtons().homeMenuSprite, nullptr) << "still on its way back";
    EXPECT_TRUE(menu()->isUnfolded());
    // 0.1 s falls inside the flight, which is over within 0.25 s, so the next tap meets a fold in
    // progress.
    game.wait(0.1f);
    EXPECT_NE(tapThroughRoom(MenuLayer::newestButtons().XMenuSprite), nullptr);
    // Counts from the second tap, so it is long enough even if that tap started the fold afresh.
    game.wait(0.25f);
    EXPECT_FALSE(menu()->isUnfolded());
    for (const char* name : {"homeMenuSprite", "soundMenuSprite", "refreshMenuSprite", "photoMenuSprite",
                             "starMenuSprite"})
        EXPECT_EQ(game.find(name), nullptr) << name;
    // The names above show that the nodes left the scene; these pointers must be cleared as well,
    // or later code would use removed sprites.
    EXPECT_EQ(MenuLayer::newestButtons().soundMenuSprite, nullptr);
    EXPECT_EQ(MenuLayer::newestButtons().starMenuSprite, nullptr);
}

TEST_F(MenuTest, RefreshInContestRebuildsArrangement) {
    game.room(kRoomArrangement);
    game.room(kRoomContest);
    menu()->setVisible(true);  // the contest shows its menu bar once the ceremony has ended
    unfold();
    tapThroughRoom(MenuLayer::newestButtons().refreshMenuSprite);
    game.frames(1);
    // Refresh in the contest leads back to room 8, the arrangement, and the flag below stays set
    // to mark the room as a refresh.
    EXPECT_EQ(game.currentRoom(), "8");
    EXPECT_TRUE(GameScene::isrefresh);
}

TEST_F(MenuTest, DoneButtonOnUnfoldedMenuGoesToBoxChoiceWithoutNextPressed) {
    game.room(kRoomCake);
    // Next brings on the done button, and the wait lets it reach its full scale of 1 before it is
    // tapped.
    menu()->Next(nullptr);
    game.wait(1.1f);
    unfold();
    // Keeps this bar so that the flag is read from the one that took the tap. It must be read
    // before the wait, since the room change removes the bar.
    MenuLayer* bar = menu();
    tapThroughRoom(MenuLayer::newestButtons().backMenuSprite);
    EXPECT_FALSE(bar->getNextPressed());
    game.wait(0.3f);
    EXPECT_EQ(game.currentRoom(), "7");
}

// Counterpart of the test above: the same button on a folded menu sets the flag, while on an
// unfolded one it leaves the flag alone and changes room.
TEST_F(MenuTest, DoneButtonOnFoldedMenuSetsNextPressed) {
    game.room(kRoomCake);
    menu()->Next(nullptr);
    game.wait(1.1f);
    EXPECT_FLOAT_EQ(MenuLayer::newestButtons().backMenuSprite->getScale(), 1.f);
    eng::Node* hit = tapThroughRoom(MenuLayer::newestButtons().backMenuSprite);
    EXPECT_EQ(hit, MenuLayer::newestButtons().backMenuSprite);
    EXPECT_TRUE(menu()->getNextPressed());
}

TEST_F(MenuTest, AgainButtonClicksTwiceAndGoesToFoodChoice) {
    // The again button exists only from two dishes on; with fewer there would be nothing to tap.
    finishDishes(2);
    game.room(kRoomBoxChoice);
    game.sounds();
    tapThroughRoom(MenuLayer::newestButtons()._backMenuSprite);
    // Read before any frame runs, so both clicks come from the tap call itself.
    EXPECT_EQ(count(game.sounds(), "buttonup.mp3"), 2);
    game.wait(0.3f);
    EXPECT_EQ(game.currentRoom(), "6");
}

TEST_F(MenuTest, SoundButtonMutesAndSwapsPicture) {
    game.room(kRoomCake);
    unfold();
    tapThroughRoom(MenuLayer::newestButtons().soundMenuSprite);
    EXPECT_FALSE(StartScene::isSound);
    EXPECT_EQ(eng::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.f);
    EXPECT_EQ(eng::AudioEngine::getInstance()->getEffectsVolume(), 0.f);
    // The press folds the menu, and 0.3 s outlasts the fold. Without the wait the tap in unfold
    // would fold again instead of opening.
    game.wait(0.3f);
    unfold();
    // Folding removes the buttons, so this is a newly made sprite: the picture has to be chosen
    // from the sound setting when the menu opens.
    EXPECT_EQ(MenuLayer::newestButtons().soundMenuSprite->getFileName(), MenuLayer::kSoundOffPicture);
    tapThroughRoom(MenuLayer::newestButtons().soundMenuSprite);
    EXPECT_TRUE(StartScene::isSound);
    EXPECT_EQ(eng::AudioEngine::getInstance()->getEffectsVolume(), 1.f);
}

// A new game in the same process (a script's seed or window line, the next test) starts as the
// first did: sound on, no room's lunch box capture or list receiver left over.
TEST_F(MenuTest, ANewGameStartsWithSoundOnAndNoRoomLeftOver) {
    game.room(kRoomArrangement);
    unfold();
    tapThroughRoom(MenuLayer::newestButtons().soundMenuSprite);
    // These three checks make sure the old game really left something behind; otherwise the checks
    // after the relaunch would pass without a reset.
    ASSERT_FALSE(StartScene::isSound);
    ASSERT_TRUE(MenuLayer::captureLunchBox);
    ASSERT_NE(GameListIconMediator::getArrangementRoom(), nullptr);
    game.session().relaunch(std::nullopt, std::nullopt);
    EXPECT_TRUE(StartScene::isSound);
    EXPECT_FALSE(StartScene::_isNoStart);
    EXPECT_FALSE(MenuLayer::captureLunchBox);
    EXPECT_EQ(GameListIconMediator::getArrangementRoom(), nullptr);
    EXPECT_EQ(GameBGLayer::_toolIndex, 0);
    EXPECT_EQ(GameScene::_houseIndex, 0);
    // A relaunch begins with the logo again, and 1.6 s is just past its end.
    game.wait(1.6f);
    EXPECT_EQ(game.currentRoom(), "title");
}

TEST_F(MenuTest, HomeGoesToTitleAndHidesBanner) {
    game.room(kRoomCake);
    unfold();
    game.hostCalls();
    tapThroughRoom(MenuLayer::newestButtons().homeMenuSprite);
    game.frames(1);
    EXPECT_EQ(game.currentRoom(), "title");
    EXPECT_TRUE(StartScene::_isNoStart);
    // Coming home hides the banner, unlike the title that follows the logo at start-up, where the
    // logo has already done so.
    EXPECT_EQ(count(game.hostCalls(), "hideAdmobJNI"), 1);
    // The room scene is gone: its statics must not point into it any more.
    EXPECT_EQ(GameScene::gameScene, nullptr);
    EXPECT_EQ(GameScene::gameMediator, nullptr);
    EXPECT_EQ(GameMain::gameMainInstance, nullptr);
    EXPECT_EQ(MenuLayer::gameMenuLayer, nullptr);
    EXPECT_EQ(MenuLayer::newestButtons().XMenuSprite, nullptr);
}

TEST_F(MenuTest, BannerCallbackMovesMenuDown) {
    // The first word names the event. It arrives before the room is built, so the offset has to be
    // stored and picked up by the next bar; y grows upwards, so -100 moves the bar down.
    game.session().hostEvent({"banner"});
    EXPECT_FLOAT_EQ(GameScene::menuOffY, -100.f);
    game.room(kRoomCake);
    EXPECT_FLOAT_EQ(menu()->getPositionY(), -100.f);
}

// --- game state and sound --------------------------------------------------------------

TEST(ShellStateTest, FreshStateAndFlagCopies) {
    GameHarness game;
    GameData* data = GameData::getInstance();
    EXPECT_EQ(data->getFoodNum(), 0);
    EXPECT_TRUE(data->dishPictures.empty());
    for (const auto& flags : {data->gethuazhuangADVector(), data->gethuazhuang1ADVector(), data->decorationRewardFlags}) {
        // The size check guards the count below it, since an empty list would also contain no true
        // flag.
        ASSERT_EQ(flags.size(), 50u);
        EXPECT_EQ(std::count(flags.begin(), flags.end(), true), 0);
    }
    auto flags = data->gethuazhuangADVector();
    flags[1] = true;
    EXPECT_FALSE(data->gethuazhuangADVector()[1]) << "the getter hands out a copy";
    // Changing a flag takes three steps: get the copy, edit it, and set the whole list back.
    data->sethuazhuangADVector(flags);
    EXPECT_TRUE(data->gethuazhuangADVector()[1]);
}

TEST(ShellSoundTest, LoopEffectsByName) {
    GameHarness game;
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->playLoopEffect("mianmo.mp3", true);
    // Starting a loop that already runs under the same name does nothing: there is one entry and
    // one recorded play.
    sound->playLoopEffect("mianmo.mp3", true);
    EXPECT_EQ(sound->loopEffects().size(), 1u);
    EXPECT_EQ(count(game.sounds(), "mianmo.mp3"), 1);
    sound->playEffect("buttonup.mp3");
    sound->stopAllEffect();
    EXPECT_TRUE(sound->loopEffects().empty());
    // Stopping a loop that was not started must simply return; there is no result to check.
    sound->stopLoopEffect("nothing.mp3");
    game.sounds();
    sound->setIsPauseSound(true);
    sound->playEffect("buttonup.mp3");
    sound->playBgSound("zhizuo.mp3");
    EXPECT_TRUE(game.sounds().empty()) << "nothing plays while paused";
}

// --- hit tests ---------------------------------------------------------------------------

// A 100 x 50 node under a bare parent at the origin.
eng::Node* boxUnderParent() {
    // The parent is needed because getIsClickNode does not hit a node without one. Tests reach it
    // through getParent().
    eng::Node* parent = eng::Node::create();
    eng::Node* n = eng::Node::create();
    n->setContentSize({100, 50});
    parent->addChild(n);
    return n;
}

TEST(ShellHitTest, ClickNodeVisibilityAndOpacity) {
    GameHarness game;
    eng::Node* n = boxUnderParent();
    eng::Node* parent = n->getParent();
    EXPECT_TRUE(GameOther::getIsClickNode(n, {100, 50})) << "edges count";
    EXPECT_FALSE(GameOther::getIsClickNode(n, {100.5f, 10}));
    // Opacity 1 still counts and 0 does not, so the limit is fully transparent and not some faint
    // level.
    n->setOpacity(1);
    EXPECT_TRUE(GameOther::getIsClickNode(n, {10, 10}));
    n->setOpacity(0);
    EXPECT_FALSE(GameOther::getIsClickNode(n, {10, 10}));
    // Restores the opacity so that the next miss can only come from the hidden parent.
    n->setOpacity(255);
    parent->setVisible(false);
    EXPECT_FALSE(GameOther::getIsClickNode(n, {10, 10}));
    EXPECT_FALSE(GameOther::getIsClickNode(parent, {10, 10})) << "no parent, never hit";
    EXPECT_FALSE(GameOther::getIsClickNode(nullptr, {10, 10}));
}

TEST(ShellHitTest, ClickRectNodeSquare) {
    GameHarness game;
    // Has no parent on purpose: unlike getIsClickNode, getIsClickRectNode hits such a node too.
    eng::Node* n = eng::Node::create();
    n->setContentSize({100, 50});
    struct Case {
        eng::Vec2 p;
        // The square starts at the point minus h = side / 2, a whole-number division, and is side
        // long. At x = 110 side 20 spans 100 to 120 and touches the node's edge at 100; at x = 111
        // side 21 has h = 10, spans 101 to 122 and misses.
        int side;
        bool hit;
    } cases[] = {
        {{100, 50}, 0, true},     // on the corner
        {{100.5f, 25}, 0, false}, // just outside, no square
        {{100.5f, 25}, 1, false}, // side 1: h = 0, square starts at the point
        {{-0.5f, 25}, 1, true},   // ... and reaches 0.5 to the right
        {{110, 25}, 20, true},    // within side / 2
        {{111, 25}, 21, false},   // 21 / 2 = 10
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameOther::getIsClickRectNode(n, c.p, c.side, false), c.hit) << c.p.x << "," << c.p.y << " side " << c.side;
    n->setVisible(false);
    EXPECT_FALSE(GameOther::getIsClickRectNode(n, {50, 25}, 10, false));
    // The last argument makes the test ignore that the node is hidden.
    EXPECT_TRUE(GameOther::getIsClickRectNode(n, {50, 25}, 10, true));
}

// A node scaled to 0 covers nothing on screen, wherever the touch is.
TEST(ShellHitTest, NodeScaledToZeroIsNeverHit) {
    GameHarness game;
    eng::Node* n = boxUnderParent();
    eng::Node* parent = n->getParent();
    struct Case {
        float sx, sy;
    } cases[] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 0.f}};
    // One axis at 0 is enough to leave no area, so a node squeezed to a line must miss just like
    // one squeezed to a point.
    for (const auto& c : cases) {
        n->setScale(c.sx, c.sy);
        // The origin is where the squeezed node ends up, so a touch there, with a 20 wide square
        // around it, is the likeliest false hit.
        for (eng::Vec2 p : {eng::Vec2{0, 0}, eng::Vec2{10, 10}, eng::Vec2{50, 25}}) {
            EXPECT_FALSE(GameOther::getIsClickNode(n, p)) << c.sx << "x" << c.sy << " at " << p.x << "," << p.y;
            EXPECT_FALSE(GameOther::getIsClickRectNode(n, p, 20, false)) << c.sx << "x" << c.sy;
            EXPECT_FALSE(GameOther::getIsClickRectNode(n, p, 20, true)) << c.sx << "x" << c.sy;
        }
    }
    parent->setScale(0.f);
    // Back to full size, so that only the parent's scale can cause the miss.
    n->setScale(1.f);
    EXPECT_FALSE(GameOther::getIsClickNode(n, {10, 10})) << "a parent scaled to 0";
    parent->setScale(1.f);
    // The same point hits once both scales are 1, which shows that the misses above came from the
    // scale and not from the setup.
    EXPECT_TRUE(GameOther::getIsClickNode(n, {10, 10}));
}

TEST(ShellHitTest, NodeToParentScale) {
    GameHarness game;
    eng::Node* a = eng::Node::create();
    eng::Node* b = eng::Node::create();
    a->setScale(2.f, 3.f);
    b->setScale(0.5f, -1.f);
    a->addChild(b);
    // Multiplies the node's own scale by its parent's, axis by axis, and keeps the sign: 0.5 x 2 =
    // 1 and -1 x 3 = -3.
    auto [sx, sy] = GameOther::getNodeToParentScale(b);
    EXPECT_FLOAT_EQ(sx, 1.f);
    EXPECT_FLOAT_EQ(sy, -3.f);
}

// --- host bridge -------------------------------------------------------------------------

TEST(ShellHostTest, RewardCallbackAndMissingMethod) {
    GameHarness game;
    // The second word is the reward state and the third the count, which is written to the log
    // only in the true case.
    game.session().hostEvent({"reward", "1", "3"});
    EXPECT_TRUE(ADManager::getCacheRewardState());
    EXPECT_EQ(ADManager::rewardCount, 3);
    EXPECT_TRUE(game.log().contains("_isRewardCacheDone = true :3"));
    game.session().hostEvent({"reward", "0", "0"});
    EXPECT_FALSE(ADManager::getCacheRewardState());
    EXPECT_TRUE(game.log().contains("_isRewardCacheDone = false"));
    // With no host methods registered, the banner call must be skipped and leave its name in the
    // log instead of failing.
    eng::HostBridge::instance().clear();
    ADManager::showBanner();  // skipped, logged
    EXPECT_TRUE(game.log().contains("showAdmobJNI"));
}

TEST(ShellHostTest, SavePressedTwiceWritesOneFileAndCallsHostTwice) {
    GameHarness game;
    game.room(kRoomCake);
    game.frames(1);
    PrintScreenManager* photo = PrintScreenManager::getInstance();
    ASSERT_NE(photo->printScreen(), nullptr);
    game.hostCalls();
    photo->savePrintScreen();
    // Pressed again with no frame in between, so the second save arrives before the game has moved
    // on from the first.
    photo->savePrintScreen();
    game.wait(0.3f);
    std::vector<std::string> calls = game.hostCalls();
    // Both presses reach the host, yet getSDPictures is asked only once.
    EXPECT_EQ(count(calls, "savePrintScreen"), 2);
    EXPECT_EQ(count(calls, "getSDPictures"), 1);
    int files = 0;
    // Counts everything in the output folder, so a leftover temporary file would fail both the
    // extension check and the total of one.
    for (const auto& entry : std::filesystem::directory_iterator(game.outDir())) {
        ++files;
        EXPECT_EQ(entry.path().extension(), ".png") << "no half-written file is left";
    }
    EXPECT_EQ(files, 1);
    eng::Image* image = eng::Image::createFromFile(photo->getSavedPath());
    // Reading the picture back proves that the file is complete and has the full 768 by 1024 size.
    EXPECT_EQ(image->getWidth(), 768);
    EXPECT_EQ(image->getHeight(), 1024);
}

}  // namespace
