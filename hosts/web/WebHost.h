// The game inside the page: the page hands it pointer events, the back key, the page's size and
// whether it can be seen, and real time; the host turns them into the game's touches, back key,
// background calls and frames of 1/60 s, answers what the game asks of its host (the exit prompt
// and the photo go to the page, a rewarded video is granted at once), keeps the session as a
// replayable script, and draws a frame only when the picture changed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hosts/common/ScriptRecorder.h"
#include "hosts/common/FrameClock.h"
#include "hosts/common/Letterbox.h"
#include "platform/Renderer.h"
#include "platform/Types.h"

namespace host {

class GameSession;

// Where the pointer is in its stroke.
enum class PointerPhase { Down = 0, Move = 1, Up = 2, Cancel = 3 };

class WebHost {
public:
    // The game's size in pixels for a page of pageWidth x pageHeight device pixels: the largest
    // box of the game's aspect that fits, at most kMaxHeight tall (a bigger picture is no sharper
    // on a tablet and costs its square in drawing).
    static constexpr int kMaxHeight = 2048;
    static eng::Size gameSize(int pageWidth, int pageHeight);

    WebHost();
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Starts the game from the pack in assetDir for a page of that size; false (logged) when
    // assetDir is not a pack. Damaged pack files are logged and told to the page.
    bool start(const std::string& assetDir, int pageWidth, int pageHeight, bool sound, unsigned seed);
    eng::Size size() const;

    // A pointer at (x, y) device pixels of the page. A finger that goes down on the bars beside
    // the picture touches nothing.
    void pointer(int id, PointerPhase phase, float x, float y);
    void back();
    void resize(int pageWidth, int pageHeight);
    void setVisible(bool visible);
    // The page's dialog (the exit prompt, a message) has closed: the time it stood is not played.
    void dialogClosed();

    // Real seconds have passed: runs the frames now due. Returns how long the page may wait
    // before calling again (0: next animation frame; infinity: until the player does something).
    double advance(double seconds);
    // Draws the frame when the picture changed; true when there is a new picture, whose changed
    // rows and columns are dirty().
    bool draw();
    const std::uint8_t* pixels() const { return rgba_.data(); }
    eng::PixelRect dirty() const { return dirty_; }
    unsigned long frames() const;

    // For tests and the benchmark: "state" (the runner's state JSON), "recording" (the session
    // so far as a headless script), "node PATH" and "point X Y" (where a node's centre or a game
    // point is on the page, in device pixels: {"game":[x,y],"page":[x,y]}, or {} when unknown).
    std::string debug(const std::string& request);

private:
    // Answers what the game asked of its host while it handled an event or a frame.
    void answerHost();
    void grantReward();
    void hostEvent(const std::vector<std::string>& args);
    void touch(int id, const char* verb, eng::Vec2 point);

    std::unique_ptr<GameSession> game_;
    std::unique_ptr<ScriptRecorder> recorder_;
    Letterbox box_;
    FrameClock clock_;
    std::map<int, eng::Vec2> fingers_;  // the fingers down, by touch id, where they last were
    bool visible_ = true;
    bool renderWanted_ = true;
    std::uint64_t shownSignature_ = 0;
    unsigned long frames_ = 0;
    // Requests from the game, answered after the event or frame that made them.
    bool exitPromptAsked_ = false;
    int rewardsAsked_ = 0;
    std::vector<std::string> photoCalls_;
    int rewardCount_ = 0;
    eng::Renderer renderer_;
    std::vector<std::uint8_t> rgba_;
    eng::PixelRect dirty_{0, 0, 0, 0};
    bool haveFrame_ = false;
};

}  // namespace host
