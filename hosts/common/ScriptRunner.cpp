/*
 * Turns script text into calls on the engine's director and event dispatcher. run takes the text
 * line by line, runLine strips the comment and splits the words, and execute checks the arguments
 * and carries the command out, handing back a reason when it fails. Game time moves only when
 * frames steps the director, so touches, key presses and pictures fall between frames. The single
 * steps are static and act on the one shared director, while the hooks supply whatever depends on
 * the game.
 */
#include "hosts/common/ScriptRunner.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Director.h"
#include "platform/Image.h"
#include "platform/NodePath.h"
#include "platform/NumberText.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"

namespace host {

namespace {

// The fixed step of every simulated frame; wait and drag use it to turn seconds into frames.
constexpr float kFrame = 1.f / 60.f;
// All scripted touches share this id, so a script plays one finger at a time.
constexpr int kFinger = 0;

// The whole word has to be a finite number: "12px" stops before the end and fails, and infinities
// and NaN are refused, so no point or duration can carry them further.
bool toFloat(const std::string& s, float& v) {
    const char* end = s.data() + s.size();
    auto [p, ec] = eng::numberFromChars(s.data(), end, v);
    return ec == std::errc() && p == end && std::isfinite(v);
}

bool toInt(const std::string& s, int& v) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    return ec == std::errc() && p == end;
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// '#' starts a comment, except where it opens a tag segment of a node path ("#100/page"):
// a '#' followed by a digit that is not the first thing on the line.
void stripComment(std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t");
    // In "tap-node #100/page # open it" the first '#' has a digit after it and stays, while the
    // second is followed by a space and cuts the line there. A trailing comment therefore needs
    // something other than a digit right after its '#'.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '#') continue;
        const bool digitFollows = i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1]));
        if (i == first || !digitFollows) {
            line.erase(i);
            return;
        }
    }
}

eng::EventDispatcher& events() { return eng::Director::getInstance()->getEventDispatcher(); }

}  // namespace

// Both numbers must fill their side of the 'x' exactly, so "800x600x2" and "800 x600" are refused.
// The caller's size is written only on success.
bool parseWindowSize(const std::string& text, eng::Size& size) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    const char* end = text.data() + text.size();
    auto a = std::from_chars(text.data(), text.data() + x, w);
    auto b = std::from_chars(text.data() + x + 1, end, h);
    if (a.ec != std::errc() || b.ec != std::errc() || a.ptr != text.data() + x || b.ptr != end) return false;
    if (w < kMinWindowSide || h < kMinWindowSide || w > kMaxWindowSide || h > kMaxWindowSide) return false;
    size = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// The two streams are kept as references and must outlive the runner.
ScriptRunner::ScriptRunner(RunnerHooks hooks, std::string outDir, std::ostream& out, std::ostream& err)
    : hooks_(std::move(hooks)), outDir_(std::move(outDir)), out_(out), err_(err) {}

void ScriptRunner::frames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::getInstance()->step(kFrame);
}

// Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s is one, and 0.005 s is none.
void ScriptRunner::wait(float seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }
void ScriptRunner::down(eng::Vec2 p) { events().touchBegan(kFinger, p); }
void ScriptRunner::move(eng::Vec2 p) { events().touchMoved(kFinger, p); }
void ScriptRunner::up(eng::Vec2 p) { events().touchEnded(kFinger, p); }

void ScriptRunner::cancel(eng::Vec2 p) { events().touchCancelled(kFinger, p); }

// No frame passes between the two events, so the game sees press and release before its next step.
void ScriptRunner::tap(eng::Vec2 p) {
    down(p);
    up(p);
}

void ScriptRunner::drag(eng::Vec2 from, eng::Vec2 to, float seconds) {
    down(from);
    // At least one step, so a drag of zero seconds still sends a move. A drag of 0.1 s makes 6
    // steps, each a frame followed by a move; the last has t = 1 and reaches the end point before
    // the finger lifts.
    const int n = std::max(1, static_cast<int>(std::lround(seconds / kFrame)));
    for (int i = 1; i <= n; ++i) {
        frames(1);
        float t = static_cast<float>(i) / n;
        move(from + (to - from) * t);
    }
    up(to);
}

void ScriptRunner::keyBack() {
    events().keyPressed(eng::KeyCode::BACK);
    events().keyReleased(eng::KeyCode::BACK);
}

