// The game side of the desktop window. Window events become the game's touches, keys and host
// callbacks (the mouse is the finger, through the current letterbox); real time becomes frames of
// 1/60 s; the game's calls to its host are answered (the exit prompt, the rewarded video, where a
// photo went); a
// recording follows everything; and the window learns when there is a new picture to draw and
// how long it may sleep. It opens and draws nothing itself, so tests drive it with made-up events.
//
// Keys: Escape or Backspace is the back key; Ctrl+Q quits; F11 full screen; F9 starts or stops a
// recording. For developers: F12 puts a screenshot (`shot`) into the recording at this frame; R tells the game a rewarded video is cached with 2 rewards left, T
// with 1, U that none is; B is the banner callback; F sends the game to the background and back.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hosts/common/ScriptRecorder.h"
#include "hosts/common/FrameClock.h"
#include "hosts/common/Letterbox.h"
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

class DesktopLoop {
public:
    // The game runs at the session's window size; the window starts at windowWidth x windowHeight
    // pixels. The session must have been launched.
    DesktopLoop(GameSession& game, int windowWidth, int windowHeight, WindowCalls calls);
    ~DesktopLoop();
    DesktopLoop(const DesktopLoop&) = delete;
    DesktopLoop& operator=(const DesktopLoop&) = delete;

    void handle(const SDL_Event& event);
    // Real seconds have passed: runs the game frames now due. Returns how many ran.
    int advance(double seconds);

    // The game's picture changed: draw a new frame (only while the window can be seen).
    bool needsRender() const { return renderWanted_ && visible_; }
    // The window was uncovered or resized: show the last frame again.
    bool needsPresent() const { return presentWanted_ && visible_; }
    // The window drew the current game frame and showed it.
    void rendered();
    void presented() { presentWanted_ = false; }
    // How long the window may wait for events before there is work: 0 for now, infinity for
    // "until the next event" (the game is at rest and no timer is pending).
    double sleepSeconds() const;
    bool quitting() const { return quit_; }

    // Starts writing the session (from its launch) to a file; false, told to the player, when the
    // file cannot be made.
    bool startRecording(const std::string& path);
    void stopRecording();
    // The replay of the recording takes a screenshot at this frame ("shot-N.png").
    void markShot();
    bool isRecording() const { return recorder_.isWriting(); }
    // Ends the session: an open recording is closed with the state reached.
    void finish();

    const Letterbox& letterbox() const { return box_; }
    const ScriptRecorder& recorder() const { return recorder_; }
    // Frames drawn so far.
    unsigned long renders() const { return renders_; }

private:
    void resize(int width, int height);
    void keyDown(const SDL_KeyboardEvent& key);
    void keyUp(const SDL_KeyboardEvent& key);
    void touch(const char* verb, eng::Vec2 point);
    void lift();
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
    Letterbox box_;
    FrameClock clock_;
    ScriptRecorder recorder_;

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
