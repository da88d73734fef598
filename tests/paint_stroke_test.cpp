// Finger strokes on the paint surface: stamps from touch points, the 0.05 s tick with its per-tick
// limits, the end of a stroke, the shared instance, the painting-tool table, and a stroke seen in a
// rendered frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "paint/DrawImageManager.h"
#include "paint/StrokeStartTable.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "tests/paint_test_support.h"

using namespace eng;
using painttest::at;
using painttest::TestSurface;

// Readable stamps in failure messages.
void PrintTo(const DrawRect& s, std::ostream* out) {
    *out << "{" << s.left << ".." << s.right << " x " << s.bottom << ".." << s.top << " c(" << s.centerX << ", "
         << s.centerY << ")" << (s.isCircle ? " circle" : " band") << "}";
}

namespace {

constexpr Color4B kClear{0, 0, 0, 0};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

class PaintStrokeTest : public painttest::PaintFixture {
protected:
    void SetUp() override {
        PaintFixture::SetUp();
        writePicture("canvas.png", 200, 150, kClear);
        writePicture("red.png", 200, 150, kRed);
        writePicture("blue.png", 200, 150, kBlue);
        surface = RefPtr<TestSurface>(TestSurface::create());
        layer = RefPtr<Sprite>(Sprite::create("canvas.png"));
    }
    void TearDown() override {
        surface.reset();
        layer.reset();
        PaintFixture::TearDown();
    }
    void attach(DRAWTYPE type, int radius, bool isAuto, const std::string& paint = "red.png") {
        surface->addDrawImage(layer.get(), "canvas.png", paint, "", type, radius, isAuto);
    }
    Image* canvas() { return surface->getInitImageIcon("canvas.png"); }

