// The monkey: a short seeded run in every room index and one from the title, under the
// sanitizers; one seed plays one run and its script replays it; a room that stops answering is
// caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "hosts/common/GameSession.h"
#include "hosts/common/Monkey.h"
#include "hosts/common/ScriptRunner.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "tests/support/GameHarness.h"

namespace {

constexpr double kShortRun = 20;  // simulated seconds a room in ./dev test

struct Played {
    host::MonkeyReport report;
    std::string script, state;
};

Played playMonkey(test::GameHarness& game, const host::MonkeyOptions& options) {
    std::ostringstream script, out, err;
    host::ScriptRunner runner(game.session().hooks(), game.outDir(), out, err);
    game.launch();
    Played p;
    p.report = host::Monkey(game.session(), runner, options, script).run();
    p.script = script.str();
    p.state = game.session().state();
    return p;
}

// -1 is the run from the title; the others are the room indexes, all of them, built or not yet.
class MonkeyRoomTest : public ::testing::TestWithParam<int> {};

TEST_P(MonkeyRoomTest, PlaysWithoutAFault) {
    test::GameHarness game;
    host::MonkeyOptions options;
    options.seconds = kShortRun;
    options.room = GetParam();
    options.seed = 7;
    const Played p = playMonkey(game, options);
    if (!p.report.ok) {
        const std::string path = game.outDir() + "/monkey.txt";
        std::ofstream(path) << p.script;
        ADD_FAILURE() << p.report.summary(options) << "\nthe events are in " << path;
    }
    EXPECT_GE(p.report.seconds, kShortRun);
    EXPECT_GT(p.report.events, 100);
}

INSTANTIATE_TEST_SUITE_P(EveryRoom, MonkeyRoomTest, ::testing::Range(-1, kRoomContest + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param < 0 ? std::string("FromTheTitle") : "Room" + std::to_string(info.param);
                         });

// Part-way through every script of the tests and the demo (cut at half its lines), then random
// play: a way into the middle of each room's story.
std::vector<std::string> storyScripts() {
    std::vector<std::string> paths{std::string(BENTO_SOURCE_DIR) + "/hosts/headless/demo.txt"};
    for (const auto& e : std::filesystem::directory_iterator(std::string(BENTO_SOURCE_DIR) + "/tests/scripts"))
        if (e.path().extension() == ".txt") paths.push_back(e.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

class MonkeyAfterScriptTest : public ::testing::TestWithParam<std::string> {};

TEST_P(MonkeyAfterScriptTest, PlaysOnWithoutAFault) {
    std::ifstream in(GetParam());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    host::MonkeyOptions options;
    options.seconds = kShortRun;
    options.seed = 5;
    for (std::size_t i = 0; i < lines.size() / 2; ++i) options.prelude += lines[i] + "\n";
    options.preludeName = std::filesystem::path(GetParam()).filename().string() + " to line " +
                          std::to_string(lines.size() / 2);
    test::GameHarness game;
    const Played p = playMonkey(game, options);
    if (!p.report.ok) {
        const std::string path = game.outDir() + "/monkey.txt";
        std::ofstream(path) << p.script;
        ADD_FAILURE() << p.report.summary(options) << "\nthe events are in " << path;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScript, MonkeyAfterScriptTest, ::testing::ValuesIn(storyScripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return std::filesystem::path(info.param).stem().string();
                         });

TEST(MonkeyTest, OneSeedOneRunAndItsScriptReplaysIt) {
    host::MonkeyOptions options;
    options.seconds = 30;
    options.room = kRoomCake;
    options.seed = 11;
    Played first, second;
    {
        test::GameHarness game(test::kTablet, options.seed);
        first = playMonkey(game, options);
    }
    {
        test::GameHarness game(test::kTablet, options.seed);
        second = playMonkey(game, options);
    }
    ASSERT_TRUE(first.report.ok) << first.report.failure;
    EXPECT_EQ(first.script, second.script);
    EXPECT_EQ(first.state, second.state);
    EXPECT_NE(first.script.find("--seed 11 --window 768x1024"), std::string::npos) << "the replay line";

    options.seed = 12;
    test::GameHarness other(test::kTablet, options.seed);
    EXPECT_NE(playMonkey(other, options).script, first.script) << "another seed plays another run";

    // The script, played by the runner from a fresh start, ends where the monkey ended.
    test::GameHarness replay(test::kTablet, 11);
    replay.launch();
    std::ostringstream out, err;
    host::ScriptRunner runner(replay.session().hooks(), replay.outDir(), out, err);
    ASSERT_EQ(runner.run(first.script, "monkey.txt"), 0) << err.str();
    EXPECT_EQ(replay.session().state(), first.state);
}

TEST(MonkeyTest, ARoomThatStopsAnsweringIsCaughtAndTheScriptSaysWhere) {
    test::GameHarness game;
    game.launch();
    game.room(kRoomFoodChoice);
    std::ostringstream script, out, err;
    host::ScriptRunner runner(game.session().hooks(), game.outDir(), out, err);
    host::MonkeyOptions options;
    host::Monkey monkey(game.session(), runner, options, script);
    ASSERT_TRUE(monkey.checkAnswers()) << monkey.report().failure;
    EXPECT_EQ(monkey.report().answerChecks, 1);

    // The room's touch listener goes deaf: nothing hands the menu bar its touches any more.
    ASSERT_TRUE(GameScene::gameScene && GameScene::gameScene->getRoom());
    eng::Director::getInstance()->getEventDispatcher().removeEventListenersForTarget(GameScene::gameScene->getRoom());
    EXPECT_FALSE(monkey.checkAnswers());
    EXPECT_NE(monkey.report().failure.find("room 6 did not answer"), std::string::npos) << monkey.report().failure;
    EXPECT_NE(script.str().find("# FAILED here: room 6 did not answer"), std::string::npos) << script.str();
}

}  // namespace
