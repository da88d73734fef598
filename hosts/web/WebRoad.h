// The benchmark's road inside the page: the built-in demo played in simulated time, every frame
// drawn by the renderer and timed, as bench_frames does natively, so that the two can be set side
// by side (bench/web).
#pragma once

#include <string>

#include "platform/Types.h"

namespace host {

// Plays the demo at the window size with render bands on `threads` threads (1: the calling one)
// and returns one line a frame, "ROOM,STEP_MS,RENDER_MS"; "error: ..." when the demo failed.
std::string timeRoad(const std::string& assetDir, eng::Size window, int threads);

}  // namespace host
