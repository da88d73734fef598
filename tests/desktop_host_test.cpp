// The desktop window's game side, driven with made-up window events and made-up real time: the
// letterbox and the touches mapped through it, the fixed frames, the idle window, the host's
// answers, and recordings that replay headless to the same state and the same picture. The
// start-up errors are tried on the real program.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/ADManager.h"
#include "app/GameData.h"
#include "hosts/common/ScriptRunner.h"
#include "framework/IdleHint.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/DesktopLoop.h"
#include "hosts/desktop/FrameClock.h"
#include "hosts/desktop/Letterbox.h"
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

using host::DesktopLoop;
using host::FrameClock;
using host::Letterbox;

SDL_Event windowResized(int w, int h) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

SDL_Event mouseButton(bool down, eng::Vec2 pixel) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(std::lround(pixel.x));
    e.button.y = static_cast<int>(std::lround(pixel.y));
    return e;
}

SDL_Event mouseMotion(eng::Vec2 pixel) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = static_cast<int>(std::lround(pixel.x));
    e.motion.y = static_cast<int>(std::lround(pixel.y));
    return e;
}

SDL_Event key(bool down, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// A player at the window: real time passes in uneven slices, the mouse presses and moves in
// window pixels through the loop's current letterbox.
class Player {
public:
    Player(DesktopLoop& loop, test::GameHarness& game) : loop_(loop), game_(game) {}

    // Real seconds in slices of uneven length, as a busy machine gives them.
    void wait(double seconds) {
        static const double slices[] = {0.007, 0.031, 0.016, 0.002, 0.049, 0.012, 0.021};
        while (seconds > 1e-9) {
            const double dt = std::min(seconds, slices[next_++ % std::size(slices)]);
            loop_.advance(dt);
            seconds -= dt;
        }
    }
    eng::Vec2 pixel(eng::Vec2 game) const { return loop_.letterbox().toWindow(game); }
    void tap(eng::Vec2 game) {
        loop_.handle(mouseButton(true, pixel(game)));
        wait(0.03);
        loop_.handle(mouseButton(false, pixel(game)));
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
        loop_.handle(mouseButton(true, pixel(from)));
        const int n = 12;
        for (int i = 1; i <= n; ++i) {
            wait(seconds / n);
            loop_.handle(mouseMotion(pixel(from + (to - from) * (static_cast<float>(i) / n))));
        }
        loop_.handle(mouseButton(false, pixel(to)));
    }
    void press(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        loop_.handle(key(true, sym, mod));
        loop_.handle(key(false, sym, mod));
    }

private:
    DesktopLoop& loop_;
    test::GameHarness& game_;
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

class DesktopLoopTest : public ::testing::Test {};

TEST_F(DesktopLoopTest, ATapAfterAResizeGoesThroughTheNewLetterbox) {
    test::GameHarness game;
    DesktopLoop loop(game.session(), 547, 729, {});
    Player player(loop, game);
    game.session().launch();
    player.toTitle();
    const eng::Vec2 play = game.centreOf("begin4_start");
    const eng::Vec2 before = player.pixel(play);

    // The window is made wide: the picture now sits between bars, smaller.
    loop.handle(windowResized(1200, 700));
    EXPECT_EQ(loop.letterbox().x, 337);
    EXPECT_TRUE(loop.needsPresent());
    // Where the play button was drawn before is grass now, and the bars take no touch.
    loop.handle(mouseButton(true, before));
    loop.handle(mouseButton(false, before));
    loop.handle(mouseButton(true, {10, 350}));
    loop.handle(mouseButton(false, {10, 350}));
    player.wait(1.5);
    EXPECT_EQ(game.currentRoom(), "title");

    player.tap(play);
    player.wait(1.5);
    EXPECT_EQ(game.currentRoom(), "6");
}

TEST_F(DesktopLoopTest, RealTimeRunsInWholeFramesOfASixtiethOfASecond) {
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
        DesktopLoop loop(game.session(), 768, 1024, {});
        for (double dt : c.slices) loop.advance(dt);
        EXPECT_EQ(eng::Director::getInstance()->getTotalFrames(), c.frames);
    }
}

// --- the idle window -----------------------------------------------------------------------------

TEST_F(DesktopLoopTest, AStillRoomDrawsNothingAndSleepsUntilTheNextEventOrTimer) {
    test::GameHarness game;
    game.session().launch();
    DesktopLoop loop(game.session(), 768, 1024, {});
    Player player(loop, game);
    // The title never stands still: the stars twinkle and the cook breathes.
    player.wait(3.3);
    EXPECT_LE(loop.sleepSeconds(), FrameClock::kFrame);
    EXPECT_TRUE(loop.needsRender());

    struct Case {
        int room;
        bool timers;  // the cake room's paint tick keeps running
    };
    for (const Case c : {Case{7, false}, Case{2, true}}) {
        SCOPED_TRACE("room " + std::to_string(c.room));
        game.room(c.room);
        // The room slides in and settles, and so does the idle hint that comes after a while.
        player.wait(6 + IdleHint::kIdleSeconds + IdleHint::kLongestMotion);
        if (loop.needsRender()) loop.rendered();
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
        loop.handle(mouseButton(true, {700, 20}));
        EXPECT_TRUE(loop.needsRender());
        loop.rendered();
        EXPECT_LE(loop.sleepSeconds(), FrameClock::kFrame);
        loop.handle(mouseButton(false, {700, 20}));
        player.wait(0.1);
    }
    // A hidden window draws nothing, whatever moves; shown again, it draws.
    SDL_Event hidden{};
    hidden.type = SDL_WINDOWEVENT;
    hidden.window.event = SDL_WINDOWEVENT_MINIMIZED;
    loop.handle(hidden);
    game.room(6);
    player.wait(1);
    EXPECT_FALSE(loop.needsRender());
    hidden.window.event = SDL_WINDOWEVENT_RESTORED;
    loop.handle(hidden);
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

TEST_F(DesktopLoopTest, TheBackKeyAsksBeforeQuittingAndCtrlQQuits) {
    for (bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "keep playing");
        test::GameHarness game;
        int asked = 0;
        host::WindowCalls calls;
        calls.confirmQuit = [&] {
            ++asked;
            return quit;
        };
        DesktopLoop loop(game.session(), 768, 1024, calls);
        Player player(loop, game);
        game.session().launch();
        player.toTitle();
        player.press(SDLK_ESCAPE);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(loop.quitting(), quit);
        EXPECT_EQ(game.hostCalls().back(), "showMessage");
    }
    test::GameHarness game;
    DesktopLoop loop(game.session(), 768, 1024, {});
    Player player(loop, game);
    player.press(SDLK_q);
    EXPECT_FALSE(loop.quitting());
    player.press(SDLK_q, KMOD_LCTRL);
    EXPECT_TRUE(loop.quitting());
}

TEST_F(DesktopLoopTest, ARewardIsGrantedAtOnceWithoutAVideo) {
    test::GameHarness game;
    DesktopLoop loop(game.session(), 768, 1024, {});
    Player player(loop, game);
    game.session().launch();
    player.toFoodChoice();
    // A video cached with two rewards: the three locked covers carry badges.
    player.press(SDLK_r);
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

TEST_F(DesktopLoopTest, SavedAndMailedPhotosSayWhereTheyAre) {
    test::GameHarness game;
    std::vector<std::string> told;
    host::WindowCalls calls;
    calls.inform = [&](const std::string& text) { told.push_back(text); };
    DesktopLoop loop(game.session(), 768, 1024, calls);
    Player player(loop, game);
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

TEST_F(DesktopLoopTest, ARecordedSessionReplaysHeadlessToTheSameStateAndPicture) {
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
        DesktopLoop loop(game.session(), 547, 729, calls);
        ASSERT_TRUE(loop.startRecording(file));
        Player player(loop, game);
        player.toFoodChoice();
        // The window is resized while playing; a reward is cached and one cover unlocked.
        loop.handle(windowResized(900, 800));
        player.press(SDLK_t);
        player.tapNode("bolizhao_shiwu_shouzi", 0.4);
        player.press(SDLK_F12);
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
        player.press(SDLK_F12);  // steam coming out of the oven
        markedFrames.push_back(frameNow());
        player.press(SDLK_BACKSPACE);
        player.press(SDLK_b);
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

TEST_F(DesktopLoopTest, RecordingFromTheKeyStillStartsAtTheLaunch) {
    const std::string dir = test::makeTempDir("recording-key");
    test::GameHarness game(test::kTablet, 9);
    game.session().launch();
    std::string path = dir + "/first.txt";
    host::WindowCalls calls;
    calls.newRecordingPath = [&] { return path; };
    bool recording = false;
    calls.recordingChanged = [&](bool on) { recording = on; };
    DesktopLoop loop(game.session(), 768, 1024, calls);
    Player player(loop, game);
    player.wait(3.3);
    player.tapNode("begin4_start");
    player.press(SDLK_F9);
    EXPECT_TRUE(recording);
    player.wait(2);
    player.press(SDLK_F9);
    EXPECT_FALSE(recording);
    path = dir + "/second.txt";
    player.press(SDLK_F9);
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

// --- the program's start-up ----------------------------------------------------------------------

struct Exit {
    int status = -1;
    std::string err;
};

class DesktopStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::makeTempDir("desktop-start");
        if (!fs::exists(bento())) GTEST_SKIP() << "no runner in this build";
    }
    static fs::path bento() { return fs::path(BENTO_BINARY_DIR) / "bento"; }

    // Runs the window program with an environment prefix and arguments; waits for it to end.
    Exit run(const std::string& environment, const std::string& args) {
        const std::string cmd = "env " + environment + " \"" + bento().string() + "\" " + args + " > /dev/null 2> \"" +
                                dir_ + "/stderr\"";
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(dir_ + "/stderr")};
    }

    std::string dir_;
};

TEST_F(DesktopStartTest, NoDisplayNoAssetPackOrNoPlaceForTheRecordingGivesOneLineAndStatusOne) {
    const std::string pack = "--assets \"" BENTO_ASSET_DIR "\"";
    const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    fs::create_directories(dir_ + "/empty");
    struct Case {
        std::string environment, args, line;
    };
    const Case cases[] = {
        {noDisplay, pack, "bento: no display: run with --headless\n"},
        {"SDL_VIDEODRIVER=dummy", "--assets /nonexistent/pack", "bento: no asset folder /nonexistent/pack\n"},
        {"SDL_VIDEODRIVER=dummy", "--assets \"" + dir_ + "/empty\"",
         "bento: " + dir_ + "/empty is not an asset pack (no Default.png and layouts/ in it)\n"},
        {"SDL_VIDEODRIVER=dummy", pack + " --record /nonexistent/dir/session.txt",
         "bento: cannot write the recording /nonexistent/dir/session.txt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Exit r = run(c.environment, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.line);
    }
}

TEST_F(DesktopStartTest, WithoutSoundTheGamePlaysAndAnInterruptClosesTheRecording) {
    const std::string file = dir_ + "/session.txt";
    const std::string cmd = "exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=nosuch \"" + bento().string() +
                            "\" --assets \"" BENTO_ASSET_DIR "\" --seed 3 --record \"" + file + "\" 2> \"" + dir_ +
                            "/stderr\"";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The game has started once the recording has its header.
    for (int i = 0; i < 200 && readText(file).find("\nwindow ") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(pid, SIGINT);
    int raw = 0;
    ASSERT_EQ(waitpid(pid, &raw, 0), pid);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);

    const std::string err = readText(dir_ + "/stderr");
    std::istringstream lines(err);
    int soundLines = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("audio") != std::string::npos) ++soundLines;
        EXPECT_TRUE(line.find("[debug]") == std::string::npos && line.find("[info]") == std::string::npos) << line;
    }
    EXPECT_EQ(soundLines, 1) << err;
    EXPECT_NE(err.find("no audio device"), std::string::npos) << err;

    const std::string script = readText(file);
    EXPECT_EQ(script.find("# Bento Workshop session"), 0u);
    EXPECT_NE(script.find("\nseed 3\n"), std::string::npos);
    EXPECT_EQ(script.rfind("dump\n"), script.size() - 5) << script;
}

}  // namespace
