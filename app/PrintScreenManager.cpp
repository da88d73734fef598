/*
 * Captures the room into one reused window-sized target and turns each press into two timers on a
 * private node: a write of the picture on the next frame, then a call of the matching host method
 * 0.2 s later. A capture has to come before a request, because only a target can be written.
 * saved_ ties the steps together: a new capture clears it, a request sets it, and a failed write
 * clears it again.
 */
#include "app/PrintScreenManager.h"

#include "app/ADManager.h"
#include "app/GameBGLayer.h"
#include "app/GameScene.h"
#include "app/MenuLayer.h"
#include "platform/Director.h"
#include "platform/HostBridge.h"
#include "platform/Log.h"
#include "platform/RenderTarget.h"

PrintScreenManager* PrintScreenManager::getInstance() {
    static PrintScreenManager instance;
    return &instance;
}

PrintScreenManager::PrintScreenManager() = default;

eng::Node* PrintScreenManager::timers() {
    // A node of its own that is always "on the stage", so the photo's timers run whatever the room.
    if (!timers_) {
        timers_ = eng::RefPtr<eng::Node>(eng::Node::create());
        timers_->onEnter();
    }
    return timers_.get();
}

eng::RenderTarget* PrintScreenManager::printScreen() {
    // A new capture makes the last file stale, so the next request has to write again.
    saved_ = false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (!target_) target_ = eng::RefPtr<eng::RenderTarget>(
                      eng::RenderTarget::create(static_cast<int>(win.width), static_cast<int>(win.height)));
    MenuLayer* menu = MenuLayer::gameMenuLayer;
    // The bar's own state is kept, so a bar that was already hidden stays hidden after the
    // capture.
    const bool menuVisible = menu && menu->isVisible();
    if (menu) menu->setVisible(false);
    // The target is reused, so the last photo has to be wiped first; the background then goes in
    // before the room that stands on it.
    target_->beginWithClear(0, 0, 0, 0);
    if (GameBGLayer::gameBGLayer) target_->visit(GameBGLayer::gameBGLayer);
    if (GameScene::gameScene) target_->visit(GameScene::gameScene);
    target_->end();
    if (menu) menu->setVisible(menuVisible);
    return target_.get();
}

void PrintScreenManager::request(Mode mode) {
    mode_ = mode;
    eng::Node* t = timers();
    if (!saved_ && target_) {
        const std::string path =
            eng::HostBridge::instance().callStaticStringMethod(ADManager::kUtilityClass, "getSDPictures");
        // The timer holds its own reference, so the target lives until the write has run.
        eng::RefPtr<eng::RenderTarget> target = target_;
        t->scheduleOnce([this, path, target](float) { writePhoto(*target, path); }, 0.f, "writePhoto");
    }
    // Indexed by Mode, so the order must follow the enum: kShare = 2 picks sharePrintScreen.
    static const char* const methods[] = {"", "savePrintScreen", "sharePrintScreen", "sendEmailPrintScreen"};
    const std::string method = methods[mode];
    // Each request gets its own timer so two quick presses make two host calls.
    t->scheduleOnce(
        [this, method](float) {
            // The host would look for a file that is not there.
            if (writeFailed_) {
                eng::logWarning("photo", "no photo file, so the host's " + method + " is not called");
                return;
            }
            eng::HostBridge::instance().callStaticVoidMethod(ADManager::kUtilityClass, method);
        },
        0.2f, "hostCall" + std::to_string(++hostCalls_));
    // Set here and not after the write, so a second press before the next frame schedules no
    // second write.
    saved_ = true;
}

void PrintScreenManager::writePhoto(const eng::RenderTarget& target, const std::string& path) {
    // An empty path ends the test before saveToFile is tried, and a write that succeeds clears an
    // earlier failure.
    writeFailed_ = path.empty() || !target.saveToFile(path);
    if (writeFailed_) {
        eng::logError("photo", path.empty() ? std::string("the host gave no place for the photo; it is not saved")
                                             : "the photo could not be written to " + path);
        // The next press on this photo tries again.
        saved_ = false;
        return;
    }
    savedPath_ = path;
    eng::log(eng::LogLevel::Info, "photo", "saved the photo to " + path);
}

void PrintScreenManager::reset() {
    if (timers_) {
        // The pending timers use this object's state, so they go before that state is cleared;
        // timers() makes a fresh node for the next request.
        timers_->unscheduleAllCallbacks();
        timers_->onExit();
        timers_.reset();
    }
    target_.reset();
    saved_ = false;
    writeFailed_ = false;
    mode_ = kNone;
    savedPath_.clear();
    hostCalls_ = 0;
}
