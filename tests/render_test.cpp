#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/ClipNode.h"
#include "platform/Director.h"
#include "platform/Image.h"
#include "platform/LayerColor.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/RenderTarget.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/TextureCache.h"
#include "platform/WorkerPool.h"

using namespace eng;

namespace {

struct Rgba {
    int r, g, b, a;
};

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

// A picture of w x h made of four quadrants (rows top down, as pictures are).
std::vector<uint8_t> quadrants(int w, int h, Rgba tl, Rgba tr, Rgba bl, Rgba br) {
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba& c = y < h / 2 ? (x < w / 2 ? tl : tr) : (x < w / 2 ? bl : br);
            uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(c.r);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.b);
            p[3] = static_cast<uint8_t>(c.a);
        }
    return px;
}

Texture* quadrantTexture(int w, int h, Rgba tl, Rgba tr, Rgba bl, Rgba br) {
    return Texture::createWithData(quadrants(w, h, tl, tr, bl, br).data(), w, h);
}

// A 23 x 17 picture with a transparent strip, half-transparent rows, opaque parts and gradients.
constexpr int kGradientW = 23, kGradientH = 17;
std::vector<uint8_t> gradientPicture() {
    std::vector<uint8_t> px(static_cast<std::size_t>(kGradientW) * kGradientH * 4);
    for (int y = 0; y < kGradientH; ++y)
        for (int x = 0; x < kGradientW; ++x) {
            uint8_t* p = &px[(static_cast<std::size_t>(y) * kGradientW + x) * 4];
            p[0] = static_cast<uint8_t>(x * 11);
            p[1] = static_cast<uint8_t>(255 - y * 15);
            p[2] = static_cast<uint8_t>((x * y) & 0xff);
            p[3] = static_cast<uint8_t>(x < 4 ? 0 : (y > 12 ? 90 : 255));
        }
    return px;
}

// The pixel of an RGBA frame (rows top down) under window point (x, y), y up.
Rgba at(const std::vector<uint8_t>& rgba, int width, int height, float x, float y) {
    const int col = static_cast<int>(x);
    const int row = height - 1 - static_cast<int>(y);
    const uint8_t* p = &rgba[(static_cast<std::size_t>(row) * width + col) * 4];
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult near(Rgba actual, Rgba expected, int tolerance = 3) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.r << "," << actual.g << "," << actual.b << "," << actual.a << ") expected ("
           << expected.r << "," << expected.g << "," << expected.b << "," << expected.a << ")";
}

class RenderTest : public ::testing::Test {
protected:
    void TearDown() override {
        TextureCache::getInstance()->removeAll();
        Director::getInstance()->reset();
    }

    const std::vector<uint8_t>& frame(Node* root) { return renderer.renderFrame(root, kW, kH); }
    Rgba pixel(float x, float y) const { return at(renderer.rgba(), kW, kH, x, y); }

    static constexpr int kW = 100, kH = 80;
    Renderer renderer;
};

TEST_F(RenderTest, SpriteFromTargetTextureIsUpsideDownAndNegatedScaleShowsItUpright) {
    // Top half red, bottom half blue.
    Sprite* picture = Sprite::createWithTexture(quadrantTexture(20, 20, kRed, kRed, kBlue, kBlue));
    picture->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    picture->setPosition(0, 0);
    RenderTarget* target = RenderTarget::create(20, 20);
    target->beginWithClear(0, 0, 0, 0);
    target->visit(picture);
    target->end();

    // Read back and saved: upright.
    std::vector<uint8_t> upright = target->readPixels();
    EXPECT_TRUE(near(at(upright, 20, 20, 10, 15), kRed));
    EXPECT_TRUE(near(at(upright, 20, 20, 10, 5), kBlue));
    // The texture itself keeps the bottom row first.
    std::vector<uint8_t> stored = target->getTexture()->readPixels();
    EXPECT_TRUE(near(at(stored, 20, 20, 10, 15), kBlue));

    Scene* scene = Scene::create();
    Sprite* raw = Sprite::createWithTexture(target->getTexture());
    raw->setPosition(25, 40);
    scene->addChild(raw);
    Sprite* corrected = Sprite::createWithTexture(target->getTexture());
    corrected->setPosition(75, 40);
    corrected->setScaleY(-1);
    scene->addChild(corrected);
    // The target shown as a node is upright too.
    target->setPosition(50, 15);
    scene->addChild(target);
    frame(scene);
    EXPECT_TRUE(near(pixel(25, 45), kBlue));  // a plain sprite shows it upside down
    EXPECT_TRUE(near(pixel(25, 35), kRed));
    EXPECT_TRUE(near(pixel(75, 45), kRed));  // negated vertical scale: upright
    EXPECT_TRUE(near(pixel(75, 35), kBlue));
    EXPECT_TRUE(near(pixel(50, 20), kRed));
    EXPECT_TRUE(near(pixel(50, 10), kBlue));
}

TEST_F(RenderTest, TurnedFlippedTintedHalfTransparentSpriteLandsWhereTheTransformsSay) {
    // 20 x 10 picture: top left red, top right green, bottom left blue, bottom right white.
    Node* group = Node::create();
    group->setOpacity(128);          // fades the sprite through its parent
    group->setColor({255, 128, 0});  // tints it through its parent
    Sprite* s = Sprite::createWithTexture(quadrantTexture(20, 10, kRed, kGreen, kBlue, kWhite));
    s->setPosition(50, 50);
    s->setScale(2.f);
    s->setRotation(90);  // clockwise: content +x points down the screen, +y points right
    s->setFlippedX(true);
    group->addChild(s);
    Scene* scene = Scene::create();
    scene->addChild(group);
    frame(scene);

    // Content point (15, 7.5) is 5 right and 2.5 up of the anchor: doubled and turned it lands at
    // (50 + 5, 50 - 10). Mirrored in x, it shows the picture's top left (red).
    // Red, tinted (255, 128, 0): red; at half opacity over black: 128.
    EXPECT_TRUE(near(pixel(55, 40), {128, 0, 0, 255}));
    // Content (5, 7.5) -> (55, 60): the top right, green -> tinted (0, 128, 0) -> half: 64.
    EXPECT_TRUE(near(pixel(55, 60), {0, 64, 0, 255}));
    // Content (15, 2.5) -> (45, 40): bottom left, blue -> tinted black.
    EXPECT_TRUE(near(pixel(45, 40), kBlack));
    // Content (5, 2.5) -> (45, 60): bottom right, white -> (255, 128, 0) -> half.
    EXPECT_TRUE(near(pixel(45, 60), {128, 64, 0, 255}));
    // The turned box spans x 40..60 and y 30..70; outside it the frame stays black.
    EXPECT_TRUE(near(pixel(38, 50), kBlack));
    EXPECT_TRUE(near(pixel(50, 72), kBlack));
    EXPECT_TRUE(near(pixel(62, 50), kBlack));
    EXPECT_TRUE(near(pixel(50, 28), kBlack));
}

