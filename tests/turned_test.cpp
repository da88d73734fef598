// The turned pictures' bilinear loop draws four pixels at a time where their texels lie inside the
// picture and one at a time elsewhere; both must give exactly the pixels of the one-at-a-time
// loop over the whole surface, whatever the turn, scale, opacity, clip, picture or surface.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/Turned.h"

namespace {

using eng::PixelRect;

enum class Texels {
    mixed,   // opaque, clear and soft areas, as game pictures are
    opaque,  // every texel opaque
    bright,  // colours above their alpha: sums that carry from one channel into the next
};

std::vector<uint32_t> makePicture(int w, int h, int stride, Texels kind, std::mt19937& random) {
    std::vector<uint32_t> px(static_cast<std::size_t>(stride) * h, 0xdeadbeefu);  // padding past the width
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t a = 255;
            if (kind != Texels::opaque) {
                // Quarters: clear, opaque, and two of any alpha.
                const int quarter = (x * 2 / std::max(w, 1)) + 2 * (y * 2 / std::max(h, 1));
                a = quarter == 0 ? 0 : quarter == 3 ? 255 : random() % 256;
            }
            auto channel = [&] {
                if (kind == Texels::bright) return static_cast<uint32_t>(random() % 256);
                return a ? static_cast<uint32_t>(random() % (a + 1)) : 0u;
            };
            const uint32_t r = channel(), g = channel(), b = channel();
            px[static_cast<std::size_t>(y) * stride + x] = a << 24 | r << 16 | g << 8 | b;
        }
    return px;
}

struct Case {
    const char* name;
    double degrees, sx, sy;  // the picture turned and scaled about its centre
    double cx, cy;           // where its centre lands on the surface
    int w, h;                // the picture
    Texels texels;
    int clipInset;  // the clip: the box cut by this much on every side (and by the surface)
};

// A surface of kW x kH pixels whose first pixel is (kOx, kOy), as the renderer's tiles are.
constexpr int kW = 101, kH = 77, kOx = -13, kOy = 29;

const Case kCases[] = {
    {"upright", 0, 1, 1, 37.3, 66.6, 40, 30, Texels::mixed, 0},
    {"upright at whole pixels", 0, 1, 1, 40, 66, 20, 12, Texels::opaque, 0},
    {"a hair past upright", 1e-7, 1.3, 1.3, 37.3, 66.6, 40, 30, Texels::mixed, 0},
    {"a hair before a quarter turn", 90 - 1e-7, 1.1, 0.9, 40, 70, 33, 47, Texels::mixed, 0},
    {"a quarter turn", 90, 1, 1, 40, 70, 33, 47, Texels::mixed, 0},
    {"half a turn", 180, 0.7, 1.6, 30.2, 61.9, 50, 20, Texels::mixed, 0},
    {"a hair past half a turn", 180 + 1e-6, 2, 2, 30.2, 61.9, 25, 20, Texels::mixed, 0},
    {"three quarters, mirrored", 270, -1.5, 1, 40, 70, 30, 30, Texels::mixed, 0},
    {"turned, scaled up", 33, 3.2, 2.7, 35, 65, 24, 18, Texels::mixed, 0},
    {"turned, scaled down", -71.5, 0.3, 0.45, 35, 65, 130, 90, Texels::mixed, 0},
    {"turned far down", 12, 0.02, 0.02, 35, 65, 300, 200, Texels::mixed, 0},
    {"turned far up", 200, 40, 35, 35, 65, 6, 5, Texels::mixed, 0},
    {"opaque", 17, 1.2, 1.2, 35, 65, 60, 50, Texels::opaque, 0},
    {"colours above their alpha", 123, 1.4, 1.1, 35, 65, 40, 40, Texels::bright, 0},
    {"clip cuts the box", 45, 1.5, 1.5, 35, 65, 50, 40, Texels::mixed, 11},
    {"clip cuts the box, upright", 0, 1.25, 1.25, 35, 65, 50, 40, Texels::mixed, 7},
    {"partly off the surface", 30, 1.8, 1.8, -5, 30, 50, 40, Texels::mixed, 0},
    {"partly off the other corner", -150, 1.8, 1.8, 85, 105, 50, 40, Texels::mixed, 0},
    {"one texel wide", 20, 4, 1, 35, 65, 1, 40, Texels::mixed, 0},
    {"two texels wide", 65, 5, 1, 35, 65, 2, 30, Texels::mixed, 0},
    {"three texels wide", 100, 6, 1.5, 35, 65, 3, 30, Texels::mixed, 0},
    {"two texels each way", 40, 20, 20, 35, 65, 2, 2, Texels::opaque, 0},
    {"one texel", 15, 30, 30, 35, 65, 1, 1, Texels::opaque, 0},
    {"one texel high", 75, 1, 9, 35, 65, 50, 1, Texels::mixed, 0},
    {"far from the origin", 28, 1.3, 1.3, 30000.4, -29950.6, 40, 30, Texels::mixed, 0},
};

