// The hamburger room, headless in simulated time: the toaster and its switch, plating, the belt
// and its pages, toppings by tap, sauce by finger and by tap, closing, the capture and the whole
// burger from the food choice.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameData.h"
#include "app/MenuLayer.h"
#include "paint/DrawImageManager.h"
#include "platform/Director.h"
#include "platform/Image.h"
#include "platform/NodePath.h"
#include "platform/ParticleSystem.h"
#include "platform/RenderTarget.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/TextureCache.h"
#include "platform/Touch.h"
#include "tests/support/BrokenStage.h"
#include "tests/support/FinishedDish.h"
#include "tests/support/GameHarness.h"
#include "workshops/ButtonMediator.h"
#include "workshops/WorkshopKit.h"

using test::GameHarness;

namespace {

constexpr const char* kRawBottom = "hanbao1_1_zhizuo";
constexpr const char* kRawTop = "hanbao2_1_zhizuo";
constexpr const char* kToastedBottom = "hanbao1_3_zhizuo";
constexpr const char* kToastedTop = "hanbao2_3_zhizuo";
constexpr const char* kSwitch = "kaiguan_hanbaoji_hanbao_zhizuo";
constexpr const char* kPatty1 = "zharoubing1_hanbao_zhizuo";
constexpr const char* kBottle1 = "jiangpingzi1_hanbao_zhizuo";
const eng::Color3B kGrey{128, 128, 128};

// The window height of a sprite's highest (or lowest) drawn pixel row.
float drawnY(const eng::Node* node, bool top) {
    auto* sprite = dynamic_cast<const eng::Sprite*>(node);
    if (!sprite || !sprite->getTexture()) return 0.f;
    const eng::Texture::Box& box = sprite->getTexture()->contentBox();
    const eng::Size size = sprite->getContentSize();
    const float row = static_cast<float>(top ? box.y0 : box.y1) / sprite->getTexture()->getPixelsHigh();
    return sprite->convertToWorldSpace({size.width * 0.5f, size.height * (1.f - row)}).y;
}

class HamburgerTest : public ::testing::Test {
protected:
    GameHarness game{test::kTablet};

    ButtonMediator* room() const { return dynamic_cast<ButtonMediator*>(game.find("#100")); }
    eng::Node* table() const { return WorkshopKit::child(room()->getDishStage(), {"1"}); }
    eng::Node* toaster() const { return WorkshopKit::child(table(), {"kaohanbaoji"}); }
    eng::Node* body() const { return WorkshopKit::child(toaster(), {"hanbaoji_hanbao_zhizuo"}); }
    eng::Node* ovenSwitch() const { return WorkshopKit::child(toaster(), {kSwitch}); }
    eng::Node* plate() const { return WorkshopKit::child(table(), {"panzi_zhizuo"}); }
    eng::Node* dish() const { return WorkshopKit::child(room()->getDishStage(), {"2", "hanbao"}); }
    eng::Node* onTable(const char* name) const { return WorkshopKit::child(table(), {name}); }
    eng::Node* inToaster(const char* name) const { return WorkshopKit::child(toaster(), {name}); }
    eng::Node* onDish(const char* name) const { return WorkshopKit::child(dish(), {name}); }
    eng::Node* item(const char* page, const char* name) const {
        return WorkshopKit::child(room()->getBelt().strip(), {page, name});
    }
    static eng::Vec2 at(const eng::Node* n) { return eng::worldCentreOf(n); }
    eng::Vec2 leftArrow() const { return at(room()->getBelt().leftArrow()); }
    eng::Vec2 rightArrow() const { return at(room()->getBelt().rightArrow()); }
    eng::Sprite* hint() const { return room()->getHint().sprite(); }

    // Whether the room claims a touch-down there (asked directly, so nothing else sees it).
    bool claims(eng::Vec2 p) {
        eng::Touch t;
        t.setTouchInfo(7, p, true);
        return room()->onTouchBegan(&t, nullptr);
    }
    // The piece flying on the UI node with that picture; null when none.
    eng::Node* flyingPiece(const std::string& picture) const {
        for (eng::Node* n : room()->getReaderUINode()->getChildren())
            if (pictureOf(n) == picture) return n;
        return nullptr;
    }
    bool heard(const std::string& sound) {
        const std::vector<std::string> s = game.sounds();
        return std::find(s.begin(), s.end(), sound) != s.end();
    }
    static std::string pictureOf(const eng::Node* n) {
        auto* s = dynamic_cast<const eng::Sprite*>(n);
        return s ? s->getFileName() : "";
    }
    // The picture of the slot's only piece, or "" when it holds none or several.
    std::string slot(const char* name) const {
        eng::Node* s = onDish(name);
        return s && s->getChildrenCount() == 1 ? pictureOf(s->getChildren()[0]) : "";
    }

