// How loud a sound is, measured the same way for the music and the effects (and by the tests on
// the decoded pack).
#pragma once

#include <vector>

namespace assetgen {

// Gated loudness of mono samples in LUFS: K-weighted as in ITU-R BS.1770, over 100 ms blocks
// that overlap by three quarters (effects are short), leaving out blocks under -70 LUFS and
// blocks 10 LU under the mean of the rest. A sound shorter than a block is one block. Silence is
// -100.
double loudness(const std::vector<float>& samples, int rate);

// The highest sample, in dB of full scale (-100 for silence).
double peakDb(const std::vector<float>& samples);

}  // namespace assetgen
