// The sushi room, headless in simulated time: the tub and the paddle, the rice, the belt's two page
// sets, fillings, the rolling, cutting along the lines, toppings on the four pieces, the capture of
// one piece, and touches the system takes away.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameData.h"
#include "app/MenuLayer.h"
#include "paint/DrawImageManager.h"
#include "platform/Director.h"
#include "platform/NodePath.h"
#include "platform/Random.h"
#include "platform/RenderTarget.h"
#include "platform/Sprite.h"
#include "platform/Touch.h"
#include "tests/support/CanvasPixels.h"
#include "tests/support/FinishedDish.h"
#include "tests/support/GameHarness.h"
#include "workshops/ShouSi.h"
#include "workshops/WorkshopKit.h"

using test::GameHarness;

namespace {

constexpr const char* kPaddle = "shaozi1_shousi_zhizuo";
constexpr const char* kTub = "mipen1_2_shousi_zhizuo";
constexpr const char* kKnife = "dao1_shousi_zhizuo";
// The first piece is the original, whose holders have plain names such as "haixian"; the holders
// in the three copies end in "_Copy".
const char* const kPieces[] = {"shousi", "shousi_Copy", "shousi_Copy_0", "shousi_Copy_1"};

// The helpers build on one another: toToppings() runs toCutting(), which runs toFillings(), which
// runs start() and spreadRice(). A failed ASSERT in a helper returns from that helper only, so the
// test that called it goes on.
class SushiTest : public ::testing::Test {
protected:
    // On this 768 by 1024 window one belt page is 768 units wide, which the strip positions in the
    // tests rely on.
    GameHarness game{test::kTablet};

    // Looked up afresh at every call, because building the room again replaces the node. It is
    // null when another room is running, which the random touch test makes use of.
    ShouSi* room() const { return dynamic_cast<ShouSi*>(game.find("#100")); }
    // The stage's groups are named by number: "1" holds the table with tub, paddle, mat and rice,
    // "2" the filling holders and the rolling pictures, "3" the cutting board and "4" the cut
    // pieces.
    eng::Node* stage(std::initializer_list<const char*> path) const {
        return WorkshopKit::child(room()->getDishStage(), path);
    }
    eng::Node* table(const char* name) const { return stage({"1", name}); }
    eng::Node* board(const char* name) const { return stage({"3", name}); }
    // Belt items hang below the strip by page and name. Their world position moves with the strip,
    // so ask for it after a turn has ended.
    eng::Node* item(const char* page, const char* name) const {
        return WorkshopKit::child(room()->getBelt().strip(), {page, name});
    }
    static eng::Vec2 at(const eng::Node* n) { return eng::worldCentreOf(n); }
    eng::Vec2 leftArrow() const { return at(room()->getBelt().leftArrow()); }
    eng::Vec2 rightArrow() const { return at(room()->getBelt().rightArrow()); }
    // Gives an empty name for a null node or one that is not a sprite, so a missing node shows as
    // a wrong picture and not as a crash.
    static std::string pictureOf(const eng::Node* n) {
        auto* s = dynamic_cast<const eng::Sprite*>(n);
        return s ? s->getFileName() : "";
    }
    static bool contains(const std::vector<std::string>& v, const char* s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }

    // Whether the room claims a touch-down there (asked directly, so nothing else sees it).
    bool claims(eng::Vec2 p) {
        // Sends a touch-down without a lift, past the harness. A claimed touch still has its
        // effect: in the belt test, claiming the left arrow turns the page back.
        eng::Touch t;
        t.setTouchInfo(7, p, true);
        return room()->onTouchBegan(&t, nullptr);
    }
    // One finger along the points, a move a frame.
    void stroke(std::initializer_list<eng::Vec2> points) {
        // For three points this is down, frame, move, frame, move, frame, up, with the lift at the
        // last point. The list needs at least one point.
        const eng::Vec2* p = points.begin();
        game.down(*p);
        for (++p; p != points.end(); ++p) {
            game.frames(1);
            game.move(*p);
        }
        game.frames(1);
        game.up(*(points.end() - 1));
    }

