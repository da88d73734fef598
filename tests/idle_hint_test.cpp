// The idle hint in every room: after a few seconds without a touch the hint arrow points at the
// step the room's state names, beside it and not over it; it goes at the next touch, which still
// reaches the room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "app/GameData.h"
#include "app/GameScene.h"
#include "app/MenuLayer.h"
#include "app/StartScene.h"
#include "bento/BianDangHe.h"
#include "bento/XuanZheFood.h"
#include "contest/ChaHua.h"
#include "framework/IdleHint.h"
#include "framework/GameReaderManager.h"
#include "platform/NodePath.h"
#include "platform/RenderTarget.h"
#include "platform/Sprite.h"
#include "support/GameHarness.h"
#include "workshops/ButtonMediator.h"
#include "workshops/DanGao.h"
#include "workshops/Pizza.h"
#include "workshops/PizzaTable.h"
#include "workshops/SanMingZhi.h"
#include "workshops/ShouSi.h"
#include "workshops/TianTianQuan.h"
#include "workshops/WorkshopKit.h"

using test::GameHarness;

namespace {

// The arrow of the idle hint shown in the running scene, or null.
eng::Sprite* shownArrow(GameHarness& game) {
    eng::Node* layer = eng::findNodeByPath(game.scene(), IdleHint::kLayerName);
    if (!layer || layer->getChildren().empty()) return nullptr;
    return dynamic_cast<eng::Sprite*>(layer->getChildren().front());
}

// Waits frame by frame, at most `seconds`, until the hint shows; the seconds waited.
float waitForHint(GameHarness& game, float seconds) {
    float waited = 0.f;
    while (!shownArrow(game) && waited < seconds) {
        game.frames(1);
        waited += 1.f / 60.f;
    }
    return waited;
}

eng::Vec2 at(const eng::Node* n) { return eng::worldCentreOf(n); }

// Finished dishes as the workshops leave them: plain pictures named after the dish.
void finish(std::initializer_list<const char*> dishes) {
    GameData* data = GameData::getInstance();
    for (const char* name : dishes) {
        eng::RenderTarget* picture = eng::RenderTarget::create(200, 160);
        picture->beginWithClear(0.9f, 0.5f, 0.2f, 1.f);
        picture->end();
        picture->setName(std::string(name) + "_bc");
        data->dishPictures.emplace_back(picture);
    }
    data->setFoodNum(static_cast<int>(data->dishPictures.size()));
}

eng::Node* room(GameHarness& game) { return game.find("#100"); }

// The leftmost item of the pizza belt's first page that a finger can pick.
eng::Node* firstBeltItem(const ToolBelt& belt) {
    eng::Node* first = nullptr;
    for (eng::Node* item : belt.strip()->getChildren().front()->getChildren()) {
        bool picked = true;
        for (const char* never : pizza::kNeverPicked) picked = picked && item->getName() != never;
        if (picked && (!first || item->getPositionX() < first->getPositionX())) first = item;
    }
    return first;
}
template <class Room>
Room* roomAs(GameHarness& game) {
    return dynamic_cast<Room*>(room(game));
}
eng::Node* stageNode(eng::Node* stage, std::initializer_list<const char*> names) {
    return WorkshopKit::child(stage, names);
}

struct Case;
std::vector<eng::Node*> counterArrows(GameHarness& g) {
    return {g.find(XuanZheFood::kArrowLeft), g.find(XuanZheFood::kArrowRight)};
}

struct Case {
    const char* name;
    std::function<void(GameHarness&)> reach;         // builds the room and plays to the state
    std::function<eng::Node*(GameHarness&)> target;  // what the hint must point at
    std::function<eng::Node*(GameHarness&)> dropOn;  // for a drag, where it must lead (else null)
    // Buttons or words on screen beside the target that the arrow must not cover.
    std::function<std::vector<eng::Node*>(GameHarness&)> keepClear = nullptr;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"TitlePlay", [](GameHarness& g) { g.launch(); g.wait(1.6f); },
     [](GameHarness& g) { return g.find("begin4_start"); }, nullptr},
    {"FoodChoiceTheDishInTheMiddle", [](GameHarness& g) { g.room(kRoomFoodChoice); },
     [](GameHarness& g) { return g.find("page/bolizhao_shiwu_pizza"); }, nullptr, counterArrows},
    {"FoodChoiceSkipsMadeDishesAndTheCounterArrows",
     [](GameHarness& g) {
         finish({"pizza", "shousi"});
         g.room(kRoomFoodChoice);
     },
     [](GameHarness& g) { return g.find("page/bolizhao_shiwu_hanbao"); }, nullptr, counterArrows},
    {"BoxChoiceABox",
     [](GameHarness& g) {
         finish({"hanbao", "pizza"});
         g.room(kRoomBoxChoice);
     },
     // The box nearest the middle of the window.
     [](GameHarness& g) {
         eng::Node* nearest = nullptr;
         for (eng::Node* box : roomAs<BianDangHe>(g)->getBoxPage()->getChildren()) {
             if (box->getTag() < 1 || box->getTag() > BianDangHe::kBoxCount) continue;
             if (!nearest || std::abs(IdleHint::windowBox(box).getMidX() - 384.f) <
                                 std::abs(IdleHint::windowBox(nearest).getMidX() - 384.f))
                 nearest = box;
         }
         return nearest;
     },
     nullptr},
    {"BoxChoiceTooFewDishesGoesBack",
     [](GameHarness& g) {
         finish({"hanbao"});
         g.room(kRoomBoxChoice);
     },
     [](GameHarness& g) { return g.find("tishikuang2_xuanze"); }, nullptr,
     [](GameHarness& g) { return std::vector<eng::Node*>{g.find("tishikuang1_xuanze")}; }},
    {"HamburgerRawBunIntoToaster", [](GameHarness& g) { g.room(kRoomHamburger); },
     [](GameHarness& g) { return stageNode(roomAs<ButtonMediator>(g)->getDishStage(), {"1", "hanbao1_1_zhizuo"}); },
     [](GameHarness& g) {
         return stageNode(roomAs<ButtonMediator>(g)->getDishStage(), {"1", "kaohanbaoji", "hanbao1_1_touming"});
     }},
    {"SushiSpoonOverTheMat", [](GameHarness& g) { g.room(kRoomSushi); },
     [](GameHarness& g) { return stageNode(roomAs<ShouSi>(g)->getDishStage(), {"1", "shaozi1_shousi_zhizuo"}); },
     [](GameHarness& g) { return stageNode(roomAs<ShouSi>(g)->getDishStage(), {"1", "zhulian_shousi_zhizuo"}); }},
    {"CakeTinIntoOven", [](GameHarness& g) { g.room(kRoomCake); },
     [](GameHarness& g) { return stageNode(roomAs<DanGao>(g)->getDishStage(), {"1", "dangao2", "dangao1_1_zhizuo"}); },
     [](GameHarness& g) { return stageNode(roomAs<DanGao>(g)->getDishStage(), {"1", "dangao"}); }},
    {"CakeBakedOntoStand",
     [](GameHarness& g) {
         g.room(kRoomCake);
         g.wait(0.6f);
         eng::Node* table = stageNode(roomAs<DanGao>(g)->getDishStage(), {"1"});
         g.drag(at(stageNode(table, {"dangao2", "dangao1_1_zhizuo"})), at(stageNode(table, {"dangao"})), 0.5f);
         g.wait(0.1f);
         g.tap(at(stageNode(table, {"kaiguan_pizza_zhizuo"})));
         g.wait(4.6f);
     },
     [](GameHarness& g) { return stageNode(roomAs<DanGao>(g)->getDishStage(), {"1", "dangao", "dangao1_2_zhizuo"}); },
     [](GameHarness& g) { return stageNode(roomAs<DanGao>(g)->getDishStage(), {"1", "dangao2"}); }},
    {"PizzaBeltFirstItem", [](GameHarness& g) { g.room(kRoomPizza); },
     [](GameHarness& g) { return firstBeltItem(roomAs<Pizza>(g)->getBelt()); }, nullptr},
    {"PizzaBeltRightArrowOncePageUsed",
     [](GameHarness& g) {
         g.room(kRoomPizza);
         g.wait(4.f);
         g.tap(at(firstBeltItem(roomAs<Pizza>(g)->getBelt())));
         g.wait(0.1f);
     },
     [](GameHarness& g) { return roomAs<Pizza>(g)->getBelt().rightArrow(); }, nullptr},
    {"DonutDoneButton",
     [](GameHarness& g) {
         g.room(kRoomDonut);
         g.wait(0.5f);
         MenuLayer::gameMenuLayer->Next(nullptr);
         g.wait(1.1f);
     },
     [](GameHarness&) { return MenuLayer::gameMenuLayer->getChildByName("backMenuSprite"); }, nullptr},
    {"ArrangementDishIntoTheBox",
     [](GameHarness& g) {
         finish({"hanbao", "pizza"});
         GameData::getInstance()->setBianDangHeIndex(3);
         g.room(kRoomArrangement);
     },
     [](GameHarness&) { return GameData::getInstance()->listIconSprites.front().get(); },
     [](GameHarness& g) { return g.find("biandanghepengzhuang"); }},
    {"ArrangementNextBesideTheAdjustFrame",
     [](GameHarness& g) {
         finish({"hanbao", "pizza"});
         GameData::getInstance()->setBianDangHeIndex(3);
         g.room(kRoomArrangement);
         g.wait(0.6f);
         // Both dishes pulled up out of the list into the box; the last one stays chosen.
         for (const float dx : {-100.f, 100.f}) {
             const auto& icons = GameData::getInstance()->listIconSprites;
             g.drag(at(icons.front().get()), at(g.find("biandanghepengzhuang")) + eng::Vec2(dx, 0.f), 0.5f);
             g.wait(0.6f);
         }
     },
     [](GameHarness&) { return MenuLayer::gameMenuLayer->getChildByName("backMenuSprite"); }, nullptr,
     [](GameHarness& g) { return std::vector<eng::Node*>{g.find("tiaozhengkuang")}; }},
    {"ContestHeart", [](GameHarness& g) { g.room(kRoomContest); },
     [](GameHarness& g) { return g.find("shang/dianzan1_pingxuan"); }, nullptr},
};

