// The bento arrangement room (room 8), played through the real scenes in simulated time: the food
// list and its start slide, drops into the box with their tolerance, places and sizes, selection,
// moves, the adjust buttons and their limits, delete, the switch to the decorations, reward
// badges and the host's callback, and the capture of the box.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/ADManager.h"
#include "app/GameData.h"
#include "app/GameScene.h"
#include "app/MenuLayer.h"
#include "bento/BianDangHe2.h"
#include "framework/GameListIconMediator.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "framework/ListMediator.h"
#include "platform/Director.h"
#include "platform/NodePath.h"
#include "platform/RenderTarget.h"
#include "platform/Sprite.h"
#include "tests/support/GameHarness.h"

using test::GameHarness;

namespace {

// Drives the arrangement room with simulated fingers and simulated time, then reads the result
// from the room's layers, the shared GameData and the harness's records of sounds, host calls and
// log lines. A test first puts finished dishes into GameData with finish, then enters the room
// with open; the order matters because the room lists the dishes on entry. From there carry and
// its relatives play whole gestures frame by frame, and toDecorations moves on to the second list.
// Rooms and game state are reached through process-wide pointers, so a test that needs a clean
// start builds a new harness with useWindow.
struct Dish {
    const char* name;
    int width, height;
};

class ArrangeTest : public ::testing::Test {
protected:
    // The test framework makes a new fixture for each test, so each one starts with its own game
    // in the tablet window.
    std::unique_ptr<GameHarness> game = std::make_unique<GameHarness>(test::kTablet);

    void useWindow(eng::Size window) {
        // The old game has to be gone before the new one is built. Assigning alone would construct
        // the second while the first still exists, and both work on the same process-wide state.
        game.reset();
        game = std::make_unique<GameHarness>(window);
    }
    // The dishes the workshops finished, oldest first: plain pictures of their size.
    static void finish(const std::vector<Dish>& dishes) {
        // Adds to the dishes already there, so a second call in the same game needs a reset before
        // it. Call it before the room is entered.
        GameData* data = GameData::getInstance();
        for (const Dish& d : dishes) {
            eng::RenderTarget* picture = eng::RenderTarget::create(d.width, d.height);
            picture->beginWithClear(0.9f, 0.5f, 0.2f, 1.f);
            picture->end();
            picture->setName(d.name);
            data->dishPictures.emplace_back(picture);
        }
        // The count is kept apart from the pictures and has to agree with them.
        data->setFoodNum(static_cast<int>(data->dishPictures.size()));
    }
    void open(int boxNumber = 3) {
        GameData::getInstance()->setBianDangHeIndex(boxNumber);
        game->room(kRoomArrangement);
        // A failed ASSERT leaves this helper but not the test that called it; the failure is still
        // recorded.
        ASSERT_NE(room(), nullptr);
        game->wait(0.6f);  // a start slide of the list
    }
    // Looked up on each call and not kept, because entering a room replaces the object behind the
    // pointer.
    static BianDangHe2* room() { return BianDangHe2::gameBianDangHe2; }
    static MenuLayer* menu() { return MenuLayer::gameMenuLayer; }

    // The list icons in the order the cells made them: the dishes newest first, then the
    // decorations 1..20 once they are listed.
    static eng::Sprite* icon(std::size_t i) {
        // Past the end gives nullptr, which carryIcon reports as a failure.
        const auto& icons = GameData::getInstance()->listIconSprites;
        return i < icons.size() ? icons[i].get() : nullptr;
    }
    static eng::Sprite* decorationIcon(int number) {
        // Decorations are numbered from 1 and follow the dishes: with one dish, decoration 4 is
        // icon 1 + 4 - 1 = 4. Before the decoration list is built this is nullptr.
        return icon(GameData::getInstance()->dishPictures.size() + number - 1);
    }
    // Counts hidden children too, which matters after a move. A layer that does not exist yet
    // gives an empty list, so tests can count before the first drop.
    static std::vector<eng::Node*> items(eng::Node* layer) {
        return layer ? layer->getChildren() : std::vector<eng::Node*>{};
    }
    // Just the visible children, in layer order, so back() is the visible item added last.
    static std::vector<eng::Node*> shown(eng::Node* layer) {
        std::vector<eng::Node*> out;
        for (eng::Node* n : items(layer))
            if (n->isVisible()) out.push_back(n);
        return out;
    }
    static eng::Vec2 at(const eng::Node* n) { return eng::worldCentreOf(n); }
    static float s() { return GameOther::getWindowSmallScale(); }
    // A point of the box, in design units from the box's centre.
    static eng::Vec2 inBox(float dx, float dy) {
        // The offset is scaled by s(), so the same numbers mean the same place in the box on the
        // tablet and on the phone.
        return at(GameReaderManager::getNodeFromParent(room()->getReaderUINode(), BianDangHe2::kCollisionArea)) +
               eng::Vec2(dx * s(), dy * s());
    }