    RefPtr<TestSurface> surface;
    RefPtr<Sprite> layer;
};

// --- stamps from touch points ----------------------------------------------------------------

TEST_F(PaintStrokeTest, MoveJoinsThePointsWithBandsAlongTheLongerAxis) {
    // r = 35: a circle at the new point, then a band at every whole step x = 100 ... 109 from the
    // old point, each 11 pixels wide (2 x 5 + 1) and 71 tall (2 x 35 + 1).
    attach(COPY, 35, true);
    surface->onBeganTouch({100, 100});
    surface->onMovedTouch({110, 104}, true);
    const std::vector<DrawRect>& q = surface->getPendingList();
    ASSERT_EQ(q.size(), 12u);
    EXPECT_EQ(q[0], (DrawRect{65, 135, 65, 135, 100, 100, true}));
    EXPECT_EQ(q[1], (DrawRect{75, 145, 69, 139, 110, 104, true}));
    for (int i = 0; i < 10; ++i) {
        const DrawRect& band = q[2 + i];
        SCOPED_TRACE(i);
        EXPECT_FALSE(band.isCircle);
        EXPECT_EQ(band.centerX, 100 + i);
        EXPECT_EQ(band.centerY, static_cast<int>(100 + i * 0.4f));
        EXPECT_EQ(band.right - band.left + 1, 11);
        EXPECT_EQ(band.top - band.bottom + 1, 71);
        EXPECT_EQ(band.left, 95 + i);
    }
    EXPECT_EQ(surface->getLastPoint(), Vec2(110, 104));
}

TEST_F(PaintStrokeTest, MovesOfEveryShapeQueueTheirStamps) {
    struct Case {
        const char* what;
        DRAWTYPE type;
        int radius;
        bool isAuto;
        Vec2 from, to;
        std::vector<DrawRect> bands;  // after the circle at `to`
    };
    // -9.4 rounds away from zero to -9: steps 0, -1, ... -8 along x, the slope keeping y.
    std::vector<DrawRect> leftwards;
    for (int i = 0; i < 9; ++i) leftwards.push_back({95 - i, 105 - i, 90, 110, 100 - i, 100, false});
    const std::vector<Case> cases = {
        // The slope is infinite: the bands stay at the old x, one per pixel step up.
        {"vertical", COPY, 25, true, {50, 50}, {50, 53},
         {{25, 75, 45, 55, 50, 50, false}, {25, 75, 46, 56, 50, 51, false}, {25, 75, 47, 57, 50, 52, false}}},
        {"vertical down", COPY, 25, true, {50, 50}, {50, 48},
         {{25, 75, 45, 55, 50, 50, false}, {25, 75, 44, 54, 50, 49, false}}},
        {"under half a pixel", COPY, 25, true, {50, 50}, {50.4f, 50.4f}, {}},
        {"same point", COPY, 25, true, {50, 50}, {50, 50}, {}},
        {"leftwards", COPY, 10, true, {100, 100}, {90.6f, 100}, leftwards},
        // Cover and clear bands are a single pixel thick.
        {"cover", COVER, 10, true, {20, 20}, {21.5f, 20.f},
         {{20, 20, 10, 30, 20, 20, false}, {21, 21, 10, 30, 21, 20, false}}},
        // A tie goes to the y axis; x follows at s / k.
        {"clear diagonal", CLEAR, 4, true, {20, 20}, {18, 22},
         {{16, 24, 20, 20, 20, 20, false}, {15, 23, 21, 21, 19, 21, false}}},
        {"no joining", COPY, 25, false, {50, 50}, {90, 70}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        attach(c.type, c.radius, c.isAuto);
        surface->pendingList.clear();
        surface->onBeganTouch(c.from);
        surface->pendingList.clear();
        surface->onMovedTouch(c.to, true);
        const std::vector<DrawRect>& q = surface->getPendingList();
        ASSERT_FALSE(q.empty());
        const float r = static_cast<float>(c.radius);
        EXPECT_EQ(q[0], (DrawRect{int(c.to.x - r), int(c.to.x + r), int(c.to.y - r), int(c.to.y + r), int(c.to.x),
                                  int(c.to.y), true}));
        EXPECT_EQ(std::vector<DrawRect>(q.begin() + 1, q.end()), c.bands);
    }
}

TEST_F(PaintStrokeTest, StampBoundsTruncateTowardZeroAndOddPointsAreSafe) {
    attach(COPY, 2, true);
    surface->onBeganTouch({-3.5f, 2.5f});
    EXPECT_EQ(surface->getPendingList().back(), (DrawRect{-5, -1, 0, 4, -3, 2, true}));
    // The last point stays where it was when the caller asks so.
    surface->onMovedTouch({7.9f, 2.5f}, false);
    EXPECT_EQ(surface->getLastPoint(), Vec2(-3.5f, 2.5f));

    // A glitch far away gets its circle (off the canvas) but no million bands; not a number gives nothing.
    LogCapture log;
    surface->pendingList.clear();
    surface->onMovedTouch({1e9f, 2.5f}, true);
    EXPECT_EQ(surface->getPendingList().size(), 1u);
    EXPECT_EQ(log.count("too long"), 1u);
    surface->onMovedTouch({1e30f, -1e30f}, true);
    EXPECT_EQ(surface->getPendingList().back().left, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(surface->getPendingList().back().bottom, std::numeric_limits<int32_t>::min());
    const std::size_t queued = surface->getPendingList().size();
    surface->onMovedTouch({std::nanf(""), 3.f}, true);
    EXPECT_EQ(surface->getPendingList().size(), queued);
    surface->onDrawTick(0.05f);
    surface->onDrawTick(0.05f);
    EXPECT_EQ(canvas()->pixels(), std::vector<uint8_t>(200 * 150 * 4, 0));
}

// --- the tick --------------------------------------------------------------------------------

TEST_F(PaintStrokeTest, TicksDrawAHundredStampsOrFiftyInCoverInQueueOrder) {
    for (DRAWTYPE type : {COPY, COVER}) {
        SCOPED_TRACE(type);
        surface->initDrawImage("canvas.png");
        attach(type, 1, false);
        // Stamp i paints the single pixel (i % 200, 1 + i / 200).
        for (int i = 0; i < 250; ++i) surface->decodePointVector({float(i % 200), float(1 + i / 200)});
        std::vector<std::size_t> left;
        while (!surface->getPendingList().empty() && left.size() < 10) {
            surface->onDrawTick(0.05f);
            left.push_back(surface->getPendingList().size());
            EXPECT_TRUE(surface->drawList.empty());
        }
        const std::vector<std::size_t> expected =
            type == COPY ? std::vector<std::size_t>{150, 50, 0} : std::vector<std::size_t>{200, 150, 100, 50, 0};
        EXPECT_EQ(left, expected);
        EXPECT_NE(at(canvas(), 199, 1), kClear);  // the last stamp drawn
        EXPECT_NE(at(canvas(), 49, 2), kClear);
        EXPECT_EQ(at(canvas(), 50, 2), kClear);  // one past the end of the queue
    }
}

TEST_F(PaintStrokeTest, TickUploadsOnlyWhenItChangedTheCanvas) {
    attach(COPY, 10, true);
    Texture* fileTexture = layer->getTexture();
    surface->onBeganTouch({-100, -100});  // wholly outside
    surface->onDrawTick(0.05f);
    EXPECT_EQ(layer->getTexture(), fileTexture);
    surface->onMovedTouch({-100, 50}, true);  // a circle and 150 bands, every one outside
    surface->onDrawTick(0.05f);
    surface->onDrawTick(0.05f);
    EXPECT_EQ(layer->getTexture(), fileTexture);
    EXPECT_TRUE(surface->getPendingList().empty());

    surface->onMovedTouch({5, 50}, true);  // the circle reaches in at the left edge
    surface->onDrawTick(0.05f);
    ASSERT_NE(layer->getTexture(), fileTexture);
    const std::vector<uint8_t> shown = layer->getTexture()->readPixels();
    EXPECT_EQ(at(shown.data(), 200, 150, 0, 50), kRed);
    EXPECT_EQ(at(shown.data(), 200, 150, 15, 50), kClear);
}

// --- the end of a stroke ---------------------------------------------------------------------

TEST_F(PaintStrokeTest, EndedStrokeReleasesItsPicturesAfterTheQueueDrains) {
    writePicture("mask.png", 200, 150, kRed);
    surface->addDrawImage(layer.get(), "canvas.png", "red.png", "mask.png", COPY, 5, false);
    for (int i = 0; i < 30; ++i) surface->decodePointVector({float(10 + 5 * i), 50});
    surface->onEndTouch();
    EXPECT_TRUE(surface->isStrokeEnded());

    surface->onDrawTick(0.05f);  // draws the 30 stamps
    EXPECT_TRUE(surface->getPendingList().empty());
    EXPECT_EQ(surface->getTarget(), layer.get());
    EXPECT_EQ(surface->getDrawImageCache().size(), 1u);
    EXPECT_EQ(at(canvas(), 155, 50), kRed);

    surface->onDrawTick(0.05f);  // finds the queue empty: the end
    EXPECT_EQ(surface->getTarget(), nullptr);
    EXPECT_FALSE(surface->isStrokeEnded());
    EXPECT_TRUE(surface->getDrawImageCache().empty());
    EXPECT_TRUE(surface->getRangeImageCache().empty());
    EXPECT_EQ(surface->getDrawImage(), nullptr);
    EXPECT_EQ(surface->getRangeImage(), nullptr);
    EXPECT_EQ(surface->getInitImageCache().size(), 1u);  // the canvas stays, with its paint
    EXPECT_EQ(at(canvas(), 155, 50), kRed);

    // Moves after the end have no pictures to paint with: ignored.
    surface->onMovedTouch({100, 100}, true);
    EXPECT_TRUE(surface->getPendingList().empty());
}

TEST_F(PaintStrokeTest, NewStrokeWhileTheOldOneEndsKeepsItAttached) {
    attach(COPY, 5, false);
    surface->onBeganTouch({20, 20});
    surface->onMovedTouch({40, 20}, true);
    surface->onEndTouch();
    // The next stroke starts before any tick: the old stamps are drawn with the new brush and paint.
    attach(COPY, 8, false, "blue.png");
    surface->onBeganTouch({80, 80});
    EXPECT_FALSE(surface->isStrokeEnded());
    surface->onDrawTick(0.05f);
    surface->onDrawTick(0.05f);
    EXPECT_EQ(surface->getTarget(), layer.get());
    EXPECT_EQ(surface->getDrawImageCache().size(), 2u);
    // The old stamps keep their bounds but take the new radius: (25, 20) lies on the old circle.
    EXPECT_EQ(at(canvas(), 25, 20), kBlue);
    EXPECT_EQ(at(canvas(), 80, 80), kBlue);
}

// --- the shared instance ---------------------------------------------------------------------

TEST_F(PaintStrokeTest, SharedInstanceLivesInTheRunningSceneAndTicksEveryFiftyMilliseconds) {
    Director* director = Director::getInstance();
    // No running scene: an instance that nothing keeps, gone after the frame.
    DrawImageManager* loose = DrawImageManager::getInstance();
    EXPECT_EQ(loose->getParent(), nullptr);
    EXPECT_EQ(DrawImageManager::getInstance(), loose);
    director->step(1.f / 60);
    EXPECT_EQ(DrawImageManager::_s_instance, nullptr);

    director->runWithScene(Scene::create());
    DrawImageManager* shared = DrawImageManager::getInstance();
    ASSERT_EQ(shared->getParent(), director->getRunningScene());
    EXPECT_EQ(shared->getLocalZOrder(), 1000);
    director->step(1.f / 60);
    EXPECT_EQ(DrawImageManager::getInstance(), shared);

    shared->addDrawImage(layer.get(), "canvas.png", "red.png", "", COPY, 3, false);
    for (int i = 0; i < 250; ++i) shared->decodePointVector({float(i % 200), 50});
    // Frames of 1/60 s: the queue shrinks by 100 every third frame.
    std::vector<std::size_t> sizes;
    std::vector<int> tickFrames;
    for (int frame = 0; frame < 12; ++frame) {
        const std::size_t before = shared->getPendingList().size();
        director->step(1.f / 60);
        if (shared->getPendingList().size() == before) continue;
        sizes.push_back(shared->getPendingList().size());
        tickFrames.push_back(frame);
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{150, 50, 0}));
    ASSERT_EQ(tickFrames.size(), 3u);
    EXPECT_EQ(tickFrames[1] - tickFrames[0], 3);
    EXPECT_EQ(tickFrames[2] - tickFrames[1], 3);

    // A new scene gets a new instance; the old one goes with its scene.
    director->replaceScene(Scene::create());
    director->step(1.f / 60);
    EXPECT_EQ(DrawImageManager::_s_instance, nullptr);
    DrawImageManager* next = DrawImageManager::getInstance();
    EXPECT_EQ(next->getParent(), director->getRunningScene());
    EXPECT_TRUE(next->getInitImageCache().empty());
}

// --- the painting tools ----------------------------------------------------------------------

TEST(StrokeStartTableTest, ToolNamesGiveTheirLayerPicturesAndBrush) {
    using Op = StrokeStartOperation;
    struct Case {
        const char* tool;
        Op op;
        std::vector<std::string> layer;
        const char* canvas;
        const char* paint;
        int radius;
    };
    const std::vector<Case> cases = {
        {"jiangpingzi3_hanbao_zhizuo", Op::initMianmo, {"hanbao", "2", "hanbao", "jiang"}, "jiangtouming.png",
         "jiang3_hanbao_zhizuo.png", 25},
        {"naiyoudai2_dangao_zhizuo", Op::initNaiYou, {"dangao", "2", "dangao", "tumo"}, "naiyoutouming.png",
         "tumo2_dangao_zhizuo.png", 35},
        // The cake's jam bottles paint in reverse: bottle 1 paints picture 3.
        {"guojiangping1_dangao_zhizuo", Op::initGuoJiang, {"dangao", "2", "dangao", "guojiang"},
         "guojiangtouming.png", "guojiang3_dangao_zhizuo.png", 25},
        {"guojiangping2_dangao_zhizuo", Op::initGuoJiang, {"dangao", "2", "dangao", "guojiang"},
         "guojiangtouming.png", "guojiang2_dangao_zhizuo.png", 25},
        {"guojiangping3_dangao_zhizuo", Op::initGuoJiang, {"dangao", "2", "dangao", "guojiang"},
         "guojiangtouming.png", "guojiang1_dangao_zhizuo.png", 25},
        {"shua_jiangliao1_pizza", Op::initTumo, {"pizza", "1", "pizza", "jiangliao"}, "PizzaJiangLiangTouoMing.png",
         "jiangliao1_pizza_zhizuo.png", 25},
        {"jiangpingzi2_pizza_zhizuo", Op::initTumo, {"pizza", "1", "pizza", "shalajiang"}, "shalajiangtouming.png",
         "shalajiang2_pizza_zhizuo.png", 25},
        {"shaozi1_shousi_zhizuo", Op::initTumo, {"shousi", "1", "mi_shousi_zhizuo"}, "mi_shousi_zhizuoTouMing.png",
         "mi_shousi_zhizuo.png", 25},
        {"naiyoudai3_tiantianquan_zhizuo", Op::initTumo, {"tiantianquan", "2", "tiantianquan", "tumo"},
         "naiyoutumotouoming.png", "tumo3_tiantianquan_zhizuo.png", 25},
        {"guojiangping1_tiantianquan_zhizuo", Op::initTumo, {"tiantianquan", "2", "tiantianquan", "guojiang"},
         "tiantianquanguojiangtouming.png", "guojiang1_tiantianquan_zhizuo.png", 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const std::optional<StrokeStart> row = findStrokeStart(c.tool);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->operation, c.op);
        EXPECT_EQ(row->layerPath, c.layer);
        EXPECT_EQ(row->canvas, c.canvas);
        EXPECT_EQ(row->paint, c.paint);
        EXPECT_EQ(row->radius, c.radius);
        EXPECT_EQ(row->type, COPY);
        EXPECT_TRUE(row->isAuto);
        EXPECT_TRUE(row->mask.empty());
    }
    for (const char* other : {"", "naiyoudai4_dangao_zhizuo", "shaozi2_shousi_zhizuo", "naiyoudai1_dangao",
                              "jianguo1_dangao_zhizuo", "naiyoudai1_dangao_zhizuo.png"})
        EXPECT_FALSE(findStrokeStart(other)) << other;
}

// The cake's tools on a real layer tree: strokes start from window touches, and the tools of one
// row share one canvas.
TEST_F(PaintStrokeTest, CakeToolsPaintTheirPicturesOnTheSharedCanvas) {
    writePicture("naiyoutouming.png", 120, 80, kClear);
    writePicture("tumo1_dangao_zhizuo.png", 120, 80, kRed);
    writePicture("tumo2_dangao_zhizuo.png", 120, 80, kBlue);
    writePicture("guojiangtouming.png", 120, 80, kClear);
    for (int i = 1; i <= 3; ++i)
        writePicture("guojiang" + std::to_string(i) + "_dangao_zhizuo.png", 120, 80,
                     Color4B{uint8_t(10 * i), uint8_t(20 * i), uint8_t(30 * i), 255});
    RefPtr<Node> ui(Node::create());
    Node* stage = Node::create();
    stage->setName("dangao");
    ui->addChild(stage);
    Node* table = Node::create();
    table->setName("2");
    table->setPosition(100, 200);
    stage->addChild(table);
    Sprite* cake = Sprite::create("naiyoutouming.png");
    cake->setName("dangao");
    cake->setAnchorPoint({0, 0});
    table->addChild(cake);
    for (const char* name : {"tumo", "guojiang"}) {
        Sprite* part = Sprite::create(std::string(name) == "tumo" ? "naiyoutouming.png" : "guojiangtouming.png");
        part->setName(name);
        part->setAnchorPoint({0, 0});
        cake->addChild(part);
    }

    auto stroke = [&](const char* tool, Vec2 window, Vec2 to) {
        const std::optional<StrokeStart> row = findStrokeStart(tool);
        ASSERT_TRUE(row);
        Sprite* part = findStrokeLayer(ui.get(), *row);
        ASSERT_NE(part, nullptr);
        beginStroke(*row, part, window);
        DrawImageManager* s = DrawImageManager::getInstance();
        EXPECT_EQ(s->getLastPoint(), window - Vec2(100, 200));
        s->onMovedTouch(part->convertToNodeSpace(to), true);
        s->onEndTouch();
        s->onDrawTick(0.05f);
        s->onDrawTick(0.05f);
        EXPECT_EQ(s->getTarget(), nullptr);
    };
    stroke("naiyoudai1_dangao_zhizuo", {130, 240}, {150, 240});
    stroke("naiyoudai2_dangao_zhizuo", {180, 240}, {190, 240});
    DrawImageManager* s = DrawImageManager::getInstance();
    Image* cream = s->getInitImageIcon("naiyoutouming.png");
    EXPECT_EQ(at(cream, 30, 40), kRed);
    EXPECT_EQ(at(cream, 90, 40), kBlue);
    EXPECT_EQ(s->getInitImageCache().size(), 1u);

    stroke("guojiangping1_dangao_zhizuo", {160, 260}, {160, 262});
    EXPECT_EQ(at(s->getInitImageIcon("guojiangtouming.png"), 60, 60), (Color4B{30, 60, 90, 255}));

    // A layout without the layer: one line, and nothing starts.
    LogCapture log;
    RefPtr<Node> bare(Node::create());
    const std::optional<StrokeStart> pizza = findStrokeStart("shua_jiangliao2_pizza");
    ASSERT_TRUE(pizza);
    EXPECT_EQ(findStrokeLayer(bare.get(), *pizza), nullptr);
    EXPECT_EQ(log.count("no painting layer at pizza"), 1u);
    beginStroke(*pizza, nullptr, {10, 10});
    EXPECT_EQ(s->getTarget(), nullptr);
    // Attaching to no sprite at all: one line, and the touches that follow queue nothing.
    s->addDrawImage(nullptr, "naiyoutouming.png", "tumo1_dangao_zhizuo.png", "", COPY, 35, true);
    EXPECT_EQ(log.count("no layer sprite"), 1u);
    s->onBeganTouch({30, 40});
    s->onMovedTouch({60, 40}, true);
    EXPECT_TRUE(s->getPendingList().empty());
}

// A finger stroke through the scheduled tick, seen on screen.
TEST_F(PaintStrokeTest, FingerStrokeShowsInTheRenderedFrame) {
    Director* director = Director::getInstance();
    director->setWinSize({400, 300});
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    Sprite* dish = Sprite::create("canvas.png");  // 200 x 150, transparent
    dish->setAnchorPoint({0, 0});
    dish->setPosition(100, 50);
    dish->setScale(1.5f);
    scene->addChild(dish);

    DrawImageManager* s = DrawImageManager::getInstance();
    s->addDrawImage(dish, "canvas.png", "red.png", "", COPY, 10, true);
    auto inDish = [&](Vec2 window) { return dish->convertToNodeSpace(window); };
    s->onBeganTouch(inDish({160, 140}));
    Renderer renderer;
    auto pixel = [&](int x, int y) {
        const std::vector<uint8_t>& f = renderer.renderFrame(scene, 400, 300);
        const uint8_t* p = f.data() + 4 * (static_cast<std::size_t>(300 - 1 - y) * 400 + x);
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    constexpr Color4B kBlack{0, 0, 0, 255};
    EXPECT_EQ(pixel(230, 140), kBlack);  // nothing drawn before the tick
    for (int x = 170; x <= 300; x += 10) {
        s->onMovedTouch(inDish({float(x), 140}), true);
        director->step(1.f / 60);
    }
    s->onEndTouch();
    for (int i = 0; i < 12; ++i) director->step(1.f / 60);
    EXPECT_EQ(s->getTarget(), nullptr);
    EXPECT_EQ(pixel(160, 140), kRed);
    EXPECT_EQ(pixel(230, 140), kRed);
    EXPECT_EQ(pixel(300, 145), kRed);
    EXPECT_EQ(pixel(230, 170), kBlack);  // 30 window units = 20 canvas pixels above the stroke
    EXPECT_EQ(pixel(330, 140), kBlack);
}

}  // namespace
