/*
 * Keeps a picture as one buffer of premultiplied 32-bit pixels with two pixman images laid over
 * it, and answers what drawing asks about those pixels. Each change of content takes a fresh
 * number from one shared counter; the content box, the block map and the tinted copies remember
 * the number they were made for and are redone once it differs. The pixman images point into the
 * buffer, so they are dropped before it is refilled and made again after. Code that writes through
 * data() must call markChanged(), or those derived results stay stale.
 */
#include "platform/Texture.h"

#include <pixman.h>

#include <algorithm>
#include <atomic>

#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Pixels.h"

namespace eng {

namespace {

// Largest side we accept; beyond it a picture is a corrupt or absurd request.
constexpr int kMaxSide = 16384;

// Both sides are bounded before anything is allocated, which also keeps the row stride of width *
// 4 bytes (at most 65536) well within an int.
bool fitsSide(int width, int height) { return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide; }

// Versions come from one counter for all textures.
uint64_t nextVersion() {
    static std::atomic<uint64_t> counter{0};
    // The first version handed out is 1, so 0 is left for a texture that has never been filled and
    // for caches that have never been computed.
    return ++counter;
}

// ANDs all pixels together, so the top byte stays 0xff only if every alpha is 0xff. No pixels at
// all counts as not opaque.
bool allOpaque(const uint32_t* pixels, std::size_t n) {
    uint32_t all = 0xff000000u;
    for (std::size_t i = 0; i < n; ++i) all &= pixels[i];
    return n > 0 && (all & 0xff000000u) == 0xff000000u;
}

// Trims blank rows from the top and bottom, then narrows the columns over the rows left. A pixel
// counts as blank only when all 32 bits are 0. A single row of 0 0 7 0 gives x0 = 2 and x1 = 3.
Texture::Box findContentBox(const uint32_t* pixels, int width, int height) {
    auto row = [&](int y) { return pixels + static_cast<std::size_t>(y) * width; };
    auto blank = [&](int y) {
        const uint32_t* r = row(y);
        return std::all_of(r, r + width, [](uint32_t px) { return px == 0; });
    };
    int y0 = 0, y1 = height;
    while (y0 < y1 && blank(y0)) ++y0;
    // An entirely blank picture stops here with an empty box. Past this point some row has a
    // non-zero pixel, so the loop from the bottom needs no bounds check.
    if (y0 == y1) return {};
    while (blank(y1 - 1)) --y1;
    int x0 = width, x1 = 0;
    // Each row is searched only outside the columns found so far: a stops at x0 and b at x1, so
    // the box can widen but never shrink, and later rows cost little.
    for (int y = y0; y < y1; ++y) {
        const uint32_t* r = row(y);
        int a = 0;
        while (a < x0 && r[a] == 0) ++a;
        x0 = a;
        int b = width;
        while (b > x1 && r[b - 1] == 0) --b;
        x1 = b;
    }
    return {x0, y0, x1, y1};
}

std::vector<Texture::Block> findBlocks(const uint32_t* pixels, int width, int height) {
    constexpr int kBlock = Texture::kBlock;
    // Rounded up so that cut blocks at the right and bottom count too: 70 x 40 pixels give (70 +
    // 31) / 32 = 3 by (40 + 31) / 32 = 2, six blocks, the last column covering x 64 to 69.
    const int wide = (width + kBlock - 1) / kBlock, high = (height + kBlock - 1) / kBlock;
    std::vector<Texture::Block> blocks(static_cast<std::size_t>(wide) * high, Texture::Block::mixed);
    for (int j = 0; j < high; ++j)
        for (int i = 0; i < wide; ++i) {
            uint32_t all = 0xff000000u, any = 0;
            for (int y = j * kBlock; y < std::min(height, (j + 1) * kBlock); ++y) {
                const uint32_t* row = pixels + static_cast<std::size_t>(y) * width;
                for (int x = i * kBlock; x < std::min(width, (i + 1) * kBlock); ++x) {
                    all &= row[x];
                    any |= row[x];
                }
            }
            // The AND of the alphas shows whether all are 0xff, the OR of whole pixels whether all
            // are 0. One half-transparent pixel fails both tests and makes the block mixed.
            blocks[static_cast<std::size_t>(j) * wide + i] = (all & 0xff000000u) == 0xff000000u ? Texture::Block::opaque
                                                             : any == 0                        ? Texture::Block::clear
                                                                                               : Texture::Block::mixed;
        }
    return blocks;
}

}  // namespace

// Works on bare pixels and touches no texture, so it can run before one exists. Null pixels or an
// empty size give a default survey, whose block list is empty.
Texture::Survey Texture::survey(const uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return {};
    return {allOpaque(pixels, static_cast<std::size_t>(width) * height), findContentBox(pixels, width, height),
            findBlocks(pixels, width, height)};
}

struct Texture::TintEntry {
    Color3B color;
    // Version of the source picture the copy was made from, not the copy's own; a mismatch means
    // the copy must be painted again.
    uint64_t version = 0;
    unsigned lastUse = 0;
    RefPtr<Texture> texture;
};

// Defined after TintEntry because the vector of unique_ptr needs the complete type wherever its
// elements may be destroyed.
Texture::Texture() = default;

Texture::~Texture() {
    releaseImages();
}

// Clearing the pointers makes a second call harmless. The pixel buffer belongs to pixels_ and is
// not freed by this.
void Texture::releaseImages() {
    if (image_) pixman_image_unref(image_);
    if (opaqueImage_) pixman_image_unref(opaqueImage_);
    image_ = opaqueImage_ = nullptr;
}

Texture* Texture::create(const Image& image) {
    return createWithData(image.empty() ? nullptr : image.getData(), image.getWidth(), image.getHeight());
}

// The result is never null: when the size is refused the caller gets an empty 0 x 0 texture.
Texture* Texture::createWithData(const uint8_t* rgba, int width, int height) {
    Texture* texture = new Texture();
    texture->initWithData(rgba, width, height);
    texture->autorelease();
    return texture;
}

bool Texture::initWithData(const uint8_t* rgba, int width, int height) {
    // The old images go first, since assigning pixels_ below may move the buffer they point to.
    releaseImages();
    tints_.clear();
    version_ = nextVersion();
    if (!fitsSide(width, height)) {
        // A size of 0 x 0 is the quiet way to ask for an empty texture, as create() does for an
        // empty image; other bad sizes are logged.
        if (width != 0 || height != 0) logError("texture", "refusing a texture of bad size");
        width_ = height_ = 0;
        pixels_.clear();
        opaque_ = false;
        return false;
    }
    width_ = width;
    height_ = height;
    const std::size_t n = static_cast<std::size_t>(width) * height;
    pixels_.assign(n, 0);
    // Without source data the pixels stay 0, a fully transparent picture for the caller to fill.
    if (rgba) {
        for (std::size_t i = 0; i < n; ++i)
            pixels_[i] = premultiply(rgba + i * 4);
        scanOpaque();
    } else {
        opaque_ = false;
    }
    return makeImages();
}

// Both images share the memory of pixels_ without copying or owning it, so a write to the pixels
// shows in both and the vector must not reallocate while they exist.
bool Texture::makeImages() {
    image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, pixels_.data(), width_ * 4);
    opaqueImage_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, width_, height_, pixels_.data(), width_ * 4);
    return image_ != nullptr;
}

