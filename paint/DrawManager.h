// Base of the paint surface: the canvas, paint and mask pictures with their caches, the brush
// properties, the stamp lists and the upload of the canvas to the layer sprite.
//
// Surface coordinates start at the bottom-left of the canvas with y upwards; pixel (x, y) lives at
// byte 4 * (x + width * (height - y)) of a picture, so rows 1..height are the picture's rows from the
// bottom up and row 0 falls past the end of the buffer. The mode classes derived from this one
// rasterise whole rows of a stamp at a time with the same result as touching its pixels one by one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "paint/DrawTypes.h"
#include "platform/Image.h"
#include "platform/Node.h"
#include "platform/Ref.h"

namespace eng {
class Sprite;
class Texture;
}  // namespace eng

class DrawManager : public eng::Node {
public:
    DrawManager();
    static DrawManager* create();

    // --- properties --------------------------------------------------------------------
    virtual eng::Image* getInitImage() const { return _initImage; }
    virtual void setInitImage(eng::Image* image) { _initImage = image; }
    virtual eng::Image* getDrawImage() const { return _drawImage; }
    virtual void setDrawImage(eng::Image* image) { _drawImage = image; }
    virtual eng::Image* getRangeImage() const { return _rangeImage; }
    virtual void setRangeImage(eng::Image* image) { _rangeImage = image; }
    virtual bool getIsAuto() const { return _isAuto; }
    virtual void setIsAuto(bool isAuto) { _isAuto = isAuto; }
    virtual int getRadius() const { return _radius; }
    virtual void setRadius(int radius) { _radius = radius; }
    virtual DRAWTYPE getDrawType() const { return _drawType; }
    virtual void setDrawType(DRAWTYPE type) { _drawType = type; }

    // --- pictures ----------------------------------------------------------------------
    // The cached canvas of that file name, decoded and cached on first use. Never null; a file that
    // cannot be read gives an empty picture, on which nothing is ever painted.
    eng::Image* getInitImageIcon(const std::string& name);
    // The same on the paint cache.
    eng::Image* getDrawImageIcon(const std::string& name);
    // The same on the mask cache; null (no mask) for an empty name or one without ".png".
    eng::Image* getRangeImageIcon(const std::string& name);
    // Decodes the file again into every cached canvas of that name: wipes what was painted on it.
    void initDrawImage(const std::string& name);

    // Whether the mask lets paint land on surface pixel (x, y).
    bool getIsRange(int x, int y) const;

    // Gives the target sprite a texture showing the canvas, if the last pass changed it. A sprite
    // that shows a file picture or another canvas gets a new texture of the whole canvas; one that
    // still shows this canvas's texture has it refreshed in place, converting only what was painted
    // since (so another layer on the same canvas catches up at its own next upload).
    void addSpriteTexture();

    // --- state -------------------------------------------------------------------------
    const std::vector<DrawRect>& getDrawList() const { return drawList; }
    const std::vector<DrawRect>& getPendingList() const { return pendingList; }
    const std::vector<DrawImageIcon>& getInitImageCache() const { return initImageCache; }
    const std::vector<DrawImageIcon>& getDrawImageCache() const { return drawImageCache; }
    const std::vector<DrawImageIcon>& getRangeImageCache() const { return rangeImageCache; }
    bool isChanged() const { return changed; }
    eng::Sprite* getTarget() const;
    void setTarget(eng::Sprite* sprite);

    // The part of the canvas a pass wrote to, in picture pixels: columns [x0, x1) and rows
    // [row0, row1) counted from the top.
    struct PixelRect {
        int x0 = 0, x1 = 0, row0 = 0, row1 = 0;
        bool empty() const { return x0 >= x1 || row0 >= row1; }
        // Grows to hold the other rectangle too.
        void add(const PixelRect& o) {
            x0 = std::min(x0, o.x0);
            x1 = std::max(x1, o.x1);
            row0 = std::min(row0, o.row0);
            row1 = std::max(row1, o.row1);
        }
    };
    // What the last pass wrote to.
    const PixelRect& getDirtyRect() const { return dirty_; }
    int getDirtyFirstRow() const { return dirty_.row0; }
    int getDirtyLastRow() const { return dirty_.row1; }

protected:
    ~DrawManager() override;

    // Byte offset of surface pixel (x, y) in a picture, or -1 when it is not inside its buffer.
    static int64_t pixelOffset(const eng::Image* image, int64_t x, int64_t y);

    // Calls fn(y, x0, x1) for every surface row y of the stamp that has pixels to touch: x0..x1
    // (inclusive) are the columns that pass the canvas bounds and, for a circular stamp, lie
    // strictly inside the brush circle. Rows go upwards; only rows 1..height are visited.
    template <class Fn>
    void forEachSpan(const DrawRect& stamp, int width, int height, Fn&& fn);

    // Byte offset of surface pixel (x, y) when both the canvas and the paint picture hold it, else -1.
    int64_t paintableOffset(int x, int y) const;

