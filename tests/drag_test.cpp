// The room base's drag-and-drop: a small room on the real touch dispatch picks items off a belt,
// lands them on a dish or lets them fly home; drag icons by name; list icons; the painting tools'
// stroke start; the menu hand-off.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/GameData.h"
#include "app/GameMain.h"
#include "app/GameScene.h"
#include "app/MenuLayer.h"
#include "framework/GameDropMediator.h"
#include "framework/GameOther.h"
#include "framework/GameReaderManager.h"
#include "paint/DrawImageManager.h"
#include "platform/ParticleSystem.h"
#include "platform/Director.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/Touch.h"
#include "tests/support/GameHarness.h"

using test::GameHarness;

namespace {

// Every byte is 200, alpha too, so the texture is one even, partly transparent grey. The width is
// widened before multiplying, so the byte count is not worked out in int.
eng::Texture* plainTexture(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 200);
    return eng::Texture::createWithData(rgba.data(), w, h);
}

// The sprite is made from a texture and not from a file, so a drag icon that has a file name must
// have got it from the item's name. Nothing owns the sprite yet: it needs a parent or a drag that
// holds it before the frame's pool is drained.
eng::Sprite* namedSprite(const std::string& name, int w = 60, int h = 60) {
    eng::Sprite* s = eng::Sprite::createWithTexture(plainTexture(w, h));
    s->setName(name);
    return s;
}

// A room as the game's rooms use the base: a touch on a belt item starts its drag; the lift lands
// it when it is over the dish, and (landed or not) then hands the lift to onDropEnd.
class TestRoom : public GameDropMediator {
public:
    static TestRoom* create() { return eng::createAutoreleased<TestRoom>(); }

    bool onTouchBegan(eng::Touch* touch, eng::Event*) override {
        // The target stays set until the icon is home, so this one check refuses a new touch both
        // during a drag and during the flight back.
        if (getDropTargetNode()) return false;  // a drag or a return is under way
        for (eng::Node* item : belt)
            if (GameOther::getIsClickNode(item, touch->getLocation())) {
                // The target has to be set first: onBegin() takes the item from it and does
                // nothing when there is none.
                setDropTargetNode(item);
                onBegin(touch);
                return true;
            }
        return false;
    }
    void onTouchMoved(eng::Touch* touch, eng::Event*) override { onMove(touch); }
    void onTouchEnded(eng::Touch* touch, eng::Event*) override {
        // An icon on its way home can still pass over the dish. Without the returning check, a
        // second lift there would count as a landing.
        if (getDropIcon() && !isDropIconReturning() &&
            GameOther::getIsClickRectNode(dish, touch->getLocation(), 40, false)) {
            ++landed;
            // This ends the drag by dropping the icon and the target, so the onDropEnd() that
            // follows finds nothing to do. The other way round, the lift would first count as a
            // missed drop and start the flight home.
            onEndCallBackManural();
        }
        onDropEnd(touch);
    }
    // A cancelled touch sends the item home as a missed drop does, but through onEnd(), which does
    // not call onVirtualDropEnd().
    void onTouchCancelled(eng::Touch* touch, eng::Event*) override { onEnd(touch); }
    void onVirtualDropEnd(eng::Touch*) override { ++virtualDrops; }

    std::vector<eng::Node*> belt;
    eng::Node* dish = nullptr;
    int landed = 0;
    int virtualDrops = 0;
};

// The fixture puts a TestRoom over a real GameMain in one running scene. Tests reach the room in
// two ways: through the harness's touches, which pass the room's own onTouchBegan(), or through
// pickUp() and direct calls, which skip its checks.
class DragTest : public ::testing::Test {
protected:
    explicit DragTest(eng::Size window = test::kTablet) : game(window) {}

    void SetUp() override {
        eng::Scene* scene = eng::Scene::create();
        host = eng::Layer::create();
        scene->addChild(host);
        GameScene::_toolIndex = 2;
        main = GameMain::create();
        host->addChild(main);
        room = TestRoom::create();
        host->addChild(room, 1);
        eng::Director::getInstance()->replaceScene(scene);
        // The new scene is taken up with the next frame; until then the room is not in the running
        // scene and touches would not reach it.
        game.frames(1);
    }

    // A belt item in the room at a window point.
    eng::Sprite* addItem(const std::string& name, eng::Vec2 at) {
        // The room's child list keeps the item alive; the belt holds only a plain pointer. A test
        // that takes the item out of the room has to clear the belt as well.
        eng::Sprite* item = namedSprite(name);
        item->setPosition(at);
        room->addChild(item);
        room->belt.push_back(item);
        return item;
    }

