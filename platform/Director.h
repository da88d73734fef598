// The scene runner: window size, the running scene, the frame step and the shared services.
// Real time comes only from the host; tests and the headless runner step simulated time.
#pragma once

#include <functional>

#include "platform/ActionManager.h"
#include "platform/EventDispatcher.h"
#include "platform/Scheduler.h"
#include "platform/Types.h"

namespace eng {

class Scene;

class Director {
public:
    static Director* getInstance();

    void setWinSize(const Size& size) { winSize_ = size; }
    const Size& getWinSize() const { return winSize_; }
    Size getVisibleSize() const { return winSize_; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }

    void setAnimationInterval(float seconds) { interval_ = seconds; }
    float getAnimationInterval() const { return interval_; }

    void runWithScene(Scene* scene);
    // The new scene takes over at the next frame boundary: it enters, then the old one leaves
    // and is destroyed (with everything only it holds).
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    // Applies a pending scene change now (the frame step does it first).
    void applyPendingScene();

    // Stops the frame loop: no actions, timers or drawing until resume.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // One frame: a pending scene change, schedules, actions, then the autorelease pool.
    void step(float dt);
    unsigned long getTotalFrames() const { return frames_; }
    // Called around every step that runs (tools that watch each frame: the real-frame benchmark).
    void setStepHooks(std::function<void()> before, std::function<void()> after) {
        beforeStep_ = std::move(before);
        afterStep_ = std::move(after);
    }

    // Nothing on the screen changes by itself at the next frame: no scene change pending, no finger
    // down, no action running, no particle alive or emitting, no skeleton playing, no other per-frame
    // update. Timers are left out: secondsToNextTimer() says when the next one fires. A host may
    // stop drawing while this holds and sleep until the next input or timer.
    bool isAtRest() const;
    // Seconds of frame time until the next timer fires (infinity when none, or while paused).
    double secondsToNextTimer() const;
    double getTotalTime() const { return totalTime_; }

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    EventDispatcher& getEventDispatcher() { return events_; }

    // Tears everything down: the running and pending scenes, all schedules, actions and listeners.
    void reset();

private:
    Director() = default;
    // The services come first so that they are destroyed last: a scene still running at exit
    // drops its nodes' actions, schedules and listeners while the services are there.
    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    Size winSize_{768, 1024};
    float interval_ = 1.f / 60.f;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool paused_ = false;
    unsigned long frames_ = 0;
    double totalTime_ = 0;
    std::function<void()> beforeStep_, afterStep_;
};

}  // namespace eng
