// The host side of the bridge for the desktop and headless runners: every host method logs its
// name and is recorded; services that cannot be done here (adverts, share, mail) do nothing else,
// and a host that can answers a call through setAnswer.
// "getSDPictures" gives a fresh file path inside the pictures folder.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hosts/common/PictureFolder.h"

namespace host {

class RecordingHost {
public:
    // Registers every host method on the bridge; pictures go to picturesDir.
    void install(const std::string& picturesDir);
    std::vector<std::string> takeCalls();
    // What a host that can do more answers to a "()V" method, after it is recorded (kept when the
    // methods are registered again).
    void setAnswer(const std::string& method, std::function<void()> reply) { answers_[method] = std::move(reply); }
    const std::vector<std::string>& calls() const { return calls_; }

private:
    std::vector<std::string> calls_;
    PictureFolder pictures_;
    std::map<std::string, std::function<void()>> answers_;
};

}  // namespace host