    // There is one Touch for the whole test, and each call overwrites its point. Use the pointer
    // at once: one kept from an earlier call would show the new place.
    eng::Touch* touchAt(eng::Vec2 p) {
        touch.setTouchInfo(0, p, true);
        return &touch;
    }

    // Starts a drag of the item directly, as a room's long-press timer does.
    eng::Sprite* pickUp(eng::Node* item, eng::Vec2 at = {300, 300}) {
        // Going past onTouchBegan() skips its check for a running drag, so a test can pick up a
        // second item while the first is still flying. The result is null when the base makes no
        // icon.
        room->setDropTargetNode(item);
        room->onBegin(touchAt(at));
        return room->getDropIcon();
    }

    GameHarness game;
    eng::Layer* host = nullptr;
    GameMain* main = nullptr;
    TestRoom* room = nullptr;
    eng::Touch touch;
};

// The phone window is for the size tests, as its small and big window scales differ; with equal
// scales an icon sized by the wrong one would still pass.
class PhoneDragTest : public DragTest {
protected:
    PhoneDragTest() : DragTest(test::kPhone) {}
};

TEST_F(DragTest, RoomDragsAnItemOntoTheDishAndFliesAnotherHome) {
    // The room's items come from a tiny layout, found by name as the rooms find theirs.
    const std::string layout = test::makeTempDir("drag-layout") + "/tiny.json";
    {
        // The inner block closes the stream, and so writes the file out, before the layout is
        // loaded from it.
        std::ofstream out(layout);
        out << R"({"version": 1, "root": {"size": [768, 1024], "children": [
            {"name": "jianguo1_dangao_zhizuo", "file": "jianguo1_dangao_zhizuo.png", "position": [100, 100]},
            {"name": "pengen1_pizza_zhizuo", "file": "dotBlue.png", "position": [200, 100]},
            {"name": "dish", "type": "node", "size": [200, 200],
             "anchor": [0.5, 0.5], "position": [500, 600]}]}})";
    }
    eng::Node* root = GameReaderManager::loadLayout(layout);
    room->addChild(root);
    eng::Sprite* nut = GameReaderManager::getSpriteFromParent(root, "jianguo1_dangao_zhizuo");
    eng::Sprite* bacon = GameReaderManager::getSpriteFromParent(root, "pengen1_pizza_zhizuo");
    room->dish = GameReaderManager::getNodeFromParent(root, "dish");
    ASSERT_TRUE(nut && bacon && room->dish);
    room->belt = {nut, bacon};

    // The room and the layout both start at the origin, so window points are layout positions:
    // this touch is on the nut's centre, and (500, 600) is the middle of the dish.
    game.down({100, 100});
    ASSERT_NE(room->getDropIcon(), nullptr);
    EXPECT_FALSE(nut->isVisible());
    EXPECT_EQ(room->getDropIcon()->getFileName(), "_jianguo1_dangao_zhizuo.png");
    EXPECT_EQ(room->getDropIcon()->getLocalZOrder(), GameDropMediator::kDropIconZ);
    game.move({300, 400});
    game.move({500, 600});
    EXPECT_EQ(room->getDropIcon()->getPosition(), eng::Vec2(500, 600));
    game.up({500, 600});
    EXPECT_EQ(room->landed, 1);
    EXPECT_EQ(room->virtualDrops, 0) << "the lift after the landing must not count as a drop";
    EXPECT_EQ(room->getDropIcon(), nullptr);
    EXPECT_EQ(room->getDropTargetNode(), nullptr);
    game.wait(0.5f);
    EXPECT_FALSE(nut->isVisible()) << "a landed item is the room's to show";

    // The bacon is let go at (400, 300), well below the dish, which spans 400 to 600 across and
    // 500 to 700 up. So this lift is a missed drop and starts the flight home.
    game.down({200, 100});
    game.move({400, 300});
    game.up({400, 300});
    EXPECT_EQ(room->virtualDrops, 1);
    eng::Sprite* icon = room->getDropIcon();
    ASSERT_NE(icon, nullptr);
    game.down({100, 100});  // refused: the icon is still on its way
    game.up({100, 100});
    // The flight is caught just before and just after its end. At 0.26 s the icon has come to
    // within 30 of home out of 200 on each axis, with the item still hidden; by 0.32 s the icon is
    // gone and the item shows again.
    game.wait(0.26f);
    ASSERT_EQ(room->getDropIcon(), icon);
    EXPECT_NEAR(icon->getPositionX(), 200, 30);
    EXPECT_NEAR(icon->getPositionY(), 100, 30);
    EXPECT_FALSE(bacon->isVisible());
    game.wait(0.06f);
    EXPECT_EQ(room->getDropIcon(), nullptr);
    EXPECT_TRUE(bacon->isVisible());
    EXPECT_EQ(room->getDropTargetNode(), nullptr);
    EXPECT_EQ(room->virtualDrops, 1);
}

