// One run of the game inside a host: engine set-up, the start, rooms by index, the state dump
// and the host's callbacks. Shared by the desktop window, the headless runner and the tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hosts/common/RecordingHost.h"
#include "hosts/common/ScriptRunner.h"
#include "platform/Types.h"

namespace eng {
class RecordingAudioBackend;
}

namespace host {

struct SessionOptions {
    eng::Size window{768, 1024};
    std::string assetDir;
    std::string picturesDir = "out";
    unsigned seed = 1;
    // Headless sessions record sounds; the desktop installs its own audio back-end.
    bool recordAudio = true;
};

class GameSession {
public:
    explicit GameSession(const SessionOptions& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Native entry and launch: the logo scene runs.
    void launch();
    // Back to a fresh start with a new seed or window size, then launch.
    void relaunch(std::optional<unsigned> seed, std::optional<eng::Size> window);
    const SessionOptions& options() const { return options_; }
    // Replaces the running scene with room N as the room host builds it.
    void buildRoom(int room);
    // One line of JSON: room, foodNum, dishPictures, bentoPictures, bianDangHeIndex, contestScore,
    // hostCalls and sounds (the last two since the previous dump).
    std::string dump();
    // The same object without hostCalls and sounds, and without taking them.
    std::string state();
    // "reward READY COUNT", "banner", "background" or "foreground".
    bool hostEvent(const std::vector<std::string>& args);
    // What is on screen: "logo", "title", the room index, or "none".
    std::string currentRoom() const;

    RunnerHooks hooks();
    RecordingHost& host() { return host_; }
    eng::RecordingAudioBackend* audio() const { return audio_; }
    std::vector<std::string> takeSounds();

private:
    void setUp();

    SessionOptions options_;
    RecordingHost host_;
    eng::RecordingAudioBackend* audio_ = nullptr;  // owned by the audio engine
};

// Back to a fresh process state: scenes, statics, game state, caches, audio and host.
void resetGameState();

}  // namespace host
