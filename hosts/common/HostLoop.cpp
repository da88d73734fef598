#include "hosts/common/HostLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "app/PrintScreenManager.h"
#include "hosts/common/GameSession.h"
#include "hosts/common/SceneSignature.h"
#include "platform/Director.h"
#include "platform/Scene.h"

namespace host {

namespace {

eng::Director* director() { return eng::Director::getInstance(); }
eng::EventDispatcher& events() { return director()->getEventDispatcher(); }

constexpr int kFinger = 0;
constexpr const char* kPhotoMethods[] = {"savePrintScreen", "sharePrintScreen", "sendEmailPrintScreen"};

}  // namespace

double HostLoop::steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

HostLoop::HostLoop(GameSession& game, int windowWidth, int windowHeight, WindowCalls calls, Clock clock)
    : game_(game),
      calls_(std::move(calls)),
      now_(clock ? std::move(clock) : Clock(steadySeconds)),
      lastTick_(now_()),
      box_(Letterbox::fit(windowWidth, windowHeight, game.options().window)),
      recorder_(game.options().seed, game.options().window) {
    // No adverts in these hosts: banners and interstitials are only recorded. The exit prompt and
    // the rewarded video get real answers, after the event that asked for them.
    game_.host().setAnswer("showMessage", [this] { exitPromptAsked_ = true; });
    game_.host().setAnswer("showCBRewardJNI", [this] { ++rewardsAsked_; });
    // The photo is in the pictures folder by the time the game hands it over: say where.
    for (const char* method : kPhotoMethods)
        game_.host().setAnswer(method, [this, method] { photoCalls_.push_back(method); });
}

HostLoop::~HostLoop() {
    finish();
    game_.host().setAnswer("showMessage", nullptr);
    game_.host().setAnswer("showCBRewardJNI", nullptr);
    for (const char* method : kPhotoMethods) game_.host().setAnswer(method, nullptr);
}

void HostLoop::tell(const std::string& line) const {
    if (calls_.tell) calls_.tell(line);
}

// --- events --------------------------------------------------------------------------------------

void HostLoop::pointerDown(float x, float y) {
    if (fingerDown_) return;
    // A press on the bars beside the picture touches nothing.
    if (auto point = box_.toGame(x, y)) {
        fingerDown_ = true;
        touch("down", *point);
    }
}

void HostLoop::pointerMove(float x, float y) {
    if (fingerDown_) touch("move", box_.toGameClamped(x, y));
}

void HostLoop::pointerUp(float x, float y) {
    if (!fingerDown_) return;
    fingerDown_ = false;
    touch("up", box_.toGameClamped(x, y));
}

void HostLoop::pointerLost() {
    if (!fingerDown_) return;
    fingerDown_ = false;
    touch("up", finger_);
}

void HostLoop::resize(int width, int height) {
    box_ = Letterbox::fit(width, height, game_.options().window);
    presentWanted_ = true;
}

void HostLoop::exposed() { presentWanted_ = true; }

void HostLoop::setVisible(bool visible) {
    visible_ = visible;
    if (visible) presentWanted_ = true;
}

void HostLoop::touch(const char* verb, eng::Vec2 point) {
    finger_ = point;
    const std::string v = verb;
    if (v == "down") events().touchBegan(kFinger, point);
    else if (v == "move") events().touchMoved(kFinger, point);
    else events().touchEnded(kFinger, point);
    recorder_.touch(verb, point);
    renderWanted_ = true;
    answerHost();
}

void HostLoop::keyDown(const KeyPress& key) {
    if (key.repeat) return;
    if (key.ctrl) {
        if (key.key == Key::Q) quit_ = true;
        return;
    }
    if (key.altOrSuper) return;  // the desktop's own shortcuts
    switch (key.key) {
        case Key::F11:
            if (calls_.toggleFullscreen) calls_.toggleFullscreen();
            break;
        case Key::F9:
            if (isRecording()) {
                stopRecording();
            } else {
                const std::string path = calls_.newRecordingPath ? calls_.newRecordingPath() : "bento-session.txt";
                startRecording(path);
            }
            break;
        case Key::F12: markShot(); break;
        case Key::R: hostEvent({"reward", "1", "2"}); break;
        case Key::T: hostEvent({"reward", "1", "1"}); break;
        case Key::U: hostEvent({"reward", "0", "0"}); break;
        case Key::B: hostEvent({"banner"}); break;
        case Key::F:
            background_ = !background_;
            hostEvent({background_ ? "background" : "foreground"});
            break;
        default: break;
    }
}

void HostLoop::keyUp(const KeyPress& key) {
    if (key.key != Key::Escape && key.key != Key::Backspace && key.key != Key::Back) return;
    // The phone's back key acts when it is let go.
    events().keyPressed(eng::KeyCode::BACK);
    events().keyReleased(eng::KeyCode::BACK);
    recorder_.command("key back");
    renderWanted_ = true;
    answerHost();
}

void HostLoop::hostEvent(const std::vector<std::string>& args) {
    if (!game_.hostEvent(args)) return;
    std::string line = "host";
    for (const std::string& a : args) line += " " + a;
    recorder_.command(line);
    if (args[0] == "reward") {
        rewardReady_ = args[1] == "1";
        rewardCount_ = std::stoi(args[2]);
    }
    renderWanted_ = true;
    answerHost();
}

// --- the host's answers ----------------------------------------------------------------------------

void HostLoop::answerHost() {
    // Rewards first: a reward asked for in the same frame as the exit prompt is not lost.
    while (rewardsAsked_ > 0) {
        --rewardsAsked_;
        grantReward();
    }
    std::vector<std::string> photos;
    photos.swap(photoCalls_);
    for (const std::string& method : photos) sayWherePhotoIs(method);
    if (exitPromptAsked_) {
        exitPromptAsked_ = false;
        if (calls_.confirmQuit && calls_.confirmQuit()) quit_ = true;
        dialogClosed();
    }
}

// There are no videos to watch in these hosts: the reward is granted at once. The game has
// already unlocked the item; the host reports the cache as it stands after one video, one reward
// fewer, so the badges go when the last one is used.
void HostLoop::grantReward() {
    const int left = std::max(0, rewardCount_ - 1);
    hostEvent({"reward", left > 0 ? "1" : "0", std::to_string(left)});
}

// Nothing to share or mail with here: the photo stays where it was saved, and the player is told.
void HostLoop::sayWherePhotoIs(const std::string& method) {
    const std::string& path = PrintScreenManager::getInstance()->getSavedPath();
    if (path.empty()) return;
    tell("photo saved: " + path);
    std::string text = "Your photo is saved in\n" + path;
    if (method == "sendEmailPrintScreen") text += "\n\nE-mail is not sent from here: attach the photo to a message.";
    if (method == "sharePrintScreen") text += "\n\nSharing is not done from here: the photo is ready to share.";
    if (calls_.inform) calls_.inform(text);
    dialogClosed();
}

void HostLoop::dialogClosed() {
    // The game did not see the time the dialog stood open, and the window shows it again.
    clock_.discard();
    lastTick_ = now_();
    presentWanted_ = true;
}

// --- time and frames -----------------------------------------------------------------------------

int HostLoop::tick() {
    const double now = now_();
    const double seconds = now - lastTick_;
    lastTick_ = now;
    return advance(seconds);
}

int HostLoop::advance(double seconds) {
    eng::Director* d = director();
    const bool rest = d->isAtRest();
    const double timer = d->secondsToNextTimer();
    // At rest the process sleeps until the next timer, and the game's clock then goes the whole
    // way to it; otherwise a stall is taken up only in part.
    double keep = FrameClock::kMaxCatchUp;
    if (rest && std::isfinite(timer)) keep = std::max(keep, timer + FrameClock::kFrame);
    const int n = clock_.advance(seconds, keep);
    for (int i = 0; i < n; ++i) {
        d->step(static_cast<float>(FrameClock::kFrame));
        recorder_.frame();
        answerHost();
    }
    if (n > 0) {
        if (!rest) {
            renderWanted_ = true;
        } else if (timer <= n * FrameClock::kFrame + 1e-6) {
            // Only timers ran: draw only when one of them changed what the screen shows.
            if (sceneSignature(d->getRunningScene()) != shownSignature_) renderWanted_ = true;
        }
    }
    return n;
}

const eng::Renderer& HostLoop::drawFrame() {
    const eng::Size size = game_.options().window;
    renderer_.render(director()->getRunningScene(), static_cast<int>(size.width), static_cast<int>(size.height));
    rendered();
    return renderer_;
}

void HostLoop::rendered() {
    renderWanted_ = false;
    presentWanted_ = false;
    shownSignature_ = sceneSignature(director()->getRunningScene());
    ++renders_;
}

double HostLoop::sleepSeconds() const {
    if (quit_ || needsRender() || needsPresent()) return 0;
    eng::Director* d = director();
    if (!d->isAtRest()) return clock_.untilNextFrame();
    const double timer = d->secondsToNextTimer();
    if (!std::isfinite(timer)) return std::numeric_limits<double>::infinity();
    const long frames = std::max(1L, static_cast<long>(std::ceil(timer / FrameClock::kFrame - 1e-6)));
    return clock_.untilFrames(frames);
}

// --- recording -----------------------------------------------------------------------------------

bool HostLoop::startRecording(const std::string& path) {
    if (isRecording()) return true;
    std::string error;
    if (!recorder_.startFile(path, error)) {
        tell("cannot record: " + error);
        return false;
    }
    tell("recording the session to " + path + " (F9 or closing the window ends it)");
    if (calls_.recordingChanged) calls_.recordingChanged(true);
    return true;
}

void HostLoop::stopRecording() {
    if (!isRecording()) return;
    const std::string path = recorder_.path();
    recorder_.stopFile(game_.state());
    tell("recording saved: " + path + " (replay: bento --headless --script " + path + ")");
    if (calls_.recordingChanged) calls_.recordingChanged(false);
}

void HostLoop::markShot() {
    const std::string name = "shot-" + std::to_string(++shots_) + ".png";
    recorder_.command("shot " + name);
    tell("the recording takes " + name + " here");
}

void HostLoop::finish() {
    pointerLost();
    stopRecording();
}

}  // namespace host
