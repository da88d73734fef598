// The headless runner's script language: checks of the game state and how errors are reported.
#include <gtest/gtest.h>

#include <sstream>

#include "hosts/common/ScriptRunner.h"
#include "tests/support/GameHarness.h"

namespace {

struct ScriptResult {
    int status;
    std::string out, err;
};

// A new runner with its own streams for each script keeps one script's messages out of the next
// result, while the game and its state are shared. The name "t.txt" is what the error messages
// begin with.
ScriptResult runScript(test::GameHarness& game, const std::string& text) {
    std::ostringstream out, err;
    host::ScriptRunner runner(game.session().hooks(), test::makeTempDir("script"), out, err);
    const int status = runner.run(text, "t.txt");
    return {status, out.str(), err.str()};
}

TEST(ScriptRunnerTest, ExpectComparesTheStateAsJson) {
    test::GameHarness game;
    game.room(7);
    game.hostCalls();
    // The values are written as JSON, so an empty list is [] and a number has no quotes.
    const ScriptResult ok = runScript(game, "expect room 7\nexpect dishPictures []\nexpect foodNum 0\ndump\n");
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ok.out.find("\"room\":7"), std::string::npos);
}

TEST(ScriptRunnerTest, ErrorsNameTheLine) {
    test::GameHarness game;
    game.room(7);
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"wait 0\nexpect room 6\n", "t.txt:2: expected room 6, got 7"},
        {"expect colour 3\n", "t.txt:1: the state has no key 'colour'"},
        {"expect room\n", "t.txt:1: 'expect' takes a key and a value"},
        {"tap-node nowhere\n", "t.txt:1: no node at path 'nowhere'"},
        {"jump 1 2\n", "t.txt:1: unknown command 'jump'"},
        // Not UTF-8: the message shows what it can instead of failing.
        {"expect room \xF5\xBF\n", "t.txt:1: expected room \"\xEF\xBF\xBD"},
        {"expect \xF5 1\n", "t.txt:1: the state has no key '\xF5'"},
    };
    for (const auto& c : cases) {
        const ScriptResult r = runScript(game, c.script);
        EXPECT_EQ(r.status, 1) << c.script;
        // Searched for, not compared whole, because some expected texts, such as the first
        // non-UTF-8 one, stop part-way through the message.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
