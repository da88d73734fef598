// The game for tests: the real application and scenes, headless, in simulated time. Build it for a
// window size, step seconds, touch window points or nodes found by a path of names, press back,
// read the log, the recorded host calls and the sounds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hosts/common/GameSession.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Types.h"

namespace test {

inline constexpr eng::Size kPhone{1080, 1920};
inline constexpr eng::Size kTablet{768, 1024};
inline constexpr eng::Size kWide{1536, 1024};

// A temporary folder removed when the test ends.
std::string makeTempDir(const std::string& stem);

class GameHarness {
public:
    explicit GameHarness(eng::Size window = kTablet, unsigned seed = 1);
    ~GameHarness();

    // Start-up as the host does it: the logo runs.
    void launch();
    // Builds room N and lets the scene change take effect.
    void room(int index);
    // Advances simulated time in 1/60 s frames.
    void wait(float seconds);
    void frames(int n);

    void down(eng::Vec2 p);
    void move(eng::Vec2 p);
    void up(eng::Vec2 p);
    void tap(eng::Vec2 p);
    void drag(eng::Vec2 from, eng::Vec2 to, float seconds);
    // At the window centre of a node's content box; fails the test when the path is unknown.
    void tapNode(const std::string& path);
    void dragNode(const std::string& path, const std::string& toPath, float seconds);
    void back();

    // Node by path ("a/b/#100/c"), below the running scene; null when absent.
    eng::Node* find(const std::string& path) const;
    eng::Vec2 centreOf(const std::string& path) const;
    // The running scene, after any pending change.
    eng::Node* scene() const;

    host::GameSession& session() { return *session_; }
    std::string currentRoom() const { return session_->currentRoom(); }
    std::vector<std::string> hostCalls() { return session_->host().takeCalls(); }
    std::vector<std::string> sounds() { return session_->takeSounds(); }
    eng::LogCapture& log() { return log_; }
    const std::string& outDir() const { return outDir_; }
    // Renders the current frame (straight RGBA, rows top down).
    std::vector<uint8_t> render();
    // Saves the current frame under the output folder; returns its path.
    std::string shot(const std::string& name);

private:
    eng::LogCapture log_;
    std::string outDir_;
    std::unique_ptr<host::GameSession> session_;
    eng::Size window_;
};

}  // namespace test
