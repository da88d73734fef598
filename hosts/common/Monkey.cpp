#include "hosts/common/Monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/GameData.h"
#include "app/GameScene.h"
#include "app/MenuLayer.h"
#include "hosts/common/GameSession.h"
#include "hosts/common/ScriptRunner.h"
#include "platform/Director.h"
#include "platform/NodePath.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"

namespace host {

namespace {

constexpr double kFrame = 1.0 / 60.0;
// A node whose box covers more than this share of the window is a background: random points
// reach it often enough.
constexpr float kBackgroundShare = 0.6f;
// How long a room run may be away from its room before the room is built again.
constexpr double kAwaySeconds = 3.0;
// How long a room has to answer a tap on the menu button.
constexpr double kAnswerSeconds = 8.0;

struct Shown {
    eng::Vec2 centre, half;  // the visible part of the node's window box
};

bool shownChain(const eng::Node* node) {
    for (const eng::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The window box of the node's content box, cut to the window; nothing when it is off screen.
std::optional<Shown> windowBox(const eng::Node* node, eng::Size window) {
    const eng::Size& s = node->getContentSize();
    if (!(s.width >= 2.f) || !(s.height >= 2.f)) return std::nullopt;
    const eng::Vec2 corners[4] = {node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({s.width, 0}),
                                  node->convertToWorldSpace({0, s.height}),
                                  node->convertToWorldSpace({s.width, s.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const eng::Vec2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    x0 = std::max(x0, 0.f), y0 = std::max(y0, 0.f);
    x1 = std::min(x1, window.width), y1 = std::min(y1, window.height);
    if (!(x1 - x0 >= 2.f) || !(y1 - y0 >= 2.f)) return std::nullopt;  // also NaN
    return Shown{{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}, {(x1 - x0) * 0.5f, (y1 - y0) * 0.5f}};
}

// The visible nodes' boxes, leaving out those that cover more than largest of the window.
void collectShown(const eng::Node* node, eng::Size window, std::vector<Shown>& out, float largest = kBackgroundShare) {
    if (!node->isVisible()) return;
    if (std::optional<Shown> box = windowBox(node, window);
        box && box->half.x * box->half.y * 4.f <= largest * window.width * window.height)
        out.push_back(*box);
    for (const eng::Node* child : node->getChildren()) collectShown(child, window, out, largest);
}

// True when something the running scene shows above the room (the photo screen, say) covers the
// window point: the room's menu bar is out of reach there.
bool coveredAbove(eng::Vec2 p, eng::Size window) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || !GameScene::gameScene || GameScene::gameScene->getParent() != scene) return false;
    bool above = false;  // children come in drawing order
    for (const eng::Node* child : scene->getChildren()) {
        if (child == GameScene::gameScene) {
            above = true;
            continue;
        }
        if (!above || !child->isVisible()) continue;
        std::vector<Shown> boxes;
        collectShown(child, window, boxes, 1.f);
        for (const Shown& b : boxes)
            if (std::abs(p.x - b.centre.x) <= b.half.x && std::abs(p.y - b.centre.y) <= b.half.y) return true;
    }
    return false;
}

eng::Node* shownToggle() {
    const MenuLayer::Buttons bar = MenuLayer::newestButtons();
    for (eng::Sprite* s : {bar.XMenuSprite, bar._XMenuSprite})
        if (s && s->isRunning() && shownChain(s)) return s;
    return nullptr;
}

std::string seconds(int frames) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", frames * kFrame);
    return text;
}

}  // namespace

std::string MonkeyReport::summary(const MonkeyOptions& options) const {
    std::ostringstream s;
    s << "monkey: seed " << options.seed << ", "
      << (!options.prelude.empty() ? "after " + (options.preludeName.empty() ? "a script" : options.preludeName)
          : options.room < 0       ? std::string("from the title")
                                   : "room " + std::to_string(options.room))
      << ": " << static_cast<long>(std::lround(seconds)) << " s simulated, " << events << " events, rooms reached:";
    for (const std::string& r : roomsReached) s << " " << r;
    s << ", " << dishes << " dishes finished, " << answerChecks << " answer checks, home: " << home << ", " << (ok ? "ok" : "FAILED: " + failure);
    return s.str();
}

Monkey::Monkey(GameSession& game, ScriptRunner& runner, const MonkeyOptions& options, std::ostream& script)
    : game_(game), runner_(runner), options_(options), script_(script), random_(options.seed), room_(options.room) {}

// --- random choices ----------------------------------------------------------------------------

int Monkey::below(int n) { return n <= 1 ? 0 : static_cast<int>(random_() % static_cast<unsigned>(n)); }
double Monkey::between(double lo, double hi) { return lo + (hi - lo) * (random_() / 4294967296.0); }
bool Monkey::chance(double p) { return between(0, 1) < p; }
// A random offset of up to `by` each way. One draw a statement: the order of draws among a call's
// arguments is the compiler's own, and the monkey plays alike wherever it is built.
eng::Vec2 Monkey::jittered(double by) {
    const float y = static_cast<float>(between(-by, by));
    return {static_cast<float>(between(-by, by)), y};
}

double Monkey::now() const { return eng::Director::getInstance()->getTotalTime(); }

std::string Monkey::point(eng::Vec2 p) const {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f %.1f", p.x, p.y);
    return text;
}

eng::Vec2 Monkey::randomPoint() {
    return {static_cast<float>(between(1, options_.window.width - 1)),
            static_cast<float>(between(1, options_.window.height - 1))};
}

eng::Vec2 Monkey::nodePoint() {
    std::vector<Shown> shown;
    eng::Director::getInstance()->applyPendingScene();
    if (eng::Node* scene = eng::Director::getInstance()->getRunningScene()) collectShown(scene, options_.window, shown);
    if (shown.empty()) return randomPoint();
    const Shown& s = shown[static_cast<std::size_t>(below(static_cast<int>(shown.size())))];
    // Mostly near the centre, where the hit tests look; now and then near an edge.
    const double spread = chance(0.8) ? 0.35 : 0.95;
    const eng::Vec2 p{s.centre.x + static_cast<float>(between(-spread, spread)) * s.half.x,
                      s.centre.y + static_cast<float>(between(-spread, spread)) * s.half.y};
    return {std::clamp(p.x, 1.f, options_.window.width - 1), std::clamp(p.y, 1.f, options_.window.height - 1)};
}

std::optional<eng::Vec2> Monkey::centreOfShown(const eng::Node* node) const {
    if (!node || !node->isRunning() || !shownChain(node)) return std::nullopt;
    std::optional<Shown> box = windowBox(node, options_.window);
    if (!box) return std::nullopt;
    return box->centre;
}

// --- playing -----------------------------------------------------------------------------------

bool Monkey::fail(const std::string& why) {
    if (report_.ok) {
        report_.ok = false;
        report_.failure = why;
        script_ << "# FAILED here: " << why << std::endl;
    }
    return false;
}

std::optional<std::string> Monkey::roomProblem(const GameSession& game) {
    const std::string room = game.currentRoom();
    if (room == "none") return "no scene is running";
    if (room == "logo" || room == "title") return std::nullopt;
    if (room.empty() || room.find_first_not_of("0123456789") != std::string::npos || room.size() > 3 ||
        std::stoi(room) > kRoomContest)
        return "the running room index " + room + " is none of the rooms 0.." + std::to_string(kRoomContest);
    return std::nullopt;
}

bool Monkey::menuShown() {
    if (!GameScene::gameScene || !GameScene::gameScene->isRunning() || !GameScene::gameScene->getRoom() ||
        !MenuLayer::gameMenuLayer)
        return false;
    const eng::Node* toggle = shownToggle();
    return toggle && !coveredAbove(eng::worldCentreOf(toggle), eng::Director::getInstance()->getWinSize());
}

bool Monkey::play(const std::string& line) {
    if (!report_.ok) return false;
    script_ << line << '\n' << std::flush;
    ++report_.events;
    std::string error;
    if (!runner_.runLine(line, error)) return fail("the script line \"" + line + "\" failed: " + error);
    if (std::optional<std::string> problem = roomProblem(game_)) return fail(*problem + " after \"" + line + "\"");
    report_.roomsReached.insert(game_.currentRoom());
    return true;
}

bool Monkey::waitFrames(int frames) { return frames <= 0 || play("wait " + seconds(frames)); }

bool Monkey::tapAt(eng::Vec2 p) { return play("tap " + point(p)); }

bool Monkey::drag(eng::Vec2 from, eng::Vec2 to, bool cancelAtEnd) {
    if (!play("down " + point(from))) return false;
    const int moves = 1 + below(chance(0.2) ? 60 : 20);
    const float jitter = chance(0.5) ? 0.f : static_cast<float>(between(1, 25));
    eng::Vec2 last = from;
    for (int i = 1; i <= moves; ++i) {
        if (!waitFrames(below(4))) return false;
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        eng::Vec2 p = from + (to - from) * t;
        p += jittered(jitter);
        if (chance(0.15)) p.y = last.y;  // a move along one axis only
        last = p;
        if (!play("move " + point(p))) return false;
    }
    if (chance(0.3) && !waitFrames(below(60))) return false;
    return play((cancelAtEnd ? "cancel " : "up ") + point(to));
}

bool Monkey::longPress(eng::Vec2 p) {
    if (!play("down " + point(p))) return false;
    const int hold = 15 + below(110);
    for (int held = 0; held < hold;) {
        const int step = std::min(hold - held, 1 + below(30));
        if (!waitFrames(step)) return false;
        held += step;
        if (chance(0.3)) {
            const eng::Vec2 nudge = p + jittered(12);
            if (!play("move " + point(nudge))) return false;
        }
    }
    return play("up " + point(p));
}

bool Monkey::doubleTap(eng::Vec2 p) {
    if (!tapAt(p) || !waitFrames(below(9))) return false;
    return tapAt(p + jittered(6));
}

bool Monkey::menuButtons() {
    eng::Node* toggle = shownToggle();
    std::optional<eng::Vec2> at = centreOfShown(toggle);
    if (!at) return tapAt(randomPoint());
    // Straight to the top-right button now and then (next, done or again).
    if (chance(0.25)) {
        const MenuLayer::Buttons bar = MenuLayer::newestButtons();
        for (eng::Sprite* s : {bar.backMenuSprite, bar._backMenuSprite})
            if (std::optional<eng::Vec2> c = centreOfShown(s)) return tapAt(*c);
    }
    if (!tapAt(*at) || !waitFrames(3 + below(80))) return false;
    std::vector<eng::Vec2> buttons;
    const MenuLayer::Buttons bar = MenuLayer::newestButtons();  // the bar the wait left on screen
    for (eng::Sprite* s : {bar.homeMenuSprite, bar.soundMenuSprite, bar.refreshMenuSprite, bar.photoMenuSprite,
                           bar.backMenuSprite, bar._backMenuSprite})
        if (std::optional<eng::Vec2> c = centreOfShown(s)) buttons.push_back(*c);
    if (buttons.empty()) return true;
    return tapAt(buttons[static_cast<std::size_t>(below(static_cast<int>(buttons.size())))]);
}

bool Monkey::hostCallback() {
    if (chance(0.4)) return play("host banner");
    const int count = below(4);
    return play("host reward " + std::to_string(below(2)) + " " + std::to_string(count));
}

bool Monkey::pause() {
    const int kind = below(20);
    if (kind < 5) return true;                       // the next event in the same frame
    if (kind < 10) return waitFrames(1);             // one event a frame
    if (kind < 16) return waitFrames(2 + below(28)); // a child's pace
    if (kind < 19) return waitFrames(30 + below(90));
    return waitFrames(120 + below(480));             // a long look
}

bool Monkey::oneGesture() {
    const int pick = below(100);
    if (pick < 24) return tapAt(nodePoint());
    if (pick < 42) return drag(nodePoint(), nodePoint(), false);
    if (pick < 48) return tapAt(randomPoint());
    if (pick < 52) return drag(randomPoint(), randomPoint(), false);
    if (pick < 58) return longPress(nodePoint());
    if (pick < 64) return doubleTap(nodePoint());
    if (pick < 68) return drag(nodePoint(), chance(0.5) ? nodePoint() : randomPoint(), true);
    if (pick < 70) return play("key back");
    if (pick < 73) return hostCallback();
    if (pick < 79) return menuButtons();
    if (pick < 84) {
        // A flurry: taps as fast as a hand can drum.
        for (int i = 0, n = 3 + below(10); i < n; ++i)
            if (!tapAt(nodePoint()) || !waitFrames(below(2))) return false;
        return true;
    }
    return pause();
}

// --- checks ------------------------------------------------------------------------------------

bool Monkey::foldMenu() {
    if (!MenuLayer::gameMenuLayer || !MenuLayer::gameMenuLayer->isUnfolded()) return true;
    std::optional<eng::Vec2> at = centreOfShown(shownToggle());
    if (!at) return true;
    return tapAt(*at) && waitFrames(30);
}

bool Monkey::checkAnswers() {
    if (!waitFrames(90)) return false;  // the gesture's flights and the loading picture settle
    if (!menuShown()) return true;
    const std::string room = game_.currentRoom();
    if (!foldMenu()) return false;
    // A room may hold back every touch for a while on purpose (the pizza's opening scroll): the
    // button is tapped again every half second until the room has had kAnswerSeconds.
    for (int tries = 0;; ++tries) {
        std::optional<eng::Vec2> at = centreOfShown(shownToggle());
        if (!at) return true;
        if (!tapAt(*at) || !waitFrames(1)) return false;
        if (MenuLayer::gameMenuLayer && MenuLayer::gameMenuLayer->isUnfolded()) break;
        if (tries * 0.5 >= kAnswerSeconds)
            return fail("room " + room + " did not answer: taps on the menu button for " +
                        std::to_string(static_cast<int>(kAnswerSeconds)) + " s left the menu folded");
        if (!waitFrames(30)) return false;
        if (!menuShown() || game_.currentRoom() != room) return true;
    }
    ++report_.answerChecks;
    return waitFrames(10) && foldMenu();
}

bool Monkey::goHome() {
    // A room without the menu bar is left by its own buttons, found by taps on what is shown.
    constexpr int kAttempts = 25;
    for (int attempt = 0; attempt <= kAttempts; ++attempt) {
        if (!waitFrames(90)) return false;
        const std::string room = game_.currentRoom();
        if (room == "title") {
            report_.home = attempt == 0 ? "already at the title" : "reached the title";
            return true;
        }
        if (attempt == kAttempts) break;
        if (menuShown()) {
            if (!foldMenu()) return false;
            std::optional<eng::Vec2> at = centreOfShown(shownToggle());
            if (at && (!tapAt(*at) || !waitFrames(70))) return false;
            if (std::optional<eng::Vec2> home = centreOfShown(MenuLayer::newestButtons().homeMenuSprite))
                if (!tapAt(*home)) return false;
            continue;
        }
        if (GameScene::gameScene && !GameScene::gameScene->getRoom()) {
            report_.home = "not checked (room " + room + " has no room object yet)";
            return true;
        }
        // No menu bar here (the interlude, the box choice before two dishes): play on a little.
        for (int i = 0; i < 4; ++i)
            if (!tapAt(nodePoint()) || !waitFrames(30 + below(60))) return false;
    }
    return fail("going home from room " + game_.currentRoom() + " did not reach the title");
}

// --- the run -----------------------------------------------------------------------------------

bool Monkey::keepToTheRoom() {
    // A room run comes back to its room. A run from the title comes out of a room that is not
    // built yet (no room object takes the touches there) by way of the food choice, where the
    // road goes on.
    const bool away = room_ >= 0
                          ? game_.currentRoom() != std::to_string(room_)
                          : GameScene::gameScene && GameScene::gameScene->isRunning() && !GameScene::gameScene->getRoom();
    if (!away) {
        awaySince_ = -1;
        return true;
    }
    if (awaySince_ < 0) awaySince_ = now();
    if (now() - awaySince_ <= kAwaySeconds) return true;
    awaySince_ = -1;
    return play("room " + std::to_string(room_ >= 0 ? room_ : kRoomFoodChoice));
}

MonkeyReport Monkey::run() {
    script_ << "# bento monkey, seed " << options_.seed << ", "
            << (!options_.prelude.empty() ? "after " + (options_.preludeName.empty() ? "a script" : options_.preludeName)
                : options_.room < 0       ? std::string("from the title")
                                          : "room " + std::to_string(options_.room))
            << ", "
            << options_.seconds << " s. Replay:\n#   bento --headless --seed " << options_.seed << " --window "
            << static_cast<int>(options_.window.width) << "x" << static_cast<int>(options_.window.height)
            << " --script THIS_FILE\n";
    report_.home = "not tried";
    if (!options_.prelude.empty()) {
        std::istringstream lines(options_.prelude);
        std::string held;  // where a finger the script put down still is
        for (std::string line; report_.ok && std::getline(lines, line);) {
            std::istringstream words(line);
            std::string first, x, y;
            words >> first >> x >> y;
            if (first == "shot" || first == "dump") continue;
            if (first == "down" || first == "move") held = x + " " + y;
            if (first == "up" || first == "tap" || first == "cancel" || first.rfind("drag", 0) == 0) held.clear();
            play(line);
        }
        // A script cut in the middle of a gesture lifts its finger first.
        if (!held.empty()) play("up " + held);
        // The run keeps to the room the script ended in.
        const std::string room = game_.currentRoom();
        if (room_ < 0 && !room.empty() && room.find_first_not_of("0123456789") == std::string::npos)
            room_ = std::stoi(room);
    } else {
        // The logo gives way to the title after 1.5 s.
        if (play("wait 2") && game_.currentRoom() != "title") fail("the title did not come after the logo");
        if (options_.room >= 0) play("room " + std::to_string(options_.room));
    }
    start_ = now();  // the play's time starts after the way in
    double lastCheck = now(), lastDraw = now();
    while (report_.ok && now() - start_ < options_.seconds) {
        if (!oneGesture() || !pause()) break;
        if (!keepToTheRoom()) break;
        if (now() - lastDraw >= options_.drawEvery) {
            lastDraw = now();
            if (!play("draw")) break;
        }
        if (now() - lastCheck >= options_.answerEvery) {
            lastCheck = now();
            if (!checkAnswers()) break;
        }
    }
    if (report_.ok) checkAnswers();
    if (report_.ok) goHome();
    report_.seconds = now() - start_;  // the way in not counted
    report_.dishes = GameData::getInstance()->getFoodNum();
    script_ << "# " << report_.summary(options_) << std::endl;
    return report_;
}

}  // namespace host
