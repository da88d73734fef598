#include "platform/Director.h"

#include "platform/Scene.h"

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
    next_ = RefPtr<Scene>(scene);
}

void Director::applyPendingScene() {
    if (!next_) return;
    RefPtr<Scene> old = running_;
    running_ = next_;
    next_.reset();
    running_->onEnter();
    if (old) {
        old->onExit();
        old->cleanup();
    }
    // `old` drops the last reference here unless someone else still holds the scene.
}

void Director::step(float dt) {
    if (paused_) return;
    if (beforeStep_) beforeStep_();
    applyPendingScene();
    scheduler_.update(dt);
    actions_.update(dt);
    AutoreleasePool::instance().drain();
    ++frames_;
    totalTime_ += dt;
    if (afterStep_) afterStep_();
}

void Director::reset() {
    RefPtr<Scene> old = running_;
    RefPtr<Scene> pending = next_;
    running_.reset();
    next_.reset();
    if (old) {
        old->onExit();
        old->cleanup();
    }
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
