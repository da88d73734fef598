// The benchmark's road inside the page: the built-in demo played in simulated time, every frame
// drawn by the renderer and timed, as bench_frames does natively, so that the two can be set side
// by side (bench/web).
#pragma once

#include <string>

#include "platform/Types.h"

namespace host {

// Which renderer draws the road: the current one, the same with pixman's upright scaling in place
// of the own bilinear loop, today's (RenderOptions::baseline()), or the current one with pixman's
// unscaled composites in place of the own OVER rows.
enum class RoadRenderer { current, pixmanScaled, today, pixmanComposite };

// Plays the demo at the window size with render bands on `threads` threads (1: the calling one)
// and returns one line a frame, "ROOM,STEP_MS,RENDER_MS", and "# stopped: ..." last when the demo
// stopped part-way; "error: ..." when it stopped before any frame.
std::string timeRoad(const std::string& assetDir, eng::Size window, int threads, RoadRenderer which);

}  // namespace host
