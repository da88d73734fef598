// The upright bilinear loop alone (platform/Bilinear.cpp) against pixman's for the same pictures,
// drawn OVER a busy 1080 x 1920 surface:
// - a round item of 200 x 200 with soft edges on a clear square (most game pictures), drawn at
//   0.75, 1.0 (a quarter pixel off the grid) and 1.25 times its size, and at 1.1 with opacity 128;
// - an opaque 768 x 1024 background stretched to the whole 1080 x 1920 surface;
// - a small 24 x 24 item at 0.5, where the per-call set-up counts.
// The second argument picks the loop: 0 pixman's, 1 the own SSE2 one, 2 the own plain one. Reports
// megapixels drawn a second.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Bilinear.h"

namespace {

constexpr int kW = 1080, kH = 1920;

std::vector<uint32_t> roundItem(int size) {
    std::vector<uint32_t> px(static_cast<std::size_t>(size) * size);
    const float c = size / 2.f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            const uint32_t a = static_cast<uint32_t>(std::clamp(c - d, 0.f, 1.f) * 255);
            const uint32_t r = 200 * a / 255, g = ((60 ^ (x & 0x1f)) * a) / 255, b = 90 * a / 255;
            px[static_cast<std::size_t>(y) * size + x] = a << 24 | r << 16 | g << 8 | b;
        }
    return px;
}

std::vector<uint32_t> background(int w, int h) {
    std::vector<uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<std::size_t>(y) * w + x] = 0xff000000u | static_cast<uint32_t>(x / 3) << 16 |
                                                      static_cast<uint32_t>((y / 4) & 0xff) << 8 |
                                                      static_cast<uint32_t>((x + y) & 0xff);
    return px;
}

struct Case {
    int size, width, height;  // picture (size 0: the background)
    double scaleX, scaleY, x, y;  // drawn size over picture size; place on the surface
    uint8_t opacity;
};

const Case kCases[] = {
    {200, 200, 200, 0.75, 0.75, 300.25, 400.25, 255},
    {200, 200, 200, 1.0, 1.0, 300.25, 400.25, 255},
    {200, 200, 200, 1.25, 1.25, 300.25, 400.25, 255},
    {200, 200, 200, 1.1, 1.1, 300.25, 400.25, 128},
    {0, 768, 1024, kW / 768.0, kH / 1024.0, 0, 0, 255},
    {24, 24, 24, 0.5, 0.5, 300.25, 400.25, 255},
};

void BM_Upright(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    const std::vector<uint32_t> picture = c.size ? roundItem(c.size) : background(c.width, c.height);
    std::vector<uint32_t> surface = background(kW, kH);
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(1 / c.scaleX);
    t.matrix[1][1] = pixman_double_to_fixed(1 / c.scaleY);
    t.matrix[0][2] = pixman_double_to_fixed(-c.x / c.scaleX);
    t.matrix[1][2] = pixman_double_to_fixed(-c.y / c.scaleY);
    const eng::PixelRect area{static_cast<int>(c.x), static_cast<int>(c.y),
                              std::min(kW, static_cast<int>(std::ceil(c.x + c.width * c.scaleX))),
                              std::min(kH, static_cast<int>(std::ceil(c.y + c.height * c.scaleY)))};
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, c.width, c.height,
                                                   const_cast<uint32_t*>(picture.data()), c.width * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, surface.data(), kW * 4);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    const pixman_color_t color{0, 0, 0, static_cast<uint16_t>(c.opacity * 257)};
    pixman_image_t* mask = c.opacity < 255 ? pixman_image_create_solid_fill(&color) : nullptr;
    eng::UprightSource source;
    eng::uprightSource(picture.data(), c.width, c.height, c.width, t.matrix, source);
    const int loop = static_cast<int>(state.range(1));
    for (auto _ : state) {
        if (loop == 0)
            pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, area.x0, area.y0, 0, 0, area.x0, area.y0,
                                     area.x1 - area.x0, area.y1 - area.y0);
        else
            eng::drawUprightBilinear(source, surface.data(), kW, 0, 0, area, c.opacity, loop == 1);
        benchmark::ClobberMemory();
    }
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    state.counters["Mpix_s"] = benchmark::Counter(static_cast<double>(area.area()) * state.iterations() / 1e6,
                                                  benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Upright)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1, 2}})
    ->ArgNames({"case", "loop"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
