// The menu bar while it folds, and hit tests on nodes that have no area on screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameScene.h"
#include "app/MenuLayer.h"
#include "framework/GameOther.h"
#include "platform/NodePath.h"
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

}  // namespace
