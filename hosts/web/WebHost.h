// The game inside the page, on the hosts' common loop (HostLoop): the page hands it pointer
// events, the back key, the page's size and whether it can be seen, and real time; the loop turns
// them into the game's touches, back key, background calls and frames of 1/60 s, answers the
// game's calls to its host (a rewarded video is granted at once), keeps the session as a
// replayable script and draws only when the picture changed. What the page does itself: the exit
// prompt is its dialog, the photo its download or share sheet, and several fingers touch at once
// (the first is the loop's and is recorded; the others go to the game directly).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Renderer.h"
#include "platform/Types.h"

namespace host {

class GameSession;
class HostLoop;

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
    // Hands the photos the game gave its host to the page.
    void answerPhotos();
    // A finger besides the loop's: straight to the game, with a touch id of its own.
    void otherFinger(int id, PointerPhase phase, float x, float y);

    std::unique_ptr<GameSession> game_;
    std::unique_ptr<HostLoop> loop_;
    int primary_ = -1;                   // the page's id of the loop's finger, -1 when none is down
    std::map<int, eng::Vec2> others_;    // the other fingers down, by the page's id
    bool visible_ = true;
    unsigned long frames_ = 0;
    std::vector<std::string> photoCalls_;
    std::vector<std::uint8_t> rgba_;
    eng::PixelRect dirty_{0, 0, 0, 0};
    bool haveFrame_ = false;
};

}  // namespace host
