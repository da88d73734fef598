// The paint surface on a 500 x 450 canvas (the size of the larger dish layers):
// - BM_CopyStamp / BM_CopyStampLiteral: random circular COPY stamps of radius 35 without a mask,
//   through the row-span pass and through the literal per-pixel loop of the tests; the first also
//   reports the literal loop's time on the same stamps and how many times faster it is.
// - BM_StrokeTick: one full tick of a finger stroke as the rooms make it (moves of about 10 pixels,
//   each a circle and its band stamps): 100 stamps and the texture upload. Reports the bytes that
//   tick writes (the stamps' rows, as queued, plus the rows of the painted rectangle the upload
//   converts), the time memcpy takes to copy the same pieces
//   (memcpy_us) and the same bytes as one block (flat_memcpy_us), the tick's ratio to the first
//   (x_memcpy), and the tick split into its rasterising pass (pass_us) and its upload (upload_us).
//   Variants: no mask, a mask (a round dish), and COVER at radius 25 with 50 stamps a tick, without
//   and with the mask.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "paint/DrawImageManager.h"
#include "platform/Director.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "tests/paint_reference.h"

using namespace eng;

namespace {

constexpr int kWidth = 500, kHeight = 450;

class BenchSurface : public DrawImageManager {
public:
    static BenchSurface* create() { return createAutoreleased<BenchSurface>(); }
    using DrawManager::drawList;
    using DrawManager::forEachSpan;
    using DrawManager::pendingList;
};

RefPtr<Image> randomPicture(std::mt19937& rng, int transparentPercent) {
    std::vector<uint8_t> px(static_cast<std::size_t>(kWidth) * kHeight * 4);
    std::uniform_int_distribution<int> byte(0, 255), percent(0, 99);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        for (int k = 0; k < 3; ++k) px[i + k] = static_cast<uint8_t>(byte(rng));
        px[i + 3] = percent(rng) < transparentPercent ? 0 : 255;
    }
    return RefPtr<Image>(Image::createWithData(kWidth, kHeight, px.data()));
}

// A round dish: open inside an ellipse filling most of the canvas, closed outside.
RefPtr<Image> dishMask() {
    std::vector<uint8_t> px(static_cast<std::size_t>(kWidth) * kHeight * 4, 0);
    for (int row = 0; row < kHeight; ++row)
        for (int x = 0; x < kWidth; ++x) {
            const double u = (x - kWidth / 2.0) / (kWidth * 0.45), v = (row - kHeight / 2.0) / (kHeight * 0.45);
            px[(static_cast<std::size_t>(row) * kWidth + x) * 4 + 3] = u * u + v * v < 1 ? 255 : 0;
        }
    return RefPtr<Image>(Image::createWithData(kWidth, kHeight, px.data()));
}

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

template <class Fn>
double medianNanoseconds(int runs, Fn&& fn) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        benchmark::ClobberMemory();
        times.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
    }
    return median(times);
}

// --- single stamps ----------------------------------------------------------------------------

std::vector<DrawRect> randomCircles(int count, int radius) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(0, kWidth - 1), y(1, kHeight);
    std::vector<DrawRect> stamps;
    for (int i = 0; i < count; ++i) {
        const int cx = x(rng), cy = y(rng);
        stamps.push_back({cx - radius, cx + radius, cy - radius, cy + radius, cx, cy, true});
    }
    return stamps;
}

struct CopyStamps {
    std::mt19937 rng{3};
    RefPtr<Image> canvas = randomPicture(rng, 100);
    RefPtr<Image> paint = randomPicture(rng, 10);
    std::vector<DrawRect> stamps = randomCircles(1024, 35);
};

double literalNanosecondsPerStamp(CopyStamps& s) {
    paintref::Surface ref{s.canvas.get(), s.paint.get(), nullptr, 35};
    std::vector<DrawRect> one(1);
    const double all = medianNanoseconds(5, [&] {
        for (const DrawRect& stamp : s.stamps) {
            one[0] = stamp;
            paintref::pass(ref, COPY, one);
        }
    });
    return all / static_cast<double>(s.stamps.size());
}

