#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>

#include "paint/DrawImageManager.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "tests/paint_reference.h"
#include "tests/paint_test_support.h"

using namespace eng;
using painttest::at;
using painttest::makeImage;
using painttest::TestSurface;

namespace {

constexpr Color4B kClear{0, 0, 0, 0};
constexpr Color4B kRed{255, 0, 0, 255};

DrawRect circleAt(int x, int y, int r) { return {x - r, x + r, y - r, y + r, x, y, true}; }

// Whether the texture holds exactly what a texture made afresh from the canvas would.
bool shows(const Texture* texture, const Image* canvas) {
    RefPtr<Texture> fresh(Texture::create(*canvas));
    return texture->getPixelsWide() == fresh->getPixelsWide() && texture->getPixelsHigh() == fresh->getPixelsHigh() &&
           std::equal(texture->data(), texture->data() + std::size_t(fresh->getPixelsWide()) * fresh->getPixelsHigh(),
                      fresh->data());
}

class PaintSurfaceTest : public painttest::PaintFixture {
protected:
    void SetUp() override {
        PaintFixture::SetUp();
        surface = RefPtr<TestSurface>(TestSurface::create());
    }
    void TearDown() override {
        surface.reset();
        PaintFixture::TearDown();
    }
    // A surface painting `paint` onto `canvas` with the given brush.
    void use(Image* canvas, Image* paint, Image* mask, int radius) {
        surface->setInitImage(canvas);
        surface->setDrawImage(paint);
        surface->setRangeImage(mask);
        surface->setRadius(radius);
    }
    void run(DRAWTYPE type, const std::vector<DrawRect>& stamps) {
        surface->drawList = stamps;
        if (type == COPY) surface->drawCopyData();
        if (type == COVER) surface->drawCoverData();
        if (type == CLEAR) surface->drawClearData();
    }

