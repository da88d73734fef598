#include "paint/DrawManager.h"

#include <algorithm>
#include <cmath>

#include "platform/Pixels.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/TextureCache.h"

namespace {

int64_t integerSqrt(uint64_t n) {
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
    while (r > 0 && r * r > n) --r;
    while ((r + 1) * (r + 1) <= n) ++r;
    return static_cast<int64_t>(r);
}

// Radii up to this get a table of circle half-widths; larger ones are computed row by row.
constexpr int64_t kHalfWidthTableRadius = 8192;

void decodePicture(eng::Image& image, const std::string& name) {
    // A picture that cannot be read stays empty (the reader logs why): nothing lands on it.
    image.initWithFile(eng::assetPath(name));
}

}  // namespace

DrawManager::DrawManager() = default;
DrawManager::~DrawManager() = default;

DrawManager* DrawManager::create() { return eng::createAutoreleased<DrawManager>(); }

eng::Sprite* DrawManager::getTarget() const { return target.get(); }
void DrawManager::setTarget(eng::Sprite* sprite) { target = eng::RefPtr<eng::Sprite>(sprite); }

// --- pictures ------------------------------------------------------------------------------

eng::Image* DrawManager::findOrLoad(std::vector<DrawImageIcon>& cache, const std::string& name) {
    for (DrawImageIcon& icon : cache)
        if (icon.name == name) return icon.image.get();
    eng::RefPtr<eng::Image> image(eng::Image::create());
    decodePicture(*image, name);
    cache.push_back({name, image});
    return image.get();
}

eng::Image* DrawManager::getInitImageIcon(const std::string& name) { return findOrLoad(initImageCache, name); }

eng::Image* DrawManager::getDrawImageIcon(const std::string& name) { return findOrLoad(drawImageCache, name); }

eng::Image* DrawManager::getRangeImageIcon(const std::string& name) {
    if (name.empty() || name.find(".png") == std::string::npos) return nullptr;
    return findOrLoad(rangeImageCache, name);
}

void DrawManager::initDrawImage(const std::string& name) {
    for (DrawImageIcon& icon : initImageCache) {
        if (icon.name != name) continue;
        eng::Image* canvas = icon.image.get();
        decodePicture(*canvas, name);
        // Every texture made from this canvas is stale as a whole (and useless if the size changed).
        std::erase_if(textures_, [canvas](const CanvasTexture& t) {
            return t.canvas.get() == canvas && (t.texture->getPixelsWide() != canvas->getWidth() ||
                                                 t.texture->getPixelsHigh() != canvas->getHeight());
        });
        markStale(canvas, {0, canvas->getWidth(), 0, canvas->getHeight()});
    }
}

// --- pixels --------------------------------------------------------------------------------

int64_t DrawManager::pixelOffset(const eng::Image* image, int64_t x, int64_t y) {
    if (!image) return -1;
    const int64_t offset = 4 * (x + static_cast<int64_t>(image->getWidth()) * (image->getHeight() - y));
    if (offset < 0 || offset >= static_cast<int64_t>(image->getDataLen())) return -1;
    return offset;
}

int64_t DrawManager::paintableOffset(int x, int y) const {
    const eng::Image* paint = getDrawImage();
    const int64_t offset = pixelOffset(getInitImage(), x, y);
    // A paint picture smaller than the canvas has nothing to give where it ends.
    if (offset < 0 || !paint || offset + 4 > static_cast<int64_t>(paint->getDataLen())) return -1;
    return offset;
}

bool DrawManager::getIsRange(int x, int y) const {
    const eng::Image* mask = getRangeImage();
    if (!mask) return true;
    const int64_t offset = pixelOffset(mask, x, y);
    if (offset < 0) return true;
    return mask->getData()[offset + 3] != 0;
}

DrawManager::MaskRow DrawManager::maskRow(const eng::Image* mask, int y) const {
    MaskRow row;
    if (!mask || mask->getDataLen() < 4) return row;
    row.data = mask->getData();
    row.base = static_cast<int64_t>(mask->getWidth()) * (mask->getHeight() - y);
    row.lo = -row.base;
    row.hi = static_cast<int64_t>(mask->getDataLen() / 4) - 1 - row.base;
    return row;
}

