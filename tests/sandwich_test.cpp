// The sandwich room, headless in simulated time: the toaster and its lever, the toast onto the
// plate by either zone, the change to decorating once, the belt's lenient ends, the right arrow
// acting at the lift, fillings tapped and dragged, the closing slice, the fixed-size capture and
// the whole sandwich.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameData.h"
#include "app/MenuLayer.h"
#include "platform/Director.h"
#include "platform/NodePath.h"
#include "platform/ParticleSystem.h"
#include "platform/RenderTarget.h"
#include "platform/Sprite.h"
#include "tests/support/FinishedDish.h"
#include "tests/support/GameHarness.h"
#include "workshops/SanMingZhi.h"
#include "workshops/WorkshopKit.h"

using test::GameHarness;

namespace {

// Every name here but kTopSlice is looked up by table() under the stage's "1" group; kTopSlice
// lies under "2/sanmingzhi" and is reached through dish(). Using the wrong helper looks in the
// wrong branch of the stage.
constexpr const char* kToast1 = "mianbaopian1_2_sanmingzhi_zhizuo";
constexpr const char* kToast2 = "mianbaopian2_2_sanmingzhi_zhizuo";
constexpr const char* kBottomSpot = "mianbaopian1_pan_sanmingzhi_zhizuo";
constexpr const char* kTopSlice = "mianbaopian2_pan_sanmingzhi_zhizuo";
constexpr const char* kLever = "kaiguan1_mianbaoji_sanmingzhi_zhizuo";
constexpr const char* kToaster = "mianbaoji_sanmingzhi_zhizuo";

// Nearly every test drives the room with simulated fingers at places read from the nodes, then
// checks nodes and room state. The helpers build on one another: start() opens the room, toast()
// needs a room whose lever has not been used, slice() needs toast that has come up, and
// toDecorating() runs all of them until the belt can be used.
class SandwichTest : public ::testing::Test {
protected:
    GameHarness game{test::kTablet};

    // The room is looked up afresh on each call, since several tests open it again inside a loop
    // and an earlier pointer would belong to the room before. The helpers below use the result
    // unchecked, so start() has to come first.
    SanMingZhi* room() const { return dynamic_cast<SanMingZhi*>(game.find("#100")); }
    eng::Node* table(const char* name) const { return WorkshopKit::child(room()->getDishStage(), {"1", name}); }
    eng::Node* dishGroup() const { return WorkshopKit::child(room()->getDishStage(), {"2", "sanmingzhi"}); }
    eng::Node* dish(const char* name) const { return WorkshopKit::child(dishGroup(), {name}); }
    eng::Node* zone(int n) const {
        return WorkshopKit::child(room()->getDishStage(), {n == 1 ? "mianbaopiantouming1" : "mianbaopiantouming2"});
    }
    eng::Node* item(const char* page, const char* name) const {
        return WorkshopKit::child(room()->getBelt().strip(), {page, name});
    }
    static eng::Vec2 at(const eng::Node* n) { return eng::worldCentreOf(n); }
    // Where a finger takes a toast: the second one stands behind the first, its upper right shows.
    eng::Vec2 grip(const char* toast) const {
        // The names are compared as text, so an equal name from another literal gets the offset
        // too. The first toast is taken at its centre, the second 54 to the right of it and 52
        // above.
        return at(table(toast)) + (std::string(toast) == kToast2 ? eng::Vec2(54, 52) : eng::Vec2());
    }
    eng::Vec2 rightArrow() const { return at(room()->getBelt().rightArrow()); }
    eng::Vec2 leftArrow() const { return at(room()->getBelt().leftArrow()); }
    // A node that is null or not a sprite gives an empty string, so a comparison with a picture
    // name fails instead of crashing.
    static std::string pictureOf(const eng::Node* n) {
        auto* s = dynamic_cast<const eng::Sprite*>(n);
        return s ? s->getFileName() : "";
    }
    // Tests call game.sounds() by itself and drop the result just before the step they check, so
    // that a match here belongs to that step.
    bool heard(const char* sound) {
        const std::vector<std::string> s = game.sounds();
        return std::find(s.begin(), s.end(), sound) != s.end();
    }
    // The steam is known by its type, as the first particle system among the toaster's children;
    // null means there is none at the moment.
    eng::Node* steam() const {
        for (eng::Node* n : table(kToaster)->getChildren())
            if (dynamic_cast<eng::ParticleSystem*>(n)) return n;
        return nullptr;
    }

