// Plays a script of touches, waits, screenshots and state dumps against the running game in
// simulated time. One command a line; '#' starts a comment.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace eng {
class Node;
}

namespace host {

struct RunnerHooks {
    // Replaces the running scene with room N as the room host builds it.
    std::function<void(int)> buildRoom;
    // One line of JSON with the game state.
    std::function<std::string()> dump;
    // The dump's object without hostCalls and sounds, leaving them to the next dump.
    std::function<std::string()> state;
    // Delivers a host callback; false when the event or its arguments are unknown.
    std::function<bool(const std::vector<std::string>&)> hostEvent;
    // Saves the newest finished-dish picture upright as a PNG; false when there is none or it
    // cannot be written.
    std::function<bool(const std::string&)> saveDish;
    // Starts the game again from its launch with a new seed or window size (a script's header).
    std::function<void(std::optional<unsigned> seed, std::optional<eng::Size> window)> relaunch;
};

// "WxH" in whole points, each side between kMinWindowSide and kMaxWindowSide.
inline constexpr int kMinWindowSide = 64;
inline constexpr int kMaxWindowSide = 8192;
bool parseWindowSize(const std::string& text, eng::Size& size);

class ScriptRunner {
public:
    ScriptRunner(RunnerHooks hooks, std::string outDir, std::ostream& out, std::ostream& err);

    // Runs the script; returns the process exit status (0 ok, 1 error with its line number on err).
    int run(const std::string& scriptText, const std::string& scriptName);
    // Runs one line of a script (a comment or a blank line does nothing); false with the reason.
    bool runLine(const std::string& line, std::string& error);

    // Single steps, also used by the test harness.
    static void frames(int n);
    static void wait(float seconds);
    static void down(eng::Vec2 p);
    static void move(eng::Vec2 p);
    static void up(eng::Vec2 p);
    static void tap(eng::Vec2 p);
    // The system takes the finger away (an incoming call, a palm): the touch ends cancelled.
    static void cancel(eng::Vec2 p);
    static void drag(eng::Vec2 from, eng::Vec2 to, float seconds);
    static void keyBack();
    // Saves the current frame as a PNG; false when it cannot be written.
    static bool shot(const std::string& path);
    // Draws the current frame without keeping it.
    static void draw();

private:
    bool execute(const std::vector<std::string>& words, std::string& error);
    eng::Node* resolve(const std::string& path, std::string& error) const;

    RunnerHooks hooks_;
    std::string outDir_;
    std::ostream& out_;
    std::ostream& err_;
    bool begun_ = false;  // a command other than the header ones has run
};

}  // namespace host