    void start() {
        game.room(0);
        ASSERT_NE(room(), nullptr);
        game.wait(0.6f);  // the opening slide-in
    }
    // Drags a half one move a frame from its middle to a point.
    void carry(eng::Node* half, eng::Vec2 to) { game.drag(at(half), to, 0.4f); }
    void halvesIntoToaster() {
        carry(onTable(kRawBottom), at(inToaster("hanbao1_1_touming")));
        carry(onTable(kRawTop), at(inToaster("hanbao2_1_touming")));
        game.wait(0.1f);
    }
    void toast() {
        game.tap(at(ovenSwitch()));
        game.wait(3.5f);  // browned and popped up
    }
    void halvesOntoPlate() {
        carry(inToaster(kToastedBottom), at(onTable("hanbao1_3_touming")));
        carry(inToaster(kToastedTop), at(onTable("hanbao2_3_touming")));
    }
    // From the room's start to the belt at rest on its first page.
    void toTopping() {
        start();
        halvesIntoToaster();
        toast();
        halvesOntoPlate();
        game.wait(1.05f + 0.55f + 3.05f);  // settling, the panel rising, the opening scroll
        ASSERT_TRUE(room()->getBelt().isIntroDone());
    }
    void turnRight(int n) {
        const int from = room()->getBelt().currentPage();
        for (int i = 0; i < n; ++i) {
            game.tap(rightArrow());
            game.wait(1.05f);
        }
        ASSERT_EQ(room()->getBelt().currentPage(), from - n);
    }
    int paintedPixels(const std::string& canvas) const {
        int n = 0;
        for (const auto& icon : DrawImageManager::getInstance()->getInitImageCache())
            if (icon.name == canvas && icon.image)
                for (std::size_t i = 3; i < icon.image->pixels().size(); i += 4) n += icon.image->pixels()[i] != 0;
        return n;
    }
};

// --- toaster ----------------------------------------------------------------------------------

TEST_F(HamburgerTest, OpeningSlidesInAndEitherToasterZoneTakesEitherHalf) {
    game.room(0);
    EXPECT_EQ(body()->getPosition(), eng::Vec2(-210.f, 515.f));
    EXPECT_EQ(plate()->getPositionX(), 1000.f);
    EXPECT_EQ(onTable(kRawTop)->getPositionX(), 1000.f);
    game.wait(0.6f);
    EXPECT_EQ(body()->getPosition(), eng::Vec2(210.f, 515.f));
    EXPECT_EQ(ovenSwitch()->getPosition(), eng::Vec2(97.5f, 424.5f));
    EXPECT_EQ(plate()->getPosition(), eng::Vec2(583.f, 466.f));
    EXPECT_FLOAT_EQ(onTable(kRawBottom)->getPositionX(), 1000.f - 457.5f);
    EXPECT_FLOAT_EQ(onTable(kRawTop)->getPositionX(), 1000.f - 350.5f);
    game.sounds();

    // Picking a half points the arrow at its place in the toaster; dropped on the table it flies
    // home and takes the arrow with it.
    eng::Node* bottom = onTable(kRawBottom);
    game.down(at(bottom));
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->getPosition(), inToaster(kRawBottom)->getPosition());
    game.up(at(bottom));
    game.drag(at(bottom), {600, 800}, 0.3f);
    EXPECT_EQ(hint(), nullptr);
    game.wait(0.4f);
    EXPECT_TRUE(bottom->isVisible());

    // The bottom half onto the top half's zone, the top half onto the bottom half's.
    carry(bottom, at(inToaster("hanbao2_1_touming")));
    EXPECT_FALSE(bottom->isVisible());
    EXPECT_TRUE(inToaster(kRawBottom)->isVisible());
    EXPECT_FALSE(inToaster(kRawTop)->isVisible());
    EXPECT_TRUE(heard("tiedongxi.mp3"));
    EXPECT_EQ(hint(), nullptr) << "no switch arrow with one half in";
    carry(onTable(kRawTop), at(inToaster("hanbao1_1_touming")));
    EXPECT_TRUE(inToaster(kRawTop)->isVisible());
    EXPECT_EQ(room()->getDropTargetNode(), nullptr);

    // Both in: the arrow comes to the switch.
    ASSERT_NE(hint(), nullptr);
    EXPECT_FLOAT_EQ(hint()->getRotation(), -90.f);
    game.wait(1.05f);
    EXPECT_NEAR(hint()->getPositionX(), 120.f, 0.5f);
    EXPECT_NEAR(hint()->getPositionY(), 515.f, 0.5f);
}

