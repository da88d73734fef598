#include "platform/Renderer.h"

#include <emmintrin.h>
#include <pixman.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <thread>
#include <unordered_map>

#include "platform/Bilinear.h"
#include "platform/Composite.h"
#include "platform/ClipNode.h"
#include "platform/Node.h"
#include "platform/Pixels.h"
#include "platform/Texture.h"
#include "platform/Turned.h"
#include "platform/WorkerPool.h"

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

inline PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

inline PixelRect unite(const PixelRect& a, const PixelRect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

inline bool overlaps(const PixelRect& a, const PixelRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// A picture as pixman sees it: its pixels and their layout.
struct Bits {
    uint32_t* data = nullptr;
    pixman_format_code_t format = PIXMAN_a8r8g8b8;
    int width = 0, height = 0, stride = 0;  // stride in bytes

    bool operator==(const Bits&) const = default;
};

Bits bitsOf(pixman_image_t* image) {
    return {pixman_image_get_data(image), pixman_image_get_format(image), pixman_image_get_width(image),
            pixman_image_get_height(image), pixman_image_get_stride(image)};
}

inline void mix(std::size_t& h, uint64_t v) {
    h ^= static_cast<std::size_t>(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

// Many damage boxes (small things changing all over the window, such as twinkling stars) as the
// cells of a grid they touch: runs of touched cells along each row of cells, a run joined with
// the one above when they line up.
std::vector<PixelRect> cellsOf(const std::vector<PixelRect>& boxes, const PixelRect& all) {
    constexpr int kCell = 32;
    const int cols = (all.x1 - all.x0 + kCell - 1) / kCell, rows = (all.y1 - all.y0 + kCell - 1) / kCell;
    std::vector<uint8_t> touched(static_cast<std::size_t>(cols) * rows, 0);
    for (const PixelRect& b : boxes) {
        if (b.empty()) continue;
        const int c0 = (b.x0 - all.x0) / kCell, c1 = (b.x1 - 1 - all.x0) / kCell;
        const int r0 = (b.y0 - all.y0) / kCell, r1 = (b.y1 - 1 - all.y0) / kCell;
        for (int r = r0; r <= r1; ++r)
            std::fill_n(touched.begin() + static_cast<std::ptrdiff_t>(r) * cols + c0, c1 - c0 + 1, 1);
    }
    std::vector<PixelRect> out;
    std::vector<std::size_t> open, nextOpen;  // runs of the row above, which may still grow down
    for (int r = 0; r < rows; ++r) {
        nextOpen.clear();
        const int y0 = all.y0 + r * kCell, y1 = std::min(all.y1, y0 + kCell);
        for (int c = 0; c < cols;) {
            if (!touched[static_cast<std::size_t>(r) * cols + c]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < cols && touched[static_cast<std::size_t>(r) * cols + c]) ++c;
            const int x0 = all.x0 + start * kCell, x1 = std::min(all.x1, all.x0 + c * kCell);
            auto above = std::find_if(open.begin(), open.end(), [&](std::size_t i) {
                return out[i].x0 == x0 && out[i].x1 == x1;
            });
            if (above != open.end()) {
                out[*above].y1 = y1;
                nextOpen.push_back(*above);
            } else {
                nextOpen.push_back(out.size());
                out.push_back({x0, y0, x1, y1});
            }
        }
        std::swap(open, nextOpen);
    }
    return out;
}

// Damage boxes joined where joining adds little area, so that a frame redraws a few boxes.
std::vector<PixelRect> joinBoxes(std::vector<PixelRect> boxes) {
    constexpr long kSlack = 4096;  // about 64 x 64 pixels: less than what another box costs
    constexpr std::size_t kMany = 64;
    PixelRect all = boxes.empty() ? PixelRect{} : boxes.front();
    for (const PixelRect& b : boxes) all = unite(all, b);
    if (boxes.size() > kMany) boxes = cellsOf(boxes, all);
    for (bool joined = boxes.size() <= kMany; joined;) {
        joined = false;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const PixelRect u = unite(boxes[i], boxes[j]);
                if (u.area() <= boxes[i].area() + boxes[j].area() + kSlack) {
                    boxes[i] = u;
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                    j = i;  // look again at everything after the grown box
                }
            }
    }
    long sum = 0;
    for (const PixelRect& b : boxes) sum += b.area();
    if (boxes.size() > 1 && all.area() <= sum + sum / 4) return {all};
    return boxes;
}

// Below this many damaged pixels a frame is drawn on the calling thread: waking the others
// would cost more than it saves.
constexpr long kParallelPixels = 96 * 1024;

// Resampled copies are made in tiles of this many rows and columns, aligned to the surface; bands
// of a frame start at multiples of kTileRows, so that every tile lies in one band.
constexpr int kTileRows = 32, kTileCols = 512;

// Pictures with transparency this large are copied block by block (Texture::blocks).
constexpr int kBlockedPixels = 64 * 64;

inline int floorTo(int v, int step) {
    return (v >= 0 ? v : v - step + 1) / step * step;
}

}  // namespace

// --- resampled copies ----------------------------------------------------------------------

// A picture drawn with the same scale and place frame after frame, resampled into a copy of its
// own: drawing it again is a plain copy of pixels, and the same pixels. A window frame makes the
// copy in tiles as it needs them, each by the thread drawing the band the tile lies in.
struct Renderer::Resampled {
    RefPtr<Texture> texture;  // held so that the key's address stays this texture's
    uint64_t version = 0;
    float a = 0, b = 0, c = 0, d = 0, tx = 0, ty = 0;
    pixman_image_t* target = nullptr;  // the surface it was made for
    IRect box;                          // where it lands on that surface
    unsigned lastPass = 0;
    // Premultiplied, box-sized; none until the picture is seen a second time.
    std::unique_ptr<uint32_t[]> pixels;
    std::size_t area = 0;
    // What the copy is made from.
    Bits source;
    pixman_transform_t toTexture{};
    AffineSource affine{};
    bool ownTurned = false;  // by the renderer's turned loop, else by pixman
    // Tiles row by row, and each tile row as blocks of kBlockCols columns: not made yet, made,
    // made and wholly opaque, made and wholly transparent.
    static constexpr uint8_t kMade = 1, kOpaque = 2, kEmpty = 3;
    static constexpr int kBlockCols = 32;
    int tileX0 = 0, tileY0 = 0, tilesWide = 0, tilesHigh = 0, blocksWide = 0;
    std::vector<uint8_t> tiles, blocks;

    int width() const { return box.x1 - box.x0; }
    Bits bits() const { return {pixels.get(), PIXMAN_a8r8g8b8, width(), box.y1 - box.y0, width() * 4}; }
    void layTiles() {
        tileX0 = floorTo(box.x0, kTileCols);
        tileY0 = floorTo(box.y0, kTileRows);
        tilesWide = (box.x1 - tileX0 + kTileCols - 1) / kTileCols;
        tilesHigh = (box.y1 - tileY0 + kTileRows - 1) / kTileRows;
        tiles.assign(static_cast<std::size_t>(tilesWide) * tilesHigh, 0);
        blocksWide = tilesWide * (kTileCols / kBlockCols);
        blocks.assign(static_cast<std::size_t>(blocksWide) * tilesHigh, 0);
    }
    uint8_t& block(int k, int j) { return blocks[static_cast<std::size_t>(j) * blocksWide + k]; }
    IRect tile(int i, int j) const {
        const IRect t{tileX0 + i * kTileCols, tileY0 + j * kTileRows, tileX0 + (i + 1) * kTileCols,
                      tileY0 + (j + 1) * kTileRows};
        return intersect(t, box);
    }
    // The tiles that cover r, as [i0, i1) x [j0, j1).
    void tilesOver(const IRect& r, int& i0, int& i1, int& j0, int& j1) const {
        i0 = (r.x0 - tileX0) / kTileCols;
        i1 = (r.x1 - 1 - tileX0) / kTileCols + 1;
        j0 = (r.y0 - tileY0) / kTileRows;
        j1 = (r.y1 - 1 - tileY0) / kTileRows + 1;
    }
};

// --- operations ----------------------------------------------------------------------------

struct Renderer::Op {
    enum class Kind : uint8_t { copy, transformed, turned, fill, fillTurned };

    // What the operation draws: operations with equal fields put equal pixels on equal pixels.
    Kind kind = Kind::copy;
    bool fromCopy = false;  // from a picture's resampled copy
    bool nearest = false;   // transformed: sampled exactly at pixel centres
    bool over = true;       // fills: OVER (false: SRC)
    uint8_t opacity = 255;
    uint32_t color = 0;  // fills: the premultiplied colour
    uint64_t stamp = 0;  // the picture's pixels (Texture::getVersion)
    pixman_format_code_t format = PIXMAN_a8r8g8b8;
    float m[6] = {};  // pictures: texture pixels to surface pixels
    IRect box;        // every pixel it may touch
    IRect opaque;     // pixels it makes wholly opaque whatever lies under them (within box)
    IRect clip;       // turned fills: the clip they are drawn in
    pixman_point_fixed_t corners[4] = {};  // turned fills

    // How to carry it out.
    Bits src;
    int ox = 0, oy = 0;           // copies: where the source's top-left pixel lands
    Resampled* copy = nullptr;    // a resampled copy, made as the frame needs it
    pixman_transform_t toTexture{};  // transformed: surface pixels to source pixels
    AffineSource affine{};           // turned
    RefPtr<Texture> hold;            // keeps tinted and particle copies alive until the frame is drawn
    // Copies of a picture with transparency: its blocks (Texture::blocks), held by hold.
    const std::vector<Texture::Block>* blocks = nullptr;
    int blocksWide = 0;

    // Calls f(rect, block) for each run of like blocks over r, a part of box (copies with blocks).
    template <class F>
    void forBlockRuns(const IRect& r, F f) const {
        constexpr int B = Texture::kBlock;
        const int i0 = (r.x0 - ox) / B, i1 = (r.x1 - 1 - ox) / B + 1;
        const int j0 = (r.y0 - oy) / B, j1 = (r.y1 - 1 - oy) / B + 1;
        for (int j = j0; j < j1; ++j) {
            const int y0 = std::max(r.y0, oy + j * B), y1 = std::min(r.y1, oy + (j + 1) * B);
            const Texture::Block* row = blocks->data() + static_cast<std::size_t>(j) * blocksWide;
            for (int i = i0; i < i1;) {
                int k = i + 1;
                while (k < i1 && row[k] == row[i]) ++k;
                f(IRect{std::max(r.x0, ox + i * B), y0, std::min(r.x1, ox + k * B), y1}, row[i]);
                i = k;
            }
        }
    }

    // What kind of pixels it makes. A resampled picture makes the same pixels drawn directly, by
    // the turned loop or from its copy, so how it is drawn does not count.
    int look() const {
        if (kind == Kind::copy) return fromCopy ? 1 : 0;
        return kind == Kind::transformed || kind == Kind::turned ? 1 : static_cast<int>(kind);
    }

    bool sameDrawing(const Op& o) const {
        if (look() != o.look() || nearest != o.nearest || over != o.over || opacity != o.opacity ||
            color != o.color || stamp != o.stamp || format != o.format || !(box == o.box) || !(clip == o.clip))
            return false;
        for (int i = 0; i < 6; ++i)
            if (m[i] != o.m[i]) return false;
        for (int i = 0; i < 4; ++i)
            if (corners[i].x != o.corners[i].x || corners[i].y != o.corners[i].y) return false;
        return true;
    }

    std::size_t hash() const {
        std::size_t h = static_cast<std::size_t>(look());
        mix(h, stamp);
        mix(h, color);
        mix(h, opacity);
        mix(h, static_cast<uint64_t>(static_cast<uint32_t>(box.x0)) << 32 | static_cast<uint32_t>(box.y0));
        mix(h, static_cast<uint64_t>(static_cast<uint32_t>(box.x1)) << 32 | static_cast<uint32_t>(box.y1));
        return h;
    }
};

// What one thread needs to carry operations out: its own pixman images on the surface and on the
// pictures, so that threads never share a pixman image (setting a transform or a clip changes one).
struct Renderer::Painter {
    ~Painter() {
        releaseDest();
        for (pixman_image_t* mask : masks)
            if (mask) pixman_image_unref(mask);
        if (solid) pixman_image_unref(solid);
        for (auto& [key, w] : wrappers) pixman_image_unref(w.image);
    }

    // Draws into the surface itself (the calling thread drawing a tree).
    void target(pixman_image_t* surface) {
        if (dest == surface) return;
        releaseDest();
        dest = surface;
        destBits = bitsOf(surface);
    }
    // Draws into the pixels through an image of its own.
    void targetBits(const Bits& bits) {
        if (ownDest && destBits == bits) return;
        releaseDest();
        dest = pixman_image_create_bits(bits.format, bits.width, bits.height, bits.data, bits.stride);
        destBits = bits;
        ownDest = true;
    }

    void paint(const Op& op, const IRect& area);
    // Which loops draw what (the renderer's options of the frame).
    RenderOptions options;

private:
    // A picture placed with its origin at (ox, oy) OVER the surface inside r: by overRow where it
    // can, else by pixman.
    void over(const Bits& src, int ox, int oy, const IRect& r, uint8_t opacity);
    // A mirrored or quarter-turned picture at whole pixels (pixel centres on texel centres) OVER
    // the surface inside r, texel by texel as pixman samples it; false when the transform is not
    // one of those or the surface is not a8r8g8b8 (pixman then draws it).
    bool nearestOver(const Bits& src, const pixman_transform_t& t, const IRect& r, uint8_t opacity);
    // Bilinear OVER of a picture through a pixman transform: by the own loop where it can.
    void transformedOver(const Bits& src, const pixman_transform_t& t, const Bits& dst, int ox, int oy, const IRect& r,
                         uint8_t opacity);
    void releaseDest() {
        if (ownDest && dest) pixman_image_unref(dest);
        dest = nullptr;
        ownDest = false;
    }
    pixman_image_t* mask(uint8_t opacity) {
        pixman_image_t*& m = masks[opacity];
        if (!m) {
            const pixman_color_t c{0, 0, 0, static_cast<uint16_t>(opacity * 257)};
            m = pixman_image_create_solid_fill(&c);
        }
        return m;
    }
    pixman_image_t* solidOf(uint32_t pixel) {
        if (!solid) {
            solid = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1, 1, &solidPixel, 4);
            pixman_image_set_repeat(solid, PIXMAN_REPEAT_NORMAL);
        }
        solidPixel = pixel;
        return solid;
    }
    // An image of this thread's own on a picture's pixels, untransformed.
    pixman_image_t* image(const Bits& bits) {
        const Key key{bits.data, bits.format};
        auto it = wrappers.find(key);
        if (it != wrappers.end() && it->second.bits == bits) return it->second.image;
        if (it != wrappers.end()) {
            pixman_image_unref(it->second.image);
            wrappers.erase(it);
        }
        pixman_image_t* img = pixman_image_create_bits(bits.format, bits.width, bits.height, bits.data, bits.stride);
        wrappers[key] = {bits, img};
        return img;
    }
    // Makes a tile of a copy if it is not made yet.
    void makeTile(Resampled& copy, int i, int j);

    pixman_image_t* dest = nullptr;
    bool ownDest = false;
    Bits destBits;
    std::array<pixman_image_t*, 256> masks{};
    uint32_t solidPixel = 0;
    pixman_image_t* solid = nullptr;
    struct Wrapper {
        Bits bits;
        pixman_image_t* image;
    };
    struct Key {
        const uint32_t* data;
        pixman_format_code_t format;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.data) ^ static_cast<std::size_t>(k.format);
        }
    };
    std::unordered_map<Key, Wrapper, KeyHash> wrappers;
};

