#pragma once

#include <string>

#include "platform/Types.h"

namespace host {

struct CommandLine {
    bool headless = false;
    eng::Size window{768, 1024};
    unsigned seed = 1;
    std::string assets;
    std::string script;
    std::string out = "out";
};

// Plays a script (or the demo) in simulated time; returns the exit status.
int runHeadless(const CommandLine& options);

}  // namespace host
