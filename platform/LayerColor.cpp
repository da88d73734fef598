/*
 * Creates layers with a fill colour of their own and draws them as a single rectangle of the
 * content size. The fill set at init is combined with the displayed colour and opacity at draw
 * time, so a fade never alters the stored fill.
 */
#include "platform/LayerColor.h"

#include "platform/Renderer.h"

namespace eng {

LayerColor* LayerColor::create() {
    return create(Color4B{0, 0, 0, 0});
}

LayerColor* LayerColor::create(const Color4B& color) {
    return createAutoreleased<LayerColor>(color);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleased<LayerColor>(color, width, height);
}

bool LayerColor::init(const Color4B& color) {
    if (!Layer::init()) return false;
    setColor4B(color);
    return true;
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    if (!init(color)) return false;
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& toWindow, uint8_t opacity,
                      const Color3B& color) {
    // Scales one 0..255 channel by another, rounding down: 255 leaves the value unchanged, and 128
    // with 128 gives 16384 / 255 = 64.
    auto mul = [](unsigned a, unsigned b) { return static_cast<uint8_t>(a * b / 255); };
    renderer.fillRect(
        getContentSize(), toWindow,
        {mul(fill_.r, color.r), mul(fill_.g, color.g), mul(fill_.b, color.b), mul(fill_.a, opacity)});
}

}  // namespace eng
