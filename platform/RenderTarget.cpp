/*
 * Keeps a picture in a texture that node trees are drawn into at once, through a renderer of the
 * target's own, and shows it in the scene through a flipped sprite. Rows are stored bottom first,
 * so visit needs no vertical flip, while readPixels turns them over for newImage and saveToFile. A
 * target of bad size holds a 0 x 0 texture, which the drawing and saving methods check for.
 */
#include "platform/RenderTarget.h"

#include <pixman.h>

#include <algorithm>
#include <cstring>

#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Pixels.h"

namespace eng {

RenderTarget::RenderTarget() : texture_(RefPtr<Texture>(new Texture())) {
    // The count goes from 1 at new to 2 in the holder and back to 1 here; without this the texture
    // would never be freed.
    texture_->release();  // the holder keeps the only reference
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

RenderTarget::~RenderTarget() = default;

RenderTarget* RenderTarget::create(int pixelWidth, int pixelHeight) {
    return createAutoreleased<RenderTarget>(pixelWidth, pixelHeight);
}

bool RenderTarget::init(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > 16384 || pixelHeight > 16384) {
        logError("render", "render target of bad size " + std::to_string(pixelWidth) + " x " +
                               std::to_string(pixelHeight) + " stays empty");
        pixelWidth = pixelHeight = 0;
    }
    texture_->initWithData(nullptr, pixelWidth, pixelHeight);
    sprite_ = RefPtr<Sprite>(Sprite::createWithTexture(texture_.get()));
    sprite_->setFlippedY(true);  // the texture is kept bottom row first
    // Comes after sprite_ is made, so that the override below can centre it: a 200 x 100 target
    // puts it at (100, 50).
    setContentSize({static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)});
    return true;
}

void RenderTarget::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (sprite_) sprite_->setPosition(size.width / 2, size.height / 2);
}

void RenderTarget::begin() {}

void RenderTarget::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTarget::clear(float r, float g, float b, float a) {
    if (texture_->getPixelsWide() == 0) return;
    // Clamped before scaling, so out-of-range components can't wrap in the byte: 0.5 gives 128,
    // 1.5 gives 255.
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    const uint8_t rgba[4] = {static_cast<uint8_t>(byte(r)), static_cast<uint8_t>(byte(g)),
                             static_cast<uint8_t>(byte(b)), static_cast<uint8_t>(byte(a))};
    const uint32_t px = premultiply(rgba);
    uint32_t* data = texture_->data();
    std::fill(data, data + static_cast<std::size_t>(getPixelsWide()) * getPixelsHigh(), px);
    texture_->markChanged();
}

void RenderTarget::visit(Node* node) {
    if (!node || texture_->getPixelsWide() == 0) return;
    // The last argument selects bottom-up rows. The walk starts from the identity, full opacity
    // and white, so nothing is inherited from the node's parents.
    renderer_.drawTree(node, texture_->pixmanImage(), getPixelsWide(), getPixelsHigh(), true);
    texture_->markChanged();
}

void RenderTarget::end() {
    texture_->markChanged();
}

std::vector<uint8_t> RenderTarget::readPixels() const {
    std::vector<uint8_t> pixels = texture_->readPixels();
    // Stored bottom row first: turn the rows over.
    const std::size_t row = static_cast<std::size_t>(getPixelsWide()) * 4;
    const int h = getPixelsHigh();
    std::vector<uint8_t> tmp(row);
    // Stops at the middle: with 5 rows, 0 swaps with 4 and 1 with 3, while row 2 stays. An empty
    // picture skips the loop.
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* top = pixels.data() + static_cast<std::size_t>(y) * row;
        uint8_t* bottom = pixels.data() + static_cast<std::size_t>(h - 1 - y) * row;
        std::memcpy(tmp.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, tmp.data(), row);
    }
    return pixels;
}

Image* RenderTarget::newImage() const {
    const std::vector<uint8_t> pixels = readPixels();
    return Image::createWithData(getPixelsWide(), getPixelsHigh(), pixels.empty() ? nullptr : pixels.data());
}

bool RenderTarget::saveToFile(const std::string& path) const {
    if (getPixelsWide() == 0) {
        logError("render", "not saving the empty render target to " + path);
        return false;
    }
    const std::vector<uint8_t> pixels = readPixels();
    return writePngFile(path, getPixelsWide(), getPixelsHigh(), pixels.data());
}

void RenderTarget::draw(Renderer& renderer, const AffineTransform& toWindow, uint8_t opacity,
                        const Color3B& color) {
    // The sprite is not a child, so it is visited by hand with the target's transform, opacity and
    // colour. It is null until init has run.
    if (sprite_) renderer.visit(sprite_.get(), toWindow, opacity, color);
}

}  // namespace eng