    RefPtr<TestSurface> surface;
};

TEST_F(PaintSurfaceTest, CircleTouchesOnlyPixelsStrictlyInside) {
    RefPtr<Image> canvas(makeImage(200, 200, kClear));
    use(canvas.get(), makeImage(200, 200, kRed), nullptr, 35);
    run(COPY, {circleAt(100, 100, 35)});
    EXPECT_TRUE(surface->isChanged());
    EXPECT_EQ(at(canvas.get(), 134, 100), kRed);
    EXPECT_EQ(at(canvas.get(), 135, 100), kClear);
    EXPECT_EQ(at(canvas.get(), 66, 100), kRed);
    EXPECT_EQ(at(canvas.get(), 65, 100), kClear);
    EXPECT_EQ(at(canvas.get(), 100, 134), kRed);
    EXPECT_EQ(at(canvas.get(), 100, 135), kClear);
    // 21^2 + 28^2 = 35^2 lies on the circle: not inside.
    EXPECT_EQ(at(canvas.get(), 121, 128), kClear);
    EXPECT_EQ(at(canvas.get(), 120, 128), kRed);
    // Only the rows the circle spans were written.
    EXPECT_EQ(surface->getDirtyFirstRow(), 200 - 134);
    EXPECT_EQ(surface->getDirtyLastRow(), 200 - 66 + 1);
}

TEST_F(PaintSurfaceTest, CopyAgainOverPaintLeavesTheBytes) {
    const auto colour = [](int x, int y) { return Color4B{uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255}; };
    RefPtr<Image> canvas(makeImage(120, 90, kClear));
    std::vector<uint8_t> paintBytes = painttest::pictureBytes(120, 90, colour);
    use(canvas.get(), Image::createWithData(120, 90, paintBytes.data()), nullptr, 20);
    run(COPY, {circleAt(60, 45, 20), {10, 30, 5, 60, 20, 30, false}});
    const std::vector<uint8_t> once = canvas->pixels();
    EXPECT_EQ(at(canvas.get(), 60, 45), colour(60, 45));
    EXPECT_EQ(at(canvas.get(), 10, 5), colour(10, 5));
    run(COPY, {circleAt(60, 45, 20), {10, 30, 5, 60, 20, 30, false}});
    EXPECT_EQ(canvas->pixels(), once);
    EXPECT_TRUE(surface->isChanged());  // written again, with the same bytes
}

TEST_F(PaintSurfaceTest, CoverWeighsTwentyPercentAtTheCentreAndNothingAtTheRadius) {
    RefPtr<Image> canvas(makeImage(100, 100, {100, 100, 100, 100}));
    use(canvas.get(), makeImage(100, 100, {200, 200, 200, 200}), nullptr, 25);
    run(COVER, {circleAt(50, 50, 25)});
    EXPECT_EQ(at(canvas.get(), 50, 50), (Color4B{120, 120, 120, 120}));  // 100 + 0.2 * (200 - 100)
    EXPECT_EQ(at(canvas.get(), 75, 50), (Color4B{100, 100, 100, 100}));  // distance 25: outside
    EXPECT_EQ(at(canvas.get(), 50, 25), (Color4B{100, 100, 100, 100}));

    // A rectangular stamp reaches distance 25 itself: weight 0 there, 0.008 at distance 24.
    RefPtr<Image> blank(makeImage(100, 100, kClear));
    use(blank.get(), makeImage(100, 100, {250, 250, 250, 250}), nullptr, 25);
    run(COVER, {{74, 75, 50, 50, 50, 50, false}});
    EXPECT_EQ(at(blank.get(), 75, 50), kClear);
    EXPECT_EQ(at(blank.get(), 74, 50), (Color4B{2, 2, 2, 2}));
    // Diagonal distance truncates: (50 + 3, 50 + 4) is at 5, weight 0.2 * 20 / 25 = 0.16.
    run(COVER, {circleAt(50, 50, 25)});
    EXPECT_EQ(at(blank.get(), 53, 54), (Color4B{40, 40, 40, 40}));
}

TEST_F(PaintSurfaceTest, ClearPassesMoveFortyPercentTowardThePaint) {
    RefPtr<Image> canvas(makeImage(40, 40, kClear));
    RefPtr<Image> mask(makeImage(40, 40, kClear));  // closed everywhere: clear does not look at it
    use(canvas.get(), makeImage(40, 40, {200, 200, 200, 200}), mask.get(), 5);
    run(CLEAR, {circleAt(20, 20, 5)});
    EXPECT_EQ(at(canvas.get(), 20, 20), (Color4B{80, 80, 80, 80}));
    run(CLEAR, {circleAt(20, 20, 5)});
    EXPECT_EQ(at(canvas.get(), 20, 20), (Color4B{128, 128, 128, 128}));
    // Two overlapping stamps in one pass blend the shared pixels twice.
    RefPtr<Image> other(makeImage(40, 40, kClear));
    surface->setInitImage(other.get());
    run(CLEAR, {circleAt(20, 20, 5), circleAt(22, 20, 5)});
    EXPECT_EQ(at(other.get(), 21, 20).r, 128);
    EXPECT_EQ(at(other.get(), 16, 20).r, 80);
    EXPECT_EQ(at(other.get(), 26, 20).r, 80);
}

TEST_F(PaintSurfaceTest, MaskKeepsCopyAndCoverOutWhereItsAlphaIsZero) {
    // Mask open on the left half only.
    std::vector<uint8_t> m = painttest::pictureBytes(
        60, 60, [](int x, int) { return x < 30 ? Color4B{0, 0, 0, 1} : Color4B{255, 255, 255, 0}; });
    RefPtr<Image> mask(Image::createWithData(60, 60, m.data()));
    for (DRAWTYPE type : {COPY, COVER}) {
        RefPtr<Image> canvas(makeImage(60, 60, kClear));
        use(canvas.get(), makeImage(60, 60, kRed), mask.get(), 20);
        run(type, {circleAt(30, 30, 20)});
        EXPECT_NE(at(canvas.get(), 29, 30), kClear) << type;
        EXPECT_EQ(at(canvas.get(), 30, 30), kClear) << type;
        EXPECT_TRUE(surface->getIsRange(29, 30));
        EXPECT_FALSE(surface->getIsRange(30, 30));
        // Row 0 lies past the end of the mask: open.
        EXPECT_TRUE(surface->getIsRange(45, 0));
        // A stamp wholly in the closed half changes nothing.
        run(type, {circleAt(45, 30, 10)});
        EXPECT_FALSE(surface->isChanged()) << type;
    }
    surface->setRangeImage(nullptr);
    EXPECT_TRUE(surface->getIsRange(45, 30));
}

TEST_F(PaintSurfaceTest, StampsAtAndOverTheEdges) {
    RefPtr<Image> canvas(makeImage(50, 40, kClear));
    use(canvas.get(), makeImage(50, 40, kRed), nullptr, 10);
    // Centred on the bottom-left corner: only the inside quarter, rows 1 and up.
    run(COPY, {circleAt(0, 0, 10)});
    EXPECT_TRUE(surface->isChanged());
    int painted = 0;
    for (int y = 1; y <= 40; ++y)
        for (int x = 0; x < 50; ++x) painted += at(canvas.get(), x, y) == kRed;
    int inside = 0;
    for (int y = 1; y < 10; ++y)
        for (int x = 0; x < 10; ++x) inside += x * x + y * y < 100;
    EXPECT_EQ(painted, inside);
    // The top row of the picture is surface row 40 and is painted.
    run(COPY, {circleAt(49, 40, 3)});
    EXPECT_EQ(canvas->getData()[4 * 49 + 3], 255);
    // Wholly outside: nothing, and not marked changed.
    const std::vector<uint8_t> before = canvas->pixels();
    run(COPY, {circleAt(-20, 20, 10), circleAt(70, 20, 10), circleAt(25, 55, 10), {0, 49, -9, 0, 5, -4, false},
               {INT_MAX - 3, INT_MAX, INT_MIN, INT_MIN + 3, INT_MAX, INT_MIN, true}});
    EXPECT_FALSE(surface->isChanged());
    EXPECT_EQ(canvas->pixels(), before);
}

TEST_F(PaintSurfaceTest, MissingPicturesPaintNothing) {
    LogCapture log;
    writePicture("canvas.png", 30, 30, kClear);
    Image* missing = surface->getInitImageIcon("nope.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->empty());
    EXPECT_TRUE(log.contains("nope.png"));
    use(missing, surface->getDrawImageIcon("nope.png"), nullptr, 10);
    for (DRAWTYPE type : {COPY, COVER, CLEAR}) {
        run(type, {circleAt(5, 5, 10)});
        EXPECT_FALSE(surface->isChanged());
    }
    // A missing paint picture on a good canvas, and no paint picture at all.
    Image* canvas = surface->getInitImageIcon("canvas.png");
    use(canvas, surface->getDrawImageIcon("nope.png"), nullptr, 10);
    run(COPY, {circleAt(5, 5, 10)});
    EXPECT_FALSE(surface->isChanged());
    surface->setDrawImage(nullptr);
    run(COVER, {circleAt(5, 5, 10)});
    surface->onDrawCopyImage(5, 5);
    EXPECT_FALSE(surface->isChanged());
    // A paint picture smaller than the canvas gives only what it has.
    use(canvas, makeImage(30, 10, kRed), nullptr, 100);
    run(COPY, {circleAt(15, 15, 100)});
    EXPECT_EQ(at(canvas, 0, 30), kRed);   // top row: offset 0
    EXPECT_EQ(at(canvas, 29, 21), kRed);  // last pixel of the small picture
    EXPECT_EQ(at(canvas, 0, 20), kClear);
}

TEST_F(PaintSurfaceTest, CachesLoadOnceByNameAndResetCanvases) {
    writePicture("canvas.png", 20, 20, {1, 2, 3, 4});
    writePicture("mask.png", 20, 20, kRed);
    Image* canvas = surface->getInitImageIcon("canvas.png");
    EXPECT_EQ(surface->getInitImageIcon("canvas.png"), canvas);
    EXPECT_EQ(surface->getInitImageCache().size(), 1u);
    EXPECT_EQ(at(canvas, 3, 3), (Color4B{1, 2, 3, 4}));
    // The paint cache is separate: the same file name gives another picture.
    EXPECT_NE(surface->getDrawImageIcon("canvas.png"), canvas);
    EXPECT_EQ(surface->getRangeImageIcon(""), nullptr);
    EXPECT_EQ(surface->getRangeImageIcon("mask.jpg"), nullptr);
    EXPECT_TRUE(surface->getRangeImageCache().empty());
    Image* mask = surface->getRangeImageIcon("mask.png");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(surface->getRangeImageIcon("mask.png"), mask);

    use(canvas, makeImage(20, 20, kRed), nullptr, 8);
    run(COPY, {circleAt(10, 10, 8)});
    EXPECT_EQ(at(canvas, 10, 10), kRed);
    surface->initDrawImage("other.png");  // not cached: nothing
    EXPECT_EQ(at(canvas, 10, 10), kRed);
    surface->initDrawImage("canvas.png");
    EXPECT_EQ(surface->getInitImageIcon("canvas.png"), canvas);  // reset in place
    EXPECT_EQ(at(canvas, 10, 10), (Color4B{1, 2, 3, 4}));
}

// The row-span passes against the pixel-by-pixel definition, on random canvases, pictures, masks,
// radii and stamps (inside, across the edges, far outside, overlapping, huge circles).
TEST_F(PaintSurfaceTest, SpanPassesMatchPixelByPixelPasses) {
    std::mt19937 rng(20240611);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto randomImage = [&](int w, int h, int zeroAlphaPercent) {
        std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(uniform(0, 255));
        for (std::size_t i = 3; i < px.size(); i += 4)
            if (uniform(0, 99) < zeroAlphaPercent) px[i] = 0;
        return RefPtr<Image>(Image::createWithData(w, h, px.data()));
    };
    int changedPasses = 0;
    RefPtr<TestSurface> strokeMaker(TestSurface::create());
    RefPtr<Sprite> strokeLayer(Sprite::create());
    strokeMaker->setTarget(strokeLayer.get());
    strokeMaker->setIsAuto(true);
    for (int trial = 0; trial < 1500; ++trial) {
        const DRAWTYPE type = static_cast<DRAWTYPE>(trial % 3);
        const int w = uniform(1, 90), h = uniform(1, 90);
        RefPtr<Image> canvas = randomImage(w, h, 30);
        RefPtr<Image> paint = uniform(0, 9) == 0 ? randomImage(std::max(1, w - uniform(0, 5)), h, 0)
                                                 : randomImage(w, h, 20);
        RefPtr<Image> mask;
        // The canvas may serve as its own mask (possible through the setters): painted pixels open it.
        const bool selfMasked = uniform(0, 19) == 0;
        switch (selfMasked ? 0 : uniform(0, 5)) {
            case 0:
            case 1:
                break;
            case 2:
                mask = randomImage(uniform(1, 100), uniform(1, 100), 50);
                break;
            default:
                mask = randomImage(w, h, uniform(0, 100));
        }
        int radius = uniform(0, 9) == 0 ? uniform(-8, 3) : uniform(1, 45);
        bool huge = uniform(0, 19) == 0;
        if (huge) radius = 1000000000 + uniform(0, 100000000);
        std::vector<DrawRect> stamps;
        const int count = uniform(1, 25);
        for (int i = 0; i < count; ++i) {
            DrawRect s;
            if (huge) {
                // The circle's rim crosses the canvas although its centre is far away.
                const int64_t cx = static_cast<int64_t>(radius) + uniform(-20, w + 20);
                s = {-5, w + 5, -5, h + 5, static_cast<int32_t>(std::min<int64_t>(cx, INT_MAX)),
                     uniform(-30, h + 30), true};
            } else if (uniform(0, 29) == 0) {
                const int x = uniform(0, 1) ? INT_MAX - 4 : INT_MIN;
                s = {x, x + 4, 1, h, x, 1, uniform(0, 1) == 1};
            } else {
                const int cx = uniform(-50, w + 50), cy = uniform(-50, h + 50);
                const int r = std::abs(radius);
                if (uniform(0, 2) == 0)
                    s = {cx - uniform(0, 50), cx + uniform(0, 50), cy - uniform(0, 50), cy + uniform(0, 50), cx,
                         cy, uniform(0, 1) == 1};
                else
                    s = {cx - r, cx + r, cy - r, cy + r, cx, cy, true};
            }
            stamps.push_back(s);
        }
        // Or a finger stroke: circles and the overlapping band stamps joining them, as moves queue them.
        const bool stroke = !huge && radius > 0 && trial % 8 == 7;
        if (stroke) {
            strokeMaker->setDrawType(type);
            strokeMaker->setRadius(std::min(radius, 30));
            strokeMaker->pendingList.clear();
            Vec2 at(static_cast<float>(uniform(-20, w + 20)), static_cast<float>(uniform(-20, h + 20)));
            strokeMaker->onBeganTouch(at);
            while (strokeMaker->pendingList.size() < 60) {
                at = at + Vec2(static_cast<float>(uniform(-120, 120)) / 10.f, static_cast<float>(uniform(-120, 120)) / 10.f);
                strokeMaker->onMovedTouch(at, true);
            }
            stamps = strokeMaker->pendingList;
            radius = strokeMaker->getRadius();
        }

        const std::vector<uint8_t> before = canvas->pixels();
        RefPtr<Image> expected(Image::createWithData(w, h, before.data()));
        paintref::Surface ref{expected.get(), paint.get(), selfMasked ? expected.get() : mask.get(), radius};
        paintref::pass(ref, type, stamps);

        use(canvas.get(), paint.get(), selfMasked ? canvas.get() : mask.get(), radius);
        run(type, stamps);
        ASSERT_EQ(canvas->pixels(), expected->pixels()) << "trial " << trial << " mode " << type;
        ASSERT_EQ(surface->isChanged(), ref.changed) << "trial " << trial;
        changedPasses += ref.changed;
        // Pixels outside the reported dirty rectangle are untouched.
        const auto& dirty = surface->getDirtyRect();
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < w; ++x) {
                if (row >= dirty.row0 && row < dirty.row1 && x >= dirty.x0 && x < dirty.x1) continue;
                const std::size_t i = 4 * (static_cast<std::size_t>(row) * w + x);
                ASSERT_TRUE(std::equal(before.begin() + i, before.begin() + i + 4, canvas->pixels().begin() + i))
                    << "trial " << trial << " row " << row << " x " << x;
            }

        // The surface's own one-pixel routines, driven by the pixel loop, agree too.
        if (huge || trial % 4 != 0) continue;
        RefPtr<Image> single(Image::createWithData(w, h, before.data()));
        surface->setInitImage(single.get());
        if (selfMasked) surface->setRangeImage(single.get());
        for (const DrawRect& s : stamps) {
            for (int64_t x = std::max<int64_t>(s.left, 0); x <= std::min<int64_t>(s.right, w - 1); ++x) {
                for (int64_t y = std::max<int64_t>(s.bottom, 0); y <= std::min<int64_t>(s.top, h); ++y) {
                    const int64_t dx = x - s.centerX, dy = y - s.centerY;
                    if (s.isCircle && int64_t(radius) * radius <= dx * dx + dy * dy) continue;
                    if (type == COPY) surface->onDrawCopyImage(int(x), int(y));
                    if (type == COVER) surface->onDrawCoverImage(s, int(x), int(y));
                    if (type == CLEAR) surface->onDrawClearImage(int(x), int(y));
                }
            }
        }
        ASSERT_EQ(single->pixels(), expected->pixels()) << "trial " << trial;
    }
    EXPECT_GT(changedPasses, 600);
}

// Cover blends from per-radius weight tables: radii at and around the table's limit, positive and
// negative, circles and rectangles reaching past the table's square, and paint bytes equal to the
// canvas bytes or at 0 and 255, where the single-precision sum decides the truncated byte; without
// a mask and with one.
TEST_F(PaintSurfaceTest, CoverTablesMatchPixelByPixelPass) {
    std::mt19937 rng(8128);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    constexpr int w = 150, h = 130;
    std::vector<uint8_t> base(std::size_t(w) * h * 4);
    for (uint8_t& b : base) b = static_cast<uint8_t>(uniform(0, 255));
    std::vector<uint8_t> extremes(base.size()), random(base.size());
    for (uint8_t& b : extremes) b = uniform(0, 1) ? 255 : 0;
    for (uint8_t& b : random) b = static_cast<uint8_t>(uniform(0, 255));
    const std::vector<uint8_t>* paints[] = {&base, &extremes, &random};
    // A mask closed on a third of its pixels, in runs and alone.
    std::vector<uint8_t> maskBytes(base.size(), 255);
    for (std::size_t i = 3; i < maskBytes.size(); i += 4)
        if (uniform(0, 2) == 0) maskBytes[i] = 0;
    for (int row = 40; row < 60; ++row)
        std::fill(maskBytes.begin() + 4 * row * w, maskBytes.begin() + 4 * (row + 1) * w, 0);
    RefPtr<Image> maskImage(Image::createWithData(w, h, maskBytes.data()));
    for (int radius : {1, 2, 7, 25, -25, 127, 128, 129, -128, -129, 300}) {
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(testing::Message() << "radius " << radius << " paint " << kind);
            const std::vector<uint8_t>* paintBytes = paints[kind];
            const int r = std::abs(radius);
            std::vector<DrawRect> stamps;
            for (int i = 0; i < 12; ++i) {
                const int cx = uniform(-r / 2 - 10, w + r / 2 + 10), cy = uniform(-r / 2 - 10, h + r / 2 + 10);
                switch (i % 4) {
                    case 0:
                    case 1:
                        stamps.push_back({cx - r, cx + r, cy - r, cy + r, cx, cy, true});
                        break;
                    case 2:  // a band as the strokes queue them, one pixel thick
                        stamps.push_back(uniform(0, 1) ? DrawRect{cx, cx, cy - r, cy + r, cx, cy, false}
                                                       : DrawRect{cx - r, cx + r, cy, cy, cx, cy, false});
                        break;
                    default:  // a rectangle reaching past the square around its centre
                        stamps.push_back({cx - uniform(0, 2 * r + 40), cx + uniform(0, 2 * r + 40),
                                          cy - uniform(0, 2 * r + 40), cy + uniform(0, 2 * r + 40), cx, cy, false});
                }
            }
            // Centred far away: weights so large that only holding the sum to 0..255 gives the bytes.
            stamps.push_back({0, w - 1, 1, 3, -2000000000, 2, false});
            RefPtr<Image> paint(Image::createWithData(w, h, paintBytes->data()));
            for (Image* mask : {static_cast<Image*>(nullptr), maskImage.get()}) {
                RefPtr<Image> canvas(Image::createWithData(w, h, base.data()));
                RefPtr<Image> expected(Image::createWithData(w, h, base.data()));
                paintref::Surface ref{expected.get(), paint.get(), mask, radius};
                paintref::pass(ref, COVER, stamps);
                use(canvas.get(), paint.get(), mask, radius);
                run(COVER, stamps);
                ASSERT_EQ(canvas->pixels(), expected->pixels()) << (mask ? "masked" : "no mask");
                EXPECT_EQ(surface->isChanged(), ref.changed);
            }
        }
    }
}