// The item's place has to be taken through its parent: 150 + 2 * 10 = 170 and 50 + 2 * 20 = 90.
// Its bare position would send the icon to (10, 20), and leaving out the belt's scale to (160,
// 70).
TEST_F(DragTest, FlyBackAimsAtTheItemsPlaceInItsOwnParent) {
    eng::Node* belt = eng::Node::create();
    belt->setPosition(150, 50);
    belt->setScale(2.f);
    room->addChild(belt);
    eng::Sprite* item = namedSprite("tangguo2_dangao_zhizuo");
    item->setPosition(10, 20);
    belt->addChild(item);
    eng::Sprite* icon = pickUp(item, {180, 100});
    ASSERT_NE(icon, nullptr);
    room->onDropEnd(touchAt({180, 100}));
    game.wait(0.25f);
    ASSERT_EQ(room->getDropIcon(), icon);
    EXPECT_NEAR(icon->getPositionX(), 170, 3);
    EXPECT_NEAR(icon->getPositionY(), 90, 3);
}

// The base hides the item before it knows whether there will be an icon. With no icon there is
// nothing to fly home, so neither the lift nor the wait ends the drag: the target stays set until
// someone clears it.
TEST_F(DragTest, DropTargetWithoutNameGetsNoIconAndStaysHidden) {
    eng::Sprite* item = namedSprite("");
    room->addChild(item);
    EXPECT_EQ(pickUp(item), nullptr);
    EXPECT_FALSE(item->isVisible());
    room->onMove(touchAt({10, 10}));
    room->onDropEnd(touchAt({10, 10}));
    EXPECT_EQ(room->virtualDrops, 0);
    game.wait(0.5f);
    EXPECT_FALSE(item->isVisible());
    EXPECT_EQ(room->getDropTargetNode(), item);

    room->setDropTargetNode(nullptr);
    room->onBegin(touchAt({10, 10}));  // no drop target: nothing at all
    EXPECT_EQ(room->getDropIcon(), nullptr);
}

TEST_F(DragTest, ReturnsCutShortOrRepeatedStayConsistent) {
    eng::Sprite* a = addItem("jianguo2_dangao_zhizuo", {100, 100});
    eng::Sprite* b = addItem("jianguo3_dangao_zhizuo", {200, 100});

    // A second lift or a cancel during the flight is no new drop.
    pickUp(a);
    // The first call starts the flight and counts the drop. The next two arrive while the icon is
    // returning and must neither count again nor start the flight anew.
    room->onDropEnd(touchAt({300, 300}));
    room->onDropEnd(touchAt({300, 300}));
    room->onEnd(touchAt({300, 300}));
    EXPECT_EQ(room->virtualDrops, 1);
    game.wait(0.35f);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(room->getDropIcon(), nullptr);

    // Another item picked up during the flight: the first one is back at once.
    pickUp(a);
    room->onDropEnd(touchAt({300, 300}));
    // Setting a new target finishes the old flight on the spot: the first item shows again without
    // waiting for its icon to arrive, so it cannot be left hidden.
    pickUp(b);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    ASSERT_NE(room->getDropIcon(), nullptr);
    EXPECT_EQ(room->getDropIcon()->getName(), "jianguo3_dangao_zhizuo");
    // The wait outlasts the flight that was cut short. If its closing step still ran, it would
    // clear the new icon and target while the second item is in the finger.
    game.wait(0.5f);
    EXPECT_FALSE(b->isVisible()) << "the cut-short flight must not end the new drag";
    EXPECT_EQ(room->getDropTargetNode(), b);

    // The same item picked up again during its flight stays in the finger.
    room->onEnd(touchAt({300, 300}));
    EXPECT_EQ(room->virtualDrops, 2) << "a cancel does not ask the room";
    // Here old and new target are the same item. The flight must be called off without its ending
    // showing the item, or it would be seen on the belt and under the finger together.
    pickUp(b);
    game.wait(0.5f);
    EXPECT_FALSE(b->isVisible());
    ASSERT_NE(room->getDropIcon(), nullptr);

    // Consumed during the flight: the item stays hidden.
    room->onDropEnd(touchAt({300, 300}));
    // The room may use the item after the lift, while the icon is flying. That ends the drag for
    // good: the item is not shown, and the later lift finds no drag.
    room->onEndCallBackManural();
    room->onDropEnd(touchAt({300, 300}));
    game.wait(0.5f);
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(room->getDropIcon(), nullptr);
    EXPECT_EQ(room->getDropTargetNode(), nullptr);
}

