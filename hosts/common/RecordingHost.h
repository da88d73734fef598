// The host side of the bridge for the desktop and headless runners: every host method logs its
// name and is recorded; services that cannot be done here (adverts, share, mail) do nothing else.
// "getSDPictures" gives a fresh file path inside the pictures folder.
#pragma once

#include <string>
#include <vector>

#include "hosts/common/PictureFolder.h"

namespace host {

class RecordingHost {
public:
    // Registers every host method on the bridge; pictures go to picturesDir.
    void install(const std::string& picturesDir);
    std::vector<std::string> takeCalls();
    const std::vector<std::string>& calls() const { return calls_; }

private:
    std::vector<std::string> calls_;
    PictureFolder pictures_;
};

}  // namespace host
