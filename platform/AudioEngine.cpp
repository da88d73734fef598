/*
 * Keeps the record of the current music track and the live effects, and passes each accepted
 * change on to the back-end if there is one. Calls update the record first and then the back-end,
 * so the record is the same without a device. Sounds that end by themselves are noticed only when
 * asked about: stopping, pausing and starting an effect first sweep the finished ones out, while
 * the const queries ask the back-end and leave the record alone. With no available back-end
 * nothing ends by itself, so sounds count as playing until they are stopped or replaced.
 */
#include "platform/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace eng {

namespace {

float clampUnit(float v) {
    if (!(v > 0.f)) return 0.f;  // also NaN
    return v < 1.f ? v : 1.f;
}

float clampPan(float v) {
    // std::clamp would hand NaN back unchanged, since both of its comparisons are false; the
    // centre is used instead.
    if (std::isnan(v)) return 0.f;
    return std::clamp(v, -1.f, 1.f);
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The old back-end is silenced while the record still lists its sounds. No sweep runs here, so
    // it may be told to stop effects that have already ended.
    if (backend_) {
        for (const Effect& e : effects_)
            backend_->stopEffect(e.id);
        if (musicState_ != MusicState::Stopped) backend_->stopMusic();
    }
    // lastId_ is kept, so an id handed out before the switch does not soon come to mean a new
    // effect on the next back-end.
    effects_.clear();
    musicFile_.clear();
    musicState_ = MusicState::Stopped;
    backend_ = std::move(backend);
    if (backend_) {
        backend_->setMusicVolume(musicVolume_);
        backend_->setEffectsVolume(effectsVolume_);
    }
}

std::string AudioEngine::fullPath(const std::string& file) const {
    // Absolute names bypass the root. With root "sfx" or "sfx/", "a.mp3" gives "sfx/a.mp3" either
    // way.
    if (assetRoot_.empty() || file.empty() || file.front() == '/') return file;
    if (assetRoot_.back() == '/') return assetRoot_ + file;
    return assetRoot_ + "/" + file;
}

// --- music ---------------------------------------------------------------------------------------

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (file.empty()) {
        logWarning("audio", "background music with an empty file name ignored");
        return;
    }
    musicFile_ = file;
    musicState_ = MusicState::Playing;
    if (backend_) backend_->playMusic(file, fullPath(file), loop);
}

void AudioEngine::stopBackgroundMusic() {
    // A track that has already ended is dropped here, so the back-end gets no stop for it.
    forgetFinished();
    if (musicState_ == MusicState::Stopped) return;
    musicState_ = MusicState::Stopped;
    musicFile_.clear();
    if (backend_) backend_->stopMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    forgetFinished();
    if (musicState_ != MusicState::Playing) return;
    musicState_ = MusicState::Paused;
    if (backend_) backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    // No sweep is needed, because a paused track is never taken for a finished one.
    if (musicState_ != MusicState::Paused) return;
    musicState_ = MusicState::Playing;
    if (backend_) backend_->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    if (musicState_ != MusicState::Playing) return false;
    return !(backendReportsEnds() && backend_->isMusicDone());
}

std::string AudioEngine::getBackgroundMusicFile() const {
    // Being const, this cannot drop an ended track, so it gives the answer the sweep would lead
    // to.
    if (musicState_ == MusicState::Playing && backendReportsEnds() && backend_->isMusicDone()) return {};
    return musicFile_;
}

// --- effects -------------------------------------------------------------------------------------

unsigned AudioEngine::nextId() {
    // The counter wraps to 0 after the largest unsigned value. 0 means "nothing played", and a
    // long-lived effect may still hold a low id, so both are skipped.
    do {
        ++lastId_;
    } while (lastId_ == 0 || findEffect(lastId_));
    return lastId_;
}

AudioEngine::Effect* AudioEngine::findEffect(unsigned id) {
    auto it = std::find_if(effects_.begin(), effects_.end(), [id](const Effect& e) { return e.id == id; });
    return it == effects_.end() ? nullptr : &*it;
}

const AudioEngine::Effect* AudioEngine::findEffect(unsigned id) const {
    return const_cast<AudioEngine*>(this)->findEffect(id);
}