Texture* Texture::adopt(std::vector<uint32_t> pixels, int width, int height) {
    Texture* texture = new Texture();
    texture->version_ = nextVersion();
    texture->width_ = width;
    texture->height_ = height;
    // The pixels must be in place before makeImages(), which takes their address.
    texture->pixels_ = std::move(pixels);
    texture->makeImages();
    texture->autorelease();
    return texture;
}

Texture* Texture::createPremultiplied(std::vector<uint32_t> pixels, int width, int height) {
    if (!fitsSide(width, height) || pixels.size() != static_cast<std::size_t>(width) * height)
        return createWithData(nullptr, 0, 0);
    Texture* texture = adopt(std::move(pixels), width, height);
    texture->scanOpaque();
    return texture;
}

Texture* Texture::createPremultiplied(std::vector<uint32_t> pixels, int width, int height, Survey survey) {
    // The survey must hold one block for each block of the picture. If the count differs it is
    // dropped and the plain overload scans the pixels instead; its other values are taken as
    // given.
    const std::size_t blocks = static_cast<std::size_t>((width + kBlock - 1) / kBlock) * ((height + kBlock - 1) / kBlock);
    if (!fitsSide(width, height) || pixels.size() != static_cast<std::size_t>(width) * height ||
        survey.blocks.size() != blocks)
        return createPremultiplied(std::move(pixels), width, height);
    // The survey stands for this version of the pixels, as if each part had been found on demand.
    Texture* texture = adopt(std::move(pixels), width, height);
    texture->opaque_ = survey.opaque;
    texture->content_ = survey.content;
    texture->contentVersion_ = texture->version_;
    texture->blocks_ = std::move(survey.blocks);
    texture->blocksVersion_ = texture->version_;
    return texture;
}