void BM_CopyStamp(benchmark::State& state) {
    CopyStamps s;
    RefPtr<BenchSurface> surface(BenchSurface::create());
    surface->setInitImage(s.canvas.get());
    surface->setDrawImage(s.paint.get());
    surface->setRadius(35);
    surface->drawList.resize(1);
    std::size_t i = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        surface->drawList[0] = s.stamps[i++ % s.stamps.size()];
        surface->drawCopyData();
        benchmark::ClobberMemory();
    }
    const double perStamp = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
                            static_cast<double>(state.iterations());
    const double literal = literalNanosecondsPerStamp(s);
    state.counters["literal_ns"] = literal;
    state.counters["x_faster"] = literal / perStamp;
}

void BM_CopyStampLiteral(benchmark::State& state) {
    CopyStamps s;
    paintref::Surface ref{s.canvas.get(), s.paint.get(), nullptr, 35};
    std::vector<DrawRect> one(1);
    std::size_t i = 0;
    for (auto _ : state) {
        one[0] = s.stamps[i++ % s.stamps.size()];
        paintref::pass(ref, COPY, one);
        benchmark::ClobberMemory();
    }
}

// --- a finger stroke, tick by tick ------------------------------------------------------------

// The stamps a finger queues going to and fro across the canvas in moves of about 10 pixels.
std::vector<DrawRect> fingerStroke(BenchSurface& surface) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> wobble(-3.f, 3.f), step(8.f, 12.f);
    surface.pendingList.clear();
    Vec2 p(30, 60);
    surface.onBeganTouch(p);
    float dir = 1;
    while (p.y < kHeight - 40) {
        p.x += dir * step(rng);
        p.y += wobble(rng);
        if (p.x > kWidth - 30 || p.x < 30) {
            dir = -dir;
            p.y += 40;
        }
        surface.onMovedTouch(p, true);
    }
    std::vector<DrawRect> stamps = surface.pendingList;
    surface.pendingList.clear();
    return stamps;
}