// --- upload ---------------------------------------------------------------------------------

TEST_F(PaintSurfaceTest, UploadOnlyAfterAChangeAndAlwaysTheWholeCanvas) {
    writePicture("canvas.png", 64, 48, kClear);
    writePicture("paint.png", 64, 48, [](int x, int y) { return Color4B{uint8_t(4 * x), uint8_t(5 * y), 7, 200}; });
    RefPtr<Sprite> layer(Sprite::create("canvas.png"));
    Texture* fileTexture = layer->getTexture();
    Image* canvas = surface->getInitImageIcon("canvas.png");
    use(canvas, surface->getDrawImageIcon("paint.png"), nullptr, 10);
    surface->setTarget(layer.get());

    run(COPY, {circleAt(300, 300, 10)});
    surface->addSpriteTexture();
    EXPECT_EQ(layer->getTexture(), fileTexture);  // nothing changed: no upload

    // First upload: the sprite showed a file picture, so it gets a texture of the canvas.
    run(COPY, {circleAt(20, 20, 10)});
    surface->addSpriteTexture();
    Texture* canvasTexture = layer->getTexture();
    ASSERT_NE(canvasTexture, fileTexture);
    EXPECT_TRUE(shows(canvasTexture, canvas));
    // Later uploads refresh that texture: what it shows is the whole canvas each time.
    const unsigned version = canvasTexture->getVersion();
    run(COPY, {circleAt(50, 30, 10), {0, 63, 45, 48, 0, 0, false}});
    surface->addSpriteTexture();
    EXPECT_EQ(layer->getTexture(), canvasTexture);
    EXPECT_GT(canvasTexture->getVersion(), version);
    EXPECT_TRUE(shows(canvasTexture, canvas));
    // Nothing attached: nothing uploaded.
    surface->setTarget(nullptr);
    run(COPY, {circleAt(5, 40, 10)});
    surface->addSpriteTexture();
    EXPECT_FALSE(shows(canvasTexture, canvas));
}