void Texture::scanOpaque() { opaque_ = allOpaque(pixels_.data(), pixels_.size()); }

// The range is clamped to the picture, and an empty one changes nothing, not even the version.
void Texture::updateRows(const uint8_t* rgba, int firstRow, int lastRow) {
    if (!rgba || pixels_.empty()) return;
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, height_);
    if (firstRow >= lastRow) return;
    const std::size_t begin = static_cast<std::size_t>(firstRow) * width_;
    const std::size_t end = static_cast<std::size_t>(lastRow) * width_;
    uint32_t all = 0xff000000u;
    for (std::size_t i = begin; i < end; ++i) {
        // The source is indexed from the picture's first pixel, so rgba must point to the start of
        // the full buffer, not to firstRow.
        const uint32_t px = premultiply(rgba + i * 4);
        pixels_[i] = px;
        all &= px;
    }
    // Rows that turned opaque don't make the whole picture opaque; a transparent row clears it.
    if ((all & 0xff000000u) != 0xff000000u) opaque_ = false;
    version_ = nextVersion();
}

std::vector<uint8_t> Texture::readPixels() const {
    std::vector<uint8_t> out(pixels_.size() * 4);
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        unpremultiply(pixels_[i], out.data() + i * 4);
    return out;
}

void Texture::markChanged() {
    version_ = nextVersion();
    // Writes may have made pixels transparent; a transparent picture turning opaque is only a
    // missed shortcut, so the scan is needed only while the picture counts as opaque.
    if (opaque_) scanOpaque();
}

// Scans on the first call after a change. The reference is to the cached member, whose values are
// replaced by a later scan.
const Texture::Box& Texture::contentBox() const {
    if (contentVersion_ == version_) return content_;
    contentVersion_ = version_;
    content_ = findContentBox(pixels_.data(), width_, height_);
    return content_;
}

const std::vector<Texture::Block>& Texture::blocks() const {
    if (blocksVersion_ == version_) return blocks_;
    blocksVersion_ = version_;
    blocks_ = findBlocks(pixels_.data(), width_, height_);
    return blocks_;
}

Texture* Texture::tinted(const Color3B& color) {
    // Callers may thus get this very texture back and must not write to the result.
    if (color == Color3B::WHITE || pixels_.empty()) return this;
    static unsigned useClock = 0;
    ++useClock;
    TintEntry* entry = nullptr;
    for (auto& e : tints_) {
        if (e->color == color) {
            entry = e.get();
            break;
        }
    }
    // An entry with the right colour but an old version falls through and is repainted in place.
    if (entry && entry->version == version_) {
        entry->lastUse = useClock;
        return entry->texture.get();
    }
    // A few colours are kept; a running tint animation recycles the least recently used copy so
    // that it does not allocate a new picture every frame.
    constexpr std::size_t kMaxTints = 4;
    if (!entry) {
        if (tints_.size() < kMaxTints) {
            tints_.push_back(std::make_unique<TintEntry>());
            entry = tints_.back().get();
        } else {
            entry = std::min_element(tints_.begin(), tints_.end(), [](const auto& a, const auto& b) {
                        return a->lastUse < b->lastUse;
                    })->get();
        }
    }
    // Reuse needs a copy of the same size that nobody else holds; otherwise the entry gets a new
    // texture and the old one lives on with its holder.
    if (!entry->texture || entry->texture->width_ != width_ || entry->texture->height_ != height_ ||
        entry->texture->getReferenceCount() > 1) {
        entry->texture = RefPtr<Texture>(new Texture());
        entry->texture->release();  // the RefPtr holds the only reference
        entry->texture->initWithData(nullptr, width_, height_);
    }
    Texture* out = entry->texture.get();
    const uint32_t tr = color.r, tg = color.g, tb = color.b;
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const uint32_t px = pixels_[i];
        // Premultiplied channels can be scaled directly while alpha stays as it was, which is why
        // the opaque flag can be copied from the source.
        out->pixels_[i] = (px & 0xff000000u) | (mulDiv255((px >> 16) & 0xff, tr) << 16) |
                          (mulDiv255((px >> 8) & 0xff, tg) << 8) | mulDiv255(px & 0xff, tb);
    }
    out->opaque_ = opaque_;
    out->version_ = nextVersion();
    entry->color = color;
    entry->version = version_;
    entry->lastUse = useClock;
    return out;
}

}  // namespace eng
