// The donut room, headless in simulated time: where it works unlike the cake (the long-press
// pick, its oven and switch, the change to decorating at the lift, its belt, jam by number,
// toppings as the holder's own picture, the fixed-size capture) and the whole donut.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameData.h"
#include "app/MenuLayer.h"
#include "paint/DrawImageManager.h"
#include "platform/NodePath.h"
#include "platform/RenderTarget.h"
#include "platform/Sprite.h"
#include "tests/support/FinishedDish.h"
#include "tests/support/GameHarness.h"
#include "workshops/Oven.h"
#include "workshops/TianTianQuan.h"
#include "workshops/WorkshopKit.h"

using test::GameHarness;

namespace {

// Each helper looks its node up again from room(), so a point is where the node is at that moment,
// even after the strip has scrolled or the plate has moved. room() is null until a donut room
// runs, and the lookups go straight through it, so start() has to come first. The stage helpers
// after it go in the order toDecorating() shows: into the oven, bake, onto the plate.
class DonutTest : public ::testing::Test {
protected:
    GameHarness game{test::kTablet};

    TianTianQuan* room() const { return dynamic_cast<TianTianQuan*>(game.find("#100")); }
    eng::Node* table(const char* name) const { return WorkshopKit::child(room()->getDishStage(), {"1", name}); }
    eng::Node* dish(const char* name) const {
        return WorkshopKit::child(room()->getDishStage(), {"2", "tiantianquan", name});
    }
    eng::Node* item(const char* page, const char* name) const {
        return WorkshopKit::child(room()->getBelt().strip(), {page, name});
    }
    static eng::Vec2 at(const eng::Node* n) { return eng::worldCentreOf(n); }
    eng::Vec2 rightArrow() const { return at(room()->getBelt().rightArrow()); }
    eng::Vec2 leftArrow() const { return at(room()->getBelt().leftArrow()); }
    // A null node or one that is not a sprite gives an empty name, so a missing picture shows up
    // as a failed comparison and not as a crash.
    static std::string pictureOf(const eng::Node* n) {
        auto* s = dynamic_cast<const eng::Sprite*>(n);
        return s ? s->getFileName() : "";
    }
    // Reading the sounds also uses them up, so an answer covers only what has played since the
    // last read. Tests call sounds() once beforehand to drop what came earlier, and two questions
    // about the same moment need one shared read.
    bool heard(const char* sound) {
        const std::vector<std::string> s = game.sounds();
        return std::find(s.begin(), s.end(), sound) != s.end();
    }

