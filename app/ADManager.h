// The core's calls to the host's advertising and dialog services, and the host's two callbacks
// into the core (the rewarded-video cache and the banner).
#pragma once

#include <functional>
#include <map>
#include <string>

class ADManager {
public:
    // The host classes whose static methods the core calls.
    static constexpr const char* kUtilityClass = "HostUtils";
    static constexpr const char* kActivityClass = "HostActivity";

    static void showBanner();
    static void hideBanner();
    static void showCBInterstial();
    static void showAmobInterstial();
    static void showAlert();
    static void showRewardInterstial();

    static bool getCacheRewardState() { return _isRewardCacheDone; }

    // Host callback: a rewarded video is (or is no longer) ready; count is how many are left.
    static void rewardCacheCallback(bool ready, int count);
    // Host callback: the banner is shown; the menu bar moves down out of its way.
    static void bannerCallBack();

    // Rooms with lockable items register how to badge them while they are on screen.
    static void setBadgeHandler(const void* owner, std::function<void()> handler);
    static void clearBadgeHandler(const void* owner);

    static bool _isRewardCacheDone;
    static int rewardCount;

    static void reset();

private:
    static std::map<const void*, std::function<void()>>& badgeHandlers();
};
