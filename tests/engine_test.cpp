// Director, scheduler and input dispatch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ActionComposite.h"
#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/TextureCache.h"

using namespace eng;

namespace {

// The tests count time in these steps: 0.1 s is six frames and 0.05 s is three. The expected
// numbers below depend on it.
constexpr float kFrame = 1.f / 60.f;

// The director is one object for the whole process, so each test puts its own scene on it and
// TearDown resets it for the next.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = Director::getInstance();
        scene = Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override { director->reset(); }
    // Steps by a fixed time instead of the clock, so timers fire on the same frame in every run.
    void frames(int n) {
        for (int i = 0; i < n; ++i) director->step(kFrame);
    }
    Director* director = nullptr;
    Scene* scene = nullptr;
};

// A node that records its life on the stage.
class Probe : public Node {
public:
    static Probe* create(std::vector<std::string>* log, std::string name) {
        Probe* p = createAutoreleased<Probe>();
        p->log_ = log;
        p->setName(std::move(name));
        return p;
    }
    void onEnter() override {
        Node::onEnter();
        log_->push_back(getName() + " enter");
    }
    void onExit() override {
        Node::onExit();
        log_->push_back(getName() + " exit");
    }
    // Name and log are still there at this point, since the Node part is destroyed after this body
    // has run.
    ~Probe() override { log_->push_back(getName() + " destroyed"); }

private:
    std::vector<std::string>* log_ = nullptr;
};

// The new scene enters before the old one exits, so for a moment both are on the stage; the old
// one is freed in the same frame. Code in onEnter can therefore still meet the old scene.
TEST_F(EngineTest, ReplaceSceneEntersNewThenDestroysOldAtFrameBoundary) {
    std::vector<std::string> log;
    Scene* first = Scene::create();
    first->addChild(Probe::create(&log, "a"));
    director->replaceScene(first);
    frames(1);
    // Drops the entries from putting the first scene on, leaving the swap alone to be compared.
    log.clear();
    // Both scenes have the same shape, one scene with one Probe, so the count returns to this
    // number only if the first is freed entirely.
    long before = Ref::liveObjects();

    Scene* second = Scene::create();
    second->addChild(Probe::create(&log, "b"));
    director->replaceScene(second);
    EXPECT_TRUE(log.empty()) << "nothing changes until the frame boundary";
    EXPECT_EQ(director->getRunningScene(), first);
    frames(1);
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_EQ(log, (std::vector<std::string>{"b enter", "a exit", "a destroyed"}));
    EXPECT_EQ(Ref::liveObjects(), before) << "the old scene and its children are freed";
    director->reset();  // while `log` still lives
}

TEST_F(EngineTest, ReplacedSceneReleasesItsActionsSchedulesAndListeners) {
    Scene* first = Scene::create();
    Node* n = Node::create();
    first->addChild(n);
    // A listener and a timer are tied to the node and nothing here removes them; leaving with the
    // scene must be enough.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, n);
    n->schedule([](float) {}, 0.1f, "tick");
    director->replaceScene(first);
    frames(1);
    // The next scene is empty, so with the node and its listener gone the count must fall below
    // this one.
    const long live = Ref::liveObjects();
    director->replaceScene(Scene::create());
    frames(1);
    EXPECT_EQ(director->getEventDispatcher().listenerCount(), 0u);
    EXPECT_EQ(director->getScheduler().count(), 0u);
    EXPECT_LT(Ref::liveObjects(), live);
}

// The delay of 0.1 s is six frames, so the first call comes in the sixth step, when five frames
// have been counted. Three frames an interval then give 8 and 11. The repeat number 2 means two
// more calls after the first, three altogether.
TEST_F(EngineTest, IntervalScheduleWithDelayAndRepeat) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<unsigned long> firedAt;
    // First after 0.1 s, then every 0.05 s, three times in all.
    n->schedule([&](float) { firedAt.push_back(director->getTotalFrames()); }, 0.05f, 2, 0.1f, "t");
    // Thirty frames would leave time for several more calls if the repeat limit did not hold.
    frames(30);
    EXPECT_EQ(firedAt, (std::vector<unsigned long>{5, 8, 11}));
    // After its last repeat the timer is gone and its key is free again.
    EXPECT_FALSE(n->isScheduled("t"));
}

// An interval of 0 fires on every frame.
TEST_F(EngineTest, ScheduleEveryFrameAndSelfUnschedule) {
    Node* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->schedule(
        [&](float) {
            // The timer removes itself from inside its own callback, so the scheduler must cope
            // with its list changing while it runs. Seven of the ten frames remain to show a call
            // too many.
            if (++calls == 3) n->unschedule("t");
        },
        0.f, "t");
    frames(10);
    EXPECT_EQ(calls, 3);
}

