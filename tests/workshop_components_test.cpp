// The dish rooms' shared components on their own, where a room's own tests do not reach: the
// belt's motions that other rooms choose, its panel sliding in and out, a tapped tool whose row
// asks for more points than its path has or pops back slowly, a tool's held picture, an oven that
// waits before it slides in, and a group whose pieces fly without waiting for each other.
#include <gtest/gtest.h>

#include "framework/GameDropMediator.h"
#include "platform/Node.h"
#include "platform/NodePath.h"
#include "platform/Sprite.h"
#include "tests/support/GameHarness.h"
#include "platform/Touch.h"
#include "workshops/Oven.h"
#include "workshops/PaintingTools.h"
#include "workshops/ToolBelt.h"
#include "workshops/Toppings.h"

using test::GameHarness;

namespace {

class ComponentTest : public ::testing::Test {
protected:
    GameHarness game{test::kTablet};
    GameDropMediator* room = nullptr;

    void SetUp() override {
        game.room(2);
        room = eng::createAutoreleased<GameDropMediator>();
        game.scene()->addChild(room);
    }
};

TEST_F(ComponentTest, BeltMotionsOfTheOtherRooms) {
    struct Case {
        const char* what;
        BeltMotion motion;
        float bounceOut;      // when the bounce reaches x = 10
        float bounceBack;     // how long the way back to x = 0 takes
        bool idleInBounce;    // the strip takes a turn while it bounces
    } cases[] = {
        {"the cake's", {}, 0.5f, 0.5f, false},
        {"long legs, idle at once", {.bounceLegSeconds = 1.f, .idleDuringBounce = true, .lenientEnds = true}, 1.f, 1.f,
         true},
        {"a slow way back", {.bounceBackSeconds = 1.f}, 0.5f, 1.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolBelt belt;
        belt.load(room, "dangao", 5, c.motion);
        belt.openingScroll();
        game.wait(3.05f);
        ASSERT_TRUE(belt.isIntroDone());
        EXPECT_FALSE(belt.turn(false)) << "the first page bounces";
        EXPECT_EQ(belt.isStripIdle(), c.idleInBounce);
        game.wait(c.bounceOut);
        EXPECT_NEAR(belt.stripX(), 10.f, 0.01f);
        game.wait(0.1f + c.bounceBack * 0.5f);
        EXPECT_NEAR(belt.stripX(), 5.f, 0.3f) << "half way back";
        game.wait(c.bounceBack * 0.5f + 0.05f);
        EXPECT_FLOAT_EQ(belt.stripX(), 0.f);
        EXPECT_TRUE(belt.isStripIdle());
        belt.removeDots();
        belt.root()->removeFromParent();
    }
}

TEST_F(ComponentTest, ALenientBeltStopsAtItsEndsEvenPastThem) {
    ToolBelt belt;
    belt.load(room, "dangao", 2, {.lenientEnds = true, .hideAsItLeaves = true});
    belt.openingScroll();
    game.wait(3.05f);
    belt.strip()->setPositionX(-800.f);  // past the last page's place
    EXPECT_FALSE(belt.beforeLastPage());
    EXPECT_FALSE(belt.turn(true));
    EXPECT_TRUE(belt.isStripIdle());
    belt.strip()->setPositionX(4.f);     // right of the first page's place
    EXPECT_FALSE(belt.turn(false));
    belt.slide(true);
    EXPECT_FALSE(belt.root()->isVisible()) << "hidden as it starts to leave";
}

// The belt stays where it is while its panel and arrows rise from below the window and sink again.
TEST_F(ComponentTest, ThePanelAndArrowsSlideInAndOut) {
    struct Case {
        const char* what;
        BeltMotion motion;
        bool shownAsItLeaves;
    } cases[] = {{"stays shown", {}, true}, {"hidden as it leaves", {.hideAsItLeaves = true}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolBelt belt;
        belt.load(room, "dangao", 5, c.motion);
        ASSERT_NE(belt.panel(), nullptr);
        EXPECT_EQ(belt.panel()->getPosition(), ToolBelt::kPanelOut) << "out of sight in the layout";
        const eng::Vec2 root = belt.root()->getPosition();
        const float arrowX = belt.leftArrow()->getPositionX();
        int up = 0;
        belt.slidePanel(true, [&] { ++up; });
        EXPECT_TRUE(belt.root()->isVisible());
        EXPECT_FLOAT_EQ(belt.rightArrow()->getPositionY(), -149.f);
        game.wait(0.45f);
        EXPECT_EQ(up, 0);
        game.wait(0.1f);
        EXPECT_EQ(up, 1);
        EXPECT_EQ(belt.panel()->getPosition(), eng::Vec2(384.f, 154.5f));
        EXPECT_FLOAT_EQ(belt.leftArrow()->getPositionY(), 149.f);
        EXPECT_FLOAT_EQ(belt.leftArrow()->getPositionX(), arrowX);
        EXPECT_EQ(belt.root()->getPosition(), root) << "the belt itself stays";

        belt.slidePanel(false);
        EXPECT_EQ(belt.root()->isVisible(), c.shownAsItLeaves);
        game.wait(0.55f);
        EXPECT_EQ(belt.panel()->getPosition(), ToolBelt::kPanelOut);
        EXPECT_FLOAT_EQ(belt.rightArrow()->getPositionY(), -149.f);
        belt.root()->removeFromParent();
    }
}

// While a belt comes in, its pages ride with their band: the band and the strip are as far below
// their places at every frame, also while the opening scroll runs at the same time (the pizza's
// and the sushi's belts); a belt that rises whole comes up from just below the window instead of
// passing out of sight until its last frames.
TEST_F(ComponentTest, ThePagesRideWithTheirBand) {
    ToolBelt belt;
    belt.load(room, "dangao", 5);
    const float restY = belt.strip()->getPositionY();
    belt.slidePanel(true);
    belt.openingScroll();
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const float bandBelow = ToolBelt::kPanelIn.y - belt.panel()->getPositionY();
        EXPECT_NEAR(restY - belt.strip()->getPositionY(), bandBelow, 0.01f);
        game.frames(1);
    }
    EXPECT_LT(belt.stripX(), -700.f) << "still scrolling to the first page";
    game.wait(0.1f);
    EXPECT_FLOAT_EQ(belt.strip()->getPositionY(), restY);
    game.wait(2.6f);
    EXPECT_TRUE(belt.isIntroDone());
    EXPECT_EQ(belt.strip()->getPosition(), eng::Vec2(0.f, restY));
    belt.slidePanel(false);
    game.wait(0.25f);
    EXPECT_NEAR(restY - belt.strip()->getPositionY(), ToolBelt::kPanelIn.y - belt.panel()->getPositionY(), 0.01f)
        << "and sink with it";
    belt.removeDots();
    belt.root()->removeFromParent();

    ToolBelt whole;
    whole.load(room, "dangao", 5);
    const eng::Vec2 place = whole.root()->getPosition();
    const float band = ToolBelt::kBandHeight * whole.root()->getScaleY();
    whole.slide(false);
    EXPECT_FLOAT_EQ(whole.root()->getPositionY(), place.y - band) << "its top just below the window";
    game.wait(0.25f);
    EXPECT_NEAR(whole.root()->getPositionY(), place.y - band * 0.5f, 1.f) << "half way up, half in sight";
    game.wait(0.3f);
    EXPECT_EQ(whole.root()->getPosition(), place);
}

// A row that asks for more points than its path has flies the path it has.
TEST_F(ComponentTest, ATappedToolFliesNoFurtherThanItsPath) {
    static const std::vector<eng::Vec2> path = {{100, 100}, {200, 300}};
    static const PaintingTool rows[] = {
        {"naiyoudai1_dangao_zhizuo", "tumo", "naiyoutouming.png", "tumo1_dangao_zhizuo.png", nullptr, &path, 9}};
    PaintingTools tools{rows};
    eng::Node* stage = eng::Node::create();
    game.scene()->addChild(stage);
    eng::Sprite* tool = eng::Sprite::create("naiyoudai1_dangao_zhizuo.png");
    tool->setName("naiyoudai1_dangao_zhizuo");
    stage->addChild(tool);
    int first = 0, last = 0;
    tools.fly(stage, tool, [&] { ++first; }, [&] { ++last; });
    ASSERT_NE(tools.flyingTool(), nullptr);
    EXPECT_FALSE(tool->isVisible());
    game.wait(1.05f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(tools.flyingTool()->getPosition(), eng::Vec2(200, 300));
    tools.land(tool);
    EXPECT_EQ(tools.flyingTool(), nullptr);
    EXPECT_TRUE(tool->isVisible());
}

// A row may pop its tool back more slowly; the room hears when it is back.
TEST_F(ComponentTest, ATappedToolPopsBackInItsRowsTime) {
    static const std::vector<eng::Vec2> path = {{100, 100}};
    static const PaintingTool rows[] = {{"naiyoudai1_dangao_zhizuo", "tumo", "naiyoutouming.png",
                                         "tumo1_dangao_zhizuo.png", nullptr, &path, 1, 45.f, 3.f, true, 1.f, 0.5f}};
    PaintingTools tools{rows};
    eng::Node* stage = eng::Node::create();
    game.scene()->addChild(stage);
    eng::Sprite* tool = eng::Sprite::create("naiyoudai1_dangao_zhizuo.png");
    tool->setName("naiyoudai1_dangao_zhizuo");
    stage->addChild(tool);
    tools.fly(stage, tool, [] {}, [] {});
    game.wait(0.6f);
    int back = 0;
    tools.land(tool, [&] { ++back; });
    game.wait(0.3f);
    EXPECT_LT(tool->getScale(), 0.9f);
    EXPECT_EQ(back, 0);
    game.wait(0.25f);
    EXPECT_FLOAT_EQ(tool->getScale(), 1.f);
    EXPECT_EQ(back, 1);
}

// A tool whose held picture is not its own "_" + name + ".png" (the pizza's dressing bottles carry
// the hamburger's) shows that one before it squeezes.
TEST_F(ComponentTest, APaintingToolShowsItsHeldPictureBeforeItSqueezes) {
    static const PaintingTool rows[] = {{.name = "jiangpingzi1_pizza_zhizuo",
                                         .layer = "shalajiang",
                                         .canvas = "naiyoutouming.png",
                                         .fullPicture = "tumo1_dangao_zhizuo.png",
                                         .squeezed = "_naiyoudai1_2_dangao_zhizuo.png",
                                         .held = "_naiyoudai2_dangao_zhizuo.png"}};
    PaintingTools tools{rows};
    eng::Node* dish = eng::Node::create();
    eng::Sprite* layer = eng::Sprite::create("naiyoutouming.png");
    layer->setName("shalajiang");
    dish->addChild(layer);
    game.scene()->addChild(dish);
    eng::Sprite* bottle = eng::Sprite::create("naiyoudai1_dangao_zhizuo.png");
    bottle->setName("jiangpingzi1_pizza_zhizuo");
    room->addChild(bottle);
    eng::Touch touch;
    touch.setTouchInfo(1, {300, 300}, true);
    room->setDropTargetNode(bottle);
    room->onBegin(&touch);
    ASSERT_NE(room->getDropIcon(), nullptr);
    game.wait(0.25f);  // turned to 45 degrees: the squeeze starts once no other action runs
    tools.paint(room, dish, &touch);
    game.wait(1.05f);
    EXPECT_EQ(room->getDropIcon()->getFileName(), "_naiyoudai2_dangao_zhizuo.png");
    game.wait(0.5f);
    EXPECT_EQ(room->getDropIcon()->getFileName(), "_naiyoudai1_2_dangao_zhizuo.png");
    room->onEndCallBackManural();
}

// An oven told to wait stands off-screen until its delay is over, then slides in.
TEST_F(ComponentTest, AnOvenSlidesInAfterItsDelay) {
    eng::Node* table = eng::Node::create();
    for (const char* name : {"kaoxiang1_1_pizza_zhizuo", "kaoxiang1_2_pizza_zhizuo", "kaiguan_pizza_zhizuo",
                             "close_pizza_zhizuo", "open_pizza_zhizuo"}) {
        eng::Node* part = eng::Node::create();
        part->setName(name);
        table->addChild(part);
    }
    game.scene()->addChild(table);
    Oven oven;
    oven.attach(table);
    oven.slideIn({250, 686}, {204, 527.5f}, {439, 555.5f}, false, 0.5f);
    EXPECT_EQ(oven.body()->getPositionX(), -500.f);
    EXPECT_FALSE(oven.doorOpen()->isVisible());
    game.wait(0.45f);
    EXPECT_EQ(oven.ovenSwitch()->getPositionX(), -500.f);
    game.wait(0.6f);
    EXPECT_EQ(oven.body()->getPosition(), eng::Vec2(250, 686));
    EXPECT_EQ(oven.doorClosed()->getPosition(), eng::Vec2(204, 527.5f));
    EXPECT_EQ(oven.ovenSwitch()->getPosition(), eng::Vec2(439, 555.5f));
}

// A group that does not wait (the sushi's garnish) sends every tapped piece; the last one stays.
TEST_F(ComponentTest, PiecesOfAGroupThatDoesNotWaitAllLand) {
    static const ToppingGroup groups[] = {
        {"jianguo", "jianguo", {300, 300}, ToppingGroup::Place::HolderPicture, false, 0.84f, false}};
    Toppings toppings{groups};
    eng::Node* ui = eng::Node::create();
    game.scene()->addChild(ui);
    eng::Sprite* holder = eng::Sprite::create("peiliaotouming_dangao_zhizuo.png");
    ui->addChild(holder);
    int placed = 0;
    for (const char* name : {"jianguo1_dangao_zhizuo", "jianguo2_dangao_zhizuo"}) {
        eng::Node* item = eng::Node::create();
        item->setName(name);
        ui->addChild(item);
        toppings.fly(ui, item, groups[0], [&, item] {
            toppings.place(holder, item, groups[0]);
            ++placed;
        });
        game.wait(0.1f);
    }
    EXPECT_TRUE(toppings.isTapReady());
    game.wait(0.6f);
    EXPECT_EQ(placed, 2);
    EXPECT_EQ(holder->getFileName(), "jianguo2_dangao_zhizuo.png") << "the garnish picture has no underscore";
}

// A group may fly its pieces above the other children of the UI node.
TEST_F(ComponentTest, AFlyingPieceTakesItsGroupsZOrder) {
    static const ToppingGroup groups[] = {{"jianguo", "jianguo", {300, 300}}};
    static const ToppingGroup raised[] = {
        {"jianguo", "jianguo", {300, 300}, ToppingGroup::Place::ChildSprite, false, 1.f, true, 2}};
    struct Case {
        const ToppingGroup* group;
        int z;
    } cases[] = {{&groups[0], 0}, {&raised[0], 2}};
    for (const Case& c : cases) {
        Toppings toppings{std::span<const ToppingGroup>(c.group, 1)};
        eng::Node* ui = eng::Node::create();
        game.scene()->addChild(ui);
        eng::Node* item = eng::Node::create();
        item->setName("jianguo1_dangao_zhizuo");
        ui->addChild(item);
        toppings.fly(ui, item, *c.group, [] {});
        ASSERT_EQ(ui->getChildrenCount(), 2u);
        EXPECT_EQ(ui->getChildren()[1]->getLocalZOrder(), c.z);
    }
}

}  // namespace

// The idle hint on a belt names its right arrow once a page has been used, and an item again on
// the first page of a new opening scroll (the sushi's toppings come on the belt of its fillings).
TEST_F(ComponentTest, ANewOpeningScrollHintsAnItemAgain) {
    ToolBelt belt;
    belt.load(room, "dangao", 5);
    belt.openingScroll();
    game.wait(3.05f);
    ASSERT_TRUE(belt.isIntroDone());
    eng::Node* item = belt.hintStep().target;
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item, belt.rightArrow());
    ASSERT_TRUE(belt.itemAt(eng::worldCentreOf(item)).has_value());
    EXPECT_EQ(belt.hintStep().target, belt.rightArrow());
    belt.openingScroll();
    game.wait(3.05f);
    EXPECT_NE(belt.hintStep().target, belt.rightArrow()) << "the new first page is not used yet";
    belt.removeDots();
    belt.root()->removeFromParent();
}
