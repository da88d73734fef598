// The game loop every host runs, driven with made-up events and a made-up clock: the letterbox
// and the touches mapped through it, the fixed frames, the idle window, the host's answers, the
// keys, and recordings that replay headless to the same state and the same picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/ADManager.h"
#include "app/GameData.h"
#include "framework/IdleHint.h"
#include "hosts/common/FrameClock.h"
#include "hosts/common/HostLoop.h"
#include "hosts/common/Letterbox.h"
#include "hosts/common/ScriptRunner.h"
#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/Image.h"
#include "platform/ParticleSystem.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/SkeletonAnimation.h"
#include "platform/Sprite.h"
#include "tests/support/EngineStage.h"
#include "tests/support/GameHarness.h"

namespace fs = std::filesystem;

namespace {

using host::FrameClock;
using host::HostLoop;
using host::Key;
using host::KeyPress;
using host::Letterbox;

// Real time as the test says it is.
struct ManualClock {
    double now = 0;
    HostLoop::Clock get() {
        return [this] { return now; };
    }
};

// A player at the window: real time passes in uneven slices, the mouse presses and moves in
// window pixels through the loop's current letterbox.
class Player {
public:
    Player(HostLoop& loop, test::GameHarness& game, ManualClock& clock) : loop_(loop), game_(game), clock_(clock) {}