// Turned pictures go through the renderer's own bilinear loop; pixman's generic path is the
// reference it must match, over edges, fades, tints, flips, window borders and clips.
TEST_F(RenderTest, TurnedPicturesMatchPixmanPixelForPixel) {
    Texture* picture = Texture::createWithData(gradientPicture().data(), kGradientW, kGradientH);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({30, 120, 200, 255}));
    struct Turn {
        float x, y, rotation, sx, sy;
        uint8_t opacity;
        Color3B tint;
        bool flipX, flipY;
    };
    const Turn turns[] = {
        {20.3f, 30.7f, 33, 1.f, 1.f, 255, Color3B::WHITE, false, false},
        {60.f, 40.f, -71.5f, 1.7f, 0.8f, 140, Color3B::WHITE, true, false},
        {85.5f, 70.2f, 200, 2.5f, 2.5f, 255, {255, 128, 0}, false, true},  // past the window's corner
        {5.f, 5.f, 45, 0.4f, 0.6f, 255, Color3B::WHITE, false, false},      // shrunk, half outside
    };
    for (const Turn& t : turns) {
        Sprite* s = Sprite::createWithTexture(picture);
        s->setPosition(t.x, t.y);
        s->setRotation(t.rotation);
        s->setScale(t.sx, t.sy);
        s->setOpacity(t.opacity);
        s->setColor(t.tint);
        s->setFlippedX(t.flipX);
        s->setFlippedY(t.flipY);
        scene->addChild(s);
    }
    // One more inside a clip that cuts it.
    ClipNode* clip = ClipNode::create();
    clip->setContentSize({30, 20});
    clip->setPosition(40, 5);
    Sprite* clipped = Sprite::createWithTexture(picture);
    clipped->setPosition(15, 10);
    clipped->setRotation(20);
    clip->addChild(clipped);
    scene->addChild(clip);

    const std::vector<uint8_t> own = frame(scene);
    Renderer reference;
    reference.setOwnTurnedPath(false);
    const std::vector<uint8_t>& expected = reference.renderFrame(scene, kW, kH);
    ASSERT_EQ(own.size(), expected.size());
    int worst = 0, differing = 0;
    for (std::size_t i = 0; i < own.size(); ++i) {
        const int d = std::abs(own[i] - expected[i]);
        worst = std::max(worst, d);
        differing += d > 0;
    }
    // pixman rounds its weights to 7 bits, ours to 8: a step or two on steep gradients.
    EXPECT_LE(worst, 3);
    EXPECT_LT(differing, static_cast<int>(own.size() / 10));
    // And the pictures were drawn at all.
    EXPECT_FALSE(near(pixel(20, 31), {30, 120, 200, 255}, 10));
}

// Still, scaled pictures are resampled once and copied afterwards: every frame must stay what a
// renderer that resamples each time draws, also after the picture changes or moves.
TEST_F(RenderTest, StillScaledPicturesDrawTheSameFromTheirResampledCopies) {
    std::vector<uint8_t> px = gradientPicture();
    Texture* picture = Texture::createWithData(px.data(), kGradientW, kGradientH);
    Texture* back = quadrantTexture(8, 8, kRed, kGreen, kBlue, kWhite);
    Scene* scene = Scene::create();
    Sprite* background = Sprite::createWithTexture(back);  // opaque, covering the window
    background->setPosition(kW / 2.f, kH / 2.f);
    background->setScale(kW / 8.f + 0.5f, kH / 8.f + 0.3f);
    scene->addChild(background);
    Sprite* faded = Sprite::createWithTexture(picture);
    faded->setPosition(30.4f, 40.7f);
    faded->setScale(2.3f, 1.7f);
    faded->setOpacity(120);
    faded->setFlippedX(true);
    scene->addChild(faded);
    ClipNode* clip = ClipNode::create();
    clip->setContentSize({25, 30});
    clip->setPosition(60, 10);
    Sprite* clipped = Sprite::createWithTexture(picture);
    clipped->setPosition(20.2f, 15.6f);
    clipped->setScale(1.9f);
    clipped->setRotation(25);  // turned pictures keep copies too
    clipped->setColor({255, 200, 100});
    clip->addChild(clipped);
    scene->addChild(clip);

    Renderer reference;
    reference.setCacheResampled(false);
    auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        const std::vector<uint8_t> own = frame(scene);
        const std::vector<uint8_t>& expected = reference.renderFrame(scene, kW, kH);
        int worst = 0;
        for (std::size_t i = 0; i < own.size(); ++i) worst = std::max(worst, std::abs(own[i] - expected[i]));
        EXPECT_EQ(worst, 0);  // the same pixels: frames redraw parts of pictures from either
    };
    same("first frame");
    same("second frame: the copies are made");
    same("third frame: drawn from the copies");
    // A picture that changes is resampled again.
    for (std::size_t i = 0; i < px.size(); i += 4) px[i + 1] = 10;
    picture->updateRows(px.data(), 0, kGradientH);
    same("after the picture changed");
    same("again");
    // A picture that moves or fades differently is drawn where and how it now is.
    faded->setPosition(50.1f, 30.2f);
    clip->setPosition(55, 12);
    faded->setOpacity(250);
    same("after moving");
    same("moved, still");
    faded->setPosition(50.3f, 30.2f);  // a fifth of a pixel: the same pixels covered, other weights
    same("nudged");
    clipped->setRotation(25.5f);
    same("turned a little");
    background->setVisible(false);
    same("background gone");
    same("background gone, still");
}