    // For columns x0..x1 of surface row y (inside the canvas): the byte offset of (x0, y), at which
    // canvas and paint picture are both read, and x1 cut to the last column the paint picture still
    // holds. False when it holds none of them (a paint picture smaller than the canvas).
    static bool paintRun(const eng::Image& canvas, const eng::Image& paint, int y, int x0, int& x1,
                         std::size_t& offset) {
        offset = 4 * (static_cast<std::size_t>(x0) +
                      static_cast<std::size_t>(canvas.getWidth()) * static_cast<std::size_t>(canvas.getHeight() - y));
        const std::size_t paintLen = paint.getDataLen();
        if (offset + 4 > paintLen) return false;
        const std::size_t held = (paintLen - offset) / 4 - 1;
        x1 = x0 + static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(x1 - x0), held));
        return true;
    }

    // forEachSpan on the canvas with every span cut by paintRun: fn(y, x0, x1, offset of (x0, y)).
    template <class Fn>
    void forEachPaintRun(const DrawRect& stamp, const eng::Image& canvas, const eng::Image& paint, Fn&& fn) {
        forEachSpan(stamp, canvas.getWidth(), canvas.getHeight(), [&](int y, int x0, int x1) {
            std::size_t offset;
            if (paintRun(canvas, paint, y, x0, x1, offset)) fn(y, x0, x1, offset);
        });
    }

    // Pass bookkeeping: clears changed and the dirty rectangle; records columns x0..x1 of surface
    // row y as written.
    void beginPass();
    void markSpan(int y, int x0, int x1) {
        const int row = passHeight_ - y;
        if (dirty_.empty()) {
            dirty_ = {x0, x1 + 1, row, row + 1};
            return;
        }
        dirty_.add({x0, x1 + 1, row, row + 1});
    }
    // Ends a pass on the current canvas: textures made from it learn what is stale.
    void endPass();

    // The columns [lo, hi] of surface row y whose mask pixel lies inside the mask's buffer; outside
    // them the mask lets everything through.
    struct MaskRow {
        const uint8_t* data = nullptr;
        int64_t base = 0;  // pixel index of column x is x + base
        int64_t lo = 1, hi = 0;
        bool allows(int64_t x) const { return data[4 * (x + base) + 3] != 0; }  // for lo <= x <= hi
    };
    MaskRow maskRow(const eng::Image* mask, int y) const;

    std::vector<DrawRect> drawList;
    std::vector<DrawRect> pendingList;
    std::vector<DrawImageIcon> initImageCache;
    std::vector<DrawImageIcon> drawImageCache;
    std::vector<DrawImageIcon> rangeImageCache;
    bool changed = false;
    eng::RefPtr<eng::Sprite> target;

private:
    eng::Image* findOrLoad(std::vector<DrawImageIcon>& cache, const std::string& name);
    // Largest h with h * h < radius * radius - dy * dy, for 0 <= dy < |radius|.
    int64_t circleHalfWidth(int64_t dy);
    // Those half-widths by dy for the current radius, or null for a radius too large to tabulate.
    const int32_t* halfWidthTable();

    eng::Image* _initImage = nullptr;
    eng::Image* _drawImage = nullptr;
    eng::Image* _rangeImage = nullptr;
    bool _isAuto = false;
    int _radius = 0;
    DRAWTYPE _drawType = COPY;

    // Half-widths of the circle of one radius, by row distance from the centre.
    std::vector<int32_t> halfWidths_;
    int64_t halfWidthsRadius_ = -1;

    int passHeight_ = 0;
    PixelRect dirty_;

    // A texture this surface made from a canvas, with the part painted since it was last brought
    // up to date. Sprites still showing it get only that part converted again.
    struct CanvasTexture {
        eng::RefPtr<eng::Image> canvas;
        eng::RefPtr<eng::Texture> texture;
        PixelRect stale;
    };
    std::vector<CanvasTexture> textures_;
    void markStale(const eng::Image* canvas, const PixelRect& rect);
    // Converts that part of the canvas into the texture's pixels (both of the canvas's size).
    static void refreshTexture(eng::Texture& texture, const eng::Image& canvas, const PixelRect& rect);
};

template <class Fn>
void DrawManager::forEachSpan(const DrawRect& s, int width, int height, Fn&& fn) {
    if (width <= 0 || height <= 0) return;
    int64_t y0 = s.bottom < 1 ? 1 : s.bottom;
    int64_t y1 = s.top > height ? height : s.top;
    const int64_t xl = s.left < 0 ? 0 : s.left;
    const int64_t xr = s.right > width - 1 ? width - 1 : s.right;
    if (xl > xr) return;
    if (!s.isCircle) {
        for (int64_t y = y0; y <= y1; ++y) fn(static_cast<int>(y), static_cast<int>(xl), static_cast<int>(xr));
        return;
    }
    const int64_t r = _radius < 0 ? -static_cast<int64_t>(_radius) : _radius;
    const int64_t cx = s.centerX, cy = s.centerY;
    if (cy - r + 1 > y0) y0 = cy - r + 1;
    if (cy + r - 1 < y1) y1 = cy + r - 1;
    const int32_t* table = halfWidthTable();
    for (int64_t y = y0; y <= y1; ++y) {
        const int64_t dy = y < cy ? cy - y : y - cy;
        const int64_t h = table ? table[dy] : circleHalfWidth(dy);
        const int64_t x0 = cx - h > xl ? cx - h : xl;
        const int64_t x1 = cx + h < xr ? cx + h : xr;
        if (x0 <= x1) fn(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1));
    }
}
