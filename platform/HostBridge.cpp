/*
 * Keeps a table of host callbacks keyed by class, method and signature, and runs them by name.
 * Registration fills the table, and both call functions go through find with their own fixed
 * signature, so a callback stored under another signature counts as absent.
 */
#include "platform/HostBridge.h"

#include "platform/Log.h"

namespace eng {

HostBridge& HostBridge::instance() {
    static HostBridge bridge;
    return bridge;
}

void HostBridge::registerStaticMethod(const std::string& className, const std::string& method,
                                      const std::string& signature, Method implementation) {
    // Registering the same three strings again replaces the earlier callback.
    methods_[{className, method, signature}] = std::move(implementation);
}

const HostBridge::Method* HostBridge::find(const std::string& className, const std::string& method,
                                           const std::string& signature) const {
    auto it = methods_.find({className, method, signature});
    return it == methods_.end() ? nullptr : &it->second;
}

bool HostBridge::hasStaticMethod(const std::string& className, const std::string& method,
                                 const std::string& signature) const {
    return find(className, method, signature) != nullptr;
}

bool HostBridge::callStaticVoidMethod(const std::string& className, const std::string& method) {
    const Method* m = find(className, method, kVoidSignature);
    if (!m) {
        logWarning("host", "no host method " + className + "." + method + kVoidSignature + ", skipped");
        return false;
    }
    Method copy = *m;  // the call may register or clear methods
    // Method returns text whatever its signature, so a void call drops the result.
    copy();
    return true;
}

std::string HostBridge::callStaticStringMethod(const std::string& className, const std::string& method) {
    const Method* m = find(className, method, kStringSignature);
    if (!m) {
        logWarning("host", "no host method " + className + "." + method + kStringSignature + ", skipped");
        return {};
    }
    // Copied as in the void call: m points into the map, and a callback that clears the table
    // would destroy the function while it is running.
    Method copy = *m;
    return copy();
}

}  // namespace eng