// Uploads convert only what a pass painted; the texture must still equal one made afresh from the
// canvas, whatever the alpha of the pixels.
TEST_F(PaintSurfaceTest, RefreshedTextureEqualsAFreshOneAfterEveryPass) {
    std::mt19937 rng(77);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto randomImage = [&](int w, int h) {
        std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(uniform(0, 255));
        for (std::size_t i = 3; i < px.size(); i += 4) px[i] = static_cast<uint8_t>(uniform(0, 3) == 0 ? 0 : uniform(0, 3) == 0 ? 255 : px[i]);
        return RefPtr<Image>(Image::createWithData(w, h, px.data()));
    };
    RefPtr<Image> canvas = randomImage(70, 50);
    RefPtr<Image> paint = randomImage(70, 50);
    RefPtr<Sprite> layer(Sprite::create());
    use(canvas.get(), paint.get(), nullptr, 9);
    surface->setTarget(layer.get());
    for (int pass = 0; pass < 60; ++pass) {
        const int x = uniform(-10, 80), y = uniform(-10, 60);
        run(static_cast<DRAWTYPE>(pass % 3), {circleAt(x, y, 9), {x, x + uniform(0, 30), y - 3, y + 3, x, y, false}});
        surface->addSpriteTexture();
        ASSERT_TRUE(shows(layer->getTexture(), canvas.get())) << "pass " << pass;
    }
}

