#pragma once

#include "hosts/headless/HeadlessMain.h"

namespace host {

// Opens a window and runs the game in real time at 60 frames a second until the window closes.
// Mouse = finger; Escape or Backspace = back key; R = a rewarded video ready (2 left),
// T = ready with 1 left, U = no rewarded video; B = the banner appears; F = app goes to the
// background and comes back (toggle).
int runDesktop(const CommandLine& options);

}  // namespace host
