// The core's access to the host application's static methods: a method is looked up by class,
// name and signature and then called. The host registers what it implements; a method it does
// not have is skipped with a log line. Only the two signatures the game uses exist:
// "()V" (no result) and "()Ljava/lang/String;" (a text result).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>

namespace eng {

inline constexpr const char* kVoidSignature = "()V";
inline constexpr const char* kStringSignature = "()Ljava/lang/String;";

class HostBridge {
public:
    using Method = std::function<std::string()>;

    static HostBridge& instance();

    void registerStaticMethod(const std::string& className, const std::string& method,
                              const std::string& signature, Method implementation);
    bool hasStaticMethod(const std::string& className, const std::string& method,
                         const std::string& signature) const;
    // Calls a "()V" method; returns false (and logs) when the host has none.
    bool callStaticVoidMethod(const std::string& className, const std::string& method);
    // Calls a "()Ljava/lang/String;" method; empty when the host has none.
    std::string callStaticStringMethod(const std::string& className, const std::string& method);
    void clear() { methods_.clear(); }

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    const Method* find(const std::string& className, const std::string& method, const std::string& signature) const;
    std::map<Key, Method> methods_;
};

}  // namespace eng
