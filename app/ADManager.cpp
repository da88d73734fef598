/*
 * Forwards advertising and dialog requests to static methods of two host classes, and takes the
 * host's answers. The reward callback stores the ready flag and count in statics, then runs the
 * badge handlers that owners registered under their own address. The banner callback moves the
 * menu bar. Handlers, flag and count are shared by the whole process until reset clears them.
 */
#include "app/ADManager.h"

#include "app/GameScene.h"
#include "app/MenuLayer.h"
#include "framework/GameOther.h"
#include "platform/HostBridge.h"
#include "platform/Log.h"

bool ADManager::_isRewardCacheDone = false;
int ADManager::rewardCount = 0;

namespace {
void callHost(const char* cls, const char* method) { eng::HostBridge::instance().callStaticVoidMethod(cls, method); }
}  // namespace

void ADManager::showBanner() { callHost(kUtilityClass, "showAdmobJNI"); }
void ADManager::hideBanner() { callHost(kUtilityClass, "hideAdmobJNI"); }
void ADManager::showCBInterstial() { callHost(kUtilityClass, "showChartBoostJNI"); }
void ADManager::showAmobInterstial() { callHost(kUtilityClass, "showAdmobInterstitialAdJNI"); }
void ADManager::showAlert() { callHost(kUtilityClass, "showMessage"); }
void ADManager::showRewardInterstial() { callHost(kActivityClass, "showCBRewardJNI"); }

std::map<const void*, std::function<void()>>& ADManager::badgeHandlers() {
    static std::map<const void*, std::function<void()>> handlers;
    return handlers;
}

void ADManager::setBadgeHandler(const void* owner, std::function<void()> handler) {
    // One handler per owner: registering again replaces the earlier one.
    badgeHandlers()[owner] = std::move(handler);
}

void ADManager::clearBadgeHandler(const void* owner) { badgeHandlers().erase(owner); }

void ADManager::rewardCacheCallback(bool ready, int count) {
    rewardCount = count;
    if (ready) {
        eng::logf("_isRewardCacheDone = true :%d", count);
        // Set before the handlers run, so one that asks getCacheRewardState sees true.
        _isRewardCacheDone = true;
        // Copy: badging may change who is registered.
        auto handlers = badgeHandlers();
        for (auto& [owner, handler] : handlers) handler();
    } else {
        eng::logf("_isRewardCacheDone = false");
        _isRewardCacheDone = false;
    }
}

void ADManager::bannerCallBack() {
    // Stored as well as applied, because a bar built later reads it in menuButton1. A small scale
    // of 0.5 gives -50.
    GameScene::menuOffY = -100.f * GameOther::getWindowSmallScale();
    if (MenuLayer::gameMenuLayer) MenuLayer::gameMenuLayer->setPositionY(GameScene::menuOffY);
}

void ADManager::reset() {
    _isRewardCacheDone = false;
    rewardCount = 0;
    badgeHandlers().clear();
}