    // A finger down on a point, up by 40 (a pull-out out of the list), across to the target, up.
    void carry(eng::Vec2 from, eng::Vec2 to) {
        // Each touch event is followed by a frame, so the room can react to it before the next one
        // arrives.
        game->down(from);
        game->frames(1);
        const eng::Vec2 lifted = from + eng::Vec2(0.f, 40.f);
        game->move(lifted);
        game->frames(1);
        for (int i = 1; i <= 10; ++i) {
            // Ten equal steps from the lifted point; the last one is the target itself, so the
            // finger goes up where it already is.
            game->move(lifted + (to - lifted) * (i / 10.f));
            game->frames(1);
        }
        game->up(to);
        game->frames(1);
    }
    void carryIcon(eng::Sprite* from, eng::Vec2 to) {
        ASSERT_NE(from, nullptr);
        carry(at(from), to);
    }
    void tapButton(const char* name) {
        game->tapNode(name);
        game->frames(1);
    }
    // A tap on a dish icon uses the list; next then moves on to the decorations.
    void toDecorations() {
        // Needs at least one dish, since the first icon is tapped. The tap counts as use of the
        // list, without which the next button would not switch the phase.
        game->tap(at(icon(0)));
        tapButton("backMenuSprite");
        // Long enough for the food shelf to slide away and for the decoration strip to come to
        // rest after it, about half a second each.
        game->wait(1.2f);
        ASSERT_TRUE(menu()->getDecorationPhase());
        ASSERT_NE(room()->getDecorationList(), nullptr);
    }
    void reward(bool ready, int rewards) {
        // The host's event is a list of strings: its name, whether a video is ready, and the
        // reward count.
        ASSERT_TRUE(game->session().hostEvent({"reward", ready ? "1" : "0", std::to_string(rewards)}));
    }
};

// --- the food list ----------------------------------------------------------------------------

TEST_F(ArrangeTest, FoodListNewestFirstAndSlidesInFromFourDishes) {
    for (const int dishes : {3, 4}) {
        SCOPED_TRACE(dishes);
        // Both rounds share one game, so the dishes of the first have to be cleared before the
        // second.
        GameData::getInstance()->resetForNewGame();
        std::vector<Dish> made = {{"dangao_bc", 400, 300}, {"pizza_bc", 400, 300}, {"dangao_bc", 400, 300},
                                  {"hanbao_bc", 400, 300}};
        // Cuts from the end, the newest side: with three dishes the hamburger entry drops out and
        // the second cake is the newest.
        made.resize(dishes);
        finish(made);
        GameData::getInstance()->setBianDangHeIndex(3);
        // Entered by hand because open() waits 0.6 s, after which the slide would be over.
        game->room(kRoomArrangement);
        ASSERT_NE(room(), nullptr);
        ListMediator* list = BianDangHe2::_list;
        ASSERT_NE(list, nullptr);
        // Newest first; the cake made twice is listed twice.
        for (int i = 0; i < dishes; ++i) EXPECT_EQ(icon(i)->getName(), made[dishes - 1 - i].name) << i;
        eng::TableView* table = list->getTableView();
        // Three dishes rest at once; the fourth is the first that makes the list slide.
        EXPECT_EQ(table->isAnimatingOffset(), dishes > 3);
        if (dishes > 3) {
            EXPECT_LT(table->getContentOffset().x, 0.f) << "the slide starts at the end of the list";
            game->wait(0.55f);
            EXPECT_FLOAT_EQ(table->getContentOffset().x, 0.f);
        }
        EXPECT_FLOAT_EQ(icon(0)->getScaleX(), 0.35f);
        EXPECT_FLOAT_EQ(icon(0)->getScaleY(), -0.35f) << "dish pictures are stored upside down";
    }
}

TEST_F(ArrangeTest, StartShowsTheChosenBoxAndKeepsTheFrameAway) {
    finish({{"dangao_bc", 300, 380}, {"pizza_bc", 300, 300}});
    open(7);
    for (int tag = 1; tag <= 10; ++tag)
        EXPECT_EQ(room()->getReaderUINode()->getChildByTag(tag)->isVisible(), tag == 7) << tag;
    EXPECT_EQ(room()->getBox(), room()->getReaderUINode()->getChildByTag(7));
    EXPECT_FALSE(room()->getAdjustFrame()->isVisible());
    EXPECT_FLOAT_EQ(room()->getAdjustFrame()->getPositionX(), BianDangHe2::kFrameHiddenX);
    // hostCalls hands over what came in since it was last asked. That is why the comparison after
    // the back key finds the message alone and not the ads from the room's start.
    const auto calls = game->hostCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "showAdmobJNI"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "showAdmobInterstitialAdJNI"), calls.end());
    game->back();
    EXPECT_EQ(game->hostCalls(), (std::vector<std::string>{"showMessage"}));
}

// --- drops ------------------------------------------------------------------------------------

