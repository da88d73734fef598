#include "platform/Renderer.h"

#include <emmintrin.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ClipNode.h"
#include "platform/Node.h"
#include "platform/Pixels.h"
#include "platform/Texture.h"

namespace eng {

namespace {

constexpr uint32_t kOpaqueBlack = 0xff000000u;

inline bool near(float v, float target, float eps = 1e-4f) {
    return std::fabs(v - target) < eps;
}

inline uint8_t mul255(unsigned a, unsigned b) {
    return static_cast<uint8_t>(a * b / 255);
}

struct Bounds {
    float minX, minY, maxX, maxY;
};

// The upright box around a w x h box carried by m.
Bounds boundsOf(const AffineTransform& m, float w, float h) {
    const Vec2 corners[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({0, h}), m.apply({w, h})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX, maxY};
}

inline uint32_t premultipliedPixel(Color4B c) {
    const uint8_t rgba[4] = {c.r, c.g, c.b, c.a};
    return premultiply(rgba);
}

// Whole-pixel edges of a span, forgiving float noise so that exact edges don't grow a pixel.
inline int floorEdge(float v) {
    return static_cast<int>(std::floor(v + 1e-3f));
}
inline int ceilEdge(float v) {
    return static_cast<int>(std::ceil(v - 1e-3f));
}

// Keeps coordinates inside what int and pixman's 16.16 fixed point can hold; NaN goes to the low
// end, so a box made of NaN is empty.
inline float clampCoord(float v) {
    return v > -30000.f ? std::min(v, 30000.f) : -30000.f;
}

// pixman's 16.16 fixed point holds -32768..32767; NaN fails the test too.
inline bool fitsFixed(double v) {
    return std::fabs(v) < 32767.0;
}

// a x b / 255 on both 8-bit lanes of 0x00ff00ff-masked words, rounded.
inline uint32_t mulLanes(uint32_t lanes, uint32_t b) {
    const uint32_t t = lanes * b + 0x00800080u;
    return ((((t >> 8) & 0x00ff00ffu) + t) >> 8) & 0x00ff00ffu;
}

// A premultiplied pixel times b / 255.
inline uint32_t mulPixel(uint32_t p, uint32_t b) {
    return mulLanes(p & 0x00ff00ffu, b) | (mulLanes((p >> 8) & 0x00ff00ffu, b) << 8);
}

}  // namespace

// A turned picture for compositeAffineBilinear: premultiplied a8r8g8b8 texels and the map from
// surface pixels to texture pixels, u = ia x + ic y + itx, v = ib x + id y + ity.
struct AffineSource {
    const uint32_t* pixels;
    int width, height, stride;  // stride in pixels
    double ia, ic, itx, ib, id, ity;
};

namespace {

inline uint32_t texel(const AffineSource& s, int x, int y) {
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
    return s.pixels[static_cast<std::ptrdiff_t>(y) * s.stride + x];
}

// Narrows [x0, x1) to where a + k (x + 0.5) lies inside (lo, hi), with a pixel to spare.
inline void narrow(double a, double k, double lo, double hi, double& x0, double& x1) {
    if (std::fabs(k) < 1e-12) {
        if (a <= lo || a >= hi) x1 = x0;
        return;
    }
    double e0 = (lo - a) / k, e1 = (hi - a) / k;
    if (e0 > e1) std::swap(e0, e1);
    x0 = std::max(x0, std::floor(e0) - 1);
    x1 = std::min(x1, std::ceil(e1) + 1);
}

// Bilinear OVER of a turned picture onto a8r8g8b8 pixels, sampled as pixman samples (at pixel
// centres, texels outside the picture transparent), only over the part of each row that can see
// the picture, with SSE2 for the 2 x 2 interpolation. pixman has no fast path for turned bilinear
// pictures; this one is 1.5 to 2 times faster. dst holds the surface pixels from (ox, oy) on,
// dstStride pixels a row.
void compositeAffineBilinear(const AffineSource& s, uint32_t* dst, int dstStride, int ox, int oy, int x0, int y0,
                             int x1, int y1, uint8_t opacity) {
    constexpr double kFix = 65536.0;
    for (int y = y0; y < y1; ++y) {
        const double cy = y + 0.5;
        const double ub = s.ic * cy + s.itx, vb = s.id * cy + s.ity;  // u, v at x = -0.5
        double from = x0, to = x1;
        narrow(ub, s.ia, -0.5, s.width + 0.5, from, to);
        narrow(vb, s.ib, -0.5, s.height + 0.5, from, to);
        if (from >= to) continue;
        const int xs = static_cast<int>(from), xe = static_cast<int>(to);
        // 16.16 texel-centre coordinates of the upper-left texel of the 2 x 2 block, and the
        // weights. The span keeps them within a pixel or two of the picture, so 32 bits hold them.
        int32_t U = static_cast<int32_t>(std::lround((ub + s.ia * (xs + 0.5) - 0.5) * kFix));
        int32_t V = static_cast<int32_t>(std::lround((vb + s.ib * (xs + 0.5) - 0.5) * kFix));
        const int32_t dU = static_cast<int32_t>(std::lround(s.ia * kFix));
        const int32_t dV = static_cast<int32_t>(std::lround(s.ib * kFix));
        const uint32_t* const pixels = s.pixels;
        const int stride = s.stride, lastX = s.width - 1, lastY = s.height - 1;
        uint32_t* const out = dst + static_cast<std::ptrdiff_t>(y - oy) * dstStride;
        for (int x = xs; x < xe; ++x, U += dU, V += dV) {
            const int tx = U >> 16, ty = V >> 16;
            const uint32_t wx = static_cast<uint32_t>(U >> 8) & 0xffu, wy = static_cast<uint32_t>(V >> 8) & 0xffu;
            __m128i top, bottom;
            if (static_cast<unsigned>(tx) < static_cast<unsigned>(lastX) &&
                static_cast<unsigned>(ty) < static_cast<unsigned>(lastY)) {
                const uint32_t* row = pixels + ty * stride + tx;
                top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row));
                bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + stride));
            } else {
                top = _mm_set_epi32(0, 0, static_cast<int>(texel(s, tx + 1, ty)), static_cast<int>(texel(s, tx, ty)));
                bottom = _mm_set_epi32(0, 0, static_cast<int>(texel(s, tx + 1, ty + 1)),
                                       static_cast<int>(texel(s, tx, ty + 1)));
            }
            const __m128i both = _mm_or_si128(top, bottom);
            if (_mm_cvtsi128_si64(both) == 0) continue;
            // Channels as 16-bit lanes: left texel in lanes 0..3, right in 4..7. Down, then across.
            const __m128i zero = _mm_setzero_si128();
            const __m128i wyv = _mm_set1_epi16(static_cast<short>(wy));
            const __m128i iwy = _mm_set1_epi16(static_cast<short>(256 - wy));
            __m128i v = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), iwy),
                                      _mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), wyv));
            v = _mm_srli_epi16(v, 8);
            const short wl = static_cast<short>(256 - wx), wr = static_cast<short>(wx);
            v = _mm_mullo_epi16(v, _mm_set_epi16(wr, wr, wr, wr, wl, wl, wl, wl));
            v = _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_si128(v, 8)), 8);
            uint32_t px = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
            if (opacity != 255) px = mulPixel(px, opacity);
            const uint32_t a = px >> 24;
            uint32_t& d = out[x - ox];
            if (a == 255)
                d = px;
            else if (px)
                d = px + mulPixel(d, 255 - a);
        }
    }
}

}  // namespace