TEST_F(HamburgerTest, TheSwitchActsOnlyWithBothHalvesInAndOnlyOnce) {
    start();
    game.tap(at(ovenSwitch()));
    carry(onTable(kRawBottom), at(inToaster("hanbao1_1_touming")));
    game.tap(at(ovenSwitch()));  // one half in
    game.wait(1.f);
    EXPECT_EQ(ovenSwitch()->getRotation(), 0.f);
    EXPECT_TRUE(room()->isSwitchArmed());
    EXPECT_FALSE(inToaster("hanbao1_2_zhizuo")->isVisible());

    carry(onTable(kRawTop), at(inToaster("hanbao1_1_touming")));
    game.sounds();
    game.down(at(ovenSwitch()));
    EXPECT_EQ(hint(), nullptr) << "pressing the switch takes the arrow away";
    EXPECT_FALSE(room()->isSwitchArmed());
    game.wait(0.5f);
    EXPECT_NEAR(ovenSwitch()->getRotation(), 30.f, 0.01f) << "the switch goes down at once";
    EXPECT_FALSE(inToaster("hanbao1_2_zhizuo")->isVisible()) << "nothing toasts before the lift";
    game.up(at(ovenSwitch()));

    // Steam rises over the toaster and the halves brown: the bottom first, then the top.
    game.wait(0.25f);
    eng::Node* steam = nullptr;
    for (eng::Node* n : body()->getChildren())
        if (dynamic_cast<eng::ParticleSystem*>(n)) steam = n;
    ASSERT_NE(steam, nullptr);
    const eng::Size size = body()->getContentSize();
    EXPECT_EQ(steam->getPosition(), eng::Vec2(size.width * 0.5f, size.height * 0.5f + 50.f));
    game.wait(0.8f);  // 1.05 s after the lift
    EXPECT_EQ(inToaster("hanbao1_2_zhizuo")->getOpacity(), 255);
    EXPECT_LT(inToaster(kToastedTop)->getOpacity(), 30);
    game.wait(1.f);
    EXPECT_EQ(inToaster(kToastedTop)->getOpacity(), 255);
    EXPECT_TRUE(inToaster(kRawBottom)->isVisible());
    game.wait(0.5f);  // 2.55 s: the raw halves are gone and the bottom pops up
    EXPECT_FALSE(inToaster(kRawBottom)->isVisible());
    EXPECT_FALSE(inToaster("hanbao2_2_zhizuo")->isVisible());
    EXPECT_GT(inToaster(kToastedBottom)->getPositionY(), 640.f);
    EXPECT_EQ(body()->getChildrenCount(), 0u) << "the steam has gone";
    EXPECT_NEAR(ovenSwitch()->getRotation(), 0.f, 0.01f) << "the switch has come back up";
    game.wait(1.f);
    EXPECT_FLOAT_EQ(inToaster(kToastedTop)->getPositionY(), 632.f) << "back in its slot after its jump";
    const std::vector<std::string> sounds = game.sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "jump.mp3"), 2);

    // A second press does nothing.
    EXPECT_FALSE(claims(at(ovenSwitch())));
    game.tap(at(ovenSwitch()));
    game.wait(1.f);
    EXPECT_NEAR(ovenSwitch()->getRotation(), 0.f, 0.01f);
    EXPECT_EQ(room()->getClickTargetNode(), nullptr);
}

