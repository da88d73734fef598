// A back-end that makes no sound and records every call as an event, for tests and the headless
// runner. Nothing ends by itself here: an effect or track sounds until it is stopped, unless a test
// says it has ended (finishEffect, finishMusic).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/AudioBackend.h"

namespace eng {

struct AudioEvent {
    enum class Kind {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        MusicVolume,
        PlayEffect,
        StopEffect,
        PauseEffect,
        ResumeEffect,
        EffectsVolume,
        PreloadEffect,
        UnloadEffect,
    };

    Kind kind;
    std::string file{};  // as the game named it; empty for calls without a file
    unsigned id = 0;     // effect calls
    bool loop = false;
    float pitch = 1.f;
    float pan = 0.f;
    float gain = 1.f;
    float volume = 0.f;  // volume calls
    std::string path{};  // the resolved path, for calls with a file

    // One readable line, e.g. "playEffect 3 buttonup.mp3 loop=0 pitch=1 pan=0 gain=1".
    std::string toString() const;
};

const char* audioEventKindName(AudioEvent::Kind kind);

class RecordingAudioBackend : public AudioBackend {
  public:
    // available = false plays the part of a machine without an audio device.
    explicit RecordingAudioBackend(bool available = true) : available_(available) {}

    const std::vector<AudioEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    // The events as lines, oldest first.
    std::vector<std::string> eventLines() const;
    // Music tracks and effects started since the last call, in order; the list starts again empty.
    std::vector<std::string> takePlayedFiles();

    // Lets a test end a sound as if it had played out.
    void finishEffect(unsigned id) { sounding_.erase(id); }
    void finishMusic() { musicSounding_ = false; }

    bool available() const override { return available_; }
    void playMusic(const std::string& file, const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicDone() const override { return !musicSounding_; }

    void playEffect(unsigned id, const std::string& file, const std::string& path, bool loop, float pitch,
                    float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void setEffectsVolume(float volume) override;
    bool isEffectDone(unsigned id) const override { return sounding_.count(id) == 0; }

    void preloadEffect(const std::string& file, const std::string& path) override;
    void unloadEffect(const std::string& file, const std::string& path) override;

  private:
    void record(AudioEvent event) { events_.push_back(std::move(event)); }

    bool available_;
    std::vector<AudioEvent> events_;
    std::vector<std::string> played_;
    std::set<unsigned> sounding_;
    bool musicSounding_ = false;
};

}  // namespace eng