// The room base holds the item it drags: a room (or a scene change) that takes the item away in
// mid-drag leaves the drag to end as usual, never touching a freed node.
TEST_F(DragTest, ItemTakenAwayInMidDragIsStillHeldUntilTheDragEnds) {
    // The three rounds end the drag by a lift, by a cancel and by the room using the item. Each
    // way out has to give up the base's hold on the item.
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        eng::Sprite* item = addItem("jianguo1_dangao_zhizuo", {100, 100});
        room->belt.clear();
        // The count is taken with the item alive and before its icon exists. A release of the icon
        // alone brings it back to this number, so only a lower one proves that the item went too.
        const long live = eng::Ref::liveObjects();
        ASSERT_NE(pickUp(item), nullptr);
        item->removeFromParent();  // the room held it alone
        // Together with the removal, draining the pool takes away the last holds other than the
        // drag's own. The move that follows would work on a freed node if the base kept a bare
        // pointer.
        game.frames(1);            // and the frame's pool is drained
        room->onMove(touchAt({150, 150}));
        if (how == 0) room->onDropEnd(touchAt({150, 150}));
        if (how == 1) room->onEnd(touchAt({150, 150}));
        if (how == 2) room->onEndCallBackManural();
        game.wait(0.5f);
        EXPECT_EQ(room->getDropIcon(), nullptr);
        EXPECT_EQ(room->getDropTargetNode(), nullptr);
        EXPECT_LT(eng::Ref::liveObjects(), live) << "the item goes once the drag is over";
    }
}

TEST_F(DragTest, DragIconPictureAndTurnByName) {
    struct Case {
        const char* name;
        const char* picture;  // empty: a copy of the item
        float turnSeconds;
    };
    // The rows show where a simple rule from name to file would break: pizza bottles borrow the
    // hamburger's pictures, two kinds of bread share one picture, and a change of number alone
    // (shaozi1 to shaozi2, mianbaopian2 to mianbaopian3) turns a picture into a copy.
    const Case cases[] = {
        {"zharoubing2_hanbao_zhizuo", "zharoubing2_hanbao_zhizuo.png", 0},
        {"shucai3_hanbao_zhizuo", "shucai3_hanbao_zhizuo.png", 0},
        {"jiangpingzi3_hanbao_zhizuo", "_jiangpingzi3_hanbao_zhizuo.png", 0.2f},
        {"naiyoudai1_dangao_zhizuo", "_naiyoudai1_dangao_zhizuo.png", 0.5f},
        {"guojiangping2_dangao_zhizuo", "_guojiangping2_dangao_zhizuo.png", 0.5f},
        {"jiangpingzi1_pizza_zhizuo", "_jiangpingzi1_hanbao_zhizuo.png", 0.2f},
        {"jiangpingzi2_pizza_zhizuo", "_jiangpingzi2_hanbao_zhizuo.png", 0.2f},
        {"jiangpingzi3_pizza_zhizuo", "_jiangpingzi3_hanbao_zhizuo.png", 0.2f},
        {"shucaiding3_pizza_zhizuo", "_shucaiding3_pizza_zhizuo.png", 0},
        {"shaozi1_shousi_zhizuo", "shaozi1_shousi_zhizuo.png", 0},
        {"mianbaopian1_2_sanmingzhi_zhizuo", "mianbaopian2_3_sanmingzhi_zhizuo.png", 0},
        {"mianbaopian2_2_sanmingzhi_zhizuo", "mianbaopian2_3_sanmingzhi_zhizuo.png", 0},
        {"jiaxian2_sanmingzhi_zhizuo", "_jiaxian2_sanmingzhi_zhizuo.png", 0},
        {"guojiangping3_tiantianquan_zhizuo", "_guojiangping3_tiantianquan_zhizuo.png", 0.5f},
        {"shuiguo3_tiantianquan_zhizuo", "_shuiguo3_tiantianquan_zhizuo.png", 0},
        {"jianguo4_dangao_zhizuo", "", 0},
        {"mianbaopian3_2_sanmingzhi_zhizuo", "", 0},
        {"shaozi2_shousi_zhizuo", "", 0},
        {"zhuangshi7", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameDropMediator::getDropIconPicture(c.name), c.picture);
        eng::Sprite* item = namedSprite(c.name);
        room->addChild(item);
        eng::Sprite* icon = pickUp(item);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getName(), c.name);
        EXPECT_EQ(icon->getParent(), room);
        // This holds for copies as well: the item was made from a bare texture, so its copy has no
        // file name either. The texture check below is what ties the copy to its item.
        EXPECT_EQ(icon->getFileName(), c.picture);
        if (*c.picture) {
            EXPECT_NE(icon->getTexture(), nullptr) << "the pack lacks the picture";
        } else {
            EXPECT_EQ(icon->getTexture(), item->getTexture());
        }
        if (c.turnSeconds > 0) {
            // The turn is checked 0.05 s before and after its end: for a 0.2 s turn at 0.15 s,
            // when it must still be short of 45 degrees, and at 0.25 s, when it must be complete.
            game.wait(c.turnSeconds - 0.05f);
            EXPECT_LT(icon->getRotation(), 45.f);
            game.wait(0.1f);
        }
        EXPECT_FLOAT_EQ(icon->getRotation(), c.turnSeconds > 0 ? 45.f : 0.f);
        room->onEndCallBackManural();
    }
}