void AudioEngine::forgetFinished() {
    if (!backendReportsEnds()) return;
    if (musicState_ == MusicState::Playing && backend_->isMusicDone()) {
        musicState_ = MusicState::Stopped;
        musicFile_.clear();
    }
    // Paused entries are kept without asking, so they can still be resumed however long they wait.
    std::erase_if(effects_, [this](const Effect& e) { return !e.paused && backend_->isEffectDone(e.id); });
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (file.empty()) {
        logWarning("audio", "effect with an empty file name ignored");
        return 0;
    }
    // Finished effects give up their places first: with 32 listed and one of them done, the new
    // effect fits and nothing is cut off.
    forgetFinished();
    if (effects_.size() >= kMaxEffects) {
        // New effects are appended and erasing keeps the order, so the front is the oldest. Paused
        // effects count towards the limit and can be the one stopped.
        unsigned oldest = effects_.front().id;
        effects_.erase(effects_.begin());
        if (backend_) backend_->stopEffect(oldest);
    }
    // Zero, negative, NaN and infinite pitches all fall back to normal speed, which keeps the
    // promise of a pitch above 0.
    if (!(pitch > 0.f) || !std::isfinite(pitch)) pitch = 1.f;
    unsigned id = nextId();
    effects_.push_back({id, file, loop, false});
    if (backend_) backend_->playEffect(id, file, fullPath(file), loop, pitch, clampPan(pan), clampUnit(gain));
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    forgetFinished();
    auto it = std::find_if(effects_.begin(), effects_.end(), [id](const Effect& e) { return e.id == id; });
    if (it == effects_.end()) return;
    effects_.erase(it);
    if (backend_) backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    forgetFinished();
    std::vector<Effect> stopping;
    // The record is already empty when the back-end gets its first stop call.
    stopping.swap(effects_);
    if (backend_)
        for (const Effect& e : stopping)
            backend_->stopEffect(e.id);
}

void AudioEngine::pauseEffect(unsigned id) {
    // Without this sweep an effect that had just ended would be marked paused, and later sweeps
    // would then keep it.
    forgetFinished();
    Effect* e = findEffect(id);
    if (!e || e->paused) return;
    e->paused = true;
    if (backend_) backend_->pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned id) {
    Effect* e = findEffect(id);
    // Only a paused effect is resumed, so a repeated call does not reach the back-end again.
    if (!e || !e->paused) return;
    e->paused = false;
    if (backend_) backend_->resumeEffect(id);
}

void AudioEngine::pauseAllEffects() {
    forgetFinished();
    for (Effect& e : effects_) {
        if (e.paused) continue;
        e.paused = true;
        if (backend_) backend_->pauseEffect(e.id);
    }
}

void AudioEngine::resumeAllEffects() {
    for (Effect& e : effects_) {
        if (!e.paused) continue;
        e.paused = false;
        if (backend_) backend_->resumeEffect(e.id);
    }
}

AudioEngine::EffectState AudioEngine::getEffectState(unsigned id) const {
    const Effect* e = findEffect(id);
    if (!e) return EffectState::Stopped;
    // The pause is tested before the back-end is asked, in the same order of precedence as in
    // forgetFinished.
    if (e->paused) return EffectState::Paused;
    if (backendReportsEnds() && backend_->isEffectDone(id)) return EffectState::Stopped;
    return EffectState::Playing;
}

// --- volumes and cache ---------------------------------------------------------------------------

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampUnit(volume);
    if (backend_) backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampUnit(volume);
    if (backend_) backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::preloadEffect(const std::string& file) {
    if (file.empty()) return;
    if (backend_) backend_->preloadEffect(file, fullPath(file));
}

void AudioEngine::unloadEffect(const std::string& file) {
    if (file.empty()) return;
    // A sound cannot be freed while it plays: its effects end first.
    for (auto it = effects_.begin(); it != effects_.end();) {
        // Names are compared as the game gave them, not as resolved paths, so "a.mp3" does not
        // match an effect started as "/sfx/a.mp3".
        if (it->file != file) {
            ++it;
            continue;
        }
        if (backend_) backend_->stopEffect(it->id);
        it = effects_.erase(it);
    }
    if (backend_) backend_->unloadEffect(file, fullPath(file));
}

void AudioEngine::reset() {
    // Goes first so that the old back-end is told to stop its sounds before it is destroyed.
    setBackend(nullptr);
    assetRoot_.clear();
    lastId_ = 0;
    musicVolume_ = 1.f;
    effectsVolume_ = 1.f;
}

}  // namespace eng