Renderer::Renderer() {
    solid_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1, 1, &solidPixel_, 4);
    pixman_image_set_repeat(solid_, PIXMAN_REPEAT_NORMAL);
}

Renderer::~Renderer() {
    for (Resampled& entry : resampled_) dropResampled(entry);
    for (pixman_image_t* mask : masks_)
        if (mask) pixman_image_unref(mask);
    if (solid_) pixman_image_unref(solid_);
    if (framebufferImage_) pixman_image_unref(framebufferImage_);
}

// --- frames ------------------------------------------------------------------------------

void Renderer::ensureFramebuffer(int width, int height) {
    width = std::clamp(width, 0, 16384);
    height = std::clamp(height, 0, 16384);
    if (width == fbWidth_ && height == fbHeight_ && framebufferImage_) return;
    if (framebufferImage_) pixman_image_unref(framebufferImage_);
    framebufferImage_ = nullptr;
    fbWidth_ = width;
    fbHeight_ = height;
    framebuffer_.assign(static_cast<std::size_t>(width) * height, kOpaqueBlack);
    if (width > 0 && height > 0)
        framebufferImage_ =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, framebuffer_.data(), width * 4);
}

void Renderer::render(Node* root, int width, int height) {
    ensureFramebuffer(width, height);
    std::fill(framebuffer_.begin(), framebuffer_.end(), kOpaqueBlack);
    if (root && framebufferImage_) drawTree(root, framebufferImage_, fbWidth_, fbHeight_, false);
}