    // Real seconds in slices of uneven length, as a busy machine gives them.
    void wait(double seconds) {
        static const double slices[] = {0.007, 0.031, 0.016, 0.002, 0.049, 0.012, 0.021};
        while (seconds > 1e-9) {
            const double dt = std::min(seconds, slices[next_++ % std::size(slices)]);
            clock_.now += dt;
            loop_.tick();
            seconds -= dt;
        }
    }
    eng::Vec2 pixel(eng::Vec2 game) const { return loop_.letterbox().toWindow(game); }
    void press(eng::Vec2 pixel) { loop_.pointerDown(pixel.x, pixel.y); }
    void release(eng::Vec2 pixel) { loop_.pointerUp(pixel.x, pixel.y); }
    void tap(eng::Vec2 game) {
        press(pixel(game));
        wait(0.03);
        release(pixel(game));
    }
    // Taps the centre of the node at path, then lets `then` seconds pass.
    void tapNode(const std::string& path, double then = 0) {
        tap(game_.centreOf(path));
        wait(then);
    }
    // From the launch to the title, its play button grown in.
    void toTitle() {
        wait(3.3);
        ASSERT_EQ(game_.currentRoom(), "title");
    }
    // On over the title to the food choice, its strip of covers slid in.
    void toFoodChoice() {
        toTitle();
        tapNode("begin4_start", 4);
        ASSERT_EQ(game_.currentRoom(), "6");
    }
    void drag(eng::Vec2 from, eng::Vec2 to, double seconds) {
        press(pixel(from));
        const int n = 12;
        for (int i = 1; i <= n; ++i) {
            wait(seconds / n);
            const eng::Vec2 at = pixel(from + (to - from) * (static_cast<float>(i) / n));
            loop_.pointerMove(at.x, at.y);
        }
        release(pixel(to));
    }
    void key(Key key, bool ctrl = false) {
        KeyPress press;
        press.key = key;
        press.ctrl = ctrl;
        loop_.keyDown(press);
        loop_.keyUp(press);
    }

private:
    HostLoop& loop_;
    test::GameHarness& game_;
    ManualClock& clock_;
    std::size_t next_ = 0;
};

// --- letterbox and touches -----------------------------------------------------------------------

TEST(LetterboxTest, FitsAtTheGamesAspectAndMapsPixelsBack) {
    const eng::Size game{768, 1024};
    struct Case {
        int w, h;
        int x, y, width, height;
    };
    const Case cases[] = {
        {768, 1024, 0, 0, 768, 1024},    // its own size
        {547, 729, 0, 0, 547, 729},      // scaled down, same aspect (rounded)
        {1200, 700, 337, 0, 525, 700},   // wide: bars left and right
        {600, 1200, 0, 200, 600, 800},   // tall: bars above and below
        {1920, 1080, 555, 0, 810, 1080}, // full screen on a wide monitor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Letterbox box = Letterbox::fit(c.w, c.h, game);
        EXPECT_EQ(box.x, c.x);
        EXPECT_EQ(box.y, c.y);
        EXPECT_EQ(box.width, c.width);
        EXPECT_EQ(box.height, c.height);
        // Corners of the picture reach the game's corners (y up); the bars touch nothing.
        const eng::Vec2 topLeft = *box.toGame(static_cast<float>(box.x), static_cast<float>(box.y));
        EXPECT_NEAR(topLeft.x, 0, 2.f);
        EXPECT_NEAR(topLeft.y, 1024, 2.f);
        const eng::Vec2 bottomRight =
            *box.toGame(static_cast<float>(box.x + box.width - 1), static_cast<float>(box.y + box.height - 1));
        EXPECT_NEAR(bottomRight.x, 768, 2.f);
        EXPECT_NEAR(bottomRight.y, 0, 2.f);
        if (box.x > 0) {
            EXPECT_FALSE(box.toGame(static_cast<float>(box.x - 1), 10.f));
        }
        if (box.y > 0) {
            EXPECT_FALSE(box.toGame(10.f, static_cast<float>(box.y - 1)));
        }
        // Off the picture while dragging: the nearest edge.
        const eng::Vec2 off = box.toGameClamped(-50.f, -50.f);
        EXPECT_EQ(off.x, 0.f);
        EXPECT_EQ(off.y, 1024.f);
        const eng::Vec2 back = *box.toGame(box.toWindow({300, 400}).x, box.toWindow({300, 400}).y);
        EXPECT_NEAR(back.x, 300, 1.f);
        EXPECT_NEAR(back.y, 400, 1.f);
    }
}

class HostLoopTest : public ::testing::Test {};

TEST_F(HostLoopTest, ATapAfterAResizeGoesThroughTheNewLetterbox) {
    test::GameHarness game;
    ManualClock clock;
    HostLoop loop(game.session(), 547, 729, {}, clock.get());
    Player player(loop, game, clock);
    game.session().launch();
    player.toTitle();
    const eng::Vec2 play = game.centreOf("begin4_start");
    const eng::Vec2 before = player.pixel(play);

    // The window is made wide: the picture now sits between bars, smaller.
    loop.resize(1200, 700);
    EXPECT_EQ(loop.letterbox().x, 337);
    EXPECT_TRUE(loop.needsPresent());
    // Where the play button was drawn before is grass now, and the bars take no touch.
    player.press(before);
    player.release(before);
    player.press({10, 350});
    player.release({10, 350});
    player.wait(1.5);
    EXPECT_EQ(game.currentRoom(), "title");

    player.tap(play);
    player.wait(1.5);
    EXPECT_EQ(game.currentRoom(), "6");
}

TEST_F(HostLoopTest, RealTimeRunsInWholeFramesOfASixtiethOfASecond) {
    struct Case {
        const char* what;
        std::vector<double> slices;
        unsigned long frames;
    };
    const Case cases[] = {
        {"fast frames run none until a frame is due", {0.005, 0.005, 0.005}, 0},
        {"the fourth fast frame completes one", {0.005, 0.005, 0.005, 0.005}, 1},
        {"a slow frame runs several", {0.1}, 6},
        {"uneven frames add up", {0.007, 0.031, 0.016, 0.002, 0.049, 0.012, 0.021}, 8},
        {"a stall is taken up only in part", {3.0}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::GameHarness game;
        game.session().launch();
        ManualClock clock;
        HostLoop loop(game.session(), 768, 1024, {}, clock.get());
        for (double dt : c.slices) {
            clock.now += dt;
            loop.tick();
        }
        EXPECT_EQ(eng::Director::getInstance()->getTotalFrames(), c.frames);
    }
}

// --- the idle window -----------------------------------------------------------------------------

TEST_F(HostLoopTest, AStillRoomDrawsNothingAndSleepsUntilTheNextEventOrTimer) {
    test::GameHarness game;
    game.session().launch();
    ManualClock clock;
    HostLoop loop(game.session(), 768, 1024, {}, clock.get());
    Player player(loop, game, clock);
    // The title never stands still: the stars twinkle and the cook breathes.
    player.wait(3.3);
    EXPECT_LE(loop.sleepSeconds(), FrameClock::kFrame);
    EXPECT_TRUE(loop.needsRender());
    // The frame the host shows: the title's picture at the game's size, and all of it new.
    const eng::Renderer& frame = loop.drawFrame();
    EXPECT_FALSE(loop.needsRender());
    ASSERT_EQ(frame.framebufferWidth(), 768);
    ASSERT_EQ(frame.framebufferHeight(), 1024);
    EXPECT_TRUE(frame.frameChanged());
    const std::uint32_t* pixels = frame.framebuffer();
    const long black = std::count(pixels, pixels + 768 * 1024, 0xff000000u);
    EXPECT_LT(black, 768 * 1024 / 10) << "the title is drawn";

    struct Case {
        int room;
        bool timers;  // the cake room's paint tick keeps running
    };
    for (const Case c : {Case{7, false}, Case{2, true}}) {
        SCOPED_TRACE("room " + std::to_string(c.room));
        game.room(c.room);
        // The room slides in and settles, and so does the idle hint that comes after a while.
        player.wait(6 + IdleHint::kIdleSeconds + IdleHint::kLongestMotion);
        if (loop.needsRender()) loop.drawFrame();
        const unsigned long renders = loop.renders();
        const unsigned long frames = eng::Director::getInstance()->getTotalFrames();
        for (int i = 0; i < 100; ++i) {
            const double sleep = loop.sleepSeconds();
            if (c.timers) {
                EXPECT_NEAR(sleep, 0.05, FrameClock::kFrame);
            } else {
                EXPECT_TRUE(std::isinf(sleep));
            }
            player.wait(std::isinf(sleep) ? 0.5 : sleep);
            EXPECT_FALSE(loop.needsRender());
        }
        EXPECT_EQ(loop.renders(), renders);
        // The game's time still went on at rest, in whole frames, wherever timers wait for it.
        if (c.timers) {
            EXPECT_GE(eng::Director::getInstance()->getTotalFrames(), frames + 290);
        }

        // A touch wakes it: a frame is drawn and it runs at the frame rate while the finger is down.
        player.press({700, 20});
        EXPECT_TRUE(loop.needsRender());
        loop.rendered();
        EXPECT_LE(loop.sleepSeconds(), FrameClock::kFrame);
        player.release({700, 20});
        player.wait(0.1);
    }
    // A hidden window draws nothing, whatever moves; shown again, it draws.
    loop.setVisible(false);
    game.room(6);
    player.wait(1);
    EXPECT_FALSE(loop.needsRender());
    loop.setVisible(true);
    EXPECT_TRUE(loop.needsRender());
}

using RestTest = test::EngineStage;

TEST_F(RestTest, TheDirectorIsAtRestOnlyWhenNothingCanMoveByItself) {
    EXPECT_TRUE(director->isAtRest());
    EXPECT_TRUE(std::isinf(director->secondsToNextTimer()));

    eng::Node* node = eng::Node::create();
    scene->addChild(node);
    node->runAction(eng::MoveBy::create(0.5f, {10, 0}));
    EXPECT_FALSE(director->isAtRest());
    wait(0.6f);
    EXPECT_TRUE(director->isAtRest());

    director->getEventDispatcher().touchBegan(0, {5, 5});
    EXPECT_FALSE(director->isAtRest());
    director->getEventDispatcher().touchEnded(0, {5, 5});
    EXPECT_TRUE(director->isAtRest());

    // Timers leave the rest alone but say when they fire.
    node->scheduleOnce([](float) {}, 2.f, "later");
    node->schedule([](float) {}, 0.5f, "tick");
    EXPECT_TRUE(director->isAtRest());
    EXPECT_NEAR(director->secondsToNextTimer(), 0.5, 1e-6);
    wait(0.2f);
    EXPECT_NEAR(director->secondsToNextTimer(), 0.3, 1e-3);
    node->unschedule("tick");
    EXPECT_NEAR(director->secondsToNextTimer(), 1.8, 1e-3);

    // Particles while they are emitted or alive; a skeleton while it plays.
    eng::ParticleConfig config;
    config.maxParticles = 4;
    config.emissionRate = 60;
    config.duration = 0.1f;
    config.life = 0.3f;
    eng::ParticleSystem* sparks = eng::ParticleSystem::createWithConfig(config);
    scene->addChild(sparks);
    EXPECT_FALSE(director->isAtRest());
    wait(0.5f);
    EXPECT_EQ(sparks->getParticleCount(), 0);
    EXPECT_TRUE(director->isAtRest());
    eng::SkeletonAnimation* cook =
        eng::SkeletonAnimation::createWithJsonFile("corlabiandan_renwu.json", "corlabiandan_renwu.atlas");
    scene->addChild(cook);
    EXPECT_TRUE(director->isAtRest());
    cook->setAnimation(0, "xiao", false);
    EXPECT_FALSE(director->isAtRest());
    wait(cook->getAnimationDuration("xiao") + 0.1f);
    EXPECT_TRUE(director->isAtRest());  // the finished one-shot holds its pose

    // While the game is in the background nothing runs at all.
    node->runAction(eng::MoveBy::create(0.5f, {10, 0}));
    director->pause();
    EXPECT_TRUE(director->isAtRest());
    EXPECT_TRUE(std::isinf(director->secondsToNextTimer()));
    director->resume();
}

// --- the host's answers --------------------------------------------------------------------------

TEST_F(HostLoopTest, TheBackKeyAsksBeforeQuittingAndCtrlQQuits) {
    for (bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "keep playing");
        test::GameHarness game;
        int asked = 0;
        ManualClock clock;
        host::WindowCalls calls;
        calls.confirmQuit = [&] {
            ++asked;
            clock.now += 10;  // the player reads the prompt for a while
            return quit;
        };
        HostLoop loop(game.session(), 768, 1024, calls, clock.get());
        Player player(loop, game, clock);
        game.session().launch();
        player.toTitle();
        player.key(Key::Escape);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(loop.quitting(), quit);
        EXPECT_EQ(game.hostCalls().back(), "showMessage");
        // The time the prompt stood open is not the game's.
        EXPECT_EQ(loop.tick(), 0);
    }
    test::GameHarness game;
    ManualClock clock;
    HostLoop loop(game.session(), 768, 1024, {}, clock.get());
    Player player(loop, game, clock);
    player.key(Key::Q);
    EXPECT_FALSE(loop.quitting());
    // A held key's repeats and keys with Alt or Super are not the game's.
    loop.keyDown({Key::Q, true, false, true});
    loop.keyDown({Key::F9, false, true, false});
    EXPECT_FALSE(loop.quitting());
    EXPECT_FALSE(loop.isRecording());
    player.key(Key::Q, true);
    EXPECT_TRUE(loop.quitting());
}

TEST_F(HostLoopTest, ARewardIsGrantedAtOnceWithoutAVideo) {
    test::GameHarness game;
    ManualClock clock;
    HostLoop loop(game.session(), 768, 1024, {}, clock.get());
    Player player(loop, game, clock);
    game.session().launch();
    player.toFoodChoice();
    // A video cached with two rewards: the three locked covers carry badges.
    player.key(Key::R);
    EXPECT_EQ(GameData::getInstance()->rewardLockSprites.size(), 3u);
    game.hostCalls();

    // The pizza's badge is tapped: the cover unlocks and the reward comes back at once, one fewer.
    player.tapNode("bolizhao_shiwu_pizza");
    EXPECT_EQ(game.hostCalls(), std::vector<std::string>{"showCBRewardJNI"});
    EXPECT_TRUE(GameData::getInstance()->gethuazhuangADVector()[0]);
    EXPECT_TRUE(ADManager::getCacheRewardState());
    EXPECT_EQ(ADManager::rewardCount, 1);
    EXPECT_EQ(GameData::getInstance()->rewardLockSprites.size(), 2u);

    // The last reward: every badge goes and the host has no video left.
    player.tapNode("bolizhao_shiwu_shouzi");
    EXPECT_FALSE(ADManager::getCacheRewardState());
    EXPECT_EQ(ADManager::rewardCount, 0);
    EXPECT_TRUE(GameData::getInstance()->rewardLockSprites.empty());
    player.wait(0.5);
    EXPECT_EQ(game.currentRoom(), "6");

    // The next tap opens the unlocked workshop.
    player.tapNode("bolizhao_shiwu_pizza", 1);
    EXPECT_EQ(game.currentRoom(), "1");
}

TEST_F(HostLoopTest, SavedAndMailedPhotosSayWhereTheyAre) {
    test::GameHarness game;
    std::vector<std::string> told;
    host::WindowCalls calls;
    calls.inform = [&](const std::string& text) { told.push_back(text); };
    ManualClock clock;
    HostLoop loop(game.session(), 768, 1024, calls, clock.get());
    Player player(loop, game, clock);
    game.session().launch();
    game.room(6);
    player.wait(1);
    player.tapNode("XMenuSprite", 1.2);
    player.tapNode("photoMenuSprite", 0.6);
    player.tapNode("PrintScreen/print_photos");
    EXPECT_TRUE(told.empty()) << "the host hears of the photo 0.2 s later";
    player.wait(0.3);
    const std::string photo = (fs::path(game.outDir()) / "bento-photo-1.png").string();
    ASSERT_TRUE(fs::exists(photo));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "Your photo is saved in\n" + photo);
    // Mail can't be sent from here: the same file, and the player is told what to do with it.
    player.tapNode("PrintScreen/print_email", 0.3);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[1].find(photo), std::string::npos);
    EXPECT_NE(told[1].find("E-mail"), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::path(game.outDir()) / "bento-photo-2.png"));
}

