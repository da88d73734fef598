// What a sound output must provide to the audio engine. The engine owns the logical state (effect
// ids, what plays, volumes) and tells the back-end what to do; a back-end only makes (or records)
// the sound. Effects are addressed by the engine's ids, so a back-end maps them to its channels.
//
// Every call carries the file name as the game gave it ("buttonup.mp3") and the resolved path under
// the asset root. Values arrive already clamped: volumes and gain in 0..1, pan in -1..1, pitch > 0.
#pragma once

#include <string>

namespace eng {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // False when there is no device to play on; the engine then keeps its own state only.
    virtual bool available() const = 0;

    // Background music: at most one track. Playing a new track replaces the old one.
    virtual void playMusic(const std::string& file, const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    // True once the track has stopped sounding by itself (a non-looping track reached its end, or
    // it could not be played at all). Not true while paused.
    virtual bool isMusicDone() const = 0;

    // Effects. The id is new for every play and never 0.
    virtual void playEffect(unsigned id, const std::string& file, const std::string& path, bool loop,
                            float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    // Applies to every effect, on top of each effect's own gain.
    virtual void setEffectsVolume(float volume) = 0;
    // True once the effect has stopped sounding by itself (see isMusicDone).
    virtual bool isEffectDone(unsigned id) const = 0;

    // Decoded-sound cache, so that the first play of an effect does not wait on the disk.
    virtual void preloadEffect(const std::string& file, const std::string& path) = 0;
    virtual void unloadEffect(const std::string& file, const std::string& path) = 0;
};

}  // namespace eng
