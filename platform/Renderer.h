// Draws a node tree with pixman: every visible node in drawing order, with its transform, cascaded
// opacity and tint, into a premultiplied a8r8g8b8 surface (the window framebuffer or a render
// target's texture).
//
// Spaces: nodes work in window space (y up, origin bottom-left). The window framebuffer keeps its
// rows top down, so window y lands on row (height - y); a render target keeps its rows bottom up.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Ref.h"
#include "platform/Texture.h"
#include "platform/Types.h"

typedef union pixman_image pixman_image_t;
struct pixman_transform;

namespace eng {

class Node;
class WorkerPool;
struct AffineSource;

// How the window's frames are drawn. Every choice gives the same pixels; they differ in speed.
struct RenderOptions {
    // Redraws only the parts of the window that changed since the last frame and keeps the rest
    // of the framebuffer.
    bool damage = true;
    // Bands of the window drawn at once: 0 picks by the machine's cores (at most 4), 1 draws on
    // the calling thread only.
    int threads = 0;
    // Draws upright pictures only over their content, leaving out the transparent margins that
    // cannot change a pixel; their changes then damage only that part.
    bool content = true;
    // Leaves out what opaque pictures and fills cover: each pixel is drawn from the topmost
    // opaque operation over it up, and the black below everything only where nothing opaque is.
    bool occlude = true;
    // Upright scaled pictures are resampled by the renderer's own bilinear loop (the same pixels
    // as pixman's): it filters each picture row once and leaves out the clear texels at the rows'
    // ends, faster than pixman's SSE2 path natively and than its plain C loop in the browser build.
    bool ownScaled = true;
    // Unscaled pictures (copies, backgrounds, resampled tiles) and upright fills are drawn by the
    // renderer's own rows (the same pixels as pixman's): in the browser build pixman has only
    // plain C and a region set-up a call, which the many small tiles and blocks pay for.
#ifdef __EMSCRIPTEN__
    bool ownComposite = true;
#else
    bool ownComposite = false;
#endif

    // Turned pictures are drawn four pixels at a time where their texels lie inside the picture
    // (the same pixels as one at a time).
    bool turnedFour = true;

    // Resampled copies are drawn in runs of like blocks of 32 columns, clear ones left out and
    // opaque ones copied plainly (else tile by tile, 512 columns wide).
    bool copyBlocks = true;

    // Keeps the frame's lowest operations, while they stay the same frame after frame, drawn in a
    // surface of their own (a room's background and still furniture): a redrawn area starts from
    // a copy of them and draws only what lies above. A veil or a flash fading over a still room
    // then costs a copy and the veil.
    bool backdrop = true;

    // The renderer as it was before these choices existed: the whole window drawn node by node
    // on the calling thread. The baseline of the benchmarks.
    static RenderOptions baseline() {
        RenderOptions o;
        o.damage = false;
        o.threads = 1;
        o.content = false;
        o.occlude = false;
        o.ownScaled = false;
        o.ownComposite = false;
        o.backdrop = false;
        o.turnedFour = false;
        o.copyBlocks = false;
        return o;
    }
};

// Pixels [x0, x1) x [y0, y1) of a surface.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
    bool operator==(const PixelRect&) const = default;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void setOptions(const RenderOptions& options);
    const RenderOptions& options() const { return options_; }

    // Draws the tree into the window framebuffer (opaque black below everything) and returns its
    // pixels as straight RGBA rows, top down.
    const std::vector<uint8_t>& renderFrame(Node* root, int width, int height);
    // The same without the RGBA conversion, for hosts that upload the premultiplied framebuffer.
    void render(Node* root, int width, int height);

    // What the last render changed in the framebuffer: rectangles of pixels, rows top down, that
    // cover every changed pixel (they may overlap). Empty when the frame is the one before, so a
    // host can skip presenting it, or upload only these rectangles.
    const std::vector<PixelRect>& changedRects() const { return changed_; }
    bool frameChanged() const { return !changed_.empty(); }
    // The box around changedRects() (empty when nothing changed).
    PixelRect changedBounds() const;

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

