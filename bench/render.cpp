// The busiest frame the game draws: a full-window background scaled from the 768 x 1024 design and
// 60 sprites (most scaled only, ten turned, ten fading, two tinted), at the design size and at a
// 1080 x 1920 phone. Reports the frame time and its ratio to copying the framebuffer once.
//
// BM_Frame is a still frame (the renderer draws still scaled pictures from resampled copies);
// BM_FrameMoving moves every sprite by a fraction of a pixel each frame, so that everything is
// resampled every frame: the worst case, a room where everything is animated. The third argument
// picks the renderer: 0 today's (RenderOptions::baseline), 1 the current one, 2 the current one
// on the calling thread only; all run side by side in one run. BM_TurnedLoop is the turned
// pictures' bilinear loop alone, four pixels at a time and one at a time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Director.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/Turned.h"

using namespace eng;

namespace {

// Opaque background with some structure, so the copy isn't of a constant.
Texture* makeBackground() {
    const int w = 768, h = 1024;
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x / 3);
            p[1] = static_cast<uint8_t>(y / 4);
            p[2] = static_cast<uint8_t>((x + y) & 0xff);
            p[3] = 255;
        }
    return Texture::createWithData(px.data(), w, h);
}

// A round item with soft edges on a transparent square, like most game pictures.
Texture* makeItem(int size, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(static_cast<std::size_t>(size) * size * 4);
    const float c = size / 2.f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            const float a = std::clamp(c - d, 0.f, 1.f);
            uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = r;
            p[1] = static_cast<uint8_t>(g ^ (x & 0x1f));
            p[2] = b;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    return Texture::createWithData(px.data(), size, size);
}

struct BusyFrame {
    RefPtr<Scene> scene;
    std::vector<Node*> sprites;  // owned by the scene
    int width, height;

    BusyFrame(int w, int h) : width(w), height(h) {
        Director::getInstance()->setWinSize({static_cast<float>(w), static_cast<float>(h)});
        scene = RefPtr<Scene>(Scene::create());
        const float sx = w / 768.f, sy = h / 1024.f;
        Sprite* bg = Sprite::createWithTexture(makeBackground());
        bg->setPosition(w / 2.f, h / 2.f);
        bg->setScale(sx, sy);
        scene->addChild(bg);

        std::vector<Texture*> items;
        const int sizes[] = {96, 128, 160, 200, 256, 180};
        for (int i = 0; i < 6; ++i)
            items.push_back(makeItem(sizes[i], static_cast<uint8_t>(40 * i), static_cast<uint8_t>(200 - 30 * i),
                                     static_cast<uint8_t>(90 + 20 * i)));
        unsigned seed = 12345;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xffff;
        };
        const float small = std::min(sx, sy);
        for (int i = 0; i < 60; ++i) {
            Sprite* s = Sprite::createWithTexture(items[static_cast<std::size_t>(i) % items.size()]);
            s->setPosition(static_cast<float>(next() % static_cast<unsigned>(w)),
                           static_cast<float>(next() % static_cast<unsigned>(h)));
            s->setScale(small * (0.75f + (next() % 50) / 100.f));
            if (i >= 38 && i < 48) s->setRotation(static_cast<float>(next() % 360));
            if (i >= 48 && i < 58) s->setOpacity(static_cast<uint8_t>(80 + next() % 150));
            if (i >= 58) s->setColor({255, static_cast<uint8_t>(120 + i), 60});
            scene->addChild(s);
            sprites.push_back(s);
        }
        AutoreleasePool::instance().drain();
    }
};