TEST_F(PaintSurfaceTest, LayersSharingACanvasEachShowItAfterTheirOwnUpload) {
    writePicture("canvas.png", 40, 40, kClear);
    writePicture("paint.png", 40, 40, kRed);
    RefPtr<Sprite> a(Sprite::create("canvas.png"));
    RefPtr<Sprite> b(Sprite::create("canvas.png"));
    Image* canvas = surface->getInitImageIcon("canvas.png");
    use(canvas, surface->getDrawImageIcon("paint.png"), nullptr, 6);

    surface->setTarget(a.get());
    run(COPY, {circleAt(10, 10, 6)});
    surface->addSpriteTexture();
    surface->setTarget(b.get());
    run(COPY, {circleAt(30, 30, 6)});
    surface->addSpriteTexture();
    ASSERT_NE(a->getTexture(), b->getTexture());
    EXPECT_TRUE(shows(b->getTexture(), canvas));
    // Layer a still shows the canvas as it was at its own upload ...
    EXPECT_EQ(at(a->getTexture()->readPixels().data(), 40, 40, 30, 30), kClear);
    EXPECT_EQ(at(a->getTexture()->readPixels().data(), 40, 40, 10, 10), kRed);
    // ... and everything once it is uploaded again, including what b painted.
    surface->setTarget(a.get());
    run(COPY, {circleAt(10, 30, 6)});
    surface->addSpriteTexture();
    EXPECT_TRUE(shows(a->getTexture(), canvas));
    EXPECT_EQ(at(a->getTexture()->readPixels().data(), 40, 40, 30, 30), kRed);

    // A room that sets the layer back to its file picture gets a canvas texture at the next upload.
    a->setTexture("canvas.png");
    run(COPY, {circleAt(20, 20, 3)});
    surface->addSpriteTexture();
    EXPECT_NE(a->getTexture(), TextureCache::getInstance()->addImage("canvas.png"));
    EXPECT_TRUE(shows(a->getTexture(), canvas));
}