// The switch goes down as the finger presses it, so a finger that slides off before it lifts
// still starts the toaster: the switch cannot be pressed a second time, and the room must not
// be left without a way to toast.
TEST_F(HamburgerTest, AFingerThatSlidesOffThePressedSwitchStillToasts) {
    struct Case {
        const char* what;
        eng::Vec2 slide;
        bool cancelled;
    } cases[] = {{"lifted on the switch", {0, 0}, false},
                 {"slid 19 units", {19, 0}, false},
                 {"slid well away", {80, 120}, false},
                 {"taken away by the system", {40, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        halvesIntoToaster();
        const eng::Vec2 p = at(ovenSwitch());
        game.down(p);
        game.frames(1);
        game.move(p + c.slide * 0.5f);
        game.move(p + c.slide);
        if (c.cancelled)
            eng::Director::getInstance()->getEventDispatcher().touchCancelled(0, p + c.slide);
        else
            game.up(p + c.slide);
        EXPECT_EQ(room()->getClickTargetNode(), nullptr);
        game.wait(3.5f);
        EXPECT_TRUE(inToaster(kToastedBottom)->isVisible());
        EXPECT_EQ(inToaster(kToastedTop)->getOpacity(), 255);
        EXPECT_FALSE(inToaster(kRawTop)->isVisible());
        EXPECT_NEAR(ovenSwitch()->getRotation(), 0.f, 0.01f);
    }
}

// A half picked up while the other one still pops up stays in the finger.
TEST_F(HamburgerTest, AHalfPickedWhileTheOtherPopsUpStaysPicked) {
    start();
    halvesIntoToaster();
    game.tap(at(ovenSwitch()));
    game.wait(3.25f);  // the top pops up from 3.0 s to 3.3 s
    eng::Node* bottom = inToaster(kToastedBottom);
    game.down(at(bottom));
    game.wait(0.2f);  // held still: its drag starts after the top has landed
    ASSERT_EQ(room()->getDropTargetNode(), bottom) << "the held half is being carried";
    game.move(at(onTable("hanbao1_3_touming")));
    game.up(at(onTable("hanbao1_3_touming")));
    EXPECT_TRUE(onDish(kToastedBottom)->isVisible());
}

// A toasted half dropped back while the raw halves still show brings no arrow to a switch that
// has been pressed already.
TEST_F(HamburgerTest, NoSwitchArrowAfterTheSwitchIsPressed) {
    start();
    halvesIntoToaster();
    game.tap(at(ovenSwitch()));
    game.wait(1.5f);  // the toast is coming through, the raw halves still show
    eng::Node* bottom = inToaster(kToastedBottom);
    game.drag(at(bottom), {420, 850}, 0.3f);
    EXPECT_EQ(hint(), nullptr);
    game.wait(0.4f);
    EXPECT_TRUE(bottom->isVisible());
    EXPECT_EQ(hint(), nullptr);
}

// --- plating ----------------------------------------------------------------------------------

TEST_F(HamburgerTest, PlatingSettlesTheBurgerAndBringsTheBelt) {
    start();
    halvesIntoToaster();
    toast();
    eng::Node* bottom = inToaster(kToastedBottom);
    game.down(at(bottom));
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->getPosition(), onTable("hanbao1_3_touming")->getPosition());
    game.up(at(bottom));
    game.wait(0.6f);
    EXPECT_EQ(hint(), nullptr) << "a tap takes the arrow away 0.5 s later";

    // Either zone over the plate takes either half.
    carry(bottom, at(onTable("hanbao2_3_touming")));
    EXPECT_TRUE(onDish(kToastedBottom)->isVisible());
    EXPECT_FALSE(bottom->isVisible());
    carry(inToaster(kToastedTop), at(onTable("hanbao1_3_touming")));
    EXPECT_TRUE(onDish(kToastedTop)->isVisible());

    game.wait(0.55f);
    EXPECT_FLOAT_EQ(body()->getPositionX(), 210.f - 500.f) << "the toaster has left";
    EXPECT_FLOAT_EQ(ovenSwitch()->getPositionX(), 97.5f - 500.f);
    EXPECT_FALSE(room()->isDishReady());
    game.wait(0.5f);
    EXPECT_EQ(plate()->getPosition(), eng::Vec2(383.f, 510.5f));
    EXPECT_FLOAT_EQ(plate()->getScale(), 1.f);
    EXPECT_EQ(onDish(kToastedBottom)->getPosition(), eng::Vec2(219.f, 172.f));
    EXPECT_EQ(onDish(kToastedTop)->getPosition(), eng::Vec2(644.5f, 292.f));
    EXPECT_FLOAT_EQ(onDish(kToastedTop)->getScale(), 1.f);
    EXPECT_TRUE(room()->isDishReady());

    // The panel and arrows rise; the strip shows once the panel is up, then scrolls in.
    game.frames(2);
    const ToolBelt& belt = room()->getBelt();
    EXPECT_TRUE(belt.root()->isVisible());
    EXPECT_FALSE(belt.strip()->isVisible());
    EXPECT_FALSE(belt.isIntroStarted());
    game.wait(0.55f);
    EXPECT_EQ(belt.panel()->getPosition(), eng::Vec2(384.f, 154.5f));
    EXPECT_FLOAT_EQ(belt.rightArrow()->getPositionY(), 149.f);
    EXPECT_TRUE(belt.strip()->isVisible());
    ASSERT_TRUE(belt.isScrollingIn());
    EXPECT_FALSE(claims(rightArrow())) << "only the menu bar listens during the scroll";
    game.wait(3.05f);
    EXPECT_TRUE(belt.isIntroDone());
    EXPECT_EQ(belt.strip()->getPositionX(), 0.f);

    // The plated halves are at full size and stay where they are.
    EXPECT_FALSE(claims(at(onDish(kToastedBottom))));
    EXPECT_FALSE(claims(at(onDish(kToastedTop))));
}

TEST_F(HamburgerTest, AHalfAtFullSizeCannotBePicked) {
    start();
    eng::Node* bottom = onTable(kRawBottom);
    bottom->setScale(1.f);
    EXPECT_FALSE(claims(at(bottom)));
    bottom->setScale(0.99f);
    EXPECT_TRUE(claims(at(bottom)));
}

// --- belt and pages ---------------------------------------------------------------------------

TEST_F(HamburgerTest, PagesTurnBounceAndShowTheirDot) {
    toTopping();
    const ToolBelt& belt = room()->getBelt();
    eng::Node* strip = belt.strip();
    ASSERT_NE(belt.pageDots(), nullptr);
    ASSERT_EQ(belt.pageDots()->getChildrenCount(), 5u);

    // The first page bounces out to x = 10 in 1 s and back in 1 s.
    EXPECT_FALSE(claims(leftArrow())) << "the arrow's touch goes on to the menu bar";
    game.wait(1.f);
    EXPECT_NEAR(strip->getPositionX(), 10.f, 0.2f);
    game.tap(rightArrow());  // ignored while the strip moves
    game.wait(1.15f);
    EXPECT_FLOAT_EQ(strip->getPositionX(), 0.f);
    EXPECT_EQ(belt.currentPage(), 0);
    EXPECT_FALSE(room()->isPageChanged());

    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        game.tap(rightArrow());
        EXPECT_TRUE(room()->isPageChanged());
        game.wait(1.05f);
        EXPECT_EQ(strip->getPositionX(), -768.f * page);
        const auto& dots = belt.pageDots()->getChildren();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(dots[i]->getColor(), i == page ? kGrey : eng::Color3B::WHITE) << i;
    }
    game.tap(leftArrow());
    game.wait(1.05f);
    EXPECT_EQ(belt.currentPage(), -3);
}

