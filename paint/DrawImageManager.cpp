/*
 * Queues touch points as stamps and paints them later, in batches, from a repeating timer. The
 * touch handlers only append to pendingList and update the stroke state; onDrawTick moves the
 * front of that queue into drawList, hands it to the inherited rasteriser for the current mode and
 * then calls addSpriteTexture. addDrawImage must attach a sprite first, since began and moved
 * touches are dropped while target is null. Cleanup waits for a tick that finds the queue empty,
 * so stamps queued before onEndTouch are still painted.
 */
#include "paint/DrawImageManager.h"

#include <cmath>
#include <limits>

#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"

DrawImageManager* DrawImageManager::_s_instance = nullptr;

void DrawImageManager::resetStatics() {
    _s_instance = nullptr;
}

namespace {

const char* const kTickKey = "DrawImageManager.tick";

// Truncates toward zero, holding values beyond the 32-bit range at its ends.
int32_t truncateBound(float v) {
    // As a float this limit rounds up to 2^31, so the largest value that reaches the cast is
    // 2147483520, which fits. NaN would fail both tests, so callers must filter it out first.
    if (v >= 2147483647.f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

const eng::Node* rootOf(const eng::Node* node) {
    while (node->getParent()) node = node->getParent();
    return node;
}

}  // namespace

DrawImageManager* DrawImageManager::create() { return eng::createAutoreleased<DrawImageManager>(); }

DrawImageManager::~DrawImageManager() {
    // An instance that getInstance has already replaced may be destroyed later, and must not clear
    // the pointer to its successor.
    if (_s_instance == this) _s_instance = nullptr;
}

DrawImageManager* DrawImageManager::getInstance() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    const bool sceneRunning = scene && scene->isRunning();
    // An instance still hanging in the scene being replaced belongs to that scene; the new one gets its own.
    if (_s_instance && sceneRunning && _s_instance->getParent() && rootOf(_s_instance) != scene)
        _s_instance = nullptr;
    if (!_s_instance) {
        _s_instance = create();
        if (sceneRunning) scene->addChild(_s_instance, 1000);
    }
    return _s_instance;
}

void DrawImageManager::onEnter() {
    DrawCopyManager::onEnter();
    schedule([this](float dt) { onDrawTick(dt); }, kTickInterval, eng::kRepeatForever, 0.f, kTickKey);
}

void DrawImageManager::onExit() {
    unschedule(kTickKey);
    DrawCopyManager::onExit();
}

// --- strokes -------------------------------------------------------------------------------

void DrawImageManager::addDrawImage(eng::Sprite* sprite, const std::string& initName, const std::string& drawName,
                                    const std::string& rangeName, DRAWTYPE type, int radius, bool isAuto) {
    if (!sprite) {
        // Without a layer there is nothing to show the stroke on: later touches are ignored.
        eng::logError("paint", "no layer sprite for a stroke on " + initName);
        setTarget(nullptr);
        return;
    }
    // Mode, radius and pictures are kept here and not in the stamps, so a tick paints with
    // whatever is set when it runs.
    setTarget(sprite);
    setIsAuto(isAuto);
    setRadius(radius);
    setDrawType(type);
    setInitImage(getInitImageIcon(initName));
    setDrawImage(getDrawImageIcon(drawName));
    setRangeImage(getRangeImageIcon(rangeName));
}

void DrawImageManager::onBeganTouch(const eng::Vec2& point) {
    if (!target) return;
    // Cancels a cleanup still pending from the previous stroke, which would otherwise detach the
    // layer and pictures just attached.
    strokeEnded = false;
    lastPoint = point;
    decodePointVector(point);
}

void DrawImageManager::onMovedTouch(const eng::Vec2& point, bool keepAsLast) {
    // No stroke attached (never started, or already finished): the move has nothing to paint with.
    if (!target) return;
    decodePointVector(point);
    if (getIsAuto()) {
        const eng::Vec2 from = lastPoint;
        const float dx = point.x - from.x, dy = point.y - from.y;
        const float adx = std::fabs(dx), ady = std::fabs(dy);
        // With no movement this is 0/0, but then the step count is 0 and the slope is never used.
        const float k = dy / dx;  // infinite for a vertical move
        const bool alongX = adx > ady;
        const float d = alongX ? dx : dy;
        // Whole pixel steps, rounded half away from zero.
        const double steps = d > 0 ? std::trunc(d + 0.5) : std::trunc(d - 0.5);
        if (!std::isfinite(steps) || std::fabs(steps) > kMaxBandSteps) {
            eng::logWarning("paint", "touch jump too long to join with bands");
        } else {
            const int n = static_cast<int>(std::fabs(steps));
            // From (10, 10) to (14, 12) the slope is 0.5 and n is 4, giving bands at (10, 10),
            // (11, 10.5), (12, 11) and (13, 11.5); the circle queued above covers the end point.
            for (int i = 0; i < n; ++i) {
                const float s = static_cast<float>(d > 0 ? i : -i);
                if (alongX)
                    decodeLineVector(eng::Vec2(from.x + s, from.y + s * k), false);
                else
                    decodeLineVector(eng::Vec2(from.x + s / k, from.y + s), true);
            }
        }
    }
    if (keepAsLast) lastPoint = point;
}

void DrawImageManager::onEndTouch() { strokeEnded = true; }

void DrawImageManager::queueStamp(float left, float right, float bottom, float top, const eng::Vec2& centre,
                                  bool isCircle) {
    // Infinite bounds may pass, because truncateBound holds them at the integer limits.
    if (std::isnan(left) || std::isnan(right) || std::isnan(bottom) || std::isnan(top) || std::isnan(centre.x) ||
        std::isnan(centre.y))
        return;
    pendingList.push_back({truncateBound(left), truncateBound(right), truncateBound(bottom), truncateBound(top),
                           truncateBound(centre.x), truncateBound(centre.y), isCircle});
}

void DrawImageManager::decodePointVector(const eng::Vec2& p) {
    const float r = static_cast<float>(getRadius());
    queueStamp(p.x - r, p.x + r, p.y - r, p.y + r, p, true);
}

void DrawImageManager::decodeLineVector(const eng::Vec2& p, bool acrossX) {
    const float r = static_cast<float>(getRadius());
    // Half the band's thickness along the move. At 20, COPY spans 15 to 25 and so overlaps the
    // next band one pixel on; other modes span 20 to 20.
    const float w = getDrawType() == COPY ? 5.f : 0.f;
    if (acrossX)
        queueStamp(p.x - r, p.x + r, p.y - w, p.y + w, p, false);
    else
        queueStamp(p.x - w, p.x + w, p.y - r, p.y + r, p, false);
}

// --- the tick ------------------------------------------------------------------------------

void DrawImageManager::onDrawTick(float /*dt*/) {
    if (pendingList.empty()) {
        if (strokeEnded) {
            strokeEnded = false;
            setDrawImage(nullptr);
            setRangeImage(nullptr);
            drawImageCache.clear();
            rangeImageCache.clear();
            setTarget(nullptr);
        }
        return;
    }
    const DRAWTYPE type = getDrawType();
    const std::size_t limit = type == COVER ? kCoverStampsPerTick : kStampsPerTick;
    // In COPY mode 230 queued stamps take three ticks, of 100, 100 and 30; an ended stroke is then
    // cleaned up on the fourth.
    const std::size_t n = std::min(limit, pendingList.size());
    drawList.assign(pendingList.begin(), pendingList.begin() + static_cast<std::ptrdiff_t>(n));
    pendingList.erase(pendingList.begin(), pendingList.begin() + static_cast<std::ptrdiff_t>(n));
    switch (type) {
        case COPY:
            drawCopyData();
            break;
        case COVER:
            drawCoverData();
            break;
        case CLEAR:
            drawClearData();
            break;
        default:
            // An unknown mode paints nothing, and so uploads nothing.
            beginPass();
            endPass();
            break;
    }
    drawList.clear();
    addSpriteTexture();
}