// A timer is known by node and key, so scheduling "t" again discards the old callback and its
// elapsed time. After four frames the first needed two more; the second starts from zero and fires
// once, on its sixth frame.
TEST_F(EngineTest, RescheduleReplacesPendingTimer) {
    Node* n = Node::create();
    scene->addChild(n);
    int a = 0, b = 0;
    n->schedule([&](float) { ++a; }, 0.1f, "t");
    frames(4);
    n->schedule([&](float) { ++b; }, 0.1f, "t");
    frames(6);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(EngineTest, SchedulesWaitWhileOffStageAndStopOnRemoval) {
    Node* n = Node::create();
    // The node has no parent yet, so without this reference the autorelease pool would free it
    // during the first frames. The release at the end balances it.
    n->retain();
    int calls = 0;
    n->schedule([&](float) { ++calls; }, 0.f, "t");
    frames(3);
    // Frames spent off the stage are not made up later: after adding, three frames give exactly
    // three calls.
    EXPECT_EQ(calls, 0);
    scene->addChild(n);
    frames(3);
    EXPECT_EQ(calls, 3);
    n->removeFromParent();
    frames(3);
    EXPECT_EQ(calls, 3);
    n->release();
}

TEST_F(EngineTest, PausedDirectorRunsNothing) {
    Node* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->schedule([&](float) { ++calls; }, 0.f, "t");
    director->pause();
    frames(5);
    EXPECT_EQ(calls, 0);
    director->resume();
    // One frame gives one call, so the five paused steps are not caught up.
    frames(1);
    EXPECT_EQ(calls, 1);
}

// --- touches -------------------------------------------------------------------------

struct Recorder {
    std::vector<std::string> events;
    // claim is the answer to the touch down, which decides whether this listener gets the moves
    // and the lift; swallow decides whether a claimed touch is kept from the listeners below. The
    // callbacks keep a pointer to the Recorder, so it must live as long as touches are sent.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            events.push_back(name + " began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { events.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { events.push_back(name + " ended"); };
        Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
};

TEST_F(EngineTest, TopMostNodeIsAskedFirstAndSwallowingHidesTouch) {
    Node* low = Node::create();
    Node* high = Node::create();
    // The upper node is added first, so the result can only come from the z order and not from the
    // order of adding.
    scene->addChild(high, 5);
    scene->addChild(low, 1);
    Recorder r;
    r.listen(low, "low", true, true);
    r.listen(high, "high", true, true);
    auto& d = director->getEventDispatcher();
    d.touchBegan(0, {10, 10});
    d.touchMoved(0, {12, 10});
    d.touchEnded(0, {12, 10});
    EXPECT_EQ(r.events, (std::vector<std::string>{"high began", "high moved", "high ended"}));
}

TEST_F(EngineTest, RefusedTouchFallsThroughAndClaimerAloneGetsMoves) {
    Node* low = Node::create();
    Node* high = Node::create();
    scene->addChild(low);
    scene->addChild(high);  // same z, added later: drawn on top
    Recorder r;
    r.listen(low, "low", true, true);
    // Swallowing is switched on but the touch is refused: swallowing takes effect only together
    // with a claim.
    r.listen(high, "high", false, true);
    auto& d = director->getEventDispatcher();
    d.touchBegan(0, {1, 1});
    d.touchMoved(0, {2, 2});
    d.touchEnded(0, {2, 2});
    EXPECT_EQ(r.events, (std::vector<std::string>{"high began", "low began", "low moved", "low ended"}));
}

TEST_F(EngineTest, NonSwallowingClaimLetsLowerListenerSeeTouch) {
    Node* low = Node::create();
    Node* high = Node::create();
    scene->addChild(low);
    scene->addChild(high);
    Recorder r;
    r.listen(low, "low", true, true);
    // Claimed but not swallowed, so the search goes on and the lower listener is asked too.
    r.listen(high, "high", true, false);
    director->getEventDispatcher().touchBegan(0, {1, 1});
    EXPECT_EQ(r.events, (std::vector<std::string>{"high began", "low began"}));
}

// Asking runs in reverse drawing order. A child with negative z is drawn before its parent, so it
// is asked after it. All three refuse, which lets the touch pass through the whole chain.
TEST_F(EngineTest, ChildDrawnAboveItsParentIsAskedFirst) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* under = Node::create();
    scene->addChild(parent);
    parent->addChild(child);
    parent->addChild(under, -1);
    Recorder r;
    r.listen(parent, "parent", false, false);
    r.listen(child, "child", false, false);
    r.listen(under, "under", false, false);
    director->getEventDispatcher().touchBegan(0, {1, 1});
    EXPECT_EQ(r.events, (std::vector<std::string>{"child began", "parent began", "under began"}));
}

