// The renderer's own upright bilinear loop draws every pixel as pixman does, SSE2 and plain loop
// alike: scaled up and down, mirrored, at fractional places, half off the picture's edges, with
// and without opacity, over a busy surface.
#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/Bilinear.h"

namespace {

// Neither side is a multiple of four, so a full row of 97 pixels leaves one over after 24 groups
// of the four that an SSE2 register holds.
constexpr int kW = 97, kH = 83;  // the surface

// Alpha is forced to 0xff, so only the colours are random. The generator is taken by reference and
// moves on, so successive calls give different surfaces.
std::vector<uint32_t> busySurface(std::mt19937& random) {
    std::vector<uint32_t> surface(static_cast<std::size_t>(kW) * kH);
    for (uint32_t& p : surface) p = 0xff000000u | static_cast<uint32_t>(random() & 0xffffff);
    return surface;
}

// Surface pixels to picture pixels for a picture drawn sx x sy times its size with its origin at
// (x, y) of the surface (a negative scale mirrors it).
pixman_transform_t placed(double sx, double sy, double x, double y) {
    // Pixman maps destination to source, so the matrix holds the inverse: picture x = (surface x -
    // x) / sx. With sx = -1.1 and x = 80.5, surface 80.5 maps to 0 and 14.5 to 60, so a picture 60
    // wide runs leftwards from its origin. A scale must not be zero.
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(1 / sx);
    t.matrix[1][1] = pixman_double_to_fixed(1 / sy);
    t.matrix[0][2] = pixman_double_to_fixed(-x / sx);
    t.matrix[1][2] = pixman_double_to_fixed(-y / sy);
    return t;
}

// Draws the picture over the surface inside area with pixman and with the own loop, SSE2 and
// plain, the own loop given the surface from (ox, oy) on; every pixel must agree.
void expectAsPixman(const std::vector<uint32_t>& picture, int sw, int sh, const pixman_transform_t& t,
                    const std::vector<uint32_t>& surface, const eng::PixelRect& area, uint8_t opacity, int ox = 0,
                    int oy = 0) {
    // Pixman draws into a copy, since the own loop must later start from the same untouched
    // surface.
    std::vector<uint32_t> expected = surface;
    // Pixman uses the vector's memory in place and takes the stride in bytes. The source is only
    // read, which is why casting away const is acceptable.
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, const_cast<uint32_t*>(picture.data()),
                                                   sw * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, expected.data(), kW * 4);
    pixman_image_set_transform(src, &t);
    // No repeat mode is set, so pixman's default applies: samples beyond the picture's edges count
    // as transparent, and the borders blend into the surface.
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Multiplying by 257 widens 8 bits to 16 exactly: 255 becomes 65535 and 128 becomes 0x8080.
    // Only the mask's alpha matters here.
    const pixman_color_t c{0, 0, 0, static_cast<uint16_t>(opacity * 257)};
    pixman_image_t* mask = opacity < 255 ? pixman_image_create_solid_fill(&c) : nullptr;
    // The source offset equals the destination offset, so the transform receives true surface
    // coordinates even when area does not begin at 0. The far edges x1 and y1 are exclusive.
    pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, area.x0, area.y0, 0, 0, area.x0, area.y0,
                             area.x1 - area.x0, area.y1 - area.y0);
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(src);
    pixman_image_unref(dst);

    eng::UprightSource source;
    ASSERT_TRUE(eng::uprightSource(picture.data(), sw, sh, sw, t.matrix, source));
    for (bool simd : {true, false}) {
        std::vector<uint32_t> own = surface;
        // The pointer is moved to pixel (ox, oy) while area stays in whole-surface coordinates.
        // For (30, 20) the shift is 20 * 97 + 30 = 1970 pixels.
        ASSERT_TRUE(eng::drawUprightBilinear(source, own.data() + oy * kW + ox, kW, ox, oy, area, opacity, simd));
        int differing = 0;
        // The whole surface is compared, not just area, so a stray write outside the clip counts
        // too. Counting gives one failure per variant instead of one per pixel.
        for (std::size_t i = 0; i < own.size(); ++i) differing += own[i] != expected[i];
        EXPECT_EQ(differing, 0) << (simd ? "SSE2" : "plain");
    }
}