// Surface pixels to picture pixels for case c, and the box of surface pixels it can touch.
void place(const Case& c, const uint32_t* pixels, int stride, eng::AffineSource& s, PixelRect& box) {
    const double t = c.degrees * std::numbers::pi / 180, cs = std::cos(t), sn = std::sin(t);
    // Forward: p = centre + R S (u - size / 2); back: u = size / 2 + S^-1 R^-1 (p - centre).
    const double ia = cs / c.sx, ic = sn / c.sx, ib = -sn / c.sy, id = cs / c.sy;
    s = {pixels, c.w, c.h, stride, ia, ic, c.w / 2.0 - ia * c.cx - ic * c.cy,
         ib, id, c.h / 2.0 - ib * c.cx - id * c.cy};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const double u : {0.0, 1.0 * c.w})
        for (const double v : {0.0, 1.0 * c.h}) {
            const double x = c.cx + cs * c.sx * (u - c.w / 2.0) - sn * c.sy * (v - c.h / 2.0);
            const double y = c.cy + sn * c.sx * (u - c.w / 2.0) + cs * c.sy * (v - c.h / 2.0);
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    box = {static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
           static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
}

TEST(TurnedTest, FourAtATimeDrawsTheSamePixelsAsOneAtATime) {
    std::mt19937 random(11);
    for (const Case& c : kCases) {
        for (const auto& [opacity, padding] : {std::pair{255, 3}, std::pair{128, 0}, std::pair{1, 1}}) {
            SCOPED_TRACE(std::string(c.name) + ", opacity " + std::to_string(opacity));
            const int stride = c.w + padding;  // rows end to end or with texels past the picture between
            const std::vector<uint32_t> picture = makePicture(c.w, c.h, stride, c.texels, random);
            eng::AffineSource s;
            PixelRect box;
            place(c, picture.data(), stride, s, box);
            const bool far = std::abs(c.cx) > 1000;
            const int ox = far ? static_cast<int>(c.cx) - kW / 2 : kOx, oy = far ? static_cast<int>(c.cy) - kH / 2 : kOy;
            const PixelRect surface{ox, oy, ox + kW, oy + kH};
            PixelRect clip{std::max(box.x0 + c.clipInset, surface.x0), std::max(box.y0 + c.clipInset, surface.y0),
                           std::min(box.x1 - c.clipInset, surface.x1), std::min(box.y1 - c.clipInset, surface.y1)};
            // Under it: opaque, clear and half-transparent pixels.
            std::vector<uint32_t> under(static_cast<std::size_t>(kW) * kH);
            for (std::size_t i = 0; i < under.size(); ++i) {
                const uint32_t a = i % 3 == 0 ? 255 : i % 3 == 1 ? 0 : static_cast<uint32_t>(random() % 256);
                under[i] = a << 24 | (a ? static_cast<uint32_t>(random()) % (a + 1) * 0x010101u : 0u);
            }
            std::vector<uint32_t> reference = under, fast = under;
            const auto o = static_cast<uint8_t>(opacity);
            eng::compositeAffineBilinear(s, reference.data(), kW, ox, oy, box, clip, o, false);
            eng::compositeAffineBilinear(s, fast.data(), kW, ox, oy, box, clip, o, true);
            int differing = 0, first = -1;
            for (std::size_t i = 0; i < fast.size(); ++i)
                if (fast[i] != reference[i]) {
                    if (first < 0) first = static_cast<int>(i);
                    ++differing;
                }
            EXPECT_EQ(differing, 0) << "first at x " << first % kW + ox << ", y " << first / kW + oy;
            EXPECT_NE(reference, under) << "nothing drawn";
        }
    }
}

// Any turn, scale, place and opacity, over many rows of many lengths.
TEST(TurnedTest, FourAtATimeMatchesOverRandomTurns) {
    std::mt19937 random(5);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Case c{"random",
                     pick(36000) / 100.0,
                     (0.05 + pick(600) / 100.0) * (pick(5) == 0 ? -1 : 1),
                     0.05 + pick(600) / 100.0,
                     pick(14000) / 100.0 - 20,
                     pick(12000) / 100.0 + 9,
                     1 + pick(70),
                     1 + pick(70),
                     pick(4) == 0 ? Texels::opaque : Texels::mixed,
                     pick(3) == 0 ? pick(15) : 0};
        const uint8_t opacity = pick(2) ? 255 : static_cast<uint8_t>(pick(256));
        const int stride = c.w + pick(3);
        const std::vector<uint32_t> picture = makePicture(c.w, c.h, stride, c.texels, random);
        eng::AffineSource s;
        PixelRect box;
        place(c, picture.data(), stride, s, box);
        const PixelRect clip{std::max(box.x0 + c.clipInset, kOx), std::max(box.y0 + c.clipInset, kOy),
                             std::min(box.x1 - c.clipInset, kOx + kW), std::min(box.y1 - c.clipInset, kOy + kH)};
        std::vector<uint32_t> reference(static_cast<std::size_t>(kW) * kH);
        for (uint32_t& p : reference) p = 0xff000000u | (random() & 0xffffffu);
        std::vector<uint32_t> fast = reference;
        eng::compositeAffineBilinear(s, reference.data(), kW, kOx, kOy, box, clip, opacity, false);
        eng::compositeAffineBilinear(s, fast.data(), kW, kOx, kOy, box, clip, opacity, true);
        EXPECT_TRUE(fast == reference) << c.degrees << " degrees, scale " << c.sx << " x " << c.sy << ", picture "
                                       << c.w << " x " << c.h;
    }
}

}  // namespace