// Median time of copying a framebuffer of this size: the memory floor of any frame.
double memcpyNanoseconds(int w, int h) {
    const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
    std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
    std::vector<double> times;
    for (int i = 0; i < 101; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        times.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(times.begin(), times.begin() + 50, times.end());
    return times[50];
}

enum class Kind { still, stillRgba, moving };

void runFrames(benchmark::State& state, Kind kind) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    BusyFrame frame(w, h);
    Renderer renderer;
    RenderOptions options;
    if (state.range(2) == 0) options = RenderOptions::baseline();
    if (state.range(2) == 2) options.threads = 1;
    renderer.setOptions(options);
    // Warm: framebuffer, masks, tinted copies and (for a still frame) resampled copies exist.
    renderer.render(frame.scene.get(), w, h);
    renderer.render(frame.scene.get(), w, h);
    const double floorNs = memcpyNanoseconds(w, h);
    float nudge = 0.25f;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (kind == Kind::moving) {
            for (Node* s : frame.sprites) s->setPosition(s->getPositionX() + nudge, s->getPositionY() + nudge);
            nudge = -nudge;
        }
        if (kind == Kind::stillRgba)
            benchmark::DoNotOptimize(renderer.renderFrame(frame.scene.get(), w, h).data());
        else
            renderer.render(frame.scene.get(), w, h);
        benchmark::ClobberMemory();
    }
    const double perFrame =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
        static_cast<double>(state.iterations());
    // What the last frame redrew: how many boxes, and how much of the window they cover.
    long area = 0;
    for (const PixelRect& r : renderer.changedRects()) area += r.area();
    state.counters["boxes"] = static_cast<double>(renderer.changedRects().size());
    state.counters["redrawn"] = static_cast<double>(area) / (static_cast<double>(w) * h);
    state.counters["memcpy_us"] = floorNs / 1000.0;
    state.counters["x_memcpy"] = perFrame / floorNs;
    Director::getInstance()->reset();
}

// The window's frame: drawn into the premultiplied framebuffer the host uploads.
void BM_Frame(benchmark::State& state) { runFrames(state, Kind::still); }
// The same plus the straight RGBA copy that screenshots and the headless runner read.
void BM_FrameRgba(benchmark::State& state) { runFrames(state, Kind::stillRgba); }
// Every sprite moves: nothing is drawn from a resampled copy.
void BM_FrameMoving(benchmark::State& state) { runFrames(state, Kind::moving); }

void BM_FramebufferCopy(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * state.range(1) * 4;
    std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}

// A round 200 x 200 picture with soft edges, turned by 30 degrees at 1.1 times its size, over an
// opaque surface; the second argument is the opacity.
void BM_TurnedLoop(benchmark::State& state) {
    const int size = 200, w = 300;
    std::vector<uint32_t> picture(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - size / 2.f, y + 0.5f - size / 2.f);
            const auto a = static_cast<uint32_t>(std::clamp(size / 2.f - d, 0.f, 1.f) * 255);
            picture[static_cast<std::size_t>(y) * size + x] = a << 24 | (a * (x & 0xff) / 255) << 16 | a / 2 << 8 | a / 3;
        }
    std::vector<uint32_t> surface(static_cast<std::size_t>(w) * w, 0xff336699u);
    const double t = 30 * 3.14159265358979 / 180, k = 1 / 1.1, c = w / 2.0;
    const double ia = std::cos(t) * k, ic = std::sin(t) * k, ib = -ic, id = ia;
    const AffineSource s{picture.data(), size, size, size, ia, ic, size / 2.0 - ia * c - ic * c,
                         ib, id, size / 2.0 - ib * c - id * c};
    const PixelRect box{0, 0, w, w};
    const bool simd = state.range(0) != 0;
    const auto opacity = static_cast<uint8_t>(state.range(1));
    for (auto _ : state) {
        compositeAffineBilinear(s, surface.data(), w, 0, 0, box, box, opacity, simd);
        benchmark::ClobberMemory();
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Args({768, 1024})->Args({1080, 1920});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
}

void sizesAndRenderers(benchmark::internal::Benchmark* b) {
    for (int renderer : {0, 1, 2}) b->Args({768, 1024, renderer})->Args({1080, 1920, renderer});
    b->ArgNames({"w", "h", "renderer"});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Frame)->Apply(sizesAndRenderers);
BENCHMARK(BM_FrameRgba)->Apply(sizesAndRenderers);
BENCHMARK(BM_FrameMoving)->Apply(sizesAndRenderers);
BENCHMARK(BM_FramebufferCopy)->Apply(sizes);
BENCHMARK(BM_TurnedLoop)->ArgsProduct({{1, 0}, {255, 140}})->ArgNames({"simd", "opacity"})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
