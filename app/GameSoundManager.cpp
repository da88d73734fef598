/*
 * Puts a pause flag in front of music and effect requests and remembers the ids of named loops.
 * While the flag is set, new requests are dropped, not queued. The stop methods ignore the flag,
 * so a loop can be ended during a pause.
 */
#include "app/GameSoundManager.h"

#include <algorithm>

#include "platform/AudioEngine.h"

namespace {
eng::AudioEngine* audio() { return eng::AudioEngine::getInstance(); }
}  // namespace

GameSoundManager* GameSoundManager::getInstance() {
    static GameSoundManager instance;
    return &instance;
}

void GameSoundManager::playBgSound(const std::string& file) {
    if (isPauseSound_) return;
    audio()->playBackgroundMusic(file, true);
}

void GameSoundManager::playEffect(const std::string& file) {
    if (isPauseSound_) return;
    audio()->playEffect(file, false, 1.f, 0.f, 1.f);
}

void GameSoundManager::playLoopEffect(const std::string& file, bool loop) {
    if (isPauseSound_) return;
    // A name is listed once: a second request is ignored until the first entry has been removed by
    // one of the stop methods or reset.
    if (std::any_of(loops_.begin(), loops_.end(), [&](const LOOP_EFFECT& e) { return e.fileName == file; })) return;
    loops_.push_back({file, audio()->playEffect(file, loop, 1.f, 0.f, 1.f)});
}

void GameSoundManager::stopLoopEffect(const std::string& file) {
    auto it = std::find_if(loops_.begin(), loops_.end(), [&](const LOOP_EFFECT& e) { return e.fileName == file; });
    if (it == loops_.end()) return;
    audio()->stopEffect(it->effectId);
    loops_.erase(it);
}

void GameSoundManager::stopAllEffect() {
    for (const auto& e : loops_) audio()->stopEffect(e.effectId);
    loops_.clear();
}

// Leaves the loop list as it is; stopAllEffect is the call that empties it.
void GameSoundManager::stopAllAllEffect() { audio()->stopAllEffects(); }

void GameSoundManager::pauseSound() {
    // The flag blocks new sounds, and the engine call pauses only the music, so effects already
    // playing run on.
    isPauseSound_ = true;
    audio()->pauseBackgroundMusic();
}

void GameSoundManager::resumeSound() {
    isPauseSound_ = false;
    audio()->resumeBackgroundMusic();
}

void GameSoundManager::DidEnterBackground() {
    audio()->pauseBackgroundMusic();
    audio()->pauseAllEffects();
}

void GameSoundManager::WillEnterForeground() {
    // Music paused through pauseSound stays paused when the game returns.
    if (!isPauseSound_) audio()->resumeBackgroundMusic();
}

void GameSoundManager::reset() {
    isPauseSound_ = false;
    loops_.clear();
}
