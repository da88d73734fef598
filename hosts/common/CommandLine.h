// The command line every host of the game reads: the window size, the seed, the asset pack, the
// script or monkey to play headless, the recording and the log level.
#pragma once

#include <optional>
#include <ostream>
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

// Reads argv[1..argc) into options. Returns an exit status when the program should stop here:
// 0 after --help, 2 after a bad argument; the usage or one line saying what was wrong went to err.
std::optional<int> parseCommandLine(int argc, const char* const* argv, CommandLine& options, std::ostream& err);

void printUsage(std::ostream& out);

}  // namespace host
