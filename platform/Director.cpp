#include "platform/Director.h"

#include <limits>

#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/SkeletonAnimation.h"
#include "platform/TextureCache.h"

namespace eng {

Director* Director::getInstance() {
    static Director director;
    return &director;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    running_ = RefPtr<Scene>(scene);
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    // A second request before the change is applied replaces the first, whose scene then never
    // enters.
    next_ = RefPtr<Scene>(scene);
}

void Director::applyPendingScene() {
    if (!next_) return;
    RefPtr<Scene> old = running_;
    running_ = next_;
    // Cleared before onEnter, so that a scene change requested from inside onEnter stays queued
    // for the next step.
    next_.reset();
    running_->onEnter();
    if (old) {
        old->onExit();
        old->cleanup();
    }
    // The old scene goes here unless someone else still holds it; then the pictures only it
    // showed join the texture cache's reserve, which keeps to its budget.
    old.reset();
    TextureCache::getInstance()->trimUnused();
}

namespace {
// A slice of a frame for decoding ahead: with the drawing it leaves the frame within two frames'
// budget.
constexpr double kDecodeAheadMs = 12.0;
}  // namespace

void Director::step(float dt) {
    if (paused_) return;
    if (beforeStep_) beforeStep_();
    applyPendingScene();
    scheduler_.update(dt);
    actions_.update(dt);
    AutoreleasePool::instance().drain();
    // Without decoding threads, pictures asked for ahead (the next room's, while the loading
    // picture shows) are decoded a slice a frame, but not once the new scene is built.
    if (!next_) TextureCache::getInstance()->decodeAhead(kDecodeAheadMs);
    ++frames_;
    totalTime_ += dt;
    if (afterStep_) afterStep_();
}

bool Director::isAtRest() const {
    if (paused_) return true;
    if (next_ || events_.hasTouches() || actions_.hasRunningActions()) return false;
    return !scheduler_.anyRunningUpdate([](const Node* node) {
        if (auto* particles = dynamic_cast<const ParticleSystem*>(node))
            return particles->isActive() || particles->getParticleCount() > 0;
        if (auto* skeleton = dynamic_cast<const SkeletonAnimation*>(node)) return skeleton->isPlaying();
        return true;  // an update of unknown effect
    });
}

double Director::secondsToNextTimer() const {
    return paused_ ? std::numeric_limits<double>::infinity() : scheduler_.secondsToNextTimer();
}

void Director::reset() {
    RefPtr<Scene> old = running_;
    RefPtr<Scene> pending = next_;
    // The members are emptied before the exit callbacks, which therefore find no running scene.
    running_.reset();
    next_.reset();
    if (old) {
        old->onExit();
        old->cleanup();
    }
    // The pending scene never entered, so it gets cleanup but no onExit.
    if (pending) pending->cleanup();
    old.reset();
    pending.reset();
    AutoreleasePool::instance().drain();
    scheduler_.clear();
    actions_.clear();
    events_.clear();
    paused_ = false;
    frames_ = 0;
    totalTime_ = 0;
}

}  // namespace eng