// A copy 200 units wide lands when a 50-unit square around the lift reaches the collision area.
TEST_F(ArrangeTest, DropNeedsAQuarterOfTheCopyOverTheBox) {
    finish({{"hanbao_bc", 200, 160}});
    open();
    eng::Node* area = GameReaderManager::getNodeFromParent(room()->getReaderUINode(), BianDangHe2::kCollisionArea);
    // The left edge of the collision area in world coordinates; the cases below count outwards
    // from it.
    const float left = at(area).x - area->getContentSize().width * 0.5f;
    struct Case {
        float outside;
        bool lands;
    };
    // Half of the 50-unit square is 25. With the finger 27 outside, the square ends 2 short of the
    // area and misses; at 23 it reaches in by 2 and lands.
    for (const Case& c : {Case{27.f, false}, Case{23.f, true}}) {
        SCOPED_TRACE(c.outside);
        // Taken anew for each case, so the check is about this drop and not about the total.
        const std::size_t before = items(room()->getFoodLayer()).size();
        carryIcon(icon(0), {left - c.outside, at(area).y});
        EXPECT_EQ(room()->getDropIcon(), nullptr) << "the copy goes either way";
        EXPECT_TRUE(icon(0)->isVisible()) << "the icon is back in the list";
        EXPECT_EQ(items(room()->getFoodLayer()).size(), before + (c.lands ? 1 : 0));
    }
    EXPECT_TRUE(room()->getAdjustFrame()->isVisible()) << "the drop brings the frame in";
    game->wait(0.55f);
    // The frame slides in, so its place is checked after the wait, while its visibility was
    // checked right after the drop.
    EXPECT_EQ(room()->getAdjustFrame()->getPosition(), BianDangHe2::kFramePlace);
}

TEST_F(ArrangeTest, DroppedItemsSitUnderTheFingerAtTheirListSize) {
    for (const eng::Size window : {test::kTablet, test::kPhone}) {
        SCOPED_TRACE(window.width);
        useWindow(window);
        finish({{"shousi_bc", 300, 120}, {"dangao_bc", 300, 380}});
        open();
        struct Case {
            int icon;  // list position; -n: decoration n
            float sx, sy;
            eng::Vec2 where;
        };
        // Newest first: the cake, then the sushi.
        const Case foods[] = {{0, 0.5f, -0.5f, {-120, 60}}, {1, 0.7f, -0.7f, {100, -80}}};
        for (const Case& c : foods) {
            const eng::Vec2 to = inBox(c.where.x, c.where.y);
            carryIcon(icon(c.icon), to);
            // A drop is added as the layer's last child, so back() is the one just placed.
            eng::Node* item = items(room()->getFoodLayer()).back();
            EXPECT_EQ(item->getName(), icon(c.icon)->getName());
            // The size depends on the dish: 0.5 for the cake and 0.7 for the sushi. The vertical
            // scale carries a minus sign because the pictures are stored upside down.
            EXPECT_FLOAT_EQ(item->getScaleX(), c.sx);
            EXPECT_FLOAT_EQ(item->getScaleY(), c.sy);
            EXPECT_NEAR(at(item).x, to.x, 0.5f);
            EXPECT_NEAR(at(item).y, to.y, 0.5f);
        }
        toDecorations();
        const eng::Vec2 to = inBox(150, 100);
        carryIcon(decorationIcon(2), to);
        eng::Node* flower = items(room()->getDecorationLayer()).back();
        EXPECT_EQ(flower->getName(), "zhuangshi2_biandanghe.png");
        EXPECT_FLOAT_EQ(flower->getScaleX(), 1.f);
        EXPECT_FLOAT_EQ(flower->getScaleY(), 1.f);
        EXPECT_NEAR(at(flower).x, to.x, 0.5f);
        EXPECT_NEAR(at(flower).y, to.y, 0.5f);
        EXPECT_EQ(flower->getTag(), 3) << "tags count the drops, foods and decorations alike";
        EXPECT_LT(decorationIcon(2)->getScale(), 0.1f) << "the icon pops back into the list";
        // The icon grows back over about half a second, so the full size is checked after that and
        // not right after the drop.
        game->wait(0.55f);
        EXPECT_FLOAT_EQ(decorationIcon(2)->getScale(), 1.f);
    }
}