TEST_F(PhoneDragTest, DragIconSizeByName) {
    const float small = GameOther::getWindowSmallScale(), big = GameOther::getWindowBigScale();
    ASSERT_NE(small, big);
    struct Case {
        const char* name;
        float scaleX, scaleY;  // the item's
        float iconX, iconY;
        bool recordsRatio;
    };
    // The item's own scale is chosen to differ from the result. dangao1_2 at 0.5 still gives small
    // * 0.3, so its scale is not carried over, while dish_pizza_bc and zhuangshi12 keep theirs,
    // sign included. Only the exact name pizza gets the small scale; pizza2 falls through to the
    // big one.
    const Case cases[] = {
        {"dangao1_2_zhizuo", 0.5f, 0.5f, small * 0.3f, small * 0.3f, false},
        {"hanbao2_3_zhizuo", 0.5f, 0.5f, small * 0.6f, small * 0.6f, false},
        {"pizza", 0.9f, 0.9f, small * 1.0f, small * 1.0f, false},
        {"dish_pizza_bc", 0.8f, -0.6f, small * 0.8f, small * -0.6f, true},
        {"zhuangshi12", 1.2f, 0.7f, small * 1.2f, small * 0.7f, true},
        {"jianguo1_dangao_zhizuo", 0.5f, 0.5f, big, big, false},
        {"pizza2", 0.5f, 0.5f, big, big, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GameData is shared by all the cases, so the flag is cleared each time; otherwise one
        // recorded ratio would make the next row look as if it had recorded one too.
        GameData::getInstance()->setisScale(false);
        eng::Sprite* item = namedSprite(c.name);
        item->setScale(c.scaleX, c.scaleY);
        // An off-centre anchor shows whether the icon takes it over. The check for zhuangshi12
        // below wants the icon centred on the finger all the same.
        item->setAnchorPoint({0.2f, 0.3f});
        room->addChild(item);
        eng::Sprite* icon = pickUp(item, {321, 654});
        ASSERT_NE(icon, nullptr);
        EXPECT_FLOAT_EQ(icon->getScaleX(), c.iconX);
        EXPECT_FLOAT_EQ(icon->getScaleY(), c.iconY);
        EXPECT_EQ(icon->getPosition(), eng::Vec2(321, 654));
        EXPECT_EQ(GameData::getInstance()->getisScale(), c.recordsRatio);
        if (c.recordsRatio) {
            EXPECT_FLOAT_EQ(GameData::getInstance()->getScaX(), c.scaleX);
            EXPECT_FLOAT_EQ(GameData::getInstance()->getScaY(), c.scaleY);
        }
        if (std::string(c.name) == "zhuangshi12") {
            EXPECT_EQ(icon->getAnchorPoint(), eng::Vec2::ANCHOR_MIDDLE);
        }
        room->onEndCallBackManural();
    }

    // The knife lies turned on its belt; its icon is upright.
    eng::Sprite* knife = namedSprite("dao1_shousi_zhizuo");
    knife->setRotation(-30.f);
    room->addChild(knife);
    EXPECT_FLOAT_EQ(pickUp(knife)->getRotation(), 0.f);
}

TEST_F(PhoneDragTest, ListIconsShowCapturedFoodsUpright) {
    const float small = GameOther::getWindowSmallScale(), big = GameOther::getWindowBigScale();
    struct Case {
        const char* name;
        float scaleX, scaleY;
    };
    // The captured foods get a negative y scale, which turns their picture over, while the
    // decoration keeps a positive one. The size comes from the name alone: the 0.3 set on the list
    // sprite appears in no result.
    const Case cases[] = {
        {"dangao_bc", small * 0.5f, -small * 0.5f},
        {"tiantianquan_bc", small * 0.5f, -small * 0.5f},
        {"shousi_bc", small * 0.7f, -small * 0.7f},
        {"zhuangshi4", big * 1.1f, big * 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set beforehand so that the check at the end of the round means something: making a list
        // icon has to clear the flag.
        GameData::getInstance()->setisScale(true);
        eng::Sprite* listSprite = namedSprite(c.name);
        listSprite->setScale(0.3f);
        room->addDropIconSprite(listSprite, {50, 60});
        eng::Sprite* icon = room->getDropIcon();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getTexture(), listSprite->getTexture());
        EXPECT_FLOAT_EQ(icon->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(icon->getScaleY(), c.scaleY);
        EXPECT_EQ(icon->getName(), c.name);
        EXPECT_EQ(icon->getLocalZOrder(), GameDropMediator::kListDropIconZ);
        EXPECT_EQ(icon->getPosition(), eng::Vec2(50, 60));
        EXPECT_FALSE(GameData::getInstance()->getisScale());
    }
    // Anything else makes no icon, and the previous one is gone.
    room->addDropIconSprite(namedSprite("hanbao1_1_zhizuo"), {50, 60});
    EXPECT_EQ(room->getDropIcon(), nullptr);
    room->addDropIconSprite(nullptr, {50, 60});
    EXPECT_EQ(room->getDropIcon(), nullptr);
}

TEST_F(DragTest, PaintingToolStartsStrokeOnItsLayer) {
    // The dish stages of the shared UI, as the workshop layouts hold them.
    auto addStage = [&](std::vector<std::string> path) {
        // Walks the path down from the shared UI node and makes only what is missing, so the
        // cake's second row adds its layer beside the first in the same dish. The last two steps
        // become sprites: for dangao/2/dangao/tumo these are the inner dangao and tumo, with plain
        // nodes above them.
        eng::Node* node = main->getUINode();
        for (std::size_t i = 0; i < path.size(); ++i) {
            eng::Node* next = node->getChildByName(path[i]);
            if (!next) {
                next = i + 2 >= path.size() ? static_cast<eng::Node*>(namedSprite(path[i], 200, 200))
                                            : eng::Node::create();
                next->setName(path[i]);
                // Every level is moved from its parent's origin, so a stroke point that is not
                // converted into the layer's own space cannot match by chance.
                next->setPosition(100.f + 10.f * static_cast<float>(i), 50.f);
                node->addChild(next);
            }
            node = next;
        }
        return static_cast<eng::Sprite*>(node);
    };
    // The file name a cache holds a picture under.
    auto cachedName = [](const std::vector<DrawImageIcon>& cache, const eng::Image* image) {
        // Looks for the very same image object and not for a name, so the answer is the picture
        // the surface is using now, even when the cache holds several.
        for (const DrawImageIcon& icon : cache)
            if (icon.image.get() == image) return icon.name;
        return std::string("(not cached)");
    };
    struct Case {
        const char* tool;
        std::vector<std::string> layer;
        const char* canvas;
        const char* paint;
        int radius;
    };
    // The tool's number normally picks the paint of the same number. The cake's jam bottle does
    // not follow this: bottle 1 paints with guojiang3. The cake's cream is also the only row with
    // a radius of 35.
    const std::vector<Case> cases = {
        {"jiangpingzi2_hanbao_zhizuo", {"hanbao", "2", "hanbao", "jiang"}, "jiangtouming.png",
         "jiang2_hanbao_zhizuo.png", 25},
        {"naiyoudai3_dangao_zhizuo", {"dangao", "2", "dangao", "tumo"}, "naiyoutouming.png",
         "tumo3_dangao_zhizuo.png", 35},
        {"guojiangping1_dangao_zhizuo", {"dangao", "2", "dangao", "guojiang"}, "guojiangtouming.png",
         "guojiang3_dangao_zhizuo.png", 25},
        {"shua_jiangliao2_pizza", {"pizza", "1", "pizza", "jiangliao"}, "PizzaJiangLiangTouoMing.png",
         "jiangliao2_pizza_zhizuo.png", 25},
        {"jiangpingzi1_pizza_zhizuo", {"pizza", "1", "pizza", "shalajiang"}, "shalajiangtouming.png",
         "shalajiang1_pizza_zhizuo.png", 25},
        {"shaozi1_shousi_zhizuo", {"shousi", "1", "mi_shousi_zhizuo"}, "mi_shousi_zhizuoTouMing.png",
         "mi_shousi_zhizuo.png", 25},
        {"naiyoudai1_tiantianquan_zhizuo", {"tiantianquan", "2", "tiantianquan", "tumo"}, "naiyoutumotouoming.png",
         "tumo1_tiantianquan_zhizuo.png", 25},
        {"guojiangping3_tiantianquan_zhizuo", {"tiantianquan", "2", "tiantianquan", "guojiang"},
         "tiantianquanguojiangtouming.png", "guojiang3_tiantianquan_zhizuo.png", 25},
    };
    // A tool whose layer the layout lacks: one line, no stroke.
    eng::Node* donut = main->getUINode()->getChildByName("tiantianquan");
    // The walk stops at the first name that is missing, so it works whether or not the layout has
    // the layer. Either way the layer is gone when the tool is picked up; the donut rows below
    // build it again.
    for (const char* name : {"2", "tiantianquan", "tumo"}) donut = donut ? donut->getChildByName(name) : nullptr;
    if (donut) donut->removeFromParent();
    game.log().clear();
    // The tool has no parent here. It lives on because the base holds its drag target.
    pickUp(namedSprite("naiyoudai1_tiantianquan_zhizuo"));
    EXPECT_EQ(game.log().count("no painting layer at tiantianquan"), 1u);
    EXPECT_EQ(DrawImageManager::getInstance()->getTarget(), nullptr);
    room->onEndCallBackManural();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        eng::Sprite* layer = addStage(c.layer);
        eng::Sprite* tool = namedSprite(c.tool);
        room->addChild(tool);
        pickUp(tool, {400, 500});
        DrawImageManager* surface = DrawImageManager::getInstance();
        EXPECT_EQ(surface->getTarget(), layer);
        EXPECT_EQ(cachedName(surface->getInitImageCache(), surface->getInitImage()), c.canvas);
        EXPECT_EQ(cachedName(surface->getDrawImageCache(), surface->getDrawImage()), c.paint);
        EXPECT_EQ(surface->getRangeImage(), nullptr);
        EXPECT_EQ(surface->getRadius(), c.radius);
        EXPECT_EQ(surface->getDrawType(), COPY);
        EXPECT_TRUE(surface->getIsAuto());
        // The surface keeps its last point in the layer's space, not the window's; a stroke that
        // went on from a window point would begin in the wrong place.
        EXPECT_EQ(surface->getLastPoint(), layer->convertToNodeSpace({400, 500}));
        EXPECT_EQ(surface->getPendingList().size(), 1u) << "one stamp where the finger is";
        room->onEndCallBackManural();
        // Ending the drag does not end the stroke, so both are closed here. The wait then lets the
        // surface finish, so that the next row counts only its own first stamp.
        surface->onEndTouch();
        game.wait(0.2f);
    }

    // A belt item: no stroke.
    pickUp(namedSprite("jianguo1_dangao_zhizuo"));
    EXPECT_EQ(DrawImageManager::getInstance()->getTarget(), nullptr);
}

TEST_F(DragTest, MenuHandOffBuildsTheBarWithBothTopRightButtons) {
    MenuLayer* menu = MenuLayer::create();
    host->addChild(menu, 2);
    EXPECT_EQ(room->setMenuLayerTouch(nullptr, touchAt({1, 1})), nullptr);
    // The answer tells whether the menu took the touch. The first touch is taken wherever it
    // falls, because it builds the bar; the same point a second time is left to the room.
    EXPECT_NE(room->setMenuLayerTouch(menu, touchAt({400, 500})), nullptr) << "the first touch lays the bar out";
    EXPECT_NE(MenuLayer::newestButtons().XMenuSprite, nullptr);
    EXPECT_NE(MenuLayer::newestButtons().backMenuSprite, nullptr);
    EXPECT_NE(MenuLayer::newestButtons()._backMenuSprite, nullptr);
    EXPECT_EQ(room->setMenuLayerTouch(menu, touchAt({400, 500})), nullptr) << "then a touch off the bar is not taken";
}

// The copy takes the sprite's own values and not its look on screen: under a parent scaled by 3 it
// still has 0.5, not 1.5. It goes one level down, so the lid comes along and the knob on the lid
// does not.
TEST_F(DragTest, MemberCopyIsOneLevelWithTheSpritesOwnValues) {
    eng::Node* parent = eng::Node::create();
    parent->setScale(3.f);
    room->addChild(parent);
    eng::Sprite* source = namedSprite("box");
    source->setScale(0.5f, -0.75f);
    source->setRotation(20.f);
    source->setFlippedX(true);
    source->setAnchorPoint({0.1f, 0.9f});
    parent->addChild(source);
    eng::Sprite* lid = namedSprite("lid");
    lid->setPosition(4, 5);
    lid->setScale(1.5f);
    lid->setRotation(-10.f);
    lid->setAnchorPoint({0, 1});
    lid->setVisible(false);
    lid->setFlippedX(true);
    lid->addChild(namedSprite("knob"));
    source->addChild(lid);
    // A child that is no sprite is passed over, which is why the copy has one child although the
    // source has two.
    source->addChild(eng::Node::create());  // no sprite: no copy

    eng::Sprite* copy = room->cloneSprite(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getTexture(), source->getTexture());
    // Only the top copy loses its name; the parts keep theirs, so they can still be found by name
    // within it.
    EXPECT_EQ(copy->getName(), "") << "the copy is not named after its source";
    EXPECT_FLOAT_EQ(copy->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(copy->getScaleY(), -0.75f);
    EXPECT_FLOAT_EQ(copy->getRotation(), 20.f);
    EXPECT_TRUE(copy->isFlippedX());
    EXPECT_EQ(copy->getAnchorPoint(), eng::Vec2(0.1f, 0.9f));
    ASSERT_EQ(copy->getChildrenCount(), 1u);
    auto* part = static_cast<eng::Sprite*>(copy->getChildren()[0]);
    EXPECT_EQ(part->getName(), "lid");
    EXPECT_EQ(part->getTexture(), lid->getTexture());
    EXPECT_EQ(part->getPosition(), eng::Vec2(4, 5));
    EXPECT_FLOAT_EQ(part->getScaleY(), 1.5f);
    EXPECT_FLOAT_EQ(part->getRotation(), -10.f);
    EXPECT_EQ(part->getAnchorPoint(), eng::Vec2(0, 1));
    EXPECT_FALSE(part->isVisible());
    EXPECT_TRUE(part->isFlippedX());
    EXPECT_EQ(part->getChildrenCount(), 0u);
    EXPECT_EQ(room->cloneSprite(nullptr), nullptr);
}

TEST_F(PhoneDragTest, FireworkBurstStaysOnItsNodeWithItsSound) {
    eng::Node* stage = eng::Node::create();
    room->addChild(stage);
    // Both records are emptied first, so the checks below see only what the burst itself plays and
    // logs.
    game.sounds();
    game.log().clear();
    room->yanhuaParticleEffect(stage, {300, 400});
    ASSERT_EQ(stage->getChildrenCount(), 1u);
    auto* burst = dynamic_cast<eng::ParticleSystem*>(stage->getChildren()[0]);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getFileName(), "cloth_stars.plist");
    EXPECT_TRUE(burst->isActive()) << "the effect file must load";
    EXPECT_EQ(burst->getLocalZOrder(), GameDropMediator::kFireworkZ);
    EXPECT_FLOAT_EQ(burst->getScale(), GameOther::getWindowSmallScale());
    EXPECT_EQ(burst->getPosition(), eng::Vec2(300, 400));
    EXPECT_TRUE(game.log().lines().empty());
    std::vector<std::string> sounds = game.sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "buttonclothes.mp3"), 1);
    // Right after the call the burst exists but needs time to send out particles. After half a
    // second it must have some and still hang on the node it was given.
    game.wait(0.5f);
    EXPECT_GT(burst->getParticleCount(), 0);
    EXPECT_EQ(burst->getParent(), stage);

    // Without a node there is neither burst nor sound, so the null check has to come before the
    // sound is played.
    room->yanhuaParticleEffect(nullptr, {0, 0});
    EXPECT_TRUE(game.sounds().empty());
}

}  // namespace