const std::vector<uint8_t>& Renderer::renderFrame(Node* root, int width, int height) {
    render(root, width, height);
    rgba_.resize(framebuffer_.size() * 4);
    uint8_t* out = rgba_.data();
    for (std::size_t i = 0; i < framebuffer_.size(); ++i, out += 4) unpremultiply(framebuffer_[i], out);
    return rgba_;
}

void Renderer::drawTree(Node* root, pixman_image_t* surface, int width, int height, bool rowsBottomUp) {
    if (!root || !surface || width <= 0 || height <= 0) return;
    if (surface_) {
        // Drawn from inside another drawing (a target filled while a frame is drawn): keep the
        // outer surface's state. Rare, so the copy is acceptable.
        pixman_image_t* outer = surface_;
        const int ow = width_, oh = height_;
        const bool ob = rowsBottomUp_;
        std::vector<IRect> outerClips = clips_;
        beginSurface(surface, width, height, rowsBottomUp);
        visit(root, AffineTransform::identity(), 255, Color3B::WHITE);
        surface_ = outer;
        width_ = ow;
        height_ = oh;
        rowsBottomUp_ = ob;
        clips_ = std::move(outerClips);
        return;
    }
    // A new pass: resampled copies not used in the previous one go.
    ++pass_;
    for (Resampled& entry : resampled_)
        if (entry.lastPass + 1 < pass_) dropResampled(entry);
    std::erase_if(resampled_, [](const Resampled& e) { return !e.texture; });
    beginSurface(surface, width, height, rowsBottomUp);
    visit(root, AffineTransform::identity(), 255, Color3B::WHITE);
    endSurface();
}

void Renderer::setCacheResampled(bool on) {
    cacheResampled_ = on;
    if (!on) {
        for (Resampled& entry : resampled_) dropResampled(entry);
        resampled_.clear();
    }
}

void Renderer::dropResampled(Resampled& entry) {
    if (entry.image) pixman_image_unref(entry.image);
    entry.image = nullptr;
    resampledPixels_ -= entry.pixels.size();
    entry.pixels = {};
    entry.texture.reset();
}