// A placed item picked up again is placed anew with its own size and turn; the one it came from
// stays hidden in its layer, and the buttons act on the new one.
TEST_F(ArrangeTest, MovedItemIsPlacedAnewAndTheButtonsNeverReachItsGhost) {
    finish({{"dangao_bc", 300, 380}});
    open();
    carryIcon(icon(0), inBox(-100, 0));
    eng::Node* first = items(room()->getFoodLayer()).back();
    // The adjust frame has to finish sliding in before its buttons can be hit where they rest.
    game->wait(0.55f);
    tapButton(BianDangHe2::kTurnRight);
    // One step is 0.1, so the cake goes from 0.5 to 0.6; the turn above adds 5 degrees. Both
    // values must come through the three moves.
    tapButton(BianDangHe2::kBigger);
    for (int move = 1; move <= 3; ++move) {
        SCOPED_TRACE(move);
        eng::Node* now = shown(room()->getFoodLayer()).back();
        // The targets are (-40, 20), (20, 40) and (80, 60) from the box's centre, well inside, so
        // each move ends in a landing.
        carry(at(now), inBox(-100.f + 60.f * move, 20.f * move));
        // The layer keeps the hidden originals and grows with each move, so the visible ones are
        // counted.
        ASSERT_EQ(shown(room()->getFoodLayer()).size(), 1u);
        eng::Node* moved = shown(room()->getFoodLayer()).back();
        EXPECT_NE(moved, now);
        EXPECT_FALSE(now->isVisible());
        // The first drop took tag 1, so the moves take 2, 3 and 4: a moved item gets a new tag,
        // not its old one.
        EXPECT_EQ(moved->getTag(), 1 + move);
        EXPECT_FLOAT_EQ(moved->getRotation(), 5.f);
        EXPECT_NEAR(moved->getScaleX(), 0.6f, 1e-5f);
        EXPECT_NEAR(moved->getScaleY(), -0.6f, 1e-5f);
    }
    eng::Node* last = shown(room()->getFoodLayer()).back();
    tapButton(BianDangHe2::kTurnLeft);
    EXPECT_FLOAT_EQ(last->getRotation(), 0.f);
    EXPECT_FLOAT_EQ(first->getRotation(), 5.f) << "the hidden original is left alone";

    // Carried out of the box: the item is gone, and so is the frame that showed it.
    carry(at(last), {at(last).x, 40.f});
    EXPECT_TRUE(shown(room()->getFoodLayer()).empty());
    EXPECT_FALSE(room()->getAdjustFrame()->isVisible());
    // Close to the box's edge the lift is over the box but the drop misses: the same.
    carryIcon(icon(0), inBox(0, 0));
    eng::Node* edge = shown(room()->getFoodLayer()).back();
    game->wait(0.55f);
    eng::Node* area = GameReaderManager::getNodeFromParent(room()->getReaderUINode(), BianDangHe2::kCollisionArea);
    // Picked up inside the box, let go 60 units left of the area's edge.
    carry(at(edge), {at(area).x - area->getContentSize().width * 0.5f - 60.f, at(area).y});
    EXPECT_TRUE(shown(room()->getFoodLayer()).empty());
    EXPECT_FALSE(room()->getAdjustFrame()->isVisible());
    // An item hidden by a move must not be left at an enlarged size: 0.6 is the largest any of
    // them was given.
    for (eng::Node* ghost : items(room()->getFoodLayer())) EXPECT_LE(std::fabs(ghost->getScaleX()), 0.6f + 1e-5f);
}

TEST_F(ArrangeTest, TenTapsOnBiggerOrSmallerStopAtTheLimits) {
    struct Case {
        bool decoration;
        const char* button;
        float limit;
    };
    // Ten taps are more than the way to the limit takes. A decoration starts at 1.0 and moves by
    // 0.1, so the fifth tap reaches 1.5 or 0.5 and the other five push against it.
    const Case cases[] = {{false, BianDangHe2::kBigger, 1.0f},
                          {false, BianDangHe2::kSmaller, 0.2f},
                          {true, BianDangHe2::kBigger, 1.5f},
                          {true, BianDangHe2::kSmaller, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decoration << " " << c.button);
        // A new game for each case: a switch to the decorations in one must not carry over into
        // the next.
        useWindow(test::kTablet);
        finish({{"pizza_bc", 300, 300}});
        open();
        if (c.decoration) {
            toDecorations();
            carryIcon(decorationIcon(5), inBox(0, 0));
        } else {
            carryIcon(icon(0), inBox(0, 0));
        }
        eng::Node* item = items(c.decoration ? room()->getDecorationLayer() : room()->getFoodLayer()).back();
        game->wait(0.55f);
        for (int i = 0; i < 10; ++i) tapButton(c.button);
        EXPECT_FLOAT_EQ(item->getScaleX(), c.limit);
        // The limit applies to the size without its sign. A dish at its largest has the scales 1.0
        // and -1.0, and losing the minus would turn the picture over.
        EXPECT_FLOAT_EQ(item->getScaleY(), c.decoration ? c.limit : -c.limit) << "dishes stay upside down";
    }
}

TEST_F(ArrangeTest, DeleteRemovesTheItemJustDroppedOrTheOneSelected) {
    finish({{"dangao_bc", 300, 380}, {"pizza_bc", 300, 300}});
    open();
    carryIcon(icon(0), inBox(-150, 0));
    carryIcon(icon(1), inBox(150, 0));
    eng::Node* older = items(room()->getFoodLayer()).front();
    game->wait(0.55f);
    // Nothing was tapped in between, so the button acts on the item dropped last.
    tapButton(BianDangHe2::kDelete);
    // A deleted item leaves the layer altogether, unlike a moved one, whose original stays behind
    // hidden.
    ASSERT_EQ(items(room()->getFoodLayer()).size(), 1u);
    EXPECT_EQ(items(room()->getFoodLayer()).front(), older) << "the cake, dropped last, is gone";
    EXPECT_FALSE(room()->getAdjustFrame()->isVisible());

    carryIcon(icon(1), inBox(150, 0));  // the cake again
    game->tap(at(older));
    EXPECT_EQ(room()->getSelectedTag(), older->getTag());
    EXPECT_TRUE(room()->getFoodPreview()->isVisible());
    EXPECT_EQ(room()->getFoodPreview()->getName(), "pizza_bc") << "the older one is the pizza";
    game->wait(0.55f);
    tapButton(BianDangHe2::kDelete);
    ASSERT_EQ(items(room()->getFoodLayer()).size(), 1u);
    // The pizza had tag 1 and the deleted cake 2, so the new cake gets 3: tags are not handed out
    // again after a delete.
    EXPECT_EQ(items(room()->getFoodLayer()).front()->getTag(), 3) << "the cake dropped again stays";
}