// Past the last page the belt goes, the top half closes the burger, the burger moves to the
// middle of the plate and the Next button comes; however often the sinking arrow is touched.
TEST_F(HamburgerTest, PastTheLastPageTheBurgerClosesOnce) {
    toTopping();
    turnRight(4);
    const eng::Vec2 dishAt = dish()->getPosition();
    const float beltY = room()->getBelt().root()->getPositionY();
    eng::RefPtr<eng::Node> dots(room()->getBelt().pageDots());
    EXPECT_FALSE(claims(rightArrow()));
    EXPECT_EQ(dots->getParent(), nullptr);
    game.frames(3);
    game.tap(rightArrow());  // again, as it sinks
    game.wait(0.55f);
    EXPECT_FLOAT_EQ(room()->getBelt().root()->getPositionY(), beltY - 500.f) << "the belt has gone below the window";
    EXPECT_EQ(room()->getBelt().panel()->getPosition(), ToolBelt::kPanelOut);
    game.wait(0.5f);
    // With no filling the top half comes down onto the bottom half, not to where a full stack's top is.
    EXPECT_FLOAT_EQ(onDish(kToastedTop)->getPositionX(), 218.5f);
    EXPECT_LT(onDish(kToastedTop)->getPositionY(), 340.5f - 80.f);
    const float gap = drawnY(onDish(kToastedTop), false) - drawnY(onDish(kToastedBottom), true);
    EXPECT_LE(gap, 0.f) << "resting on it";
    EXPECT_GT(gap, -20.f) << "not sunk into it";
    game.wait(0.55f);
    EXPECT_EQ(dish()->getPosition(), dishAt + eng::Vec2(104.f, 0.f));
    ASSERT_NE(MenuLayer::newestButtons().backMenuSprite, nullptr);
    EXPECT_EQ(MenuLayer::newestButtons().backMenuSprite->getFileName(), "anniu2.png");
}

// --- toppings ---------------------------------------------------------------------------------

