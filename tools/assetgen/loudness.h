// How loud a sound is, measured the same way for the music and the effects (and by the tests on
// the decoded pack).
#pragma once

#include <vector>

namespace assetgen {

// A second-order filter section (direct form I), as the loudness weighting and the generator's
// noise bands use it.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Gated loudness of mono samples in LUFS: K-weighted as in ITU-R BS.1770, over 100 ms blocks
// that overlap by three quarters (effects are short), leaving out blocks under -70 LUFS and
// blocks 10 LU under the mean of the rest. A sound shorter than a block is one block. Silence is
// -100.
double loudness(const std::vector<float>& samples, int rate);

// The highest sample, in dB of full scale (-100 for silence).
double peakDb(const std::vector<float>& samples);

}  // namespace assetgen