TEST_F(ArrangeTest, OverlappingDecorationsTapSelectsTheOnePlacedFirst) {
    finish({{"dangao_bc", 300, 380}});
    open();
    toDecorations();
    carryIcon(decorationIcon(2), inBox(0, 0));
    // Ten units off the first, so both pictures cover the point (5, 5) that is tapped.
    carryIcon(decorationIcon(1), inBox(10, 10));
    const std::vector<eng::Node*> placed = items(room()->getDecorationLayer());
    ASSERT_EQ(placed.size(), 2u);
    game->tap(inBox(5, 5));
    EXPECT_EQ(room()->getSelectedTag(), placed[0]->getTag());
    EXPECT_TRUE(room()->getSelectionFlag());
    EXPECT_FALSE(room()->getFoodMode());
    eng::Node* preview = GameReaderManager::getNodeFromParent(room()->getAdjustFrame(), BianDangHe2::kDecorationPreview);
    // The preview holds the picture as a child of its own, made from the file whose name has an
    // underscore in front.
    ASSERT_EQ(preview->getChildrenCount(), 1u);
    EXPECT_EQ(dynamic_cast<eng::Sprite*>(preview->getChildren()[0])->getFileName(), "_zhuangshi2_biandanghe.png");
    game->wait(0.55f);
    tapButton(BianDangHe2::kTurnLeft);
    // The buttons follow the selection and not the last drop: the decoration placed second stays
    // unturned.
    EXPECT_FLOAT_EQ(placed[0]->getRotation(), -5.f);
    EXPECT_FLOAT_EQ(placed[1]->getRotation(), 0.f);
}

// The frame's own parts are tapped, never carried into the box.
TEST_F(ArrangeTest, AdjustFramePartsNeverBecomeItems) {
    finish({{"dangao_bc", 300, 380}});
    open();
    carryIcon(icon(0), inBox(-150, 0));
    game->wait(0.55f);
    for (const char* part : {BianDangHe2::kFoodPreview, BianDangHe2::kDecorationPreview, BianDangHe2::kBigger}) {
        SCOPED_TRACE(part);
        eng::Node* node = GameReaderManager::getNodeFromParent(room()->getAdjustFrame(), part);
        if (!node) node = room()->getFoodPreview();  // renamed after the dish it shows
        // The target is inside the box, so a part that could be carried would land and raise the
        // count to two.
        carry(at(node), inBox(100, 0));
        EXPECT_EQ(items(room()->getFoodLayer()).size(), 1u);
        EXPECT_TRUE(node->isVisible());
    }
}

// --- the decoration phase ---------------------------------------------------------------------

TEST_F(ArrangeTest, NextBeforeAnyListUseWaitsForTheNextMenuTouch) {
    finish({{"dangao_bc", 300, 380}});
    open();
    eng::Node* shelf = GameReaderManager::getNodeFromParent(room()->getLayoutRoot(), BianDangHe2::kFoodArea);
    // Kept from before the slide, as the later checks measure how far the shelf has gone down.
    const eng::Vec2 shelfAt = shelf->getPosition();
    tapButton("backMenuSprite");
    game->wait(1.f);
    // The press is remembered but does not switch yet. Two things are still needed, a use of the
    // list and then another touch on the menu bar, and the steps below supply them one at a time.
    EXPECT_TRUE(menu()->getFoodPhaseNext());
    EXPECT_FALSE(menu()->getDecorationPhase());
    EXPECT_EQ(room()->getDecorationList(), nullptr);
    carryIcon(icon(0), inBox(0, 0));
    game->wait(1.f);
    EXPECT_EQ(room()->getDecorationList(), nullptr) << "the list is used, but the menu bar had no touch yet";
    EXPECT_EQ(game->currentRoom(), "8");

    // Throws away the sounds so far, so that the count below covers the switch alone.
    game->sounds();
    tapButton("backMenuSprite");
    tapButton("backMenuSprite");  // a second press while the lists slide starts no second switch
    game->wait(0.25f);
    // The wait of 0.25 s and the frames of the two taps add up to about 0.28 s. A second slide
    // started by the second press would put the shelf elsewhere.
    EXPECT_NEAR(shelf->getPositionY(), shelfAt.y - 283.f, 10.f) << "sliding, 0.28 s into 0.5 s";
    game->wait(0.3f);
    EXPECT_FLOAT_EQ(shelf->getPositionY(), shelfAt.y - BianDangHe2::kPhaseSlide);
    // The list's place before the slide is 0, so its height is the slide distance itself.
    EXPECT_FLOAT_EQ(BianDangHe2::_list->getPositionY(), -BianDangHe2::kPhaseSlide);
    EXPECT_TRUE(menu()->getDecorationPhase());
    EXPECT_FALSE(menu()->getFoodPhaseNext());
    ListMediator* decorations = room()->getDecorationList();
    ASSERT_NE(decorations, nullptr);
    EXPECT_EQ(decorations->getEntries().size(), 20u);
    EXPECT_EQ(decorations->getParent()->getName(), BianDangHe2::kDecorationArea);
    const auto sounds = game->sounds();
    // One jump sound for two presses: the second press did nothing while the lists were sliding.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "jump.mp3"), 1);
    // The new list slides in and takes drags only once it rests.
    EXPECT_FALSE(decorations->getTableView()->isMovingEnabled());
    game->wait(0.55f);
    EXPECT_TRUE(decorations->getTableView()->isMovingEnabled());
    EXPECT_EQ(game->currentRoom(), "8");
    // Foods already in the box are still selected and adjusted.
    game->tap(at(items(room()->getFoodLayer()).back()));
    EXPECT_TRUE(room()->getFoodMode());
}