TEST_F(HamburgerTest, AToppingLiftedWithin19UnitsIsATapAndADragFliesHome) {
    toTopping();
    eng::Node* patty = item("zharoubing", kPatty1);
    struct Case {
        eng::Vec2 offset;
        bool tap;
    } cases[] = {{{19, 0}, true}, {{20, 0}, false}, {{0, 19}, true}, {{0, -20}, false}, {{-19, -19}, true},
                 {at(onDish(kToastedBottom)) - at(patty), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lifted " << c.offset.x << ", " << c.offset.y << " away");
        onDish("zharoubing")->removeAllChildren();
        game.down(at(patty));
        game.frames(1);
        game.move(at(patty) + c.offset * 0.5f);
        game.move(at(patty) + c.offset);
        EXPECT_NE(room()->getDropIcon(), nullptr) << "the copy follows the finger";
        game.up(at(patty) + c.offset);
        game.wait(0.6f);
        EXPECT_EQ(slot("zharoubing"), c.tap ? "zharoubing1_hanbao_zhizuo.png" : "");
        EXPECT_TRUE(patty->isVisible()) << "the carried copy has flown home";
        EXPECT_EQ(room()->getDropIcon(), nullptr);
    }
}

TEST_F(HamburgerTest, ToppingsReplaceTheirVariantAndFlyOneAtATime) {
    toTopping();
    eng::Node* ui = room()->getReaderUINode();
    const std::size_t before = ui->getChildrenCount();
    game.sounds();
    game.tap(at(item("zharoubing", kPatty1)));
    ASSERT_EQ(ui->getChildrenCount(), before + 1);
    ASSERT_NE(flyingPiece("zharoubing1_hanbao_zhizuo.png"), nullptr);
    EXPECT_EQ(flyingPiece("zharoubing1_hanbao_zhizuo.png")->getLocalZOrder(), 2) << "a patty flies above the rest";
    game.wait(0.2f);
    const eng::Vec2 flying = at(flyingPiece("zharoubing1_hanbao_zhizuo.png"));
    game.tap(at(item("zharoubing", "zharoubing3_hanbao_zhizuo")));  // while the first flies
    EXPECT_EQ(ui->getChildrenCount(), before + 1);
    game.wait(0.4f);
    EXPECT_EQ(slot("zharoubing"), "zharoubing1_hanbao_zhizuo.png");
    // It flew straight to where its slot shows it: no jump as it lands.
    const eng::Vec2 landed = at(onDish("zharoubing")->getChildren()[0]);
    const eng::Vec2 from = at(item("zharoubing", kPatty1));
    const eng::Vec2 way = landed - from, seen = flying - from;
    EXPECT_NEAR(way.x * seen.y - way.y * seen.x, 0.f, 2.f * way.length()) << "on its way to the slot";
    const std::vector<std::string> sounds = game.sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "liftbutton.mp3"), 3) << "picked, refused, placed";
    game.tap(at(item("zharoubing", "zharoubing2_hanbao_zhizuo")));
    game.wait(0.6f);
    EXPECT_EQ(slot("zharoubing"), "zharoubing2_hanbao_zhizuo.png") << "the second variant replaces the first";
    EXPECT_EQ(ui->getChildrenCount(), before);

    const std::pair<const char*, std::pair<const char*, const char*>> groups[] = {
        {"nailao", {"nailao3_hanbao_zhizuo", "nailaopian"}},
        {"peigen", {"pengen2_hanbao_zhizuo", "peigen"}},
        {"shucai", {"shucai1_hanbao_zhizuo", "shucai"}}};
    for (const auto& [page, it] : groups) {
        SCOPED_TRACE(page);
        turnRight(1);
        game.tap(at(item(page, it.first)));
        const std::string picture = std::string(it.first) + ".png";
        ASSERT_NE(flyingPiece(picture), nullptr);
        EXPECT_EQ(flyingPiece(picture)->getLocalZOrder(), std::string(page) == "nailao" ? 2 : 0);
        game.wait(0.6f);
        EXPECT_EQ(slot(it.second), std::string(it.first) + ".png");
    }
    EXPECT_EQ(slot("zharoubing"), "zharoubing2_hanbao_zhizuo.png") << "other slots keep theirs";
}

// --- sauce ------------------------------------------------------------------------------------

TEST_F(HamburgerTest, SauceIsPaintedAtTheNozzleAndATapReplacesItWithTheWholeSauce) {
    toTopping();
    turnRight(4);
    eng::Sprite* layer = dynamic_cast<eng::Sprite*>(onDish("jiang"));
    ASSERT_NE(layer, nullptr);
    game.sounds();

    // Dragged at once, tilted, painting below and to the left of the finger.
    eng::Node* bottle2 = item("jiang", "jiangpingzi2_hanbao_zhizuo");
    const float k = 140 * 0.5f * 0.70710677f;  // the carried bottle is 140 high, at scale 1
    const eng::Vec2 finger = at(layer) + eng::Vec2(k, k);
    game.down(at(bottle2));
    game.frames(1);
    game.move(at(bottle2) + eng::Vec2(3, 3));
    ASSERT_NE(room()->getDropIcon(), nullptr);
    EXPECT_EQ(pictureOf(room()->getDropIcon()), "_jiangpingzi2_hanbao_zhizuo.png");
    EXPECT_TRUE(heard("mianmo.mp3"));
    for (int i = 0; i <= 30; ++i) {
        game.frames(1);
        game.move(finger + eng::Vec2(-60.f + 4.f * i, 0));
    }
    game.wait(1.5f);
    EXPECT_EQ(pictureOf(room()->getDropIcon()), "_jiangpingzi2_2_hanbao_zhizuo.png") << "squeezed";
    game.up(finger + eng::Vec2(60, 0));
    game.wait(0.5f);
    EXPECT_TRUE(bottle2->isVisible());
    const int painted = paintedPixels("jiangtouming.png");
    EXPECT_GT(painted, 1000);

    // Bottle 1 tapped: its squeezed copy flies the zig-zag and the whole ketchup fades in.
    eng::Node* bottle1 = item("jiang", kBottle1);
    game.tap(at(bottle1));
    EXPECT_FALSE(bottle1->isVisible());
    ASSERT_NE(room()->getTools().flyingTool(), nullptr);
    EXPECT_EQ(pictureOf(room()->getTools().flyingTool()), "_jiangpingzi1_2_hanbao_zhizuo.png");
    EXPECT_FLOAT_EQ(room()->getTools().flyingTool()->getRotation(), 45.f);
    game.wait(0.55f);  // past the first point of its zig-zag
    EXPECT_LT((room()->getTools().flyingTool()->getPosition() - eng::Vec2(222.32f, 866.88f)).length(), 25.f);
    EXPECT_EQ(pictureOf(layer), "jiang1_hanbao_zhizuo.png");
    EXPECT_LT(layer->getOpacity(), 20);
    const eng::RefPtr<eng::Image> whole(eng::Image::createFromFile(eng::assetPath("jiang1_hanbao_zhizuo.png")));
    for (const auto& icon : DrawImageManager::getInstance()->getInitImageCache()) {
        if (icon.name != "jiangtouming.png") continue;
        EXPECT_TRUE(icon.image->pixels() == whole->pixels()) << "the mustard is gone";
    }
    game.wait(1.5f);
    EXPECT_GT(layer->getOpacity(), 100);
    EXPECT_LT(layer->getOpacity(), 200) << "it fades in over 3 s";
    // Every touch waits until the bottle is back on the belt.
    for (float t = 0; t < 2.4f; t += 0.4f) {
        EXPECT_FALSE(claims(at(bottle2))) << t;
        game.wait(0.4f);
    }
    EXPECT_EQ(layer->getOpacity(), 255);
    EXPECT_EQ(room()->getTools().flyingTool(), nullptr) << "turned away and gone";
    EXPECT_TRUE(bottle1->isVisible());
    EXPECT_LT(bottle1->getScale(), 1.f) << "it grows back in 0.5 s";
    game.wait(0.3f);
    EXPECT_FLOAT_EQ(bottle1->getScale(), 1.f);
    EXPECT_TRUE(claims(at(bottle2)));
}

