// Conversions between straight-alpha RGBA bytes and the premultiplied a8r8g8b8 words that
// textures and the framebuffer keep.
#pragma once

#include <algorithm>
#include <cstdint>

namespace eng {

// round(c * a / 255) without a division.
inline uint32_t mulDiv255(uint32_t c, uint32_t a) {
    uint32_t t = c * a + 128;
    return (t + (t >> 8)) >> 8;
}

inline uint32_t premultiply(const uint8_t* p) {
    const uint32_t a = p[3];
    if (a == 255) return 0xff000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    if (a == 0) return 0;
    return (a << 24) | (mulDiv255(p[0], a) << 16) | (mulDiv255(p[1], a) << 8) | mulDiv255(p[2], a);
}

inline void unpremultiply(uint32_t px, uint8_t* out) {
    const uint32_t a = px >> 24;
    uint32_t r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
    if (a != 255 && a != 0) {
        r = std::min(255u, (r * 255 + a / 2) / a);
        g = std::min(255u, (g * 255 + a / 2) / a);
        b = std::min(255u, (b * 255 + a / 2) / a);
    }
    out[0] = static_cast<uint8_t>(r);
    out[1] = static_cast<uint8_t>(g);
    out[2] = static_cast<uint8_t>(b);
    out[3] = static_cast<uint8_t>(a);
}

}  // namespace eng