    // The wait covers the slide-in: the opening test finds the toaster, lever and plate in place
    // after 0.55 s, and touches aimed earlier would chase moving nodes.
    void start() {
        game.room(4);
        ASSERT_NE(room(), nullptr);
        game.wait(0.6f);
    }
    // The second toast comes up 5.1 s after the press, so 5.2 s leaves both ready to be dragged.
    void toast() {
        game.tap(at(table(kLever)));
        game.wait(5.2f);
    }
    void slice(const char* toast, int toZone) {
        game.drag(grip(toast), at(zone(toZone)), 0.5f);
        game.wait(0.1f);
    }
    // The first 0.5 s lets the toaster leave and the plate settle, the remaining 3.05 s lets the
    // belt finish its intro. The check at the end makes a change in those times show up here
    // rather than as taps on the belt that do nothing.
    void toDecorating() {
        start();
        toast();
        slice(kToast1, 1);
        slice(kToast2, 2);
        game.wait(0.5f + 3.05f);
        ASSERT_TRUE(room()->getBelt().isIntroDone());
    }
    // Each turn is waited out before the next tap, so the strip is at rest on a page when the
    // caller looks up an item's place.
    void turnRight(int n) {
        for (int i = 0; i < n; ++i) {
            game.tap(rightArrow());
            game.wait(1.05f);
        }
    }
};

// --- the toaster ------------------------------------------------------------------------------

TEST_F(SandwichTest, OpeningBringsTheToasterThePlateAndAnArrowAtTheLever) {
    // Clearing the log first means the count of misses covers only the building of this room.
    game.log().clear();
    game.room(4);
    EXPECT_EQ(game.log().count("misses"), 0u) << "the layout holds every node the room and the contest use";
    // No time has passed since the room was built, so these are the starting places out of view:
    // the toaster at the left, the plate at the right. The hint arrow is not there yet either; it
    // follows once they have arrived.
    EXPECT_EQ(table(kToaster)->getPositionX(), -1000.f);
    EXPECT_EQ(table("panzi_zhizuo")->getPositionX(), 1000.f);
    EXPECT_EQ(room()->getHint().sprite(), nullptr);
    game.wait(0.55f);
    EXPECT_EQ(table(kToaster)->getPosition(), eng::Vec2(211.f, 610.5f));
    EXPECT_EQ(table("mianbaopian1_sanmingzhi_zhizuo")->getPosition(), eng::Vec2(170.f, 738.5f));
    EXPECT_EQ(table("mianbaopian2_sanmingzhi_zhizuo")->getPosition(), eng::Vec2(211.f, 762.5f));
    EXPECT_EQ(table(kLever)->getPosition(), eng::Vec2(384.f, 573.5f));
    EXPECT_EQ(table("panzi_zhizuo")->getPosition(), eng::Vec2(538.f, 306.f));
    // The second lever picture stays out of view at the left while the first one slides in with
    // the toaster.
    EXPECT_EQ(table("kaiguan2_mianbaoji_sanmingzhi_zhizuo")->getPositionX(), -1000.f);
    eng::Sprite* arrow = room()->getHint().sprite();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getParent(), room()->getDishStage());
    EXPECT_EQ(arrow->getRotation(), -90.f);
    EXPECT_EQ(arrow->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    game.wait(1.f);
    EXPECT_NEAR(arrow->getPositionY(), 695.f, 0.5f);
    EXPECT_EQ(arrow->getPositionX(), 420.f);
}

// The lever goes down and slowly up while the slices brown; the toast comes up at 4.9 and 5.1 s.
// A second press only clicks.
TEST_F(SandwichTest, TheLeverToastsOnceAndTheToastComesUpAfterFiveSeconds) {
    start();
    eng::Node* lever = table(kLever);
    game.sounds();
    game.down(at(lever));
    // The press alone only takes hold of the lever; the toasting is judged after the lift, when
    // the switch is no longer armed.
    EXPECT_EQ(room()->getClickTargetNode(), lever);
    game.up(at(lever));
    EXPECT_FALSE(room()->isSwitchArmed());
    EXPECT_TRUE(heard("liftbutton.mp3")) << "the press that toasts clicks";
    EXPECT_EQ(room()->getHint().sprite(), nullptr);
    eng::Node* browning1 = table("mianbaopian1_1_sanmingzhi_zhizuo");
    eng::Node* browning2 = table("mianbaopian2_1_sanmingzhi_zhizuo");
    EXPECT_TRUE(browning1->isVisible());
    // The browning picture is visible but fully transparent at first, because browning is a
    // fade-in over the raw slice. Checking visibility alone would not show how far it has got.
    EXPECT_EQ(browning1->getOpacity(), 0);
    EXPECT_TRUE(browning2->isVisible());
    game.wait(0.5f);
    // From its rest at (384, 573.5) the lever has gone 10 to the right and 139 down.
    EXPECT_NEAR(lever->getPositionX(), 394.f, 0.01f);
    EXPECT_NEAR(lever->getPositionY(), 434.5f, 0.01f) << "pressed down";
    ASSERT_NE(steam(), nullptr) << "steam rises out of the toaster";
    EXPECT_EQ(steam()->getPosition(), eng::Vec2(table(kToaster)->getContentSize().width * 0.5f,
                                                 table(kToaster)->getContentSize().height));
    // This is 2.5 s after the press: the first slice is partly browned while the second has not
    // begun.
    game.wait(2.f);
    EXPECT_GT(browning1->getOpacity(), 100);
    EXPECT_LT(browning1->getOpacity(), 200);
    EXPECT_EQ(browning2->getOpacity(), 0) << "the second slice browns later";
    game.wait(2.1f);  // 4.6 s
    EXPECT_NEAR(lever->getPositionY(), 573.5f, 0.01f) << "back up";
    EXPECT_EQ(browning1->getOpacity(), 255);
    EXPECT_FALSE(table(kToast1)->isVisible());
    // 4.95 s falls between the two pops at 4.9 and 5.1 s, so the first toast has replaced both its
    // raw and its browning picture while the second is still hidden.
    game.wait(0.35f);  // 4.95 s
    EXPECT_TRUE(table(kToast1)->isVisible());
    EXPECT_FALSE(table("mianbaopian1_sanmingzhi_zhizuo")->isVisible());
    EXPECT_FALSE(browning1->isVisible());
    EXPECT_FALSE(table(kToast2)->isVisible());
    game.wait(0.2f);  // 5.15 s
    EXPECT_TRUE(table(kToast2)->isVisible());
    EXPECT_FALSE(table("mianbaopian2_sanmingzhi_zhizuo")->isVisible());
    EXPECT_FALSE(browning2->isVisible());
    game.wait(0.5f);
    EXPECT_EQ(steam(), nullptr) << "the steam is gone after 4 s";

    // A lever that toasted again would be down at 434.5 half a second after the press, as seen
    // above, so finding it at rest after 0.6 s shows that it never moved.
    game.tap(at(lever));
    game.wait(0.6f);
    EXPECT_TRUE(heard("liftbutton.mp3"));
    EXPECT_EQ(lever->getPosition(), eng::Vec2(384.f, 573.5f)) << "the second press does not toast again";
    EXPECT_EQ(steam(), nullptr);
    EXPECT_EQ(room()->getClickTargetNode(), nullptr);
}

// A child pushes the lever down with a slide: a press that moves down on the lever toasts, one
// that slides up or away to the side does not.
TEST_F(SandwichTest, APressSlidingDownTheLeverToasts) {
    struct Case {
        eng::Vec2 by;
        bool toasts;
    };
    // The slide of (15, -140) ends close to where the lever itself goes when pressed, (10, -139)
    // from its rest, so it stands for a finger that follows the lever all the way down.
    for (const Case& c : {Case{{0, -60}, true}, Case{{15, -140}, true}, Case{{0, 60}, false}, Case{{80, 0}, false}}) {
        SCOPED_TRACE(testing::Message() << "slide " << c.by.x << ", " << c.by.y);
        // The room is opened again for each case, because a lever that has toasted stays disarmed
        // and would spoil the next one.
        start();
        const eng::Vec2 from = at(table(kLever));
        game.down(from);
        game.move(from + c.by * 0.5f);
        game.move(from + c.by);
        game.up(from + c.by);
        EXPECT_EQ(room()->isSwitchArmed(), !c.toasts);
        EXPECT_EQ(room()->getClickTargetNode(), nullptr);
        // 5.3 s is past the second pop at 5.1 s, so a toast still hidden now means that nothing
        // was toasted, not that it is late.
        game.wait(5.3f);
        EXPECT_EQ(table(kToast1)->isVisible(), c.toasts);
        EXPECT_EQ(table(kToast2)->isVisible(), c.toasts);
    }
}

// --- the toast onto the plate -----------------------------------------------------------------

// Slice 1 becomes the bottom slice and slice 2 the top, whichever zone and order.
TEST_F(SandwichTest, EitherZoneTakesEitherSlice) {
    struct Case {
        const char* first;
        int firstZone;
        const char* second;
        // These are three of the four ways to put the slices on different zones; the fourth, slice
        // 1 onto zone 1 and then slice 2 onto zone 2, is the one toDecorating() uses.
        int secondZone;
    } cases[] = {{kToast1, 2, kToast2, 1}, {kToast2, 2, kToast1, 1}, {kToast2, 1, kToast1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " onto zone " << c.firstZone);
        start();
        toast();
        eng::Node* first = table(c.first);
        // Pressing a toast without moving it already shows where it belongs: the arrow points at
        // the bottom slice's spot for the first toast and at zone 2 for the second, although
        // either zone accepts both.
        game.down(grip(c.first));
        ASSERT_NE(room()->getHint().sprite(), nullptr);
        const eng::Node* pointedAt = c.first == kToast1 ? table(kBottomSpot) : zone(2);
        EXPECT_EQ(room()->getHint().sprite()->getPosition(), pointedAt->getPosition());
        EXPECT_EQ(room()->getHint().sprite()->getAnchorPoint(), eng::Vec2(0.f, 1.f));
        game.up(grip(c.first));
        // The toast was let go where it stood; the pause lets it come to rest before slice() looks
        // up where to take hold of it.
        game.wait(0.4f);
        game.sounds();
        slice(c.first, c.firstZone);
        EXPECT_TRUE(heard("tiedongxi.mp3"));
        EXPECT_FALSE(first->isVisible());
        EXPECT_EQ(room()->getDropTargetNode(), nullptr);
        EXPECT_EQ(room()->getHint().sprite(), nullptr);
        eng::Node* bottom = table(kBottomSpot);
        eng::Node* top = dish(kTopSlice);
        // With one slice down, which picture appears depends on the toast and not on the zone: the
        // first toast dropped on zone 2 still shows the bottom slice and leaves the top hidden.
        EXPECT_EQ(bottom->isVisible(), c.first == kToast1);
        EXPECT_EQ(top->isVisible(), c.first == kToast2);
        slice(c.second, c.secondZone);
        EXPECT_TRUE(bottom->isVisible());
        EXPECT_TRUE(top->isVisible());
    }
}

TEST_F(SandwichTest, AToastLetGoAwayFromThePlateOrOntoATakenSpotFliesBack) {
    start();
    toast();
    eng::Node* toast1 = table(kToast1);
    // The point (700, 900) is away from both zones, so the lift counts as a miss. The arrow goes
    // at once, while the toast needs up to 0.4 s to fly home.
    game.drag(at(toast1), {700, 900}, 0.4f);
    EXPECT_EQ(room()->getHint().sprite(), nullptr);
    game.wait(0.4f);
    EXPECT_TRUE(toast1->isVisible());
    EXPECT_FALSE(table(kBottomSpot)->isVisible());

    // Its spot already shown: it does not land again.
    table(kBottomSpot)->setVisible(true);
    game.sounds();
    slice(kToast1, 1);
    // The landing sound is the sign of an accepted slice; without it the toast has to be back and
    // visible after its flight.
    EXPECT_FALSE(heard("tiedongxi.mp3"));
    game.wait(0.4f);
    EXPECT_TRUE(toast1->isVisible());
    EXPECT_EQ(room()->getDropTargetNode(), nullptr);
}

// The lift after the second slice starts decorating, once: a touch the room takes while the plate
// is still moving does not send the toaster and the belt again.
TEST_F(SandwichTest, TheLiftAfterTheSecondSliceBringsTheBeltOnce) {
    start();
    toast();
    slice(kToast2, 1);
    EXPECT_FLOAT_EQ(table(kToaster)->getPositionX(), 211.f) << "one slice is not enough";
    const float beltY = room()->getBelt().root()->getPositionY();
    slice(kToast1, 2);
    game.wait(0.1f);
    game.tap(at(table(kLever)));  // the lever is still there, on its way out
    game.wait(0.4f);
    // Both end exactly 500 left of their places, the toaster at 211 - 500 = -289. If the tap on
    // the lever had started the change again, a further shift would show here.
    EXPECT_FLOAT_EQ(table(kToaster)->getPositionX(), 211.f - 500.f);
    EXPECT_FLOAT_EQ(table(kLever)->getPositionX(), 384.f - 500.f);
    EXPECT_EQ(table("panzi_zhizuo")->getPosition(), eng::Vec2(379.5f, 507.5f));
    EXPECT_FLOAT_EQ(table("panzi_zhizuo")->getScale(), 1.f);
    EXPECT_EQ(table(kBottomSpot)->getPosition(), eng::Vec2(286.f, 488.f));
    EXPECT_FLOAT_EQ(table(kBottomSpot)->getScale(), 1.f);
    // The top slice waits open beside the plate at (621, 357); closing the sandwich later brings
    // it to (230, 268).
    EXPECT_EQ(dish(kTopSlice)->getPosition(), eng::Vec2(621.f, 357.f));
    EXPECT_FLOAT_EQ(dish(kTopSlice)->getScale(), 1.f);
    EXPECT_FLOAT_EQ(room()->getBelt().root()->getPositionY(), beltY) << "the belt rose once";
    EXPECT_TRUE(room()->getBelt().isIntroStarted());
    // The bottom slice of the finished sandwich lies where the plate's bottom slice lies.
    EXPECT_EQ(at(dish("mianbaopian_pan_sanmingzhi_zhizuo")), at(table(kBottomSpot)));
}

// --- the belt ---------------------------------------------------------------------------------

TEST_F(SandwichTest, TheRightArrowTurnsWhenLiftedWithin20Units) {
    toDecorating();
    struct Case {
        eng::Vec2 slide;
        // The limit is below 20 on each axis separately: 19 turns and 20 does not, yet (-19, 19)
        // turns although it is about 27 units away in a straight line.
        bool turns;
    } cases[] = {{{19, 0}, true}, {{20, 0}, false}, {{0, -25}, false}, {{-19, 19}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slid by " << c.slide.x << ", " << c.slide.y);
        // The page is read anew for each case because the cases that turn change it. A turn to the
        // right lowers the number by one, so the four cases lead from 0 to -1, stay there twice,
        // and end at -2.
        const int page = room()->getBelt().currentPage();
        game.down(rightArrow());
        EXPECT_EQ(room()->getBelt().currentPage(), page) << "nothing before the lift";
        game.frames(1);
        game.move(rightArrow() + c.slide);
        EXPECT_EQ(room()->getDropTargetNode(), nullptr) << "the arrow is never carried";
        game.up(rightArrow() + c.slide);
        EXPECT_EQ(room()->getBelt().currentPage(), c.turns ? page - 1 : page);
        EXPECT_EQ(room()->getClickTargetNode(), nullptr);
        game.wait(1.05f);
    }
}

TEST_F(SandwichTest, TheBeltsEndsHoldPastTheirPlaceAndItHidesAsItLeaves) {
    toDecorating();
    eng::Node* strip = room()->getBelt().strip();
    // Right of the first page's place still bounces rather than turning back.
    strip->setPositionX(4.f);
    // At 4 the strip is slightly past the first page's place at 0. The left arrow swings it out to
    // 10 and back to 0, and the page number stays 0.
    game.tap(leftArrow());
    game.wait(0.5f);
    EXPECT_FLOAT_EQ(strip->getPositionX(), 10.f);
    game.wait(0.65f);
    EXPECT_FLOAT_EQ(strip->getPositionX(), 0.f);
    EXPECT_EQ(room()->getBelt().currentPage(), 0);
    // Left of the last page's place does not turn on.
    strip->setPositionX(-3080.f);
    // The page turn is called directly here, without the arrow; 8 units beyond the last page's
    // place the strip has to stay where it is.
    room()->decodePage(true);
    game.wait(1.05f);
    EXPECT_FLOAT_EQ(strip->getPositionX(), -3080.f);

    // -3072 is four steps of 768 from the first page, the place of the fifth and last one. From
    // exactly here the right arrow ends the belt instead of turning it.
    strip->setPositionX(-3072.f);
    game.tap(rightArrow());
    EXPECT_FALSE(room()->getBelt().root()->isVisible()) << "hidden as it starts to leave";
    EXPECT_EQ(room()->getBelt().pageDots(), nullptr);
    EXPECT_NE(MenuLayer::newestButtons().backMenuSprite, nullptr);
}

// --- fillings ---------------------------------------------------------------------------------

TEST_F(SandwichTest, ATappedFillingBecomesItsHolderPictureAndTheHolderKeepsItsChildren) {
    toDecorating();
    eng::Node* holder = dish("shucai");
    // The extra child shows that the holder only changes its picture: if the holder were replaced
    // by a new sprite, the mark would lose its parent.
    eng::Node* mark = eng::Node::create();
    holder->addChild(mark);
    game.sounds();
    game.tap(at(item("shucai", "shucai2_sanmingzhi_zhizuo")));
    EXPECT_TRUE(heard("liftbutton.mp3"));
    game.wait(0.25f);
    // The second tap comes 0.25 s into the first flight and is ignored: 0.6 s after the first tap
    // the holder shows variant 2, not 3.
    game.tap(at(item("shucai", "shucai3_sanmingzhi_zhizuo")));  // while the first still flies
    game.wait(0.35f);
    EXPECT_EQ(pictureOf(holder), "_shucai2_sanmingzhi_zhizuo.png");
    EXPECT_EQ(mark->getParent(), holder);
    game.tap(at(item("shucai", "shucai1_sanmingzhi_zhizuo")));
    game.wait(0.6f);
    EXPECT_EQ(pictureOf(holder), "_shucai1_sanmingzhi_zhizuo.png") << "a new variant replaces the old";
    EXPECT_EQ(room()->getClickTargetNode(), nullptr);

    // Every page fills its own holder.
    const char* groups[] = {"rou", "haixian", "jiaxian", "zalei"};
    // The groups are listed in belt order, because each pass turns exactly one page before it
    // taps. For "rou" the item is "rou3_sanmingzhi_zhizuo" and the holder's picture becomes
    // "_rou3_sanmingzhi_zhizuo.png".
    for (const char* group : groups) {
        turnRight(1);
        const std::string name = std::string(group) + "3_sanmingzhi_zhizuo";
        game.tap(at(item(group, name.c_str())));
        game.wait(0.6f);
        EXPECT_EQ(pictureOf(dish(group)), "_" + name + ".png");
    }
    // The first holder still has its own filling, so the later pages have not written into it.
    EXPECT_EQ(pictureOf(holder), "_shucai1_sanmingzhi_zhizuo.png");

    // The page's tray only clicks.
    game.tap(at(item("zalei", "panzi_gongjulan_zhizuo")) + eng::Vec2(0, -70));
    game.wait(0.3f);
    EXPECT_EQ(room()->getClickTargetNode(), nullptr);
}

TEST_F(SandwichTest, ADraggedFillingLandsOnlyWhenLiftedOverItsHolder) {
    toDecorating();
    // Three turns from the vegetables pass "rou" and "haixian" and reach "jiaxian".
    turnRight(3);
    eng::Node* cheese = item("jiaxian", "jiaxian1_sanmingzhi_zhizuo");
    eng::Node* holder = dish("jiaxian");
    // The picture of the unfilled holder is kept, so the missed drop can be shown to have changed
    // nothing.
    const std::string empty = pictureOf(holder);
    game.drag(at(cheese), {600, 850}, 0.4f);
    // What flies home is a separate icon, not the item on the belt; it exists until the flight
    // ends, within 0.4 s.
    EXPECT_NE(room()->getDropIcon(), nullptr) << "flying home";
    game.wait(0.4f);
    EXPECT_EQ(room()->getDropIcon(), nullptr);
    EXPECT_TRUE(cheese->isVisible());
    EXPECT_EQ(pictureOf(holder), empty);

    // Lifted over the bread.
    game.drag(at(cheese), at(table(kBottomSpot)), 0.4f);
    // No time passes between the lift and this check: over the bread the filling is taken at once
    // and the icon goes with it, unlike the flight home after a miss.
    EXPECT_EQ(pictureOf(holder), "_jiaxian1_sanmingzhi_zhizuo.png");
    EXPECT_EQ(room()->getDropIcon(), nullptr);
    EXPECT_EQ(room()->getDropTargetNode(), nullptr);
    EXPECT_TRUE(cheese->isVisible()) << "back on the belt";
    // The item is visible again at once but needs a moment to reach its full size, so the scale is
    // checked only after 0.25 s.
    game.wait(0.25f);
    EXPECT_FLOAT_EQ(cheese->getScale(), 1.f);
}

// --- closing and leaving ----------------------------------------------------------------------

TEST_F(SandwichTest, LeavingTheLastPageClosesTheSandwich) {
    toDecorating();
    turnRight(4);
    eng::Node* top = dish(kTopSlice);
    // The group's place is kept before the belt leaves, since the closed sandwich is checked
    // against it as a shift of 100 to the right.
    const eng::Vec2 group = dishGroup()->getPosition();
    game.tap(rightArrow());
    EXPECT_FALSE(room()->getBelt().root()->isVisible());
    EXPECT_EQ(room()->getBelt().pageDots(), nullptr);
    EXPECT_NE(MenuLayer::newestButtons().backMenuSprite, nullptr) << "Next is shown";
    game.wait(0.52f);
    EXPECT_EQ(top->getPosition(), eng::Vec2(230.f, 268.f));
    EXPECT_TRUE(top->isVisible());
    // The bottom slice on the work table gives way to the one inside the dish group, which lies at
    // the same place. From then on the whole sandwich is in one group, and moving that group
    // leaves no slice behind.
    EXPECT_FALSE(table(kBottomSpot)->isVisible());
    EXPECT_TRUE(dish("mianbaopian_pan_sanmingzhi_zhizuo")->isVisible());
    game.wait(0.5f);
    EXPECT_EQ(dishGroup()->getPosition(), group + eng::Vec2(100.f, 0.f));
}

// --- broken input -----------------------------------------------------------------------------

// A touch the system takes away while a slice is carried: it flies home, nothing stays held.
TEST_F(SandwichTest, ACancelledDragLeavesNothingHeld) {
    start();
    toast();
    eng::Node* toast2 = table(kToast2);
    game.down(grip(kToast2));
    game.frames(1);
    game.move(grip(kToast2) + eng::Vec2(30, -40));
    // The move has to turn the press into a drag first; otherwise the cancel would only end a
    // press and the flight home would go untested.
    ASSERT_EQ(room()->getDropTargetNode(), toast2);
    eng::Director::getInstance()->getEventDispatcher().touchCancelled(0, grip(kToast2) + eng::Vec2(30, -40));
    game.wait(0.4f);
    EXPECT_EQ(room()->getClickTargetNode(), nullptr);
    EXPECT_EQ(room()->getDropTargetNode(), nullptr);
    EXPECT_TRUE(toast2->isVisible());
    // A full drag afterwards shows that the cancelled touch no longer blocks the room.
    slice(kToast2, 2);
    EXPECT_TRUE(dish(kTopSlice)->isVisible()) << "the room takes touches again";
}

// A dish stage whose work table and dish group are empty: one line names what it misses, and no
// touch, lever or page does anything.
TEST_F(SandwichTest, AnEmptyDishStageIsReportedAndTouchesDoNothing) {
    start();
    game.log().clear();
    // The made-up stage has the names the room looks for, "sanmingzhi" with "1" and "2" below it,
    // but nothing inside those two, so the lookups fail one level further down.
    eng::Node* ui = eng::Node::create();
    eng::Node* stage = eng::Node::create();
    stage->setName("sanmingzhi");
    ui->addChild(stage);
    for (const char* name : {"1", "2"}) {
        eng::Node* part = eng::Node::create();
        part->setName(name);
        stage->addChild(part);
    }
    game.scene()->addChild(ui);
    SanMingZhi* broken = SanMingZhi::create();
    // The room gets its stage before it joins the scene, so it already has the empty stage when it
    // enters.
    broken->setReaderUINode(ui);
    game.scene()->addChild(broken);
    EXPECT_EQ(game.log().count("dish stage misses"), 1u);
    EXPECT_EQ(game.log().count("\"1/kaiguan1_mianbaoji_sanmingzhi_zhizuo\""), 1u);
    EXPECT_EQ(game.log().count("\"2/sanmingzhi/zalei\""), 1u);
    eng::Touch t;
    for (eng::Vec2 p : {eng::Vec2(384, 573), eng::Vec2(722, 120), eng::Vec2(170, 773), eng::Vec2(286, 488)}) {
        t.setTouchInfo(3, p, true);
        // The handlers are called directly on this room because the intact room from start() is
        // still in the scene, and a finger sent through the game could reach that one as well.
        broken->onTouchBegan(&t, nullptr);
        broken->onTouchMoved(&t, nullptr);
        broken->onTouchEnded(&t, nullptr);
    }
    // With no lever or toast to touch, the later steps cannot be reached by playing, so each is
    // called by itself. The 6 s afterwards are longer than a whole toasting, giving anything that
    // was scheduled time to run.
    broken->onMianBaoJiAction();
    broken->addMianBaoPianScale();
    broken->closeSandwich();
    broken->decodePrintScreenSanMingZhi();
    game.wait(6.f);
    EXPECT_EQ(game.log().count("no dish group"), 1u);
}

// --- the whole sandwich -----------------------------------------------------------------------

// The whole sandwich on a phone window from the food choice; the captured sandwich is saved and
// looked at.
TEST(SandwichRoadTest, WholeSandwichFromTheFoodChoiceToTheBoxChoice) {
    GameHarness game{test::kPhone};
    game.room(6);
    game.wait(3.1f);
    game.tapNode("#100/page/bolizhao_shiwu_sanmingzhi");
    game.wait(1.8f);
    ASSERT_EQ(game.currentRoom(), "4");
    auto* room = dynamic_cast<SanMingZhi*>(game.find("#100"));
    ASSERT_NE(room, nullptr);
    game.wait(0.6f);
    // The names are followed from the dish stage down: the toasts and the lever lie under "1", the
    // two zones directly under the stage.
    auto at = [&](std::initializer_list<const char*> names) {
        return eng::worldCentreOf(WorkshopKit::child(room->getDishStage(), names));
    };
    game.tap(at({"1", kLever}));
    game.wait(5.3f);
    game.drag(at({"1", kToast1}), at({"mianbaopiantouming1"}), 0.6f);
    // The second toast can be taken at its centre here, without the offset grip() adds, because
    // the first one in front of it has already gone to the plate.
    game.drag(at({"1", kToast2}), at({"mianbaopiantouming2"}), 0.6f);
    game.wait(3.7f);
    ASSERT_TRUE(room->getBelt().isIntroDone());
    auto beltItem = [&](const char* page, int variant) {
        const std::string name = std::string(page) + std::to_string(variant) + "_sanmingzhi_zhizuo";
        return eng::worldCentreOf(WorkshopKit::child(room->getBelt().strip(), {page, name.c_str()}));
    };
    const eng::Vec2 right = eng::worldCentreOf(room->getBelt().rightArrow());
    // The fillings stand in belt order, since each is followed by one tap on the right arrow. The
    // fifth of those taps leaves the last page and closes the sandwich.
    const std::pair<const char*, int> fillings[] = {{"shucai", 1}, {"rou", 1}, {"haixian", 1}, {"jiaxian", 1}, {"zalei", 1}};
    for (const auto& [page, variant] : fillings) {
        game.tap(beltItem(page, variant));
        game.wait(0.6f);
        game.tap(right);
        game.wait(1.1f);
    }
    // Together with the 1.1 s after the last tap this outlasts the closing, which takes about one
    // second, so the picture shows the sandwich at rest.
    game.wait(1.f);
    game.shot("sandwich_closed.png");
    game.tapNode("backMenuSprite");
    game.wait(0.3f);
    EXPECT_EQ(game.currentRoom(), "7");
    EXPECT_EQ(GameData::getInstance()->getFoodNum(), 1);
    eng::RenderTarget* picture = test::savedDish(game, "sanmingzhi_bc", 462, 418);
    ASSERT_NE(picture, nullptr);

    // The captured sandwich: the toast on top, the lettuce and the cheese showing at its edges.
    const std::vector<uint8_t> px = picture->readPixels();
    // The colours are matched with a tolerance of 20 and counted against a lower bound, so small
    // differences in drawing pass while a missing layer does not. The toast covers most of the
    // sandwich and has to reach 10000 pixels; lettuce and cheese show only at the edges and need
    // far fewer.
    EXPECT_GT(test::pixelsNear(px, {0xec, 0xb0, 0x65}, 20), 10000) << "the top slice";
    EXPECT_GT(test::pixelsNear(px, {0x3f, 0x9a, 0x33}, 20) + test::pixelsNear(px, {0x58, 0xb4, 0x44}, 20), 300)
        << "lettuce";
    EXPECT_GT(test::pixelsNear(px, {0xf9, 0xca, 0x24}, 20), 100) << "cheese";
}

}  // namespace
