// The pizza room, headless in simulated time: nothing before the strip is in, the seven pages and
// the oven past the last one, brushes and bottles tapped and pulled out, toppings, the pizza into
// and out of the oven, baking once, the capture and the whole pizza from the food choice.
#include <gtest/gtest.h>

#include <cmath>

#include "app/GameData.h"
#include "app/MenuLayer.h"
#include "paint/DrawImageManager.h"
#include "platform/Director.h"
#include "platform/Image.h"
#include "platform/NodePath.h"
#include "platform/RenderTarget.h"
#include "platform/Sprite.h"
#include "platform/Touch.h"
#include "tests/support/CanvasPixels.h"
#include "tests/support/FinishedDish.h"
#include "tests/support/GameHarness.h"
#include "workshops/Oven.h"
#include "workshops/Pizza.h"
#include "workshops/WorkshopKit.h"

using test::GameHarness;

namespace {

// The pages of the strip, in their order.
enum Page { kSauces, kCheese, kHam, kBacon, kSlices, kDiced, kDressings };
// Indexed by Page, so the two lists must keep the same order; the entries are the names of the
// page nodes in the strip.
const char* const kPageNames[] = {"jiangliao", "zhishi", "yanrou", "peigen", "shucaipian", "shucaiding", "jiangping"};

class PizzaTest : public ::testing::Test {
protected:
    GameHarness game{test::kTablet};

    // Null in another room. The accessors below go through it without a check, so start(), or a
    // test's own ASSERT on room(), has to come first.
    Pizza* room() const { return dynamic_cast<Pizza*>(game.find("#100")); }
    eng::Node* table() const { return WorkshopKit::child(room()->getDishStage(), {"1"}); }
    eng::Node* ovenGroup() const { return WorkshopKit::child(room()->getDishStage(), {"2"}); }
    eng::Node* pizza() const { return room()->getPizza(); }
    eng::Node* plate() const { return WorkshopKit::child(table(), {"panzi_zhizuo"}); }
    eng::Node* part(const char* name) const { return WorkshopKit::child(ovenGroup(), {name}); }
    eng::Node* ovenSwitch() const { return part("kaiguan_pizza_zhizuo"); }
    eng::Node* doorClosed() const { return part("close_pizza_zhizuo"); }
    eng::Node* doorOpen() const { return part("open_pizza_zhizuo"); }
    eng::Node* slot() const { return part("pizza"); }
    eng::Node* takeOut() const { return part("1de wei zhi"); }
    eng::Node* onPizza(const char* name) const { return WorkshopKit::child(pizza(), {name}); }
    eng::Node* item(Page page, const char* name) const {
        return WorkshopKit::child(room()->getBelt().strip(), {kPageNames[page], name});
    }
    static eng::Vec2 at(const eng::Node* n) { return eng::worldCentreOf(n); }
    eng::Vec2 leftArrow() const { return at(room()->getBelt().leftArrow()); }
    eng::Vec2 rightArrow() const { return at(room()->getBelt().rightArrow()); }
    static std::string pictureOf(const eng::Node* n) {
        auto* s = dynamic_cast<const eng::Sprite*>(n);
        return s ? s->getFileName() : "";
    }
    // The hint arrows are told from the stage's other children by their picture alone. An empty
    // list means no hint is shown.
    std::vector<eng::Node*> arrows() const {
        std::vector<eng::Node*> out;
        for (eng::Node* n : room()->getDishStage()->getChildren())
            if (pictureOf(n) == "jiantou_zb.png") out.push_back(n);
        return out;
    }
    static bool heard(const std::vector<std::string>& sounds, const char* file) {
        return std::find(sounds.begin(), sounds.end(), file) != sounds.end();
    }

    // Whether the room claims a touch-down there (asked directly, so nothing else sees it).
    bool claims(eng::Vec2 p) {
        // The room acts on this press as on a real one, and a claimed touch is ended at once so
        // that it does not stay held. Even an unclaimed press can have an effect: on the last page
        // claims(rightArrow()) returns false and still brings in the oven.
        eng::Touch t;
        t.setTouchInfo(7, p, true);
        const bool claimed = room()->onTouchBegan(&t, nullptr);
        if (claimed) room()->onTouchEnded(&t, nullptr);
        return claimed;
    }

