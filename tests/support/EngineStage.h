// A bare running scene for engine-level tests: the director runs an empty scene with the asset
// pack as the asset folder; wait() steps simulated 1/60 s frames.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Director.h"
#include "platform/Scene.h"
#include "platform/TextureCache.h"

namespace test {

class EngineStage : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        eng::TextureCache::setAssetRoot(BENTO_ASSET_DIR);
        director = eng::Director::getInstance();
        scene = eng::Scene::create();
        director->runWithScene(scene);
        director->applyPendingScene();
    }
    void TearDown() override {
        director->reset();
        eng::TextureCache::getInstance()->removeAll();
        eng::TextureCache::setAssetRoot("");
    }
    void wait(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) director->step(kFrame);
    }

    eng::Director* director = nullptr;
    eng::Scene* scene = nullptr;
};

}  // namespace test
