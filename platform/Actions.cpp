/*
 * Implements timed actions as functions of progress t: init stores the goal, startWithTarget reads
 * the node's present value, and update computes a value from the two and writes it to the node.
 * MoveBy and JumpBy also carry state from one update to the next, so that outside movement is
 * kept, while the other value-changing actions simply overwrite it. The instant actions ignore t
 * and act whenever update is called. Starting must come before updating, because the start values
 * are only read there.
 */
#include "platform/Actions.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// std::lerp is exact at both ends (t = 0 gives a, t = 1 gives b), which is what lets every action
// land on its end value; it also extrapolates for overshooting ease curves.
float mix(float a, float b, float t) {
    return std::lerp(a, b, t);
}

Vec2 mix(const Vec2& a, const Vec2& b, float t) {
    return {mix(a.x, b.x, t), mix(a.y, b.y, t)};
}

// Rounds to the nearest step and limits the result before the cast, because an overshooting ease
// can push t past 1: 0 to 255 at t = 1.088 gives about 277, which does not fit a byte and becomes
// 255. Halfway, 127.5 rounds to 128.
uint8_t mixByte(uint8_t a, uint8_t b, float t) {
    const float v = std::round(mix(static_cast<float>(a), static_cast<float>(b), t));
    return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f));
}

// Height above the straight path after progress t of `jumps` equal parabolic hops.
float hopHeight(float t, float height, int jumps) {
    if (jumps <= 0) return 0.f;
    const float hops = t * static_cast<float>(jumps);
    // With 2 jumps, t = 0.25 gives hops 0.5, so frac is 0.5 and 4 * 0.5 * 0.5 = 1: the full
    // height. At t = 0.5 and t = 1 hops is whole and frac is 0, so the node is back on the path.
    // Using floor keeps frac within 0 to 1 even for a negative t.
    const float frac = hops - std::floor(hops);
    return height * 4.f * frac * (1.f - frac);
}

}  // namespace

// --- position --------------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    // A negative duration counts as 0; the other timed inits here do the same.
    duration_ = std::max(duration, 0.f);
    end_ = position;
    return true;
}

MoveTo* MoveTo::clone() const {
    return create(duration_, end_);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    // Written from the stored ends alone, so a position set by something else between updates is
    // lost at the next one, unlike with MoveBy.
    if (target_) target_->setPosition(mix(start_, end_, t));
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    duration_ = std::max(duration, 0.f);
    delta_ = delta;
    return true;
}

MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since the last update shifts the path; untouched, this adds nothing
    // and the end is exactly start + delta.
    start_ += target_->getPosition() - previous_;
    // For x with start 10 and delta 100, t = 0.5 sets 60. If other code then moves the node to 65,
    // the next update finds a difference of 5, start_ becomes 15, and t = 0.6 sets 75.
    target_->setPosition(start_ + delta_ * t);
    // Read back from the node rather than kept from the sum, so the next difference is measured
    // against what the node itself reports.
    previous_ = target_->getPosition();
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    duration_ = std::max(duration, 0.f);
    end_ = position;
    height_ = height;
    // Zero jumps makes hopHeight return 0, leaving a straight move.
    jumps_ = std::max(jumps, 0);
    return true;
}

JumpTo* JumpTo::clone() const {
    return create(duration_, end_, height_, jumps_);
}

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpTo::update(float t) {
    if (!target_) return;
    Vec2 p = mix(start_, end_, t);
    // The hop is added to y only and is 0 at t = 1, so the node lands on end_; a negative height
    // bends the arcs the other way.
    p.y += hopHeight(t, height_, jumps_);
    target_->setPosition(p);
}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    duration_ = std::max(duration, 0.f);
    delta_ = delta;
    height_ = height;
    jumps_ = std::max(jumps, 0);
    return true;
}

JumpBy* JumpBy::clone() const {
    return create(duration_, delta_, height_, jumps_);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // This has to run before the new position is set. previous_ holds the whole last position, hop
    // included, so the action's own arc is not mistaken for outside movement.
    start_ += target_->getPosition() - previous_;
    const Vec2 offset(delta_.x * t, delta_.y * t + hopHeight(t, height_, jumps_));
    target_->setPosition(start_ + offset);
    previous_ = target_->getPosition();
}

// --- scale and rotation ----------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createAutoreleased<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    duration_ = std::max(duration, 0.f);
    endX_ = scaleX;
    endY_ = scaleY;
    return true;
}

