// The menu bar while it folds, and hit tests on nodes that have no area on screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameScene.h"
#include "app/MenuLayer.h"
#include "app/StartScene.h"
#include "framework/GameOther.h"
#include "platform/Director.h"
#include "platform/NodePath.h"
#include "platform/SkeletonAnimation.h"
#include "platform/Sprite.h"
#include "tests/support/GameHarness.h"

using test::GameHarness;

namespace {

eng::Node* tapMenu(eng::Node* button) {
    eng::Touch t;
    t.setTouchInfo(0, eng::worldCentreOf(button), true);
    bool again = false, next = false;
    GameScene::roomMenuFlags(GameScene::_toolIndex, again, next);
    return MenuLayer::gameMenuLayer->menuButton1(&t, false, again, next);
}

// The five buttons stay (and the menu counts as unfolded) until the star is home; a tap on the
// menu button while they fly back folds again instead of opening a second set.
TEST(ShellReviewMenuTest, FoldKeepsButtonsUntilTheStarArrives) {
    GameHarness game;
    game.room(kRoomCake);
    tapMenu(MenuLayer::XMenuSprite);
    game.wait(1.1f);
    ASSERT_NE(MenuLayer::homeMenuSprite, nullptr);
    tapMenu(MenuLayer::_XMenuSprite);
    EXPECT_TRUE(MenuLayer::XMenuSprite->isVisible());
    EXPECT_FALSE(MenuLayer::_XMenuSprite->isVisible());
    EXPECT_NE(MenuLayer::homeMenuSprite, nullptr) << "still on its way back";
    EXPECT_TRUE(MenuLayer::gameMenuLayer->isUnfolded());
    game.wait(0.1f);
    EXPECT_NE(tapMenu(MenuLayer::XMenuSprite), nullptr);
    game.wait(0.25f);
    EXPECT_FALSE(MenuLayer::gameMenuLayer->isUnfolded());
    for (const char* name : {"homeMenuSprite", "soundMenuSprite", "refreshMenuSprite", "photoMenuSprite",
                             "starMenuSprite"})
        EXPECT_EQ(game.find(name), nullptr) << name;
    EXPECT_EQ(MenuLayer::soundMenuSprite, nullptr);
    EXPECT_EQ(MenuLayer::starMenuSprite, nullptr);
}

// An open menu closes on a touch meant to close it even while its buttons are flying back.
TEST(ShellReviewMenuTest, CloseIfOpenDuringTheFoldTakesTheTouch) {
    GameHarness game;
    game.room(kRoomCake);
    tapMenu(MenuLayer::XMenuSprite);
    game.wait(1.1f);
    MenuLayer::gameMenuLayer->closeMenu();
    eng::Touch t;
    t.setTouchInfo(0, {700, 20}, true);
    EXPECT_NE(MenuLayer::gameMenuLayer->menuButton1(&t, true, false, false), nullptr);
    game.wait(0.25f);
    EXPECT_FALSE(MenuLayer::gameMenuLayer->isUnfolded());
}

// A node scaled to 0 covers nothing on screen, wherever the touch is.
TEST(ShellReviewHitTest, NodeScaledToZeroIsNeverHit) {
    GameHarness game;
    eng::Node* parent = eng::Node::create();
    eng::Node* n = eng::Node::create();
    n->setContentSize({100, 50});
    parent->addChild(n);
    struct Case {
        float sx, sy;
    } cases[] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 0.f}};
    for (const auto& c : cases) {
        n->setScale(c.sx, c.sy);
        for (eng::Vec2 p : {eng::Vec2{0, 0}, eng::Vec2{10, 10}, eng::Vec2{50, 25}}) {
            EXPECT_FALSE(GameOther::getIsClickNode(n, p)) << c.sx << "x" << c.sy << " at " << p.x << "," << p.y;
            EXPECT_FALSE(GameOther::getIsClickRectNode(n, p, 20, false)) << c.sx << "x" << c.sy;
            EXPECT_FALSE(GameOther::getIsClickRectNode(n, p, 20, true)) << c.sx << "x" << c.sy;
        }
    }
    parent->setScale(0.f);
    n->setScale(1.f);
    EXPECT_FALSE(GameOther::getIsClickNode(n, {10, 10})) << "a parent scaled to 0";
    parent->setScale(1.f);
    EXPECT_TRUE(GameOther::getIsClickNode(n, {10, 10}));
}

// The play button grows from scale 0 after 0.5 s; a tap near the window's corner before that
// does not press it.
TEST(ShellReviewHitTest, TitlePlayButtonBeforeItGrowsIsNotPressed) {
    GameHarness game;
    game.launch();
    game.wait(1.55f);
    ASSERT_EQ(game.currentRoom(), "title");
    game.sounds();
    game.tap({5, 5});
    game.tap({40, 40});
    game.wait(1.5f);
    EXPECT_EQ(game.currentRoom(), "title");
    const auto sounds = game.sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "buttonup.mp3"), 0);
}

// The title on a wide window (small scale 1, big and width scale 2): the character, the title
// and play button animations, the 30 stars and the back key.
TEST(ShellReviewTitleTest, CharacterAnimationsStarsAndBackKey) {
    GameHarness game(test::kWide);
    eng::Director::getInstance()->replaceScene(StartScene::createScene(false));
    game.frames(1);
    StartScene* title = nullptr;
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
        EXPECT_GE(star->getPositionX(), 0.f);
        EXPECT_LT(star->getPositionX(), 768.f);
        EXPECT_GE(star->getPositionY(), 0.f);
        EXPECT_LT(star->getPositionY(), 1024.f);
    }
    // Half a second in, the first 16 shrink towards 0.3 and the others towards 0.05.
    game.wait(0.5f);
    EXPECT_NEAR(title->getStars()[0]->getScale(), 0.3f, 0.02f);
    EXPECT_NEAR(title->getStars()[16]->getScale(), 0.05f, 0.02f);

    game.wait(0.45f);
    EXPECT_NEAR(play->getScale(), 1.1f, 0.01f);
    game.wait(1.05f);
    EXPECT_NEAR(play->getScale(), 1.2f, 0.02f) << "pulses to its scale + 0.1";
    EXPECT_NEAR(biaoti->getPositionY(), 846.5f, 0.5f) << "settles at 861.5 and bobs down to 846.5";

    game.hostCalls();
    game.back();
    EXPECT_EQ(game.hostCalls(), (std::vector<std::string>{"showMessage"}));
}

}  // namespace