    void start() {
        game.room(5);
        ASSERT_NE(room(), nullptr);
        game.wait(0.6f);
    }
    void donutIntoOven() {
        game.drag(at(table("tiantianquan1_1_zhizuo")), at(table("touming")), 0.5f);
        game.wait(0.1f);
    }
    // The wait matches the timeline that the switch test checks in parts: 0.5 + 2 + 2.6 = 5.1 s,
    // after which the baked donut is opaque and the oven has opened again, so that it can be
    // picked up.
    void bake() {
        game.tap(at(room()->getOven().ovenSwitch()));
        game.wait(5.1f);
    }
    void donutOntoPlate() {
        game.drag(at(table("tiantianquan2")), at(table("tiantianquantouming")), 0.5f);
        game.wait(0.1f);
    }
    void toDecorating() {
        start();
        donutIntoOven();
        bake();
        donutOntoPlate();
        // The change to decorating has begun with the lift in donutOntoPlate(). The short wait is
        // for the plate's move, the long one for the belt's opening, and the assert makes sure the
        // arrows are ready before a test taps them.
        game.wait(0.5f + 3.05f);
        ASSERT_TRUE(room()->getBelt().isIntroDone());
    }
    // Each turn is waited out before the next tap. From the first page, tumo, one turn shows
    // guojiangping, two jianguo, three tangli and four shuiguo, the last, with the strip at -4 *
    // 768 = -3072.
    void turnRight(int n) {
        for (int i = 0; i < n; ++i) {
            game.tap(rightArrow());
            game.wait(1.05f);
        }
    }
};

// --- work table and oven ----------------------------------------------------------------------

TEST_F(DonutTest, HoldingTheRawDonutStillStartsItsDragAndOpensTheOven) {
    start();
    eng::Node* raw = table("tiantianquan1_1_zhizuo");
    EXPECT_EQ(raw->getPosition(), eng::Vec2(570.f, 337.5f));
    EXPECT_EQ(table("panzi_zhizuo")->getPosition(), eng::Vec2(575.f, 325.5f));
    // The touch alone picks the donut, shows the hint and opens the oven door. The drag is a later
    // step, which the next waits tell apart.
    game.down(at(raw));
    EXPECT_EQ(room()->getClickTargetNode(), raw);
    ASSERT_NE(room()->getHint().sprite(), nullptr) << "the arrow points at the oven";
    EXPECT_FALSE(room()->getOven().doorClosed()->isVisible());
    EXPECT_TRUE(room()->getOven().doorOpen()->isVisible());
    // No move is ever sent here. There is no icon after 0.05 s and there is one after 0.15 s, so
    // the long press has to take hold between the two.
    game.wait(0.05f);
    EXPECT_EQ(room()->getDropIcon(), nullptr);
    game.wait(0.1f);
    EXPECT_EQ(room()->getDropTargetNode(), raw) << "dragged without moving";
    EXPECT_NE(room()->getDropIcon(), nullptr);
    EXPECT_FALSE(raw->isVisible());
    game.up(at(raw));
    game.wait(0.4f);
    EXPECT_TRUE(raw->isVisible()) << "dropped where it was, it flies home";
    EXPECT_EQ(room()->getHint().sprite(), nullptr);
}

TEST_F(DonutTest, TheSwitchBakesOnlyWithTheDonutInTheOven) {
    start();
    eng::Node* knob = room()->getOven().ovenSwitch();
    game.sounds();
    game.tap(at(knob));
    game.wait(0.3f);
    EXPECT_TRUE(heard("liftbutton.mp3"));
    // A tap on the empty oven must not use up the switch: it stays armed, or the bake further down
    // could not start.
    EXPECT_EQ(knob->getRotation(), 0.f) << "no donut in the oven: only the sound";
    EXPECT_TRUE(room()->getOven().isSwitchArmed());

    // Carried into the oven: it lands on the move that reaches the door.
    const eng::Vec2 door = at(table("touming"));
    game.down(at(table("tiantianquan1_1_zhizuo")));
    game.frames(1);
    // The finger gets to the door without waiting for the long press. All the checks up to the
    // lift run while it is still down, which proves that the landing comes from a move and not
    // from the lift.
    game.move(door);
    game.move(door + eng::Vec2(1, 1));
    EXPECT_TRUE(heard("tiedongxi.mp3"));
    EXPECT_TRUE(table("tiantianquan")->isVisible());
    EXPECT_TRUE(room()->getOven().isClosed());
    ASSERT_NE(room()->getHint().sprite(), nullptr);
    EXPECT_EQ(room()->getHint().sprite()->getPosition(), eng::Vec2(480.f, 575.f) + Oven::kSwitchHintAside)
        << "from beside the oven";
    game.up(door + eng::Vec2(1, 1));
    game.wait(1.05f);
    // By now the arrow has slid over from its place beside the oven and points just above the
    // switch, still waiting for the tap that removes it.
    EXPECT_NEAR(room()->getHint().sprite()->getPositionY(), knob->getPositionY() + 15.f, 0.5f);

    game.tap(at(knob));
    EXPECT_EQ(room()->getHint().sprite(), nullptr);
    // From here the waits add up from the tap: at 0.5 s the knob is turned about 60 degrees and
    // the donut is already fading in, at 2.5 s the knob is back with the door still closed, and at
    // 5.1 s the door is open.
    game.wait(0.5f);
    EXPECT_NEAR(knob->getRotation(), 60.f, 1.f);
    ASSERT_NE(room()->getOven().steamEffect(), nullptr);
    eng::Node* baked = table("tiantianquan2");
    EXPECT_TRUE(baked->isVisible());
    game.wait(2.f);
    EXPECT_NEAR(knob->getRotation(), 0.f, 1e-3);
    EXPECT_TRUE(room()->getOven().isClosed());
    game.wait(2.6f);
    EXPECT_EQ(baked->getOpacity(), 255);
    EXPECT_FALSE(room()->getOven().isClosed()) << "open 1 s after the donut has baked";
    EXPECT_FALSE(table("tiantianquan")->isVisible());

    // The baked donut is still in the oven, yet another tap leaves the knob at rest, because the
    // switch was used up by the first bake.
    game.tap(at(knob));
    game.wait(0.6f);
    EXPECT_NEAR(knob->getRotation(), 0.f, 1e-3) << "once per donut";
}

// The change to decorating runs when the finger that landed the baked donut lifts, and once: a
// second lift while the plate is still moving does not send the oven and the belt again.
TEST_F(DonutTest, TheLiftAfterLandingBringsTheBeltOnce) {
    start();
    donutIntoOven();
    bake();
    eng::Node* baked = table("tiantianquan2");
    game.down(at(baked));
    ASSERT_NE(room()->getHint().sprite(), nullptr) << "the arrow points at the plate";
    // Lifting the donut where it lies is no landing, so the work table stays as it was and the
    // belt's resting height can be read before anything moves it.
    game.up(at(baked));
    game.wait(0.1f);
    const float beltY = room()->getBelt().root()->getPositionY();  // where it rests when shown
    donutOntoPlate();
    EXPECT_EQ(room()->getHint().sprite(), nullptr);
    EXPECT_TRUE(room()->getOven().isClosed());
    game.wait(0.2f);
    game.tap(at(room()->getOven().ovenSwitch()));  // a touch the room takes, before the plate has arrived
    game.wait(0.4f);
    EXPECT_EQ(table("panzi_zhizuo")->getPosition(), eng::Vec2(379.f, 507.f));
    EXPECT_FLOAT_EQ(table("panzi_zhizuo")->getScale(), 0.77f);
    // The oven has gone 500 to the left exactly once: 249.5 - 500 = -250.5. Had the second lift
    // sent it again, it would be further out.
    EXPECT_FLOAT_EQ(room()->getOven().body()->getPositionX(), 249.5f - 500.f);
    EXPECT_FALSE(table("tiantianquan1_2_zhizuo")->isVisible());
    EXPECT_TRUE(dish("tiantianquan1_2_zhizuo")->isVisible());
    // The table's dough is hidden and the dish's own is shown in its stead. Their centres have to
    // agree in world space, or the donut would jump at the change.
    EXPECT_EQ(at(dish("tiantianquan1_2_zhizuo")), at(table("tiantianquan1_2_zhizuo"))) << "in the same place";
    EXPECT_FLOAT_EQ(room()->getBelt().root()->getPositionY(), beltY) << "the belt rose once";
}

// --- belt -------------------------------------------------------------------------------------

TEST_F(DonutTest, TheFirstPageBouncesSlowlyAndTheBeltHidesAsItLeaves) {
    toDecorating();
    eng::Node* strip = room()->getBelt().strip();
    // There is no page to the left, so the strip swings out and back: 10 to the right after 1 s
    // and at 0 again by 2.15 s.
    game.tap(leftArrow());
    EXPECT_TRUE(room()->getBelt().isStripIdle()) << "free again at once";
    game.wait(1.f);
    EXPECT_NEAR(strip->getPositionX(), 10.f, 0.01f);
    game.wait(1.15f);
    EXPECT_FLOAT_EQ(strip->getPositionX(), 0.f);
    turnRight(4);
    EXPECT_EQ(strip->getPositionX(), -4 * 768.f);
    // The strip already shows its last page, so this tap does not turn it but sends the belt away
    // and brings the done button.
    game.tap(rightArrow());
    EXPECT_FALSE(room()->getBelt().root()->isVisible()) << "hidden as it starts to leave";
    EXPECT_EQ(room()->getBelt().pageDots(), nullptr);
    EXPECT_NE(MenuLayer::newestButtons().backMenuSprite, nullptr);
}

// --- painting and toppings --------------------------------------------------------------------

// A finger dragged up from the tray between two tools picks the tray but lifts nothing: the tray
// stays on the belt, and the tools beside it are still there to pull out.
TEST_F(DonutTest, ADragOnTheTrayBetweenTheToolsLeavesTheTrayOnTheBelt) {
    toDecorating();
    eng::Node* tray = item("tumo", "panzi_gongjulan_zhizuo");
    const eng::Vec2 between = (at(item("tumo", "naiyoudai1_tiantianquan_zhizuo")) +
                               at(item("tumo", "naiyoudai2_tiantianquan_zhizuo"))) * 0.5f;
    game.down(between);
    game.frames(1);
    EXPECT_EQ(room()->getClickTargetNode(), tray) << "the tray is picked, as every child of a page";
    // Twenty steps of 15 with a frame after each carry the finger 300 up, so the room gets both
    // time and distance enough to start a drag if it were going to.
    for (int i = 1; i <= 20; ++i) {
        game.move(between + eng::Vec2(0, 15.f * i));
        game.frames(1);
    }
    EXPECT_EQ(room()->getDropTargetNode(), nullptr);
    EXPECT_EQ(room()->getDropIcon(), nullptr) << "no copy of the tray under the finger";
    EXPECT_TRUE(tray->isVisible());
    game.up(between + eng::Vec2(0, 300));
    game.wait(0.5f);
    EXPECT_EQ(room()->getClickTargetNode(), nullptr);
    EXPECT_TRUE(tray->isVisible());
}

// The tap sends the bottle to paint by itself, and the drag paints by hand; both have to choose
// jam by the bottle's own number. The cake differs: its bottle 1 paints with picture 3, as the
// table in drag_test.cpp has it.
TEST_F(DonutTest, JamBottleOneShowsPictureOneTappedAndPainted) {
    toDecorating();
    turnRight(1);
    eng::Node* jam = dish("guojiang");
    game.tap(at(item("guojiangping", "guojiangping1_tiantianquan_zhizuo")));
    ASSERT_NE(room()->getTools().flyingTool(), nullptr);
    game.wait(4.6f);
    EXPECT_EQ(pictureOf(jam), "guojiang1_tiantianquan_zhizuo.png");
    EXPECT_EQ(room()->getTools().flyingTool(), nullptr);
    const eng::Vec2 bottle = at(item("guojiangping", "guojiangping1_tiantianquan_zhizuo"));
    game.down(bottle);
    game.frames(1);
    // The first move pulls the bottle up off the belt. The eleven that follow run from 0 to 60
    // beside the jam's centre, 40 above it, one frame apart, which makes a stroke.
    game.move(bottle + eng::Vec2(0, 60));
    for (int i = 0; i <= 10; ++i) {
        game.frames(1);
        game.move(at(jam) + eng::Vec2(6.f * i, 40));
    }
    game.up(at(jam) + eng::Vec2(60, 40));
    ASSERT_FALSE(DrawImageManager::getInstance()->getDrawImageCache().empty());
    EXPECT_EQ(DrawImageManager::getInstance()->getDrawImageCache().back().name, "guojiang1_tiantianquan_zhizuo.png");
}

TEST_F(DonutTest, AToppingBecomesItsHolderPicture) {
    toDecorating();
    turnRight(4);
    eng::Node* fruit = dish("shuiguo");
    game.tap(at(item("shuiguo", "shuiguo2_tiantianquan_zhizuo")));
    game.wait(0.6f);
    game.tap(at(item("shuiguo", "shuiguo3_tiantianquan_zhizuo")));
    game.wait(0.6f);
    // The second fruit takes the place of the first: the holder changes its own picture and gets
    // no child, so toppings do not pile up.
    EXPECT_EQ(pictureOf(fruit), "_shuiguo3_tiantianquan_zhizuo.png");
    EXPECT_EQ(fruit->getChildrenCount(), 0u);
    EXPECT_TRUE(room()->getToppings().isTapReady());
}

// The whole donut on a phone window from the food choice; the captured donut is saved and looked at.
TEST(DonutRoadTest, WholeDonutFromTheFoodChoiceToTheBoxChoice) {
    GameHarness game{test::kPhone};
    game.room(6);
    game.wait(3.1f);
    for (int i = 0; i < 2; ++i) {
        game.tapNode("jiantou_shiwu_xuanze_right");
        game.wait(0.6f);
    }
    game.tapNode("#100/page/bolizhao_shiwu_tiantianquan");
    game.wait(1.8f);
    ASSERT_EQ(game.currentRoom(), "5");
    auto* room = dynamic_cast<TianTianQuan*>(game.find("#100"));
    ASSERT_NE(room, nullptr);
    game.wait(0.6f);
    auto at = [&](std::initializer_list<const char*> names) {
        return eng::worldCentreOf(WorkshopKit::child(room->getDishStage(), names));
    };
    game.drag(at({"1", "tiantianquan1_1_zhizuo"}), at({"1", "touming"}), 0.6f);
    game.tap(eng::worldCentreOf(room->getOven().ovenSwitch()));
    game.wait(5.2f);
    game.drag(at({"1", "tiantianquan2"}), at({"1", "tiantianquantouming"}), 0.6f);
    game.wait(3.7f);
    ASSERT_TRUE(room->getBelt().isIntroDone());
    auto beltItem = [&](const char* page, const char* name) {
        return eng::worldCentreOf(WorkshopKit::child(room->getBelt().strip(), {page, name}));
    };
    // The arrow can be read once and used for every turn, as the strip scrolls under it; the items
    // on the strip have to be looked up after each turn.
    const eng::Vec2 right = eng::worldCentreOf(room->getBelt().rightArrow());
    game.tap(beltItem("tumo", "naiyoudai2_tiantianquan_zhizuo"));
    game.wait(4.6f);
    const std::pair<const char*, const char*> toppings[] = {{"jianguo", "jianguo1_tiantianquan_zhizuo"},
                                                            {"tangli", "tangli2_tiantianquan_zhizuo"},
                                                            {"shuiguo", "shuiguo1_tiantianquan_zhizuo"}};
    // This extra turn passes the jam page, which this donut goes without. The loop then turns once
    // more before each topping, so its first stop is jianguo.
    game.tap(right);
    game.wait(1.1f);
    for (const auto& [page, name] : toppings) {
        game.tap(right);
        game.wait(1.1f);
        game.tap(beltItem(page, name));
        game.wait(0.6f);
    }
    game.shot("donut_decorated.png");
    game.tap(right);
    game.wait(0.6f);
    game.tapNode("backMenuSprite");
    game.wait(0.3f);
    EXPECT_EQ(game.currentRoom(), "7");
    eng::RenderTarget* picture = test::savedDish(game, "tiantianquan_bc", 490, 403);
    ASSERT_NE(picture, nullptr);

    // The captured donut: pink icing, the baked dough round it, and the toppings.
    const std::vector<uint8_t> px = picture->readPixels();
    // The picture has 490 * 403 = 197470 pixels, so 3000 of icing is about 1.5 percent. The limits
    // are low on purpose: they show that each part was captured, not how much of it there is.
    EXPECT_GT(test::pixelsNear(px, {0xff, 0xb6, 0xc1}, 20), 3000) << "icing";
    EXPECT_GT(test::pixelsNear(px, {0xc9, 0x7a, 0x32}, 20), 300) << "dough";
    const int sprinkles =
        test::pixelsNear(px, {0x74, 0xb9, 0xff}, 20) + test::pixelsNear(px, {0x55, 0xef, 0xc4}, 20);
    EXPECT_GT(sprinkles, 200) << "sprinkles";
}

}  // namespace
