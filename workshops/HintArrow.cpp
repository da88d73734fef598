/*
 * Creates, moves and removes a single arrow sprite. The other forms of show and pointAt end in the
 * show that takes a callback: it makes the sprite, slides it to its place and then hands it to the
 * bobbing. arrow_ is both the handle and the "shown" mark, set there and cleared by remove.
 */
#include "workshops/HintArrow.h"

#include "platform/Actions.h"
#include "platform/Sprite.h"

namespace {
constexpr const char* kPicture = "jiantou_zb.png";
}  // namespace

bool HintArrow::show(eng::Node* parent, const eng::Vec2& from, const eng::Vec2& to, bool keepAnchor) {
    // With `to` at (100, 200) the arrow bobs between (100, 200) and (100, 215).
    return show(parent, from, to, to, to + eng::Vec2(0.f, kBob), keepAnchor);
}

bool HintArrow::show(eng::Node* parent, const eng::Vec2& from, const eng::Vec2& to, const eng::Vec2& bobLow,
                     const eng::Vec2& bobHigh, bool keepAnchor) {
    return show(parent, from, to, [bobLow, bobHigh](eng::Node* n) { bob(n, bobLow, bobHigh); }, keepAnchor);
}

bool HintArrow::show(eng::Node* parent, const eng::Vec2& from, const eng::Vec2& to,
                     std::function<void(eng::Node*)> bobbing, bool keepAnchor) {
    // A second call leaves the present arrow where it is; to point elsewhere, call remove first.
    if (!parent || arrow_) return false;
    arrow_ = eng::Sprite::create(kPicture);
    if (!keepAnchor) arrow_->setAnchorPoint({0.f, 1.f});
    arrow_->setRotation(-90.f);
    arrow_->setPosition(from);
    parent->addChild(arrow_);
    // Bobbing starts only after the slide, since two moves running together would both set the
    // position.
    arrow_->runAction(eng::Sequence::create(eng::EaseBackOut::create(eng::MoveTo::create(1.f, to)),
                                            eng::CallFuncN::create(std::move(bobbing))));
    return true;
}

bool HintArrow::pointAt(eng::Node* parent, const eng::Node* spot, std::function<void(eng::Node*)> bobbing) {
    if (!spot) return false;
    // The spot's position is in its own parent's coordinates, so `parent` must share that space.
    return show(parent, spot->getPosition(), spot->getPosition() + eng::Vec2(0.f, kBob), std::move(bobbing));
}

void HintArrow::bob(eng::Node* arrow, const eng::Vec2& low, const eng::Vec2& high) {
    if (!arrow) return;
    // An arrow already at `low` rests there for the first second before it rises.
    arrow->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::MoveTo::create(1.f, low), eng::MoveTo::create(1.f, high))));
}

void HintArrow::bobHere(eng::Node* arrow) {
    // After pointAt at a spot with y = 100 the arrow stands at 115, so this bobs it between 115
    // and 130.
    if (arrow) bob(arrow, arrow->getPosition(), arrow->getPosition() + eng::Vec2(0.f, kBob));
}

void HintArrow::remove() {
    if (!arrow_) return;
    eng::Sprite* arrow = arrow_;
    // Cleared first, so isShown is already false while the sprite is taken down through the local
    // pointer.
    arrow_ = nullptr;
    arrow->stopAllActions();
    arrow->setVisible(false);
    arrow->removeFromParent();
}

void HintArrow::removeLater(float seconds) {
    if (!arrow_) return;
    // A removed arrow's actions are stopped, so this runs only while that arrow is still shown.
    arrow_->runAction(eng::Sequence::create(eng::DelayTime::create(seconds),
                                            eng::CallFuncN::create([this](eng::Node* n) {
                                                if (n == arrow_) remove();
                                            })));
}
