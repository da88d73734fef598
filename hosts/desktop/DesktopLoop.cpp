#include "hosts/desktop/DesktopLoop.h"

#include <algorithm>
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

DesktopLoop::DesktopLoop(GameSession& game, int windowWidth, int windowHeight, WindowCalls calls)
    : game_(game),
      calls_(std::move(calls)),
      box_(Letterbox::fit(windowWidth, windowHeight, game.options().window)),
      recorder_(game.options().seed, game.options().window) {
    // No adverts on the desktop: banners and interstitials are only recorded. The exit prompt and
    // the rewarded video get real answers, after the event that asked for them.
    game_.host().setAnswer("showMessage", [this] { exitPromptAsked_ = true; });
    game_.host().setAnswer("showCBRewardJNI", [this] { ++rewardsAsked_; });
    // The photo is in the pictures folder by the time the game hands it over: say where.
    for (const char* method : kPhotoMethods)
        game_.host().setAnswer(method, [this, method] { photoCalls_.push_back(method); });
}

DesktopLoop::~DesktopLoop() {
    finish();
    game_.host().setAnswer("showMessage", nullptr);
    game_.host().setAnswer("showCBRewardJNI", nullptr);
    for (const char* method : kPhotoMethods) game_.host().setAnswer(method, nullptr);
}

void DesktopLoop::tell(const std::string& line) const {
    if (calls_.tell) calls_.tell(line);
}

// --- events --------------------------------------------------------------------------------------

void DesktopLoop::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: resize(event.window.data1, event.window.data2); break;
                case SDL_WINDOWEVENT_EXPOSED: presentWanted_ = true; break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: visible_ = false; break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    visible_ = true;
                    presentWanted_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST: lift(); break;  // its button-up may never come
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
            // A press on the bars beside the picture touches nothing.
            if (auto point = box_.toGame(static_cast<float>(event.button.x), static_cast<float>(event.button.y))) {
                fingerDown_ = true;
                touch("down", *point);
            }
            break;
        case SDL_MOUSEMOTION:
            if (fingerDown_)
                touch("move", box_.toGameClamped(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !fingerDown_) break;
            fingerDown_ = false;
            touch("up", box_.toGameClamped(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        case SDL_KEYDOWN: keyDown(event.key); break;
        case SDL_KEYUP: keyUp(event.key); break;
        default: break;
    }
}

void DesktopLoop::resize(int width, int height) {
    box_ = Letterbox::fit(width, height, game_.options().window);
    presentWanted_ = true;
}

void DesktopLoop::touch(const char* verb, eng::Vec2 point) {
    finger_ = point;
    const std::string v = verb;
    if (v == "down") events().touchBegan(kFinger, point);
    else if (v == "move") events().touchMoved(kFinger, point);
    else events().touchEnded(kFinger, point);
    recorder_.touch(verb, point);
    renderWanted_ = true;
    answerHost();
}

void DesktopLoop::lift() {
    if (!fingerDown_) return;
    fingerDown_ = false;
    touch("up", finger_);
}

void DesktopLoop::keyDown(const SDL_KeyboardEvent& key) {
    if (key.repeat) return;
    const SDL_Keycode sym = key.keysym.sym;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    if (ctrl) {
        if (sym == SDLK_q) quit_ = true;
        return;
    }
    if (key.keysym.mod & (KMOD_ALT | KMOD_GUI)) return;  // the desktop's own shortcuts
    switch (sym) {
        case SDLK_F11:
            if (calls_.toggleFullscreen) calls_.toggleFullscreen();
            break;
        case SDLK_F9:
            if (isRecording()) {
                stopRecording();
            } else {
                const std::string path = calls_.newRecordingPath ? calls_.newRecordingPath() : "bento-session.txt";
                startRecording(path);
            }
            break;
        case SDLK_F12: markShot(); break;
        case SDLK_r: hostEvent({"reward", "1", "2"}); break;
        case SDLK_t: hostEvent({"reward", "1", "1"}); break;
        case SDLK_u: hostEvent({"reward", "0", "0"}); break;
        case SDLK_b: hostEvent({"banner"}); break;
        case SDLK_f:
            background_ = !background_;
            hostEvent({background_ ? "background" : "foreground"});
            break;
        default: break;
    }
}

void DesktopLoop::keyUp(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    if (sym != SDLK_ESCAPE && sym != SDLK_BACKSPACE && sym != SDLK_AC_BACK) return;
    // The phone's back key acts when it is let go.
    events().keyPressed(eng::KeyCode::BACK);
    events().keyReleased(eng::KeyCode::BACK);
    recorder_.command("key back");
    renderWanted_ = true;
    answerHost();
}

void DesktopLoop::hostEvent(const std::vector<std::string>& args) {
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

void DesktopLoop::answerHost() {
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

// There are no videos to watch on the desktop: the reward is granted at once. The game has
// already unlocked the item; the host reports the cache as it stands after one video, one reward
// fewer, so the badges go when the last one is used.
void DesktopLoop::grantReward() {
    const int left = std::max(0, rewardCount_ - 1);
    hostEvent({"reward", left > 0 ? "1" : "0", std::to_string(left)});
}

// Nothing to share or mail with here: the photo stays where it was saved, and the player is told.
void DesktopLoop::sayWherePhotoIs(const std::string& method) {
    const std::string& path = PrintScreenManager::getInstance()->getSavedPath();
    if (path.empty()) return;
    tell("photo saved: " + path);
    std::string text = "Your photo is saved in\n" + path;
    if (method == "sendEmailPrintScreen") text += "\n\nE-mail is not sent from here: attach the photo to a message.";
    if (method == "sharePrintScreen") text += "\n\nSharing is not done from here: the photo is ready to share.";
    if (calls_.inform) calls_.inform(text);
    dialogClosed();
}

void DesktopLoop::dialogClosed() {
    // The game did not see the time the dialog stood open, and the window shows it again.
    clock_.discard();
    presentWanted_ = true;
}

// --- time and frames -----------------------------------------------------------------------------

int DesktopLoop::advance(double seconds) {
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

void DesktopLoop::rendered() {
    renderWanted_ = false;
    presentWanted_ = false;
    shownSignature_ = sceneSignature(director()->getRunningScene());
    ++renders_;
}

double DesktopLoop::sleepSeconds() const {
    if (quit_ || needsRender() || needsPresent()) return 0;
    eng::Director* d = director();
    if (!d->isAtRest()) return clock_.untilNextFrame();
    const double timer = d->secondsToNextTimer();
    if (!std::isfinite(timer)) return std::numeric_limits<double>::infinity();
    const long frames = std::max(1L, static_cast<long>(std::ceil(timer / FrameClock::kFrame - 1e-6)));
    return clock_.untilFrames(frames);
}

// --- recording -----------------------------------------------------------------------------------

bool DesktopLoop::startRecording(const std::string& path) {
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

void DesktopLoop::stopRecording() {
    if (!isRecording()) return;
    const std::string path = recorder_.path();
    recorder_.stopFile(game_.state());
    tell("recording saved: " + path + " (replay: bento --headless --script " + path + ")");
    if (calls_.recordingChanged) calls_.recordingChanged(false);
}

void DesktopLoop::markShot() {
    const std::string name = "shot-" + std::to_string(++shots_) + ".png";
    recorder_.command("shot " + name);
    tell("the recording takes " + name + " here");
}

void DesktopLoop::finish() {
    lift();
    stopRecording();
}

}  // namespace host
