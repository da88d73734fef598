// Ease wrappers: run an interval action with its progress reshaped by a curve. Every curve maps
// 0 to 0 and 1 to exactly 1, so the wrapped action still ends exactly on its end value; back-out
// and elastic-out overshoot on the way.
#pragma once

#include "platform/Action.h"

namespace eng {

class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    ActionEase() : ActionInterval(0.f) {}
    // The curve; called for t strictly between 0 and 1.
    virtual float ease(float t) const = 0;
    RefPtr<ActionInterval> inner_;
};

// Curves with a rate parameter (rate <= 0 is taken as 1, a straight line).
class EaseRateAction : public ActionEase {
public:
    bool init(ActionInterval* action, float rate);
    float getRate() const { return rate_; }

protected:
    float rate_ = 1.f;
};

#define ENG_DECLARE_EASE(Name)                       \
    class Name : public ActionEase {                 \
    public:                                          \
        static Name* create(ActionInterval* action); \
        Name* clone() const override;                \
                                                     \
    protected:                                       \
        float ease(float t) const override;          \
    };

#define ENG_DECLARE_RATE_EASE(Name)                              \
    class Name : public EaseRateAction {                         \
    public:                                                      \
        static Name* create(ActionInterval* action, float rate); \
        Name* clone() const override;                            \
                                                                 \
    protected:                                                   \
        float ease(float t) const override;                      \
    };

// Overshoots by about 10% and settles back.
ENG_DECLARE_EASE(EaseBackOut)
ENG_DECLARE_EASE(EaseSineIn)
ENG_DECLARE_EASE(EaseSineOut)
ENG_DECLARE_EASE(EaseSineInOut)
ENG_DECLARE_EASE(EaseQuadraticActionIn)
ENG_DECLARE_EASE(EaseQuadraticActionOut)
ENG_DECLARE_EASE(EaseQuadraticActionInOut)
// t^rate.
ENG_DECLARE_RATE_EASE(EaseIn)
// t^(1/rate).
ENG_DECLARE_RATE_EASE(EaseOut)
// t^rate on the first half, mirrored on the second.
ENG_DECLARE_RATE_EASE(EaseInOut)

#undef ENG_DECLARE_EASE
#undef ENG_DECLARE_RATE_EASE

// A decaying spring: overshoots and oscillates around 1 with the given period (in units of the
// action's progress), ending at exactly 1.
class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    bool init(ActionInterval* action, float period);
    EaseElasticOut* clone() const override;
    float getPeriod() const { return period_; }

protected:
    float ease(float t) const override;

private:
    float period_ = 0.3f;
};

}  // namespace eng