ScaleTo* ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(mix(startX_, endX_, t), mix(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return createAutoreleased<ScaleBy>(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createAutoreleased<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
    duration_ = std::max(duration, 0.f);
    factorX_ = factorX;
    factorY_ = factorY;
    return true;
}

ScaleBy* ScaleBy::clone() const {
    return create(duration_, factorX_, factorY_);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleBy::update(float t) {
    // The goal is worked out from the scale at the start, not the current one, so the factor is
    // applied once over the run: 1.5 with factor 2 ends at 3. An axis that starts at 0 stays at 0.
    if (target_) target_->setScale(mix(startX_, startX_ * factorX_, t), mix(startY_, startY_ * factorY_, t));
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    duration_ = std::max(duration, 0.f);
    end_ = degrees;
    return true;
}

RotateTo* RotateTo::clone() const {
    return create(duration_, end_);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(mix(start_, end_, t));
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return createAutoreleased<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    duration_ = std::max(duration, 0.f);
    delta_ = degrees;
    return true;
}

RotateBy* RotateBy::clone() const {
    return create(duration_, delta_);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // Outside turns are not tracked as MoveBy tracks moves: the next update overwrites them. The
    // angle is not wrapped here, so 350 plus 20 ends at 370.
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// --- opacity and colour ----------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    duration_ = std::max(duration, 0.f);
    end_ = opacity;
    return true;
}

FadeTo* FadeTo::clone() const {
    return create(duration_, end_);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(mixByte(start_, end_, t));
}

FadeIn* FadeIn::create(float duration) {
    // FadeIn has no init of its own and uses FadeTo's, with the goal fixed at 255. The fade begins
    // at the node's opacity when started, so a node already at 255 shows no change; set it to 0
    // first for a full fade.
    return createAutoreleased<FadeIn>(duration, uint8_t{255});
}
FadeIn* FadeIn::clone() const {
    return create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration, uint8_t{0});
}
FadeOut* FadeOut::clone() const {
    return create(duration_);
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return createAutoreleased<TintTo>(duration, r, g, b);
}

bool TintTo::init(float duration, uint8_t r, uint8_t g, uint8_t b) {
    duration_ = std::max(duration, 0.f);
    end_ = {r, g, b};
    return true;
}

TintTo* TintTo::clone() const {
    return create(duration_, end_.r, end_.g, end_.b);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(
        {mixByte(start_.r, end_.r, t), mixByte(start_.g, end_.g, t), mixByte(start_.b, end_.b, t)});
}

// --- waiting ---------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>(duration);
}

bool DelayTime::init(float duration) {
    duration_ = std::max(duration, 0.f);
    return true;
}

DelayTime* DelayTime::clone() const {
    return create(duration_);
}

// --- instant actions -------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> callback) {
    return createAutoreleased<CallFunc>(std::move(callback));
}

bool CallFunc::init(std::function<void()> callback) {
    callback_ = std::move(callback);
    return true;
}

CallFunc* CallFunc::clone() const {
    // Copies the std::function, so values captured by copy are duplicated, and a captured
    // reference-counted pointer gains another holder for as long as the clone lives.
    return create(callback_);
}

void CallFunc::update(float /*t*/) {
    // Calling an empty std::function throws, so an action made without a callback does nothing
    // instead. The callback may stop or remove actions, this one included, so no member is used
    // after it.
    if (callback_) callback_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> callback) {
    return createAutoreleased<CallFuncN>(std::move(callback));
}

bool CallFuncN::init(std::function<void(Node*)> callback) {
    callback_ = std::move(callback);
    return true;
}

CallFuncN* CallFuncN::clone() const {
    return create(callback_);
}

void CallFuncN::update(float /*t*/) {
    if (callback_) callback_(target_);
}

Show* Show::create() {
    return createAutoreleased<Show>();
}
Show* Show::clone() const {
    return create();
}
void Show::update(float /*t*/) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}
Hide* Hide::clone() const {
    return create();
}
void Hide::update(float /*t*/) {
    if (target_) target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create() {
    return createAutoreleased<RemoveSelf>();
}
RemoveSelf* RemoveSelf::clone() const {
    return create();
}
void RemoveSelf::update(float /*t*/) {
    // The cleanup stops this action (and whatever runs it) while it is being stepped; the action
    // manager holds both the node and the running action until the step returns.
    if (target_) target_->removeFromParentAndCleanup(true);
}

}  // namespace eng