// A finger that lands on the decoration strip while it slides in does not stop it part-way; held
// on, it drags the strip on from where the strip rests.
TEST_F(ArrangeTest, DecorationStripSlidesToItsStartUnderAFinger) {
    finish({{"dangao_bc", 300, 380}});
    open();
    // Played by hand because toDecorations waits until the strip rests, and here it has to be
    // caught on its way.
    game->tap(at(icon(0)));
    tapButton("backMenuSprite");
    game->wait(0.55f);
    ListMediator* decorations = room()->getDecorationList();
    ASSERT_NE(decorations, nullptr);
    ListTableView* strip = decorations->getTableView();
    game->wait(0.15f);
    // Guards the test's own timing: if the strip had already arrived, the rest would prove
    // nothing.
    ASSERT_TRUE(strip->isAnimatingOffset());
    const eng::Vec2 finger = eng::worldCentreOf(strip);
    game->down(finger);
    // The finger lies still for longer than the slide takes, so the strip has to finish its way
    // underneath it.
    game->wait(0.6f);
    EXPECT_EQ(strip->getContentOffset(), strip->maxContainerOffset()) << "the strip reached its start";
    ASSERT_TRUE(strip->isMovingEnabled());
    game->move(finger + eng::Vec2(-30.f, 0.f));
    game->move(finger + eng::Vec2(-40.f, 0.f));
    // 40 is the finger's whole way from where it landed, counted from the strip's resting place.
    // An offset remembered from the middle of the slide would give another number.
    EXPECT_FLOAT_EQ(strip->getContentOffset().x, strip->maxContainerOffset().x - 40.f) << "no jump back";
    game->up(finger + eng::Vec2(-40.f, 0.f));
}

TEST_F(ArrangeTest, BadgedDecorationTapUnlocksByRewardCountAndRefusesDrags) {
    struct Case {
        int rewards;
        // With a reward count of 1 a single video takes the badges off all the decorations; with 2
        // it unlocks the tapped one alone.
        bool othersKeepBadges;
    };
    for (const Case& c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.rewards);
        useWindow(test::kTablet);
        // Has to come before the decoration list is made, because its cells get their badges as
        // they are built. It also has to follow useWindow, which starts a new session.
        reward(true, c.rewards);
        finish({{"dangao_bc", 300, 380}});
        open();
        toDecorations();
        // The badge is not part of the icon but its neighbour in the cell, so it is looked for
        // through the icon's parent.
        auto badged = [](int number) {
            return decorationIcon(number)->getParent()->getChildByTag(ListIconMediator::kRewardBadgeTag) != nullptr;
        };
        for (int number = 1; number <= 20; ++number)
            EXPECT_EQ(badged(number), BianDangHe2::isRewardedDecoration(number - 1)) << number;
        // The badged numbers are 4, 8, 12, 16 and 20. isRewardedDecoration counts from 0, hence
        // the minus one above.
        EXPECT_EQ(GameData::getInstance()->listRewardLockSprites.size(), 5u);

        // A drag on the badged cell is refused.
        carryIcon(decorationIcon(4), inBox(0, 0));
        EXPECT_TRUE(items(room()->getDecorationLayer()).empty());
        EXPECT_EQ(room()->getDropIcon(), nullptr);

        // Empties the record, so that the comparison after the tap sees the request for the video
        // and nothing older.
        game->hostCalls();
        game->tap(at(decorationIcon(4)));
        EXPECT_EQ(game->hostCalls(), (std::vector<std::string>{"showCBRewardJNI"}));
        EXPECT_FALSE(badged(4));
        EXPECT_EQ(badged(8), c.othersKeepBadges);
        // The flags count from 0: index 3 is decoration 4 and index 7 is decoration 8.
        EXPECT_TRUE(GameData::getInstance()->decorationRewardFlags[3]);
        // Holds in both cases: with a reward count of 1 the badge of decoration 8 is gone although
        // its own flag is not set.
        EXPECT_FALSE(GameData::getInstance()->decorationRewardFlags[7]);
        carryIcon(decorationIcon(4), inBox(0, 0));
        EXPECT_EQ(items(room()->getDecorationLayer()).size(), 1u) << "unlocked, it can be dragged";
    }
}

