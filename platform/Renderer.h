// Draws a node tree with pixman: every visible node in drawing order, with its transform, cascaded
// opacity and tint, into a premultiplied a8r8g8b8 surface (the window framebuffer or a render
// target's texture).
//
// Spaces: nodes work in window space (y up, origin bottom-left). The window framebuffer keeps its
// rows top down, so window y lands on row (height - y); a render target keeps its rows bottom up.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Ref.h"
#include "platform/Texture.h"
#include "platform/Types.h"

typedef union pixman_image pixman_image_t;
struct pixman_transform;

namespace eng {

class Node;
struct AffineSource;

// How the window's frames are drawn. Every choice gives the same pixels; they differ in speed.
struct RenderOptions {
    // Bands of the window drawn at once: 0 picks by the machine's cores, 1 draws on the calling
    // thread only.
    int threads = 0;

    // The renderer as it was before these choices existed: the baseline of the benchmarks.
    static RenderOptions baseline() {
        RenderOptions o;
        o.threads = 1;
        return o;
    }
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the tree into the window framebuffer (cleared to opaque black) and returns its pixels
    // as straight RGBA rows, top down.
    const std::vector<uint8_t>& renderFrame(Node* root, int width, int height);
    // The same without the RGBA conversion, for hosts that upload the premultiplied framebuffer.
    void render(Node* root, int width, int height);

    // The premultiplied framebuffer of the last frame: a8r8g8b8, rows top down, stride width * 4.
    const uint32_t* framebuffer() const { return framebuffer_.data(); }
    pixman_image_t* framebufferImage() const { return framebufferImage_; }
    int framebufferWidth() const { return fbWidth_; }
    int framebufferHeight() const { return fbHeight_; }
    // Straight RGBA of the last renderFrame.
    const std::vector<uint8_t>& rgba() const { return rgba_; }

    // Draws a tree into a caller's surface without clearing it. The root is drawn with its own
    // transform as if the surface were the window; rowsBottomUp tells how the surface keeps rows.
    void drawTree(Node* root, pixman_image_t* surface, int width, int height, bool rowsBottomUp);

    // Visits a subtree: skips it when hidden, else draws it with the parent's transform, displayed
    // opacity and colour folded in. Nodes that show another node (render targets) call it too.
    void visit(Node* node, const AffineTransform& parentToWindow, uint8_t parentOpacity,
               const Color3B& parentColor);

    // --- primitives for Node::draw -----------------------------------------------------------
    // Draws a texture. textureToWindow maps the texture's box (0..w, 0..h, y up, its top row at
    // y = h) to window space. Flips mirror the picture inside that box.
    void drawTexture(Texture* texture, const AffineTransform& textureToWindow, uint8_t opacity, Color3B tint,
                     bool flipX, bool flipY);
    // Fills the box (0..size) mapped by toWindow with a straight-alpha colour.
    void fillRect(const Size& size, const AffineTransform& toWindow, Color4B color);

    void setOptions(const RenderOptions& options) { options_ = options; }
    const RenderOptions& options() const { return options_; }

    // Turned pictures are resampled by the renderer's own bilinear loop (1.5 to 2 times faster than
    // pixman's generic one, same sampling); false hands them to pixman, for comparisons.
    void setOwnTurnedPath(bool on) { ownTurnedPath_ = on; }
    // Still, scaled pictures are resampled once and then copied (same pixels); false resamples
    // them every frame, for comparisons and benchmarks.
    void setCacheResampled(bool on);

    // Clips later drawing to a window-space rectangle, intersected with the current clip.
    void pushClip(const Rect& window);
    void popClip();
    // The current clip in window space.
    Rect currentClip() const;

private:
    struct IRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };

    void beginSurface(pixman_image_t* surface, int width, int height, bool rowsBottomUp);
    void endSurface();
    void ensureFramebuffer(int width, int height);
    pixman_image_t* opacityMask(uint8_t opacity);
    // Window space to surface pixels.
    AffineTransform windowToDevice() const;
    IRect deviceBounds(const AffineTransform& toDevice, float w, float h) const;

    std::vector<uint32_t> framebuffer_;
    pixman_image_t* framebufferImage_ = nullptr;
    int fbWidth_ = 0, fbHeight_ = 0;
    std::vector<uint8_t> rgba_;

    // The surface being drawn.
    pixman_image_t* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    bool rowsBottomUp_ = false;
    std::vector<IRect> clips_;

    // Resampled copies of pictures that are drawn with the same scale and place frame after
    // frame (backgrounds, a room's still items): drawing such a picture again is a plain copy.
    struct Resampled {
        RefPtr<Texture> texture;  // held so that the key's address stays this texture's
        unsigned version = 0;
        float a = 0, b = 0, c = 0, d = 0, tx = 0, ty = 0;
        pixman_image_t* target = nullptr;  // the surface it was made for
        IRect box;                          // where it lands on that surface
        std::vector<uint32_t> pixels;       // premultiplied, box-sized; empty until seen twice
        pixman_image_t* image = nullptr;
        unsigned lastPass = 0;
    };
    // The copy for this draw (null: draw the picture as usual); makes it on the second sighting.
    Resampled* resampled(Texture* texture, pixman_image_t* src, const AffineSource& source,
                         const AffineTransform& m, const pixman_transform& toTexture, bool turned);
    void dropResampled(Resampled& entry);
    std::vector<Resampled> resampled_;
    std::size_t resampledPixels_ = 0;
    unsigned pass_ = 0;
    bool cacheResampled_ = true;

    RenderOptions options_;
    bool ownTurnedPath_ = true;
    std::array<pixman_image_t*, 256> masks_{};
    uint32_t solidPixel_ = 0;
    pixman_image_t* solid_ = nullptr;
};

}  // namespace eng