// A bottle pulled up and rubbed over the middle of a full burger squeezes sauce there: the sauce
// lies over the fillings, not only above the top one.
TEST_F(HamburgerTest, SauceComesWhereABottleIsRubbedOverTheBurger) {
    toTopping();
    const std::pair<const char*, const char*> fillings[] = {{"zharoubing", kPatty1},
                                                            {"nailao", "nailao2_hanbao_zhizuo"},
                                                            {"peigen", "pengen1_hanbao_zhizuo"},
                                                            {"shucai", "shucai1_hanbao_zhizuo"}};
    for (const auto& [page, name] : fillings) {
        game.tap(at(item(page, name)));
        game.wait(0.6f);
        game.tap(rightArrow());
        game.wait(1.05f);
    }
    // The burger's middle: halfway between the bottom half's cut face and the top filling.
    const float face = drawnY(onDish(kToastedBottom), true);
    const float top = drawnY(onDish("shucai")->getChildren()[0], true);
    const eng::Vec2 middle{at(onDish(kToastedBottom)).x, (face + top) * 0.5f};
    auto mustard = [this, &middle] {
        const std::vector<uint8_t> frame = game.render();
        int n = 0;
        for (int y = 0; y < 1024; ++y)
            for (int x = static_cast<int>(middle.x) - 120; x < static_cast<int>(middle.x) + 120; ++x) {
                const uint8_t* p = &frame[(static_cast<std::size_t>(y) * 768 + x) * 4];
                n += std::abs(p[0] - 0xf2) < 12 && std::abs(p[1] - 0xc2) < 12 && p[2] < 12;
            }
        return n;
    };
    const int before = mustard();
    // The bottle held by its middle, tilted: the finger a little above and right of the burger's middle.
    const float k = 140 * 0.5f * 0.70710677f * 0.5f;
    const eng::Vec2 finger = middle + eng::Vec2(k, k);
    const eng::Vec2 bottle = at(item("jiang", "jiangpingzi2_hanbao_zhizuo"));
    game.down(bottle);
    game.frames(1);
    game.move(bottle + eng::Vec2(3, 3));
    for (int i = 0; i <= 20; ++i) {
        game.frames(1);
        game.move(finger + eng::Vec2(-50.f + 5.f * i, 0));
    }
    game.up(finger + eng::Vec2(50, 0));
    game.wait(0.5f);
    EXPECT_GT(paintedPixels("jiangtouming.png"), 1000);
    EXPECT_GT(mustard() - before, 800) << "mustard over the fillings in the drawn frame";
}

// --- broken layouts ---------------------------------------------------------------------------

TEST_F(HamburgerTest, AUILayoutWithoutTheHamburgerStageIsReportedAndRefusesTouches) {
    start();
    game.log().clear();
    ButtonMediator* broken = test::roomOverEmptyUI<ButtonMediator>(game);
    EXPECT_EQ(game.log().count("no dish stage \"hanbao\""), 1u);
    test::expectTouchesRefused(broken, {eng::Vec2(542, 470), eng::Vec2(97, 424), eng::Vec2(722, 149)});
    // The steps that move the burger run over nothing and open no way in for a touch.
    broken->touchEndFunc(kSwitch, -1);
    broken->onHanBaoScaleAction();
    broken->onHanBaoUiAction(true);
    game.wait(4.f);
    test::expectTouchesRefused(broken, {eng::Vec2(542, 470), eng::Vec2(97, 424), eng::Vec2(722, 149)});
    EXPECT_EQ(game.log().count("no dish stage \"hanbao\""), 1u) << "reported once, when the room was built";
}

