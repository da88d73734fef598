// Writes what a player does in the window as a script for the headless runner: the seed and the
// window size first, then every touch, key and host callback in the frame it came in (with `wait`
// lines for the frames between), and at the end the state reached as `expect` lines and a `dump`.
// Replayed with `bento --headless --script FILE`, the game goes through the same frames.
//
// The whole session is kept from the launch, so a file opened in the middle of a game still
// replays from the start.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace host {

class ScriptRecorder {
public:
    ScriptRecorder(unsigned seed, eng::Size window);

    // One game frame has passed.
    void frame() { ++framesSinceLine_; }
    // A command delivered now, after the frames counted so far.
    void command(const std::string& line);
    // Touch commands with the point written exactly ("down", "move", "up").
    void touch(const char* verb, eng::Vec2 point);

    // Starts writing the session to a file: everything so far, then each command as it comes.
    // False with a reason when the file cannot be made.
    bool startFile(const std::string& path, std::string& error);
    // Ends the file with the frames since the last command, the state reached (the runner's JSON
    // object, read by the caller just now) as `expect` lines and a `dump`, and closes it.
    void stopFile(const std::string& stateJson);
    bool isWriting() const { return file_.is_open(); }
    const std::string& path() const { return path_; }

    // The script so far, without an ending (for tests).
    std::string text() const;

private:
    void flushFrames();
    void write(const std::string& line);

    std::vector<std::string> lines_;
    long framesSinceLine_ = 0;
    std::ofstream file_;
    std::string path_;
};

// "wait S" lines for a number of frames (several for a long pause, so each stays exact).
std::vector<std::string> waitLines(long frames);

}  // namespace host