TEST(BilinearTest, UprightPicturesMatchPixmanPixelForPixel) {
    std::mt19937 random(7);
    // Yields 0 to n - 1; n must be positive because it is the divisor.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 300; ++round) {
        const int sw = 1 + pick(40), sh = 1 + pick(40);
        std::vector<uint32_t> picture(static_cast<std::size_t>(sw) * sh);
        for (uint32_t& p : picture) {
            // About a quarter of the texels are clear and a quarter opaque; the other half take a
            // random alpha from 0 to 255.
            const uint32_t a = pick(4) == 0 ? 0 : pick(3) == 0 ? 255 : static_cast<uint32_t>(pick(256));
            // Colours are premultiplied, as pixman expects, so no channel may exceed its alpha.
            auto c = [&] { return a ? static_cast<uint32_t>(pick(static_cast<int>(a) + 1)) : 0u; };
            p = a << 24 | c() << 16 | c() << 8 | c();
        }
        const std::vector<uint32_t> surface = busySurface(random);
        // Surface pixels to picture pixels: any scale from a tenth to ten times, either way round.
        auto scale = [&] {
            // Runs from 0.1 to 10.09 and never reaches zero, which keeps the 1 / sx and 1 / sy
            // below finite.
            const double s = 0.1 + pick(1000) / 100.0;
            return pick(4) == 0 ? -s : s;
        };
        const double sx = scale(), sy = scale();
        SCOPED_TRACE("round " + std::to_string(round) + " scale " + std::to_string(sx) + " x " + std::to_string(sy));
        pixman_transform_t t;
        pixman_transform_init_identity(&t);
        t.matrix[0][0] = pixman_double_to_fixed(1 / sx);
        t.matrix[1][1] = pixman_double_to_fixed(1 / sy);
        // This offset is in picture pixels, from -40 to 39.99, so some pictures land partly or
        // wholly outside the area.
        t.matrix[0][2] = pixman_double_to_fixed(pick(8000) / 100.0 - 40);
        t.matrix[1][2] = pixman_double_to_fixed(pick(8000) / 100.0 - 40);
        const uint8_t opacity = pick(3) == 0 ? static_cast<uint8_t>(pick(256)) : 255;
        // The start is at most 29 and the end at least 40, so the area is never empty. The ends
        // stop at 96 and 82, inside the surface.
        const eng::PixelRect area{pick(30), pick(30), 40 + pick(57), 40 + pick(43)};
        expectAsPixman(picture, sw, sh, t, surface, area, opacity);
    }
    // A turned transform is not upright.
    pixman_transform_t turned;
    // 0.6 and 0.8 are a valid cosine and sine (0.36 + 0.64 = 1), and the sine puts non-zero terms
    // off the diagonal.
    pixman_transform_init_rotate(&turned, pixman_double_to_fixed(0.6), pixman_double_to_fixed(0.8));
    eng::UprightSource source;
    uint32_t one = 0;
    EXPECT_FALSE(eng::uprightSource(&one, 1, 1, 1, turned.matrix, source));
}

// Pictures as the game has them: clear outside, opaque inside, soft at the edge.
std::vector<uint32_t> roundPicture(int w, int h) {
    std::vector<uint32_t> px(static_cast<std::size_t>(w) * h);
    const double r = std::min(w, h) / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0);
            // Distance is taken from the texel's centre, and alpha falls from 255 to 0 over the
            // last pixel of the radius. In a 60 by 60 picture, texel (0, 30) is 29.504 from the
            // centre, so it gets 0.496 * 255, cut to 126.
            const uint32_t a = static_cast<uint32_t>(std::clamp(r - d, 0.0, 1.0) * 255);
            // Green varies by position so that a shifted sample shows up, then is scaled by alpha
            // to stay premultiplied.
            const uint32_t g = static_cast<uint32_t>((x * 37 + y * 11) & 0xff) * a / 255;
            px[static_cast<std::size_t>(y) * w + x] = a << 24 | (200 * a / 255) << 16 | g << 8 | (90 * a / 255);
        }
    return px;
}

// Clear but for the texels listed (x, y), which are opaque.
std::vector<uint32_t> clearBut(int w, int h, std::initializer_list<std::pair<int, int>> shown) {
    std::vector<uint32_t> px(static_cast<std::size_t>(w) * h, 0);
    // Positions are not checked, so they must lie inside w by h.
    for (auto [x, y] : shown) px[static_cast<std::size_t>(y) * w + x] = 0xff40c080u;
    return px;
}

std::vector<uint32_t> opaquePicture(int w, int h) {
    std::vector<uint32_t> px(static_cast<std::size_t>(w) * h);
    // The multiplication scatters neighbouring indices into unlike colours: index 0 gives
    // 0xff000000 and index 1 gives 0xff9e3779.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = 0xff000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    return px;
}