// --- recording and replay ------------------------------------------------------------------------

// The picture on the screen now, at the game's current window size.
std::vector<uint8_t> frameNow() {
    eng::Director* director = eng::Director::getInstance();
    director->applyPendingScene();
    const eng::Size size = director->getWinSize();
    eng::Renderer renderer;
    return renderer.renderFrame(director->getRunningScene(), static_cast<int>(size.width),
                                static_cast<int>(size.height));
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(HostLoopTest, ARecordedSessionReplaysHeadlessToTheSameStateAndPicture) {
    const std::string dir = test::makeTempDir("recording");
    const std::string file = dir + "/session.txt";
    std::string desktopDump;
    std::vector<uint8_t> desktopFrame;
    std::vector<std::vector<uint8_t>> markedFrames;  // where F12 put a shot into the recording
    {
        test::GameHarness game(test::kTablet, 4242);
        game.session().launch();
        std::vector<std::string> told;
        host::WindowCalls calls;
        calls.tell = [&](const std::string& line) { told.push_back(line); };
        calls.confirmQuit = [] { return false; };
        ManualClock clock;
        HostLoop loop(game.session(), 547, 729, calls, clock.get());
        ASSERT_TRUE(loop.startRecording(file));
        Player player(loop, game, clock);
        player.toFoodChoice();
        // The window is resized while playing; a reward is cached and one cover unlocked.
        loop.resize(900, 800);
        player.key(Key::T);
        player.tapNode("bolizhao_shiwu_shouzi", 0.4);
        player.key(Key::F12);
        markedFrames.push_back(frameNow());
        // Two pages on, to the cake, and into its room.
        player.tapNode("jiantou_shiwu_xuanze_right", 1.2);
        player.tapNode("jiantou_shiwu_xuanze_right", 1.2);
        player.tapNode("bolizhao_shiwu_dangao", 3);
        ASSERT_EQ(game.currentRoom(), "2");
        // The tin into the oven, the switch, the back key (the prompt says stay), the banner.
        player.drag({572, 434}, {210, 520}, 0.8);
        player.wait(0.7);
        player.tapNode("kaiguan_pizza_zhizuo", 1.3);
        player.key(Key::F12);  // steam coming out of the oven
        markedFrames.push_back(frameNow());
        player.key(Key::Backspace);
        player.key(Key::B);
        player.wait(2.2);
        loop.finish();
        EXPECT_FALSE(loop.isRecording());
        ASSERT_EQ(told.size(), 4u);
        EXPECT_NE(told[1].find("shot-1.png"), std::string::npos);
        EXPECT_NE(told[3].find(file), std::string::npos);
        desktopDump = game.session().dump();
        desktopFrame = frameNow();
    }
    const std::string script = readText(file);
    EXPECT_EQ(script.rfind("dump\n"), script.size() - 5) << script;
    EXPECT_NE(script.find("\nseed 4242\nwindow 768x1024\n"), std::string::npos);
    EXPECT_NE(script.find("\nhost reward 1 1\n"), std::string::npos);
    EXPECT_NE(script.find("\nhost reward 0 0\n"), std::string::npos);  // the granted reward
    EXPECT_NE(script.find("\nkey back\n"), std::string::npos);
    EXPECT_NE(script.find("\nhost banner\n"), std::string::npos);

    // The replay starts from another seed and size, which the script's header sets right.
    test::GameHarness replay(test::kPhone, 1);
    std::ostringstream out, err;
    host::ScriptRunner runner(replay.session().hooks(), dir, out, err);
    ASSERT_EQ(runner.run(script, file), 0) << err.str();
    EXPECT_EQ(out.str(), desktopDump + "\n");
    const nlohmann::json state = nlohmann::json::parse(desktopDump);
    EXPECT_EQ(state["room"], 2);
    EXPECT_FALSE(state["hostCalls"].empty());
    EXPECT_TRUE(frameNow() == desktopFrame) << "the replayed frame differs";
    // The shots marked in the window are the pictures the window had then.
    for (std::size_t i = 0; i < markedFrames.size(); ++i) {
        SCOPED_TRACE("shot " + std::to_string(i + 1));
        eng::Image shot;
        ASSERT_TRUE(shot.initWithFile(dir + "/shot-" + std::to_string(i + 1) + ".png"));
        const std::vector<uint8_t> pixels(shot.getData(), shot.getData() + shot.getDataLen());
        EXPECT_TRUE(pixels == markedFrames[i]) << "the replayed shot differs";
    }
}

TEST_F(HostLoopTest, RecordingFromTheKeyStillStartsAtTheLaunch) {
    const std::string dir = test::makeTempDir("recording-key");
    test::GameHarness game(test::kTablet, 9);
    game.session().launch();
    std::string path = dir + "/first.txt";
    host::WindowCalls calls;
    calls.newRecordingPath = [&] { return path; };
    bool recording = false;
    calls.recordingChanged = [&](bool on) { recording = on; };
    ManualClock clock;
    HostLoop loop(game.session(), 768, 1024, calls, clock.get());
    Player player(loop, game, clock);
    player.wait(3.3);
    player.tapNode("begin4_start");
    player.key(Key::F9);
    EXPECT_TRUE(recording);
    player.wait(2);
    player.key(Key::F9);
    EXPECT_FALSE(recording);
    path = dir + "/second.txt";
    player.key(Key::F9);
    player.wait(0.5);
    loop.finish();

    for (const char* name : {"first.txt", "second.txt"}) {
        SCOPED_TRACE(name);
        const std::string script = readText(dir + "/" + name);
        // Both hold the tap on the title made before either was started.
        EXPECT_NE(script.find("\ndown "), std::string::npos) << script;
        test::GameHarness replay(test::kTablet, 1);
        std::ostringstream out, err;
        host::ScriptRunner runner(replay.session().hooks(), dir, out, err);
        EXPECT_EQ(runner.run(script, name), 0) << err.str();
        EXPECT_NE(out.str().find("\"room\":6"), std::string::npos) << out.str();
    }
}

TEST(ScriptHeaderTest, SeedAndWindowStartTheGameAgainAndOnlyComeFirst) {
    test::GameHarness game(test::kTablet, 1);
    game.session().launch();
    std::ostringstream out, err;
    {
        host::ScriptRunner runner(game.session().hooks(), game.outDir(), out, err);
        ASSERT_EQ(runner.run("seed 77\nwindow 1080x1920\nexpect room \"logo\"\n", "header"), 0) << err.str();
    }
    EXPECT_EQ(eng::Director::getInstance()->getWinSize(), test::kPhone);
    EXPECT_EQ(game.session().options().seed, 77u);
    const int drawn = eng::rand(0, 1 << 30);
    eng::seedRandom(77);
    EXPECT_EQ(drawn, eng::rand(0, 1 << 30));

    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"wait 0.1\nseed 3\n", "header:2: 'seed' must come before every other command"},
        {"window 10x10\n", "header:1: not a window size (WxH): '10x10'"},
        {"seed -1\n", "header:1: not a seed: '-1'"},
        {"window\n", "header:1: 'window' takes 1 argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::ostringstream errors;
        host::ScriptRunner runner(game.session().hooks(), game.outDir(), out, errors);
        EXPECT_EQ(runner.run(c.script, "header"), 1);
        EXPECT_NE(errors.str().find(c.message), std::string::npos) << errors.str();
    }
}

}  // namespace
