#include "hosts/web/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "app/PrintScreenManager.h"
#include "hosts/common/GameSession.h"
#include "hosts/common/HostSetup.h"
#include "hosts/common/SceneSignature.h"
#include "hosts/web/WebAudioBackend.h"
#include "platform/AudioEngine.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/NodePath.h"
#include "platform/PackManifest.h"
#include "platform/Scene.h"

// Module.page is the page's pageCalls (bento-page.js).
EM_JS(void, page_set_reader, (), { Module.page.setReader((path) => FS.readFile(path)); });
EM_JS(void, page_ask_exit, (), { Module.page.askExit(); });
EM_JS(void, page_photo, (const char* method, const char* path), {
    Module.page.photo(UTF8ToString(method), UTF8ToString(path));
});
EM_JS(void, page_pack_damage, (const char* text), { Module.page.packDamage(UTF8ToString(text)); });

namespace host {

namespace {

eng::Director* director() { return eng::Director::getInstance(); }
eng::EventDispatcher& events() { return director()->getEventDispatcher(); }

constexpr eng::Size kDesign{768, 1024};
// Photos are written here, in the page's memory, and handed to the page from there.
constexpr const char* kPhotoFolder = "/photos";
constexpr const char* kPhotoMethods[] = {"savePrintScreen", "sharePrintScreen", "sendEmailPrintScreen"};
// The one finger a script can replay.
constexpr int kRecordedFinger = 0;

}  // namespace

eng::Size WebHost::gameSize(int pageWidth, int pageHeight) {
    const Letterbox box = Letterbox::fit(std::max(1, pageWidth), std::max(1, pageHeight), kDesign);
    float width = static_cast<float>(box.width), height = static_cast<float>(box.height);
    if (height > kMaxHeight) {
        width = std::round(width * kMaxHeight / height);
        height = kMaxHeight;
    }
    return {std::max(3.f, width), std::max(4.f, height)};
}

WebHost::WebHost() = default;

WebHost::~WebHost() {
    if (game_) eng::AudioEngine::getInstance()->setBackend(nullptr);
}

bool WebHost::start(const std::string& assetDir, int pageWidth, int pageHeight, bool sound, unsigned seed) {
    printLogFrom(eng::LogLevel::Warning);
    std::string why;
    if (!isAssetPack(assetDir, why)) {
        eng::logError("web", why);
        return false;
    }
    std::string damage;
    for (const std::string& problem : eng::checkPack(assetDir)) {
        eng::logError("pack", problem);
        damage += problem + "\n";
    }
    if (!damage.empty()) page_pack_damage(damage.c_str());
    page_set_reader();

    SessionOptions session;
    session.window = gameSize(pageWidth, pageHeight);
    session.assetDir = assetDir;
    session.picturesDir = kPhotoFolder;
    session.seed = seed;
    session.recordAudio = false;
    game_ = std::make_unique<GameSession>(session);
    eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::WebAudioBackend>(sound));
    recorder_ = std::make_unique<ScriptRecorder>(seed, session.window);
    box_ = Letterbox::fit(pageWidth, pageHeight, session.window);

    // No adverts in the page: banners and interstitials are only recorded. The exit prompt, the
    // rewarded video and the photo get real answers, after the event that asked for them.
    game_->host().setAnswer("showMessage", [this] { exitPromptAsked_ = true; });
    game_->host().setAnswer("showCBRewardJNI", [this] { ++rewardsAsked_; });
    for (const char* method : kPhotoMethods)
        game_->host().setAnswer(method, [this, method] { photoCalls_.push_back(method); });
    game_->launch();
    return true;
}

eng::Size WebHost::size() const { return game_ ? game_->options().window : eng::Size{0, 0}; }

// --- events --------------------------------------------------------------------------------------

void WebHost::touch(int id, const char* verb, eng::Vec2 point) {
    const std::string v = verb;
    if (v == "down") events().touchBegan(id, point);
    else if (v == "move") events().touchMoved(id, point);
    else if (v == "up") events().touchEnded(id, point);
    else events().touchCancelled(id, point);
    if (id == kRecordedFinger) recorder_->touch(v == "cancel" ? "up" : verb, point);
    renderWanted_ = true;
    answerHost();
}

void WebHost::pointer(int id, PointerPhase phase, float x, float y) {
    if (!game_ || !visible_) return;
    const auto down = fingers_.find(id);
    if (phase == PointerPhase::Down) {
        if (down != fingers_.end()) return;
        const auto point = box_.toGame(x, y);
        if (!point) return;
        fingers_[id] = *point;
        touch(id, "down", *point);
        return;
    }
    if (down == fingers_.end()) return;
    const eng::Vec2 point = box_.toGameClamped(x, y);
    if (phase == PointerPhase::Move) {
        down->second = point;
        touch(id, "move", point);
        return;
    }
    fingers_.erase(down);
    touch(id, phase == PointerPhase::Up ? "up" : "cancel", point);
}

void WebHost::back() {
    if (!game_ || !visible_) return;
    // The phone's back key acts when it is let go.
    events().keyPressed(eng::KeyCode::BACK);
    events().keyReleased(eng::KeyCode::BACK);
    recorder_->command("key back");
    renderWanted_ = true;
    answerHost();
}

void WebHost::resize(int pageWidth, int pageHeight) {
    if (!game_) return;
    box_ = Letterbox::fit(pageWidth, pageHeight, game_->options().window);
}

