/*
 * Stands in for the platform behind the game's bridge. install registers one closure for each host
 * method; when the game calls it, the name is added to calls_, logged, and answered by the
 * matching entry of answers_, if there is one. The runner collects the names with takeCalls, which
 * empties the list.
 */
#include "hosts/common/RecordingHost.h"

#include "app/ADManager.h"
#include "platform/HostBridge.h"
#include "platform/Log.h"

namespace host {

void RecordingHost::install(const std::string& picturesDir) {
    pictures_ = PictureFolder(picturesDir);
    calls_.clear();  // a new start of the game
    auto& bridge = eng::HostBridge::instance();
    bridge.clear();
    auto record = [this](const std::string& name) {
        // The closures keep a pointer to this object, so it must stay in place for as long as the
        // bridge can call them.
        return [this, name]() {
            calls_.push_back(name);
            eng::log(eng::LogLevel::Info, "host", name);
            if (auto it = answers_.find(name); it != answers_.end() && it->second) {
                auto reply = it->second;  // the reply may set other answers
                reply();
            }
            return std::string();
        };
    };
    for (const char* name : {"showAdmobJNI", "hideAdmobJNI", "showChartBoostJNI", "showAdmobInterstitialAdJNI",
                             "showMessage", "savePrintScreen", "sharePrintScreen", "sendEmailPrintScreen"})
        bridge.registerStaticMethod(ADManager::kUtilityClass, name, eng::kVoidSignature, record(name));
    bridge.registerStaticMethod(ADManager::kActivityClass, "showCBRewardJNI", eng::kVoidSignature,
                                record("showCBRewardJNI"));
    // This method returns a string, so it needs its own closure: record's part notes the call and
    // runs its answer, its empty result is dropped, and the path is returned instead.
    bridge.registerStaticMethod(ADManager::kUtilityClass, "getSDPictures", eng::kStringSignature,
                                [this, note = record("getSDPictures")]() {
                                    note();
                                    return pictures_.nextPhotoPath();
                                });
}

std::vector<std::string> RecordingHost::takeCalls() {
    std::vector<std::string> out;
    out.swap(calls_);
    return out;
}

}  // namespace host