TEST_F(RenderTest, WholePixelPlacementCopiesPixelsExactly) {
    // Half-transparent pixels survive premultiplication and the way back within rounding.
    const std::vector<uint8_t> px =
        quadrants(4, 4, {200, 100, 50, 255}, {10, 20, 30, 255}, {255, 255, 0, 255}, {0, 200, 200, 255});
    Sprite* s = Sprite::createWithTexture(Texture::createWithData(px.data(), 4, 4));
    s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    s->setPosition(10, 20);
    frame(s);
    EXPECT_TRUE(near(pixel(10, 23), {200, 100, 50, 255}, 0));
    EXPECT_TRUE(near(pixel(13, 23), {10, 20, 30, 255}, 0));
    EXPECT_TRUE(near(pixel(10, 20), {255, 255, 0, 255}, 0));
    EXPECT_TRUE(near(pixel(13, 20), {0, 200, 200, 255}, 0));
    EXPECT_TRUE(near(pixel(14, 20), kBlack, 0));
    EXPECT_TRUE(near(pixel(10, 24), kBlack, 0));
    EXPECT_TRUE(near(pixel(9, 20), kBlack, 0));
    EXPECT_TRUE(near(pixel(10, 19), kBlack, 0));
}

TEST_F(RenderTest, ScaledOpaqueSpriteBlendsItsEdgesWithWhatIsBelow) {
    // Red over white never loses red: an edge sampled against black would.
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({255, 255, 255, 255}));
    Sprite* s = Sprite::createWithTexture(quadrantTexture(10, 10, kRed, kRed, kRed, kRed));
    s->setPosition(30.3f, 40.6f);
    s->setScale(1.7f, 2.3f);
    scene->addChild(s);
    Sprite* turned = Sprite::createWithTexture(s->getTexture());
    turned->setPosition(70.2f, 40.1f);
    turned->setRotation(33);
    scene->addChild(turned);
    frame(scene);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(pixel(x, y).r, 255) << x << "," << y;
    EXPECT_TRUE(near(pixel(30, 40), kRed));
    EXPECT_TRUE(near(pixel(20, 40), kWhite));
    EXPECT_TRUE(near(pixel(70, 40), kRed));
}

// Transforms no file or action should make, but that arithmetic can: non-finite ones draw
// nothing, extreme finite ones draw what of them lies in the window; none reaches an int or a 16.16
// conversion out of range (the sanitizer build checks the conversions).
TEST_F(RenderTest, NonFiniteAndExtremeTransformsNeverBreakTheFrame) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // What the frame shows of a red thing spoilt so over white: for a sprite at (50, 40), the same
    // turned, a layer from the origin and a clip from the origin.
    enum class Shows { White, Red };
    struct Case {
        const char* what;
        std::function<void(Node*)> spoil;
        std::array<Shows, 4> shows;
    };
    constexpr std::array<Shows, 4> nothing{Shows::White, Shows::White, Shows::White, Shows::White};
    constexpr std::array<Shows, 4> allRed{Shows::Red, Shows::Red, Shows::Red, Shows::Red};
    const Case cases[] = {
        {"scale NaN", [&](Node* n) { n->setScale(nan); }, nothing},
        {"scale inf", [&](Node* n) { n->setScale(inf); }, nothing},
        {"x scale inf", [&](Node* n) { n->setScale(inf, 1.f); }, nothing},
        {"position NaN", [&](Node* n) { n->setPosition(nan, 10); }, nothing},
        {"position inf", [&](Node* n) { n->setPosition(10, -inf); }, nothing},
        {"rotation NaN", [&](Node* n) { n->setRotation(nan); }, nothing},
        // A millionth of a pixel wide covers no pixel.
        {"thin and tall", [&](Node* n) { n->setScale(1e-6f, 1e6f); }, nothing},
        {"far away", [&](Node* n) { n->setPosition(1e30f, -1e30f); }, nothing},
        {"huge", [&](Node* n) { n->setScale(1e30f); }, allRed},
        // The sprites turn about their middle in the window; the layer and the clip about their
        // middle far away, which turns their corner at the origin out of the window.
        {"huge and turned",
         [&](Node* n) {
             n->setScale(1e30f);
             n->setRotation(30);
         },
         {Shows::Red, Shows::Red, Shows::White, Shows::White}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int kind = 0; kind < 4; ++kind) {
            Scene* scene = Scene::create();
            scene->addChild(LayerColor::create({255, 255, 255, 255}));
            Node* spoilt = nullptr;
            if (kind == 0) {
                spoilt = Sprite::createWithTexture(quadrantTexture(10, 10, kRed, kRed, kRed, kRed));
                spoilt->setPosition(50, 40);
            } else if (kind == 1) {
                spoilt = Sprite::createWithTexture(quadrantTexture(10, 10, kRed, kRed, kRed, kRed));
                spoilt->setPosition(50, 40);
                spoilt->setRotation(20);
            } else if (kind == 2) {
                spoilt = LayerColor::create({255, 0, 0, 255}, 10, 10);
            } else {
                spoilt = ClipNode::create({20, 20});
                spoilt->addChild(LayerColor::create({255, 0, 0, 255}, 100, 100));
            }
            c.spoil(spoilt);
            scene->addChild(spoilt);
            frame(scene);
            const Rgba expected = c.shows[static_cast<std::size_t>(kind)] == Shows::Red ? kRed : kWhite;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) ASSERT_TRUE(near(pixel(x, y), expected, 0)) << kind << ": " << x << "," << y;
        }
    }
}

