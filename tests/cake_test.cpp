// The cake room, headless in simulated time: the work table and the oven, the belt and its pages,
// taps against drags, painting tools, toppings, the dish capture and the whole cake.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameData.h"
#include "app/MenuLayer.h"
#include "paint/DrawImageManager.h"
#include "platform/Director.h"
#include "platform/Image.h"
#include "platform/NodePath.h"
#include "platform/RenderTarget.h"
#include "platform/Sprite.h"
#include "platform/TextureCache.h"
#include "platform/Touch.h"
#include "tests/support/CanvasPixels.h"
#include "tests/support/BrokenStage.h"
#include "tests/support/FinishedDish.h"
#include "tests/support/GameHarness.h"
#include "workshops/DanGao.h"
#include "workshops/WorkshopKit.h"

using test::GameHarness;

namespace {

constexpr const char* kTin = "dangao1_1_zhizuo";
constexpr const char* kCake = "dangao1_2_zhizuo";

class CakeTest : public ::testing::Test {
protected:
    GameHarness game{test::kTablet};

    DanGao* room() const { return dynamic_cast<DanGao*>(game.find("#100")); }
    eng::Node* table() const { return WorkshopKit::child(room()->getDishStage(), {"1"}); }
    eng::Node* dish() const { return WorkshopKit::child(room()->getDishStage(), {"2", "dangao"}); }
    eng::Node* oven() const { return WorkshopKit::child(table(), {"dangao"}); }
    eng::Node* stand() const { return WorkshopKit::child(table(), {"dangao2"}); }
    eng::Node* ovenSwitch() const { return WorkshopKit::child(table(), {"kaiguan_pizza_zhizuo"}); }
    eng::Node* doorClosed() const { return WorkshopKit::child(table(), {"close_pizza_zhizuo"}); }
    eng::Node* item(const char* page, const char* name) const {
        return WorkshopKit::child(room()->getBelt().strip(), {page, name});
    }
    static eng::Vec2 at(const eng::Node* n) { return eng::worldCentreOf(n); }
    eng::Vec2 leftArrow() const { return at(WorkshopKit::child(room()->getBelt().root(), {"jiantou_zhizuo_Left"})); }
    eng::Vec2 rightArrow() const { return at(WorkshopKit::child(room()->getBelt().root(), {"jiantou_zhizuo_Right"})); }

    // Whether the room claims a touch-down there (asked directly, so nothing else sees it).
    bool claims(eng::Vec2 p) {
        eng::Touch t;
        t.setTouchInfo(7, p, true);
        return room()->onTouchBegan(&t, nullptr);
    }

