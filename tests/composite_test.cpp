// The renderer's own OVER rows draw every pixel as pixman does, SSE2 and plain loop alike: pictures
// with and without transparency, x8r8g8b8 ones whose alpha byte holds anything, with and without
// opacity, over opaque and transparent surfaces, rows of any length.
#include <gtest/gtest.h>
#include <pixman.h>

#include <random>
#include <vector>

#include "platform/Composite.h"

namespace {

// Each round has pixman composite onto one copy of a random surface and overRow onto another, then
// compares them with no tolerance. The seed is fixed, so a failing round reported by the trace can
// be run again.
TEST(CompositeTest, OverRowsMatchPixmanPixelForPixel) {
    std::mt19937 random(11);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Premultiplied pixels: no colour channel may exceed alpha, so alpha 128 gives channels of 0
    // to 128. Alpha is forced to 0 in a quarter of the draws and to 255 in another quarter (3/4 ×
    // 1/3), as a plain random byte would seldom hit either end.
    auto premultiplied = [&] {
        const uint32_t a = pick(4) == 0 ? 0 : pick(3) == 0 ? 255 : static_cast<uint32_t>(pick(256));
        auto c = [&] { return a ? static_cast<uint32_t>(pick(static_cast<int>(a) + 1)) : 0u; };
        return a << 24 | c() << 16 | c() << 8 | c();
    };
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Lengths run from 1 to 37, so some rows are shorter than the four pixels of an SSE2
        // register and many leave a remainder after whole groups of four.
        const int n = 1 + pick(37);
        const bool opaque = pick(3) == 0;
        const uint8_t opacity = pick(3) == 0 ? static_cast<uint8_t>(pick(256)) : 255;
        std::vector<uint32_t> picture(n), surface(n);
        // For x8r8g8b8 the top byte stays random, so a row that wrongly read it as alpha would
        // differ from pixman.
        for (uint32_t& p : picture) p = opaque ? static_cast<uint32_t>(random()) : premultiplied();
        // Runs of clear and of opaque pixels take the shortcuts.
        if (pick(2) == 0)
            for (int i = 0; i < n && i < 8; ++i) picture[i] = pick(2) ? 0u : (picture[i] | 0xff000000u);
        const bool opaqueSurface = pick(2) == 0;
        for (uint32_t& p : surface) p = opaqueSurface ? 0xff000000u | static_cast<uint32_t>(random()) : premultiplied();

        // Pixman blends in place, so it gets its own copy and the surface stays as the common
        // starting point for both runs below.
        std::vector<uint32_t> expected = surface;
        // The image uses the vector's memory directly, with a stride in bytes, so the vector must
        // not be resized or freed before the unref.
        pixman_image_t* src = pixman_image_create_bits(opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, n, 1, picture.data(),
                                                       n * 4);
        pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, n, 1, expected.data(), n * 4);
        // Multiplying by 257 widens 8 bits to pixman's 16 exactly: 255 becomes 65535 and 128
        // becomes 32896 (0x8080). Only alpha counts in this mask.
        const pixman_color_t c{0, 0, 0, static_cast<uint16_t>(opacity * 257)};
        // Full opacity passes no mask at all, hence the null check before the unref.
        pixman_image_t* mask = opacity < 255 ? pixman_image_create_solid_fill(&c) : nullptr;
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, n, 1);
        if (mask) pixman_image_unref(mask);
        pixman_image_unref(src);
        pixman_image_unref(dst);

        for (bool simd : {true, false}) {
            std::vector<uint32_t> own = surface;
            eng::overRow(picture.data(), own.data(), n, opacity, opaque, simd);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(own[i], expected[i]) << (simd ? "SSE2" : "plain") << " pixel " << i << " of " << n
                                               << ", opacity " << int(opacity) << (opaque ? ", x8r8g8b8" : "");
        }
    }
}

// Solid fills, OVER and in place, as pixman fills a box with a colour.
TEST(CompositeTest, FillRowsMatchPixmanPixelForPixel) {
    std::mt19937 random(5);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int n = 1 + pick(37);
        // Alpha is 255 in one draw of five and 0 in a sixth of the rest; the channels below are
        // capped by it to keep the colour premultiplied.
        const uint32_t a = pick(5) == 0 ? 255u : pick(6) == 0 ? 0u : static_cast<uint32_t>(pick(256));
        auto c = [&] { return static_cast<uint32_t>(pick(static_cast<int>(a) + 1)); };
        const uint32_t color = a << 24 | c() << 16 | c() << 8 | c();
        const bool over = pick(4) != 0;
        std::vector<uint32_t> surface(n);
        for (uint32_t& p : surface) {
            const uint32_t da = pick(2) ? 255u : static_cast<uint32_t>(pick(256));
            auto dc = [&] { return static_cast<uint32_t>(pick(static_cast<int>(da) + 1)); };
            p = da << 24 | dc() << 16 | dc() << 8 | dc();
        }
        std::vector<uint32_t> expected = surface;
        uint32_t pixel = color;
        pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1, 1, &pixel, 4);
        // The source is a single pixel; without the repeat, pixman would treat everything past the
        // first column as transparent.
        pixman_image_set_repeat(src, PIXMAN_REPEAT_NORMAL);
        pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, n, 1, expected.data(), n * 4);
        // SRC replaces the surface, alpha included, so a translucent colour must land unblended
        // when over is false.
        pixman_image_composite32(over ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, n, 1);
        pixman_image_unref(src);
        pixman_image_unref(dst);
        for (bool simd : {true, false}) {
            std::vector<uint32_t> own = surface;
            eng::fillRow(color, own.data(), n, over, simd);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(own[i], expected[i]) << (simd ? "SSE2" : "plain") << " pixel " << i << " of " << n
                                               << std::hex << ", colour " << color << (over ? " OVER" : " SRC");
        }
    }
}

// The canvas's bytes: R, G, B and 255 a pixel, for rows of any length.
TEST(CompositeTest, RgbaRowsReorderTheBytes) {
    std::mt19937 random(3);
    for (int n : {1, 3, 4, 5, 17, 64}) {
        std::vector<uint32_t> pixels(n);
        for (uint32_t& p : pixels) p = static_cast<uint32_t>(random());
        for (bool simd : {true, false}) {
            // Four extra bytes hold 7 as a guard behind the row; the check after the loop reads
            // the first of them.
            std::vector<uint8_t> bytes(static_cast<std::size_t>(n) * 4 + 4, 7);
            eng::toRgbaRow(pixels.data(), bytes.data(), n, simd);
            for (int i = 0; i < n; ++i) {
                const uint32_t p = pixels[i];
                // The source alpha is dropped: 0x80112233 must come out as the bytes 0x11, 0x22,
                // 0x33, 255.
                const std::vector<uint8_t> want{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                                static_cast<uint8_t>(p), 255};
                EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + i * 4, bytes.begin() + i * 4 + 4), want)
                    << (simd ? "SSE2" : "plain") << " pixel " << i << " of " << n;
            }
            EXPECT_EQ(bytes[static_cast<std::size_t>(n) * 4], 7) << "wrote past the row";
        }
    }
}

}  // namespace