Renderer::Resampled* Renderer::resampled(Texture* texture, pixman_image_t* src, const AffineSource& source,
                                         const AffineTransform& m, const pixman_transform_t& toTexture, bool turned) {
    if (!cacheResampled_ || clips_.empty()) return nullptr;
    // The picture's box on the whole surface, whatever the clip of the moment.
    const IRect& all = clips_.front();
    const IRect whole = clips_.back();
    clips_.back() = all;
    IRect box = deviceBounds(m, static_cast<float>(source.width), static_cast<float>(source.height));
    clips_.back() = whole;
    if (box.empty()) return nullptr;
    const std::size_t area = static_cast<std::size_t>(box.x1 - box.x0) * (box.y1 - box.y0);
    // Small pictures are cheap to resample; the copies together stay within four surfaces.
    const std::size_t budget = 4 * static_cast<std::size_t>(all.x1 - all.x0) * (all.y1 - all.y0);
    if (area < 1024) return nullptr;

    Resampled* entry = nullptr;
    for (Resampled& e : resampled_)
        if (e.texture.get() == texture && e.version == texture->getVersion() && e.a == m.a && e.b == m.b &&
            e.c == m.c && e.d == m.d && e.tx == m.tx && e.ty == m.ty && e.target == surface_ &&
            e.box.x0 == box.x0 && e.box.y0 == box.y0 &&
            e.box.x1 == box.x1 && e.box.y1 == box.y1) {
            entry = &e;
            break;
        }
    if (!entry) {
        // First sighting: remember it; a picture that moves never comes back with the same key.
        resampled_.push_back(
            {texture, texture->getVersion(), m.a, m.b, m.c, m.d, m.tx, m.ty, surface_, box, {}, nullptr, pass_});
        return nullptr;
    }
    entry->lastPass = pass_;
    if (entry->image) return entry;
    if (resampledPixels_ + area > budget) return nullptr;

    // Seen again unchanged: resample it once into its own box.
    const int bw = box.x1 - box.x0, bh = box.y1 - box.y0;
    entry->pixels.assign(area, 0);
    resampledPixels_ += area;
    if (turned && ownTurnedPath_) {
        compositeAffineBilinear(source, entry->pixels.data(), bw, box.x0, box.y0, box.x0, box.y0, box.x1, box.y1, 255);
    } else {
        pixman_image_t* copy = pixman_image_create_bits(PIXMAN_a8r8g8b8, bw, bh, entry->pixels.data(), bw * 4);
        pixman_image_set_transform(src, &toTexture);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, copy, box.x0, box.y0, 0, 0, 0, 0, bw, bh);
        pixman_image_set_transform(src, nullptr);
        pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_unref(copy);
    }
    // Wholly opaque copies (a background) are drawn as a plain copy of pixels.
    uint32_t all8 = 0xff000000u;
    for (uint32_t px : entry->pixels) all8 &= px;
    const bool opaque = (all8 & 0xff000000u) == 0xff000000u;
    entry->image = pixman_image_create_bits(opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, bw, bh, entry->pixels.data(),
                                            bw * 4);
    return entry;
}

void Renderer::beginSurface(pixman_image_t* surface, int width, int height, bool rowsBottomUp) {
    surface_ = surface;
    width_ = width;
    height_ = height;
    rowsBottomUp_ = rowsBottomUp;
    clips_.clear();
    clips_.push_back({0, 0, width, height});
}

void Renderer::endSurface() {
    surface_ = nullptr;
    clips_.clear();
}

AffineTransform Renderer::windowToDevice() const {
    if (rowsBottomUp_) return AffineTransform::identity();
    return {1.f, 0.f, 0.f, -1.f, 0.f, static_cast<float>(height_)};
}

// --- the walk ----------------------------------------------------------------------------

void Renderer::visit(Node* node, const AffineTransform& parentToWindow, uint8_t parentOpacity,
                     const Color3B& parentColor) {
    if (!node || !node->isVisible() || !surface_) return;
    const uint8_t opacity = mul255(parentOpacity, node->getOpacity());
    if (opacity == 0) return;  // everything below is drawn at this opacity or less
    const Color3B& own = node->getColor();
    const Color3B color{mul255(parentColor.r, own.r), mul255(parentColor.g, own.g),
                        mul255(parentColor.b, own.b)};
    const AffineTransform toWindow = parentToWindow.concat(node->getNodeToParentTransform());

    auto* clip = dynamic_cast<ClipNode*>(node);
    const bool clipping = clip && clip->isClippingEnabled();
    if (clipping) {
        const Size& s = node->getContentSize();
        const Bounds b = boundsOf(toWindow, s.width, s.height);
        pushClip({b.minX, b.minY, b.maxX - b.minX, b.maxY - b.minY});
    }

    const std::vector<Node*>& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        visit(children[i], toWindow, opacity, color);
    node->draw(*this, toWindow, opacity, color);
    for (; i < children.size(); ++i)
        visit(children[i], toWindow, opacity, color);

    if (clipping) popClip();
}

