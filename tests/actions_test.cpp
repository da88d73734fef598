/*
 * Drives actions through the Director with fixed time steps and checks where the nodes end up, on
 * which step an action finishes and how often its call-backs fire. The fixture puts one node on a
 * running scene; a test gives it an action, steps the clock by hand and compares the result, so no
 * real time passes. Expected step counts are the duration divided by the step, rounded up. Tables
 * of cases cover property actions, eases and zero-length actions, with factories that build the
 * action just before it runs. A node that reports its own destruction covers the cases where an
 * action holds or drops the last reference to its target.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Scene.h"

using namespace eng;

namespace {

// Durations in the tests are chosen against this step: 0.5 s is 30 steps, 0.25 s is 15 and 0.1 s
// is 6.
constexpr float kFrame = 1.f / 60.f;

// The Director is a singleton shared by the whole test program, so each test starts its own scene
// and resets the Director afterwards. Otherwise actions left running here would go on in the next
// test.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        node_ = Node::create();
        scene_->addChild(node_);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // Advances the whole stage, not just node_: the actions of other nodes in the scene move on by
    // the same dt.
    static void step(float dt = kFrame) { Director::getInstance()->step(dt); }
    // Steps until the node runs no action; returns the number of steps (or cap + 1).
    int stepsUntilIdle(float dt = kFrame, int cap = 1000) {
        // Steps first and looks afterwards, so the result is at least 1 even for a node that was
        // idle already. The cap turns an action that never ends into a wrong number instead of a
        // hang.
        for (int i = 1; i <= cap; ++i) {
            step(dt);
            if (node_->getNumberOfRunningActions() == 0) return i;
        }
        return cap + 1;
    }

    // Plain pointers that own nothing. They are for use between SetUp and TearDown, while the
    // running scene keeps the node.
    Scene* scene_ = nullptr;
    Node* node_ = nullptr;
};

// A node that reports its destruction.
class Probe : public Node {
public:
    // The flag is handed on to init and written by the destructor, so it must outlive the node.
    // The tests keep it as a local declared before the probe.
    static Probe* create(bool* destroyed) { return createAutoreleased<Probe>(destroyed); }
    bool init(bool* destroyed) {
        destroyed_ = destroyed;
        return true;
    }

protected:
    ~Probe() override { *destroyed_ = true; }

private:
    bool* destroyed_ = nullptr;
};

// --- sequences -----------------------------------------------------------------------------

TEST_F(ActionTest, SequenceFiresCallbackOnItsFrameAndMoveEndsExactly) {
    // Fractions that binary floats cannot hold exactly, so a move that ends by adding up small
    // increments would probably miss the exact comparison below.
    const Vec2 target(100.3f, -50.7f);
    int firedAt = 0, frame = 0;
    node_->setPosition(1.1f, 2.2f);
    node_->runAction(Sequence::create(MoveTo::create(0.5f, target), DelayTime::create(0.25f),
                                      CallFunc::create([&] { firedAt = frame; })));
    Vec2 at29, at30;
    // The frame number goes up before the step, so the call-back, which reads it by reference,
    // records the step it fires in: (0.5 + 0.25) * 60 = 45.
    while (frame < 60) {
        ++frame;
        step();
        if (frame == 29) at29 = node_->getPosition();
        if (frame == 30) at30 = node_->getPosition();
    }
    // Still short of the target one step earlier, so together with the next check the move ends on
    // step 30 and no sooner.
    EXPECT_NE(at29, target);
    EXPECT_EQ(at30, target);  // exactly, on the 30th frame of 1/60 s
    EXPECT_EQ(firedAt, 45);   // 0.75 s
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

// A finished action can hold the last reference to another node with actions of its own; dropping
// it destroys that node, whose actions go in the middle of the clean-up.
TEST_F(ActionTest, FinishedActionHoldingTheLastReferenceToABusyNode) {
    bool destroyed = false;
    {
        // The lambda takes a copy of this reference. When the block ends, the copy inside the
        // CallFunc is what keeps the probe alive until the sequence is dropped.
        RefPtr<Probe> held(Probe::create(&destroyed));
        // Finishes after the frame's autorelease drain, so only the manager still holds it.
        node_->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([held] {})));
        // A second action on the same node, which must survive the clean-up of the finished
        // sequence beside it.
        node_->runAction(MoveBy::create(0.5f, {5, 0}));
        held->runAction(MoveBy::create(1.f, {10, 0}));  // waits: the node is not on the stage
    }
    // The sequence lasts 0.05 s, which is three steps, so the fourth leaves room for the clean-up.
    for (int i = 0; i < 4; ++i) step();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
    // The move takes 30 steps and 4 have gone by. Any other number would mean that destroying the
    // probe disturbed the actions of this node.
    EXPECT_EQ(stepsUntilIdle(), 26);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 5.f);
}

// One step may cross several actions. After 0.15 s the second move is half done, x = 15; after
// 0.25 s it has ended, the call-back has fired and the last move is 0.05 / 0.2 of its way, y = 8 /
// 4 = 2.
TEST_F(ActionTest, SequenceCarriesLeftoverTimeIntoTheNextAction) {
    std::vector<float> xsAtCall;
    node_->runAction(
        Sequence::create(MoveTo::create(0.1f, {10, 0}), MoveTo::create(0.1f, {20, 0}),
                         CallFuncN::create([&](Node* n) { xsAtCall.push_back(n->getPositionX()); }),
                         MoveBy::create(0.2f, {0, 8})));
    step(0.15f);  // through the first move and halfway along the second
    EXPECT_NEAR(node_->getPositionX(), 15.f, 1e-4f);
    step(0.1f);  // ends the second move, fires the call-back, 0.05 s into the last move
    ASSERT_EQ(xsAtCall.size(), 1u);
    // Exactly 20, because the second move must be put on its end value before the call-back looks,
    // although the step runs past that moment.
    EXPECT_EQ(xsAtCall[0], 20.f);
    EXPECT_NEAR(node_->getPositionY(), 2.f, 1e-4f);
    // 0.4 s in total less the 0.25 s used leaves 0.15 s, so two steps of 0.1 s.
    EXPECT_EQ(stepsUntilIdle(0.1f), 2);
    EXPECT_EQ(node_->getPosition(), Vec2(20, 8));
}

TEST_F(ActionTest, CloneStartsFreshFromWhereTheNodeIsThen) {
    MoveTo* move = MoveTo::create(1.f, {100, 0});
    // The clone is not run until 60 steps later. The RefPtr keeps it alive meanwhile, as no node
    // or manager holds it yet.
    RefPtr<Action> copy(move->clone());
    node_->runAction(move);
    stepsUntilIdle();
    node_->setPosition(50, 0);
    node_->runAction(copy.get());
    // Half of the second run: from 50, where the node was put by hand, halfway to 100 is 75. A
    // start position remembered from the first run, 0, would give 50.
    for (int i = 0; i < 30; ++i)
        step();
    EXPECT_NEAR(node_->getPositionX(), 75.f, 1e-3f);
}

// The original and its clone run at the same time on two nodes. If they shared the inner move or
// its progress, one would disturb the other's position.
TEST_F(ActionTest, CompositeCloneIsADeepCopy) {
    int calls = 0;
    Node* other = Node::create();
    scene_->addChild(other);
    Sequence* seq = Sequence::create(EaseSineOut::create(MoveBy::create(0.2f, {10, 0})),
                                     CallFunc::create([&] { ++calls; }));
    other->runAction(Repeat::create(seq->clone(), 2));
    node_->runAction(seq);
    // One run lasts 0.2 s, or 12 steps. By then each node has finished a run, so the shared
    // counter is 2, and the clone's second run brings it to 3.
    EXPECT_EQ(stepsUntilIdle(), 12);
    EXPECT_EQ(node_->getPosition(), Vec2(10, 0));
    EXPECT_NEAR(other->getPositionX(), 10.f, 1e-4f);  // just into its second run
    EXPECT_EQ(calls, 2);
    while (other->getNumberOfRunningActions() > 0)
        step();
    EXPECT_EQ(other->getPosition(), Vec2(20, 0));
    EXPECT_EQ(calls, 3);
}

// --- every property action ends exactly on its end value -----------------------------------

struct EndCase {
    // One row of the table: an action, the step to run it with and the state it must leave. The
    // step count is the duration over dt, rounded up, for example 0.5 / 0.13 = 3.85, so 4.
    std::string name;
    // A factory rather than a finished action, so the action is created in the loop right before
    // it runs and does not have to live through the steps of earlier rows.
    std::function<FiniteTimeAction*()> make;
    float dt;
    int steps;  // steps until done
    std::function<void(Node*)> expectEnd;
};

// Most steps here do not divide the duration, so the last one overshoots: four steps of 0.13 s
// make 0.52 s for a 0.5 s move. The comparisons are exact, so the surplus must not leak into the
// end value.
TEST_F(ActionTest, PropertyActionsEndExactlyWhateverTheSteps) {
    const Vec2 start(10.1f, 20.3f);
    const std::vector<EndCase> cases = {
        {"MoveTo 1 s",
         [] {
             return MoveTo::create(1.f, {123.4f, -56.7f});
         },
         kFrame, 60, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(123.4f, -56.7f)); }},
        {"MoveTo 0.5 s in 0.13 s steps",
         [] {
             return MoveTo::create(0.5f, {0.3f, 0.7f});
         },
         0.13f, 4, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0.3f, 0.7f)); }},
        {"MoveBy",
         [] {
             // Relative actions are compared with the start values set in the loop below; start is
             // captured by reference and lives as long as the table.
             return MoveBy::create(0.7f, {3.3f, -1.9f});
         },
         0.13f, 6, [&](Node* n) { EXPECT_EQ(n->getPosition(), start + Vec2(3.3f, -1.9f)); }},
        {"JumpTo",
         [] {
             return JumpTo::create(0.5f, {0.3f, 0.7f}, 40.f, 3);
         },
         0.07f, 8, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0.3f, 0.7f)); }},
        {"JumpBy",
         [] {
             return JumpBy::create(0.5f, {3.3f, -1.9f}, 40.f, 2);
         },
         0.07f, 8, [&](Node* n) { EXPECT_EQ(n->getPosition(), start + Vec2(3.3f, -1.9f)); }},
        {"ScaleTo x y", [] { return ScaleTo::create(0.3f, 0.7f, -0.1f); }, 0.13f, 3,
         [](Node* n) {
             EXPECT_EQ(n->getScaleX(), 0.7f);
             // The scale passes through zero to a negative value, which must be kept with its
             // sign.
             EXPECT_EQ(n->getScaleY(), -0.1f);
         }},
        {"ScaleBy", [] { return ScaleBy::create(0.3f, 0.1f); }, kFrame, 18,
         [](Node* n) {
             // The factor applies to the scale the node has at the start, 1.3, so the end is 0.13
             // and not 0.1. The product is written out to get the same float rounding.
             EXPECT_EQ(n->getScaleX(), 1.3f * 0.1f);
             EXPECT_EQ(n->getScaleY(), 1.3f * 0.1f);
         }},
        {"RotateTo", [] { return RotateTo::create(0.2f, 270.f); }, 0.13f, 2,
         [](Node* n) { EXPECT_EQ(n->getRotation(), 270.f); }},
        {"RotateBy", [] { return RotateBy::create(0.2f, -33.3f); }, 0.13f, 2,
         [](Node* n) { EXPECT_EQ(n->getRotation(), 15.f - 33.3f); }},
        {"FadeTo", [] { return FadeTo::create(0.2f, 17); }, 0.07f, 3,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 17); }},
        {"FadeIn", [] { return FadeIn::create(0.2f); }, 0.07f, 3,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"FadeOut", [] { return FadeOut::create(0.2f); }, 0.07f, 3,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"TintTo", [] { return TintTo::create(0.2f, 200, 0, 255); }, 0.07f, 3,
         [](Node* n) {
             EXPECT_EQ(n->getColor(), (Color3B{200, 0, 255}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The node is reused, so the state the rows depend on is set again before each one. The By
        // rows and the fades would otherwise start from the previous row's end.
        node_->setPosition(start);
        node_->setScale(1.3f);
        node_->setRotation(15.f);
        node_->setOpacity(100);
        node_->setColor({10, 20, 30});
        node_->runAction(c.make());
        EXPECT_EQ(stepsUntilIdle(c.dt), c.steps);
        c.expectEnd(node_);
    }
}

// --- ease curves ----------------------------------------------------------------------------

struct EaseCase {
    // One row of the ease table: the curve to put around a plain move, and on which side of the
    // straight line it must be at half time.
    std::string name;
    std::function<ActionInterval*(ActionInterval*)> wrap;
    int side;  // at half time: -1 behind the straight line, +1 ahead, 0 on it
};

// Each curve wraps the same move over 100 units in 30 steps. Step 15 is half time, where the plain
// move would be at 10.3 + 50 = 60.3. A curve of t * t, for instance, gives a quarter of the way,
// 35.3.
TEST_F(ActionTest, EasesEndExactlyAndBendTheRightWay) {
    const std::vector<EaseCase> cases = {
        {"BackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, 1},
        {"ElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }, 1},
        {"ElasticOut 0.2", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.2f); }, 1},
        {"SineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, -1},
        {"SineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, 1},
        {"SineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0},
        {"QuadIn", [](ActionInterval* a) { return EaseQuadraticActionIn::create(a); }, -1},
        {"QuadOut", [](ActionInterval* a) { return EaseQuadraticActionOut::create(a); }, 1},
        {"QuadInOut", [](ActionInterval* a) { return EaseQuadraticActionInOut::create(a); }, 0},
        {"In 2.5", [](ActionInterval* a) { return EaseIn::create(a, 2.5f); }, -1},
        {"Out 2.5", [](ActionInterval* a) { return EaseOut::create(a, 2.5f); }, 1},
        {"InOut 3", [](ActionInterval* a) { return EaseInOut::create(a, 3.f); }, 0},
    };
    const Vec2 target(110.3f, 0.7f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node_->setPosition(10.3f, 0.7f);
        node_->runAction(c.wrap(MoveTo::create(0.5f, target)));
        float maxX = 0, halfX = 0;
        int steps = 0;
        // The limit of 100 steps ends the loop if an ease never finishes; the count of 30 is
        // checked after it.
        while (node_->getNumberOfRunningActions() > 0 && steps < 100) {
            step();
            ++steps;
            maxX = std::max(maxX, node_->getPositionX());
            if (steps == 15) halfX = node_->getPositionX();
        }
        EXPECT_EQ(steps, 30);
        EXPECT_EQ(node_->getPosition(), target);
        const float linear = 60.3f;
        if (c.side > 0) {
            // The margin of 5 units is far above rounding error, so a curve that is in fact
            // straight fails on either side.
            EXPECT_GT(halfX, linear + 5);
        } else if (c.side < 0) {
            EXPECT_LT(halfX, linear - 5);
        } else {
            EXPECT_NEAR(halfX, linear, 0.01f);
        }
        // Back and elastic curves run past the target before they settle. The other rows must not,
        // so the test compares both ways, with one unit of slack.
        const bool overshoots = c.name.starts_with("BackOut") || c.name.starts_with("Elastic");
        EXPECT_EQ(maxX > target.x + 1, overshoots);
    }
}

// The ease feeds bent time into the whole sequence, so the call-back between the moves must still
// fire once. 0.8 s in steps of 0.09 s is 8.9, so 9 steps.
TEST_F(ActionTest, EaseOverSequenceStillFiresAndEndsExactly) {
    int calls = 0;
    node_->runAction(EaseSineInOut::create(Sequence::create(
        MoveTo::create(0.4f, {40, 0}), CallFunc::create([&] { ++calls; }), MoveTo::create(0.4f, {40, 40}))));
    EXPECT_EQ(stepsUntilIdle(0.09f), 9);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node_->getPosition(), Vec2(40, 40));
}

// --- jumps ---------------------------------------------------------------------------------

TEST_F(ActionTest, JumpPeaksNearItsHeightAndLandsOnTarget) {
    node_->setPosition(0, 100);
    // Two hops in 1 s take 0.5 s each. The tops fall at 0.25 s and 0.75 s, on steps 15 and 45, so
    // the sampled peak comes close to the full height.
    node_->runAction(JumpTo::create(1.f, {200, 100}, 50.f, 2));
    float peak = 0;
    for (int i = 1; i <= 60; ++i) {
        step();
        peak = std::max(peak, node_->getPositionY() - 100);
        if (i == 30) {
            EXPECT_NEAR(node_->getPositionY(), 100, 1e-3f);  // between the two hops
        }
    }
    EXPECT_NEAR(peak, 50.f, 0.5f);
    EXPECT_EQ(node_->getPosition(), Vec2(200, 100));
}

// Both actions change the position in the same steps, so each must add its own change and not
// write an absolute place over the other's. The sums are 5 + 100 and 5 - 20.
TEST_F(ActionTest, RelativeMovesInASpawnAddUp) {
    node_->setPosition(5, 5);
    node_->runAction(Spawn::create(JumpBy::create(0.5f, {100, 0}, 30.f, 1), MoveBy::create(0.25f, {0, -20})));
    EXPECT_EQ(stepsUntilIdle(0.07f), 8);
    EXPECT_NEAR(node_->getPositionX(), 105.f, 1e-3f);
    EXPECT_NEAR(node_->getPositionY(), -15.f, 1e-3f);
}

// --- spawn and repeats ---------------------------------------------------------------------

TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestAction) {
    int calls = 0;
    Spawn* spawn = Spawn::create(MoveTo::create(0.5f, {50, 0}), ScaleTo::create(1.f, 2.f),
                                 CallFunc::create([&] { ++calls; }));
    // The duration is the longest of 0.5 s, 1 s and the instant call-back, not their sum.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.f);
    node_->runAction(spawn);
    step();
    // The call-back has no length, so it fires in the first step. The check at the end shows that
    // it is not fired again during the other 59.
    EXPECT_EQ(calls, 1);
    for (int i = 2; i <= 30; ++i)
        step();
    EXPECT_EQ(node_->getPosition(), Vec2(50, 0));
    EXPECT_LT(node_->getScale(), 2.f);
    EXPECT_EQ(stepsUntilIdle(), 30);
    EXPECT_EQ(node_->getScale(), 2.f);
    EXPECT_EQ(calls, 1);
}

// One run takes 6 steps, so three take 18: 6 here and 12 in stepsUntilIdle. The end is compared
// exactly with 30, so rounding must not build up from run to run.
TEST_F(ActionTest, RepeatRunsItsCountWithoutDrift) {
    int calls = 0;
    node_->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.1f, {10, 0}), CallFunc::create([&] { ++calls; })), 3));
    for (int i = 0; i < 6; ++i)
        step();
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(node_->getPositionX(), 10.f, 1e-4f);
    EXPECT_EQ(stepsUntilIdle(), 12);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node_->getPositionX(), 30.f);
}

TEST_F(ActionTest, RepeatForeverCarriesLeftoverTimeIntoTheNextRun) {
    int calls = 0;
    node_->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; }))));
    Node* mover = Node::create();
    scene_->addChild(mover);
    mover->runAction(RepeatForever::create(MoveBy::create(0.25f, {4, 0})));
    for (int i = 0; i < 3; ++i)
        step(0.1f);
    // 0.3 s is one full run of 4 units plus 0.05 s of the next: 4 + 4 * 0.05 / 0.25 = 4.8.
    EXPECT_NEAR(mover->getPositionX(), 4.8f, 1e-4f);
    for (int i = 3; i < 10; ++i)
        step(0.1f);
    // Runs end at 0.25, 0.5, 0.75 and 1.0 s; restarting from zero would lose 0.05 s each time.
    EXPECT_EQ(calls, 4);
    EXPECT_NEAR(mover->getPositionX(), 16.f, 1e-4f);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
}

// --- removing the target from inside its own action ----------------------------------------

TEST_F(ActionTest, RemoveSelfInSequenceDestroysNodeOwnedOnlyByParent) {
    bool destroyed = false, ranOn = false;
    Probe* probe = Probe::create(&destroyed);
    // The parent is the owner that counts. Once the probe's autorelease is drained, leaving the
    // parent ends its life unless the running step still holds it.
    node_->addChild(probe);
    probe->runAction(RotateBy::create(1.f, 90.f));
    // The sequence sits between two other running actions of the probe, so the removal hits a node
    // whose actions are in the middle of being stepped.
    probe->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                      MoveBy::create(0.5f, {9, 9}), CallFunc::create([&] { ranOn = true; })));
    probe->runAction(ScaleTo::create(1.f, 3.f));
    for (int i = 0; i < 5; ++i)
        step();
    EXPECT_FALSE(destroyed);
    step();  // 0.1 s: the node leaves its parent and its last reference goes with the step
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(node_->getChildrenCount(), 0u);
    // One second is longer than the 0.5 s move after the removal, so the last call-back would have
    // fired by now if the sequence had gone on.
    for (int i = 0; i < 60; ++i)
        step();
    EXPECT_FALSE(ranOn);
}

// --- zero-length actions -------------------------------------------------------------------

struct InstantCase {
    std::string name;
    // The factory gets the loop's own counter and node pointer by reference, so the call-backs
    // inside the action can report into them.
    std::function<FiniteTimeAction*(int& calls, Node*& seen)> make;
    int calls;
    std::function<void(Node*)> expectEnd;
};

// One step must finish each row. That also matters for lifetime: the call-backs refer to locals of
// one pass through the loop and must not run later.
TEST_F(ActionTest, ZeroLengthActionsCompleteInTheirFirstStep) {
    const std::vector<InstantCase> cases = {
        {"MoveTo 0 s",
         [](int&, Node*&) {
             return MoveTo::create(0.f, {7, 8});
         },
         0, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(7, 8)); }},
        {"DelayTime 0 s", [](int&, Node*&) { return DelayTime::create(0.f); }, 0, [](Node*) {}},
        {"empty Sequence", [](int&, Node*&) { return Sequence::create(); }, 0, [](Node*) {}},
        {"Sequence of instants",
         [](int& calls, Node*& seen) {
             // Ending with Show makes the order visible: the node is hidden first, and it can be
             // visible at the end only if Show came after Hide.
             return Sequence::create(Hide::create(), CallFunc::create([&calls] { ++calls; }),
                                     CallFuncN::create([&seen](Node* n) { seen = n; }), Show::create());
         },
         1, [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {"Spawn of instants",
         [](int& calls, Node*&) {
             return Spawn::create(Hide::create(), ScaleTo::create(0.f, 2.f),
                                  CallFunc::create([&calls] { ++calls; }));
         },
         1,
         [](Node* n) {
             EXPECT_FALSE(n->isVisible());
             EXPECT_EQ(n->getScale(), 2.f);
         }},
        {"Repeat of an instant",
         [](int& calls, Node*&) { return Repeat::create(CallFunc::create([&calls] { ++calls; }), 4); }, 4,
         [](Node*) {}},
        {"Repeat zero times",
         [](int& calls, Node*&) { return Repeat::create(CallFunc::create([&calls] { ++calls; }), 0); }, 0,
         [](Node*) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        Node* seen = nullptr;
        // The spawn row leaves the node hidden, so visibility is set before each row. The scale is
        // left as it is, since the rows after that one do not look at it.
        node_->setVisible(true);
        node_->runAction(c.make(calls, seen));
        step();
        EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(seen, c.name == "Sequence of instants" ? node_ : nullptr);
        c.expectEnd(node_);
    }
}

// The wrappers need an inner action and return null without one, each with its own log line, hence
// the count of 3. A sequence drops the null entry and keeps the rest: 0.5 + 0.25 = 0.75 s.
TEST_F(ActionTest, NullInnerActionsAreRefused) {
    LogCapture log;
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseBackOut::create(nullptr), nullptr);
    Sequence* seq = Sequence::create(DelayTime::create(0.5f), nullptr, DelayTime::create(0.25f));
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.75f);
    EXPECT_EQ(log.count("no action"), 3u);
    EXPECT_TRUE(log.contains("Sequence: null action skipped"));
}

}  // namespace