TEST_F(RenderTest, HiddenSubtreesAreSkippedAndZOrderDecidesWhatIsOnTop) {
    Scene* scene = Scene::create();
    Node* hidden = Node::create();
    hidden->setVisible(false);
    hidden->addChild(LayerColor::create({255, 0, 0, 255}, 50, 80));  // visible child of a hidden node
    scene->addChild(hidden);

    // A layer with one child below it (negative z) and one above.
    LayerColor* middle = LayerColor::create({0, 255, 0, 255}, 40, 40);
    middle->setPosition(50, 0);
    middle->addChild(LayerColor::create({0, 0, 255, 255}, 20, 60), -1);
    middle->addChild(LayerColor::create({255, 255, 255, 255}, 10, 10), 1);
    scene->addChild(middle);

    Node* transparent = Node::create();
    transparent->setOpacity(0);
    transparent->addChild(LayerColor::create({255, 0, 0, 255}, 100, 80));
    scene->addChild(transparent);

    frame(scene);
    EXPECT_TRUE(near(pixel(10, 10), kBlack));
    EXPECT_TRUE(near(pixel(55, 5), kWhite));   // above the layer
    EXPECT_TRUE(near(pixel(65, 30), kGreen));  // the layer covers its negative-z child
    EXPECT_TRUE(near(pixel(65, 50), kBlue));   // the child sticks out above it
    EXPECT_TRUE(near(pixel(85, 30), kGreen));
    EXPECT_TRUE(near(pixel(95, 30), kBlack));
}

TEST_F(RenderTest, ColourLayerAlphaTimesOpacityAndTurnedLayers) {
    Scene* scene = Scene::create();
    LayerColor* veil = LayerColor::create({255, 0, 0, 128}, 40, 80);
    veil->setOpacity(128);
    veil->addChild(LayerColor::create({0, 255, 0, 255}, 10, 10));  // children don't get the fill
    scene->addChild(veil);
    LayerColor* turned = LayerColor::create({0, 0, 255, 255}, 20, 20);
    turned->setIgnoreAnchorPointForPosition(false);
    turned->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    turned->setPosition(70, 40);
    turned->setRotation(45);
    scene->addChild(turned);
    frame(scene);
    EXPECT_TRUE(near(pixel(30, 40), {64, 0, 0, 255}));
    // At the layer's opacity only, over the veil's 64 red.
    EXPECT_TRUE(near(pixel(5, 5), {32, 128, 0, 255}));
    EXPECT_TRUE(near(pixel(70, 40), kBlue));
    EXPECT_TRUE(near(pixel(70, 52), kBlue));   // the diamond reaches 14 up
    EXPECT_TRUE(near(pixel(61, 49), kBlack));  // the corner of the unturned box is empty
}

TEST_F(RenderTest, ClipNodeLimitsItsChildrenToItsWindowBox) {
    Scene* scene = Scene::create();
    Node* holder = Node::create();
    holder->setPosition(10, 10);
    holder->setScale(2);
    scene->addChild(holder);
    ClipNode* clip = ClipNode::create({20, 15});  // box (10, 10)..(50, 40) in the window
    holder->addChild(clip);
    LayerColor* content = LayerColor::create({255, 0, 0, 255}, 100, 100);
    content->setPosition(-5, -5);  // scrolled content larger than the box
    clip->addChild(content);
    ClipNode* inner = ClipNode::create({10, 100});  // nested: the intersection counts
    inner->setPosition(15, 0);
    clip->addChild(inner);
    inner->addChild(LayerColor::create({0, 255, 0, 255}, 100, 100));
    // After the clip node, drawing is unclipped again.
    LayerColor* after = LayerColor::create({0, 0, 255, 255}, 10, 10);
    after->setPosition(80, 60);
    scene->addChild(after);
    frame(scene);

    EXPECT_TRUE(near(pixel(10, 10), kRed));
    EXPECT_TRUE(near(pixel(35, 35), kRed));
    EXPECT_TRUE(near(pixel(9, 20), kBlack));
    EXPECT_TRUE(near(pixel(30, 41), kBlack));
    EXPECT_TRUE(near(pixel(50, 20), kBlack));
    EXPECT_TRUE(near(pixel(45, 39), kGreen));
    EXPECT_TRUE(near(pixel(45, 41), kBlack));
    EXPECT_TRUE(near(pixel(85, 65), kBlue));

    // Clipping turned off draws everything.
    clip->setClippingEnabled(false);
    inner->setClippingEnabled(false);
    frame(scene);
    EXPECT_TRUE(near(pixel(45, 60), kGreen));
    EXPECT_TRUE(near(pixel(5, 5), kRed));

    // Manual clips are intersected and popped, in a window and in a target's rows alike.
    for (bool intoTarget : {false, true}) {
        SCOPED_TRACE(intoTarget ? "target" : "window");
        struct Clipped : Node {
            void draw(Renderer& r, const AffineTransform& t, uint8_t, const Color3B&) override {
                r.pushClip({0, 0, 30, 30});
                r.pushClip({10, 10, 50, 50});
                r.fillRect({100, 80}, t, {255, 0, 0, 255});
                r.popClip();
                r.popClip();
                r.popClip();  // one pop too many does no harm
                r.fillRect({5, 5}, t, {0, 0, 255, 255});
            }
        };
        RefPtr<Node> node(createAutoreleased<Clipped>());
        std::vector<uint8_t> pixels;
        if (intoTarget) {
            RenderTarget* target = RenderTarget::create(kW, kH);
            target->begin();
            target->visit(node.get());
            target->end();
            pixels = target->readPixels();
        } else {
            pixels = frame(node.get());
        }
        EXPECT_TRUE(near(at(pixels, kW, kH, 20, 20), kRed));
        EXPECT_EQ(at(pixels, kW, kH, 20, 35).r, 0);
        EXPECT_EQ(at(pixels, kW, kH, 35, 20).r, 0);
        EXPECT_EQ(at(pixels, kW, kH, 5, 15).r, 0);
        EXPECT_TRUE(near(at(pixels, kW, kH, 2, 2), kBlue));
    }
}

