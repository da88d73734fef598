// The game without a window, in simulated time: a script, the built-in demo or the monkey.
#pragma once

#include "hosts/common/CommandLine.h"

namespace host {

// Plays a script (or the demo, or the monkey) in simulated time; returns the exit status (2 with
// --record, which only the window takes).
int runHeadless(const CommandLine& options);

}  // namespace host
