// The audio engine: one background music track and any number of effects, with music and effect
// volumes, pause and resume. It keeps the logical state itself (effect ids, what plays, what is
// paused, volumes), so the game sees the same behaviour with a real device, a recording back-end or
// no back-end at all; the back-end only makes the sound. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioBackend.h"

namespace eng {

class AudioEngine {
  public:
    enum class EffectState { Stopped, Playing, Paused };

    // At most this many effects sound at once; playing one more stops the oldest.
    static constexpr std::size_t kMaxEffects = 32;

    static AudioEngine* getInstance();

    // Takes over the back-end (nullptr: none). Playback starts afresh on it; volumes carry over.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return backend_.get(); }

    // Folder that sound file names are relative to. Empty: names are used as they stand.
    void setAssetRoot(const std::string& dir) { assetRoot_ = dir; }
    const std::string& getAssetRoot() const { return assetRoot_; }
    std::string fullPath(const std::string& file) const;

    // Background music. A new track replaces the current one and starts from its beginning.
    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // True while a track plays and is not paused.
    bool isBackgroundMusicPlaying() const;
    // The current track, playing or paused; empty when stopped.
    std::string getBackgroundMusicFile() const;

    // Plays an effect and returns its id (never 0; 0 only for an empty file name, which plays nothing).
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.f, float pan = 0.f,
                        float gain = 1.f);
    // Unknown or finished ids are ignored.
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void pauseAllEffects();
    // Resumes every paused effect, however it was paused.
    void resumeAllEffects();
    EffectState getEffectState(unsigned id) const;

    // Volumes are clamped to 0..1 (NaN counts as 0).
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);

    // Back to the start-up state: no back-end, nothing playing, volumes 1, no asset root (for tests).
    void reset();

  private:
    AudioEngine() = default;

    enum class MusicState { Stopped, Playing, Paused };
    struct Effect {
        unsigned id;
        std::string file;
        bool loop;
        bool paused;
    };

    bool backendReportsEnds() const { return backend_ && backend_->available(); }
    // Forgets the track and the effects that have stopped sounding by themselves.
    void forgetFinished();
    Effect* findEffect(unsigned id);
    const Effect* findEffect(unsigned id) const;
    unsigned nextId();

    std::unique_ptr<AudioBackend> backend_;
    std::string assetRoot_;
    std::string musicFile_;
    MusicState musicState_ = MusicState::Stopped;
    std::vector<Effect> effects_;  // oldest first
    unsigned lastId_ = 0;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
};

}  // namespace eng