namespace {

// The current frame, straight RGBA rows top down, of the window's size.
const std::vector<uint8_t>& renderCurrentFrame(int& w, int& h) {
    eng::Director* director = eng::Director::getInstance();
    // A scene change still waiting in the director is put in place first, so a picture taken right
    // after it shows the new scene.
    director->applyPendingScene();
    const eng::Size win = director->getWinSize();
    w = static_cast<int>(win.width);
    h = static_cast<int>(win.height);
    // Static because the pixels are returned by reference: the renderer has to live on after this
    // call.
    static eng::Renderer renderer;
    return renderer.renderFrame(director->getRunningScene(), w, h);
}

}  // namespace

bool ScriptRunner::shot(const std::string& path) {
    int w = 0, h = 0;
    const std::vector<uint8_t>& pixels = renderCurrentFrame(w, h);
    return eng::writePngFile(path, w, h, pixels.data());
}

void ScriptRunner::draw() {
    int w = 0, h = 0;
    renderCurrentFrame(w, h);
}

// Looks in the scene that is current after any pending change. The pointer is for immediate use:
// callers take the node's centre before stepping frames, as the game may remove the node later.
eng::Node* ScriptRunner::resolve(const std::string& path, std::string& error) const {
    eng::Director::getInstance()->applyPendingScene();
    eng::Node* node = eng::findNodeByPath(eng::Director::getInstance()->getRunningScene(), path);
    if (!node) error = "no node at path '" + path + "'";
    return node;
}

