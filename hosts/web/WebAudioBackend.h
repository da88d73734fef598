// Sound through the page's WebAudio (bento-page.js, PageAudio): every call goes to the page, which
// decodes each sound once from the game's files and plays it. Without an audio context (a browser
// that refuses one) the page has said so in the console and the game plays silently.
#pragma once

#include "platform/AudioBackend.h"

namespace eng {

class WebAudioBackend : public AudioBackend {
  public:
    // available: the page has an audio context.
    explicit WebAudioBackend(bool available) : available_(available) {}

    bool available() const override { return available_; }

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
    bool available_;
};

}  // namespace eng