TEST_F(RenderTest, SpritesWithoutPicturesAndSwappedPictures) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bento_render_test";
    std::filesystem::create_directories(dir);
    const std::vector<uint8_t> green = quadrants(6, 4, kGreen, kGreen, kGreen, kGreen);
    ASSERT_TRUE(writePngFile((dir / "green.png").string(), 6, 4, green.data()));
    TextureCache::setAssetRoot(dir.string());

    LogCapture log;
    Sprite* missing = Sprite::create("no_such_picture.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    EXPECT_EQ(missing->getFileName(), "no_such_picture.png");
    Sprite::create("no_such_picture.png");
    EXPECT_EQ(log.count("no_such_picture.png"), 1u);  // one line per name, not per use
    frame(missing);
    EXPECT_TRUE(near(pixel(50, 40), kBlack));

    Sprite* s = Sprite::create("green.png");
    EXPECT_EQ(s->getContentSize(), Size(6, 4));
    EXPECT_EQ(s->getTexture(), TextureCache::getInstance()->addImage("green.png"));  // cached
    EXPECT_EQ(s->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    s->setTexture(quadrantTexture(8, 8, kRed, kRed, kRed, kRed));
    EXPECT_EQ(s->getContentSize(), Size(8, 8));
    EXPECT_EQ(s->getFileName(), "");
    s->setTexture("green.png");
    EXPECT_EQ(s->getContentSize(), Size(6, 4));
    EXPECT_EQ(s->getFileName(), "green.png");
    s->setTexture("no_such_picture.png");  // a failed swap keeps the picture
    EXPECT_EQ(s->getFileName(), "green.png");
    EXPECT_EQ(log.count("no_such_picture.png"), 1u);
    s->setPosition(50, 40);
    frame(s);
    EXPECT_TRUE(near(pixel(50, 40), kGreen));

    EXPECT_EQ(assetPath("a/b.png"), dir.string() + "/a/b.png");
    EXPECT_EQ(assetPath("/abs.png"), "/abs.png");
    TextureCache::setAssetRoot("");
    std::filesystem::remove_all(dir);
}

TEST_F(RenderTest, TextureRowsPixelsOpacityAndTintCopies) {
    std::vector<uint8_t> px = quadrants(4, 4, kRed, kRed, kBlue, kBlue);
    Texture* t = Texture::createWithData(px.data(), 4, 4);
    EXPECT_TRUE(t->isOpaque());
    EXPECT_EQ(t->data()[0], 0xffff0000u);  // premultiplied a8r8g8b8
    EXPECT_EQ(t->readPixels(), px);

    const unsigned v0 = t->getVersion();
    Texture* tint = t->tinted({0, 128, 255});
    EXPECT_EQ(t->tinted({0, 128, 255}), tint);  // cached
    EXPECT_EQ(t->tinted(Color3B::WHITE), t);
    EXPECT_EQ(tint->readPixels()[2 * 4 * 4 + 2], 255);  // blue kept
    EXPECT_EQ(tint->readPixels()[0], 0);                // red gone

    // Replace the bottom rows with half-transparent green.
    std::vector<uint8_t> next = px;
    for (int i = 8; i < 16; ++i) {
        next[i * 4 + 0] = 0;
        next[i * 4 + 1] = 200;
        next[i * 4 + 2] = 0;
        next[i * 4 + 3] = 100;
    }
    t->updateRows(next.data(), 2, 4);
    EXPECT_GT(t->getVersion(), v0);
    EXPECT_FALSE(t->isOpaque());
    std::vector<uint8_t> back = t->readPixels();
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + 32),
              std::vector<uint8_t>(px.begin(), px.begin() + 32));
    EXPECT_NEAR(back[9 * 4 + 1], 200, 2);
    EXPECT_EQ(back[9 * 4 + 3], 100);
    t->updateRows(next.data(), -5, 99);  // out of range rows are clamped
    // The tinted copy follows the change.
    Texture* tint2 = t->tinted({0, 128, 255});
    EXPECT_NEAR(tint2->readPixels()[9 * 4 + 1], 100, 2);
    EXPECT_EQ(tint2->readPixels()[9 * 4 + 3], 100);
}

TEST_F(RenderTest, RenderTargetsDrawNodesWithTheirOwnTransformAndSave) {
    LogCapture log;
    RenderTarget* empty = RenderTarget::create(0, 10);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    empty->beginWithClear(1, 0, 0, 1);
    empty->visit(Sprite::create());
    empty->end();
    EXPECT_FALSE(empty->saveToFile("/tmp/never.png"));
    EXPECT_TRUE(empty->readPixels().empty());

    // The dish sits deep in a moved and scaled group; only its own transform is used.
    Node* room = Node::create();
    room->setPosition(300, 200);
    room->setScale(3);
    LayerColor* dish = LayerColor::create({0, 255, 0, 255}, 20, 10);
    dish->setScale(2);
    room->addChild(dish);
    RenderTarget* target = RenderTarget::create(50, 30);
    target->setContentSize({40, 20});
    target->beginWithClear(0, 0, 1, 0.5f);
    target->visit(dish);
    target->end();
    std::vector<uint8_t> up = target->readPixels();
    EXPECT_TRUE(near(at(up, 50, 30, 1, 1), kGreen));
    EXPECT_TRUE(near(at(up, 50, 30, 39, 19), kGreen));
    EXPECT_TRUE(near(at(up, 50, 30, 41, 19), {0, 0, 255, 128}, 1));
    EXPECT_TRUE(near(at(up, 50, 30, 1, 21), {0, 0, 255, 128}, 1));

    const std::string path = (std::filesystem::temp_directory_path() / "bento_target_test.png").string();
    ASSERT_TRUE(target->saveToFile(path));
    Image* saved = Image::createFromFile(path);
    EXPECT_EQ(saved->getWidth(), 50);
    EXPECT_EQ(saved->pixels(), up);
    Image* copy = target->newImage();
    EXPECT_EQ(copy->pixels(), up);
    std::filesystem::remove(path);

    // Without a clear, drawing adds to the picture.
    LayerColor* more = LayerColor::create({255, 0, 0, 255}, 5, 5);
    more->setPosition(45, 25);
    target->begin();
    target->visit(more);
    target->visit(target);  // a target drawn into itself is skipped
    target->end();
    up = target->readPixels();
    EXPECT_TRUE(near(at(up, 50, 30, 47, 27), kRed));
    EXPECT_TRUE(near(at(up, 50, 30, 1, 1), kGreen));
}

}  // namespace

// --- frames drawn in parts: damage rectangles and bands ---------------------------------------

