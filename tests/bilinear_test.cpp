// The renderer's own upright bilinear loop draws every pixel as pixman does, SSE2 and plain loop
// alike: scaled up and down, mirrored, at fractional places, half off the picture's edges, with
// and without opacity, over a busy surface.
#include <gtest/gtest.h>
#include <pixman.h>

#include <random>
#include <vector>

#include "platform/Bilinear.h"

namespace {

constexpr int kW = 97, kH = 83;  // the surface

TEST(BilinearTest, UprightPicturesMatchPixmanPixelForPixel) {
    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int sw = 1 + pick(40), sh = 1 + pick(40);
        std::vector<uint32_t> picture(static_cast<std::size_t>(sw) * sh);
        for (uint32_t& p : picture) {
            const uint32_t a = pick(4) == 0 ? 0 : pick(3) == 0 ? 255 : static_cast<uint32_t>(pick(256));
            auto c = [&] { return a ? static_cast<uint32_t>(pick(static_cast<int>(a) + 1)) : 0u; };
            p = a << 24 | c() << 16 | c() << 8 | c();
        }
        std::vector<uint32_t> surface(static_cast<std::size_t>(kW) * kH);
        for (uint32_t& p : surface) p = 0xff000000u | static_cast<uint32_t>(random() & 0xffffff);
        // Surface pixels to picture pixels: any scale from a tenth to ten times, either way round.
        auto scale = [&] {
            const double s = 0.1 + pick(1000) / 100.0;
            return pick(4) == 0 ? -s : s;
        };
        const double sx = scale(), sy = scale();
        pixman_transform_t t;
        pixman_transform_init_identity(&t);
        t.matrix[0][0] = pixman_double_to_fixed(1 / sx);
        t.matrix[1][1] = pixman_double_to_fixed(1 / sy);
        t.matrix[0][2] = pixman_double_to_fixed(pick(8000) / 100.0 - 40);
        t.matrix[1][2] = pixman_double_to_fixed(pick(8000) / 100.0 - 40);
        const uint8_t opacity = pick(3) == 0 ? static_cast<uint8_t>(pick(256)) : 255;
        const eng::PixelRect area{pick(30), pick(30), 40 + pick(57), 40 + pick(43)};

        std::vector<uint32_t> expected = surface;
        pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, picture.data(), sw * 4);
        pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, expected.data(), kW * 4);
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        const pixman_color_t c{0, 0, 0, static_cast<uint16_t>(opacity * 257)};
        pixman_image_t* mask = opacity < 255 ? pixman_image_create_solid_fill(&c) : nullptr;
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, area.x0, area.y0, 0, 0, area.x0, area.y0,
                                 area.x1 - area.x0, area.y1 - area.y0);
        if (mask) pixman_image_unref(mask);
        pixman_image_unref(src);
        pixman_image_unref(dst);

        eng::UprightSource source;
        ASSERT_TRUE(eng::uprightSource(picture.data(), sw, sh, sw, t.matrix, source));
        for (bool simd : {true, false}) {
            std::vector<uint32_t> own = surface;
            ASSERT_TRUE(eng::drawUprightBilinear(source, own.data(), kW, 0, 0, area, opacity, simd));
            int differing = 0;
            for (std::size_t i = 0; i < own.size(); ++i) differing += own[i] != expected[i];
            EXPECT_EQ(differing, 0) << (simd ? "SSE2" : "plain") << " scale " << sx << " x " << sy;
        }
    }
    // A turned transform is not upright.
    pixman_transform_t turned;
    pixman_transform_init_rotate(&turned, pixman_double_to_fixed(0.6), pixman_double_to_fixed(0.8));
    eng::UprightSource source;
    uint32_t one = 0;
    EXPECT_FALSE(eng::uprightSource(&one, 1, 1, 1, turned.matrix, source));
}

}  // namespace