void Renderer::Painter::makeTile(Resampled& copy, int i, int j) {
    uint8_t& state = copy.tiles[static_cast<std::size_t>(j) * copy.tilesWide + i];
    if (state != 0) return;
    const int bw = copy.width();
    const IRect t = copy.tile(i, j);
    uint32_t* first = copy.pixels.get() + static_cast<std::size_t>(t.y0 - copy.box.y0) * bw + (t.x0 - copy.box.x0);
    for (int y = t.y0; y < t.y1; ++y) std::fill_n(first + static_cast<std::size_t>(y - t.y0) * bw, t.x1 - t.x0, 0u);
    if (copy.ownTurned) {
        compositeAffineBilinear(copy.affine, copy.pixels.get(), bw, copy.box.x0, copy.box.y0, copy.box, t, 255,
                                options.turnedFour);
    } else {
        // OVER on the cleared tile is SRC.
        transformedOver(copy.source, copy.toTexture, copy.bits(), copy.box.x0, copy.box.y0, t, 255);
    }
    // Each block of columns: wholly opaque ones are copied plainly, wholly clear ones left out;
    // the tile as a whole likewise, for drawing it tile by tile.
    constexpr int B = Resampled::kBlockCols;
    bool allOpaque = true, allClear = true;
    for (int k = (t.x0 - copy.tileX0) / B; copy.tileX0 + k * B < t.x1; ++k) {
        const int x0 = std::max(t.x0, copy.tileX0 + k * B), x1 = std::min(t.x1, copy.tileX0 + (k + 1) * B);
        uint32_t all = 0xff000000u, any = 0;
        for (int y = t.y0; y < t.y1; ++y) {
            const uint32_t* row = first + static_cast<std::size_t>(y - t.y0) * bw + (x0 - t.x0);
            for (int x = 0; x < x1 - x0; ++x) {
                all &= row[x];
                any |= row[x];
            }
        }
        const uint8_t block = (all & 0xff000000u) == 0xff000000u ? Resampled::kOpaque
                              : any                              ? Resampled::kMade
                                                                 : Resampled::kEmpty;
        copy.block(k, j) = block;
        allOpaque = allOpaque && block == Resampled::kOpaque;
        allClear = allClear && block == Resampled::kEmpty;
    }
    state = allOpaque ? Resampled::kOpaque : allClear ? Resampled::kEmpty : Resampled::kMade;
}