// The first pixel where two framebuffers differ, for a readable failure.
::testing::AssertionResult sameFrame(const Renderer& got, const Renderer& want) {
    const int w = want.framebufferWidth(), h = want.framebufferHeight();
    if (got.framebufferWidth() != w || got.framebufferHeight() != h)
        return ::testing::AssertionFailure() << "framebuffer sizes differ";
    for (int i = 0; i < w * h; ++i)
        if (got.framebuffer()[i] != want.framebuffer()[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "pixel (%d, %d) is %08x, today's renderer draws %08x", i % w, i / w,
                          got.framebuffer()[i], want.framebuffer()[i]);
            return ::testing::AssertionFailure() << text;
        }
    return ::testing::AssertionSuccess();
}

// Frame after frame of a busy scene whose pictures move by fractions and whole pixels, turn, fade,
// tint, change their pixels, swap order, appear and go, sometimes all still: every way of drawing
// a frame keeps every pixel of today's renderer, frame by frame.
TEST_F(RenderTest, DamageAndBandsKeepEveryPixelOfTodaysFrames) {
    constexpr int W = 480, H = 360;  // large enough to be shared out in bands
    std::vector<uint8_t> gradient = gradientPicture();
    Texture* changing = Texture::createWithData(gradient.data(), kGradientW, kGradientH);
    std::vector<Texture*> pictures{changing, quadrantTexture(20, 10, kRed, kGreen, kBlue, kWhite),
                                   quadrantTexture(64, 48, {200, 30, 30, 255}, {30, 200, 30, 160},
                                                   {30, 30, 200, 0}, {250, 250, 250, 90})};
    RefPtr<Scene> scene(Scene::create());
    Sprite* background = Sprite::createWithTexture(quadrantTexture(8, 8, kRed, kGreen, kBlue, kWhite));
    background->setPosition(W / 2.f, H / 2.f);
    background->setScale(W / 8.f + 0.3f, H / 8.f + 0.2f);
    scene->addChild(background);
    scene->addChild(LayerColor::create({10, 200, 90, 120}, 130, 70));
    LayerColor* turnedFill = LayerColor::create({250, 120, 0, 200}, 60, 40);
    turnedFill->setIgnoreAnchorPointForPosition(false);
    turnedFill->setPosition(300, 200);
    scene->addChild(turnedFill);
    ClipNode* clip = ClipNode::create({150, 120});
    clip->setPosition(40, 200);
    scene->addChild(clip);
    RenderTarget* target = RenderTarget::create(40, 30);
    target->setPosition(420, 60);
    scene->addChild(target);

    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto fraction = [&] { return static_cast<float>(pick(1000)) / 1000.f; };
    std::vector<Sprite*> sprites;
    auto addSprite = [&] {
        Sprite* s = Sprite::createWithTexture(pictures[static_cast<std::size_t>(pick(3))]);
        s->setPosition(static_cast<float>(pick(W)), static_cast<float>(pick(H)));
        switch (pick(4)) {
        case 0: break;                                  // whole pixels, unscaled
        case 1: s->setScale(0.5f + 2 * fraction()); break;
        case 2: s->setRotation(static_cast<float>(pick(4) * 90)); break;  // quarter turns
        default: s->setRotation(360 * fraction()); s->setScale(0.7f + fraction());
        }
        s->setFlippedX(pick(2) == 0);
        if (pick(3) == 0) s->setOpacity(static_cast<uint8_t>(40 + pick(200)));
        if (pick(4) == 0) s->setColor({255, static_cast<uint8_t>(pick(256)), 90});
        (pick(4) == 0 ? static_cast<Node*>(clip) : scene.get())->addChild(s, pick(3) - 1);
        sprites.push_back(s);
    };
    for (int i = 0; i < 40; ++i) addSprite();

    Renderer today, damaged, banded, both;
    today.setOptions(RenderOptions::baseline());
    RenderOptions o;
    o.threads = 1;
    damaged.setOptions(o);
    o.damage = false;
    o.threads = 3;
    banded.setOptions(o);
    o.damage = true;
    both.setOptions(o);
    o.ownScaled = !o.ownScaled;
    o.ownComposite = !o.ownComposite;
    Renderer otherLoops;  // the other way of resampling upright pictures and of drawing copies and fills
    otherLoops.setOptions(o);
    Renderer* drawn[] = {&damaged, &banded, &both, &otherLoops};

    for (int frame = 0; frame < 48; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const bool still = frame % 6 == 2 || frame % 6 == 3;
        if (!still && frame > 0) {
            for (Sprite* s : sprites) {
                switch (pick(8)) {
                case 0: s->setPosition(s->getPosition() + Vec2(fraction() * 6 - 3, fraction() * 6 - 3)); break;
                case 1: s->setPosition(s->getPosition() + Vec2(static_cast<float>(pick(9) - 4), 2)); break;
                case 2: s->setRotation(s->getRotation() + 7); break;
                case 3: s->setOpacity(static_cast<uint8_t>(pick(256))); break;
                case 4: s->setLocalZOrder(pick(3) - 1); break;
                case 5: s->setVisible(!s->isVisible()); break;
                default: break;  // most pictures keep still
                }
            }
            if (pick(3) == 0) addSprite();
            if (pick(3) == 0 && sprites.size() > 10) {
                const std::size_t i = static_cast<std::size_t>(pick(static_cast<int>(sprites.size())));
                sprites[i]->removeFromParent();
                sprites.erase(sprites.begin() + static_cast<std::ptrdiff_t>(i));
            }
            if (frame % 5 == 0) {  // a picture's pixels change (the paint surface does this)
                for (std::size_t i = 0; i < gradient.size(); i += 4) gradient[i] = static_cast<uint8_t>(gradient[i] + 40);
                changing->updateRows(gradient.data(), 3, 9);
            }
            if (frame % 7 == 0) {
                target->beginWithClear(0, 0, 1, 0.5f);
                target->visit(sprites.front());
                target->end();
            }
            turnedFill->setRotation(turnedFill->getRotation() + 11);
            clip->setPosition(clip->getPosition() + Vec2(1.5f, 0));
        }
        today.render(scene.get(), W, H);
        for (Renderer* r : drawn) {
            r->render(scene.get(), W, H);
            ASSERT_TRUE(sameFrame(*r, today));
        }
        if (still && frame % 6 == 3) {
            EXPECT_FALSE(damaged.frameChanged());
            EXPECT_FALSE(both.frameChanged());
        }
        AutoreleasePool::instance().drain();
    }
}