TEST(BilinearTest, PicturesWithClearAndOpaqueRunsMatchPixman) {
    struct Case {
        const char* what;
        std::vector<uint32_t> picture;
        int w, h;
        // The scales and the surface position of the picture's origin, as placed() takes them;
        // with a negative scale the origin is the right or bottom edge.
        double sx, sy, x, y;
        eng::PixelRect area;
        uint8_t opacity;
        int ox = 0, oy = 0;  // where the own loop's surface starts
    };
    const eng::PixelRect all{0, 0, kW, kH};
    const Case cases[] = {
        {"round, its size, a quarter pixel off", roundPicture(60, 60), 60, 60, 1, 1, 10.25, 8.25, all, 255},
        {"round, drawn smaller", roundPicture(60, 60), 60, 60, 0.75, 0.75, 10.3, 8.6, all, 255},
        {"round, drawn far smaller", roundPicture(90, 90), 90, 90, 0.3, 0.45, 5.5, 3.2, all, 255},
        {"round, drawn larger", roundPicture(30, 30), 30, 30, 2.6, 2.2, 4.4, 1.7, all, 255},
        {"round, mirrored across", roundPicture(60, 40), 60, 40, -1.1, 1, 80.5, 20.25, all, 255},
        {"round, mirrored both ways and smaller", roundPicture(70, 70), 70, 70, -0.8, -0.7, 75.1, 60.3, all, 255},
        {"round at opacity 1", roundPicture(50, 50), 50, 50, 1.2, 1.2, 9.5, 9.5, all, 1},
        {"round at opacity 128", roundPicture(50, 50), 50, 50, 1.2, 0.9, 9.5, 9.5, all, 128},
        {"round at opacity 254", roundPicture(50, 50), 50, 50, 0.8, 1.3, 9.5, 9.5, all, 254},
        {"opaque, stretched taller", opaquePicture(40, 30), 40, 30, 1.4, 2.3, 3.3, 2.1, all, 255},
        {"opaque, half off the surface", opaquePicture(40, 40), 40, 40, 1.9, 1.9, 60.2, -20.7, all, 255},
        {"wholly clear", clearBut(50, 50, {}), 50, 50, 1.3, 0.8, 5, 5, all, 255},
        {"one texel at the left end", clearBut(50, 20, {{0, 10}}), 50, 20, 1.5, 1.5, 5.5, 5.5, all, 255},
        {"one texel at the right end", clearBut(50, 20, {{49, 3}}), 50, 20, 1.5, 1.5, 5.5, 5.5, all, 255},
        {"lone texels in long clear runs", clearBut(80, 10, {{37, 2}, {38, 2}, {5, 7}, {74, 7}}), 80, 10, 1.1, 4,
         3.7, 6.1, all, 255},
        {"one texel, larger", clearBut(1, 1, {{0, 0}}), 1, 1, 9, 7, 20.5, 30.5, all, 255},
        {"one texel, smaller", clearBut(1, 1, {{0, 0}}), 1, 1, 0.5, 0.5, 20.5, 30.5, all, 255},
        {"two texels side by side", opaquePicture(2, 1), 2, 1, 11, 6, 7.3, 7.7, all, 255},
        {"two texels one above the other", opaquePicture(1, 2), 1, 2, 0.6, 13, 7.3, 7.7, all, 128},
        {"two by two", roundPicture(2, 2), 2, 2, 17, 15, 3.1, 2.9, all, 255},
        {"clipped to the middle", roundPicture(60, 60), 60, 60, 1.3, 1.3, 2.5, 1.5, {20, 25, 47, 44}, 255},
        {"clipped to one column", roundPicture(60, 60), 60, 60, 0.9, 1.2, 2.5, 1.5, {30, 0, 31, kH}, 255},
        {"clipped to one row", roundPicture(60, 60), 60, 60, 1.2, 0.9, 2.5, 1.5, {0, 33, kW, 34}, 128},
        {"the surface from its middle on", roundPicture(60, 60), 60, 60, 1.1, 1.1, 5.5, 5.5, {30, 20, 80, 70}, 255,
         30, 20},
    };
    // One generator serves the whole table, so inserting a case changes the surfaces of those
    // after it.
    std::mt19937 random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectAsPixman(c.picture, c.w, c.h, placed(c.sx, c.sy, c.x, c.y), busySurface(random), c.area, c.opacity, c.ox,
                       c.oy);
    }
}

}  // namespace
