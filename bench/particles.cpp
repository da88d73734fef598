// The particle effects at their busiest: the firework burst (about 160 stars) and the oven steam
// (about 45 puffs at 1.5 x) simulated for one frame and drawn into a 768 x 1024 window.
#include <benchmark/benchmark.h>

#include "platform/Director.h"
#include "platform/ParticleSystem.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/TextureCache.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.f / 60.f;

struct Stage {
    explicit Stage(const char* file, float scale, float warmUp) {
        TextureCache::setAssetRoot(BENTO_ASSET_DIR);
        seedRandom(1);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->applyPendingScene();
        system = ParticleSystem::create(file);
        system->setPosition(384, 512);
        system->setScale(scale);
        system->setDuration(-1);  // keep the burst at its fullest
        scene->addChild(system);
        for (float t = 0; t < warmUp; t += kFrame) Director::getInstance()->step(kFrame);
    }
    ~Stage() { Director::getInstance()->reset(); }
    Scene* scene = nullptr;
    ParticleSystem* system = nullptr;
};

void run(benchmark::State& state, const char* file, float scale) {
    Stage stage(file, scale, 1.5f);
    Renderer renderer;
    for (auto _ : state) {
        stage.system->update(kFrame);
        renderer.render(stage.scene, 768, 1024);
        benchmark::DoNotOptimize(renderer.framebuffer());
    }
    state.counters["particles"] = stage.system->getParticleCount();
}

// The same window with no particles, for the cost of the frame itself.
void BM_EmptyFrame(benchmark::State& state) {
    Stage stage("cloth_stars.plist", 1.f, 0.f);
    stage.system->stopSystem();
    Renderer renderer;
    for (auto _ : state) {
        renderer.render(stage.scene, 768, 1024);
        benchmark::DoNotOptimize(renderer.framebuffer());
    }
}

void BM_FireworkFrame(benchmark::State& state) { run(state, "cloth_stars.plist", 1.f); }
void BM_SteamFrame(benchmark::State& state) { run(state, "zhenglianqi_android.plist", 1.5f); }

}  // namespace

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FireworkFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SteamFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