int64_t DrawManager::circleHalfWidth(int64_t dy) {
    const uint64_t r = static_cast<uint64_t>(_radius < 0 ? -static_cast<int64_t>(_radius) : _radius);
    const uint64_t d = static_cast<uint64_t>(dy);
    return integerSqrt(r * r - d * d - 1);
}

const int32_t* DrawManager::halfWidthTable() {
    const int64_t r = _radius < 0 ? -static_cast<int64_t>(_radius) : _radius;
    if (r > kHalfWidthTableRadius) return nullptr;
    if (halfWidthsRadius_ != r) {
        halfWidths_.resize(static_cast<std::size_t>(r));
        for (int64_t d = 0; d < r; ++d) halfWidths_[d] = static_cast<int32_t>(circleHalfWidth(d));
        halfWidthsRadius_ = r;
    }
    return halfWidths_.data();
}

void DrawManager::beginPass() {
    changed = false;
    const eng::Image* canvas = getInitImage();
    passHeight_ = canvas ? canvas->getHeight() : 0;
    dirty_ = PixelRect{};
}

void DrawManager::endPass() {
    if (!dirty_.empty()) markStale(getInitImage(), dirty_);
}


// --- upload --------------------------------------------------------------------------------

namespace {

// The texture's premultiplied a8r8g8b8 pixels of a run of straight RGBA ones: each colour byte
// becomes round(c * a / 255), as the texture makes them. Alpha 255 and 0 need no case of their
// own (the rounding gives c and 0), which keeps the loop free of branches.
void premultiplyRun(uint32_t* __restrict out, const uint8_t* __restrict rgba, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = rgba + 4 * i;
        const uint32_t a = p[3];
        out[i] = (a << 24) | (eng::mulDiv255(p[0], a) << 16) | (eng::mulDiv255(p[1], a) << 8) |
                 eng::mulDiv255(p[2], a);
    }
}

}  // namespace

void DrawManager::refreshTexture(eng::Texture& texture, const eng::Image& canvas, const PixelRect& rect) {
    const int width = texture.getPixelsWide();
    const int x0 = std::max(rect.x0, 0), x1 = std::min(rect.x1, width);
    const int row0 = std::max(rect.row0, 0), row1 = std::min(rect.row1, texture.getPixelsHigh());
    if (x0 >= x1 || row0 >= row1) return;
    for (int row = row0; row < row1; ++row) {
        const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + x0;
        premultiplyRun(texture.data() + first, canvas.getData() + 4 * first, static_cast<std::size_t>(x1 - x0));
    }
    texture.markChanged();
}

void DrawManager::markStale(const eng::Image* canvas, const PixelRect& rect) {
    if (rect.empty()) return;
    for (CanvasTexture& t : textures_) {
        if (t.canvas.get() != canvas) continue;
        if (t.stale.empty())
            t.stale = rect;
        else
            t.stale.add(rect);
    }
}

void DrawManager::addSpriteTexture() {
    if (!changed || !target) return;
    eng::Image* canvas = getInitImage();
    if (!canvas || canvas->empty()) return;
    // Textures no sprite shows any more are dropped.
    std::erase_if(textures_, [](const CanvasTexture& t) { return t.texture->getReferenceCount() <= 1; });

    eng::Texture* shown = target->getTexture();
    for (CanvasTexture& t : textures_) {
        if (t.canvas.get() != canvas || t.texture.get() != shown || t.texture->getPixelsWide() != canvas->getWidth() ||
            t.texture->getPixelsHigh() != canvas->getHeight())
            continue;
        // The sprite still shows a texture of this canvas: bring its stale part up to date.
        if (!t.stale.empty()) refreshTexture(*t.texture, *canvas, t.stale);
        t.stale = PixelRect{};
        return;
    }
    // The sprite shows something else (a file picture, another canvas): give it the whole canvas.
    eng::Texture* texture = eng::Texture::create(*canvas);
    if (!texture) return;
    target->setTexture(texture);
    textures_.push_back({eng::RefPtr<eng::Image>(canvas), eng::RefPtr<eng::Texture>(texture), PixelRect{}});
}