void BM_StrokeTick(benchmark::State& state) {
    const DRAWTYPE type = static_cast<DRAWTYPE>(state.range(0));
    const bool masked = state.range(1) != 0;
    const int radius = static_cast<int>(state.range(2));
    const std::size_t perTick = type == COVER ? DrawImageManager::kCoverStampsPerTick : DrawImageManager::kStampsPerTick;

    std::mt19937 rng(5);
    RefPtr<Image> canvas = randomPicture(rng, 100);
    RefPtr<Image> paint = randomPicture(rng, 5);
    RefPtr<Image> mask = masked ? dishMask() : RefPtr<Image>();
    RefPtr<Sprite> layer(Sprite::createWithTexture(Texture::create(*canvas)));
    RefPtr<BenchSurface> surface(BenchSurface::create());
    surface->setTarget(layer.get());
    surface->setInitImage(canvas.get());
    surface->setDrawImage(paint.get());
    surface->setRangeImage(mask.get());
    surface->setRadius(radius);
    surface->setDrawType(type);
    surface->setIsAuto(true);
    const std::vector<DrawRect> stroke = fingerStroke(*surface);
    const std::size_t ticks = stroke.size() / perTick;

    // What each tick writes: the rows of its stamps, then the canvas rows it uploads.
    struct Piece {
        std::size_t offset, bytes;
    };
    std::vector<std::vector<Piece>> tickPieces(ticks);
    double bytesPerTick = 0;
    for (std::size_t t = 0; t < ticks; ++t) {
        int first = kHeight, last = 0, left = kWidth, right = 0;
        for (std::size_t k = t * perTick; k < (t + 1) * perTick; ++k)
            surface->forEachSpan(stroke[k], kWidth, kHeight, [&](int y, int x0, int x1) {
                const int row = kHeight - y;
                tickPieces[t].push_back({4 * (static_cast<std::size_t>(row) * kWidth + x0),
                                         4 * static_cast<std::size_t>(x1 - x0 + 1)});
                first = std::min(first, row);
                last = std::max(last, row + 1);
                left = std::min(left, x0);
                right = std::max(right, x1 + 1);
            });
        // The upload converts the rectangle the tick painted, row by row.
        for (int row = first; row < last; ++row)
            tickPieces[t].push_back({4 * (static_cast<std::size_t>(row) * kWidth + left),
                                     4 * static_cast<std::size_t>(right - left)});
        for (const Piece& piece : tickPieces[t]) bytesPerTick += static_cast<double>(piece.bytes);
    }
    bytesPerTick /= static_cast<double>(ticks);

    // The memcpy floor: the same pieces copied between two canvas-sized buffers, and the same
    // number of bytes as one block.
    std::vector<uint8_t> from(canvas->pixels()), to(canvas->getDataLen());
    std::size_t t = 0;
    const double piecesNs = medianNanoseconds(201, [&] {
        for (const Piece& piece : tickPieces[t]) std::memcpy(to.data() + piece.offset, from.data() + piece.offset, piece.bytes);
        benchmark::DoNotOptimize(to.data());
        t = (t + 1) % ticks;
    });
    std::vector<uint8_t> flatFrom(static_cast<std::size_t>(bytesPerTick) + 64, 1), flatTo(flatFrom.size());
    const double flatNs = medianNanoseconds(201, [&] {
        std::memcpy(flatTo.data(), flatFrom.data(), static_cast<std::size_t>(bytesPerTick));
        benchmark::DoNotOptimize(flatTo.data());
    });

    // The first tick gives the sprite its canvas texture; the measured ones refresh it.
    surface->pendingList.assign(stroke.begin(), stroke.begin() + static_cast<std::ptrdiff_t>(perTick));
    surface->onDrawTick(DrawImageManager::kTickInterval);
    t = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto begin = stroke.begin() + static_cast<std::ptrdiff_t>(t * perTick);
        surface->pendingList.assign(begin, begin + static_cast<std::ptrdiff_t>(perTick));
        surface->onDrawTick(DrawImageManager::kTickInterval);
        benchmark::ClobberMemory();
        t = (t + 1) % ticks;
    }
    const double perTickNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
                             static_cast<double>(state.iterations());
    // The same ticks again, timing the pass and the upload apart.
    {
        double passNs = 0, upNs = 0;
        for (int rep = 0; rep < 200; ++rep) {
            const auto begin = stroke.begin() + static_cast<std::ptrdiff_t>(t * perTick);
            surface->drawList.assign(begin, begin + static_cast<std::ptrdiff_t>(perTick));
            auto a = std::chrono::steady_clock::now();
            if (type == COPY) surface->drawCopyData(); else surface->drawCoverData();
            auto b = std::chrono::steady_clock::now();
            surface->addSpriteTexture();
            auto c = std::chrono::steady_clock::now();
            passNs += std::chrono::duration<double, std::nano>(b - a).count();
            upNs += std::chrono::duration<double, std::nano>(c - b).count();
            t = (t + 1) % ticks;
        }
        state.counters["pass_us"] = passNs / 200 / 1000;
        state.counters["upload_us"] = upNs / 200 / 1000;
    }
    state.counters["stamps"] = static_cast<double>(perTick);
    state.counters["KB_written"] = bytesPerTick / 1024;
    state.counters["memcpy_us"] = piecesNs / 1000;
    state.counters["flat_memcpy_us"] = flatNs / 1000;
    state.counters["x_memcpy"] = perTickNs / piecesNs;
    Director::getInstance()->reset();
}

BENCHMARK(BM_CopyStamp)->Unit(benchmark::kNanosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CopyStampLiteral)->Unit(benchmark::kNanosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
// Arguments: mode, mask, radius.
BENCHMARK(BM_StrokeTick)
    ->ArgNames({"mode", "mask", "r"})
    ->Args({COPY, 0, 35})
    ->Args({COPY, 1, 35})
    ->Args({COVER, 0, 25})
    ->Args({COVER, 1, 25})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
