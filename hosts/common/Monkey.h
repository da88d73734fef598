// A seeded random player in simulated time, for finding what breaks when a child plays: taps and
// drags from one thing on screen to another, random points, long presses, quick double taps,
// drags of many moves, cancelled touches, the back key, the host's reward and banner callbacks
// and the menu bar's buttons, from one event a frame to long waits.
//
// Every event is a line of the script language, written to the script stream before it is run
// through the script runner, so the stream always holds a script that replays the run up to the
// last event (also when a crash or a sanitizer ends the process). The same seed plays the same run.
// As it plays it checks that a room of the game is on screen with a valid room index and, every
// so often, that the game still answers: where the room shows the menu bar, taps on the menu
// button unfold it within a few seconds. At the end it goes home and checks that the title comes.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "platform/Types.h"

namespace eng {
class Node;
}

namespace host {

class GameSession;
class ScriptRunner;

struct MonkeyOptions {
    double seconds = 60;  // simulated seconds of play
    // The room index to play in, rebuilt a few seconds after the play leaves it; -1 starts at
    // the title and may wander anywhere.
    int room = -1;
    unsigned seed = 1;  // also the game's own seed in the replay line
    // Script lines played from the launch before the random play (its screenshots and dumps
    // left out), in place of waiting for the title and building the room: a way into the middle
    // of a room's story. The run then keeps to the room the script ended in.
    std::string prelude;
    std::string preludeName;  // for the summary: "demo to line 120"
    eng::Size window{768, 1024};
    double answerEvery = 20;  // simulated seconds between checks that the game answers
    double drawEvery = 2;     // simulated seconds between frames drawn
};

struct MonkeyReport {
    bool ok = true;
    std::string failure;  // the first check that failed
    long events = 0;      // script lines played
    double seconds = 0;   // simulated seconds, checks included
    std::set<std::string> roomsReached;  // "title", "6", ...
    int answerChecks = 0;                // times the menu button unfolded the menu when asked
    int dishes = 0;                      // dishes finished (the game's foodNum at the end)
    std::string home;                    // how the closing trip home went

    // One line: seed, room, time, events, rooms reached, checks, verdict.
    std::string summary(const MonkeyOptions& options) const;
};

class Monkey {
public:
    Monkey(GameSession& game, ScriptRunner& runner, const MonkeyOptions& options, std::ostream& script);
    // Plays after the launch (the logo runs): waits for the title, builds the room when one is
    // asked for, plays, goes home.
    MonkeyReport run();

    // Plays on what is on screen now: after a short settling wait, where the room shows its menu
    // bar, taps on the menu button must unfold the menu within a few seconds (it is folded again
    // afterwards). False, with the failure in the report, when they do not.
    bool checkAnswers();
    const MonkeyReport& report() const { return report_; }

    // What is wrong with what is on screen, if anything: no scene, or a room index outside the
    // rooms.
    static std::optional<std::string> roomProblem(const GameSession& game);
    // True when the running room shows its menu button, nothing shown above the room covers it, and
    // the room has a room object to hand it touches.
    static bool menuShown();

private:
    // One script line: written, then run. False (and the report failed) when it cannot run or
    // leaves the game without a valid room.
    bool play(const std::string& line);
    bool fail(const std::string& why);
    bool waitFrames(int frames);

    // Gestures.
    bool tapAt(eng::Vec2 p);
    bool drag(eng::Vec2 from, eng::Vec2 to, bool cancelAtEnd);
    bool longPress(eng::Vec2 p);
    bool doubleTap(eng::Vec2 p);
    bool menuButtons();
    bool hostCallback();
    bool pause();
    bool oneGesture();
    bool keepToTheRoom();

    // Checks.
    bool foldMenu();
    bool goHome();

    // Places to touch.
    eng::Vec2 randomPoint();
    eng::Vec2 nodePoint();
    std::optional<eng::Vec2> centreOfShown(const eng::Node* node) const;

    double now() const;
    int below(int n);               // uniform 0..n-1
    double between(double lo, double hi);
    bool chance(double p);
    eng::Vec2 jittered(double by);
    std::string point(eng::Vec2 p) const;

    GameSession& game_;
    ScriptRunner& runner_;
    MonkeyOptions options_;
    std::ostream& script_;
    std::mt19937 random_;
    MonkeyReport report_;
    double start_ = 0;
    int room_ = -1;          // the room the run keeps to, if any
    double awaySince_ = -1;  // when the play left that room
};

}  // namespace host
