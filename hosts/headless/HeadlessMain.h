#pragma once

#include <optional>
#include <string>

#include "platform/Log.h"
#include "platform/Types.h"

namespace host {

struct CommandLine {
    bool headless = false;
    eng::Size window{768, 1024};
    // Headless runs start from seed 1 unless told; the window picks a fresh one.
    std::optional<unsigned> seed;
    std::string assets;
    std::string script;
    std::string out = "out";
    std::string record;  // the window's session goes into this script file
    // Log lines below this level are not shown (headless: all; the window: warnings and errors).
    std::optional<eng::LogLevel> logLevel;
    // --monkey SECONDS: random play instead of a script; --room N, or every room in turn.
    double monkeySeconds = 0;
    int monkeyRoom = -1;  // -1: from the title
    bool monkeyAllRooms = false;
    // With --script: the monkey plays after the script's first lines (all of them when 0).
    int scriptLines = 0;
};

// Log lines at or above the level go to stderr as "[level] tag: text".
void printLogFrom(eng::LogLevel level);

// Checks the asset pack against its manifest and logs each damaged or missing file as an error.
// A damaged pack still starts, so that the rest of it can be seen.
void reportPackDamage(const std::string& assetDir);

// Plays a script (or the demo, or the monkey) in simulated time; returns the exit status.
int runHeadless(const CommandLine& options);

}  // namespace host
