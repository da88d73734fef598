#include "framework/IdleHint.h"

#include <algorithm>

#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/Sprite.h"

namespace {
constexpr const char* kIdleKey = "idleHint";
// The arrow picture points left; turned by these angles it points down or up.
constexpr float kPointDown = -90.f;
constexpr float kPointUp = 90.f;
constexpr float kGlideSeconds = 1.2f;
constexpr float kRestSeconds = 0.4f;
}  // namespace

void IdleHint::attach(eng::Node* room, std::function<HintStep()> nextStep) {
    if (layer_) {
        layer_->removeFromParent();
        layer_ = nullptr;
        arrow_ = nullptr;
    }
    nextStep_ = std::move(nextStep);
    idle_ = 0.f;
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
    layer_->schedule([this](float dt) { tick(dt); }, 0.f, kIdleKey);
}

void IdleHint::touched() {
    idle_ = 0.f;
    hide();
}

bool IdleHint::isShown() const { return arrow_ != nullptr; }

eng::Sprite* IdleHint::arrow() const { return arrow_; }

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

void IdleHint::tick(float dt) {
    // A finger resting on the screen is not idle either.
    if (eng::Director::getInstance()->getEventDispatcher().hasTouches()) {
        touched();
        return;
    }
    if (arrow_) return;
    idle_ += dt;
    if (idle_ < kIdleSeconds) return;
    idle_ = 0.f;
    if (nextStep_) show(nextStep_());
}

namespace {
// Where the arrow stands to point at a box: its tip just above the box (or just below it when
// the box reaches the top of the window). Returns the arrow's centre and sets the angle.
eng::Vec2 besideBox(const eng::Rect& box, float arrowHalf, float gap, float winHeight, float& angle) {
    const bool above = box.getMaxY() + gap + 2.f * arrowHalf + IdleHint::kBob <= winHeight;
    angle = above ? kPointDown : kPointUp;
    const float y = above ? box.getMaxY() + gap + arrowHalf : box.getMinY() - gap - arrowHalf;
    return {box.getMidX(), y};
}
}  // namespace

void IdleHint::show(const HintStep& step) {
    if (!layer_ || !isOnScreen(step.target)) return;
    if (step.isDrag() && !isOnScreen(step.dropOn)) return;
    // Nothing is pointed at outside the window (a strip's item scrolled away, a panel still out).
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const eng::Rect window{0.f, 0.f, win.width, win.height};
    const eng::Rect targetBox = windowBox(step.target);
    if (!window.containsPoint({targetBox.getMidX(), targetBox.getMidY()})) return;
    eng::Sprite* arrow = eng::Sprite::create(kPicture);
    const eng::Size size = arrow->getContentSize();
    const float half = std::max(size.width, size.height) * 0.5f;
    const float winHeight = win.height;
    float angle = kPointDown;
    const eng::Rect& from = targetBox;
    const eng::Vec2 start = besideBox(from, half, kGap, winHeight, angle);
    arrow->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    arrow->setRotation(angle);
    arrow->setPosition(layer_->convertToNodeSpace(start));
    layer_->addChild(arrow);
    arrow_ = arrow;
    const float sign = angle == kPointDown ? 1.f : -1.f;
    const eng::Vec2 startInLayer = arrow->getPosition();
    if (!step.isDrag()) {
        pointsAt_ = {from.getMidX(), sign > 0.f ? from.getMaxY() : from.getMinY()};
        const eng::Vec2 lifted = startInLayer + eng::Vec2(0.f, sign * kBob);
        arrow->runAction(eng::Repeat::create(
            eng::Sequence::create(eng::MoveTo::create(0.5f, lifted), eng::MoveTo::create(0.5f, startInLayer)),
            kMoves));
        return;
    }
    // A drag: from beside the thing to pick up to beside where it goes, and back to start again.
    float endAngle = kPointDown;
    const eng::Rect to = windowBox(step.dropOn);
    const eng::Vec2 end = layer_->convertToNodeSpace(besideBox(to, half, kGap, winHeight, endAngle));
    pointsAt_ = {from.getMidX(), sign > 0.f ? from.getMaxY() : from.getMinY()};
    arrow->runAction(eng::Repeat::create(
        eng::Sequence::create(eng::DelayTime::create(kRestSeconds),
                              eng::EaseSineInOut::create(eng::MoveTo::create(kGlideSeconds, end)),
                              eng::DelayTime::create(kRestSeconds),
                              eng::CallFuncN::create([startInLayer](eng::Node* n) { n->setPosition(startInLayer); })),
        kMoves));
}

void IdleHint::hide() {
    if (!arrow_) return;
    eng::Sprite* arrow = arrow_;
    arrow_ = nullptr;
    arrow->stopAllActions();
    arrow->removeFromParent();
}
