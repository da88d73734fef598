// The paint surface of the running scene: attaches a finger stroke to a layer sprite, turns touch
// points into stamps (joining successive points with band stamps) and rasterises the queue a
// bounded number of stamps per 0.05 s tick.
//
// One stroke, as the rooms drive it:
//   beginStroke(row, layer, touch)          (StrokeStartTable.h: addDrawImage + onBeganTouch)
//   onMovedTouch(point, true)               every finger move while the tool is dragged, and at the lift
//   onEndTouch()                            when the room ends the stroke
// Points are in the layer sprite's node space (origin bottom-left, y up, canvas pixels). The queue
// drains over the following ticks; the first tick that finds it empty after onEndTouch frees the
// paint and mask pictures and detaches the layer. The canvas stays cached, with its paint, for the
// life of the instance (the room visit), shared by every layer that names the same canvas file.
#pragma once

#include <string>

#include "paint/DrawCopyManager.h"
#include "platform/Types.h"

class DrawImageManager : public DrawCopyManager {
public:
    // The one shared instance; null when there is none.
    static DrawImageManager* _s_instance;
    // A new game: the statics above as at start.
    static void resetStatics();
    // The shared instance, made on first use and added to the running scene (z 1000) when that scene
    // is running. An instance left unattached is freed at the end of the frame.
    static DrawImageManager* getInstance();
    static DrawImageManager* create();

    // Attaches a stroke: the sprite that shows the canvas, its pictures (by file name; a mask name
    // without ".png" means no mask) and the brush. The sprite's picture is left as it is.
    void addDrawImage(eng::Sprite* sprite, const std::string& initName, const std::string& drawName,
                      const std::string& rangeName, DRAWTYPE type, int radius, bool isAuto);
    // Starts the stroke at a point: one circular stamp. Ignored while no stroke is attached.
    void onBeganTouch(const eng::Vec2& point);
    // One circular stamp at the point and, with IsAuto, band stamps joining it to the last point;
    // keepAsLast makes it the last point. Ignored while no stroke is attached, so moves after a
    // finished stroke paint nothing.
    void onMovedTouch(const eng::Vec2& point, bool keepAsLast);
    // Ends the stroke once the queued stamps are drawn.
    void onEndTouch();

    // Queue one circular stamp at the point.
    void decodePointVector(const eng::Vec2& point);
    // Queue one band stamp: as wide as the brush, lying across x (acrossX) or across y.
    void decodeLineVector(const eng::Vec2& point, bool acrossX);

    // One timer tick: rasterises up to 100 queued stamps (50 in cover mode) and uploads the canvas;
    // with nothing queued it finishes an ended stroke.
    void onDrawTick(float dt);

    const eng::Vec2& getLastPoint() const { return lastPoint; }
    bool isStrokeEnded() const { return strokeEnded; }

    void onEnter() override;
    void onExit() override;

    static constexpr float kTickInterval = 0.05f;
    static constexpr std::size_t kStampsPerTick = 100;
    static constexpr std::size_t kCoverStampsPerTick = 50;
    // A move longer than this many pixels is a glitch, not a finger: it gets no band stamps.
    static constexpr double kMaxBandSteps = 65536;

protected:
    ~DrawImageManager() override;

    eng::Vec2 lastPoint;
    bool strokeEnded = false;

private:
    void queueStamp(float left, float right, float bottom, float top, const eng::Vec2& centre, bool isCircle);
};
