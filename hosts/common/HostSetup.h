// What every host does before the game starts: where the asset pack is and whether it is one,
// the check of the pack against its manifest, and where the log lines go.
#pragma once

#include <string>

#include "platform/Log.h"

namespace host {

// Log lines at or above the level go to stderr as "[level] tag: text".
void printLogFrom(eng::LogLevel level);

// Checks the asset pack against its manifest and logs each damaged or missing file as an error.
// A damaged pack still starts, so that the rest of it can be seen.
void reportPackDamage(const std::string& assetDir);

// Whether dir holds an asset pack (the logo picture and the layouts); a reason when it does not.
bool isAssetPack(const std::string& dir, std::string& why);

// The folder "assets" beside the program, found from the name it was started by (argv[0]: a
// path, or a name looked up on PATH); "assets" in the current folder when it cannot be found.
std::string assetsBesideProgram(const char* argv0);

}  // namespace host