TEST_F(RenderTest, ChangedRectsTellWhatTheFrameChanged) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({0, 0, 255, 255}));
    Sprite* s = Sprite::createWithTexture(quadrantTexture(10, 10, kRed, kRed, kRed, kRed));
    s->setPosition(20, 20);
    scene->addChild(s);
    RenderOptions o;
    o.threads = 1;
    renderer.setOptions(o);

    frame(scene);  // the first frame is drawn whole
    ASSERT_EQ(renderer.changedRects().size(), 1u);
    EXPECT_EQ(renderer.changedBounds(), (PixelRect{0, 0, kW, kH}));
    frame(scene);
    EXPECT_FALSE(renderer.frameChanged());
    EXPECT_TRUE(renderer.changedBounds().empty());

    // Moved 30 to the right: where it was and where it is (rows top down), nothing else.
    s->setPosition(50, 20);
    frame(scene);
    ASSERT_TRUE(renderer.frameChanged());
    const PixelRect b = renderer.changedBounds();
    EXPECT_EQ(b, (PixelRect{15, kH - 25, 55, kH - 15}));
    EXPECT_TRUE(near(pixel(50, 20), kRed));
    EXPECT_TRUE(near(pixel(20, 20), kBlue));  // the old place is drawn again from what is below

    // A new window size draws everything again.
    renderer.render(scene, kW / 2, kH / 2);
    EXPECT_EQ(renderer.changedBounds(), (PixelRect{0, 0, kW / 2, kH / 2}));
    // Today's renderer cannot tell: every frame changes everything.
    renderer.setOptions(RenderOptions::baseline());
    renderer.render(scene, kW / 2, kH / 2);
    EXPECT_EQ(renderer.changedBounds(), (PixelRect{0, 0, kW / 2, kH / 2}));
}

TEST(TextureVersionTest, VersionsNameOnePictureStateAndHeldTintsStay) {
    std::vector<uint8_t> px = quadrants(4, 4, kRed, kRed, kBlue, kBlue);
    RefPtr<Texture> a(Texture::createWithData(px.data(), 4, 4));
    RefPtr<Texture> b(Texture::createWithData(px.data(), 4, 4));
    EXPECT_NE(a->getVersion(), b->getVersion());  // the same pixels, but another picture
    const uint64_t before = a->getVersion();
    a->markChanged();
    EXPECT_GT(a->getVersion(), before);
    EXPECT_NE(a->getVersion(), b->getVersion());

    // A tinted copy someone holds keeps its colour while more colours than the cache keeps pass.
    RefPtr<Texture> held(a->tinted({0, 255, 0}));
    for (uint8_t g = 10; g < 100; g += 10) a->tinted({255, g, 0});
    EXPECT_EQ(held->readPixels()[0], 0);  // red times green: no red left
    EXPECT_EQ(held->readPixels()[3], 255);
    EXPECT_EQ(a->tinted({0, 255, 0})->readPixels(), held->readPixels());
    AutoreleasePool::instance().drain();
}

