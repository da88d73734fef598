/*
 * Runs the game inside a web page: page events and elapsed time go in, RGBA pixels come out. start
 * builds the session, puts the page's audio in place, launches the game and then creates the loop;
 * until the loop exists, input is ignored and nothing is drawn. One finger drives the loop, while
 * further fingers go straight to the event dispatcher. Photo requests gather in photoCalls_ and
 * are passed on at the end of pointer, back and advance. rgba_ is kept between frames, and draw
 * rewrites just the changed rectangle in it.
 */
#include "hosts/web/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "app/PrintScreenManager.h"
#include "hosts/common/GameSession.h"
#include "hosts/common/HostLoop.h"
#include "hosts/common/HostSetup.h"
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

constexpr eng::Size kDesign{768, 1024};
// Photos are written here, in the page's memory, and handed to the page from there.
constexpr const char* kPhotoFolder = "/photos";
// Each name serves twice: as the game's host call that start answers, and as the method name
// handed to the page with the photo's path.
constexpr const char* kPhotoMethods[] = {"savePrintScreen", "sharePrintScreen", "sendEmailPrintScreen"};

}  // namespace

eng::Size WebHost::gameSize(int pageWidth, int pageHeight) {
    // Raising both sides to 1 keeps a page that has no size yet from giving the fit a zero.
    const Letterbox box = Letterbox::fit(std::max(1, pageWidth), std::max(1, pageHeight), kDesign);
    float width = static_cast<float>(box.width), height = static_cast<float>(box.height);
    // Scales the width by the same factor as the height to keep the aspect: a box of 3000 x 4000
    // becomes 1536 x 2048.
    if (height > kMaxHeight) {
        width = std::round(width * kMaxHeight / height);
        height = kMaxHeight;
    }
    return {std::max(3.f, width), std::max(4.f, height)};
}

WebHost::WebHost() = default;

WebHost::~WebHost() {
    // The loop was built on *game_, so it goes first. game_ is still null when start refused the
    // pack, and then the audio engine is left alone.
    loop_.reset();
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
    // The problems are joined one to a line, so the page is told once, and the start goes on
    // regardless.
    if (!damage.empty()) page_pack_damage(damage.c_str());
    page_set_reader();

    SessionOptions session;
    session.window = gameSize(pageWidth, pageHeight);
    session.assetDir = assetDir;
    session.picturesDir = kPhotoFolder;
    session.seed = seed;
    session.recordAudio = false;
    game_ = std::make_unique<GameSession>(session);
    // Set before launch, so that sounds the game starts while launching already go to the page.
    eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::WebAudioBackend>(sound));
    game_->launch();

    WindowCalls calls;
    // The page's dialog stands over the game while the game goes on under it; leaving is the
    // page's to do.
    calls.confirmQuit = [] {
        // The false tells the loop not to quit; the page has merely been asked to show its prompt.
        page_ask_exit();
        return false;
    };
    calls.tell = [](const std::string& line) { eng::log(eng::LogLevel::Info, "web", line); };
    loop_ = std::make_unique<HostLoop>(*game_, pageWidth, pageHeight, calls, [] { return 0.0; });
    // The photo goes to the page, which downloads or shares it.
    for (const char* method : kPhotoMethods)
        game_->host().setAnswer(method, [this, method] { photoCalls_.push_back(method); });
    return true;
}

// Comes from the session's options, not from the page's latest size; 0 x 0 before a successful
// start.
eng::Size WebHost::size() const { return game_ ? game_->options().window : eng::Size{0, 0}; }

// --- events --------------------------------------------------------------------------------------

void WebHost::pointer(int id, PointerPhase phase, float x, float y) {
    if (!loop_ || !visible_) return;
    // A finger becomes the loop's when no other holds that place and it is not already down. If
    // finger 5 leads and 6 joins, lifting 5 does not promote 6: it stays in others_, and the next
    // new finger leads.
    if (phase == PointerPhase::Down && primary_ < 0 && !others_.count(id)) {
        // A press on the bars beside the picture touches nothing.
        if (!loop_->letterbox().toGame(x, y)) return;
        // A press refused above leaves no record, so its later moves end up in otherFinger, which
        // drops them as unknown.
        primary_ = id;
        loop_->pointerDown(x, y);
    } else if (id == primary_) {
        if (phase == PointerPhase::Move) {
            loop_->pointerMove(x, y);
        } else {
            // Anything but a move ends the stroke, and the place is free before the loop is told.
            primary_ = -1;
            if (phase == PointerPhase::Up) loop_->pointerUp(x, y);
            else loop_->pointerLost();
        }
    } else {
        otherFinger(id, phase, x, y);
    }
    // A photo asked for by this touch reaches the page within the same event.
    answerPhotos();
}

