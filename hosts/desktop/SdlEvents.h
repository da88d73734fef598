// SDL's window events as the game loop's neutral ones: the left mouse button is the finger, the
// window's size, visibility and focus changes, its close button and the keys the loop knows.
#pragma once

#include <SDL.h>

#include "hosts/common/HostLoop.h"

namespace host {

void forwardEvent(const SDL_Event& event, HostLoop& loop);

// The loop's name for an SDL key (Key::Other for the keys it does not use).
Key loopKey(SDL_Keycode sym);

}  // namespace host
