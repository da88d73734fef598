#include "platform/FloatMath.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace eng::fmath {

namespace {

// pi/2 in two parts: the first has its low 21 bits clear, so k * kHalfPiHigh is exact for any k
// below 2^21 and the reduction loses nothing for angles up to about a million radians.
constexpr double kHalfPiHigh = 1.5707963267341256e+00;  // 0x3FF921FB54400000
constexpr double kHalfPiLow = 6.0771005065061922e-11;   // pi/2 - kHalfPiHigh
constexpr double kTwoOverPi = 6.3661977236758138e-01;

// Taylor series on |r| <= pi/4, cut where the first term left out is below 1e-19, as
// polynomials in r^2 from the highest power down: 1/n! with alternating signs.
constexpr double kSinTerms[] = {1.0 / 355687428096000.0, -1.0 / 1307674368000.0, 1.0 / 6227020800.0,
                                -1.0 / 39916800.0,       1.0 / 362880.0,         -1.0 / 5040.0,
                                1.0 / 120.0,             -1.0 / 6.0};  // 1/17! .. 1/3!
constexpr double kCosTerms[] = {1.0 / 6402373705728000.0, -1.0 / 20922789888000.0, 1.0 / 87178291200.0,
                                -1.0 / 479001600.0,       1.0 / 3628800.0,         -1.0 / 40320.0,
                                1.0 / 720.0,              -1.0 / 24.0,             0.5};  // 1/18! .. 1/2!

template <std::size_t N>
double inSquares(const double (&terms)[N], double r2) {
    double p = terms[0];
    for (std::size_t i = 1; i < N; ++i) p = p * r2 + terms[i];
    return p;
}

double sinSeries(double r) { return r + r * (r * r) * inSquares(kSinTerms, r * r); }
double cosSeries(double r) { return 1.0 - (r * r) * inSquares(kCosTerms, r * r); }

// The angle as r + k * pi/2 with |r| <= pi/4; returns k mod 4.
int reduce(float radians, double& r) {
    const double x = radians;
    const double k = std::nearbyint(x * kTwoOverPi);
    r = (x - k * kHalfPiHigh) - k * kHalfPiLow;
    return static_cast<int>(static_cast<long long>(std::fmod(k, 4.0)) & 3);
}

constexpr double kLn2High = 6.9314718036912382e-01;  // 0x3FE62E42FEE00000, low bits clear
constexpr double kLn2Low = 1.9082149292705877e-10;   // ln 2 - kLn2High
constexpr double kLn2 = 6.9314718055994531e-01;
constexpr double kSqrtHalf = 7.0710678118654752e-01;

// ln x for finite x > 0: x = m * 2^e with m in [sqrt(1/2), sqrt(2)), and ln m = 2 atanh(s) with
// s = (m - 1) / (m + 1), |s| < 0.172, whose series is cut where its terms fall below 1e-19.
double log(double x) {
    int e = 0;
    double m = std::frexp(x, &e);
    if (m < kSqrtHalf) {
        m *= 2.0;
        --e;
    }
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double p = 1.0 / 23.0;
    for (int n = 21; n >= 3; n -= 2) p = p * s2 + 1.0 / n;
    return 2.0 * (s + s * s2 * p) + e * kLn2;
}

// e^y: y = r + k ln 2 with |r| <= ln 2 / 2, and e^r from its Taylor series.
double exp(double y) {
    if (y > 710.0) return std::numeric_limits<double>::infinity();
    if (y < -746.0) return 0.0;
    const double k = std::nearbyint(y / kLn2);
    const double r = (y - k * kLn2High) - k * kLn2Low;
    // e^r = 1 + r (1 + r/2 (1 + r/3 (... (1 + r/14)))), cut where the terms fall below 1e-19.
    double p = 1.0;
    for (int n = 14; n >= 1; --n) p = 1.0 + r * p / n;
    return std::ldexp(p, static_cast<int>(k));
}

}  // namespace

float sin(float radians) {
    if (!std::isfinite(radians)) return std::numeric_limits<float>::quiet_NaN();
    double r;
    switch (reduce(radians, r)) {
        case 0: return static_cast<float>(sinSeries(r));
        case 1: return static_cast<float>(cosSeries(r));
        case 2: return static_cast<float>(-sinSeries(r));
        default: return static_cast<float>(-cosSeries(r));
    }
}

float cos(float radians) {
    if (!std::isfinite(radians)) return std::numeric_limits<float>::quiet_NaN();
    double r;
    switch (reduce(radians, r)) {
        case 0: return static_cast<float>(cosSeries(r));
        case 1: return static_cast<float>(-sinSeries(r));
        case 2: return static_cast<float>(-cosSeries(r));
        default: return static_cast<float>(sinSeries(r));
    }
}

float pow(float base, float exponent) {
    if (exponent == 0 || base == 1) return 1.f;
    if (std::isnan(base) || std::isnan(exponent)) return std::numeric_limits<float>::quiet_NaN();
    if (base < 0) return std::pow(base, exponent);
    if (base == 0) return exponent > 0 ? 0.f : std::numeric_limits<float>::infinity();
    if (std::isinf(base)) return exponent > 0 ? base : 0.f;
    return static_cast<float>(exp(exponent * log(base)));
}

}  // namespace eng::fmath