void WebHost::setVisible(bool visible) {
    if (!game_ || visible == visible_) return;
    if (!visible) {
        // The fingers on the glass are gone with the page.
        while (!fingers_.empty()) {
            const auto [id, point] = *fingers_.begin();
            fingers_.erase(fingers_.begin());
            touch(id, "cancel", point);
        }
    }
    visible_ = visible;
    hostEvent({visible ? "foreground" : "background"});
    clock_.discard();
}

void WebHost::dialogClosed() {
    clock_.discard();
    renderWanted_ = true;
}

void WebHost::hostEvent(const std::vector<std::string>& args) {
    if (!game_->hostEvent(args)) return;
    std::string line = "host";
    for (const std::string& a : args) line += " " + a;
    recorder_->command(line);
    if (args[0] == "reward") rewardCount_ = std::stoi(args[2]);
    renderWanted_ = true;
    answerHost();
}

// --- the host's answers ----------------------------------------------------------------------------

void WebHost::answerHost() {
    // Rewards first: a reward asked for in the same frame as the exit prompt is not lost.
    while (rewardsAsked_ > 0) {
        --rewardsAsked_;
        grantReward();
    }
    std::vector<std::string> photos;
    photos.swap(photoCalls_);
    const std::string& path = PrintScreenManager::getInstance()->getSavedPath();
    for (const std::string& method : photos)
        if (!path.empty()) page_photo(method.c_str(), path.c_str());
    if (exitPromptAsked_) {
        exitPromptAsked_ = false;
        page_ask_exit();
    }
}

// There are no videos in the page: the reward is granted at once, and the host reports the cache
// as it stands after one video, one reward fewer.
void WebHost::grantReward() {
    const int left = std::max(0, rewardCount_ - 1);
    hostEvent({"reward", left > 0 ? "1" : "0", std::to_string(left)});
}

// --- time and frames -----------------------------------------------------------------------------

double WebHost::advance(double seconds) {
    if (!game_ || !visible_) return std::numeric_limits<double>::infinity();
    eng::Director* d = director();
    const bool rest = d->isAtRest();
    const double timer = d->secondsToNextTimer();
    // At rest the page sleeps until the next timer, and the game's clock then goes the whole way
    // to it; otherwise a stall is taken up only in part.
    double keep = FrameClock::kMaxCatchUp;
    if (rest && std::isfinite(timer)) keep = std::max(keep, timer + FrameClock::kFrame);
    const int n = clock_.advance(seconds, keep);
    for (int i = 0; i < n; ++i) {
        d->step(static_cast<float>(FrameClock::kFrame));
        recorder_->frame();
        ++frames_;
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
    if (renderWanted_ || !d->isAtRest()) return clock_.untilNextFrame();
    const double next = d->secondsToNextTimer();
    if (!std::isfinite(next)) return std::numeric_limits<double>::infinity();
    const long frames = std::max(1L, static_cast<long>(std::ceil(next / FrameClock::kFrame - 1e-6)));
    return clock_.untilFrames(frames);
}

bool WebHost::draw() {
    if (!game_ || !renderWanted_ || !visible_) return false;
    renderWanted_ = false;
    eng::Scene* scene = director()->getRunningScene();
    shownSignature_ = sceneSignature(scene);
    const eng::Size s = size();
    const int w = static_cast<int>(s.width), h = static_cast<int>(s.height);
    renderer_.render(scene, w, h);
    if (haveFrame_ && !renderer_.frameChanged()) return false;
    dirty_ = haveFrame_ ? renderer_.changedBounds() : eng::PixelRect{0, 0, w, h};
    haveFrame_ = true;
    rgba_.resize(static_cast<std::size_t>(w) * h * 4);
    // The framebuffer is premultiplied a8r8g8b8 over opaque black: its colours are the straight
    // ones, and only the byte order changes.
    const std::uint32_t* fb = renderer_.framebuffer();
    for (int y = dirty_.y0; y < dirty_.y1; ++y) {
        const std::uint32_t* from = fb + static_cast<std::size_t>(y) * w;
        std::uint8_t* to = rgba_.data() + (static_cast<std::size_t>(y) * w) * 4;
        for (int x = dirty_.x0; x < dirty_.x1; ++x) {
            const std::uint32_t p = from[x];
            to[x * 4 + 0] = static_cast<std::uint8_t>(p >> 16);
            to[x * 4 + 1] = static_cast<std::uint8_t>(p >> 8);
            to[x * 4 + 2] = static_cast<std::uint8_t>(p);
            to[x * 4 + 3] = 255;
        }
    }
    return true;
}

unsigned long WebHost::frames() const { return frames_; }

std::string WebHost::debug(const std::string& request) {
    if (!game_) return "{}";
    if (request == "state") return game_->state();
    if (request == "recording") return recorder_->text();
    std::optional<eng::Vec2> point;
    if (request.rfind("node ", 0) == 0) {
        if (eng::Node* node = eng::findNodeByPath(director()->getRunningScene(), request.substr(5)))
            point = eng::worldCentreOf(node);
    } else if (request.rfind("point ", 0) == 0) {
        float x = 0, y = 0;
        if (std::sscanf(request.c_str() + 6, "%f %f", &x, &y) == 2) point = eng::Vec2(x, y);
    }
    if (!point) return "{}";
    const eng::Vec2 page = box_.toWindow(*point);
    char text[160];
    std::snprintf(text, sizeof text, "{\"game\":[%.3f,%.3f],\"page\":[%.3f,%.3f]}", point->x, point->y, page.x, page.y);
    return text;
}

}  // namespace host
