// Sound through SDL2_mixer, for the desktop host. Without an audio device it stays silent after one
// log line; a file that is missing or cannot be decoded is logged once by name and then stays
// silent. Effects are decoded once and kept by file name.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/AudioBackend.h"
#include "platform/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class SdlAudioBackend : public AudioBackend {
  public:
    // One mixing channel per effect the engine lets sound at once.
    static constexpr int kChannels = static_cast<int>(AudioEngine::kMaxEffects);

    // Opens the default audio device (initialising SDL's audio part if the host has not). Destroy it
    // (AudioEngine::setBackend(nullptr)) before the host calls SDL_Quit. quietDrivers keeps what the
    // sound drivers print while the device is looked for off stderr (our own line still comes).
    explicit SdlAudioBackend(bool quietDrivers = false);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    bool available() const override { return open_; }

    void playMusic(const std::string& file, const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicDone() const override;

    void playEffect(unsigned id, const std::string& file, const std::string& path, bool loop, float pitch,
                    float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void setEffectsVolume(float volume) override;
    bool isEffectDone(unsigned id) const override;

    void preloadEffect(const std::string& file, const std::string& path) override;
    void unloadEffect(const std::string& file, const std::string& path) override;

  private:
    struct Playing {
        int channel;
        float gain;
    };

    // The cached chunk, loading it on first use; nullptr (logged once) when it cannot be had.
    Mix_Chunk* chunk(const std::string& file, const std::string& path);
    void freeMusic();
    // The channel an id plays on, or -1.
    int channelOf(unsigned id) const;
    void applyChannelVolume(int channel, float gain) const;

    bool open_ = false;
    bool initedAudio_ = false;  // we initialised SDL's audio part, so we shut it down
    Mix_Music* music_ = nullptr;
    bool musicStarted_ = false;
    bool musicPaused_ = false;
    float effectsVolume_ = 1.f;
    std::map<std::string, Mix_Chunk*> chunks_;  // nullptr: could not be loaded
    std::set<std::string> badMusic_;            // tracks already reported as unloadable
    std::map<unsigned, Playing> playing_;       // effect id -> channel
    std::vector<unsigned> channelOwner_;        // channel -> effect id (0: none)
};

}  // namespace eng