    void start() {
        game.room(2);
        ASSERT_NE(room(), nullptr);
        game.wait(0.6f);  // the opening slide-in
    }
    void tinIntoOven() {
        game.drag(at(WorkshopKit::child(stand(), {kTin})), at(oven()), 0.5f);
        game.wait(0.1f);
    }
    void bake() {
        game.tap(at(ovenSwitch()));
        game.wait(4.6f);
    }
    void cakeOntoStand() {
        game.drag(at(WorkshopKit::child(oven(), {kCake})), at(stand()), 0.5f);
        game.wait(0.1f);
    }
    // From the room's start to the belt at rest on its first page.
    void toDecorating() {
        start();
        tinIntoOven();
        bake();
        cakeOntoStand();
        game.wait(0.5f + 3.05f);
        ASSERT_TRUE(room()->getBelt().isIntroDone());
    }
    // Turns n pages to the right.
    void turnRight(int n) {
        const int from = room()->getBelt().currentPage();
        for (int i = 0; i < n; ++i) {
            game.tap(rightArrow());
            game.wait(1.05f);
        }
        ASSERT_EQ(room()->getBelt().currentPage(), from - n);
    }
    // A painting tool pulled up out of the belt and dragged over the cake, one move a frame.
    void paintWith(const char* page, const char* tool, eng::Vec2 over, eng::Vec2 to) {
        eng::Vec2 p = at(item(page, tool));
        game.down(p);
        game.frames(1);
        game.move(p + eng::Vec2(0, 60));
        for (int i = 0; i <= 20; ++i) {
            game.frames(1);
            game.move(over + (to - over) * (i / 20.f));
        }
        game.up(to);
        game.wait(0.5f);
    }
    std::string pictureOf(const eng::Node* n) const {
        auto* s = dynamic_cast<const eng::Sprite*>(n);
        return s ? s->getFileName() : "";
    }
    // The picture shown by the topping holder's only child, or "" when it holds none or several.
    std::string topping(const char* holder) const {
        eng::Node* h = WorkshopKit::child(dish(), {holder});
        return h && h->getChildrenCount() == 1 ? pictureOf(h->getChildren()[0]) : "";
    }
    int paintedPixels(const std::string& canvas) const {
        int n = 0;
        for (const auto& icon : DrawImageManager::getInstance()->getInitImageCache())
            if (icon.name == canvas && icon.image)
                for (std::size_t i = 3; i < icon.image->pixels().size(); i += 4) n += icon.image->pixels()[i] != 0;
        return n;
    }
};

// --- work table and oven ----------------------------------------------------------------------

TEST_F(CakeTest, OpeningPlacesTheWorkTableAndTheTinGoesIntoTheOven) {
    game.room(2);
    eng::Node* plate = WorkshopKit::child(table(), {"panzi_zhizuo"});
    EXPECT_EQ(plate->getPositionX(), 1000.f);
    EXPECT_EQ(WorkshopKit::child(table(), {"kaoxiang1_1_pizza_zhizuo"})->getPositionX(), -500.f);
    game.wait(0.6f);
    EXPECT_EQ(plate->getPosition(), eng::Vec2(575.f, 325.5f));
    EXPECT_EQ(stand()->getPosition(), eng::Vec2(572.f, 371.5f));
    EXPECT_EQ(ovenSwitch()->getPosition(), eng::Vec2(439.f, 555.5f));
    EXPECT_FALSE(WorkshopKit::child(table(), {"open_pizza_zhizuo"})->isVisible());

    // Picking the tin opens the oven and points the arrow at it.
    eng::Node* tin = WorkshopKit::child(stand(), {kTin});
    game.down(at(tin));
    EXPECT_EQ(room()->getClickTargetNode(), tin);
    ASSERT_NE(room()->getHint().sprite(), nullptr);
    EXPECT_FALSE(doorClosed()->isVisible());
    game.up(at(tin) + eng::Vec2(0, 30));  // no drag started: only moves start one

    // A drop that lands nowhere flies home and takes the arrow away.
    game.drag(at(tin), {700, 900}, 0.3f);
    EXPECT_EQ(room()->getHint().sprite(), nullptr);
    game.wait(0.4f);
    EXPECT_TRUE(tin->isVisible());
    EXPECT_EQ(room()->getDropTargetNode(), nullptr);

    tinIntoOven();
    EXPECT_FALSE(tin->isVisible());
    EXPECT_TRUE(WorkshopKit::child(oven(), {kTin})->isVisible());
    EXPECT_TRUE(doorClosed()->isVisible());
    EXPECT_FALSE(WorkshopKit::child(table(), {"dangao_yingzi_zhizuo"})->isVisible());
    ASSERT_NE(room()->getHint().sprite(), nullptr) << "the arrow moves on to the switch";
    EXPECT_EQ(room()->getHint().sprite()->getParent(), room()->getDishStage());
    const std::vector<std::string> sounds = game.sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "tiedongxi.mp3"), sounds.end());
}

TEST_F(CakeTest, SwitchActsOnlyWithTheTinInAndOnlyOnce) {
    start();
    game.tap(at(ovenSwitch()));  // no tin in the oven yet
    game.wait(1.f);
    EXPECT_EQ(ovenSwitch()->getRotation(), 0.f);
    EXPECT_TRUE(room()->getOven().isSwitchArmed());
    EXPECT_FALSE(WorkshopKit::child(oven(), {kCake})->isVisible());
    EXPECT_EQ(room()->getClickTargetNode(), nullptr);

    tinIntoOven();
    game.tap(at(ovenSwitch()));
    EXPECT_EQ(room()->getHint().sprite(), nullptr) << "picking the switch hides the arrow";
    game.wait(0.3f);
    EXPECT_NEAR(ovenSwitch()->getRotation(), 27.f, 1.f) << "the switch turns";
    ASSERT_NE(room()->getOven().steamEffect(), nullptr);
    EXPECT_EQ(room()->getOven().steamEffect()->getParent(), doorClosed()) << "steam rises on the door";
    eng::Node* baked = WorkshopKit::child(oven(), {kCake});
    EXPECT_TRUE(baked->isVisible());
    EXPECT_TRUE(doorClosed()->isVisible()) << "the oven stays shut while baking";
    // The oven's contents cannot be picked while the door is shut.
    EXPECT_FALSE(claims(at(baked)));
    game.wait(4.3f);
    EXPECT_NEAR(ovenSwitch()->getRotation(), 0.f, 1e-3) << "the timer has run back";
    EXPECT_EQ(room()->getOven().steamEffect(), nullptr) << "the steam is gone";
    EXPECT_FALSE(doorClosed()->isVisible());
    EXPECT_FALSE(WorkshopKit::child(oven(), {kTin})->isVisible());
    EXPECT_EQ(baked->getOpacity(), 255);

    // A second tap: the switch cannot even be picked with the oven open, and would do nothing.
    game.tap(at(ovenSwitch()));
    game.wait(1.f);
    EXPECT_NEAR(ovenSwitch()->getRotation(), 0.f, 1e-3);
    EXPECT_FALSE(room()->getOven().isSwitchArmed());
}

