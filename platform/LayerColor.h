// A layer filled with one colour: a rectangle of its content size (the window by default).
#pragma once

#include "platform/Scene.h"

namespace eng {

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    using Layer::init;
    bool init(const Color4B& color);
    bool init(const Color4B& color, float width, float height);

    // The fill colour. It is drawn times the displayed colour and opacity, and, unlike the node's
    // own colour and opacity, does not pass to the children.
    void setColor4B(const Color4B& color) { fill_ = color; }
    const Color4B& getColor4B() const { return fill_; }

    void draw(Renderer& renderer, const AffineTransform& toWindow, uint8_t opacity,
              const Color3B& color) override;

private:
    Color4B fill_;
};

}  // namespace eng
