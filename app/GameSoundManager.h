// The one way the game plays music and effects: a pause flag in front of every request and a
// list of looping effects that can be stopped by name.
#pragma once

#include <string>
#include <vector>

struct LOOP_EFFECT {
    std::string fileName;
    unsigned effectId = 0;
};

class GameSoundManager {
public:
    static GameSoundManager* getInstance();
    virtual ~GameSoundManager() = default;

    virtual bool getIsPauseSound() const { return isPauseSound_; }
    virtual void setIsPauseSound(bool p) { isPauseSound_ = p; }

    void playBgSound(const std::string& file);
    void playEffect(const std::string& file);
    void playLoopEffect(const std::string& file, bool loop);
    void stopLoopEffect(const std::string& file);
    // Stops the effects of the loop list only.
    void stopAllEffect();
    // Stops every effect the audio engine plays.
    void stopAllAllEffect();
    void pauseSound();
    void resumeSound();
    void DidEnterBackground();
    void WillEnterForeground();

    const std::vector<LOOP_EFFECT>& loopEffects() const { return loops_; }
    void reset();

private:
    GameSoundManager() = default;
    bool isPauseSound_ = false;
    std::vector<LOOP_EFFECT> loops_;
};