void WebHost::otherFinger(int id, PointerPhase phase, float x, float y) {
    eng::EventDispatcher& events = director()->getEventDispatcher();
    // The loop's finger is touch 0; the others are 1 and up.
    const int touchId = id + 1;
    const auto down = others_.find(id);
    if (phase == PointerPhase::Down) {
        if (down != others_.end()) return;
        const auto point = loop_->letterbox().toGame(x, y);
        if (!point) return;
        // The last point is remembered because a cancel is reported there, whatever coordinates
        // come with it; setVisible passes 0, 0.
        others_[id] = *point;
        events.touchBegan(touchId, *point);
        return;
    }
    if (down == others_.end()) return;
    // A finger that slides onto the bars keeps its touch, at the nearest point the letterbox
    // allows.
    const eng::Vec2 point = phase == PointerPhase::Cancel ? down->second : loop_->letterbox().toGameClamped(x, y);
    if (phase == PointerPhase::Move) {
        down->second = point;
        events.touchMoved(touchId, point);
        return;
    }
    // point is a copy, so the entry can go before the event is sent. Up and Cancel both erase,
    // which is what ends the loop in setVisible.
    others_.erase(down);
    if (phase == PointerPhase::Up) events.touchEnded(touchId, point);
    else events.touchCancelled(touchId, point);
}

void WebHost::back() {
    if (!loop_ || !visible_) return;
    loop_->keyUp({Key::Back});
    answerPhotos();
}

void WebHost::resize(int pageWidth, int pageHeight) {
    if (loop_) loop_->resize(pageWidth, pageHeight);
}

void WebHost::setVisible(bool visible) {
    // A repeated call must stop here: the same key press below serves for going and for coming
    // back, so a second one would turn the game the wrong way.
    if (!loop_ || visible == visible_) return;
    // Touches are ended while the game still counts as visible, before it goes to the background.
    if (!visible) {
        // The fingers on the glass are gone with the page.
        if (primary_ >= 0) loop_->pointerLost();
        primary_ = -1;
        while (!others_.empty()) otherFinger(others_.begin()->first, PointerPhase::Cancel, 0, 0);
    }
    visible_ = visible;
    loop_->setVisible(visible);
    // The loop's background key: the game goes to the background (its frame loop stops) and comes
    // back, as on a phone, and the recording says so.
    loop_->keyDown({Key::F});
}

void WebHost::dialogClosed() {
    if (loop_) loop_->exposed();
}

void WebHost::answerPhotos() {
    std::vector<std::string> photos;
    // The list is emptied before the page is called, so a request added meanwhile waits for the
    // next round instead of disturbing this one. Requests are dropped when there is no saved path.
    photos.swap(photoCalls_);
    const std::string& path = PrintScreenManager::getInstance()->getSavedPath();
    for (const std::string& method : photos)
        if (!path.empty()) page_photo(method.c_str(), path.c_str());
}

// --- time and frames -----------------------------------------------------------------------------

double WebHost::advance(double seconds) {
    if (!loop_ || !visible_) return std::numeric_limits<double>::infinity();
    // The loop returns how many frames it ran, which may be none for a short interval.
    frames_ += static_cast<unsigned long>(loop_->advance(seconds));
    answerPhotos();
    return loop_->sleepSeconds();
}

bool WebHost::draw() {
    if (!loop_ || !loop_->needsRender()) {
        // A present without a render needs no new pixels: rgba_ still holds the picture, so the
        // loop is told it is done.
        if (loop_ && loop_->needsPresent()) loop_->presented();
        return false;
    }
    const eng::Renderer& renderer = loop_->drawFrame();
    // The first frame is handed over whole, even if the renderer reports no change.
    if (haveFrame_ && !renderer.frameChanged()) return false;
    const eng::Size s = size();
    const int w = static_cast<int>(s.width), h = static_cast<int>(s.height);
    // The rectangle is half open: x1 and y1 lie one past the last changed column and row.
    dirty_ = haveFrame_ ? renderer.changedBounds() : eng::PixelRect{0, 0, w, h};
    haveFrame_ = true;
    rgba_.resize(static_cast<std::size_t>(w) * h * 4);
    // The framebuffer is premultiplied a8r8g8b8 over opaque black: its colours are the straight
    // ones, and only the byte order changes.
    const std::uint32_t* fb = renderer.framebuffer();
    for (int y = dirty_.y0; y < dirty_.y1; ++y) {
        const std::uint32_t* from = fb + static_cast<std::size_t>(y) * w;
        std::uint8_t* to = rgba_.data() + (static_cast<std::size_t>(y) * w) * 4;
        for (int x = dirty_.x0; x < dirty_.x1; ++x) {
            // For example 0xff102030 is stored as the bytes 10 20 30 ff.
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
    if (!loop_) return "{}";
    if (request == "state") return game_->state();
    if (request == "recording") return loop_->recorder().text();
    std::optional<eng::Vec2> point;
    // rfind with position 0 tests for a prefix; substr(5) then leaves the path.
    if (request.rfind("node ", 0) == 0) {
        if (eng::Node* node = eng::findNodeByPath(director()->getRunningScene(), request.substr(5)))
            point = eng::worldCentreOf(node);
    } else if (request.rfind("point ", 0) == 0) {
        float x = 0, y = 0;
        // Both numbers are needed: "point 10" leaves the point unset and the answer is {}.
        if (std::sscanf(request.c_str() + 6, "%f %f", &x, &y) == 2) point = eng::Vec2(x, y);
    }
    if (!point) return "{}";
    const eng::Vec2 page = loop_->letterbox().toWindow(*point);
    char text[160];
    std::snprintf(text, sizeof text, "{\"game\":[%.3f,%.3f],\"page\":[%.3f,%.3f]}", point->x, point->y, page.x, page.y);
    return text;
}

}  // namespace host