TEST_F(ArrangeTest, HostCallbackPutsBadgesBackOnTheLockedDecorations) {
    finish({{"dangao_bc", 300, 380}});
    open();
    reward(true, 2);  // in the food phase: no decoration cells yet, nothing to badge
    EXPECT_TRUE(GameData::getInstance()->listRewardLockSprites.empty());
    // The event above marked a video as ready; taking that back makes the list come up without
    // badges, which is where the callback has its work to do.
    ADManager::_isRewardCacheDone = false;
    toDecorations();
    EXPECT_TRUE(GameData::getInstance()->listRewardLockSprites.empty()) << "no video when the list was made";
    GameData::getInstance()->decorationRewardFlags[7] = true;  // unlocked earlier
    // The log lines checked further down must come from the next event and not from earlier ones.
    game->log().clear();
    reward(true, 2);
    auto badge = [](int number) {
        return decorationIcon(number)->getParent()->getChildByTag(ListIconMediator::kRewardBadgeTag);
    };
    // Decoration 8 is left out because its flag was set just above; it is checked separately.
    for (int number : {4, 12, 16, 20}) {
        ASSERT_NE(badge(number), nullptr) << number;
        EXPECT_EQ(badge(number)->getPosition(), decorationIcon(number)->getPosition());
        EXPECT_EQ(badge(number)->getLocalZOrder(), 4);
    }
    EXPECT_EQ(badge(8), nullptr);
    EXPECT_EQ(GameData::getInstance()->listRewardLockSprites.size(), 4u);
    EXPECT_TRUE(game->log().contains("_isRewardCacheDone :137"));
    EXPECT_TRUE(game->log().contains("_isRewardCacheDone :1412"));
    // The same event again finds the badges in place and must not stack others on top of them.
    reward(true, 2);
    EXPECT_EQ(GameData::getInstance()->listRewardLockSprites.size(), 4u) << "no second badge";

    game->room(kRoomContest);
    reward(true, 2);  // no arrangement room: nothing happens
    // Leaving the room empties the list of cells, so a late event has no cells of a vanished room
    // to reach.
    EXPECT_TRUE(GameData::getInstance()->decorationCells.empty());
}

// A selection stays what the buttons act on when a drag from the list is refused or misses.
TEST_F(ArrangeTest, SelectionSurvivesADragThatPlacesNothing) {
    // Makes decoration 4 a badged one, which the refused drag below depends on.
    reward(true, 2);
    finish({{"dangao_bc", 300, 380}});
    open();
    toDecorations();
    carryIcon(decorationIcon(1), inBox(-150, 0));
    carryIcon(decorationIcon(2), inBox(150, 0));
    // The decoration placed first. Tapping it moves the selection away from the last drop, so a
    // fallback to the last drop would be noticed.
    eng::Node* leaf = items(room()->getDecorationLayer()).front();
    game->tap(at(leaf));
    game->wait(0.55f);
    carryIcon(decorationIcon(4), inBox(0, 0));  // badged: refused
    carryIcon(decorationIcon(3), {300.f, 960.f});  // far from the box
    tapButton(BianDangHe2::kBigger);
    EXPECT_NEAR(leaf->getScaleX(), 1.1f, 1e-5f);
    // The decoration dropped last keeps its size, which shows that neither failed drag changed
    // what the button acts on.
    EXPECT_FLOAT_EQ(items(room()->getDecorationLayer()).back()->getScaleX(), 1.f);
}

// --- leaving and the capture ------------------------------------------------------------------

TEST_F(ArrangeTest, CaptureIsTheSameSizeOnEveryWindowAndSurvivesASecondNext) {
    for (const eng::Size window : {test::kTablet, test::kPhone}) {
        SCOPED_TRACE(window.width);
        useWindow(window);
        finish({{"dangao_bc", 300, 380}});
        open(1);
        carryIcon(icon(0), inBox(-120, 0));
        toDecorations();
        carryIcon(decorationIcon(5), inBox(120, 60));
        eng::Node* box = room()->getBox();
        // Noted before the capture, which hides the box and puts a copy in its place.
        const eng::Vec2 boxAt = box->getPosition();
        game->hostCalls();
        tapButton("backMenuSprite");
        // The second press comes while the room is already being left and must not take another
        // picture.
        tapButton("backMenuSprite");
        auto& pictures = GameData::getInstance()->bentoPictures;
        ASSERT_EQ(pictures.size(), 1u);
        eng::RenderTarget* bento = pictures[0].get();
        EXPECT_EQ(bento->getPixelsWide(), 689);
        EXPECT_EQ(bento->getPixelsHigh(), 613);
        // The content size is 0.62 of the pixel size: 689 * 0.62 = 427.18 and 613 * 0.62 = 380.06.
        EXPECT_NEAR(bento->getContentSize().width, 427.18f, 0.01f);
        EXPECT_NEAR(bento->getContentSize().height, 380.06f, 0.01f);
        // The box fills the lower left corner at 0.62 of its size: its 600 x 443 picture.
        const std::vector<uint8_t> px = bento->readPixels();
        // Rows are stored from the top, so a height above the lower edge is turned round with 612
        // - y. At 0.62 the box takes up 372 x 274.66 pixels: x = 362 is inside and 380 beyond it,
        // and y = 280 lies just above.
        auto alpha = [&](int x, int yFromBottom) { return px[((612 - yFromBottom) * 689 + x) * 4 + 3]; };
        EXPECT_EQ(alpha(12, 137), 255) << "the box's left rim";
        EXPECT_EQ(alpha(362, 137), 255) << "its right rim";
        EXPECT_EQ(alpha(380, 137), 0) << "beyond the box";
        EXPECT_EQ(alpha(186, 280), 0) << "above the box";
        // A flat copy of the box with its contents stays where the box was.
        eng::Node* copy = room()->getReaderUINode()->getChildren().back();
        EXPECT_NE(copy, box);
        EXPECT_EQ(copy->getPosition(), boxAt);
        // Two children, the dish and the decoration, show that both layers went into the copy.
        EXPECT_EQ(copy->getChildrenCount(), 2u) << "the cake and the star";
        EXPECT_FALSE(box->isVisible());
        game->wait(0.5f);
        EXPECT_EQ(game->currentRoom(), "9");
        EXPECT_EQ(GameData::getInstance()->bentoPictures.size(), 1u);
        // The same picture as before the room changed: the second press neither added nor replaced
        // one.
        EXPECT_EQ(GameData::getInstance()->bentoPictures[0].get(), bento) << "captured once";
    }
}