    void start() {
        game.room(3);
        ASSERT_NE(room(), nullptr);
        game.wait(0.6f);  // the opening slide-in
    }
    // The paddle over the middle of the rice and lifted: the rice step ends.
    void spreadRice() {
        // Both places are read before the finger goes down, while paddle and rice are at rest.
        const eng::Vec2 paddle = at(table(kPaddle));
        const eng::Vec2 rice = at(table("mi_shousi_zhizuo"));
        stroke({paddle, paddle + eng::Vec2(-30, -20), rice + eng::Vec2(60, 40), rice + eng::Vec2(100, 40)});
        game.wait(0.35f);  // the carried paddle is home
    }
    void toFillings() {
        start();
        spreadRice();
        ASSERT_TRUE(room()->getBelt().isIntroStarted());
        // Until the opening scroll has ended the belt refuses its items and arrows, so a tap made
        // sooner would be lost.
        game.wait(3.05f);
        ASSERT_TRUE(room()->getBelt().isIntroDone());
    }
    void turnRight(int n) {
        // A turn takes half a second, and 0.55 s lets the strip come to rest before the next tap.
        // Keep n short of the last page: a tap on the arrow there ends the page set.
        for (int i = 0; i < n; ++i) {
            game.tap(rightArrow());
            game.wait(0.55f);
        }
    }
    // From the fillings to the knife waiting on the board.
    void toCutting() {
        toFillings();
        // Two turns reach the third and last page, and the tap after them starts the rolling. The
        // wait covers the rolling and the knife's way onto the board. No filling is chosen on the
        // way.
        turnRight(2);
        game.tap(rightArrow());
        game.wait(3.05f);
        ASSERT_TRUE(stage({"3"})->isVisible());
    }
    // The knife down through the three lines, first to last, and lifted.
    void cutAll() {
        // The whole path is worked out before the knife goes down, since a cut hides its line. All
        // three lines use the height of the first.
        const eng::Vec2 knife = at(board(kKnife));
        const float y = at(board("xuxian1_shousi_zhizuo")).y;
        std::vector<eng::Vec2> path = {knife, knife + eng::Vec2(-10, 10)};
        for (const char* line : {"xuxian1_shousi_zhizuo", "xuxian2_shousi_zhizuo", "xuxian3_shousi_zhizuo"}) {
            const float x = at(board(line)).x;
            // Two moves for each line, one 60 above its middle and one 60 below. With the knife's
            // place and the first short pull that makes eight points.
            path.push_back({x + 1, y + 60});
            path.push_back({x, y - 60});
        }
        // Does what stroke() does, but from a vector, because the path is built in a loop and an
        // initializer list cannot be.
        game.down(path[0]);
        for (std::size_t i = 1; i < path.size(); ++i) {
            game.frames(1);
            game.move(path[i]);
        }
        game.frames(1);
        game.up(path.back());
    }
    void toToppings() {
        toCutting();
        cutAll();
        // The pieces come about 1.05 s after the lift and slide in for 0.5 s; the rest is the
        // belt's scroll with the topping pages.
        game.wait(1.05f + 0.5f + 3.05f);
        ASSERT_TRUE(stage({"4"})->isVisible());
    }
};

// --- the tub, the paddle and the rice --------------------------------------------------------

TEST_F(SushiTest, OpeningAndTheTubThatOnlyGrowsThePaddle) {
    // The room is built without start(), which would wait out the slide-in and hide the starting
    // places, 1000 to the right and 1000 to the left.
    game.room(3);
    EXPECT_EQ(table(kTub)->getPositionX(), 1000.f);
    EXPECT_EQ(table(kPaddle)->getPositionX(), 1000.f);
    EXPECT_EQ(table("zhulian_shousi_zhizuo")->getPositionX(), -1000.f);
    EXPECT_FALSE(stage({"3"})->isVisible());
    EXPECT_FALSE(stage({"4"})->isVisible());
    game.wait(0.6f);
    EXPECT_EQ(table(kTub)->getPosition(), eng::Vec2(607.5f, 539.5f));
    EXPECT_EQ(table("mipen1_1_shousi_zhizuo")->getPosition(), eng::Vec2(607.5f, 539.5f));
    EXPECT_EQ(table(kPaddle)->getPosition(), eng::Vec2(637.22f, 627.58f));
    EXPECT_EQ(table("zhulian_shousi_zhizuo")->getPosition(), eng::Vec2(290.f, 540.f));

    // Held, the tub makes the paddle bigger; it never drags, and its tap does nothing else.
    eng::Node* paddle = table(kPaddle);
    const eng::Vec2 tub = at(table(kTub)) - eng::Vec2(0, 50);  // its body, below the paddle
    struct Case {
        const char* what;
        eng::Vec2 to;
    } cases[] = {{"tapped", {0, 0}}, {"pulled away", {-200, 150}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reading the sounds also empties the record, so the check below hears this case alone.
        game.sounds();
        game.down(tub);
        EXPECT_EQ(room()->getClickTargetNode(), table(kTub));
        EXPECT_FLOAT_EQ(paddle->getScale(), 1.1f);
        game.wait(0.3f);
        // For the tapped case both moves stay on the same spot; for the other the finger goes
        // halfway and then the full (-200, 150). Neither may give a drop target.
        game.move(tub + c.to * 0.5f);
        game.move(tub + c.to);
        EXPECT_EQ(room()->getDropTargetNode(), nullptr);
        EXPECT_FLOAT_EQ(paddle->getScale(), 1.1f) << "while the finger is down";
        game.up(tub + c.to);
        EXPECT_FLOAT_EQ(paddle->getScale(), 1.f);
        EXPECT_TRUE(table(kTub)->isVisible());
        EXPECT_FALSE(contains(game.sounds(), "liftbutton.mp3"));
        EXPECT_EQ(room()->getClickTargetNode(), nullptr);
    }
}

TEST_F(SushiTest, TheFirstTouchOfTheRiceEndsTheRiceStepAtTheLift) {
    start();
    eng::Node* paddle = table(kPaddle);
    eng::Node* rice = table("mi_shousi_zhizuo");
    const eng::Vec2 home = at(paddle);
    // The rice's right edge in world units; the paddle comes from the right, so this is the edge
    // its square meets first.
    const float riceRight = rice->convertToWorldSpace({rice->getContentSize().width, 0}).x;
    // Half the side of the paddle's landing square, cut to whole units twice. A paddle 206 wide
    // would give 51.5, then 51, then 25. The arithmetic has to match the room's to the unit, since
    // the test works one unit on either side of the limit.
    const int half = static_cast<int>(0.25f * paddle->getContentSize().width) / 2;

    // Picked, the paddle points its arrow at the rice; its first move takes the arrow away.
    game.down(home);
    // Checked with the finger down and before any move, as the first moves take the arrow away.
    ASSERT_TRUE(room()->getHint().isShown());
    game.frames(1);
    game.move(home + eng::Vec2(-20, -20));
    game.frames(1);
    game.move(home + eng::Vec2(-40, -30));
    EXPECT_FALSE(room()->getHint().isShown());
    // Lifted short of the rice (its square one unit short of the rice's box): nothing changes.
    game.move({riceRight + half + 1, 540});
    game.frames(1);
    game.up({riceRight + half + 1, 540});
    // Lets the carried copy fly home; the paddle on the table is then visible again.
    game.wait(0.35f);
    EXPECT_FALSE(room()->isRiceSpread());
    EXPECT_TRUE(paddle->isVisible()) << "home again";
    EXPECT_EQ(room()->getDropTargetNode(), nullptr);
    game.wait(0.5f);
    EXPECT_EQ(table(kTub)->getPosition(), eng::Vec2(607.5f, 539.5f));
    EXPECT_FALSE(room()->getBelt().root()->isVisible());

    // One move whose square just meets the rice's box is enough, however little is painted.
    const eng::Vec2 edge{riceRight + half, 540};
    // The last move and the lift are at the same point, where the square's left side lies on the
    // rice's right edge.
    stroke({home, home + eng::Vec2(-30, -30), edge});
    EXPECT_TRUE(room()->isRiceSpread());
    const float h = 200.f;  // the carried paddle's height, at scale 1 on this window
    // The paddle paints at its head, not under the finger. With a height of 200 the head is 80.6
    // to the left of the finger and 59.2 below it.
    const eng::Vec2 head = edge - eng::Vec2(0.5f * h * 0.806087f, 0.5f * h * 0.591797f);
    game.wait(0.1f);
    const char* canvas = "mi_shousi_zhizuoTouMing.png";
    // The canvas is read in the rice's own node space, so the world point is converted first. Full
    // alpha means rice was painted there.
    EXPECT_EQ(test::canvasAlpha(canvas, rice->convertToNodeSpace(head)), 255)
        << "rice is spread at the paddle's head";
    // A spot well away from the short stroke stays clear: ending the step does not fill in the
    // rest of the rice.
    EXPECT_EQ(test::canvasAlpha(canvas, rice->convertToNodeSpace({riceRight - 300, 440})), 0);
    // 0.55 s after the lift the half-second moves are over. Tub and paddle have gone 1000 to the
    // right, from 607.5 to 1607.5, while mat and rice now share one place.
    game.wait(0.45f);
    EXPECT_FLOAT_EQ(table(kTub)->getPositionX(), 1607.5f) << "tub and paddle leave to the right";
    EXPECT_FLOAT_EQ(table("mipen1_1_shousi_zhizuo")->getPositionX(), 1607.5f);
    EXPECT_EQ(table("zhulian_shousi_zhizuo")->getPosition(), eng::Vec2(377.5f, 537.f));
    EXPECT_EQ(rice->getPosition(), eng::Vec2(377.5f, 537.f));
    EXPECT_TRUE(room()->getBelt().root()->isVisible());
    EXPECT_EQ(room()->getBelt().panel()->getPosition(), ToolBelt::kPanelIn);
    EXPECT_TRUE(room()->getBelt().isIntroStarted());
}

// --- the belt ------------------------------------------------------------------------------------

TEST_F(SushiTest, BeltScrollsInThenTurnsInHalfASecondAndBouncesAtTheFirstPage) {
    start();
    spreadRice();
    eng::Node* strip = room()->getBelt().strip();
    // Three pages of 768 put the last one at -1536, and the strip scrolls from there back to 0.
    EXPECT_LT(strip->getPositionX(), -1000.f) << "the opening scroll starts at the last page";
    // Item and arrow are both refused while the strip scrolls, although they are drawn and moving
    // under the finger.
    EXPECT_FALSE(claims(at(item("shucaitiao", "shucaitiao1_shousi_zhizuo"))));
    EXPECT_FALSE(claims(rightArrow()));
    game.tap(at(MenuLayer::newestButtons().XMenuSprite));
    EXPECT_NE(MenuLayer::newestButtons().homeMenuSprite, nullptr) << "the menu bar still unfolds";
    game.tap(at(MenuLayer::newestButtons().XMenuSprite));
    game.wait(3.f);
    ASSERT_TRUE(room()->getBelt().isIntroDone());
    EXPECT_EQ(strip->getPositionX(), 0.f);
    ASSERT_NE(room()->getBelt().pageDots(), nullptr);
    EXPECT_EQ(room()->getBelt().pageDots()->getChildrenCount(), 3u);

    // The touch is refused, yet the strip still answers: it goes 10 to the right, comes back to 0,
    // and the page stays 0.
    EXPECT_FALSE(claims(leftArrow())) << "the first page only bounces";
    game.wait(0.5f);
    EXPECT_FLOAT_EQ(strip->getPositionX(), 10.f);
    game.wait(0.65f);
    EXPECT_FLOAT_EQ(strip->getPositionX(), 0.f);
    EXPECT_EQ(room()->getBelt().currentPage(), 0);

    game.tap(rightArrow());
    game.wait(0.25f);
    // Halfway through the half-second turn the strip is near half a page, 768 / 2. The tolerance
    // of 20 allows for a frame or so of difference.
    EXPECT_NEAR(strip->getPositionX(), -384.f, 20.f);
    game.wait(0.27f);
    EXPECT_EQ(strip->getPositionX(), -768.f);
    // Pages count downwards: 0 is the first, -1 the second, -2 the third, in step with the strip's
    // position of 0, -768 and -1536.
    EXPECT_EQ(room()->getBelt().currentPage(), -1);
    EXPECT_TRUE(claims(leftArrow()));
    game.wait(0.55f);
    EXPECT_EQ(strip->getPositionX(), 0.f);
}

// Held on page 2 until the strip has reached page 3, the right arrow ends the page set at the lift.
TEST_F(SushiTest, HoldingTheRightArrowIntoTheLastPageEndsThePageSet) {
    toFillings();
    turnRight(1);
    // The press itself starts the turn from -768 to -1536. By the time the finger lifts the last
    // page is in place, and the lift is taken as a request to go on.
    game.down(rightArrow());
    game.wait(0.55f);
    EXPECT_EQ(room()->getBelt().strip()->getPositionX(), -1536.f);
    game.up(rightArrow() + eng::Vec2(5, 5));
    // No frame passes between the lift and these checks, so belt and dots must go within the lift
    // itself.
    EXPECT_FALSE(room()->getBelt().root()->isVisible()) << "the belt leaves at once";
    EXPECT_EQ(room()->getBelt().pageDots(), nullptr);
    EXPECT_GT(table("zhulian_shousi_zhizuo")->getNumberOfRunningActions(), 0u) << "the mat rolls";
}

// --- fillings ------------------------------------------------------------------------------------

TEST_F(SushiTest, FillingsLandOnlyWhereTheirSquareMeetsTheHolder) {
    toFillings();
    struct Case {
        const char* page;
        const char* item;
        const char* holder;
        float share;  // of the dragged item's width: the landing square's side
    } cases[] = {{"shucaitiao", "shucaitiao1_shousi_zhizuo", "shucai", 0.25f},
                 {"rou", "rou2_shousi_zhizuo", "rou", 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        eng::Node* belt = item(c.page, c.item);
        eng::Node* holder = stage({"2", c.holder});
        // Taken before the first drop, so a near miss can be told from a landing whatever picture
        // the holder starts with.
        const std::string empty = pictureOf(holder);
        const float top = holder->convertToWorldSpace({0, holder->getContentSize().height}).y;
        // A strip of vegetable lands by a square a quarter of its width, the meat by one of its
        // full width. The cut to whole units matches the room's own.
        const int half = static_cast<int>(c.share * belt->getContentSize().width) / 2;
        const eng::Vec2 home = at(belt);
        const eng::Vec2 over{at(holder).x, 0};
        // The finger stops above the holder's middle. With the square's lower side one unit above
        // the holder's top nothing lands; the second stroke, one unit lower, makes it land.
        stroke({home, home + eng::Vec2(5, 40), over + eng::Vec2(0, top + half + 1)});
        game.wait(0.35f);
        EXPECT_EQ(pictureOf(holder), empty) << "one unit beyond the square";
        EXPECT_TRUE(belt->isVisible()) << "the copy has flown home";
        stroke({home, home + eng::Vec2(5, 40), over + eng::Vec2(0, top + half)});
        // What lies in the holder is the item's picture with an underscore in front, not the
        // picture shown on the belt.
        EXPECT_EQ(pictureOf(holder), std::string("_") + c.item + ".png");
        EXPECT_EQ(room()->getDropIcon(), nullptr) << "the carried copy is taken";
        game.wait(0.25f);
        EXPECT_TRUE(belt->isVisible());
        EXPECT_FLOAT_EQ(belt->getScale(), 1.f) << "popped back";
        // Brings the next case's page into view, so the cases have to stay in the order of the
        // pages.
        turnRight(1);
    }
}

TEST_F(SushiTest, TappedFillingsFlyOneAtATimeAndReplaceTheirGroup) {
    toFillings();
    eng::Node* holder = stage({"2", "shucai"});
    game.tap(at(item("shucaitiao", "shucaitiao1_shousi_zhizuo")));
    // The second tap comes 0.2 s into the first flight and is dropped, not kept for later: at 0.55
    // s the holder shows the first item.
    game.wait(0.2f);
    game.tap(at(item("shucaitiao", "shucaitiao3_shousi_zhizuo")));  // while the first still flies
    game.wait(0.35f);
    EXPECT_EQ(pictureOf(holder), "_shucaitiao1_shousi_zhizuo.png");
    EXPECT_TRUE(room()->getToppings().isTapReady());
    // With the flight over a tap counts again, and the new vegetable takes the place of the old
    // one, as the group has a single holder.
    game.tap(at(item("shucaitiao", "shucaitiao2_shousi_zhizuo")));
    game.wait(0.55f);
    EXPECT_EQ(pictureOf(holder), "_shucaitiao2_shousi_zhizuo.png");
}

// --- rolling and cutting -------------------------------------------------------------------------

TEST_F(SushiTest, TheMatRollsTheSushiOntoTheCuttingBoard) {
    toFillings();
    turnRight(2);
    game.tap(rightArrow());
    EXPECT_FALSE(room()->getBelt().root()->isVisible());
    EXPECT_EQ(room()->getBelt().pageDots(), nullptr);
    eng::Node* mat = table("zhulian_shousi_zhizuo");
    // Takes the number used in the picture's name, from 1 to 3, and so looks up the list at one
    // less.
    auto rolling = [&](int i) {
        const char* names[] = {"juanqi1_shousi_zhizuo", "juanqi2_shousi_zhizuo", "juanqi3_shousi_zhizuo"};
        return stage({"2", names[i - 1]});
    };
    game.wait(0.25f);
    // Asked for again at 0.25 s, in the middle of the rolling, the action must not start over; the
    // times below and the count of running actions at the end would show it.
    room()->ShouSiJuanQiAction();  // a second request while it rolls
    // Counted from the tap: first roll at 0.55 s, second at 1.05, third at 1.55, board at 2.05,
    // hint at 2.55 and the knife in place at 3.1.
    game.wait(0.3f);
    EXPECT_FALSE(mat->isVisible());
    EXPECT_FALSE(stage({"2", "shucai"})->isVisible());
    EXPECT_TRUE(rolling(1)->isVisible());
    game.wait(0.5f);
    EXPECT_FALSE(rolling(1)->isVisible());
    EXPECT_TRUE(rolling(2)->isVisible());
    // Noted while the second roll is in view, because the check for its leaving compares with this
    // place plus 1000.
    const float rolledX = rolling(2)->getPositionX();
    game.wait(0.5f);
    EXPECT_TRUE(rolling(3)->isVisible());
    game.wait(0.5f);
    EXPECT_FLOAT_EQ(rolling(2)->getPositionX(), rolledX + 1000.f) << "the rolled mat is taken away";
    EXPECT_FALSE(rolling(3)->isVisible());
    EXPECT_TRUE(stage({"3"})->isVisible());
    // The board is already shown while the knife still stands 1000 to the right, at the start of
    // its way in.
    EXPECT_FLOAT_EQ(board(kKnife)->getPositionX(), 1000.f);
    EXPECT_FALSE(room()->getHint().isShown());
    game.wait(0.5f);
    ASSERT_TRUE(room()->getHint().isShown());
    EXPECT_EQ(room()->getHint().sprite()->getPositionX(), 466.f);
    EXPECT_NEAR(room()->getHint().sprite()->getPositionY(), 612.f, 8.f);
    game.wait(0.55f);
    EXPECT_NEAR(board(kKnife)->getPositionX(), 556.02f, 1e-3);
    EXPECT_EQ(mat->getNumberOfRunningActions(), 0u) << "rolled once";
}

TEST_F(SushiTest, TheFirstLineIsCutFirstAndEachCutMovesItsPart) {
    toCutting();
    eng::Node* line1 = board("xuxian1_shousi_zhizuo");
    eng::Node* line2 = board("xuxian2_shousi_zhizuo");
    eng::Node* part1 = board("qiekai_shousi_zhizuo_1");
    eng::Node* part2 = board("qiekai_shousi_zhizuo_2");
    const float x1 = part1->getPositionX(), x2 = part2->getPositionX();
    const eng::Vec2 knife = at(board(kKnife));
    // Line 2 alone under the knife's square (line 1 is out of its reach): only the sound.
    const float line1Left = line1->convertToWorldSpace({0, 0}).x;
    // Half the side of the knife's square. It uses the knife's full width, where the paddle's
    // square uses a quarter.
    const int half = static_cast<int>(board(kKnife)->getContentSize().width) / 2;
    const eng::Vec2 onLine2{line1Left - half - 1, at(line2).y};
    game.down(knife);
    game.frames(1);
    game.move(knife + eng::Vec2(-10, 10));
    game.frames(1);
    game.move(onLine2);
    game.frames(1);
    game.move(onLine2 + eng::Vec2(0, -20));
    EXPECT_TRUE(line2->isVisible());
    EXPECT_FALSE(room()->isFirstCutDone());
    // Now line 1, then line 2.
    game.frames(1);
    game.move(at(line1));
    EXPECT_FALSE(line1->isVisible());
    EXPECT_TRUE(room()->isFirstCutDone());
    EXPECT_FALSE(room()->getHint().isShown());
    game.frames(1);
    game.move(onLine2);
    EXPECT_FALSE(line2->isVisible());
    // Half a second after its cut a part has moved aside: 37 for the first and 27 for the second.
    game.wait(0.55f);
    EXPECT_FLOAT_EQ(part1->getPositionX(), x1 + 37.f);
    EXPECT_FLOAT_EQ(part2->getPositionX(), x2 + 27.f);
    game.up(onLine2);
    game.wait(1.2f);
    EXPECT_FALSE(stage({"4"})->isVisible()) << "line 3 is still there";
    EXPECT_FLOAT_EQ(board(kKnife)->getPositionX(), 556.02f);
}

TEST_F(SushiTest, LineTwoBeforeLineOneOnlySounds) {
    toCutting();
    eng::Node* line1 = board("xuxian1_shousi_zhizuo");
    eng::Node* line2 = board("xuxian2_shousi_zhizuo");
    const int half = static_cast<int>(board(kKnife)->getContentSize().width) / 2;
    const eng::Vec2 onLine2{line1->convertToWorldSpace({0, 0}).x - half - 1, at(line2).y};
    const eng::Vec2 knife = at(board(kKnife));
    game.sounds();
    stroke({knife, knife + eng::Vec2(-10, 10), onLine2, onLine2 + eng::Vec2(0, -20)});
    const std::vector<std::string> sounds = game.sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "tiedongxi.mp3"), 2)
        << "on every move that touches it";
    EXPECT_TRUE(line2->isVisible());
    EXPECT_TRUE(line1->isVisible());
    EXPECT_FALSE(room()->isFirstCutDone());
    // Long enough for the carried knife to fly home, after which the one on the board shows again.
    game.wait(0.35f);
    EXPECT_TRUE(board(kKnife)->isVisible()) << "the knife flies home and can be picked again";
}

TEST_F(SushiTest, AKnifeTapNeverEndsTheCuttingAndTheLiftAfterTheLastCutBringsThePieces) {
    toCutting();
    cutAll();
    game.wait(0.35f);
    // With every line cut, that lift sent the knife away; taps now: put the knife back to test them.
    ASSERT_GT(board(kKnife)->getNumberOfRunningActions(), 0u);
    // Stops the knife on its way out and sets it back at its resting place, with the three lines
    // still cut. The checks after the taps need the earlier lift's departure to be off, pieces
    // included.
    board(kKnife)->stopAllActions();
    board(kKnife)->setPositionX(556.02f);
    for (float hold : {0.f, 0.2f}) {  // lifted at once, and after the long press has picked it up
        SCOPED_TRACE(hold);
        game.sounds();
        game.down(at(board(kKnife)));
        game.wait(hold);
        // A slip of (3, 3) still counts as a tap, which the lift sound confirms.
        game.up(at(board(kKnife)) + eng::Vec2(3, 3));
        EXPECT_TRUE(contains(game.sounds(), "liftbutton.mp3"));
        // Again longer than the 1.05 s that bring the pieces after a real lift, so their absence
        // means the tap did not count as one.
        game.wait(1.2f);
        EXPECT_FLOAT_EQ(board(kKnife)->getPositionX(), 556.02f);
        EXPECT_FALSE(stage({"4"})->isVisible());
    }
    // A drag and lift: the knife leaves and the pieces come.
    const eng::Vec2 knife = at(board(kKnife));
    stroke({knife, knife + eng::Vec2(-30, 30), knife + eng::Vec2(-60, 40)});
    // Looks at 0.95 s and 1.05 s after the lift, close on either side of the change from board to
    // pieces.
    game.wait(0.95f);
    EXPECT_FALSE(stage({"4"})->isVisible());
    game.wait(0.1f);
    eng::Node* pieces = stage({"4"});
    EXPECT_TRUE(pieces->isVisible());
    EXPECT_FALSE(stage({"3"})->isVisible());
    EXPECT_NEAR(pieces->getPositionX(), -100.f, 15.f) << "sliding in from the left";
    game.wait(0.5f);
    EXPECT_EQ(pieces->getPositionX(), 0.f);
    // The belt now carries the second page set: a filling page is hidden and the seafood page
    // shown on the same strip.
    EXPECT_FALSE(WorkshopKit::child(room()->getBelt().strip(), {"zalei"})->isVisible());
    EXPECT_TRUE(WorkshopKit::child(room()->getBelt().strip(), {"haixian"})->isVisible());
    EXPECT_TRUE(room()->getBelt().root()->isVisible());
}

// --- toppings ------------------------------------------------------------------------------------

// The cut pieces show the fillings that were rolled in, and nothing for a page left empty.
TEST_F(SushiTest, ThePiecesShowTheFillingsRolledIn) {
    toFillings();
    game.tap(at(item("shucaitiao", "shucaitiao2_shousi_zhizuo")));
    game.wait(0.6f);
    // Two turns pass over the meat page without a choice, so its holder stays as it was.
    turnRight(2);
    game.tap(at(item("zalei", "zalei3_shousi_zhizuo")));
    game.wait(0.6f);
    game.tap(rightArrow());  // no meat: past the last page
    game.wait(3.05f);
    cutAll();
    // Stops once the pieces have slid in; the belt's scroll does not matter here.
    game.wait(1.05f + 0.5f);
    for (const char* piece : kPieces) {
        SCOPED_TRACE(piece);
        eng::Node* vegetable = stage({"4", piece, "shucai_kuai"});
        eng::Node* meat = stage({"4", piece, "rou_kuai"});
        eng::Node* other = stage({"4", piece, "zalei_kuai"});
        // The meat node has to exist even though it is hidden, and all three are used through
        // their pointers below.
        ASSERT_TRUE(vegetable && meat && other);
        EXPECT_TRUE(vegetable->isVisible());
        // A cut piece shows the chosen item by a picture of its own, the item's name with "kuai_"
        // in front.
        EXPECT_EQ(pictureOf(vegetable), "kuai_shucaitiao2_shousi_zhizuo.png");
        EXPECT_TRUE(other->isVisible());
        EXPECT_EQ(pictureOf(other), "kuai_zalei3_shousi_zhizuo.png");
        EXPECT_FALSE(meat->isVisible());
    }
}

TEST_F(SushiTest, DuringTheToppingsScrollAnItemCanBePicked) {
    toCutting();
    cutAll();
    game.wait(1.05f + 0.6f);
    // The mark from the first scroll stays set, so this second scroll does not make the belt
    // refuse touches as the first one did.
    ASSERT_TRUE(room()->getBelt().isIntroDone()) << "done since the first scroll";
    EXPECT_NE(room()->getBelt().strip()->getNumberOfRunningActions(), 0u) << "still scrolling";
    const std::string before = pictureOf(stage({"4", "shousi", "haixian"}));
    // The strip scrolls from its last page: the seafood page is the first one, coming in from the left.
    game.wait(2.f);
    eng::Node* roe = item("haixian", "haixian3_shousi_zhizuo");
    // Makes sure the roe is well inside the 768 wide window before it is tapped. The strip is
    // still moving, so the place is read again for the tap.
    ASSERT_GT(at(roe).x, 200.f);
    ASSERT_LT(at(roe).x, 500.f);
    game.tap(at(roe));
    game.wait(0.55f);
    EXPECT_NE(pictureOf(stage({"4", "shousi", "haixian"})), before);
}

TEST_F(SushiTest, SeafoodAndSauceGoOnAllFourPiecesAndGarnishTapsAllLand) {
    toToppings();
    // Collects the pictures of one holder on the four pieces. The loop variable and the first
    // entry are compared as pointers, which works because both come from the same array.
    auto onAll = [&](const char* first, const char* copy) {
        std::vector<std::string> pictures;
        for (const char* piece : kPieces)
            pictures.push_back(pictureOf(stage({"4", piece, piece == kPieces[0] ? first : copy})));
        return pictures;
    };
    game.tap(at(item("haixian", "haixian2_shousi_zhizuo")));
    game.wait(0.55f);
    EXPECT_EQ(onAll("haixian", "haixian_Copy"), std::vector<std::string>(4, "_haixian2_shousi_zhizuo.png"));
    // Sauce has holders of its own, so it lies over the seafood and does not replace it.
    turnRight(1);
    game.tap(at(item("jiang", "jiang1_shousi_zhizuo")));
    game.wait(0.55f);
    EXPECT_EQ(onAll("jiang", "jiang_Copy"), std::vector<std::string>(4, "_jiang1_shousi_zhizuo.png"));
    EXPECT_EQ(onAll("haixian", "haixian_Copy"), std::vector<std::string>(4, "_haixian2_shousi_zhizuo.png"))
        << "the seafood stays";

    turnRight(1);
    // The garnish has one holder for the whole board, not one on each piece, and its picture has
    // no underscore in front.
    eng::Node* garnish = stage({"4", "peiliao"});
    game.tap(at(item("peiliao", "peiliao1_shousi_zhizuo")));
    game.wait(0.2f);
    // Tapped 0.2 s after the first. Unlike the fillings, this second tap is not dropped: the first
    // lands by 0.55 s and the second by 0.75 s.
    game.tap(at(item("peiliao", "peiliao3_shousi_zhizuo")));
    game.wait(0.35f);
    EXPECT_EQ(pictureOf(garnish), "peiliao1_shousi_zhizuo.png") << "the first has landed";
    game.wait(0.2f);
    EXPECT_EQ(pictureOf(garnish), "peiliao3_shousi_zhizuo.png") << "and the second after it";
}

TEST_F(SushiTest, AGarnishDroppedPopsBackSmallerThanTheOthers) {
    toToppings();
    struct Case {
        int page;
        const char* pageName;
        const char* item;
        const char* holder;
        float pop;
    } cases[] = {{0, "haixian", "haixian3_shousi_zhizuo", "shousi_Copy_0/haixian_Copy", 1.f},
                 {1, "jiang", "jiang2_shousi_zhizuo", "shousi_Copy/jiang_Copy", 1.f},
                 {2, "peiliao", "peiliao2_shousi_zhizuo", "peiliao", 0.84f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Pages count down from 0, so case page 2 is reached at -2. The loop turns only to the
        // right; the cases must be sorted by page.
        while (room()->getBelt().currentPage() > -c.page)
            turnRight(1);
        eng::Node* belt = item(c.pageName, c.item);
        const eng::Vec2 home = at(belt);
        // Here the holder is given as one path with slashes, which childAt() takes; child() takes
        // a list of names.
        eng::Node* holder = WorkshopKit::childAt(stage({"4"}), c.holder);
        stroke({home, home + eng::Vec2(5, 40), at(holder) + eng::Vec2(10, -20)});
        EXPECT_EQ(pictureOf(holder), (c.page == 2 ? "" : "_") + std::string(c.item) + ".png");
        game.wait(0.25f);
        // Seafood and sauce pop back to full size, while the garnish comes back to 0.84 on the
        // belt.
        EXPECT_FLOAT_EQ(belt->getScale(), c.pop);
    }
}

// Where a child lets go: the lower rim or a side of any piece takes seafood and sauce, the board's
// right end under the last piece takes the garnish, the top of the rice takes vegetable strips.
TEST_F(SushiTest, ToppingsLandWhereverAChildDropsThemOnAPiece) {
    toToppings();
    // The holder named is on a different piece from the one dropped on, except for the garnish, so
    // a pass also shows that the topping reached the other pieces.
    struct Case {
        int page;
        const char* pageName;
        const char* item;
        const char* piece;   // the drop is relative to this piece's box
        eng::Vec2 share;     // of the piece's box, from its lower left corner
        const char* holder;  // a holder that shows the picture afterwards
    } cases[] = {
        {0, "haixian", "haixian1_shousi_zhizuo", "shousi_Copy_1", {0.5f, 0.08f}, "shousi/haixian"},
        {0, "haixian", "haixian3_shousi_zhizuo", "shousi", {0.1f, 0.5f}, "shousi_Copy_0/haixian_Copy"},
        {1, "jiang", "jiang2_shousi_zhizuo", "shousi_Copy", {0.5f, 0.06f}, "shousi_Copy_1/jiang_Copy"},
        {1, "jiang", "jiang3_shousi_zhizuo", "shousi_Copy_0", {0.92f, 0.5f}, "shousi/jiang"},
        {2, "peiliao", "peiliao1_shousi_zhizuo", "shousi_Copy_1", {0.5f, -0.25f}, "peiliao"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        while (room()->getBelt().currentPage() > -c.page)
            turnRight(1);
        eng::Node* piece = stage({"4", c.piece});
        const eng::Size size = piece->getContentSize();
        // The share turns into a point of the piece's box and then a world point. The garnish's
        // -0.25 is a quarter of the height below the box, on the board itself.
        const eng::Vec2 drop = piece->convertToWorldSpace({c.share.x * size.width, c.share.y * size.height});
        const eng::Vec2 home = at(item(c.pageName, c.item));
        stroke({home, home + eng::Vec2(5, 40), drop});
        const std::string picture = (c.page == 2 ? "" : "_") + std::string(c.item) + ".png";
        EXPECT_EQ(pictureOf(WorkshopKit::childAt(stage({"4"}), c.holder)), picture);
        game.wait(0.35f);
    }
}

TEST_F(SushiTest, VegetableStripsLandNearTheTopOfTheRice) {
    toFillings();
    eng::Node* rice = table("mi_shousi_zhizuo");
    // Drops in the middle of the rice's width, at 0.88 of its height, which is nearer to the upper
    // edge than to the holder's centre line of the earlier drops.
    const eng::Vec2 drop = rice->convertToWorldSpace(
        {0.5f * rice->getContentSize().width, 0.88f * rice->getContentSize().height});
    const eng::Vec2 home = at(item("shucaitiao", "shucaitiao2_shousi_zhizuo"));
    stroke({home, home + eng::Vec2(5, 40), drop});
    EXPECT_EQ(pictureOf(stage({"2", "shucai"})), "_shucaitiao2_shousi_zhizuo.png");
}

// --- faults mended -------------------------------------------------------------------------------

// A touch the system takes away lets go of what the finger held: the tub's paddle shrinks back, a
// carried paddle flies home, and the room listens again.
TEST_F(SushiTest, ACancelledTouchLeavesNothingHeld) {
    start();
    // Goes to the dispatcher directly, as the harness has no call for a cancelled touch. Touch 0
    // is the finger that down() pressed.
    auto cancel = [&](eng::Vec2 p) {
        eng::Director::getInstance()->getEventDispatcher().touchCancelled(0, p);
    };
    const eng::Vec2 tub = at(table(kTub)) - eng::Vec2(0, 50);
    game.down(tub);
    cancel(tub);
    // The paddle must be back to its size with no frame stepped, so this happens in the cancel
    // itself.
    EXPECT_FLOAT_EQ(table(kPaddle)->getScale(), 1.f);
    EXPECT_EQ(room()->getClickTargetNode(), nullptr);
    const eng::Vec2 paddle = at(table(kPaddle));
    game.down(paddle);
    game.frames(1);
    game.move(paddle + eng::Vec2(-40, -40));
    cancel(paddle + eng::Vec2(-40, -40));
    // A cancelled drag ends like one that missed: the carried paddle takes its short flight home
    // before the one on the table shows again.
    game.wait(0.35f);
    EXPECT_EQ(room()->getClickTargetNode(), nullptr);
    EXPECT_EQ(room()->getDropTargetNode(), nullptr);
    EXPECT_TRUE(table(kPaddle)->isVisible());
    // Kept for the end, because this touch-down is claimed and no lift follows it.
    EXPECT_TRUE(claims(tub)) << "the room takes touches again";
}

// On a wide window the knife stays in sight for a while as it leaves; caught again and lifted, it
// does not bring the pieces a second time.
TEST(SushiWideTest, TheKnifeCaughtOnItsWayOutBringsThePiecesOnce) {
    GameHarness game{test::kWide};
    game.room(3);
    game.wait(0.6f);
    auto* room = dynamic_cast<ShouSi*>(game.find("#100"));
    ASSERT_NE(room, nullptr);
    auto node = [&](const std::string& path) { return WorkshopKit::childAt(room->getDishStage(), path); };
    auto at = [](const eng::Node* n) { return eng::worldCentreOf(n); };
    // Takes a vector, unlike the fixture's helper, since the cutting path below is put together in
    // a loop.
    auto stroke = [&](std::vector<eng::Vec2> points) {
        game.down(points[0]);
        for (std::size_t i = 1; i < points.size(); ++i) {
            game.frames(1);
            game.move(points[i]);
        }
        game.frames(1);
        game.up(points.back());
    };
    const eng::Vec2 paddle = at(node("1/shaozi1_shousi_zhizuo"));
    const eng::Vec2 rice = at(node("1/mi_shousi_zhizuo"));
    stroke({paddle, paddle + eng::Vec2(-30, -20), rice + eng::Vec2(60, 40)});
    // Covers the paddle's way home and the belt's opening scroll of about three seconds.
    game.wait(3.5f);
    const eng::Vec2 right = at(room->getBelt().rightArrow());
    // Two taps turn to the last page and the third one ends the page set, which starts the
    // rolling.
    for (int i = 0; i < 3; ++i) {
        game.tap(right);
        game.wait(0.55f);
    }
    game.wait(3.f);
    ASSERT_TRUE(node("3")->isVisible());
    std::vector<eng::Vec2> cut = {at(node("3/dao1_shousi_zhizuo")),
                                  at(node("3/dao1_shousi_zhizuo")) + eng::Vec2(-5, 5)};
    for (const char* line : {"3/xuxian1_shousi_zhizuo", "3/xuxian2_shousi_zhizuo", "3/xuxian3_shousi_zhizuo"})
        cut.push_back(at(node(line)));
    stroke(cut);
    game.wait(0.4f);  // the carried knife is home and the knife is on its way out, still in sight
    const eng::Vec2 knife = at(node("3/dao1_shousi_zhizuo"));
    // The window is 1536 wide, so the knife can still be touched. Without this the stroke below
    // would miss and the test would prove nothing.
    ASSERT_LT(knife.x, 1536.f);
    stroke({knife, knife + eng::Vec2(-20, 20), knife + eng::Vec2(-60, 30)});
    // That makes about 1.55 s since the first lift, when the first slide is done. A second set off
    // by the later lift, at about 0.45 s, would begin near 1.5 s and leave the pieces left of 0.
    game.wait(1.1f);  // the first slide has ended; a second would have just begun
    ASSERT_TRUE(node("4")->isVisible());
    EXPECT_EQ(node("4")->getPositionX(), 0.f) << "the pieces slid in once";
}

// --- the whole room ------------------------------------------------------------------------------

// Random fingers in every step of the room never crash it and never leave it holding a touch.
TEST_F(SushiTest, RandomTouchesInEveryStepLeaveTheRoomListening) {
    // A fixed seed gives the same fingers on every run, so a failure can be repeated.
    eng::seedRandom(20);
    auto storm = [&](int touches) {
        for (int i = 0; i < touches; ++i) {
            // Covers the whole 768 by 1024 window, menu bar included. The moves that follow may
            // carry the finger past its edges.
            eng::Vec2 p(static_cast<float>(eng::rand(0, 767)), static_cast<float>(eng::rand(0, 1023)));
            game.down(p);
            const int moves = eng::rand(0, 6);
            for (int m = 0; m < moves; ++m) {
                game.frames(eng::rand(1, 8));
                p +=
                    eng::Vec2(static_cast<float>(eng::rand(-90, 90)), static_cast<float>(eng::rand(-90, 90)));
                game.move(p);
            }
            game.frames(eng::rand(0, 10));
            game.up(p);
            game.frames(eng::rand(0, 20));
        }
        // Time for flights, scrolls and slides to finish, so that a target still set afterwards is
        // really stuck.
        game.wait(5.f);
        if (ShouSi* r = room()) {  // a finger on the menu bar may have left the room
            EXPECT_EQ(r->getClickTargetNode(), nullptr);
            EXPECT_EQ(r->getDropTargetNode(), nullptr);
        }
    };
    start();
    storm(120);
    // The room is built anew between the storms, as the last one may have moved it on to a later
    // step or left it.
    game.room(3);
    toFillings();
    storm(120);
    game.room(3);
    toCutting();
    storm(120);
    game.room(3);
    toToppings();
    storm(120);
}

// The whole road from the food choice: the sushi's cover, rice by a finger, a filling of every
// group, rolling, three cuts, toppings, every page, Next; the captured piece is saved and looked at.
TEST(SushiRoadTest, WholeSushiFromTheFoodChoiceToTheBoxChoice) {
    GameHarness game{test::kPhone};
    game.room(6);
    game.wait(3.1f);
    game.tapNode("bolizhao_shiwu_shouzi");
    game.wait(1.7f);
    ASSERT_EQ(game.currentRoom(), "3");
    game.wait(0.6f);
    auto* room = dynamic_cast<ShouSi*>(game.find("#100"));
    ASSERT_NE(room, nullptr);
    auto node = [&](const std::string& path) { return WorkshopKit::childAt(room->getDishStage(), path); };
    auto at = [](const eng::Node* n) { return eng::worldCentreOf(n); };
    auto beltItem = [&](const char* page, const char* name) {
        return at(WorkshopKit::child(room->getBelt().strip(), {page, name}));
    };
    // Places on the stage and belt grow with the width, 1080 / 768 = 1.40625, while the carried
    // paddle below grows with the height, 1920 / 1024 = 1.875.
    const float s = 1080.f / 768.f;  // the UI's scale on this window

    // Rice by a finger: the paddle's head zig-zags over the rice (it is carried at the big scale).
    eng::Node* rice = node("1/mi_shousi_zhizuo");
    const eng::Vec2 paddle = at(node("1/shaozi1_shousi_zhizuo"));
    const float big = 1920.f / 1024.f;
    // The way from the head to the finger at that scale, about (151, 111). Adding it to a target
    // puts the head there and the finger up and to the right.
    const eng::Vec2 head = eng::Vec2(0.5f * 200 * 0.806087f, 0.5f * 200 * 0.591797f) * big;
    const eng::Vec2 origin = rice->convertToWorldSpace({0, 0});
    game.down(paddle);
    game.frames(1);
    game.move(paddle + eng::Vec2(-30, -30));
    for (int row = 0; row < 7; ++row)
        for (int i = 0; i <= 12; ++i) {
            // Even rows run left to right and odd rows back: in row 1, i = 0 gives 1 and i = 12
            // gives 0. Seven rows of 13 points cover 320 by 280 units with rows 40 apart, the
            // first at 20.
            const float fx = (row % 2 ? 12 - i : i) / 12.f;
            game.frames(1);
            game.move(origin + head + eng::Vec2(fx * 320 * s, (row + 0.5f) / 7 * 280 * s));
        }
    game.up(origin + head + eng::Vec2(0, 280 * s));
    game.wait(3.7f);
    ASSERT_TRUE(room->getBelt().isIntroDone());
    const eng::Vec2 right = at(room->getBelt().rightArrow());
    auto turn = [&] {
        game.tap(right);
        game.wait(0.55f);
    };
    game.tap(beltItem("shucaitiao", "shucaitiao1_shousi_zhizuo"));
    game.wait(0.6f);
    turn();
    // The meat is dragged while the other two fillings are tapped, so both ways of placing one are
    // used on this window size.
    game.drag(beltItem("rou", "rou1_shousi_zhizuo"), at(rice), 0.5f);
    game.wait(0.3f);
    turn();
    game.tap(beltItem("zalei", "zalei1_shousi_zhizuo"));
    game.wait(0.6f);
    for (const char* holder : {"2/shucai", "2/rou", "2/zalei"})
        EXPECT_EQ(dynamic_cast<eng::Sprite*>(node(holder))->getFileName().front(), '_') << holder;
    // On the last filling page the right arrow ends the set; the wait covers the rolling and the
    // knife's arrival.
    game.tap(right);
    game.wait(3.1f);

    std::vector<eng::Vec2> cut = {at(node("3/dao1_shousi_zhizuo"))};
    cut.push_back(cut[0] + eng::Vec2(-5, 5));
    for (const char* line :
         {"3/xuxian1_shousi_zhizuo", "3/xuxian2_shousi_zhizuo", "3/xuxian3_shousi_zhizuo"}) {
        cut.push_back(at(node(line)) + eng::Vec2(0, 60 * s));
        cut.push_back(at(node(line)) - eng::Vec2(0, 60 * s));
    }
    game.down(cut[0]);
    for (std::size_t i = 1; i < cut.size(); ++i) {
        game.frames(2);
        game.move(cut[i]);
    }
    game.up(cut.back());
    // 1.6 s for the knife to leave and the pieces to slide in, then 3.1 s for the topping pages to
    // scroll.
    game.wait(1.6f + 3.1f);
    ASSERT_TRUE(node("4")->isVisible());

    game.tap(beltItem("haixian", "haixian1_shousi_zhizuo"));
    game.wait(0.6f);
    turn();
    game.tap(beltItem("jiang", "jiang3_shousi_zhizuo"));
    game.wait(0.6f);
    turn();
    game.tap(beltItem("peiliao", "peiliao1_shousi_zhizuo"));
    game.wait(0.6f);
    game.shot("sushi_topped.png");
    // On the last topping page the arrow ends the toppings, and the button looked for next has to
    // be there before it can be tapped.
    game.tap(right);
    game.wait(0.6f);
    ASSERT_NE(MenuLayer::newestButtons().backMenuSprite, nullptr);
    game.tap(at(MenuLayer::newestButtons().backMenuSprite));
    game.wait(0.3f);
    EXPECT_EQ(game.currentRoom(), "7");
    EXPECT_EQ(DrawImageManager::_s_instance, nullptr) << "leaving made no paint surface for the next room";
    EXPECT_EQ(GameData::getInstance()->getFoodNum(), 1);
    // Also checks that this is the single dish in the game state and writes it beside the
    // screenshot.
    eng::RenderTarget* picture = test::savedDish(game, "shousi_bc", 170, 190);
    ASSERT_NE(picture, nullptr);

    // The captured piece: the nori ring, white rice, the salmon on top and the red sauce.
    const std::vector<uint8_t> px = picture->readPixels();
    // The capture has 170 x 190 = 32300 pixels. The counts are lower limits that show a layer is
    // there, not its exact area; a pixel counts when it is nearly opaque and within 24 in each
    // channel.
    EXPECT_GT(test::pixelsNear(px, {0x1f, 0x3b, 0x2d}), 1000) << "nori";
    EXPECT_GT(test::pixelsNear(px, {0xfb, 0xfb, 0xf4}), 1500) << "rice";
    EXPECT_GT(test::pixelsNear(px, {0xff, 0x8a, 0x50}), 800) << "salmon";
    EXPECT_GT(test::pixelsNear(px, {0xe8, 0x50, 0x2e}), 100) << "sauce";
}

}  // namespace
