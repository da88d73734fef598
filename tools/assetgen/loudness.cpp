/*
 * Turns mono float samples into two level figures in dB. loudness() filters and squares the
 * samples, averages them over overlapping blocks, then averages the blocks twice, the second time
 * with a gate set from the first result. peakDb() looks at the raw samples alone. Both answer -100
 * for empty or silent input, so callers never meet the infinity of log10(0).
 */
#include "tools/assetgen/loudness.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The floor keeps log10 away from zero. A mean square of 0.01 gives -0.691 - 20 = -20.691.
double toLufs(double meanSquare) { return meanSquare > 1e-20 ? -0.691 + 10 * std::log10(meanSquare) : -100; }

}  // namespace

double loudness(const std::vector<float>& samples, int rate) {
    if (samples.empty()) return -100;
    // The K-weighting: a high shelf (the head's effect) and a high pass, for any sample rate.
    double k = std::tan(kPi * 1681.974450955533 / rate);
    const double q1 = 0.7071752369554196, vh = std::pow(10.0, 3.999843853973347 / 20),
                 vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q1 + k * k;
    Biquad shelf{(vh + vb * k / q1 + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q1 + k * k) / a0,
                2 * (k * k - 1) / a0, (1 - k / q1 + k * k) / a0};
    k = std::tan(kPi * 38.13547087602444 / rate);
    const double q2 = 0.5003270373238773;
    a0 = 1 + k / q2 + k * k;
    Biquad highPass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q2 + k * k) / a0};
    std::vector<double> weighted(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double y = highPass.run(shelf.run(samples[i]));
        weighted[i] = y * y;
    }
    const std::size_t block = std::min<std::size_t>(samples.size(), static_cast<std::size_t>(rate / 10));
    // At 48000 Hz a block is 4800 samples and the hop 1200. The minimum of 1 keeps the loop below
    // moving when a block has fewer than 4 samples.
    const std::size_t hop = std::max<std::size_t>(1, block / 4);
    std::vector<double> blocks;
    for (std::size_t start = 0; start + block <= samples.size(); start += hop) {
        double sum = 0;
        for (std::size_t i = start; i < start + block; ++i) sum += weighted[i];
        blocks.push_back(sum / block);
    }
    auto gatedMean = [&](double gate) {
        double sum = 0;
        std::size_t n = 0;
        for (double b : blocks)
            if (toLufs(b) > gate) {
                sum += b;
                ++n;
            }
        return n ? sum / n : 0.0;
    };
    const double absolute = gatedMean(-70);
    if (absolute <= 0) return -100;
    // With a first mean of -20 LUFS only blocks above -30 count. The loudest block is never under
    // the mean, so at least one is left.
    return toLufs(gatedMean(toLufs(absolute) - 10));
}

double peakDb(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak > 0 ? 20 * std::log10(peak) : -100;
}

}  // namespace assetgen
