// The game loop every host runs, whatever opens its window and brings its input (the desktop
// window, the browser page). Events in: the host turns its own into the neutral ones below (the
// pointer in window pixels, named keys, resize, visibility, close). Frames out: real time from an
// injectable clock becomes frames of 1/60 s; the loop says when the game's picture changed and
// draws it into pixels the host shows, and how long the host may sleep before there is work
// (nothing, while the game is at rest and no timer is pending). Between the two it answers the
// game's calls to its host (the exit prompt, the rewarded video, where a photo went), and a
// recording follows everything. It opens and draws no window itself, so tests drive it with
// made-up events and a made-up clock.
//
// A host's loop, in short:
//     HostLoop loop(game, width, height, calls);           // after game.launch()
//     while (!loop.quitting()) {
//         wait for events at most loop.sleepSeconds();     // infinity: until the next event
//         for each event: loop.pointerDown(x, y), loop.keyUp({Key::Escape}), loop.resize(w, h), ...
//         loop.tick();                                      // runs the frames now due
//         if (loop.needsRender()) show(loop.drawFrame());   // the pixels, and what changed
//         else if (loop.needsPresent()) { show the last frame again; loop.presented(); }
//     }
//     loop.finish();
//
// Keys: Escape, Backspace or a device's Back key is the back key (on release); Ctrl+Q quits; F11
// full screen; F9 starts or stops a recording. For developers: F12 puts a screenshot (`shot`) into
// the recording at this frame; R tells the game a rewarded video is cached with 2 rewards left, T
// with 1, U that none is; B is the banner callback; F sends the game to the background and back.
// Keys held with Alt or Super are the desktop's own and left alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hosts/common/FrameClock.h"
#include "hosts/common/Letterbox.h"
#include "hosts/common/ScriptRecorder.h"
#include "platform/Renderer.h"
#include "platform/Types.h"

namespace host {

class GameSession;

// What the loop asks of the window around it; any of them may be left empty.
struct WindowCalls {
    std::function<void()> toggleFullscreen;
    // The exit prompt as a dialog: true when the player chose to quit.
    std::function<bool()> confirmQuit;
    // One line for the person at the keyboard (where a recording went, ...).
    std::function<void(const std::string&)> tell;
    // A message for the player, shown until it is read (where a photo went).
    std::function<void(const std::string&)> inform;
    // A recording started (true) or ended.
    std::function<void(bool)> recordingChanged;
    // A file name for a recording started with F9.
    std::function<std::string()> newRecordingPath;
};

// The keys the loop knows; a host maps its own key codes onto these and the rest onto Other.
enum class Key { Other, Escape, Backspace, Back, F9, F11, F12, Q, R, T, U, B, F };

struct KeyPress {
    Key key = Key::Other;
    bool ctrl = false;
    bool altOrSuper = false;  // Alt, or the Windows / Command key
    bool repeat = false;      // a key held down, repeating
};

class HostLoop {
public:
    // Seconds on a steady clock; tests give their own.
    using Clock = std::function<double()>;
    static double steadySeconds();

    // The game runs at the session's window size; the window starts at windowWidth x windowHeight
    // pixels. The session must have been launched.
    HostLoop(GameSession& game, int windowWidth, int windowHeight, WindowCalls calls, Clock clock = steadySeconds);
    ~HostLoop();
    HostLoop(const HostLoop&) = delete;
    HostLoop& operator=(const HostLoop&) = delete;

    // --- events in (window pixels: origin top-left, y down) ------------------------------------
    // The primary button or the first finger: a press on the bars beside the picture touches
    // nothing; a drag off the picture stays on its edge.
    void pointerDown(float x, float y);
    void pointerMove(float x, float y);
    void pointerUp(float x, float y);
    // The window lost the pointer (focus gone): a finger that is down is lifted where it was.
    void pointerLost();
    void keyDown(const KeyPress& key);
    void keyUp(const KeyPress& key);
    void resize(int width, int height);
    // The window was uncovered: show the last frame again.
    void exposed();
    // Minimised or hidden (false), shown again (true). A hidden window draws nothing.
    void setVisible(bool visible);
    // The window was closed.
    void close() { quit_ = true; }

    // --- frames out ----------------------------------------------------------------------------
    // Runs the game frames due by the clock since the last tick (or the loop's start).
    int tick();
    // Real seconds have passed: runs the game frames now due. Returns how many ran.
    int advance(double seconds);

    // The game's picture changed: draw a new frame (only while the window can be seen).
    bool needsRender() const { return renderWanted_ && visible_; }
    // Draws the game's picture into the loop's renderer and returns it: its framebuffer()
    // (premultiplied a8r8g8b8, rows top down, at the game's size), and frameChanged() and
    // changedRects() against the frame drawn before, so that only those need to go up.
    const eng::Renderer& drawFrame();
    // The host drew the current game frame by other means and showed it.
    void rendered();
    // The window was uncovered or resized: show the last frame again.
    bool needsPresent() const { return presentWanted_ && visible_; }
    void presented() { presentWanted_ = false; }
    // How long the host may wait for events before there is work: 0 for now, infinity for
    // "until the next event" (the game is at rest and no timer is pending).
    double sleepSeconds() const;
    bool quitting() const { return quit_; }

    // --- recording -----------------------------------------------------------------------------
    // Starts writing the session (from its launch) to a file; false, told to the player, when the
    // file cannot be made.
    bool startRecording(const std::string& path);
    void stopRecording();
    // The replay of the recording takes a screenshot at this frame ("shot-N.png").
    void markShot();
    bool isRecording() const { return recorder_.isWriting(); }
    // Ends the session: a finger still down is lifted, an open recording is closed with the state
    // reached.
    void finish();

    const Letterbox& letterbox() const { return box_; }
    const ScriptRecorder& recorder() const { return recorder_; }
    // Frames drawn so far.
    unsigned long renders() const { return renders_; }

private:
    void touch(const char* verb, eng::Vec2 point);
    // A host callback into the game, recorded like the touches.
    void hostEvent(const std::vector<std::string>& args);
    // Answers what the game asked of its host while it handled an event or a frame.
    void answerHost();
    void grantReward();
    void sayWherePhotoIs(const std::string& method);
    void dialogClosed();
    void tell(const std::string& line) const;

    GameSession& game_;
    WindowCalls calls_;
    Clock now_;
    double lastTick_ = 0;
    Letterbox box_;
    FrameClock clock_;
    ScriptRecorder recorder_;
    eng::Renderer renderer_;

    bool fingerDown_ = false;
    eng::Vec2 finger_;
    bool visible_ = true;
    bool renderWanted_ = true;
    bool presentWanted_ = false;
    bool quit_ = false;
    bool background_ = false;
    std::uint64_t shownSignature_ = 0;
    unsigned long renders_ = 0;

    // Requests from the game, answered after the event or frame that made them.
    bool exitPromptAsked_ = false;
    int rewardsAsked_ = 0;
    std::vector<std::string> photoCalls_;
    // The rewarded-video cache as last told to the game.
    bool rewardReady_ = false;
    int rewardCount_ = 0;
    int shots_ = 0;
};

}  // namespace host