    // Turned pictures are resampled by the renderer's own bilinear loop (1.5 to 2 times faster than
    // pixman's generic one, same sampling); false hands them to pixman, for comparisons.
    void setOwnTurnedPath(bool on);
    // Still, scaled pictures are resampled once and then copied (same pixels); false resamples
    // them every frame, for comparisons and benchmarks.
    void setCacheResampled(bool on);

    // Clips later drawing to a window-space rectangle, intersected with the current clip.
    void pushClip(const Rect& window);
    void popClip();
    // The current clip in window space.
    Rect currentClip() const;

private:
    using IRect = PixelRect;
    struct Op;        // one drawing operation, recorded or done at once
    struct Painter;   // what a thread needs to carry operations out
    struct Resampled;

    void beginSurface(pixman_image_t* surface, int width, int height, bool rowsBottomUp);
    void endSurface();
    // True when the framebuffer was made anew (its old pixels are gone).
    bool ensureFramebuffer(int width, int height);
    // Window space to surface pixels.
    AffineTransform windowToDevice() const;
    IRect deviceBounds(const AffineTransform& toDevice, float w, float h) const;
    // The pixels an upright picture carried by m may change: its box narrowed to its content
    // (pixels outside it are 0 and blend to nothing) with a texel to spare for the filter.
    IRect pictureBox(const AffineTransform& m, const Texture& texture) const;
    // Carries the operation out now (drawing a tree) or keeps it for the frame's replay.
    void emit(Op&& op);
    // The parts of the framebuffer where this frame's operations differ from the last frame's.
    std::vector<IRect> damage() const;
    // Redraws the areas of the framebuffer from black with the frame's operations.
    void replay(const std::vector<IRect>& areas);
    // How many of the frame's first operations the backdrop holds from now on (0: none), from
    // how many lead the frame the same as the last one.
    void chooseBackdrop();
    int threadCount() const;

    RenderOptions options_;
    std::vector<uint32_t> framebuffer_;
    pixman_image_t* framebufferImage_ = nullptr;
    int fbWidth_ = 0, fbHeight_ = 0;
    std::vector<uint8_t> rgba_;
    bool rgbaCurrent_ = false;  // rgba_ holds the framebuffer as it was before this frame
    std::vector<IRect> changed_;

    // The surface being drawn.
    pixman_image_t* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    bool rowsBottomUp_ = false;
    std::vector<IRect> clips_;

    // A window frame is recorded, compared with the one before and replayed; a tree drawn into
    // a target is drawn as it is walked.
    bool recording_ = false;
    std::vector<Op> ops_, lastOps_;
    bool lastValid_ = false;  // lastOps_ are what the framebuffer shows
    std::vector<std::unique_ptr<Painter>> painters_;
    // The backdrop: the first backdropOps_ operations drawn over black, window-sized; valid only
    // over backdropValid_ (areas are drawn into it as frames need them).
    std::vector<uint32_t> backdrop_;
    std::size_t backdropOps_ = 0;
    std::size_t lastLead_ = 0;  // how many operations led the last frame as they led the one before
    std::vector<IRect> backdropValid_;
    std::unique_ptr<WorkerPool> workers_;

    // Resampled copies of pictures that are drawn with the same scale and place frame after
    // frame (backgrounds, a room's still items): drawing such a picture again is a plain copy.
    // The copy for this draw (null: draw the picture as usual); made on the second sighting.
    Resampled* resampled(Texture* texture, pixman_image_t* src, const AffineSource& source,
                         const AffineTransform& m, const pixman_transform& toTexture, bool turned);
    void dropResampled(Resampled& entry);
    std::vector<std::unique_ptr<Resampled>> resampled_;
    std::size_t resampledPixels_ = 0;
    unsigned pass_ = 0;
    bool cacheResampled_ = true;

    bool ownTurnedPath_ = true;
};

}  // namespace eng