// --- clipping ----------------------------------------------------------------------------

void Renderer::pushClip(const Rect& window) {
    if (clips_.empty()) clips_.push_back({0, 0, width_, height_});
    const AffineTransform d = windowToDevice();
    const Vec2 p0 = d.apply(window.origin);
    const Vec2 p1 = d.apply({window.getMaxX(), window.getMaxY()});
    IRect r{static_cast<int>(std::lround(clampCoord(std::min(p0.x, p1.x)))),
            static_cast<int>(std::lround(clampCoord(std::min(p0.y, p1.y)))),
            static_cast<int>(std::lround(clampCoord(std::max(p0.x, p1.x)))),
            static_cast<int>(std::lround(clampCoord(std::max(p0.y, p1.y))))};
    const IRect& top = clips_.back();
    r.x0 = std::max(r.x0, top.x0);
    r.y0 = std::max(r.y0, top.y0);
    r.x1 = std::min(r.x1, top.x1);
    r.y1 = std::min(r.y1, top.y1);
    clips_.push_back(r);
}

void Renderer::popClip() {
    if (clips_.size() > 1) clips_.pop_back();
}

Rect Renderer::currentClip() const {
    if (clips_.empty()) return {};
    const IRect& c = clips_.back();
    if (c.empty()) return {};
    const float h = static_cast<float>(height_);
    const float y0 = rowsBottomUp_ ? static_cast<float>(c.y0) : h - static_cast<float>(c.y1);
    return {static_cast<float>(c.x0), y0, static_cast<float>(c.x1 - c.x0), static_cast<float>(c.y1 - c.y0)};
}

Renderer::IRect Renderer::deviceBounds(const AffineTransform& m, float w, float h) const {
    const Bounds b = boundsOf(m, w, h);
    IRect r{floorEdge(clampCoord(b.minX)), floorEdge(clampCoord(b.minY)), ceilEdge(clampCoord(b.maxX)),
            ceilEdge(clampCoord(b.maxY))};
    if (clips_.empty()) return {};
    const IRect& c = clips_.back();
    r.x0 = std::max(r.x0, c.x0);
    r.y0 = std::max(r.y0, c.y0);
    r.x1 = std::min(r.x1, c.x1);
    r.y1 = std::min(r.y1, c.y1);
    return r;
}

// --- primitives --------------------------------------------------------------------------

pixman_image_t* Renderer::opacityMask(uint8_t opacity) {
    pixman_image_t*& mask = masks_[opacity];
    if (!mask) {
        const pixman_color_t c{0, 0, 0, static_cast<uint16_t>(opacity * 257)};
        mask = pixman_image_create_solid_fill(&c);
    }
    return mask;
}

