// What every dish room does alike: the back key asks the host to confirm, and the done button
// counts the dish and captures it once, at the room's own size, on the way to the box choice.
// Each room's own tests play the road to the done button; here it is shown as the room shows it
// when the dish is complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameData.h"
#include "app/GameMain.h"
#include "app/GameScene.h"
#include "app/MenuLayer.h"
#include "paint/DrawImageManager.h"
#include "platform/NodePath.h"
#include "platform/RenderTarget.h"
#include "platform/Sprite.h"
#include "tests/support/FinishedDish.h"
#include "tests/support/GameHarness.h"
#include "workshops/WorkshopKit.h"

namespace {

struct DishRoom {
    const char* name;
    int room;
    const char* dish;
    // What the capture draws, by its path below the shared UI layout, and the content size the test
    // gives it first.
    const char* captured;
    eng::Size given;
    // The captured picture in pixels and its content size: fixed for most rooms, from the size
    // of the cake (100 taller), the pizza or the sushi piece (30 wider) for the others.
    int width, height;
    eng::Size content;
};

const DishRoom kRooms[] = {
    {"Hamburger", kRoomHamburger, "hanbao", "hanbao/2/hanbao", {300, 200}, 460, 522, {460, 522}},
    {"Pizza", kRoomPizza, "pizza", "pizza/1/pizza", {400, 300}, 400, 300, {400, 300}},
    {"Cake", kRoomCake, "dangao", "dangao/2/dangao", {400, 300}, 400, 400, {400, 300}},
    {"Sushi", kRoomSushi, "shousi", "shousi/4/shousi_Copy_1", {200, 150}, 230, 150, {230, 150}},
    {"Sandwich", kRoomSandwich, "sanmingzhi", "sanmingzhi/2/sanmingzhi", {200, 100}, 462, 418, {462, 418}},
    {"Donut", kRoomDonut, "tiantianquan", "tiantianquan/2/tiantianquan", {200, 100}, 490, 403, {490, 403}},
};

class DishRoomTest : public ::testing::TestWithParam<DishRoom> {
protected:
    // The room built and its opening over (the pizza's belt scrolls in longest, 3.5 s).
    void start() {
        game.room(GetParam().room);
        game.wait(3.6f);
        ASSERT_EQ(game.currentRoom(), std::to_string(GetParam().room));
    }
    test::GameHarness game;
};

TEST_P(DishRoomTest, BackKeyAsksTheHostToConfirm) {
    start();
    game.hostCalls();
    game.back();
    const std::vector<std::string> calls = game.hostCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "showMessage"), 1) << testing::PrintToString(calls);
}

TEST_P(DishRoomTest, NextCountsAndCapturesTheDishOnceAtItsSize) {
    const DishRoom& p = GetParam();
    start();
    ASSERT_NE(MenuLayer::gameMenuLayer, nullptr);
    MenuLayer::gameMenuLayer->Next(nullptr);
    game.wait(1.1f);  // grown in
    eng::Sprite* next = MenuLayer::newestButtons().backMenuSprite;
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getFileName(), "anniu2.png");
    eng::Node* captured = WorkshopKit::childAt(GameMain::gameMainInstance->getUINode(), p.captured);
    ASSERT_NE(captured, nullptr);
    captured->setContentSize(p.given);
    const eng::Vec2 at = eng::worldCentreOf(next);
    game.tap(at);
    game.tap(at);  // a second touch before the room has gone
    EXPECT_EQ(GameData::getInstance()->getFoodNum(), 1);
    eng::RenderTarget* picture = test::savedDish(game, std::string(p.dish) + "_bc", p.width, p.height);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getContentSize(), p.content);
    EXPECT_FALSE(captured->isVisible()) << "a flat copy stands in for the dish";
    game.wait(0.3f);
    EXPECT_EQ(game.currentRoom(), "7");
    EXPECT_EQ(DrawImageManager::_s_instance, nullptr) << "leaving made a paint surface for the box choice";
}

INSTANTIATE_TEST_SUITE_P(EveryDishRoom, DishRoomTest, ::testing::ValuesIn(kRooms),
                         [](const ::testing::TestParamInfo<DishRoom>& info) { return std::string(info.param.name); });

}  // namespace
