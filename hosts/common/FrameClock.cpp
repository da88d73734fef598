#include "hosts/common/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace host {

int FrameClock::advance(double seconds, double keep) {
    if (std::isfinite(seconds) && seconds > 0) pending_ += seconds;
    pending_ = std::min(pending_, std::max(keep, kFrame));
    // A tiny tolerance, so a frame that is due by the clock is not missed by a rounding error.
    const int n = static_cast<int>(std::floor((pending_ + 1e-9) / kFrame));
    pending_ = std::max(0.0, pending_ - n * kFrame);
    return n;
}

double FrameClock::untilFrames(long frames) const {
    return std::max(0.0, frames * kFrame - pending_);
}

}  // namespace host