TEST_F(CakeTest, BakedCakeOnTheStandBringsTheBelt) {
    start();
    tinIntoOven();
    bake();
    eng::Node* baked = WorkshopKit::child(oven(), {kCake});
    game.down(at(baked));
    EXPECT_EQ(room()->getClickTargetNode(), baked);
    ASSERT_NE(room()->getHint().sprite(), nullptr);
    game.up(at(baked));
    game.wait(0.1f);
    cakeOntoStand();
    EXPECT_FALSE(baked->isVisible());
    EXPECT_EQ(room()->getHint().sprite(), nullptr);
    EXPECT_TRUE(doorClosed()->isVisible());
    game.wait(0.5f);
    EXPECT_EQ(stand()->getPosition(), eng::Vec2(369.5f, 605.f));
    EXPECT_FLOAT_EQ(WorkshopKit::child(table(), {"panzi_zhizuo"})->getScale(), 0.77f);
    EXPECT_FLOAT_EQ(WorkshopKit::child(table(), {"kaoxiang1_1_pizza_zhizuo"})->getPositionX(), 249.5f - 500.f);
    EXPECT_FALSE(WorkshopKit::child(stand(), {kCake})->isVisible());
    EXPECT_TRUE(WorkshopKit::child(dish(), {kCake})->isVisible());
    // The cake on the dish stands where the one on the stand stood.
    EXPECT_EQ(at(WorkshopKit::child(dish(), {kCake})), at(WorkshopKit::child(stand(), {kCake})));
    EXPECT_TRUE(room()->getBelt().root()->isVisible());
    EXPECT_TRUE(room()->getBelt().isIntroStarted());
}

// --- belt and pages ---------------------------------------------------------------------------

TEST_F(CakeTest, DuringTheOpeningScrollOnlyTheMenuBarListens) {
    start();
    tinIntoOven();
    bake();
    cakeOntoStand();
    game.wait(0.6f);
    ASSERT_TRUE(room()->getBelt().isIntroStarted());
    ASSERT_FALSE(room()->getBelt().isIntroDone());
    EXPECT_FALSE(claims(rightArrow()));
    game.tap(at(item("tumo", "naiyoudai1_dangao_zhizuo")));
    EXPECT_EQ(room()->getClickTargetNode(), nullptr);
    game.tap(at(MenuLayer::newestButtons().XMenuSprite));
    EXPECT_NE(MenuLayer::newestButtons().homeMenuSprite, nullptr) << "the menu bar still unfolds";
    game.wait(3.f);
    EXPECT_TRUE(room()->getBelt().isIntroDone());
    EXPECT_EQ(room()->getBelt().strip()->getPositionX(), 0.f);
    EXPECT_TRUE(claims(leftArrow()));
}

TEST_F(CakeTest, PagesTurnBounceAtTheFirstAndLeaveAfterTheLast) {
    toDecorating();
    eng::Node* strip = room()->getBelt().strip();
    ASSERT_NE(room()->getBelt().pageDots(), nullptr);
    ASSERT_EQ(room()->getBelt().pageDots()->getChildrenCount(), 5u);
    EXPECT_NE(room()->getBelt().pageDots()->getChildren()[0]->getColor(), eng::Color3B::WHITE);

    game.tap(leftArrow());
    game.wait(0.5f);
    EXPECT_FLOAT_EQ(strip->getPositionX(), 10.f);
    game.tap(leftArrow());  // ignored while the strip moves
    game.wait(0.65f);
    EXPECT_FLOAT_EQ(strip->getPositionX(), 0.f);
    EXPECT_EQ(room()->getBelt().currentPage(), 0);
    EXPECT_TRUE(room()->getBelt().isStripIdle());

    turnRight(4);
    EXPECT_EQ(strip->getPositionX(), -4 * 768.f);
    EXPECT_EQ(room()->getBelt().pageDots()->getChildren()[4]->getColor(), (eng::Color3B{128, 128, 128}));
    EXPECT_EQ(room()->getBelt().pageDots()->getChildren()[0]->getColor(), eng::Color3B::WHITE);
    game.tap(leftArrow());
    game.wait(1.05f);
    EXPECT_EQ(room()->getBelt().currentPage(), -3);
    turnRight(1);

    eng::RefPtr<eng::Node> dots(room()->getBelt().pageDots());
    EXPECT_FALSE(claims(rightArrow())) << "the touch past the last page is not claimed";
    EXPECT_EQ(room()->getBelt().pageDots(), nullptr);
    EXPECT_EQ(dots->getParent(), nullptr) << "the dots are gone";
    ASSERT_NE(MenuLayer::newestButtons().backMenuSprite, nullptr);
    EXPECT_EQ(MenuLayer::newestButtons().backMenuSprite->getFileName(), "anniu2.png");
    game.wait(0.6f);
    EXPECT_LT(room()->getBelt().root()->getPositionY(), 0.f) << "the belt has left below the window";
}

// --- taps, drags and painting tools -----------------------------------------------------------