class IdleHintRoomTest : public ::testing::TestWithParam<Case> {
protected:
    GameHarness game{test::kTablet};
};

}  // namespace

TEST_P(IdleHintRoomTest, PointsBesideTheStepTheRoomNames) {
    const Case& c = GetParam();
    c.reach(game);
    const float waited = waitForHint(game, IdleHint::kIdleSeconds + 1.f);
    eng::Sprite* arrow = shownArrow(game);
    ASSERT_NE(arrow, nullptr) << "no hint after " << waited << " s";
    EXPECT_EQ(arrow->getFileName(), IdleHint::kPicture);
    eng::Node* target = c.target(game);
    ASSERT_NE(target, nullptr);
    const eng::Rect box = IdleHint::windowBox(target);
    const eng::Rect arrowBox = IdleHint::windowBox(arrow);
    // Beside what it points at, in line with its middle, and never over it.
    const bool inLineAcross = std::abs(arrowBox.getMidX() - box.getMidX()) < 1.f;
    const bool inLineAlong = std::abs(arrowBox.getMidY() - box.getMidY()) < 1.f;
    EXPECT_TRUE(inLineAcross || inLineAlong) << "arrow at " << arrowBox.getMidX() << ", " << arrowBox.getMidY()
                                             << "; target at " << box.getMidX() << ", " << box.getMidY();
    const float overlapX = std::min(arrowBox.getMaxX(), box.getMaxX()) - std::max(arrowBox.getMinX(), box.getMinX());
    const float overlapY = std::min(arrowBox.getMaxY(), box.getMaxY()) - std::max(arrowBox.getMinY(), box.getMinY());
    EXPECT_TRUE(overlapX <= 0.5f || overlapY <= 0.5f) << "the arrow covers what it points at";
    // The menu bar's row stays clear, unless what it points at stands there.
    if (box.getMinY() < 1024.f - IdleHint::kMenuBand) {
        EXPECT_LE(arrowBox.getMaxY(), 1024.f - IdleHint::kMenuBand);
    }
    // Nothing beside it is covered, over the whole bob.
    if (c.keepClear) {
        for (eng::Node* n : c.keepClear(game)) {
            ASSERT_NE(n, nullptr);
            ASSERT_TRUE(IdleHint::isOnScreen(n)) << n->getName() << " is not shown, so the case shows nothing";
            const eng::Rect other = IdleHint::windowBox(n);
            // The bob moves it along the line to what it points at.
            const float bobX = inLineAlong ? IdleHint::kBob : 0.f, bobY = inLineAlong ? 0.f : IdleHint::kBob;
            const bool apart = arrowBox.getMaxX() + bobX <= other.getMinX() || other.getMaxX() <= arrowBox.getMinX() - bobX ||
                               arrowBox.getMaxY() + bobY <= other.getMinY() || other.getMaxY() <= arrowBox.getMinY() - bobY;
            EXPECT_TRUE(apart) << "the arrow covers " << n->getName();
        }
    }
    if (!c.dropOn) return;
    // A drag: the arrow glides over to where the thing goes.
    eng::Node* drop = c.dropOn(game);
    ASSERT_NE(drop, nullptr);
    game.wait(IdleHint::kGlideRestSeconds + IdleHint::kGlideSeconds + 0.1f);
    const eng::Rect dropBox = IdleHint::windowBox(drop);
    const eng::Rect there = IdleHint::windowBox(arrow);
    EXPECT_TRUE(std::abs(there.getMidX() - dropBox.getMidX()) < 1.f || std::abs(there.getMidY() - dropBox.getMidY()) < 1.f)
        << "the glide ends at " << there.getMidX() << ", " << there.getMidY();
}