void Renderer::Painter::transformedOver(const Bits& src, const pixman_transform_t& t, const Bits& dst, int ox, int oy,
                                        const IRect& r, uint8_t opacity) {
    UprightSource upright;
    if (options.ownScaled && src.format == PIXMAN_a8r8g8b8 && dst.format == PIXMAN_a8r8g8b8 &&
        uprightSource(src.data, src.width, src.height, src.stride / 4, t.matrix, upright) &&
        drawUprightBilinear(upright, dst.data, dst.stride / 4, ox, oy, r, opacity))
        return;
    pixman_image_t* image = this->image(src);
    pixman_image_set_transform(image, &t);
    pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_OVER, image, opacity < 255 ? mask(opacity) : nullptr, this->image(dst),
                             r.x0, r.y0, 0, 0, r.x0 - ox, r.y0 - oy, r.x1 - r.x0, r.y1 - r.y0);
    pixman_image_set_transform(image, nullptr);
    pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
}

bool Renderer::Painter::nearestOver(const Bits& src, const pixman_transform_t& t, const IRect& r, uint8_t opacity) {
    if (!destBits.data || destBits.format != PIXMAN_a8r8g8b8 ||
        (src.format != PIXMAN_a8r8g8b8 && src.format != PIXMAN_x8r8g8b8))
        return false;
    auto unit = [](pixman_fixed_t v) { return v == 0 || v == pixman_fixed_1 || v == -pixman_fixed_1; };
    const pixman_fixed_t(&m)[3][3] = t.matrix;
    if (!unit(m[0][0]) || !unit(m[0][1]) || !unit(m[1][0]) || !unit(m[1][1]) || m[2][0] != 0 || m[2][1] != 0 ||
        m[2][2] != pixman_fixed_1)
        return false;
    const IRect c = intersect(r, {0, 0, destBits.width, destBits.height});
    if (c.empty()) return true;
    // pixman carries the pixel centre through the transform and takes the texel just below it:
    // with whole steps both are exact, so a row's texels step by one along a row or column.
    auto texelAt = [&](int64_t along, int64_t across, pixman_fixed_t offset, int x, int y) {
        const int64_t v = along * (x * int64_t{pixman_fixed_1} + pixman_fixed_1 / 2) / pixman_fixed_1 +
                          across * (y * int64_t{pixman_fixed_1} + pixman_fixed_1 / 2) / pixman_fixed_1 + offset;
        return (v - 1) >> 16;
    };
    const int dx = m[0][0] / pixman_fixed_1, dy = m[1][0] / pixman_fixed_1;
    const int n = c.x1 - c.x0;
    thread_local std::vector<uint32_t> row;
    row.resize(static_cast<std::size_t>(n));
    const uint32_t* pixels = src.data;
    const int stride = src.stride / 4;
    const uint32_t fill = src.format == PIXMAN_x8r8g8b8 ? 0xff000000u : 0u;
    for (int y = c.y0; y < c.y1; ++y) {
        int64_t u = texelAt(m[0][0], m[0][1], m[0][2], c.x0, y), v = texelAt(m[1][0], m[1][1], m[1][2], c.x0, y);
        for (int i = 0; i < n; ++i, u += dx, v += dy)
            row[static_cast<std::size_t>(i)] = u < 0 || v < 0 || u >= src.width || v >= src.height
                                                   ? 0u
                                                   : pixels[v * stride + u] | fill;
        overRow(row.data(), destBits.data + static_cast<std::ptrdiff_t>(y) * (destBits.stride / 4) + c.x0, n, opacity,
                false);
    }
    return true;
}