void Renderer::drawTexture(Texture* texture, const AffineTransform& textureToWindow, uint8_t opacity,
                           Color3B tint, bool flipX, bool flipY) {
    if (!surface_ || !texture || opacity == 0) return;
    const int tw = texture->getPixelsWide(), th = texture->getPixelsHigh();
    if (tw <= 0 || th <= 0 || !texture->pixmanImage()) return;
    if (texture->pixmanImage() == surface_) return;  // a target can't draw its own picture into itself
    if (tw == 1 && th == 1) {
        // A one-pixel picture stretched over a box is a plain backing of its colour; resampled, it
        // would fade out from its middle.
        uint8_t p[4];
        unpremultiply(*pixman_image_get_data(texture->pixmanImage()), p);
        auto times = [](uint32_t c, uint32_t f) { return static_cast<uint8_t>(mulDiv255(c, f)); };
        fillRect({1.f, 1.f}, textureToWindow,
                 {times(p[0], tint.r), times(p[1], tint.g), times(p[2], tint.b), times(p[3], opacity)});
        return;
    }
    const float fw = static_cast<float>(tw), fh = static_cast<float>(th);

    // Texture pixels (rows top down) -> the texture's box (y up) -> window -> surface pixels.
    const AffineTransform pixelToBox{flipX ? -1.f : 1.f, 0.f, 0.f, flipY ? 1.f : -1.f, flipX ? fw : 0.f,
                                     flipY ? 0.f : fh};
    const AffineTransform m = windowToDevice().concat(textureToWindow).concat(pixelToBox);
    IRect r = deviceBounds(m, fw, fh);
    if (r.empty()) return;

    if (tint != Color3B::WHITE) texture = texture->tinted(tint);
    pixman_image_t* src = texture->pixmanImage();
    pixman_image_t* mask = opacity < 255 ? opacityMask(opacity) : nullptr;

    const float rx = std::round(m.tx), ry = std::round(m.ty);
    const bool integerShift = near(m.tx, rx, 1e-3f) && near(m.ty, ry, 1e-3f);
    if (integerShift && near(m.a, 1) && near(m.b, 0) && near(m.c, 0) && near(m.d, 1)) {
        // A whole-pixel placement: a straight copy of pixels, no resampling. An opaque picture
        // without fading is a plain copy (pixman turns OVER from x8r8g8b8 into SRC). Resampled
        // pictures stay a8r8g8b8: pixman has no fast bilinear path from x8r8g8b8, and the
        // picture's resampled edges must blend anyway.
        if (texture->isOpaque() && opacity == 255) src = texture->opaqueImage();
        const int ox = static_cast<int>(rx), oy = static_cast<int>(ry);
        const IRect& c = clips_.back();
        const int x0 = std::max(ox, c.x0), y0 = std::max(oy, c.y0);
        const int x1 = std::min(ox + tw, c.x1), y1 = std::min(oy + th, c.y1);
        if (x0 >= x1 || y0 >= y1) return;
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, surface_, x0 - ox, y0 - oy, 0, 0, x0, y0, x1 - x0,
                                 y1 - y0);
        return;
    }

    // Surface pixels -> texture pixels, in double for the 16.16 fixed point conversion.
    const double a = m.a, b = m.b, c = m.c, d = m.d, tx = m.tx, ty = m.ty;
    const double det = a * d - b * c;
    if (std::fabs(det) < 1e-9) return;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    const double itx = (c * ty - d * tx) / det, ity = (b * tx - a * ty) / det;
    // A map pixman cannot hold samples nothing that could be seen.
    if (!fitsFixed(ia) || !fitsFixed(ib) || !fitsFixed(ic) || !fitsFixed(id) || !fitsFixed(itx) || !fitsFixed(ity))
        return;
    pixman_transform_t t;
    t.matrix[0][0] = pixman_double_to_fixed(ia);
    t.matrix[0][1] = pixman_double_to_fixed(ic);
    t.matrix[0][2] = pixman_double_to_fixed(itx);
    t.matrix[1][0] = pixman_double_to_fixed(ib);
    t.matrix[1][1] = pixman_double_to_fixed(id);
    t.matrix[1][2] = pixman_double_to_fixed(ity);
    t.matrix[2][0] = 0;
    t.matrix[2][1] = 0;
    t.matrix[2][2] = pixman_fixed_1;

    // Quarter turns and mirrors at whole pixels map pixel centres onto pixel centres: sample them
    // exactly. Anything else is resampled bilinearly.
    auto unit = [](float v) { return near(v, 0) || near(v, 1) || near(v, -1); };
    const bool exact = integerShift && unit(m.a) && unit(m.b) && unit(m.c) && unit(m.d);
    const bool turned = !near(m.b, 0) || !near(m.c, 0);
    const AffineSource source{pixman_image_get_data(src), tw, th, pixman_image_get_stride(src) / 4, ia, ic, itx, ib,
                              id, ity};
    if (!exact) {
        if (Resampled* copy = resampled(texture, src, source, m, t, turned)) {
            pixman_image_composite32(PIXMAN_OP_OVER, copy->image, mask, surface_, r.x0 - copy->box.x0,
                                     r.y0 - copy->box.y0, 0, 0, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            return;
        }
    }
    if (turned && !exact && ownTurnedPath_ && pixman_image_get_format(surface_) == PIXMAN_a8r8g8b8) {
        compositeAffineBilinear(source, pixman_image_get_data(surface_), pixman_image_get_stride(surface_) / 4, 0, 0,
                                r.x0, r.y0, r.x1, r.y1, opacity);
        return;
    }
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, exact ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_OVER, src, mask, surface_, r.x0, r.y0, 0, 0, r.x0, r.y0, r.x1 - r.x0,
                             r.y1 - r.y0);
    // Leave the texture as others expect it: untransformed.
    pixman_image_set_transform(src, nullptr);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
}