INSTANTIATE_TEST_SUITE_P(EveryRoom, IdleHintRoomTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// In a tall window the food choice's banner stands just above the counter, where the arrow over
// a cover would go: the arrow keeps off its words and off the counter's arrows.
TEST(IdleHintTest, InATallWindowTheFoodChoiceArrowKeepsOffTheBanner) {
    GameHarness game{{1080, 1920}};
    game.room(kRoomFoodChoice);
    waitForHint(game, IdleHint::kIdleSeconds + 1.f);
    eng::Sprite* arrow = shownArrow(game);
    ASSERT_NE(arrow, nullptr);
    const eng::Rect a = IdleHint::windowBox(arrow);
    for (const char* name : {XuanZheFood::kBanner, XuanZheFood::kArrowLeft, XuanZheFood::kArrowRight}) {
        eng::Node* n = game.find(name);
        ASSERT_NE(n, nullptr) << name;
        ASSERT_TRUE(IdleHint::isOnScreen(n)) << name;
        const eng::Rect b = IdleHint::windowBox(n);
        // The bob moves it up and down by kBob.
        const bool apart = a.getMaxX() <= b.getMinX() || b.getMaxX() <= a.getMinX() ||
                           a.getMaxY() + IdleHint::kBob <= b.getMinY() || b.getMaxY() <= a.getMinY() - IdleHint::kBob;
        EXPECT_TRUE(apart) << "the arrow covers " << name;
    }
}

TEST(IdleHintTest, ShowsAfterTheIdleTimeGoesAtATouchAndLetsTheTouchThrough) {
    GameHarness game{test::kTablet};
    game.room(kRoomFoodChoice);
    game.wait(IdleHint::kIdleSeconds - 0.2f);
    EXPECT_EQ(shownArrow(game), nullptr) << "shown before the idle time";
    game.wait(0.4f);
    ASSERT_NE(shownArrow(game), nullptr);
    // The touch on the cover the hint points at opens the hamburger, and the hint goes.
    game.tapNode("page/bolizhao_shiwu_hanbao");
    EXPECT_EQ(shownArrow(game), nullptr);
    game.wait(1.f);
    EXPECT_NE(dynamic_cast<ButtonMediator*>(game.find("#100")), nullptr);
}

TEST(IdleHintTest, WhereTheRoomPointsAlreadyItAddsNoSecondArrow) {
    // The sandwich's own arrow points at the toaster's lever from the start.
    GameHarness game{test::kTablet};
    game.room(kRoomSandwich);
    game.wait(IdleHint::kIdleSeconds * 2.f);
    ASSERT_TRUE(roomAs<SanMingZhi>(game)->getHint().isShown());
    EXPECT_EQ(shownArrow(game), nullptr);
}

TEST(IdleHintTest, AFingerRestingOnTheScreenIsNotIdle) {
    GameHarness game{test::kTablet};
    game.room(kRoomContest);
    game.down({5.f, 5.f});
    game.wait(IdleHint::kIdleSeconds + 1.f);
    EXPECT_EQ(shownArrow(game), nullptr);
    game.up({5.f, 5.f});
    game.wait(IdleHint::kIdleSeconds + 0.1f);
    EXPECT_NE(shownArrow(game), nullptr);
}

TEST(IdleHintTest, TheArrowComesToRestSoTheRoomCanRest) {
    GameHarness game{test::kTablet};
    game.room(kRoomContest);
    waitForHint(game, IdleHint::kIdleSeconds + 1.f);
    eng::Sprite* arrow = shownArrow(game);
    ASSERT_NE(arrow, nullptr);
    game.wait(IdleHint::kMoves * 1.f + 0.1f);
    EXPECT_EQ(arrow->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(shownArrow(game), arrow);
}

TEST(IdleHintTest, TheFoodChoiceTicksExactlyTheDishesMadeInThisGame) {
    GameHarness game{test::kTablet};
    finish({"dangao", "shousi", "dangao"});
    game.room(kRoomFoodChoice);
    const std::pair<const char*, bool> covers[] = {
        {"bolizhao_shiwu_hanbao", false}, {"bolizhao_shiwu_pizza", false},      {"bolizhao_shiwu_dangao", true},
        {"bolizhao_shiwu_shouzi", true},  {"bolizhao_shiwu_sanmingzhi", false}, {"bolizhao_shiwu_tiantianquan", false},
    };
    for (const auto& [cover, made] : covers) {
        eng::Node* node = game.find(std::string("page/") + cover);
        ASSERT_NE(node, nullptr) << cover;
        int marks = 0;
        for (eng::Node* child : node->getChildren()) marks += child->getName() == XuanZheFood::kFinishedMarkName;
        EXPECT_EQ(marks, made ? 1 : 0) << cover;
    }
}

namespace {
// A lunch box captured by the arrangement: a plain picture of its size.
eng::RenderTarget* captureLunchBox() {
    eng::RenderTarget* capture = eng::RenderTarget::create(689, 613);
    capture->beginWithClear(0.2f, 0.6f, 0.9f, 1.f);
    capture->end();
    GameData::getInstance()->bentoPictures.emplace_back(capture);
    return capture;
}
}  // namespace

TEST(StoryTest, TheCookCarriesTheCapturedLunchBoxOrTheFixedOne) {
    for (const bool captured : {false, true}) {
        GameHarness game{test::kTablet};
        eng::RenderTarget* capture = captured ? captureLunchBox() : nullptr;
        game.room(kRoomInterlude);
        auto* story = dynamic_cast<ChaHua*>(game.find("#100"));
        ASSERT_NE(story, nullptr);
        for (const char* panel : {"1", "2", "3", "4"}) {
            eng::Node* cook = eng::findNodeByPath(story->panel(panel), "chushi");
            ASSERT_NE(cook, nullptr) << panel;
            eng::Node* fixedBox = GameReaderManager::getNodeFromParent(cook, "hezi");
            auto* carried = dynamic_cast<eng::Sprite*>(GameReaderManager::getNodeFromParent(cook, ChaHua::kCarriedBoxName));
            ASSERT_NE(fixedBox, nullptr) << panel;
            EXPECT_EQ(fixedBox->isVisible(), !captured) << panel;
            ASSERT_EQ(carried != nullptr, captured) << panel;
            if (!carried) continue;
            EXPECT_EQ(carried->getTexture(), capture->getTexture());
            // Scaled into the fixed box's place, and held by the hands in front of it.
            const eng::Rect place = IdleHint::windowBox(fixedBox);
            const eng::Rect box = IdleHint::windowBox(carried);
            EXPECT_LE(box.size.width, place.size.width + 0.5f);
            EXPECT_LE(box.size.height, place.size.height + 0.5f);
            EXPECT_NEAR(box.getMidX(), place.getMidX(), 0.5f);
            EXPECT_NEAR(box.getMidY(), place.getMidY(), 0.5f);
            EXPECT_GT(GameReaderManager::getNodeFromParent(cook, "shou")->getLocalZOrder(), carried->getLocalZOrder());
        }
    }
}

// In every panel the lunch box the cook carries is drawn whole: no friend stands in front of it.
TEST(StoryTest, NoFriendCoversTheCarriedLunchBox) {
    GameHarness game{test::kTablet};
    captureLunchBox();
    game.room(kRoomInterlude);
    auto* story = dynamic_cast<ChaHua*>(game.find("#100"));
    ASSERT_NE(story, nullptr);
    // The moments each panel stands still with everyone in it.
    const std::pair<const char*, float> panels[] = {{"2", 5.8f}, {"3", 9.8f}, {"4", 13.f}};
    float now = 0.f;
    for (const auto& [panel, at] : panels) {
        game.wait(at - now);
        now = at;
        eng::Node* cook = eng::findNodeByPath(story->panel(panel), "chushi");
        ASSERT_NE(cook, nullptr) << panel;
        eng::Node* carried = GameReaderManager::getNodeFromParent(cook, ChaHua::kCarriedBoxName);
        ASSERT_NE(carried, nullptr) << panel;
        ASSERT_TRUE(IdleHint::isOnScreen(carried)) << panel;
        const eng::Rect box = IdleHint::windowBox(carried);
        const std::vector<uint8_t> drawn = game.render();
        // The same frame without the others in the panel.
        std::vector<eng::Node*> hidden;
        for (eng::Node* n : story->panel(panel)->getChildren())
            if (n != cook && n->getName() != "bg" && n->isVisible()) {
                n->setVisible(false);
                hidden.push_back(n);
            }
        const std::vector<uint8_t> alone = game.render();
        for (eng::Node* n : hidden) n->setVisible(true);
        ASSERT_EQ(drawn.size(), alone.size());
        int covered = 0;
        for (int y = static_cast<int>(1024.f - box.getMaxY()) + 1; y < static_cast<int>(1024.f - box.getMinY()) - 1; ++y)
            for (int x = static_cast<int>(box.getMinX()) + 1; x < static_cast<int>(box.getMaxX()) - 1; ++x)
                for (int k = 0; k < 4; ++k) covered += drawn[(y * 768 + x) * 4 + k] != alone[(y * 768 + x) * 4 + k];
        EXPECT_EQ(covered, 0) << "something stands in front of the box in panel " << panel;
    }
}
