/*
 * Keeps a texture and draws it stretched over the node's content box. Loading by file name and
 * setting a texture directly both end in the pointer form of setTexture, which also resets the
 * content size, so a custom size has to be set after the picture. Drawing does nothing without a
 * texture.
 */
#include "platform/Sprite.h"

#include "platform/Renderer.h"
#include "platform/TextureCache.h"

namespace eng {

Sprite::Sprite() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}
Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& fileName) {
    return createAutoreleased<Sprite>(fileName);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return createAutoreleased<Sprite>(texture);
}

bool Sprite::init(const std::string& fileName) {
    setTexture(TextureCache::getInstance()->addImage(fileName));
    // Set after setTexture, which stores the texture's own name; the requested name therefore
    // stays even when loading gave no texture.
    fileName_ = fileName;
    return true;
}

bool Sprite::init(Texture* texture) {
    setTexture(texture);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    texture_ = RefPtr<Texture>(texture);
    fileName_ = texture ? texture->getName() : std::string();
    setContentSize(texture ? texture->getContentSize() : Size());
}

void Sprite::setTexture(const std::string& fileName) {
    if (Texture* texture = TextureCache::getInstance()->addImage(fileName)) {
        setTexture(texture);
        fileName_ = fileName;
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toWindow, uint8_t opacity,
                  const Color3B& color) {
    Texture* texture = texture_.get();
    if (!texture || texture->getPixelsWide() == 0) return;
    const Size& size = getContentSize();
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    AffineTransform t = toWindow;
    // A 100 x 50 texture in a 200 x 50 box gets scale factors 2 and 1, applied in texture space
    // before toWindow.
    if (size.width != tw || size.height != th) {
        // A content box set to another size stretches the picture over it.
        t = toWindow.concat(AffineTransform{size.width / tw, 0, 0, size.height / th, 0, 0});
    }
    renderer.drawTexture(texture, t, opacity, color, flippedX_, flippedY_);
}

}  // namespace eng