TEST_F(EngineTest, ListenersGoWithTheirNodeEvenMidTouch) {
    Node* n = Node::create();
    scene->addChild(n);
    Recorder r;
    r.listen(n, "n", true, true);
    auto& d = director->getEventDispatcher();
    d.touchBegan(0, {1, 1});
    // Removing the node drops its listener while touch 0 is still claimed by it. The move and the
    // lift that follow must reach nobody instead of calling into a listener that has gone.
    n->removeFromParent();
    d.touchMoved(0, {2, 2});
    d.touchEnded(0, {2, 2});
    EXPECT_EQ(r.events, (std::vector<std::string>{"n began"}));
    EXPECT_EQ(d.listenerCount(), 0u);
}

TEST_F(EngineTest, BackKeyReachesKeyboardListeners) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<int> keys;
    auto* l = EventListenerKeyboard::create();
    l->onKeyReleased = [&](KeyCode k, Event*) { keys.push_back(static_cast<int>(k)); };
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
    director->getEventDispatcher().keyPressed(KeyCode::BACK);
    director->getEventDispatcher().keyReleased(KeyCode::BACK);
    // Only the release is listened for, so the press adds no entry. The number is compared as it
    // stands, and a change to the enum value would fail here.
    EXPECT_EQ(keys, (std::vector<int>{6}));
}

TEST_F(EngineTest, TouchLocationsAreKept) {
    Node* n = Node::create();
    scene->addChild(n);
    Vec2 start, previous, now;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        previous = t->getPreviousLocation();
        now = t->getLocation();
    };
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
    auto& d = director->getEventDispatcher();
    d.touchBegan(3, {10, 20});
    d.touchMoved(3, {15, 25});
    // Two moves are needed to tell the values apart: after the first, previous and start would
    // both be (10, 20). Now previous is (15, 25) while start has not moved.
    d.touchMoved(3, {18, 30});
    EXPECT_EQ(start, Vec2(10, 20));
    EXPECT_EQ(previous, Vec2(15, 25));
    EXPECT_EQ(now, Vec2(18, 30));
}

}  // namespace

TEST(RandomTest, InclusiveBoundsAndSeededSequences) {
    eng::seedRandom(3);
    bool sawMin = false, sawMax = false;
    // Nine values are possible, so in 2000 draws each bound is expected over 200 times; missing
    // one would mean that the range leaves it out.
    for (int i = 0; i < 2000; ++i) {
        const int v = eng::rand(0, 8);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 8);
        sawMin |= v == 0;
        sawMax |= v == 8;
    }
    EXPECT_TRUE(sawMin && sawMax) << "both bounds are drawn";
    EXPECT_EQ(eng::random(5, 5), 5);
    EXPECT_EQ(eng::random(5, 2), 5) << "an empty range gives its lower bound";
    std::vector<int> first, second;
    eng::seedRandom(11);
    for (int i = 0; i < 20; ++i) first.push_back(eng::random(1, 1000));
    eng::seedRandom(11);
    // The second run uses rand where the first used random, so equal lists also show that both
    // draw from one generator in the same way.
    for (int i = 0; i < 20; ++i) second.push_back(eng::rand(1, 1000));
    EXPECT_EQ(first, second) << "one seed, one sequence";
}

// A process that ends while the director still runs a scene (no reset) tears that scene down
// while the scheduler, the action manager, the event dispatcher and the texture cache its nodes
// use are still there. The child process exits; ASan reports any use after free.
TEST(DirectorExitTest, ExitWithARunningSceneTearsItDownSafely) {
    // In this style the child process starts the test program afresh and runs just this test,
    // instead of going on from a fork of the parent with its state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The sprite has a texture, an endless action, a timer, a listener and a touch in progress, so
    // teardown meets every one of those services in use. std::exit destroys the static objects,
    // and a crash there would change the exit code and fail the test.
    EXPECT_EXIT(
        {
            eng::TextureCache::setAssetRoot(BENTO_ASSET_DIR);
            eng::Director* director = eng::Director::getInstance();
            eng::Scene* scene = eng::Scene::create();
            eng::Sprite* sprite = eng::Sprite::create("loading.png");
            scene->addChild(sprite);
            sprite->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.f, 90.f)));
            sprite->schedule([](float) {}, 0.1f, "tick");
            auto* listener = eng::EventListenerTouchOneByOne::create();
            listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
            director->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, sprite);
            director->runWithScene(scene);
            director->step(1.f / 60.f);
            director->getEventDispatcher().touchBegan(0, {10, 10});
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
