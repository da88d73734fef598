#pragma once

#include "hosts/common/CommandLine.h"

namespace host {

// Opens the game's window and runs it in real time until the window closes, the player quits
// (the exit prompt, Ctrl+Q) or the process is interrupted. Returns the exit status: 1 with one
// line on stderr when there is no display, the asset folder is not a pack, or a recording cannot
// be written. Keys are listed in hosts/common/HostLoop.h.
int runDesktop(const CommandLine& options);

}  // namespace host