TEST(WorkerPoolTest, EveryTaskRunsOnceOnSomeWorker) {
    WorkerPool pool(4);
    ASSERT_EQ(pool.size(), 4);
    for (int round = 0; round < 50; ++round) {
        std::vector<std::atomic<int>> runs(97);
        std::atomic<bool> badWorker{false};
        pool.run(97, [&](int task, int worker) {
            runs[static_cast<std::size_t>(task)]++;
            if (worker < 0 || worker >= 4) badWorker = true;
        });
        for (const auto& r : runs) ASSERT_EQ(r.load(), 1);
        EXPECT_FALSE(badWorker);
    }
    // One thread: everything on the caller, in order.
    WorkerPool alone(1);
    std::vector<int> order;
    alone.run(5, [&](int task, int worker) {
        EXPECT_EQ(worker, 0);
        order.push_back(task);
    });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

// A small picture wandering over large ones makes the frame redraw small parts of them: each part
// must come out as the same pixels as when the whole picture is drawn (resampling starts from the
// picture's own edge, not from the part's).
TEST_F(RenderTest, RedrawnPartsOfPicturesMatchTheWholePictures) {
    constexpr int W = 300, H = 240;
    // Sharp steps between texels, so that a weight a 256th off shows in the pixels.
    std::vector<uint8_t> checks = gradientPicture();
    for (std::size_t i = 0; i < checks.size(); i += 4)
        for (int k = 0; k < 3; ++k) checks[i + k] = ((i / 4) % 2) ? 255 : 0;
    Texture* picture = Texture::createWithData(checks.data(), kGradientW, kGradientH);
    RefPtr<Scene> scene(Scene::create());
    struct Big {
        float x, y, rotation, scale;
        uint8_t opacity;
    };
    const Big bigs[] = {{80.3f, 120.6f, 31, 7.1f, 255}, {220.7f, 70.2f, 0, 5.3f, 200}, {220, 180, 90, 3, 255},
                        {150.5f, 60.5f, -60, 4.4f, 120}};
    for (const Big& b : bigs) {
        Sprite* s = Sprite::createWithTexture(picture);
        s->setPosition(b.x, b.y);
        s->setRotation(b.rotation);
        s->setScale(b.scale);
        s->setOpacity(b.opacity);
        scene->addChild(s);
    }
    LayerColor* turnedFill = LayerColor::create({250, 120, 0, 200}, 90, 50);
    turnedFill->setIgnoreAnchorPointForPosition(false);
    turnedFill->setPosition(150, 150);
    turnedFill->setRotation(23);
    scene->addChild(turnedFill);
    Sprite* wanderer = Sprite::createWithTexture(quadrantTexture(3, 3, kWhite, kWhite, kWhite, kWhite));
    scene->addChild(wanderer);

    // Without resampled copies the still pictures are resampled afresh, part by part.
    for (bool copies : {true, false}) {
        Renderer today, damaged;
        today.setOptions(RenderOptions::baseline());
        today.setCacheResampled(copies);
        RenderOptions o;
        o.threads = 1;
        damaged.setOptions(o);
        damaged.setCacheResampled(copies);
        for (int frame = 0; frame < 60; ++frame) {
            SCOPED_TRACE(std::string(copies ? "copies, " : "resampled, ") + "frame " + std::to_string(frame));
            wanderer->setPosition(std::fmod(10 + frame * 7.3f, W), std::fmod(20 + frame * 11.1f, H));
            today.render(scene.get(), W, H);
            damaged.render(scene.get(), W, H);
            ASSERT_TRUE(sameFrame(damaged, today));
            long area = 0;
            for (const PixelRect& r : damaged.changedRects()) area += r.area();
            if (frame > 2) {
                EXPECT_LT(area, W * H / 10);  // a few small boxes, not the frame
            }
        }
    }
}

// Pictures with wide transparent margins (as many of the game's layers are) are drawn over their
// content only: every pixel stays what today's renderer draws over the whole picture, and moving
// such a picture damages only around its content.
TEST_F(RenderTest, TransparentMarginsAreLeftOutWithTheSamePixels) {
    constexpr int W = 240, H = 200, PW = 60, PH = 50;
    std::vector<uint8_t> px(static_cast<std::size_t>(PW) * PH * 4, 0);
    for (int y = 20; y < 31; ++y)
        for (int x = 25; x < 38; ++x) {
            uint8_t* p = &px[(static_cast<std::size_t>(y) * PW + x) * 4];
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(((x + y) % 2) ? 255 : 0);
            p[2] = static_cast<uint8_t>(y * 9);
            p[3] = static_cast<uint8_t>(y == 20 || x == 37 ? 120 : 255);
        }
    Texture* picture = Texture::createWithData(px.data(), PW, PH);
    const Texture::Box& box = picture->contentBox();
    EXPECT_EQ(box.x0, 25);
    EXPECT_EQ(box.y0, 20);
    EXPECT_EQ(box.x1, 38);
    EXPECT_EQ(box.y1, 31);
    std::vector<uint8_t> empty(static_cast<std::size_t>(PW) * PH * 4, 0);
    EXPECT_EQ(Texture::createWithData(empty.data(), PW, PH)->contentBox().x1, 0);

    RefPtr<Scene> scene(Scene::create());
    scene->addChild(Sprite::createWithTexture(quadrantTexture(W, H, kRed, kGreen, kBlue, kWhite)));
    scene->getChildren().front()->setPosition(W / 2.f, H / 2.f);
    struct Place {
        float x, y, sx, sy;
        uint8_t opacity;
        bool flipX, flipY;
    };
    // Whole pixels, scaled up and down, mirrored, faded, partly outside the window.
    const Place places[] = {{60, 50, 1, 1, 255, false, false},     {150.3f, 60.7f, 2.6f, 1.9f, 255, false, false},
                            {70.5f, 140.2f, 0.7f, 0.55f, 200, true, false}, {190.8f, 150.1f, 3.3f, 3.3f, 120, false, true},
                            {235.f, 5.f, 4.f, 4.f, 255, false, false}};
    std::vector<Sprite*> sprites;
    for (const Place& p : places) {
        Sprite* s = Sprite::createWithTexture(picture);
        s->setPosition(p.x, p.y);
        s->setScale(p.sx, p.sy);
        s->setOpacity(p.opacity);
        s->setFlippedX(p.flipX);
        s->setFlippedY(p.flipY);
        scene->addChild(s);
        sprites.push_back(s);
    }
    ClipNode* clip = ClipNode::create();
    clip->setContentSize({40, 30});
    clip->setPosition(100, 100);
    Sprite* clipped = Sprite::createWithTexture(picture);
    clipped->setPosition(22.4f, 15.3f);
    clipped->setScale(1.8f);
    clip->addChild(clipped);
    scene->addChild(clip);

    Renderer today, now;
    today.setOptions(RenderOptions::baseline());
    RenderOptions o;
    o.threads = 1;
    now.setOptions(o);
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        sprites[1]->setPosition(150.3f + frame * 0.37f, 60.7f - frame * 0.21f);
        today.render(scene.get(), W, H);
        now.render(scene.get(), W, H);
        ASSERT_TRUE(sameFrame(now, today));
        if (frame > 0) {
            // Only around the moved picture's content (13 x 11 texels at 2.6 x 1.9), not its box.
            const PixelRect changed = now.changedBounds();
            EXPECT_LE(changed.x1 - changed.x0, 42);
            EXPECT_LE(changed.y1 - changed.y0, 28);
        }
    }
}

// Small things changing all over the window (twinkling stars) damage the grid cells around them,
// not the box around them all, and every pixel stays today's.
TEST_F(RenderTest, ManySmallChangesDamageOnlyTheirCells) {
    constexpr int W = 640, H = 480;
    RefPtr<Scene> scene(Scene::create());
    scene->addChild(LayerColor::create({40, 90, 160, 255}));
    Texture* star = quadrantTexture(6, 6, kWhite, kRed, kGreen, kBlue);
    std::vector<Sprite*> stars;
    for (int i = 0; i < 50; ++i) {
        Sprite* s = Sprite::createWithTexture(star);
        s->setPosition(20.f + (i * 131) % (W - 40), 20.f + (i * 71) % (H - 40));
        scene->addChild(s);
        stars.push_back(s);
    }
    Renderer today, now;
    today.setOptions(RenderOptions::baseline());
    RenderOptions o;
    o.threads = 1;
    now.setOptions(o);
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        for (Sprite* s : stars) s->setRotation(frame * 17.f);  // 100 boxes: where each was and is
        today.render(scene.get(), W, H);
        now.render(scene.get(), W, H);
        ASSERT_TRUE(sameFrame(now, today));
        if (frame > 0) {
            long area = 0;
            for (const PixelRect& r : now.changedRects()) area += r.area();
            EXPECT_LT(area, W * H * 2 / 3);  // the box around them all is 84 % of the window
            EXPECT_GT(area, 0);
        }
    }
}