void Renderer::Painter::over(const Bits& src, int ox, int oy, const IRect& r, uint8_t opacity) {
    if (options.ownComposite && destBits.data && destBits.format == PIXMAN_a8r8g8b8 &&
        (src.format == PIXMAN_a8r8g8b8 || src.format == PIXMAN_x8r8g8b8)) {
        // pixman draws nothing outside the picture or the surface.
        const IRect c = intersect(intersect(r, {ox, oy, ox + src.width, oy + src.height}),
                                  {0, 0, destBits.width, destBits.height});
        const int from = src.stride / 4, to = destBits.stride / 4;
        for (int y = c.y0; y < c.y1; ++y)
            overRow(src.data + static_cast<std::ptrdiff_t>(y - oy) * from + (c.x0 - ox),
                    destBits.data + static_cast<std::ptrdiff_t>(y) * to + c.x0, c.x1 - c.x0, opacity,
                    src.format == PIXMAN_x8r8g8b8);
        return;
    }
    pixman_image_composite32(PIXMAN_OP_OVER, image(src), opacity < 255 ? mask(opacity) : nullptr, dest, r.x0 - ox,
                             r.y0 - oy, 0, 0, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
}

void Renderer::Painter::paint(const Op& op, const IRect& area) {
    const IRect r = intersect(op.box, area);
    if (r.empty() || !dest) return;
    if (wrappers.size() >= 4096) {  // pictures come and go: forget the images of old ones
        for (auto& [key, w] : wrappers) pixman_image_unref(w.image);
        wrappers.clear();
    }
    const int w = r.x1 - r.x0, h = r.y1 - r.y0;
    pixman_image_t* m = op.opacity < 255 ? mask(op.opacity) : nullptr;
    switch (op.kind) {
    case Op::Kind::copy: {
        if (op.blocks) {
            // Clear blocks change nothing, opaque ones are a plain copy.
            Bits opaque = op.src;
            opaque.format = PIXMAN_x8r8g8b8;
            op.forBlockRuns(r, [&](const IRect& run, Texture::Block block) {
                if (block == Texture::Block::clear) return;
                over(block == Texture::Block::opaque ? opaque : op.src, op.ox, op.oy, run, op.opacity);
            });
            break;
        }
        if (!op.copy) {
            over(op.src, op.ox, op.oy, r, op.opacity);
            break;
        }
        // A resampled copy in runs of like blocks: wholly transparent ones change nothing and
        // wholly opaque ones (a background) are a plain copy of pixels.
        Resampled& copy = *op.copy;
        int i0, i1, j0, j1;
        copy.tilesOver(r, i0, i1, j0, j1);
        Bits opaque = op.src;
        opaque.format = PIXMAN_x8r8g8b8;
        constexpr int B = Resampled::kBlockCols;
        const int k0 = (r.x0 - copy.tileX0) / B, k1 = (r.x1 - 1 - copy.tileX0) / B + 1;
        for (int j = j0; j < j1; ++j) {
            for (int i = i0; i < i1; ++i) makeTile(copy, i, j);
            if (!options.copyBlocks) {
                for (int i = i0; i < i1; ++i) {
                    const uint8_t state = copy.tiles[static_cast<std::size_t>(j) * copy.tilesWide + i];
                    const IRect t = intersect(copy.tile(i, j), r);
                    if (state == Resampled::kEmpty || t.empty()) continue;
                    over(state == Resampled::kOpaque ? opaque : op.src, op.ox, op.oy, t, op.opacity);
                }
                continue;
            }
            const IRect rows = intersect(copy.tile(i0, j), r);
            for (int k = k0; k < k1;) {
                const uint8_t state = copy.block(k, j);
                int end = k + 1;
                while (end < k1 && copy.block(end, j) == state) ++end;
                const IRect run{std::max(r.x0, copy.tileX0 + k * B), rows.y0, std::min(r.x1, copy.tileX0 + end * B),
                                rows.y1};
                k = end;
                if (state == Resampled::kEmpty || run.empty()) continue;
                over(state == Resampled::kOpaque ? opaque : op.src, op.ox, op.oy, run, op.opacity);
            }
        }
        break;
    }
    case Op::Kind::transformed: {
        if (!op.nearest) {
            transformedOver(op.src, op.toTexture, destBits, 0, 0, r, op.opacity);
            break;
        }
        if (options.ownComposite && nearestOver(op.src, op.toTexture, r, op.opacity)) break;
        pixman_image_t* src = image(op.src);
        pixman_image_set_transform(src, &op.toTexture);
        pixman_image_set_filter(src, op.nearest ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_composite32(PIXMAN_OP_OVER, src, m, dest, r.x0, r.y0, 0, 0, r.x0, r.y0, w, h);
        pixman_image_set_transform(src, nullptr);
        pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
        break;
    }
    case Op::Kind::turned:
        compositeAffineBilinear(op.affine, destBits.data, destBits.stride / 4, 0, 0, op.box, r, op.opacity,
                                options.turnedFour);
        break;
    case Op::Kind::fill:
        if (options.ownComposite && destBits.data && destBits.format == PIXMAN_a8r8g8b8) {
            const IRect c = intersect(r, {0, 0, destBits.width, destBits.height});
            for (int y = c.y0; y < c.y1; ++y)
                fillRow(op.color, destBits.data + static_cast<std::ptrdiff_t>(y) * (destBits.stride / 4) + c.x0,
                        c.x1 - c.x0, op.over);
            break;
        }
        pixman_image_composite32(op.over ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, solidOf(op.color), nullptr, dest, 0, 0, 0,
                                 0, r.x0, r.y0, w, h);
        break;
    case Op::Kind::fillTurned: {
        const IRect c = intersect(op.clip, area);
        if (c.empty()) break;
        const pixman_triangle_t tris[2] = {{op.corners[0], op.corners[1], op.corners[2]},
                                           {op.corners[0], op.corners[2], op.corners[3]}};
        pixman_region32_t region;
        pixman_region32_init_rect(&region, c.x0, c.y0, static_cast<unsigned>(c.x1 - c.x0),
                                  static_cast<unsigned>(c.y1 - c.y0));
        pixman_image_set_clip_region32(dest, &region);
        pixman_composite_triangles(PIXMAN_OP_OVER, solidOf(op.color), dest, PIXMAN_a8, 0, 0, 0, 0, 2, tris);
        pixman_image_set_clip_region32(dest, nullptr);
        pixman_region32_fini(&region);
        break;
    }
    }
}

// --- the renderer --------------------------------------------------------------------------

Renderer::Renderer() {
    painters_.push_back(std::make_unique<Painter>());
}

Renderer::~Renderer() {
    workers_.reset();
    ops_.clear();
    lastOps_.clear();
    painters_.clear();
    resampled_.clear();
    if (framebufferImage_) pixman_image_unref(framebufferImage_);
}

void Renderer::setOptions(const RenderOptions& options) {
    options_ = options;
    lastValid_ = false;  // the next frame is drawn whole
}

int Renderer::threadCount() const {
    if (options_.threads > 0) return std::min(options_.threads, 64);
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

PixelRect Renderer::changedBounds() const {
    if (changed_.empty()) return {};
    PixelRect all = changed_.front();
    for (const PixelRect& r : changed_) all = unite(all, r);
    return all;
}

// --- frames ------------------------------------------------------------------------------

bool Renderer::ensureFramebuffer(int width, int height) {
    width = std::clamp(width, 0, 16384);
    height = std::clamp(height, 0, 16384);
    if (width == fbWidth_ && height == fbHeight_ && framebufferImage_) return false;
    if (framebufferImage_) pixman_image_unref(framebufferImage_);
    framebufferImage_ = nullptr;
    fbWidth_ = width;
    fbHeight_ = height;
    framebuffer_.assign(static_cast<std::size_t>(width) * height, kOpaqueBlack);
    if (width > 0 && height > 0)
        framebufferImage_ =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, framebuffer_.data(), width * 4);
    return true;
}

void Renderer::render(Node* root, int width, int height) {
    if (ensureFramebuffer(width, height)) lastValid_ = false;
    rgbaCurrent_ = false;
    const IRect whole{0, 0, fbWidth_, fbHeight_};
    changed_.clear();
    if (!framebufferImage_) return;
    if (!options_.damage && threadCount() == 1) {
        // Today's way: clear, then draw node by node as the tree is walked.
        std::fill(framebuffer_.begin(), framebuffer_.end(), kOpaqueBlack);
        if (root) drawTree(root, framebufferImage_, fbWidth_, fbHeight_, false);
        changed_.push_back(whole);
        lastValid_ = false;
        return;
    }
    ops_.clear();
    recording_ = true;
    if (root) drawTree(root, framebufferImage_, fbWidth_, fbHeight_, false);
    recording_ = false;
    changed_ = options_.damage && lastValid_ ? damage() : std::vector<IRect>{whole};
    chooseBackdrop();
    replay(changed_);
    // The pictures may go now; what they drew stays known until the next frame.
    for (Op& op : ops_) op.hold.reset();
    std::swap(ops_, lastOps_);
    ops_.clear();
    lastValid_ = true;
}

const std::vector<uint8_t>& Renderer::renderFrame(Node* root, int width, int height) {
    const bool current = rgbaCurrent_ && lastValid_;
    render(root, width, height);
    const std::size_t n = framebuffer_.size();
    auto convert = [&](const IRect& r) {
        for (int y = r.y0; y < r.y1; ++y) {
            const std::size_t first = static_cast<std::size_t>(y) * fbWidth_ + r.x0;
            uint8_t* out = rgba_.data() + first * 4;
            for (std::size_t i = first; i < first + static_cast<std::size_t>(r.x1 - r.x0); ++i, out += 4)
                unpremultiply(framebuffer_[i], out);
        }
    };
    if (current && rgba_.size() == n * 4) {
        // Only what changed since the last conversion.
        for (const IRect& r : changed_) convert(r);
    } else {
        rgba_.resize(n * 4);
        convert({0, 0, fbWidth_, fbHeight_});
    }
    rgbaCurrent_ = true;
    return rgba_;
}

std::vector<PixelRect> Renderer::damage() const {
    // Operations are matched in order: a pixel that only matched operations touch is drawn by the
    // same operations in the same order as last frame, so it keeps its value. Everything else
    // (what appeared, went, changed or moved in the order) is drawn again where it was and is.
    struct Bucket {
        std::vector<std::size_t> at;  // ascending
        std::size_t next = 0;
    };
    std::unordered_map<std::size_t, Bucket> byHash;
    byHash.reserve(lastOps_.size());
    for (std::size_t i = 0; i < lastOps_.size(); ++i) byHash[lastOps_[i].hash()].at.push_back(i);
    std::vector<bool> matched(lastOps_.size(), false);
    std::vector<IRect> boxes;
    std::size_t after = 0;  // matches must come after the last match
    for (const Op& op : ops_) {
        bool found = false;
        if (auto it = byHash.find(op.hash()); it != byHash.end()) {
            Bucket& bucket = it->second;
            while (bucket.next < bucket.at.size() && bucket.at[bucket.next] < after) ++bucket.next;
            for (std::size_t k = bucket.next; k < bucket.at.size(); ++k) {
                const std::size_t i = bucket.at[k];
                if (lastOps_[i].sameDrawing(op)) {
                    matched[i] = true;
                    after = i + 1;
                    bucket.next = k + 1;
                    found = true;
                    break;
                }
            }
        }
        if (!found) boxes.push_back(op.box);
    }
    for (std::size_t i = 0; i < lastOps_.size(); ++i)
        if (!matched[i]) boxes.push_back(lastOps_[i].box);
    const IRect whole{0, 0, fbWidth_, fbHeight_};
    std::vector<IRect> kept;
    for (const IRect& b : boxes) {
        const IRect c = intersect(b, whole);
        if (!c.empty()) kept.push_back(c);
    }
    return joinBoxes(std::move(kept));
}

namespace {

pixman_region32_t regionOf(const std::vector<PixelRect>& rects) {
    std::vector<pixman_box32_t> boxes;
    for (const PixelRect& r : rects)
        if (!r.empty()) boxes.push_back({r.x0, r.y0, r.x1, r.y1});
    pixman_region32_t region;
    pixman_region32_init_rects(&region, boxes.data(), static_cast<int>(boxes.size()));
    return region;
}

std::vector<PixelRect> rectsOf(pixman_region32_t* region) {
    int n = 0;
    const pixman_box32_t* b = pixman_region32_rectangles(region, &n);
    std::vector<PixelRect> out;
    for (int k = 0; k < n; ++k) out.push_back({b[k].x1, b[k].y1, b[k].x2, b[k].y2});
    return out;
}

}  // namespace

void Renderer::chooseBackdrop() {
    // The operations that lead this frame as they led the last one: a still room's own.
    std::size_t lead = 0;
    if (options_.backdrop && lastValid_)
        while (lead < ops_.size() && lead < lastOps_.size() && ops_[lead].sameDrawing(lastOps_[lead])) ++lead;
    // Those that have stayed two frames; one still picture alone (a background) is as quick to
    // draw as to copy.
    std::size_t keep = std::min(lead, lastLead_);
    if (keep < 2) keep = 0;
    lastLead_ = lead;
    if (keep != backdropOps_) {
        backdropOps_ = keep;
        backdropValid_.clear();
    }
    if (backdropOps_ && backdrop_.size() != framebuffer_.size()) {
        backdrop_.assign(framebuffer_.size(), kOpaqueBlack);
        backdropValid_.clear();
    }
}

void Renderer::replay(const std::vector<IRect>& areas) {
    if (areas.empty()) return;
    const Bits fb = bitsOf(framebufferImage_);
    const std::size_t first = backdropOps_, count = ops_.size();
    Bits under = fb;
    under.data = backdrop_.data();
    // What the backdrop lacks of this frame's areas, drawn into it first.
    std::vector<IRect> missing;
    if (first) {
        pixman_region32_t wanted = regionOf(areas), valid = regionOf(backdropValid_);
        pixman_region32_subtract(&wanted, &wanted, &valid);
        missing = rectsOf(&wanted);
        pixman_region32_union(&valid, &valid, &wanted);
        backdropValid_ = rectsOf(&valid);
        pixman_region32_fini(&wanted);
        pixman_region32_fini(&valid);
    }
    auto clearBlack = [&](uint32_t* pixels, const IRect& r) {
        for (int y = r.y0; y < r.y1; ++y)
            std::fill_n(pixels + static_cast<std::size_t>(y) * fbWidth_ + r.x0, r.x1 - r.x0, kOpaqueBlack);
    };
    auto copyBackdrop = [&](const IRect& r) {
        for (int y = r.y0; y < r.y1; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * fbWidth_ + r.x0;
            std::copy_n(backdrop_.data() + at, r.x1 - r.x0, framebuffer_.data() + at);
        }
    };
    // Draws operations [from, to) over area, what none of them covers from base.
    auto paintArea = [&](Painter& painter, const IRect& area, std::size_t from, std::size_t to, auto&& base) {
        if (!options_.occlude) {
            base(area);
            for (std::size_t i = from; i < to; ++i)
                if (overlaps(ops_[i].box, area)) painter.paint(ops_[i], area);
            return;
        }
        // From the top down: what opaque operations above cover is left out of those below.
        struct Shown {
            const Op* op;
            std::vector<IRect> rects;
        };
        std::vector<Shown> shown;
        pixman_region32_t covered, part;
        pixman_region32_init(&covered);
        for (std::size_t i = to; i-- > from;) {
            const Op& op = ops_[i];
            const IRect r = intersect(op.box, area);
            if (r.empty()) continue;
            pixman_region32_init_rect(&part, r.x0, r.y0, static_cast<unsigned>(r.x1 - r.x0),
                                      static_cast<unsigned>(r.y1 - r.y0));
            pixman_region32_subtract(&part, &part, &covered);
            if (pixman_region32_not_empty(&part)) {
                shown.push_back({&op, rectsOf(&part)});
                auto cover = [&](const IRect& c) {
                    if (!c.empty())
                        pixman_region32_union_rect(&covered, &covered, c.x0, c.y0, static_cast<unsigned>(c.x1 - c.x0),
                                                   static_cast<unsigned>(c.y1 - c.y0));
                };
                cover(intersect(op.opaque, area));
                if (op.blocks && op.opacity == 255)
                    op.forBlockRuns(r, [&](const IRect& run, Texture::Block block) {
                        if (block == Texture::Block::opaque) cover(run);
                    });
            }
            pixman_region32_fini(&part);
        }
        pixman_region32_init_rect(&part, area.x0, area.y0, static_cast<unsigned>(area.x1 - area.x0),
                                  static_cast<unsigned>(area.y1 - area.y0));
        pixman_region32_subtract(&part, &part, &covered);
        for (const IRect& b : rectsOf(&part)) base(b);
        pixman_region32_fini(&part);
        pixman_region32_fini(&covered);
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            for (const IRect& r : it->rects) painter.paint(*it->op, r);
    };
    // One band of rows (all of them on one thread): the backdrop's missing parts, then the areas.
    auto paintSlab = [&](Painter& painter, Painter& backdropPainter, const IRect& slab) {
        for (const IRect& m : missing) {
            const IRect part = intersect(m, slab);
            if (part.empty()) continue;
            backdropPainter.targetBits(under);
            paintArea(backdropPainter, part, 0, first, [&](const IRect& r) { clearBlack(backdrop_.data(), r); });
        }
        painter.targetBits(fb);
        for (const IRect& a : areas) {
            const IRect part = intersect(a, slab);
            if (part.empty()) continue;
            if (first)
                paintArea(painter, part, first, count, copyBackdrop);
            else
                paintArea(painter, part, 0, count, [&](const IRect& r) { clearBlack(framebuffer_.data(), r); });
        }
    };
    long pixels = 0;
    for (const IRect& a : areas) pixels += a.area();
    const int threads = threadCount();
    const int bandThreads = threads <= 1 || pixels < kParallelPixels ? 1 : threads;
    while (static_cast<int>(painters_.size()) < 2 * bandThreads) painters_.push_back(std::make_unique<Painter>());
    for (auto& painter : painters_) painter->options = options_;
    IRect all = areas.front();
    for (const IRect& a : areas) all = unite(all, a);
    if (bandThreads == 1) {
        paintSlab(*painters_[0], *painters_[1], all);
        return;
    }
    if (!workers_ || workers_->size() != threads) workers_ = std::make_unique<WorkerPool>(threads);
    // Bands of rows over the damaged extent, more bands than threads so that busy rows share out,
    // each a whole number of copy tiles high.
    const int top = floorTo(all.y0, kTileRows);
    const int wanted = threads * 3;
    const int rows = std::max(kTileRows, (all.y1 - top + wanted - 1) / wanted / kTileRows * kTileRows);
    const int bands = (all.y1 - top + rows - 1) / rows;
    workers_->run(bands, [&](int band, int worker) {
        const auto w = static_cast<std::size_t>(worker);
        const IRect slab{all.x0, top + band * rows, all.x1, std::min(all.y1, top + (band + 1) * rows)};
        paintSlab(*painters_[2 * w], *painters_[2 * w + 1], slab);
    });
}

void Renderer::emit(Op&& op) {
    if (recording_) {
        ops_.push_back(std::move(op));
        return;
    }
    Painter& painter = *painters_.front();
    painter.target(surface_);
    painter.options = options_;
    painter.paint(op, op.box);
}

void Renderer::drawTree(Node* root, pixman_image_t* surface, int width, int height, bool rowsBottomUp) {
    if (!root || !surface || width <= 0 || height <= 0) return;
    if (surface_) {
        // Drawn from inside another drawing (a target filled while a frame is drawn): keep the
        // outer surface's state and draw this tree at once. Rare, so the copy is acceptable.
        pixman_image_t* outer = surface_;
        const int ow = width_, oh = height_;
        const bool ob = rowsBottomUp_, recording = recording_;
        std::vector<IRect> outerClips = clips_;
        recording_ = false;
        beginSurface(surface, width, height, rowsBottomUp);
        visit(root, AffineTransform::identity(), 255, Color3B::WHITE);
        surface_ = outer;
        width_ = ow;
        height_ = oh;
        rowsBottomUp_ = ob;
        recording_ = recording;
        clips_ = std::move(outerClips);
        return;
    }
    // A new pass: resampled copies not used in the previous one go.
    ++pass_;
    for (auto& entry : resampled_)
        if (entry->lastPass + 1 < pass_) dropResampled(*entry);
    std::erase_if(resampled_, [](const std::unique_ptr<Resampled>& e) { return !e->texture; });
    beginSurface(surface, width, height, rowsBottomUp);
    visit(root, AffineTransform::identity(), 255, Color3B::WHITE);
    endSurface();
}

void Renderer::setCacheResampled(bool on) {
    cacheResampled_ = on;
    if (!on) {
        for (auto& entry : resampled_) dropResampled(*entry);
        resampled_.clear();
    }
}

void Renderer::setOwnTurnedPath(bool on) {
    ownTurnedPath_ = on;
    lastValid_ = false;  // turned pictures come out a little differently: draw the next frame whole
}

void Renderer::dropResampled(Resampled& entry) {
    resampledPixels_ -= entry.area;
    entry.area = 0;
    entry.pixels.reset();
    entry.texture.reset();
}

Renderer::Resampled* Renderer::resampled(Texture* texture, pixman_image_t* src, const AffineSource& source,
                                         const AffineTransform& m, const pixman_transform_t& toTexture, bool turned) {
    if (!cacheResampled_ || clips_.empty()) return nullptr;
    // The picture's box on the whole surface, whatever the clip of the moment.
    const IRect& all = clips_.front();
    const IRect whole = clips_.back();
    clips_.back() = all;
    IRect box = turned ? deviceBounds(m, static_cast<float>(source.width), static_cast<float>(source.height))
                       : pictureBox(m, *texture);
    clips_.back() = whole;
    if (box.empty()) return nullptr;
    const std::size_t area = static_cast<std::size_t>(box.x1 - box.x0) * (box.y1 - box.y0);
    // Small pictures are cheap to resample; the copies together stay within four surfaces.
    const std::size_t budget = 4 * static_cast<std::size_t>(all.x1 - all.x0) * (all.y1 - all.y0);
    if (area < 1024) return nullptr;

    Resampled* entry = nullptr;
    for (auto& e : resampled_)
        if (e->texture.get() == texture && e->version == texture->getVersion() && e->a == m.a && e->b == m.b &&
            e->c == m.c && e->d == m.d && e->tx == m.tx && e->ty == m.ty && e->target == surface_ && e->box == box) {
            entry = e.get();
            break;
        }
    if (!entry) {
        // First sighting: remember it; a picture that moves never comes back with the same key.
        auto e = std::make_unique<Resampled>();
        e->texture = RefPtr<Texture>(texture);
        e->version = texture->getVersion();
        e->a = m.a, e->b = m.b, e->c = m.c, e->d = m.d, e->tx = m.tx, e->ty = m.ty;
        e->target = surface_;
        e->box = box;
        e->lastPass = pass_;
        resampled_.push_back(std::move(e));
        return nullptr;
    }
    entry->lastPass = pass_;
    if (entry->pixels) return entry;
    if (resampledPixels_ + area > budget) return nullptr;

    // Seen again unchanged: it gets a copy.
    entry->pixels.reset(new uint32_t[area]);
    entry->area = area;
    resampledPixels_ += area;
    entry->source = bitsOf(src);
    entry->toTexture = toTexture;
    entry->affine = source;
    entry->ownTurned = turned && ownTurnedPath_;
    entry->layTiles();
    if (recording_) return entry;  // a window frame makes the tiles it needs as it draws them

    // Drawn as the tree is walked: resample the whole copy now.
    const int bw = box.x1 - box.x0, bh = box.y1 - box.y0;
    std::fill_n(entry->pixels.get(), area, 0u);
    if (entry->ownTurned) {
        compositeAffineBilinear(source, entry->pixels.get(), bw, box.x0, box.y0, box, box, 255, options_.turnedFour);
    } else {
        pixman_image_t* copy = pixman_image_create_bits(PIXMAN_a8r8g8b8, bw, bh, entry->pixels.get(), bw * 4);
        pixman_image_set_transform(src, &toTexture);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, copy, box.x0, box.y0, 0, 0, 0, 0, bw, bh);
        pixman_image_set_transform(src, nullptr);
        pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_unref(copy);
    }
    // Wholly opaque copies (a background) are drawn as a plain copy of pixels.
    uint32_t all8 = 0xff000000u;
    for (std::size_t i = 0; i < area; ++i) all8 &= entry->pixels[i];
    const uint8_t state = (all8 & 0xff000000u) == 0xff000000u ? Resampled::kOpaque : Resampled::kMade;
    std::fill(entry->tiles.begin(), entry->tiles.end(), state);
    std::fill(entry->blocks.begin(), entry->blocks.end(), state);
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

Renderer::IRect Renderer::pictureBox(const AffineTransform& m, const Texture& texture) const {
    const float w = static_cast<float>(texture.getPixelsWide()), h = static_cast<float>(texture.getPixelsHigh());
    IRect box = deviceBounds(m, w, h);
    if (!options_.content) return box;
    const Texture::Box& c = texture.contentBox();
    if (c.x0 >= c.x1) return {};
    if (c.x0 == 0 && c.y0 == 0 && c.x1 == texture.getPixelsWide() && c.y1 == texture.getPixelsHigh()) return box;
    const AffineTransform toContent{1.f, 0.f, 0.f, 1.f, static_cast<float>(c.x0 - 1), static_cast<float>(c.y0 - 1)};
    return intersect(box, deviceBounds(m.concat(toContent), static_cast<float>(c.x1 - c.x0 + 2),
                                       static_cast<float>(c.y1 - c.y0 + 2)));
}

// --- primitives --------------------------------------------------------------------------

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
    Op op;
    op.opacity = opacity;
    op.stamp = texture->getVersion();
    op.hold = RefPtr<Texture>(texture);
    const float mv[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    std::copy(mv, mv + 6, op.m);

    const float rx = std::round(m.tx), ry = std::round(m.ty);
    const bool integerShift = near(m.tx, rx, 1e-3f) && near(m.ty, ry, 1e-3f);
    if (integerShift && near(m.a, 1) && near(m.b, 0) && near(m.c, 0) && near(m.d, 1)) {
        // A whole-pixel placement: a straight copy of pixels, no resampling. An opaque picture
        // without fading is a plain copy (pixman turns OVER from x8r8g8b8 into SRC). Resampled
        // pictures stay a8r8g8b8: pixman has no fast bilinear path from x8r8g8b8, and the
        // picture's resampled edges must blend anyway.
        if (texture->isOpaque() && opacity == 255) src = texture->opaqueImage();
        op.ox = static_cast<int>(rx);
        op.oy = static_cast<int>(ry);
        const IRect& c = clips_.back();
        // Only the picture's content changes anything: the rest is 0 and blends to nothing.
        const Texture::Box whole{0, 0, tw, th};
        const Texture::Box& content = options_.content ? texture->contentBox() : whole;
        op.box = {std::max(op.ox + content.x0, c.x0), std::max(op.oy + content.y0, c.y0),
                  std::min(op.ox + content.x1, c.x1), std::min(op.oy + content.y1, c.y1)};
        if (op.box.empty()) return;
        if (src == texture->opaqueImage()) op.opaque = op.box;
        else if (tw * th >= kBlockedPixels) {
            op.blocks = &texture->blocks();
            op.blocksWide = texture->blocksWide();
        }
        op.kind = Op::Kind::copy;
        op.src = bitsOf(src);
        op.format = op.src.format;
        emit(std::move(op));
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
    // Upright pictures come out the same drawn over any part of their box, so they are drawn
    // over their content only. Turned ones keep their whole box: each row starts from its edge.
    if (!turned) {
        r = pictureBox(m, *texture);
        if (r.empty()) return;
    }
    op.box = r;
    op.format = pixman_image_get_format(src);
    if (texture->isOpaque() && opacity == 255 && (exact || !turned)) {
        // Inside its edges an opaque picture stays opaque: every sample there falls between its
        // pixels. Bilinear samples reach half a pixel of the picture beyond the centre, so the
        // edges keep a margin of half the scale and two pixels to spare.
        float half = 0.5f * std::max(std::fabs(m.a), std::fabs(m.d));
        if (!(half <= 16384.f)) half = 16384.f;  // huge or NaN: nothing left inside
        const int margin = exact ? 1 : static_cast<int>(std::ceil(half)) + 2;
        op.opaque = {r.x0 + margin, r.y0 + margin, r.x1 - margin, r.y1 - margin};
        if (op.opaque.empty()) op.opaque = {};
    }
    if (!exact) {
        if (Resampled* copy = resampled(texture, src, source, m, t, turned)) {
            op.kind = Op::Kind::copy;
            op.fromCopy = true;
            op.copy = copy;
            op.src = copy->bits();
            op.ox = copy->box.x0;
            op.oy = copy->box.y0;
            emit(std::move(op));
            return;
        }
    }
    if (turned && !exact && ownTurnedPath_ && pixman_image_get_format(surface_) == PIXMAN_a8r8g8b8) {
        op.kind = Op::Kind::turned;
        op.affine = source;
        emit(std::move(op));
        return;
    }
    op.kind = Op::Kind::transformed;
    op.nearest = exact;
    op.src = bitsOf(src);
    op.toTexture = t;
    emit(std::move(op));
}

void Renderer::fillRect(const Size& size, const AffineTransform& toWindow, Color4B color) {
    if (!surface_ || color.a == 0 || size.width <= 0 || size.height <= 0) return;
    const AffineTransform m = windowToDevice().concat(toWindow);
    const IRect& c = clips_.back();
    Op op;
    op.color = premultipliedPixel(color);

    if (near(m.b, 0) && near(m.c, 0)) {
        const Vec2 p0 = m.apply({0, 0}), p1 = m.apply({size.width, size.height});
        op.box = {std::max(c.x0, static_cast<int>(std::lround(clampCoord(std::min(p0.x, p1.x))))),
                  std::max(c.y0, static_cast<int>(std::lround(clampCoord(std::min(p0.y, p1.y))))),
                  std::min(c.x1, static_cast<int>(std::lround(clampCoord(std::max(p0.x, p1.x))))),
                  std::min(c.y1, static_cast<int>(std::lround(clampCoord(std::max(p0.y, p1.y)))))};
        if (op.box.empty()) return;
        op.kind = Op::Kind::fill;
        op.over = color.a != 255;
        if (!op.over) op.opaque = op.box;
        emit(std::move(op));
        return;
    }

    // A turned box: two triangles with anti-aliased edges, clipped by a region on the surface.
    if (c.empty()) return;
    auto fixedPoint = [&](float x, float y) {
        const Vec2 p = m.apply({x, y});
        return pixman_point_fixed_t{pixman_double_to_fixed(clampCoord(p.x)),
                                    pixman_double_to_fixed(clampCoord(p.y))};
    };
    op.corners[0] = fixedPoint(0, 0);
    op.corners[1] = fixedPoint(size.width, 0);
    op.corners[2] = fixedPoint(size.width, size.height);
    op.corners[3] = fixedPoint(0, size.height);
    // The corners' box with a pixel to spare for the anti-aliased edges.
    IRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const pixman_point_fixed_t& p : op.corners) {
        box.x0 = std::min(box.x0, pixman_fixed_to_int(p.x) - 1);
        box.y0 = std::min(box.y0, pixman_fixed_to_int(p.y) - 1);
        box.x1 = std::max(box.x1, pixman_fixed_to_int(p.x) + 2);
        box.y1 = std::max(box.y1, pixman_fixed_to_int(p.y) + 2);
    }
    op.box = intersect(box, c);
    if (op.box.empty()) return;
    op.kind = Op::Kind::fillTurned;
    op.clip = c;
    emit(std::move(op));
}

}  // namespace eng
