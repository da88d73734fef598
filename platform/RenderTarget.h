// A picture drawn from node trees: begin, visit nodes into it, end; then show, save or read it.
//
// The texture keeps the picture with its bottom row first, so a sprite made from getTexture()
// shows it upside down and callers correct that with a negated vertical scale. The target's own
// sprite, saveToFile and readPixels give the picture upright.
#pragma once

#include <string>
#include <vector>

#include "platform/Node.h"
#include "platform/Renderer.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"

namespace eng {

class Image;

class RenderTarget : public Node {
public:
    RenderTarget();
    // An RGBA8888 target of the given pixel size, transparent, content size = pixel size.
    // A bad size logs one line and gives an empty target on which every operation does nothing.
    static RenderTarget* create(int pixelWidth, int pixelHeight);
    using Node::init;
    bool init(int pixelWidth, int pixelHeight);

    int getPixelsWide() const { return texture_->getPixelsWide(); }
    int getPixelsHigh() const { return texture_->getPixelsHigh(); }

    // Starts drawing, keeping what the picture holds.
    void begin();
    // Starts drawing on a picture cleared to the colour (components 0..1).
    void beginWithClear(float r, float g, float b, float a);
    void clear(float r, float g, float b, float a);
    // Draws a node and its visible subtree with the node's own transform, as if the target were
    // the window (origin bottom-left, one unit a pixel).
    void visit(Node* node);
    void end();

    Texture* getTexture() const { return texture_.get(); }
    // Shows the picture upright, centred on the target's content box.
    Sprite* getSprite() const { return sprite_.get(); }

    // Straight RGBA rows of the upright picture, top down.
    std::vector<uint8_t> readPixels() const;
    // A new (autoreleased) picture of the upright pixels.
    Image* newImage() const;
    // PNG with alpha, upright.
    bool saveToFile(const std::string& path) const;

    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& toWindow, uint8_t opacity,
              const Color3B& color) override;

protected:
    ~RenderTarget() override;

private:
    RefPtr<Texture> texture_;
    RefPtr<Sprite> sprite_;
    Renderer renderer_;
};

}  // namespace eng