// Needs at least one word, which runLine ensures. Failures use the form "return error = ...,
// false", which stores the reason first and then yields false through the comma operator.
bool ScriptRunner::execute(const std::vector<std::string>& w, std::string& error) {
    const std::string& cmd = w[0];
    auto arity = [&](std::size_t n) {
        if (w.size() == n + 1) return true;
        error = "'" + cmd + "' takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
        return false;
    };
    // Does no bounds check on the words or on v, so arity has to pass first; the callers rely on
    // && for that order.
    auto floats = [&](std::size_t first, std::size_t count, float* v) {
        for (std::size_t i = 0; i < count; ++i)
            if (!toFloat(w[first + i], v[i])) {
                error = "not a number: '" + w[first + i] + "'";
                return false;
            }
        return true;
    };
    // Five is the longest run of numbers, used by drag: two points and the seconds.
    float v[5];
    if (cmd == "seed" || cmd == "window") {
        // Header: the game starts again from its launch with this setting.
        if (!arity(1)) return false;
        // A relaunch would throw away what earlier commands did, so the header has to come first.
        // A seed or window line leaves begun_ unset, which lets a script give both, in either
        // order.
        if (begun_) return error = "'" + cmd + "' must come before every other command", false;
        if (!hooks_.relaunch) return error = "the game cannot be started again here", false;
        if (cmd == "seed") {
            unsigned seed = 0;
            const char* end = w[1].data() + w[1].size();
            // Reading into an unsigned refuses a minus sign and values too large for the type.
            auto [p, ec] = std::from_chars(w[1].data(), end, seed);
            if (ec != std::errc() || p != end) return error = "not a seed: '" + w[1] + "'", false;
            hooks_.relaunch(seed, std::nullopt);
        } else {
            eng::Size size;
            if (!parseWindowSize(w[1], size)) return error = "not a window size (WxH): '" + w[1] + "'", false;
            hooks_.relaunch(std::nullopt, size);
        }
        return true;
    }
    // Set before the command is checked, so even a failed or unknown one closes the header.
    begun_ = true;
    if (cmd == "wait") {
        if (!arity(1) || !floats(1, 1, v)) return false;
        if (v[0] < 0) return error = "negative wait", false;
        wait(v[0]);
    } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap" || cmd == "cancel") {
        if (!arity(2) || !floats(1, 2, v)) return false;
        eng::Vec2 p(v[0], v[1]);
        if (cmd == "down") down(p);
        else if (cmd == "move") move(p);
        else if (cmd == "up") up(p);
        else if (cmd == "cancel") cancel(p);
        else tap(p);
    } else if (cmd == "drag") {
        if (!arity(5) || !floats(1, 5, v)) return false;
        drag({v[0], v[1]}, {v[2], v[3]}, v[4]);
    } else if (cmd == "tap-node") {
        if (!arity(1)) return false;
        eng::Node* n = resolve(w[1], error);
        if (!n) return false;
        tap(eng::worldCentreOf(n));
    } else if (cmd == "drag-node") {
        if (!arity(3) || !floats(3, 1, v)) return false;
        eng::Node* a = resolve(w[1], error);
        if (!a) return false;
        eng::Node* b = resolve(w[2], error);
        if (!b) return false;
        // Both centres are read before the first frame, so the drag aims at where the target stood
        // at the start, even if it moves meanwhile.
        drag(eng::worldCentreOf(a), eng::worldCentreOf(b), v[0]);
    } else if (cmd == "drag-node-by") {
        if (!arity(4) || !floats(2, 3, v)) return false;
        eng::Node* a = resolve(w[1], error);
        if (!a) return false;
        eng::Vec2 from = eng::worldCentreOf(a);
        drag(from, from + eng::Vec2(v[0], v[1]), v[2]);
    } else if (cmd == "room") {
        int room = 0;
        if (!arity(1)) return false;
        if (!toInt(w[1], room)) return error = "not a room index: '" + w[1] + "'", false;
        if (!hooks_.buildRoom) return error = "rooms cannot be built here", false;
        hooks_.buildRoom(room);
        // Makes the new room current at once, so the next command can act on it without a wait.
        eng::Director::getInstance()->applyPendingScene();
    } else if (cmd == "key") {
        if (!arity(1)) return false;
        if (w[1] != "back") return error = "unknown key '" + w[1] + "'", false;
        keyBack();
    } else if (cmd == "shot" || cmd == "shot-dish") {
        if (!arity(1)) return false;
        const std::string& name = w[1];
        // A plain file name: the picture always lands inside the output folder.
        if (name.find('/') != std::string::npos || name.find("..") != std::string::npos ||
            name.size() < 5 || name.substr(name.size() - 4) != ".png")
            return error = cmd + " takes a plain NAME.png, got '" + name + "'", false;
        // The error code is not examined; a folder that could not be made shows up when the
        // picture cannot be written.
        std::error_code ec;
        std::filesystem::create_directories(outDir_, ec);
        const std::string path = (std::filesystem::path(outDir_) / name).string();
        if (cmd == "shot-dish") {
            if (!hooks_.saveDish || !hooks_.saveDish(path)) return error = "no finished dish saved as " + path, false;
        } else if (!shot(path)) {
            return error = "cannot write " + path, false;
        }
    } else if (cmd == "draw") {
        if (!arity(0)) return false;
        draw();
    } else if (cmd == "dump") {
        if (!arity(0)) return false;
        // The flush lets a program reading the output get each dump as soon as it is made.
        out_ << (hooks_.dump ? hooks_.dump() : std::string("{}")) << std::endl;
    } else if (cmd == "expect") {
        // expect KEY VALUE: the state's KEY equals VALUE, read as JSON (a bare word is a string).
        if (w.size() < 3) return error = "'expect' takes a key and a value", false;
        if (!hooks_.state) return error = "no state to check here", false;
        std::string text = w[2];
        // The words are joined again with single spaces, so a run of blanks inside a value counts
        // as one.
        for (std::size_t i = 3; i < w.size(); ++i) text += " " + w[i];
        nlohmann::json wanted = nlohmann::json::parse(text, nullptr, false);
        // Text that is not JSON is compared as a string: 3 is a number, "3" in quotes is a string,
        // and the two do not match.
        if (wanted.is_discarded()) wanted = text;
        // Unreadable state does not throw here; it parses to a discarded value, which is no
        // object, and so ends in the missing key error.
        const nlohmann::json state = nlohmann::json::parse(hooks_.state(), nullptr, false);
        if (!state.is_object() || !state.contains(w[1]))
            return error = "the state has no key '" + w[1] + "'", false;
        // Shown with U+FFFD for bytes that are not UTF-8: a script may hold any bytes.
        auto shown = [](const nlohmann::json& v) { return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
        if (state[w[1]] != wanted)
            return error = "expected " + w[1] + " " + shown(wanted) + ", got " + shown(state[w[1]]), false;
    } else if (cmd == "host") {
        if (w.size() < 2) return error = "'host' needs an event", false;
        // The event name stays in front as the first argument for the hook.
        std::vector<std::string> args(w.begin() + 1, w.end());
        if (!hooks_.hostEvent || !hooks_.hostEvent(args)) return error = "unknown host event '" + w[1] + "'", false;
    } else {
        error = "unknown command '" + cmd + "'";
        return false;
    }
    return true;
}

bool ScriptRunner::runLine(const std::string& text, std::string& error) {
    std::string line = text;
    stripComment(line);
    std::vector<std::string> words = split(line);
    // The empty test comes first, so execute is never handed a line without words.
    return words.empty() || execute(words, error);
}

// Stops at the first failing line, counted from 1 with blank and comment lines included. What
// earlier lines did stays done, and begun_ is not reset for a later run on the same runner.
int ScriptRunner::run(const std::string& scriptText, const std::string& scriptName) {
    std::istringstream in(scriptText);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string error;
        if (!runLine(line, error)) {
            err_ << scriptName << ":" << number << ": " << error << std::endl;
            return 1;
        }
    }
    return 0;
}

}  // namespace host
