/*
 * Reshapes the progress of a wrapped interval action along a curve. The base class turns elapsed
 * time into even progress; update() bends that through the subclass's ease() and passes the result
 * to the inner action's update(), so the inner action is never stepped itself. Start and stop are
 * forwarded to it. init() has to run first, as the other methods use inner_ unchecked.
 */
#include "platform/ActionEase.h"

#include <cmath>
#include <numbers>

#include "platform/FloatMath.h"
#include "platform/Log.h"

namespace eng {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

template <class E, class... Args>
E* makeEase(const char* name, ActionInterval* action, Args... args) {
    // Caught here because init() reads the action's duration straight away.
    if (!action) {
        logError("action", std::string(name) + ": no action to ease");
        return nullptr;
    }
    return createAutoreleased<E>(action, args...);
}

}  // namespace

bool ActionEase::init(ActionInterval* action) {
    inner_ = RefPtr<ActionInterval>(action);
    // The curve changes the pace within the run, not its length.
    duration_ = action->getDuration();
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // A set target_ means the action is running. The test has to come before the base stop(),
    // which clears target_; a repeated stop then leaves the inner action alone.
    if (target_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The ends are pinned so the inner action starts and ends exactly where it would unwrapped.
    if (t == 0.f || t == 1.f)
        inner_->update(t);
    else
        inner_->update(ease(t));
}

bool EaseRateAction::init(ActionInterval* action, float rate) {
    // Zero or less falls back to 1, a straight line, which also keeps EaseOut's 1 / rate_ from
    // dividing by zero.
    rate_ = rate > 0.f ? rate : 1.f;
    return ActionEase::init(action);
}

bool EaseElasticOut::init(ActionInterval* action, float period) {
    // ease() divides by the period, so it must be positive.
    period_ = period > 0.f ? period : 0.3f;
    return ActionEase::init(action);
}

// --- curves ----------------------------------------------------------------------------------

#define ENG_DEFINE_EASE(Name)                    \
    Name* Name::create(ActionInterval* action) { \
        return makeEase<Name>(#Name, action);    \
    }                                            \
    Name* Name::clone() const {                  \
        return create(inner_->clone());          \
    }

#define ENG_DEFINE_RATE_EASE(Name)                           \
    Name* Name::create(ActionInterval* action, float rate) { \
        return makeEase<Name>(#Name, action, rate);          \
    }                                                        \
    Name* Name::clone() const {                              \
        return create(inner_->clone(), rate_);               \
    }

ENG_DEFINE_EASE(EaseBackOut)
ENG_DEFINE_EASE(EaseSineIn)
ENG_DEFINE_EASE(EaseSineOut)
ENG_DEFINE_EASE(EaseSineInOut)
ENG_DEFINE_EASE(EaseQuadraticActionIn)
ENG_DEFINE_EASE(EaseQuadraticActionOut)
ENG_DEFINE_EASE(EaseQuadraticActionInOut)
ENG_DEFINE_RATE_EASE(EaseIn)
ENG_DEFINE_RATE_EASE(EaseOut)
ENG_DEFINE_RATE_EASE(EaseInOut)

#undef ENG_DEFINE_EASE
#undef ENG_DEFINE_RATE_EASE

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    return makeEase<EaseElasticOut>("EaseElasticOut", action, period);
}

EaseElasticOut* EaseElasticOut::clone() const {
    return create(inner_->clone(), period_);
}

// Cubic back curve run backwards: u = t - 1 rises from -1 to 0; the overshoot constant 1.70158
// gives the customary 10% overshoot.
float EaseBackOut::ease(float t) const {
    constexpr float s = 1.70158f;
    const float u = t - 1.f;
    // Goes past 1 before settling: t = 0.5 gives u = -0.5 and 0.25 * 0.35079 + 1, about 1.088. The
    // inner action receives such values unclamped.
    return u * u * ((s + 1.f) * u + s) + 1.f;
}

float EaseSineIn::ease(float t) const {
    return 1.f - fmath::cos(t * kPi / 2.f);
}
float EaseSineOut::ease(float t) const {
    return fmath::sin(t * kPi / 2.f);
}
float EaseSineInOut::ease(float t) const {
    return 0.5f * (1.f - fmath::cos(t * kPi));
}

float EaseQuadraticActionIn::ease(float t) const {
    return t * t;
}
float EaseQuadraticActionOut::ease(float t) const {
    return t * (2.f - t);
}
float EaseQuadraticActionInOut::ease(float t) const {
    if (t < 0.5f) return 2.f * t * t;
    const float u = 1.f - t;
    // Both halves give 0.5 at t = 0.5, so there is no jump.
    return 1.f - 2.f * u * u;
}

float EaseIn::ease(float t) const {
    return fmath::pow(t, rate_);
}
float EaseOut::ease(float t) const {
    // Inverse of EaseIn at the same rate: with rate 2, t = 0.25 gives 0.5, which EaseIn maps back
    // to 0.25.
    return fmath::pow(t, 1.f / rate_);
}
float EaseInOut::ease(float t) const {
    if (t < 0.5f) return 0.5f * fmath::pow(2.f * t, rate_);
    return 1.f - 0.5f * fmath::pow(2.f * (1.f - t), rate_);
}

// A sine of the given period around 1 whose amplitude halves every tenth of the run; shifted by a
// quarter period so it starts at 0.
float EaseElasticOut::ease(float t) const {
    const float shift = period_ / 4.f;
    // At t = 1 with period 0.3 this gives about 1.0005, so the exact end relies on update()
    // bypassing the curve there.
    return fmath::pow(2.f, -10.f * t) * fmath::sin((t - shift) * 2.f * kPi / period_) + 1.f;
}

}  // namespace eng
