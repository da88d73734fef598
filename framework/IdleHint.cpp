#include "framework/IdleHint.h"

#include <algorithm>

#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/Sprite.h"

namespace {
constexpr const char* kIdleKey = "idleHint";
// The arrow picture points left; turned by these angles it points down, up, left or right.
constexpr float kPointDown = -90.f;
constexpr float kPointUp = 90.f;
constexpr float kPointLeft = 0.f;
constexpr float kPointRight = 180.f;
}  // namespace

void IdleHint::attach(eng::Node* room, std::function<HintStep()> nextStep) {
    if (layer_) {
        layer_->removeFromParent();
        layer_ = nullptr;
        arrow_ = nullptr;
    }
    nextStep_ = std::move(nextStep);
    if (!room) return;
    layer_ = eng::Node::create();
    layer_->setName(kLayerName);
    room->addChild(layer_, kLayerZ);
    // Drawn above the room, so it hears every touch before the room does; it claims none.
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
        touched();
        return false;
    };
    eng::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer_);
    arm();
}

void IdleHint::touched() {
    hide();
    arm();
}

// One timer for the whole idle time, not a per-frame count, so that a room at rest can sleep.
void IdleHint::arm() {
    if (layer_) layer_->scheduleOnce([this](float) { idleTimeOver(); }, kIdleSeconds, kIdleKey);
}

bool IdleHint::isOnScreen(const eng::Node* node) {
    if (!node || !node->isRunning()) return false;
    for (const eng::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

eng::Rect IdleHint::windowBox(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    const eng::AffineTransform t = node->getNodeToWorldTransform();
    const eng::Vec2 corners[] = {t.apply({0.f, 0.f}), t.apply({size.width, 0.f}), t.apply({0.f, size.height}),
                                 t.apply({size.width, size.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const eng::Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void IdleHint::idleTimeOver() {
    // A finger resting on the screen is not idle either.
    if (eng::Director::getInstance()->getEventDispatcher().hasTouches()) {
        arm();
        return;
    }
    if (nextStep_) show(nextStep_());
    // Nothing to show yet (the room is busy): asked again after another idle time.
    if (!arrow_) arm();
}

namespace {

// Where the arrow stands beside a box: its centre, its turn and the way it bobs (away from the
// box and back).
struct Beside {
    eng::Vec2 centre;
    float angle = kPointDown;
    eng::Vec2 away;
};

// Above the box pointing down, else below it pointing up, else to its right or left pointing
// at it: the first place where the arrow, bob included, stays in the free part of the window and
// covers nothing that must stay clear; failing that, the first such place in the whole window;
// failing that, the first place in the free part.
Beside besideBox(const eng::Rect& box, float half, const eng::Rect& free, const eng::Rect& window,
                 const std::vector<eng::Rect>& clear) {
    const float reach = IdleHint::kGap + half;
    const Beside sides[] = {
        {{box.getMidX(), box.getMaxY() + reach}, kPointDown, {0.f, 1.f}},
        {{box.getMidX(), box.getMinY() - reach}, kPointUp, {0.f, -1.f}},
        {{box.getMaxX() + reach, box.getMidY()}, kPointLeft, {1.f, 0.f}},
        {{box.getMinX() - reach, box.getMidY()}, kPointRight, {-1.f, 0.f}},
    };
    auto fits = [half](const Beside& side, const eng::Rect& area) {
        const eng::Vec2 far = side.centre + side.away * (half + IdleHint::kBob);
        const eng::Vec2 across{side.away.y * half, side.away.x * half};
        return area.containsPoint(far + across) && area.containsPoint(far - across);
    };
    auto coversNothing = [half, &clear](const Beside& side) {
        // The arrow's square over the whole of its bob.
        const eng::Vec2 far = side.centre + side.away * IdleHint::kBob;
        const float x0 = std::min(side.centre.x, far.x) - half, x1 = std::max(side.centre.x, far.x) + half;
        const float y0 = std::min(side.centre.y, far.y) - half, y1 = std::max(side.centre.y, far.y) + half;
        for (const eng::Rect& r : clear)
            if (x0 < r.getMaxX() && r.getMinX() < x1 && y0 < r.getMaxY() && r.getMinY() < y1) return false;
        return true;
    };
    for (const eng::Rect* area : {&free, &window})
        for (const Beside& side : sides)
            if (fits(side, *area) && coversNothing(side)) return side;
    for (const Beside& side : sides)
        if (fits(side, free)) return side;
    return sides[0];
}

}  // namespace

void IdleHint::show(const HintStep& step) {
    if (!layer_ || !isOnScreen(step.target)) return;
    if (step.isDrag() && !isOnScreen(step.dropOn)) return;
    // Nothing is pointed at outside the window (a strip's item scrolled away, a panel still out).
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const eng::Rect window{0.f, 0.f, win.width, win.height};
    const eng::Rect from = windowBox(step.target);
    if (!window.containsPoint({from.getMidX(), from.getMidY()})) return;
    // The menu bar's row at the top of the window stays clear.
    const float band = kMenuBand * std::min(win.width / 768.f, win.height / 1024.f);
    const eng::Rect free{0.f, 0.f, win.width, win.height - band};

    eng::Sprite* arrow = eng::Sprite::create(kPicture);
    const eng::Size size = arrow->getContentSize();
    const float half = std::max(size.width, size.height) * 0.5f;
    std::vector<eng::Rect> clear;
    for (const eng::Node* n : step.keepClear)
        if (isOnScreen(n)) clear.push_back(windowBox(n));
    const Beside start = besideBox(from, half, free, window, clear);
    arrow->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    arrow->setRotation(start.angle);
    arrow->setPosition(layer_->convertToNodeSpace(start.centre));
    layer_->addChild(arrow);
    arrow_ = arrow;
    const eng::Vec2 startInLayer = arrow->getPosition();
    if (!step.isDrag()) {
        const eng::Vec2 lifted = layer_->convertToNodeSpace(start.centre + start.away * kBob);
        arrow->runAction(eng::Repeat::create(
            eng::Sequence::create(eng::MoveTo::create(kBobSeconds * 0.5f, lifted),
                                  eng::MoveTo::create(kBobSeconds * 0.5f, startInLayer)),
            kMoves));
        return;
    }
    // A drag: from beside the thing to pick up to beside where it goes, and back to start again.
    const Beside end = besideBox(windowBox(step.dropOn), half, free, window, clear);
    const eng::Vec2 endInLayer = layer_->convertToNodeSpace(end.centre);
    const float startAngle = start.angle;
    const float endAngle = end.angle;
    arrow->runAction(eng::Repeat::create(
        eng::Sequence::create(eng::DelayTime::create(kGlideRestSeconds),
                              eng::EaseSineInOut::create(eng::MoveTo::create(kGlideSeconds, endInLayer)),
                              eng::CallFuncN::create([endAngle](eng::Node* n) { n->setRotation(endAngle); }),
                              eng::DelayTime::create(kGlideRestSeconds),
                              eng::CallFuncN::create([startInLayer, startAngle](eng::Node* n) {
                                  n->setPosition(startInLayer);
                                  n->setRotation(startAngle);
                              })),
        kMoves));
}

void IdleHint::hide() {
    if (!arrow_) return;
    eng::Sprite* arrow = arrow_;
    arrow_ = nullptr;
    arrow->stopAllActions();
    arrow->removeFromParent();
}
