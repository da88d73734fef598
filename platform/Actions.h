// Concrete timed actions: moves, scales, turns, fades, tints, jumps, delays and the instant
// actions. Including this header also brings the composites (sequence, spawn, repeats) and the
// ease curves.
//
// Every class is made by create(...) (autoreleased) and copied by clone() (a fresh, unstarted,
// autoreleased copy). "To" actions read their start value from the target when they are started,
// so a copy started later starts from wherever the node is then. Every action ends exactly on
// its end value, whatever the frame steps were.
#pragma once

#include <functional>

#include "platform/Action.h"

namespace eng {

// --- position --------------------------------------------------------------------------------

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo() : ActionInterval(0.f) {}
    bool init(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_, end_;
};

// Relative move. Moves add up: a node moved by something else meanwhile (another MoveBy or JumpBy
// in a spawn, or game code) keeps that offset.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy() : ActionInterval(0.f) {}
    bool init(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 delta_, start_, previous_;
};

// Parabolic hops: `jumps` arcs of `height` on the way to the target, landing exactly on it.
class JumpTo : public ActionInterval {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    JumpTo() : ActionInterval(0.f) {}
    bool init(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_, end_;
    float height_ = 0.f;
    int jumps_ = 1;
};

// Relative hops; like MoveBy, they add up with other moves of the node.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    JumpBy() : ActionInterval(0.f) {}
    bool init(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 delta_, start_, previous_;
    float height_ = 0.f;
    int jumps_ = 1;
};

// --- scale and rotation ----------------------------------------------------------------------

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo() : ActionInterval(0.f) {}
    bool init(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float endX_ = 1.f, endY_ = 1.f;
    float startX_ = 1.f, startY_ = 1.f;
};

// Multiplies the scale the node has when started by the factors.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    ScaleBy() : ActionInterval(0.f) {}
    bool init(float duration, float factorX, float factorY);
    ScaleBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float factorX_ = 1.f, factorY_ = 1.f;
    float startX_ = 1.f, startY_ = 1.f;
};

// Turns from the present rotation to `degrees` (clockwise positive) the direct way, not the
// shortest: RotateTo 270 from 0 turns three quarters clockwise and ends at exactly 270.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo() : ActionInterval(0.f) {}
    bool init(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float start_ = 0.f, end_ = 0.f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy() : ActionInterval(0.f) {}
    bool init(float duration, float degrees);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float delta_ = 0.f, start_ = 0.f;
};

// --- opacity and colour ----------------------------------------------------------------------

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo() : ActionInterval(0.f) {}
    bool init(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t start_ = 255, end_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
};

// Tints the node's own colour (which cascades to its children).
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    TintTo() : ActionInterval(0.f) {}
    bool init(float duration, uint8_t r, uint8_t g, uint8_t b);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B start_, end_;
};

// --- waiting ---------------------------------------------------------------------------------

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime() : ActionInterval(0.f) {}
    bool init(float duration);
    DelayTime* clone() const override;
};

// --- instant actions -------------------------------------------------------------------------

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> callback);
    bool init(std::function<void()> callback);
    CallFunc* clone() const override;
    void update(float t) override;

private:
    std::function<void()> callback_;
};

// Calls back with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> callback);
    bool init(std::function<void(Node*)> callback);
    CallFuncN* clone() const override;
    void update(float t) override;

private:
    std::function<void(Node*)> callback_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    Show* clone() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    Hide* clone() const override;
    void update(float t) override;
};

// Removes the target from its parent with cleanup (its actions, schedules and listeners stop).
// The action manager keeps the node alive until its step is over, so this is safe even when the
// parent held the only reference.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }
    RemoveSelf* clone() const override;
    void update(float t) override;
};

}  // namespace eng

#include "platform/ActionComposite.h"
#include "platform/ActionEase.h"