// The menu's refresh builds the new room before the old one leaves; the new room's list stays.
TEST_F(ArrangeTest, RefreshKeepsTheNewRoomsListInTheGameState) {
    finish({{"dangao_bc", 300, 380}, {"pizza_bc", 300, 300}});
    open();
    BianDangHe2* first = room();
    game->room(kRoomArrangement);
    // Both rooms exist for a moment, so the two addresses cannot be the same by chance.
    ASSERT_NE(room(), first);
    const auto& icons = GameData::getInstance()->listIconSprites;
    // Two dishes, two icons. Four would mean the old room's icons were still listed; none, that
    // the old room cleared the new one's list on its way out.
    ASSERT_EQ(icons.size(), 2u);
    for (const auto& i : icons)
        EXPECT_EQ(dynamic_cast<GameListIconMediator*>(i->getParent())->getparentNode(), room());
    carryIcon(icon(0), inBox(0, 0));
    EXPECT_EQ(items(room()->getFoodLayer()).size(), 1u);
    // This time no new arrangement room takes over, so the list and both static pointers have to
    // be cleared.
    game->room(kRoomInterlude);
    EXPECT_TRUE(GameData::getInstance()->listIconSprites.empty());
    EXPECT_EQ(BianDangHe2::gameBianDangHe2, nullptr);
    EXPECT_EQ(GameListIconMediator::getArrangementRoom(), nullptr);
}

// Broken layouts: no box, or no collision area. Nothing lands, nothing is left on screen, and the
// room takes the next touch.
TEST_F(ArrangeTest, MissingBoxOrCollisionAreaLandsNothingAndTheRoomAnswers) {
    finish({{"dangao_bc", 300, 380}});
    open(0);
    EXPECT_TRUE(game->log().contains("no lunch box 0"));
    carryIcon(icon(0), inBox(0, 0));
    EXPECT_EQ(room()->getDropIcon(), nullptr);
    // There is no layer without a box, so nothing could have been added; the dragged copy has to
    // be gone all the same.
    EXPECT_EQ(room()->getFoodLayer(), nullptr);

    useWindow(test::kTablet);
    finish({{"dangao_bc", 300, 380}});
    open();
    carryIcon(icon(0), inBox(0, 0));
    eng::Node* cake = items(room()->getFoodLayer()).back();
    // Taken while the layout is still whole. inBox cannot be used after the area is removed, since
    // it looks that node up.
    const eng::Vec2 cakeAt = at(cake);
    GameReaderManager::getNodeFromParent(room()->getReaderUINode(), BianDangHe2::kCollisionArea)->removeFromParent();
    carry(cakeAt, cakeAt + eng::Vec2(50, 0));
    // Together these three show that the drag was closed properly: no copy, no picked-up item and
    // no target is left for the next touch to trip over.
    EXPECT_EQ(room()->getDropIcon(), nullptr);
    EXPECT_EQ(room()->getClickTargetNode(), nullptr);
    EXPECT_EQ(room()->getDropTargetNode(), nullptr);
    game->wait(0.55f);
    tapButton("XMenuSprite");
    EXPECT_TRUE(menu()->isUnfolded()) << "the room still answers";
}

// A touch cancelled while an item is carried gives the item back.
TEST_F(ArrangeTest, CancelledMoveFliesTheItemHome) {
    finish({{"dangao_bc", 300, 380}});
    open();
    carryIcon(icon(0), inBox(0, 0));
    eng::Node* cake = items(room()->getFoodLayer()).back();
    // The events go straight to the dispatcher because carry ends with the finger going up, while
    // this gesture has to end in a cancel.
    auto& events = eng::Director::getInstance()->getEventDispatcher();
    events.touchBegan(0, at(cake));
    game->frames(1);
    events.touchMoved(0, at(cake) + eng::Vec2(30, 30));
    game->frames(1);
    // While it is carried the item is hidden and the copy under the finger stands in for it.
    EXPECT_FALSE(cake->isVisible());
    events.touchCancelled(0, at(cake) + eng::Vec2(30, 30));
    // The copy flies back first, and the item shows again when it arrives, so the check has to
    // wait.
    game->wait(0.35f);
    EXPECT_TRUE(cake->isVisible());
    EXPECT_EQ(room()->getDropIcon(), nullptr);
    // Still the same single item: a cancelled move makes no new one, unlike a finished move, which
    // places a copy and keeps the original hidden.
    EXPECT_EQ(items(room()->getFoodLayer()).size(), 1u);
}

}  // namespace