    // From the room's start to the belt at rest on its first page.
    void start() {
        game.room(1);
        ASSERT_NE(room(), nullptr);
        // NothingTakesATouchUntilTheStripHasScrolledIn shows that the arrow is still refused at
        // about 3.05 s, so with a much shorter wait the first taps of a test would be lost.
        game.wait(3.55f);
        ASSERT_TRUE(room()->getBelt().isIntroDone());
    }
    // Page numbers run downwards: the first page is 0, one turn gives -1, and the last of the
    // seven is -6. The wait gives the strip time to finish a turn before the next tap.
    void turnRight(int n) {
        const int from = room()->getBelt().currentPage();
        for (int i = 0; i < n; ++i) {
            game.tap(rightArrow());
            game.wait(0.55f);
        }
        ASSERT_EQ(room()->getBelt().currentPage(), from - n);
    }
    // Every page turned, then the right arrow once more: the oven comes in.
    void toOven() {
        start();
        turnRight(6);
        game.tap(rightArrow());
        game.wait(1.05f);
    }
    // Needs the pizza shrunk and the oven on screen, as toOven() leaves them. The short wait after
    // the drag covers the landing in the slot, not the baking.
    void intoOven() {
        game.drag(at(pizza()), at(slot()), 0.5f);
        game.wait(0.1f);
    }
    // The door opens about 2.5 s after the switch is tapped, 2 s of fading and 0.5 s more, so 2.6
    // s ends with the pizza baked and selectable. The switch must be armed, which intoOven()
    // brings about.
    void bake() {
        game.tap(at(ovenSwitch()));
        game.wait(2.6f);
    }
    // Returns 0.1 s after the drop, while the baked pizza is still small and on its way to the
    // middle. TheBakedPizzaOnItsWayBackCannotBePickedAgain depends on that; tests that want it at
    // rest wait longer.
    void outOfOven() {
        game.drag(at(pizza()), at(takeOut()), 0.5f);
        game.wait(0.1f);
    }
    // A painting tool pulled up out of the belt, then moved along a line, one move a frame.
    void paintWith(eng::Node* tool, eng::Vec2 from, eng::Vec2 to) {
        const eng::Vec2 p = at(tool);
        game.down(p);
        game.frames(1);
        // 65 units up lifts the tool out of the belt and starts the drag. The loop then makes 21
        // moves, from the start at i = 0 to the end at i = 20.
        game.move(p + eng::Vec2(0, 65));
        for (int i = 0; i <= 20; ++i) {
            game.frames(1);
            game.move(from + (to - from) * (i / 20.f));
        }
        game.up(to);
        game.wait(0.5f);
    }
    // Painted pixels of the cached canvas between two distances from a point of its node space.
    static int paintedPixels(const std::string& canvas, eng::Vec2 p, float from, float to) {
        int n = 0;
        for (const auto& icon : DrawImageManager::getInstance()->getInitImageCache()) {
            if (icon.name != canvas || !icon.image) continue;
            const int w = icon.image->getWidth(), h = icon.image->getHeight();
            for (int y = 1; y <= h; ++y)
                for (int x = 0; x < w; ++x) {
                    const float d = std::hypot(x - p.x, y - p.y);
                    // The canvas counts y from the bottom, 1 to h, while the image stores its top
                    // row first, so row h - y is read: with h = 100, y = 1 is stored row 99 and y
                    // = 100 is row 0. Byte 3 of a pixel is its alpha; a pixel counts when that is
                    // not 0.
                    n += d >= from && d <= to && icon.image->pixels()[4 * (x + w * (h - y)) + 3] != 0;
                }
        }
        return n;
    }
};

// --- opening and belt ---------------------------------------------------------------------------

TEST_F(PizzaTest, NothingTakesATouchUntilTheStripHasScrolledIn) {
    game.room(1);
    ASSERT_NE(room(), nullptr);
    EXPECT_EQ(pizza()->getPositionX(), -379.5f) << "the pizza slides in from its mirrored place";
    EXPECT_EQ(plate()->getPositionX(), -379.5f);
    EXPECT_FALSE(ovenGroup()->isVisible()) << "no oven yet";
    game.wait(0.55f);
    EXPECT_EQ(pizza()->getPosition(), eng::Vec2(379.5f, 521.f));
    EXPECT_EQ(plate()->getPosition(), eng::Vec2(379.5f, 507.5f));
    EXPECT_TRUE(room()->getBelt().root()->isVisible()) << "the belt comes with the board";
    game.wait(0.5f);
    EXPECT_EQ(room()->getBelt().panel()->getPosition(), eng::Vec2(384.f, 154.5f));
    for (float t = 1.05f; t < 3.4f; t += 0.5f) {
        SCOPED_TRACE(testing::Message() << "at " << t << " s");
        EXPECT_FALSE(claims(leftArrow()));
        game.tap(at(MenuLayer::newestButtons().XMenuSprite));
        EXPECT_EQ(MenuLayer::newestButtons().homeMenuSprite, nullptr) << "not even the menu bar listens";
        game.wait(0.5f);
    }
    game.wait(0.2f);
    ASSERT_TRUE(room()->getBelt().isIntroDone());
    EXPECT_EQ(room()->getBelt().strip()->getPositionX(), 0.f);
    EXPECT_TRUE(claims(leftArrow()));
    game.wait(1.7f);
    game.tap(at(MenuLayer::newestButtons().XMenuSprite));
    EXPECT_NE(MenuLayer::newestButtons().homeMenuSprite, nullptr) << "the menu bar unfolds now";
}

TEST_F(PizzaTest, SevenPagesTheSlowBounceAndTheOvenPastTheLast) {
    start();
    eng::Node* strip = room()->getBelt().strip();
    ASSERT_EQ(room()->getBelt().pageDots()->getChildrenCount(), 7u);
    game.tap(leftArrow());
    game.wait(0.5f);
    EXPECT_FLOAT_EQ(strip->getPositionX(), 10.f);
    game.wait(0.6f);
    EXPECT_NEAR(strip->getPositionX(), 5.f, 0.3f) << "the way back takes a whole second";
    game.wait(0.55f);
    EXPECT_FLOAT_EQ(strip->getPositionX(), 0.f);
    EXPECT_EQ(room()->getBelt().currentPage(), 0);

    turnRight(5);
    EXPECT_FALSE(claims(rightArrow() + eng::Vec2(0, 200))) << "above the arrow nothing is hit";
    turnRight(1);
    EXPECT_EQ(strip->getPositionX(), -4608.f) << "the last page lands exactly";
    EXPECT_EQ(room()->getBelt().pageDots()->getChildren()[6]->getColor(), (eng::Color3B{128, 128, 128}));
    EXPECT_FALSE(ovenGroup()->isVisible()) << "only the arrow from the last page brings the oven";

    eng::RefPtr<eng::Node> dots(room()->getBelt().pageDots());
    EXPECT_FALSE(claims(rightArrow())) << "that touch is not claimed";
    EXPECT_FALSE(room()->getBelt().root()->isVisible()) << "the belt is gone at once";
    EXPECT_EQ(dots->getParent(), nullptr);
    EXPECT_TRUE(ovenGroup()->isVisible());
    EXPECT_TRUE(doorClosed()->isVisible());
    EXPECT_FALSE(doorOpen()->isVisible());
    EXPECT_EQ(part("kaoxiang1_1_pizza_zhizuo")->getPositionX(), -500.f);
    game.wait(0.45f);
    EXPECT_EQ(part("kaoxiang1_1_pizza_zhizuo")->getPositionX(), -500.f) << "the oven follows after half a second";
    game.wait(0.6f);
    EXPECT_EQ(pizza()->getPosition(), eng::Vec2(578.f, 304.5f));
    EXPECT_EQ(part("kaoxiang1_1_pizza_zhizuo")->getPosition(), eng::Vec2(249.5f, 686.f));
    EXPECT_EQ(ovenSwitch()->getPosition(), eng::Vec2(439.f, 555.5f));
    EXPECT_EQ(doorClosed()->getPosition(), eng::Vec2(204.f, 527.5f));
    EXPECT_FLOAT_EQ(pizza()->getScale(), 0.35f);
    EXPECT_FLOAT_EQ(plate()->getScale(), 0.3f);
    EXPECT_EQ(plate()->getPosition(), eng::Vec2(578.f, 304.5f));
    EXPECT_EQ(MenuLayer::newestButtons().backMenuSprite, nullptr) << "no Next before the pizza is baked";
}

// --- painting tools -----------------------------------------------------------------------------

TEST_F(PizzaTest, BrushesAndBottlesPaintAtTheirTipAndBottlesAreCarriedAsTheHamburgers) {
    start();
    eng::Node* sauce = onPizza("jiangliao");
    // The tool paints at its tip, down and to the left of the finger. With the finger 60 right of
    // and above the middle, the brush's tip, 120 * 0.7071 = 84.9 away on both axes, lands about 25
    // left of and below it, so the paint still falls on the pizza.
    const eng::Vec2 finger = at(pizza()) + eng::Vec2(60, 60);
    paintWith(item(kSauces, "shua_jiangliao2_pizza"), finger, finger + eng::Vec2(1, 0));
    const float brushTip = 240 * 0.5f * 0.70710677f;  // the carried brush is 240 high, turned 45 degrees
    // convertToNodeSpace turns a point on screen into the layer's own coordinates, in which the
    // canvas is read. Tip and finger are 120 apart, so paint at one and none at the other shows
    // where the brush works.
    EXPECT_EQ(test::canvasAlpha("PizzaJiangLiangTouoMing.png", sauce->convertToNodeSpace(finger - eng::Vec2(brushTip, brushTip))),
              255);
    EXPECT_EQ(test::canvasAlpha("PizzaJiangLiangTouoMing.png", sauce->convertToNodeSpace(finger)), 0);
    EXPECT_EQ(DrawImageManager::getInstance()->getDrawImageCache().back().name, "jiangliao2_pizza_zhizuo.png");
    EXPECT_TRUE(item(kSauces, "shua_jiangliao2_pizza")->isVisible()) << "the brush is back on the belt";

    turnRight(6);
    eng::Node* bottle = item(kDressings, "jiangpingzi1_pizza_zhizuo");
    const eng::Vec2 p = at(bottle);
    game.down(p);
    game.frames(1);
    game.move(p + eng::Vec2(0, 65));
    ASSERT_NE(room()->getDropIcon(), nullptr);
    EXPECT_EQ(pictureOf(room()->getDropIcon()), "_jiangpingzi1_hanbao_zhizuo.png");
    EXPECT_TRUE(heard(game.sounds(), "mianmo.mp3"));
    for (int i = 0; i < 110; ++i) {  // held still over the pizza: it tilts, then squeezes
        game.frames(1);
        game.move(finger + eng::Vec2(i % 2, 0));
    }
    EXPECT_FLOAT_EQ(room()->getDropIcon()->getRotation(), 45.f);
    EXPECT_EQ(pictureOf(room()->getDropIcon()), "_jiangpingzi1_2_hanbao_zhizuo.png");
    game.up(finger);
    game.wait(0.5f);
    // The dressing is a drizzle: the brush round its tip copies the drizzle lines that cross it.
    const float bottleTip = 140 * 0.5f * 0.70710677f;
    const eng::Vec2 tip = onPizza("shalajiang")->convertToNodeSpace(finger - eng::Vec2(bottleTip, bottleTip));
    // The two counted discs cannot overlap: tip and finger are 70 apart on screen, the discs have
    // radii 26 and 20. The tip is off by 49.5 on both axes, so it lies 10.5 right of and above the
    // pizza's middle.
    EXPECT_GT(paintedPixels("shalajiangtouming.png", tip, 0, 26), 100);
    EXPECT_EQ(paintedPixels("shalajiangtouming.png", onPizza("shalajiang")->convertToNodeSpace(finger), 0, 20), 0)
        << "nothing under the finger itself";
}

// A tapped brush flies upright over the pizza and comes back at half size; a tapped bottle flies
// squeezed and turned and comes back at its own size. Either replaces its layer's paint by the
// whole picture over 4 s, and holds every touch until it is back.
TEST_F(PizzaTest, TappedToolsFillTheirLayerAndComeBackAtTheirOwnSize) {
    start();
    struct Case {
        Page page;
        const char* tool;
        const char* flying;
        float turn;
        const char* layer;
        const char* picture;
        float flight;  // path points x 0.5 s, then 0.5 s (brush) or 1 s (bottle) to leave
        float scale;
    } cases[] = {
        {kSauces, "shua_jiangliao3_pizza", "shua_jiangliao3_pizza.png", 0.f, "jiangliao", "jiangliao3_pizza_zhizuo.png",
         3.5f, 0.5f},
        {kDressings, "jiangpingzi2_pizza_zhizuo", "_jiangpingzi2_2_hanbao_zhizuo.png", 45.f, "shalajiang",
         "shalajiang2_pizza_zhizuo.png", 4.5f, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        if (c.page == kDressings) turnRight(6);
        eng::Node* tool = item(c.page, c.tool);
        game.tap(at(tool));
        EXPECT_FALSE(tool->isVisible());
        eng::Sprite* flying = room()->getTools().flyingTool();
        ASSERT_NE(flying, nullptr);
        EXPECT_EQ(pictureOf(flying), c.flying);
        EXPECT_FLOAT_EQ(flying->getRotation(), c.turn);
        game.wait(0.55f);
        eng::Node* layer = onPizza(c.layer);
        EXPECT_EQ(pictureOf(layer), c.picture);
        game.wait(2.f);
        EXPECT_NEAR(layer->getOpacity(), 128, 12) << "half way through a 4 s fade";
        EXPECT_FALSE(claims(leftArrow())) << "busy while the tool flies";
        game.wait(c.flight - 2.55f + 0.05f);
        EXPECT_EQ(room()->getTools().flyingTool(), nullptr);
        EXPECT_TRUE(tool->isVisible());
        EXPECT_FALSE(claims(leftArrow())) << "busy until it has grown back";
        game.wait(0.25f);
        EXPECT_FLOAT_EQ(tool->getScale(), c.scale);
        EXPECT_EQ(room()->getClickTargetNode(), nullptr);
        game.wait(1.7f);  // the left arrow tapped while the tool was out acts once it is back
    }
}

// A tapped brush is drawn over the work table and the pizza all the way, the last second of its
// flight too, when it passes over the pizza: hiding it changes the frame where it flies.
TEST_F(PizzaTest, ATappedToolIsDrawnAboveThePizzaAsItFlies) {
    start();
    game.tap(at(item(kSauces, "shua_jiangliao3_pizza")));
    eng::Sprite* flying = room()->getTools().flyingTool();
    ASSERT_NE(flying, nullptr);
    float t = 0.f;
    for (float until : {1.2f, 2.3f, 2.9f}) {  // its last second ends over the pizza
        SCOPED_TRACE(testing::Message() << "at " << until << " s");
        game.wait(until - t);
        t = until;
        ASSERT_EQ(room()->getTools().flyingTool(), flying);
        const eng::Rect box = flying->getBoundingBox();
        const eng::Vec2 corner = flying->getParent()->convertToWorldSpace({box.getMinX(), box.getMinY()});
        const eng::Vec2 far = flying->getParent()->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
        const std::vector<uint8_t> shown = game.render();
        flying->setVisible(false);
        const std::vector<uint8_t> without = game.render();
        flying->setVisible(true);
        int differ = 0;
        for (int y = std::max(0, int(corner.y)); y < std::min(1024, int(far.y)); ++y)
            for (int x = std::max(0, int(corner.x)); x < std::min(768, int(far.x)); ++x) {
                const std::size_t i = 4 * (std::size_t(x) + 768 * std::size_t(1023 - y));
                differ += shown[i] != without[i] || shown[i + 1] != without[i + 1] || shown[i + 2] != without[i + 2];
            }
        EXPECT_GT(differ, 500) << "the brush is seen where it flies";
    }
}

// A stroke left open by a drag is ended by a tapped bottle: bottle 1 when its flight is over,
// the others as they take off.
TEST_F(PizzaTest, BottleOneEndsTheOpenStrokeLastTheOthersAtOnce) {
    start();
    struct Case {
        const char* bottle;
        bool endsAtOnce;
    } cases[] = {{"jiangpingzi2_pizza_zhizuo", true}, {"jiangpingzi1_pizza_zhizuo", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bottle);
        // The second round starts on the dressing page where the first ended, so the belt is paged
        // back to the sauces.
        while (room()->getBelt().currentPage() != 0) {
            game.tap(leftArrow());
            game.wait(0.55f);
        }
        // A drag finishes without closing the stroke, so the drawing manager still holds a target
        // here. Turning the pages does not close it either; what the tap on the bottle does to it
        // is the subject of the test.
        paintWith(item(kSauces, "shua_jiangliao1_pizza"), at(pizza()), at(pizza()) + eng::Vec2(40, 0));
        ASSERT_NE(DrawImageManager::getInstance()->getTarget(), nullptr) << "a drag leaves its stroke open";
        turnRight(6);
        game.tap(at(item(kDressings, c.bottle)));
        EXPECT_EQ(DrawImageManager::getInstance()->isStrokeEnded(), c.endsAtOnce);
        // The two looks stand on either side of 3.5 s after the tap: at 3.4 s bottle 1 still holds
        // the target and the other has let go, at 3.6 s it is gone for both.
        game.wait(3.4f);
        EXPECT_EQ(DrawImageManager::getInstance()->getTarget() == nullptr, c.endsAtOnce);
        game.wait(0.2f);
        EXPECT_EQ(DrawImageManager::getInstance()->getTarget(), nullptr);
        // Lets the bottle come home before the belt is touched again, since the arrows are refused
        // while a tool flies.
        game.wait(1.5f);
    }
}

// --- toppings -----------------------------------------------------------------------------------

TEST_F(PizzaTest, AToppingIsAddedByATapOnlyAndReplacesItsGroupsLast) {
    start();
    turnRight(1);
    eng::Node* cheese = item(kCheese, "zhishi1_pizza_zhizuo");
    struct Case {
        // The limit is per direction and not by distance: {19, -19} is about 26.9 away and still a
        // tap, while {0, 20} is closer but no longer counts as one.
        eng::Vec2 lift;
        bool adds;
    } cases[] = {{{19, -19}, true}, {{0, 20}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lifted " << c.lift.x << ", " << c.lift.y << " away");
        // Resets the slot's picture, or the second case would find the cheese left by the first.
        dynamic_cast<eng::Sprite*>(onPizza("zhishi"))->setTexture("peiliaotouming_pizza_zhizuo.png");
        game.down(at(cheese));
        game.frames(1);
        game.move(at(cheese) + c.lift);
        game.up(at(cheese) + c.lift);
        game.wait(0.6f);
        EXPECT_EQ(pictureOf(onPizza("zhishi")), c.adds ? "_zhishi1_pizza_zhizuo.png" : "peiliaotouming_pizza_zhizuo.png");
    }
    // Dragged and let go over the pizza, a topping flies home and adds nothing.
    game.tap(at(cheese));
    game.wait(0.6f);
    eng::Node* yellow = item(kCheese, "zhishi3_pizza_zhizuo");
    game.drag(at(yellow), at(pizza()), 0.5f);
    EXPECT_NE(room()->getDropIcon(), nullptr);
    game.wait(0.4f);
    EXPECT_TRUE(yellow->isVisible());
    EXPECT_EQ(pictureOf(onPizza("zhishi")), "_zhishi1_pizza_zhizuo.png");

    struct Topping {
        Page page;
        const char* item;
        const char* slot;
    } toppings[] = {{kHam, "yanrou2_pizza_zhizuo", "yanrou"},
                    {kBacon, "pengen3_pizza_zhizuo", "peigen"},
                    {kSlices, "shucaipian1_pizza_zhizuo", "shucaipian"},
                    {kDiced, "shucaiding2_pizza_zhizuo", "shucaiding"}};
    // The table follows the page order from ham to diced, so one turn leads from one entry to the
    // next. The picture on the pizza is the item's name with an underscore in front:
    // yanrou2_pizza_zhizuo becomes _yanrou2_pizza_zhizuo.png.
    for (const Topping& t : toppings) {
        turnRight(1);
        game.tap(at(item(t.page, t.item)));
        game.wait(0.6f);
        EXPECT_EQ(pictureOf(onPizza(t.slot)), std::string("_") + t.item + ".png") << t.slot;
    }
    EXPECT_TRUE(heard(game.sounds(), "liftbutton.mp3"));
    game.tap(at(item(kDiced, "shucaiding3_pizza_zhizuo")));
    // The next tap comes 0.2 s into a flight and must be dropped, not queued: 0.7 s after the
    // first tap its topping is still the one shown.
    game.wait(0.2f);
    game.tap(at(item(kDiced, "shucaiding1_pizza_zhizuo")));  // while the first still flies
    game.wait(0.5f);
    EXPECT_EQ(pictureOf(onPizza("shucaiding")), "_shucaiding3_pizza_zhizuo.png") << "one flight at a time";
    EXPECT_EQ(pictureOf(onPizza("zhishi")), "_zhishi1_pizza_zhizuo.png") << "other groups keep theirs";
}

// --- the oven -----------------------------------------------------------------------------------

TEST_F(PizzaTest, ThePizzaIsPickedOnlyShrunkAndSelectableAndOpensTheOvenAtOnce) {
    start();
    EXPECT_FALSE(claims(at(pizza()))) << "at its full size the pizza stays";
    turnRight(6);
    game.tap(rightArrow());
    // 0.1 s into the shrinking is enough: the pizza can be picked as soon as its scale is below 1,
    // without waiting for the oven to arrive.
    game.wait(0.1f);
    ASSERT_LT(pizza()->getScale(), 1.f);

    game.down(at(pizza()));
    EXPECT_EQ(room()->getClickTargetNode(), pizza());
    EXPECT_FALSE(doorClosed()->isVisible()) << "the oven opens at once";
    EXPECT_TRUE(doorOpen()->isVisible());
    ASSERT_EQ(arrows().size(), 1u);
    game.up(at(pizza()));
    game.wait(1.f);

    // Let go beside the oven: the pizza flies back, the arrow goes, the oven stays open.
    game.drag(at(pizza()), {700, 900}, 0.4f);
    EXPECT_TRUE(arrows().empty());
    game.wait(0.4f);
    EXPECT_TRUE(pizza()->isVisible());
    EXPECT_EQ(pizza()->getPosition(), eng::Vec2(578.f, 304.5f));
    EXPECT_TRUE(doorOpen()->isVisible());

    // Held still, it starts its drag after 0.1 s.
    game.down(at(pizza()));
    // The finger does not move here, so it is time and not distance that starts the drag; 0.15 s
    // is just past the 0.1 s.
    game.wait(0.15f);
    EXPECT_EQ(room()->getDropTargetNode(), pizza());
    ASSERT_NE(room()->getDropIcon(), nullptr);
    game.up(at(pizza()));
    game.wait(0.4f);

    intoOven();
    game.tap(at(ovenSwitch()));
    game.wait(1.f);
    EXPECT_FALSE(room()->isPizzaSelectable());
    EXPECT_FALSE(claims(at(pizza()))) << "not while it bakes";
}

TEST_F(PizzaTest, RawPizzaIntoTheOvenAndTheSwitchWorksOnce) {
    toOven();
    // Without a pizza inside the switch is not armed, so the tap leaves it at 0 degrees and the
    // baked picture hidden.
    game.tap(at(ovenSwitch()));  // nothing in the oven yet
    game.wait(0.6f);
    EXPECT_EQ(ovenSwitch()->getRotation(), 0.f);
    EXPECT_FALSE(onPizza("pizza1_2_zhizuo")->isVisible());

    intoOven();
    EXPECT_TRUE(pizza()->isVisible());
    EXPECT_EQ(pizza()->getPosition(), slot()->getPosition());
    EXPECT_TRUE(doorClosed()->isVisible());
    EXPECT_FALSE(doorOpen()->isVisible());
    EXPECT_TRUE(room()->getOven().isSwitchArmed());
    EXPECT_TRUE(heard(game.sounds(), "tiedongxi.mp3"));

    game.tap(at(ovenSwitch()));
    EXPECT_TRUE(arrows().empty());
    // Times from the tap on the switch: at 0.5 s it has turned and steam stands on the door, at
    // 2.4 s the steam is gone and the door still shut, at 2.55 s the door is open and the pizza
    // can be picked.
    game.wait(0.5f);
    EXPECT_NEAR(ovenSwitch()->getRotation(), 60.f, 0.5f) << "the switch turns on";
    ASSERT_NE(room()->getOven().steamEffect(), nullptr);
    EXPECT_EQ(room()->getOven().steamEffect()->getParent(), doorClosed()) << "steam on the shut door";
    EXPECT_EQ(room()->getOven().steamEffect()->getPosition(),
              eng::Vec2(doorClosed()->getContentSize().width * 0.5f, doorClosed()->getContentSize().height * 0.5f));
    EXPECT_TRUE(doorClosed()->isVisible());
    game.wait(1.9f);
    EXPECT_EQ(room()->getOven().steamEffect(), nullptr) << "gone after 2 s";
    EXPECT_EQ(onPizza("pizza1_2_zhizuo")->getOpacity(), 255);
    EXPECT_TRUE(doorClosed()->isVisible()) << "open only 0.5 s after the fade";
    game.wait(0.15f);
    EXPECT_NEAR(ovenSwitch()->getRotation(), 0.f, 0.01f) << "back 2 s after it turned";
    EXPECT_FALSE(doorClosed()->isVisible());
    EXPECT_TRUE(doorOpen()->isVisible());
    EXPECT_FALSE(onPizza("pizza1_1_zhizuo")->isVisible()) << "the raw picture is gone";
    EXPECT_TRUE(room()->isPizzaSelectable());

    // The first tap used up the armed switch, so this one turns nothing and starts no steam
    // although the pizza is still in the oven.
    game.tap(at(ovenSwitch()));  // once per pizza
    game.wait(0.5f);
    EXPECT_NEAR(ovenSwitch()->getRotation(), 0.f, 0.01f);
    EXPECT_EQ(room()->getOven().steamEffect(), nullptr);
}

TEST_F(PizzaTest, TheBakedPizzaOutOnItsBoardBringsItBackAndTheNextButton) {
    toOven();
    intoOven();
    bake();
    game.down(at(pizza()));
    ASSERT_EQ(arrows().size(), 1u);
    EXPECT_EQ(arrows()[0]->getPosition().x, takeOut()->getPosition().x) << "the arrow points at the board";
    game.up(at(pizza()));
    game.wait(0.2f);

    outOfOven();
    EXPECT_TRUE(arrows().empty());
    EXPECT_TRUE(doorClosed()->isVisible());
    game.wait(0.45f);
    EXPECT_FLOAT_EQ(part("kaoxiang1_1_pizza_zhizuo")->getPositionX(), 249.5f - 500.f) << "the oven has left";
    EXPECT_FLOAT_EQ(doorOpen()->getPositionX(), 204.f - 500.f);
    EXPECT_EQ(pizza()->getPosition(), eng::Vec2(379.5f, 521.f));
    EXPECT_EQ(MenuLayer::newestButtons().backMenuSprite, nullptr);
    game.wait(0.5f);
    EXPECT_FLOAT_EQ(pizza()->getScale(), 1.f);
    EXPECT_FLOAT_EQ(plate()->getScale(), 1.f);
    EXPECT_EQ(plate()->getPosition(), eng::Vec2(379.5f, 507.5f));
    ASSERT_NE(MenuLayer::newestButtons().backMenuSprite, nullptr) << "Next once the board is back";
    EXPECT_EQ(MenuLayer::newestButtons().backMenuSprite->getFileName(), "anniu2.png");
    EXPECT_FALSE(claims(at(pizza()))) << "the pizza is done";
}

// --- faults a review found ----------------------------------------------------------------------

// The pizza lands as soon as the finger brings it over the oven, still in mid-drag; the arrow then
// moves on from the oven to the switch rather than staying on the pizza already inside.
TEST_F(PizzaTest, LandedInMidDragTheArrowMovesOnToTheSwitch) {
    toOven();
    const eng::Vec2 from = at(pizza());
    game.down(from);
    for (int i = 1; i <= 30; ++i) {
        game.frames(1);
        game.move(from + (at(slot()) - from) * (i / 30.f));
    }
    ASSERT_EQ(room()->getDropTargetNode(), nullptr) << "landed before the finger lifted";
    ASSERT_EQ(arrows().size(), 1u);
    // Beside the switch, so that it does not cover the knob.
    EXPECT_EQ(arrows()[0]->getPositionX(), ovenSwitch()->getPositionX() + Oven::kSwitchHintAside.x);
    game.up(at(slot()));
    game.wait(1.2f);
    ASSERT_EQ(arrows().size(), 1u);
    EXPECT_NEAR(arrows()[0]->getPositionY(), ovenSwitch()->getPositionY() + 15.f, 15.5f);
}

// On its way back to the middle the baked pizza is still small; touching it there must not pick it
// up again and send the oven away a second time.
TEST_F(PizzaTest, TheBakedPizzaOnItsWayBackCannotBePickedAgain) {
    toOven();
    intoOven();
    bake();
    outOfOven();
    ASSERT_LT(pizza()->getScale(), 1.f);
    // outOfOven() returned with the pizza still below full scale, the state in which it could be
    // picked before baking, so scale alone cannot be what the room goes by.
    game.drag(at(pizza()), at(takeOut()) + eng::Vec2(5, 5), 0.2f);
    EXPECT_EQ(room()->getClickTargetNode(), nullptr);
    EXPECT_TRUE(arrows().empty());
    game.wait(1.2f);
    // A second departure would take off another 500 and leave it at -750.5 instead of -250.5.
    EXPECT_FLOAT_EQ(part("kaoxiang1_1_pizza_zhizuo")->getPositionX(), 249.5f - 500.f) << "the oven left once";
    EXPECT_EQ(pizza()->getPosition(), eng::Vec2(379.5f, 521.f));
    EXPECT_FLOAT_EQ(pizza()->getScale(), 1.f);
}

// --- broken input and layouts -------------------------------------------------------------------

TEST_F(PizzaTest, ACancelledTouchHoldsNothing) {
    start();
    eng::Node* brush = item(kSauces, "shua_jiangliao1_pizza");
    game.down(at(brush));
    game.frames(1);
    game.move(at(brush) + eng::Vec2(0, 80));
    eng::Director::getInstance()->getEventDispatcher().touchCancelled(0, at(brush) + eng::Vec2(0, 80));
    game.wait(0.5f);
    EXPECT_EQ(room()->getClickTargetNode(), nullptr);
    EXPECT_EQ(room()->getDropTargetNode(), nullptr);
    EXPECT_TRUE(brush->isVisible());
    EXPECT_TRUE(claims(leftArrow())) << "the room listens again";
}

// A stage without the pizza's nodes is named in one log line; the belt still comes, so the
// player can page through and reach the oven step, and no touch crashes.
TEST_F(PizzaTest, AnEmptyDishStageIsReportedAndTheBeltStillComes) {
    start();
    // Cleared after the intact room has started, so the counts below belong to the broken one.
    game.log().clear();
    eng::Node* ui = eng::Node::create();
    eng::Node* stage = eng::Node::create();
    stage->setName("pizza");
    ui->addChild(stage);
    game.scene()->addChild(ui);
    Pizza* broken = Pizza::create();
    broken->setReaderUINode(ui);
    game.scene()->addChild(broken);
    // The report is one line that lists the missing paths, so the phrase and the two paths looked
    // for are found once.
    EXPECT_EQ(game.log().count("dish stage misses"), 1u);
    EXPECT_EQ(game.log().count("\"1/pizza/jiangliao\""), 1u);
    EXPECT_EQ(game.log().count("\"2/1de wei zhi\""), 1u);
    game.wait(3.1f);
    EXPECT_TRUE(broken->getBelt().isIntroDone());
    eng::Touch t;
    // The last two points are where the pizza and the oven switch rest in the intact room. Moved
    // and ended are sent even when the touch was not claimed, so the three handlers have to cope
    // with the missing nodes by themselves.
    for (eng::Vec2 p : {eng::Vec2(722, 149), eng::Vec2(379, 521), eng::Vec2(439, 555)}) {
        t.setTouchInfo(3, p, true);
        broken->onTouchBegan(&t, nullptr);
        broken->onTouchMoved(&t, nullptr);
        broken->onTouchEnded(&t, nullptr);
    }
    broken->onPizzaScaleAction();
    broken->scheduleUpdatePizza(0.f);
    Pizza::decodePrintScreenPizza();
    game.wait(1.f);
    broken->removeFromParent();
}

// The whole road on a phone-sized window: the pizza's cover in the food choice, sauce by a finger,
// a topping of each kind, dressing by a tap, every page, the oven, Next; the captured pizza is
// saved and looked at.
TEST(PizzaRoadTest, WholePizzaFromTheFoodChoiceToTheBoxChoice) {
    GameHarness game{test::kPhone};
    game.room(6);
    game.wait(3.1f);
    game.tapNode("#100/page/bolizhao_shiwu_pizza");
    game.wait(1.6f);
    ASSERT_EQ(game.currentRoom(), "1");
    auto* room = dynamic_cast<Pizza*>(game.find("#100"));
    ASSERT_NE(room, nullptr);
    game.wait(3.6f);
    ASSERT_TRUE(room->getBelt().isIntroDone());
    auto at = [](eng::Node* n) { return eng::worldCentreOf(n); };
    auto beltItem = [&](const char* page, const char* name) {
        return at(WorkshopKit::child(room->getBelt().strip(), {page, name}));
    };
    const eng::Vec2 right = at(room->getBelt().rightArrow());
    auto turn = [&] {
        game.tap(right);
        game.wait(0.6f);
    };

    // Tomato sauce by a finger: the brush pulled up, then rows over the dough.
    eng::Node* pizza = room->getPizza();
    const eng::Vec2 brush = beltItem("jiangliao", "shua_jiangliao1_pizza");
    game.down(brush);
    game.frames(1);
    game.move(brush + eng::Vec2(0, 90));
    const float s = 1080.f / 768.f;                      // the UI's scale on this window
    const float k = 240 * 0.5f * 0.70710677f * 1.875f;  // the tip: the carried brush at big scale
    const eng::Vec2 middle = at(pizza);
    for (int row = -5; row <= 5; ++row)
        for (int i = 0; i <= 12; ++i) {
            const float fx = ((row + 5) % 2 ? 12 - i : i) / 12.f - 0.5f;
            game.frames(1);
            game.move(middle + eng::Vec2(fx * 260 * s + k, row * 24 * s + k));
        }
    game.up(middle);
    game.wait(0.5f);
    game.shot("pizza_sauce.png");

    const std::pair<const char*, const char*> toppings[] = {{"zhishi", "zhishi1_pizza_zhizuo"},
                                                            {"yanrou", "yanrou1_pizza_zhizuo"},
                                                            {"peigen", "pengen1_pizza_zhizuo"},
                                                            {"shucaipian", "shucaipian1_pizza_zhizuo"},
                                                            {"shucaiding", "shucaiding3_pizza_zhizuo"}};
    for (const auto& [page, name] : toppings) {
        turn();
        game.tap(beltItem(page, name));
        game.wait(0.6f);
    }
    turn();
    game.tap(beltItem("jiangping", "jiangpingzi2_pizza_zhizuo"));
    game.wait(5.f);
    game.shot("pizza_topped.png");
    game.tap(right);
    game.wait(1.1f);
    game.drag(at(pizza), at(WorkshopKit::child(room->getDishStage(), {"2", "pizza"})), 0.6f);
    game.tap(at(WorkshopKit::child(room->getDishStage(), {"2", "kaiguan_pizza_zhizuo"})));
    game.wait(2.6f);
    game.drag(at(pizza), at(WorkshopKit::child(room->getDishStage(), {"2", "1de wei zhi"})), 0.6f);
    game.wait(1.6f);
    ASSERT_NE(MenuLayer::newestButtons().backMenuSprite, nullptr);
    game.shot("pizza_done.png");
    game.tap(at(MenuLayer::newestButtons().backMenuSprite));
    game.wait(0.3f);
    EXPECT_EQ(game.currentRoom(), "7");
    EXPECT_EQ(GameData::getInstance()->getFoodNum(), 1);
    eng::RenderTarget* picture = test::savedDish(game, "pizza_bc", 360, 360);
    ASSERT_NE(picture, nullptr);

    // The captured pizza: tomato red, the baked crust's gold, the mustard drizzle, corners clear.
    const std::vector<uint8_t> px = picture->readPixels();
    EXPECT_GT(test::pixelsNear(px, {0xd6, 0x30, 0x31}), 8000) << "tomato sauce";
    EXPECT_GT(test::pixelsNear(px, {0xc9, 0x7a, 0x34}), 3000) << "baked crust";
    EXPECT_GT(test::pixelsNear(px, {0xf1, 0xc4, 0x0f}), 500) << "dressing";
    EXPECT_EQ(px[3], 0) << "a round pizza leaves its corners clear";
}

}  // namespace
