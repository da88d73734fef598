// A script written for the 768 x 1024 design window, played in another window.
#pragma once

#include <string>

#include "platform/Types.h"

namespace host {

// The script's window points (tap, down, move, up, drag) carried from the 768 x 1024 design window
// to this one, as the rooms place their nodes: the work area centred, the tool belt on the bottom
// edge, the menu on the top edge, all at the small scale. Other lines stay as they are.
std::string fitScript(const std::string& text, eng::Size window);

}  // namespace host