TEST_F(PaintSurfaceTest, WipedCanvasShowsAfterTheNextUpload) {
    writePicture("canvas.png", 30, 30, kClear);
    writePicture("paint.png", 30, 30, kRed);
    RefPtr<Sprite> layer(Sprite::create("canvas.png"));
    Image* canvas = surface->getInitImageIcon("canvas.png");
    use(canvas, surface->getDrawImageIcon("paint.png"), nullptr, 8);
    surface->setTarget(layer.get());
    run(COPY, {circleAt(10, 10, 8), circleAt(20, 20, 8)});
    surface->addSpriteTexture();

    surface->initDrawImage("canvas.png");
    EXPECT_EQ(at(canvas, 10, 10), kClear);
    EXPECT_EQ(at(layer->getTexture()->readPixels().data(), 30, 30, 10, 10), kRed);  // not uploaded yet
    run(COPY, {circleAt(20, 20, 3)});
    surface->addSpriteTexture();
    const std::vector<uint8_t> shown = layer->getTexture()->readPixels();
    EXPECT_TRUE(shows(layer->getTexture(), canvas));
    EXPECT_EQ(at(shown.data(), 30, 30, 10, 10), kClear);
    EXPECT_EQ(at(shown.data(), 30, 30, 20, 20), kRed);
}

}  // namespace