TEST_F(CakeTest, ALiftWithin19UnitsIsATapAnd20IsNot) {
    toDecorating();
    turnRight(2);
    eng::Node* nuts = item("jianguo", "jianguo1_dangao_zhizuo");
    struct Case {
        eng::Vec2 offset;
        bool tap;
    } cases[] = {{{19, 0}, true}, {{20, 0}, false}, {{0, -19}, true}, {{0, -20}, false}, {{-19, 19}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lift offset " << c.offset.x << ", " << c.offset.y);
        WorkshopKit::child(dish(), {"jianguo"})->removeAllChildren();
        game.down(at(nuts));
        game.frames(1);
        game.move(at(nuts) + c.offset);
        game.up(at(nuts) + c.offset);
        game.wait(0.7f);
        EXPECT_EQ(topping("jianguo"), c.tap ? "_jianguo1_dangao_zhizuo.png" : "");
        EXPECT_TRUE(nuts->isVisible()) << "the carried copy has flown home";
    }
}

TEST_F(CakeTest, PaintingToolsStartOnlyWhenPulledUpAndPaintAtTheNozzle) {
    toDecorating();
    eng::Node* bag = item("tumo", "naiyoudai1_dangao_zhizuo");
    struct Case {
        eng::Vec2 pull;
        bool drags;
    } cases[] = {{{10, 60}, true}, {{55, 60}, false}, {{-10, 60}, true}, {{0, 50}, false}, {{-49, 51}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pulled by " << c.pull.x << ", " << c.pull.y);
        game.down(at(bag));
        game.frames(1);
        game.move(at(bag) + c.pull);
        EXPECT_EQ(room()->getDropTargetNode() != nullptr, c.drags);
        EXPECT_EQ(room()->getDropIcon() != nullptr, c.drags);
        game.up(at(bag) + c.pull);
        game.wait(0.5f);
        EXPECT_EQ(room()->getClickTargetNode(), nullptr);
        EXPECT_TRUE(bag->isVisible());
    }

    // A stroke over the cake paints under the nozzle, down and to the left of the finger.
    eng::Node* layer = WorkshopKit::child(dish(), {"tumo"});
    const eng::Vec2 finger = at(layer) + eng::Vec2(60, 40);
    paintWith("tumo", "naiyoudai1_dangao_zhizuo", finger, finger + eng::Vec2(1, 0));
    const float k = 140 * 0.5f * 0.70710677f;  // the carried bag's picture is 140 high, at scale 1
    EXPECT_EQ(test::canvasAlpha("naiyoutouming.png", layer->convertToNodeSpace(finger - eng::Vec2(k, k))), 255);
    EXPECT_EQ(test::canvasAlpha("naiyoutouming.png", layer->convertToNodeSpace(finger + eng::Vec2(45, 45))), 0);
}

// The carried bag is drawn with its nozzle where it paints: its cap sits just inside the nozzle
// point, down and to the left of the finger, and the bag's body is up and to the right.
TEST_F(CakeTest, ACarriedBagShowsItsNozzleWherePaintComesOut) {
    toDecorating();
    const eng::Vec2 bag = at(item("tumo", "naiyoudai2_dangao_zhizuo"));
    game.down(bag);
    game.frames(1);
    game.move(bag + eng::Vec2(0, 60));
    const eng::Vec2 finger{400, 600};
    game.move(finger);
    game.frames(40);  // turned to 45 degrees
    const std::vector<uint8_t> px = game.render();
    auto colourAt = [&](eng::Vec2 p) {
        const std::size_t i = 4 * (static_cast<std::size_t>(p.x) + 768 * static_cast<std::size_t>(1024 - p.y));
        return eng::Color3B{px[i], px[i + 1], px[i + 2]};
    };
    auto near = [](eng::Color3B a, eng::Color3B b) {
        return std::abs(a.r - b.r) < 40 && std::abs(a.g - b.g) < 40 && std::abs(a.b - b.b) < 40;
    };
    const float k = (140 * 0.5f - 8) * 0.70710677f;  // 8 units inside the nozzle point
    EXPECT_TRUE(near(colourAt(finger - eng::Vec2(k, k)), {0xe8, 0x60, 0x8f})) << "the cap at the nozzle";
    EXPECT_TRUE(near(colourAt(finger + eng::Vec2(k, k) * 0.6f), {0xff, 0xbf, 0xdc})) << "the body behind the finger";
    game.up(finger);
    game.wait(0.5f);
}

TEST_F(CakeTest, TappedCreamBagReplacesThePaintAndHoldsEveryTouchUntilBack) {
    toDecorating();
    eng::Node* layer = WorkshopKit::child(dish(), {"tumo"});
    paintWith("tumo", "naiyoudai2_dangao_zhizuo", at(layer), at(layer) + eng::Vec2(80, 0));
    ASSERT_GT(paintedPixels("naiyoutouming.png"), 0);

    eng::Node* bag = item("tumo", "naiyoudai1_dangao_zhizuo");
    game.tap(at(bag));
    EXPECT_FALSE(bag->isVisible());
    ASSERT_NE(room()->getTools().flyingTool(), nullptr);
    EXPECT_EQ(pictureOf(room()->getTools().flyingTool()), "_naiyoudai1_dangao_zhizuo.png");
    game.wait(0.55f);  // at the first point of its path
    const eng::RefPtr<eng::Image> whole(eng::Image::createFromFile(eng::assetPath("tumo1_dangao_zhizuo.png")));
    for (const auto& icon : DrawImageManager::getInstance()->getInitImageCache()) {
        if (icon.name != "naiyoutouming.png") continue;
        EXPECT_TRUE(icon.image->pixels() == whole->pixels()) << "the canvas holds bag 1's picture, bag 2's paint is gone";
    }
    EXPECT_EQ(pictureOf(layer), "tumo1_dangao_zhizuo.png");
    EXPECT_LT(layer->getOpacity(), 30);
    for (float t = 0; t < 3.3f; t += 0.5f) {
        EXPECT_FALSE(claims(rightArrow())) << "at " << t << " s";
        EXPECT_FALSE(claims(at(item("tumo", "naiyoudai2_dangao_zhizuo"))));
        game.wait(0.5f);
    }
    EXPECT_EQ(layer->getOpacity(), 255);
    game.wait(0.4f);  // turned away and gone, the bag pops back
    EXPECT_EQ(room()->getTools().flyingTool(), nullptr);
    EXPECT_TRUE(bag->isVisible());
    game.wait(0.2f);
    EXPECT_FLOAT_EQ(bag->getScale(), 1.f);
    EXPECT_TRUE(claims(rightArrow()));
}

// A tap on a page arrow or the menu button while a tapped tool is on its way back is still refused
// then, but not lost: it acts as soon as the tool is back on the belt.
TEST_F(CakeTest, AnArrowOrMenuTapWhileATappedToolLeavesActsOnceItIsBack) {
    toDecorating();
    auto tapAsItLeaves = [&](const char* page, const char* tool, eng::Vec2 target) {
        game.tap(at(item(page, tool)));
        for (int frame = 0; frame < 400; ++frame) {  // the pour is over, the tool turns away
            const eng::Sprite* flying = room()->getTools().flyingTool();
            if (!flying || flying->getRotation() > 90.f) break;
            game.frames(1);
        }
        ASSERT_NE(room()->getTools().flyingTool(), nullptr);
        game.tap(target);
        game.frames(2);
    };

    tapAsItLeaves("tumo", "naiyoudai1_dangao_zhizuo", rightArrow());
    EXPECT_EQ(room()->getBelt().currentPage(), 0) << "refused while the tool is out";
    game.wait(0.8f);
    EXPECT_EQ(room()->getTools().flyingTool(), nullptr);
    EXPECT_EQ(room()->getBelt().currentPage(), -1) << "the page turns once the bag is back";
    game.wait(1.05f);

    ASSERT_NE(MenuLayer::newestButtons().XMenuSprite, nullptr);
    tapAsItLeaves("guojiangping", "guojiangping1_dangao_zhizuo", at(MenuLayer::newestButtons().XMenuSprite));
    ASSERT_NE(MenuLayer::gameMenuLayer, nullptr);
    EXPECT_FALSE(MenuLayer::gameMenuLayer->isUnfolded());
    game.wait(0.8f);
    EXPECT_TRUE(MenuLayer::gameMenuLayer->isUnfolded()) << "the menu opens once the bottle is back";
    EXPECT_EQ(room()->getBelt().currentPage(), -1);
}

// A stroke after a tap paints over the tapped cream; the cream the tap put there stays.
TEST_F(CakeTest, PaintingAfterATapKeepsTheTappedCream) {
    toDecorating();
    eng::Node* layer = WorkshopKit::child(dish(), {"tumo"});
    game.tap(at(item("tumo", "naiyoudai1_dangao_zhizuo")));
    game.wait(4.5f);
    const eng::Vec2 creamed = at(layer) + eng::Vec2(-14, 14);  // inside the middle puff of the picture
    auto shownAt = [&](eng::Vec2 p) {
        const std::vector<uint8_t> px = game.render();
        const std::size_t i = 4 * (static_cast<std::size_t>(p.x) + 768 * static_cast<std::size_t>(1024 - p.y));
        return eng::Color3B{px[i], px[i + 1], px[i + 2]};
    };
    ASSERT_EQ(shownAt(creamed), (eng::Color3B{0xff, 0xfa, 0xf0}));

    const eng::Vec2 finger = at(layer) + eng::Vec2(120, 20);  // paints the right end only
    paintWith("tumo", "naiyoudai2_dangao_zhizuo", finger, finger + eng::Vec2(1, 0));
    EXPECT_EQ(test::canvasAlpha("naiyoutouming.png", layer->convertToNodeSpace(creamed)), 255);
    EXPECT_EQ(shownAt(creamed), (eng::Color3B{0xff, 0xfa, 0xf0})) << "the tapped cream is still shown";
}

TEST_F(CakeTest, JamBottlesShowThePictureOfTheOtherEnd) {
    toDecorating();
    turnRight(1);
    eng::Node* jam = WorkshopKit::child(dish(), {"guojiang"});
    struct Case {
        const char* bottle;
        const char* picture;
    } cases[] = {{"guojiangping1_dangao_zhizuo", "guojiang3_dangao_zhizuo.png"},
                 {"guojiangping3_dangao_zhizuo", "guojiang1_dangao_zhizuo.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bottle);
        game.tap(at(item("guojiangping", c.bottle)));
        game.wait(4.5f);
        EXPECT_EQ(pictureOf(jam), c.picture) << "tapped";
        paintWith("guojiangping", c.bottle, at(jam), at(jam) + eng::Vec2(30, 0));
        ASSERT_FALSE(DrawImageManager::getInstance()->getDrawImageCache().empty());
        EXPECT_EQ(DrawImageManager::getInstance()->getDrawImageCache().back().name, c.picture) << "painted";
    }
}

// The cake starts drags by moving; the long-press start is there for the rooms that hold a finger.
TEST_F(CakeTest, LongPressStartsADragOnlyWhenTheFingerStays) {
    start();
    eng::Node* tin = WorkshopKit::child(stand(), {kTin});
    struct Case {
        bool lift;
        bool drags;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lift ? "lifted at once" : "held");
        game.down(at(tin));
        room()->decodeTouch();
        if (c.lift) game.up(at(tin));
        game.wait(0.15f);
        EXPECT_EQ(room()->getDropTargetNode() == tin && room()->getDropIcon(), c.drags);
        if (!c.lift) game.up(at(tin));
        game.wait(0.5f);
        EXPECT_TRUE(tin->isVisible());
    }
}

// A touch the system takes away ends the pick or the drag without acting, and the room listens
// again afterwards.
TEST_F(CakeTest, ACancelledTouchLeavesNothingHeld) {
    toDecorating();
    auto cancel = [&](eng::Vec2 p) { eng::Director::getInstance()->getEventDispatcher().touchCancelled(0, p); };
    eng::Node* bag = item("tumo", "naiyoudai1_dangao_zhizuo");
    struct Case {
        const char* what;
        eng::Vec2 pull;  // 0: picked and held still
    } cases[] = {{"pulled out", {0, 80}}, {"picked", {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.down(at(bag));
        game.frames(1);
        if (c.pull != eng::Vec2()) game.move(at(bag) + c.pull);
        cancel(at(bag) + c.pull);
        game.wait(0.5f);
        EXPECT_EQ(room()->getClickTargetNode(), nullptr);
        EXPECT_EQ(room()->getDropTargetNode(), nullptr);
        EXPECT_TRUE(bag->isVisible());
        EXPECT_EQ(room()->getTools().flyingTool(), nullptr) << "a cancel is no tap";
    }
    turnRight(2);
    eng::Node* nuts = item("jianguo", "jianguo1_dangao_zhizuo");
    game.tap(at(nuts));
    game.wait(0.6f);
    EXPECT_EQ(topping("jianguo"), "_jianguo1_dangao_zhizuo.png") << "the room takes touches again";
}

// --- toppings ---------------------------------------------------------------------------------

TEST_F(CakeTest, ToppingsReplaceTheirGroupAndFlyOneAtATime) {
    toDecorating();
    turnRight(2);
    game.tap(at(item("jianguo", "jianguo1_dangao_zhizuo")));
    game.wait(0.2f);
    game.tap(at(item("jianguo", "jianguo3_dangao_zhizuo")));  // while the first still flies
    game.wait(0.5f);
    EXPECT_EQ(topping("jianguo"), "_jianguo1_dangao_zhizuo.png");
    EXPECT_TRUE(room()->getToppings().isTapReady());
    game.tap(at(item("jianguo", "jianguo2_dangao_zhizuo")));
    game.wait(0.6f);
    EXPECT_EQ(topping("jianguo"), "_jianguo2_dangao_zhizuo.png") << "nuts 2 replace nuts 1";
    EXPECT_EQ(WorkshopKit::child(dish(), {"jianguo"})->getChildren()[0]->getPosition(), eng::Vec2());
    turnRight(1);
    game.tap(at(item("tangguo", "tangguo3_dangao_zhizuo")));
    game.wait(0.6f);
    EXPECT_EQ(topping("tangguo"), "_tangguo3_dangao_zhizuo.png");
    EXPECT_EQ(topping("jianguo"), "_jianguo2_dangao_zhizuo.png") << "other groups keep theirs";
}

TEST_F(CakeTest, AToppingDraggedOntoTheCakeFliesHome) {
    toDecorating();
    turnRight(4);
    eng::Node* fruit = item("shuiguo", "shuiguo1_dangao_zhizuo");
    const eng::Vec2 home = at(fruit);
    game.drag(home, {391, 713}, 0.5f);
    EXPECT_NE(room()->getDropIcon(), nullptr) << "flying home";
    game.wait(0.4f);
    EXPECT_EQ(room()->getDropIcon(), nullptr);
    EXPECT_TRUE(fruit->isVisible());
    EXPECT_EQ(WorkshopKit::child(dish(), {"shuiguo"})->getChildrenCount(), 0u);
}

// --- broken layouts -----------------------------------------------------------------------------

TEST_F(CakeTest, AUILayoutWithoutTheCakeStageIsReportedAndRefusesTouches) {
    start();
    game.log().clear();
    DanGao* broken = test::roomOverEmptyUI<DanGao>(game);
    EXPECT_EQ(game.log().count("no dish stage \"dangao\""), 1u);
    test::expectTouchesRefused(broken, {eng::Vec2(572, 434), eng::Vec2(722, 120), eng::Vec2(439, 555)});
    // The steps that move the dish run over nothing and open no way in for a touch.
    broken->addDanGaoScale();
    broken->clear();
    game.wait(4.f);
    test::expectTouchesRefused(broken, {eng::Vec2(572, 434), eng::Vec2(722, 120), eng::Vec2(439, 555)});
    EXPECT_EQ(game.log().count("no dish stage \"dangao\""), 1u) << "reported once, when the room was built";
}

// A belt without the cake's strip: the room does not wait for a scroll that cannot run; the right
// arrow still leads to Next.
TEST_F(CakeTest, ABeltWithoutTheCakeStripStillLetsThePlayerFinish) {
    start();
    room()->getBelt().strip()->removeFromParent();
    tinIntoOven();
    bake();
    cakeOntoStand();
    game.wait(0.6f);
    EXPECT_TRUE(room()->getBelt().isIntroDone());
    EXPECT_FALSE(claims(rightArrow()));
    EXPECT_NE(MenuLayer::newestButtons().backMenuSprite, nullptr);
}

// A dish stage whose work table and dish group are empty names what it misses in one line.
TEST_F(CakeTest, AnEmptyDishStageIsReportedOnce) {
    start();
    game.log().clear();
    eng::Node* ui = eng::Node::create();
    eng::Node* stage = eng::Node::create();
    stage->setName("dangao");
    ui->addChild(stage);
    for (const char* name : {"1", "2"}) {
        eng::Node* part = eng::Node::create();
        part->setName(name);
        stage->addChild(part);
    }
    game.scene()->addChild(ui);
    DanGao* broken = DanGao::create();
    broken->setReaderUINode(ui);
    game.scene()->addChild(broken);
    EXPECT_EQ(game.log().count("dish stage misses"), 1u);
    EXPECT_EQ(game.log().count("\"1/kaiguan_pizza_zhizuo\""), 1u);
    EXPECT_EQ(game.log().count("\"2/dangao/tumo\""), 1u);
}

// --- faults a review found ---------------------------------------------------------------------

// The long-press timer starts its drag with the last touch-down. A second finger that went down
// (refused while the first holds the tin) and lifted again is gone by the time the timer fires.
TEST_F(CakeTest, LongPressAfterASecondFingerHasLiftedReadsNoFreedTouch) {
    start();
    eng::Node* tin = WorkshopKit::child(stand(), {kTin});
    auto& input = eng::Director::getInstance()->getEventDispatcher();
    input.touchBegan(0, at(tin));
    room()->decodeTouch();
    input.touchBegan(1, {700, 900});
    input.touchEnded(1, {700, 900});
    game.wait(0.15f);
    EXPECT_EQ(room()->getDropTargetNode(), tin);
    input.touchEnded(0, at(tin));
    game.wait(0.5f);
    EXPECT_TRUE(tin->isVisible());
}

// A topping tapped while another one flies adds nothing to the screen, not even an unseen piece.
TEST_F(CakeTest, ToppingTapsDuringAFlightLeaveNoPiecesBehind) {
    toDecorating();
    turnRight(2);
    eng::Node* ui = room()->getReaderUINode();
    const std::size_t before = ui->getChildrenCount();
    game.tap(at(item("jianguo", "jianguo1_dangao_zhizuo")));
    for (int i = 0; i < 5; ++i) {
        game.wait(0.05f);
        game.tap(at(item("jianguo", "jianguo3_dangao_zhizuo")));
    }
    game.wait(0.6f);
    EXPECT_EQ(ui->getChildrenCount(), before);
    EXPECT_EQ(topping("jianguo"), "_jianguo1_dangao_zhizuo.png");
}

// Picking the switch takes the arrow off the screen and stops its bobbing.
TEST_F(CakeTest, TheArrowTakenAwayAtTheSwitchStopsBobbing) {
    start();
    tinIntoOven();
    eng::RefPtr<eng::Node> arrow;
    for (eng::Node* n : room()->getDishStage()->getChildren())
        if (pictureOf(n) == "jiantou_zb.png") arrow = n;
    ASSERT_TRUE(arrow);
    game.wait(1.2f);  // settled and bobbing
    game.down(at(ovenSwitch()));
    EXPECT_EQ(arrow->getParent(), nullptr);
    EXPECT_EQ(arrow->getNumberOfRunningActions(), 0u);
    game.up(at(ovenSwitch()));
}

// The whole road on a phone-sized window: the cake's cover in the food choice, bake, cream by a
// finger, jam by a tap, three toppings, every page, Next; the captured cake is saved and looked at.
TEST(CakeRoadTest, WholeCakeFromTheFoodChoiceToTheBoxChoice) {
    GameHarness game{test::kPhone};
    game.room(6);
    game.wait(2.f);
    game.tapNode("bolizhao_shiwu_dangao");
    game.wait(1.5f + 0.2f);
    ASSERT_EQ(game.currentRoom(), "2");
    game.wait(0.6f);
    auto find = [&](std::initializer_list<const char*> names) {
        return WorkshopKit::child(dynamic_cast<DanGao*>(game.find("#100"))->getDishStage(), names);
    };
    auto* room = dynamic_cast<DanGao*>(game.find("#100"));
    ASSERT_NE(room, nullptr);
    auto at = [](eng::Node* n) { return eng::worldCentreOf(n); };
    game.drag(at(find({"1", "dangao2", kTin})), at(find({"1", "dangao"})), 0.5f);
    game.tap(at(find({"1", "kaiguan_pizza_zhizuo"})));
    game.wait(4.6f);
    game.drag(at(find({"1", "dangao", kCake})), at(find({"1", "dangao2"})), 0.5f);
    game.wait(3.6f);
    ASSERT_TRUE(room->getBelt().isIntroDone());
    auto beltItem = [&](const char* page, const char* name) {
        return at(WorkshopKit::child(room->getBelt().strip(), {page, name}));
    };
    const eng::Vec2 right = at(WorkshopKit::child(room->getBelt().root(), {"jiantou_zhizuo_Right"}));

    // Cream by a finger: pull the bag up, then zig-zag over the cake.
    eng::Node* cream = find({"2", "dangao", "tumo"});
    const eng::Vec2 bag = beltItem("tumo", "naiyoudai2_dangao_zhizuo");
    game.down(bag);
    game.frames(1);
    game.move(bag + eng::Vec2(0, 80));
    const eng::Rect box = cream->getBoundingBox();
    const float s = 1080.f / 768.f;                       // the UI's scale on this window
    const float k = 140 * 0.5f * 0.70710677f * 1.875f;  // the nozzle's offset: the carried bag at big scale
    const eng::Vec2 origin = cream->getParent()->convertToWorldSpace(box.origin);
    for (int row = 0; row < 6; ++row)
        for (int i = 0; i <= 12; ++i) {
            const float fx = (row % 2 ? 12 - i : i) / 12.f;
            game.frames(1);
            game.move(origin + eng::Vec2(fx * box.size.width * s + k, (row + 0.5f) / 6 * box.size.height * s + k));
        }
    game.up(origin);
    game.wait(1.f);
    game.shot("cake_cream.png");

    game.tap(right);
    game.wait(1.1f);
    game.tap(beltItem("guojiangping", "guojiangping2_dangao_zhizuo"));
    game.wait(4.5f);
    const std::pair<const char*, const char*> toppings[] = {
        {"jianguo", "jianguo2_dangao_zhizuo"}, {"tangguo", "tangguo1_dangao_zhizuo"}, {"shuiguo", "shuiguo1_dangao_zhizuo"}};
    for (const auto& [page, name] : toppings) {
        game.tap(right);
        game.wait(1.1f);
        game.tap(beltItem(page, name));
        game.wait(0.6f);
        EXPECT_EQ(find({"2", "dangao", page})->getChildrenCount(), 1u) << page;
    }
    game.shot("cake_decorated.png");
    game.tap(right);
    game.wait(1.1f);
    ASSERT_NE(MenuLayer::newestButtons().backMenuSprite, nullptr);
    game.tap(at(MenuLayer::newestButtons().backMenuSprite));
    game.wait(0.3f);
    EXPECT_EQ(game.currentRoom(), "7");
    EXPECT_EQ(GameData::getInstance()->getFoodNum(), 1);
    eng::RenderTarget* picture = test::savedDish(game, "dangao_bc", 300, 380);
    ASSERT_NE(picture, nullptr);

    // The captured cake: pink cream, orange jam and the sponge's gold, and an empty band on top.
    const std::vector<uint8_t> px = picture->readPixels();
    EXPECT_GT(test::pixelsNear(px, {0xff, 0xbf, 0xdc}), 2000) << "cream";
    EXPECT_GT(test::pixelsNear(px, {0xff, 0x9a, 0x1f}), 2000) << "jam";
    EXPECT_GT(test::pixelsNear(px, {0xea, 0xa9, 0x57}), 500) << "sponge";
    int topBand = 0;
    for (std::size_t i = 3; i < 300u * 4 * 100; i += 4) topBand += px[i] != 0;
    EXPECT_EQ(topBand, 0) << "the extra 100 rows stay clear";
}

}  // namespace
