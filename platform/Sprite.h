// A node that shows a texture filling its content box (by default the texture's own size).
#pragma once

#include <string>

#include "platform/Node.h"
#include "platform/Texture.h"

namespace eng {

class Sprite : public Node {
public:
    Sprite();
    // A sprite with no picture (size 0, draws nothing).
    static Sprite* create();
    // Loads through the texture cache. A missing file gives a sprite with no texture and size 0
    // (never nullptr); the cache logs the failure.
    static Sprite* create(const std::string& fileName);
    static Sprite* createWithTexture(Texture* texture);

    using Node::init;
    bool init(const std::string& fileName);
    bool init(Texture* texture);

    // Swaps the picture; the content size follows the new texture (0 for nullptr).
    void setTexture(Texture* texture);
    // Swaps to a picture from the cache. A file that can't be loaded leaves the sprite as it was.
    void setTexture(const std::string& fileName);
    Texture* getTexture() const { return texture_.get(); }
    // The file the picture came from (empty for textures made in code).
    const std::string& getFileName() const { return fileName_; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void draw(Renderer& renderer, const AffineTransform& toWindow, uint8_t opacity,
              const Color3B& color) override;

protected:
    ~Sprite() override;

private:
    RefPtr<Texture> texture_;
    std::string fileName_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace eng