// The whole road on a phone-sized window: the burger's cover in the food choice, toast, plate,
// a topping from every group, mustard by a finger, ketchup by a tap, every page, Next; the
// captured burger is saved and looked at.
TEST(HamburgerRoadTest, WholeBurgerFromTheFoodChoiceToTheBoxChoice) {
    GameHarness game{test::kPhone};
    game.room(6);
    game.wait(3.1f);
    game.tapNode("#100/page/bolizhao_shiwu_hanbao");
    game.wait(1.8f);
    ASSERT_EQ(game.currentRoom(), "0");
    game.wait(0.6f);
    auto* room = dynamic_cast<ButtonMediator*>(game.find("#100"));
    ASSERT_NE(room, nullptr);
    auto find = [&](std::initializer_list<const char*> names) { return WorkshopKit::child(room->getDishStage(), names); };
    auto at = [](eng::Node* n) { return eng::worldCentreOf(n); };
    game.drag(at(find({"1", kRawBottom})), at(find({"1", "kaohanbaoji", "hanbao1_1_touming"})), 0.5f);
    game.drag(at(find({"1", kRawTop})), at(find({"1", "kaohanbaoji", "hanbao2_1_touming"})), 0.5f);
    game.tap(at(find({"1", "kaohanbaoji", kSwitch})));
    game.wait(3.5f);
    game.drag(at(find({"1", "kaohanbaoji", kToastedBottom})), at(find({"1", "hanbao1_3_touming"})), 0.5f);
    game.drag(at(find({"1", "kaohanbaoji", kToastedTop})), at(find({"1", "hanbao2_3_touming"})), 0.5f);
    game.wait(4.7f);
    ASSERT_TRUE(room->getBelt().isIntroDone());
    auto beltItem = [&](const char* page, const char* name) {
        return at(WorkshopKit::child(room->getBelt().strip(), {page, name}));
    };
    const eng::Vec2 right = at(room->getBelt().rightArrow());
    const std::pair<const char*, const char*> toppings[] = {{"zharoubing", kPatty1},
                                                            {"nailao", "nailao1_hanbao_zhizuo"},
                                                            {"peigen", "pengen1_hanbao_zhizuo"},
                                                            {"shucai", "shucai2_hanbao_zhizuo"}};
    for (const auto& [page, name] : toppings) {
        game.tap(beltItem(page, name));
        game.wait(0.6f);
        game.tap(right);
        game.wait(1.1f);
    }
    // Ketchup by a tap, then mustard by a finger over it, low on the fillings.
    game.tap(beltItem("jiang", kBottle1));
    game.wait(5.f);
    game.shot("hanbao_ketchup.png");
    eng::Node* sauce = find({"2", "hanbao", "jiang"});
    const eng::Vec2 bottle = beltItem("jiang", "jiangpingzi2_hanbao_zhizuo");
    const float s = 1080.f / 768.f;
    const float k = 140 * 0.5f * 0.70710677f * 1.875f;  // the nozzle's offset: the carried bottle at big scale
    game.down(bottle);
    game.frames(1);
    const eng::Vec2 middle = at(sauce) + eng::Vec2(k, k - 14.f * s);
    for (int i = 0; i <= 24; ++i) {  // over the left half only
        game.frames(1);
        game.move(middle + eng::Vec2((i - 24) * 4.f * s, 0));
    }
    game.up(middle);
    game.wait(0.5f);
    game.shot("hanbao_mustard.png");
    game.tap(right);
    game.wait(2.6f);
    game.shot("hanbao_closed.png");
    ASSERT_NE(MenuLayer::newestButtons().backMenuSprite, nullptr);
    game.tap(at(MenuLayer::newestButtons().backMenuSprite));
    game.wait(0.3f);
    EXPECT_EQ(game.currentRoom(), "7");
    EXPECT_EQ(GameData::getInstance()->getFoodNum(), 1);
    eng::RenderTarget* picture = test::savedDish(game, "hanbao_bc", 460, 522);
    ASSERT_NE(picture, nullptr);

    // The captured burger: toasted bun, the patty, the cheese, the ketchup and the mustard.
    const std::vector<uint8_t> px = picture->readPixels();
    EXPECT_GT(test::pixelsNear(px, {0xc7, 0x7a, 0x30}, 20), 3000) << "toasted top bun";
    EXPECT_GT(test::pixelsNear(px, {0x6b, 0x3a, 0x1e}, 20), 1000) << "beef patty";
    EXPECT_GT(test::pixelsNear(px, {0xf9, 0xc6, 0x23}, 20), 300) << "cheddar";
    EXPECT_GT(test::pixelsNear(px, {0xd6, 0x2d, 0x20}, 20), 1000) << "ketchup";
    EXPECT_GT(test::pixelsNear(px, {0xf2, 0xc2, 0x00}, 20), 300) << "mustard";
}

}  // namespace