void Renderer::fillRect(const Size& size, const AffineTransform& toWindow, Color4B color) {
    if (!surface_ || color.a == 0 || size.width <= 0 || size.height <= 0) return;
    const AffineTransform m = windowToDevice().concat(toWindow);
    solidPixel_ = premultipliedPixel(color);
    const pixman_op_t op = color.a == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    const IRect& c = clips_.back();

    if (near(m.b, 0) && near(m.c, 0)) {
        const Vec2 p0 = m.apply({0, 0}), p1 = m.apply({size.width, size.height});
        const int x0 = std::max(c.x0, static_cast<int>(std::lround(clampCoord(std::min(p0.x, p1.x)))));
        const int x1 = std::min(c.x1, static_cast<int>(std::lround(clampCoord(std::max(p0.x, p1.x)))));
        const int y0 = std::max(c.y0, static_cast<int>(std::lround(clampCoord(std::min(p0.y, p1.y)))));
        const int y1 = std::min(c.y1, static_cast<int>(std::lround(clampCoord(std::max(p0.y, p1.y)))));
        if (x0 >= x1 || y0 >= y1) return;
        pixman_image_composite32(op, solid_, nullptr, surface_, 0, 0, 0, 0, x0, y0, x1 - x0, y1 - y0);
        return;
    }

    // A turned box: two triangles with anti-aliased edges, clipped by a region on the surface.
    if (c.empty()) return;
    auto fixedPoint = [&](float x, float y) {
        const Vec2 p = m.apply({x, y});
        return pixman_point_fixed_t{pixman_double_to_fixed(clampCoord(p.x)),
                                    pixman_double_to_fixed(clampCoord(p.y))};
    };
    const pixman_point_fixed_t q0 = fixedPoint(0, 0), q1 = fixedPoint(size.width, 0),
                               q2 = fixedPoint(size.width, size.height), q3 = fixedPoint(0, size.height);
    const pixman_triangle_t tris[2] = {{q0, q1, q2}, {q0, q2, q3}};
    pixman_region32_t region;
    pixman_region32_init_rect(&region, c.x0, c.y0, static_cast<unsigned>(c.x1 - c.x0),
                              static_cast<unsigned>(c.y1 - c.y0));
    pixman_image_set_clip_region32(surface_, &region);
    pixman_composite_triangles(PIXMAN_OP_OVER, solid_, surface_, PIXMAN_a8, 0, 0, 0, 0, 2, tris);
    pixman_image_set_clip_region32(surface_, nullptr);
    pixman_region32_fini(&region);
}

}  // namespace eng
