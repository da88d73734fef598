// A picture ready for drawing, kept premultiplied in pixman's native 32-bit format.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Ref.h"
#include "platform/Types.h"

typedef union pixman_image pixman_image_t;

namespace eng {

class Image;

class Texture : public Ref {
public:
    Texture();
    // Copies the picture's straight-alpha RGBA pixels (rows top down).
    static Texture* create(const Image& image);
    static Texture* createWithData(const uint8_t* rgba, int width, int height);
    bool initWithData(const uint8_t* rgba, int width, int height);
    // Takes premultiplied a8r8g8b8 pixels (rows top down, width x height of them) as they are.
    static Texture* createPremultiplied(std::vector<uint32_t> pixels, int width, int height);
    struct Survey;
    // The same with the survey of these pixels, found before (on a decoding thread).
    static Texture* createPremultiplied(std::vector<uint32_t> pixels, int width, int height, Survey survey);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

    // Replaces rows [firstRow, lastRow) (counted from the top) from a straight-alpha RGBA buffer
    // of the texture's own size: a cheap upload of only what a paint tick changed.
    void updateRows(const uint8_t* rgba, int firstRow, int lastRow);
    // Straight-alpha RGBA copy of the pixels, rows top down.
    std::vector<uint8_t> readPixels() const;

    // Premultiplied a8r8g8b8 pixels, row stride = width * 4. Call markChanged() after writing.
    uint32_t* data() { return pixels_.data(); }
    const uint32_t* data() const { return pixels_.data(); }
    pixman_image_t* pixmanImage() const { return image_; }
    // True when every pixel is fully opaque (the renderer can skip blending).
    bool isOpaque() const { return opaque_; }
    // Changes with every change of the pixels, so caches derived from them know they are stale.
    // No two textures share a version, nor does a texture ever get an old one back: a version
    // names one state of one picture's pixels (the renderer tells frames apart by them).
    uint64_t getVersion() const { return version_; }
    void markChanged();

    // The smallest box [x0, x1) x [y0, y1) of texture pixels (rows top down) outside which every
    // pixel is 0, fully transparent; x0 == x1 when the whole picture is. Found once per version.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    const Box& contentBox() const;

    // The picture in blocks of kBlock x kBlock pixels (the last ones cut by its edges), row by
    // row: each wholly opaque, wholly transparent (every pixel 0) or neither. Found once per
    // version; lets the renderer copy opaque parts, skip clear ones and leave out what they hide.
    static constexpr int kBlock = 32;
    enum class Block : uint8_t { mixed, opaque, clear };
    const std::vector<Block>& blocks() const;
    int blocksWide() const { return (width_ + kBlock - 1) / kBlock; }

    // What drawing asks of a picture's pixels besides the pixels: whether all are opaque, the
    // content box and the blocks. Each takes a pass over the pixels; a picture decoded ahead has
    // them found on the decoding thread, not on the game's in the frame that first shows it.
    struct Survey {
        bool opaque = false;
        Box content;
        std::vector<Block> blocks;
    };
    static Survey survey(const uint32_t* pixels, int width, int height);

    // Tinted copy (RGB multiplied by the colour), cached by colour and pixel version. White gives
    // the texture itself. The copy belongs to this texture; use it for drawing, don't keep it
    // (a copy someone still holds is never overwritten with another colour).
    Texture* tinted(const Color3B& color);

    // The same pixels seen as x8r8g8b8 (alpha ignored): lets pixman treat an opaque picture as a
    // plain copy. Only meaningful while isOpaque().
    pixman_image_t* opaqueImage() const { return opaqueImage_; }

    // The texture cache's key for this picture (empty for textures made in code).
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

protected:
    ~Texture() override;

private:
    // A texture on these pixels (checked by the caller), the opaque flag not found yet.
    static Texture* adopt(std::vector<uint32_t> pixels, int width, int height);
    void releaseImages();
    void scanOpaque();
    // The pixman images on pixels_ (of width_ x height_).
    bool makeImages();

    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
    pixman_image_t* image_ = nullptr;
    pixman_image_t* opaqueImage_ = nullptr;
    std::string name_;
    bool opaque_ = false;
    uint64_t version_ = 0;
    mutable Box content_;
    mutable uint64_t contentVersion_ = 0;  // the version content_ was found for
    mutable std::vector<Block> blocks_;
    mutable uint64_t blocksVersion_ = 0;
    struct TintEntry;
    std::vector<std::unique_ptr<TintEntry>> tints_;
};

}  // namespace eng
