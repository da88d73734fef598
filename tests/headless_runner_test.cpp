// The headless runner as a program: scripts that go wrong stop with status 1 and name the line,
// stdout carries only what the script prints, and the window size reaches the screenshots.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace fs = std::filesystem;

namespace {

// A status of -1 means there is no exit code: either no runner was found and nothing ran, or the
// command did not exit normally.
struct RunResult {
    int status = -1;
    std::string out, err;
};

// A file that can't be opened reads as an empty string, so a missing output file looks the same
// here as an empty one.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// bento, or bento-headless in a build without the window.
fs::path runner() {
    const fs::path bento = fs::path(BENTO_BINARY_DIR) / "bento";
    // The fallback path is returned without a check that it exists, so callers test it themselves,
    // through haveRunner() or fs::exists.
    return fs::exists(bento) ? bento : fs::path(BENTO_BINARY_DIR) / "bento-headless";
}

class HeadlessRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a directory under its own name, so scripts, output and shots of different
        // tests don't mix.
        dir_ = fs::path(BENTO_BINARY_DIR) / "headless-runner-test" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an interrupted earlier run left behind, since a stale shot or stderr would
        // falsify the checks.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs bento --headless on the script text with the extra arguments.
    RunResult run(const std::string& script, const std::string& extra = "") {
        const fs::path bento = runner();
        if (!fs::exists(bento)) return {};
        // The temporary stream closes at the end of this statement, which puts the whole script on
        // disk before the child process opens it.
        std::ofstream(dir_ / "script.txt") << script;
        // Paths are quoted so that spaces survive the shell. The extra text is not, so "--window
        // 1080x1920" splits into two arguments.
        const std::string cmd = "\"" + bento.string() + "\" --headless --assets \"" + assets_ + "\" --script \"" +
                                (dir_ / "script.txt").string() + "\" --out \"" + (dir_ / "out").string() + "\" " +
                                extra + " > \"" + (dir_ / "stdout").string() + "\" 2> \"" +
                                (dir_ / "stderr").string() + "\"";
        const int raw = std::system(cmd.c_str());
        RunResult r;
        // std::system returns a wait status, not the exit code: on Linux an exit with 1 arrives as
        // 256, and WEXITSTATUS turns it back into 1.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = readText(dir_ / "stdout");
        r.err = readText(dir_ / "stderr");
        return r;
    }
    bool haveRunner() const { return fs::exists(runner()); }

    fs::path dir_;
    // run() reads this at each call, so a test can point later runs at another pack by assigning
    // it.
    std::string assets_ = BENTO_ASSET_DIR;
};

TEST_F(HeadlessRunnerTest, ScriptErrorsNameTheLineAndStopTheScript) {
    if (!haveRunner()) GTEST_SKIP() << "no runner in this build";
    struct Case {
        const char* script;
        const char* message;  // on stderr, after "script.txt:"
    };
    const Case cases[] = {
        {"wait 0.1\n# a comment\n\njump 1 2\nshot after.png\n", "script.txt:4: unknown command 'jump'"},
        {"tap 10\nshot after.png\n", "script.txt:1: 'tap' takes 2 arguments"},
        {"wait soon\nshot after.png\n", "script.txt:1: not a number: 'soon'"},
        {"wait 3.1\ntap-node begin.csb/nosuch\nshot after.png\n", "script.txt:2: no node at path 'begin.csb/nosuch'"},
        {"wait 0.1\ndrag-node-by nosuch/#7 1 2 0.5\nshot after.png\n", "script.txt:2: no node at path 'nosuch/#7'"},
        {"key home\nshot after.png\n", "script.txt:1: unknown key 'home'"},
        {"shot ../escape.png\nshot after.png\n", "script.txt:1: shot takes a plain NAME.png"},
        {"host nothing 1\nshot after.png\n", "script.txt:1: unknown host event 'nothing'"},
        {"room two\nshot after.png\n", "script.txt:1: not a room index: 'two'"},
        {"room 7\nshot-dish dish.png\nshot after.png\n", "script.txt:2: no finished dish saved as"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        RunResult r = run(c.script);
        EXPECT_EQ(r.status, 1);
        // A substring search lets the message stand behind the script's directory and before any
        // further detail.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        // Nothing after the bad line runs.
        EXPECT_FALSE(fs::exists(dir_ / "out" / "after.png"));
        // The cases share one output directory, so a shot left by one would be taken for the next
        // one's.
        fs::remove_all(dir_ / "out");
    }
}

TEST_F(HeadlessRunnerTest, MissingScriptFileIsAnError) {
    if (!haveRunner()) GTEST_SKIP() << "no runner in this build";
    const std::string cmd = "\"" + runner().string() + "\" --headless --script \"" + (dir_ / "nosuch.txt").string() + "\" > /dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
}

// bento --headless and bento-headless are the same runner; started from elsewhere without
// --assets, each finds the pack beside itself.
TEST_F(HeadlessRunnerTest, BothProgramsPlayTheSameWithThePackBesideThem) {
    std::ofstream(dir_ / "script.txt") << "wait 3.3\ntap-node begin4_start\nwait 2\ndump\n";
    std::vector<std::string> outs;
    for (const char* program : {"bento", "bento-headless"}) {
        SCOPED_TRACE(program);
        const fs::path path = fs::path(BENTO_BINARY_DIR) / program;
        if (!fs::exists(path)) continue;
        // The cd comes first, so script.txt, out and both redirections are relative to the test's
        // directory.
        const std::string cmd = "cd \"" + dir_.string() + "\" && \"" + path.string() +
                                "\" --headless --script script.txt --out out > stdout 2> stderr";
        const int raw = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 0) << readText(dir_ / "stderr");
        // Read before the next pass, because the second program writes to the same stdout file.
        outs.push_back(readText(dir_ / "stdout"));
        // Room 6 shows that the tap worked; without this, two runs stuck on the title would still
        // compare equal.
        EXPECT_NE(outs.back().find("\"room\":6"), std::string::npos) << outs.back();
    }
    ASSERT_FALSE(outs.empty()) << "no runner in this build";
    // With only one of the programs built there is nothing to compare, and the checks in the loop
    // stand alone.
    if (outs.size() == 2) {
        EXPECT_EQ(outs[0], outs[1]);
    }
}

TEST_F(HeadlessRunnerTest, StdoutHoldsOnlyTheDumpsAndShotsHaveTheWindowSize) {
    if (!haveRunner()) GTEST_SKIP() << "no runner in this build";
    RunResult r = run("room 8\nshot box.png\ndump\nroom 6\ndump\n", "--window 1080x1920");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    // Two dumps make two lines; a third would mean that the shot or a room change had printed
    // something.
    EXPECT_FALSE(std::getline(lines, third));
    EXPECT_EQ(first.front(), '{');
    EXPECT_NE(first.find("\"room\":8"), std::string::npos) << first;
    EXPECT_NE(second.find("\"room\":6"), std::string::npos) << second;

    eng::Image shot;
    ASSERT_TRUE(shot.initWithFile((dir_ / "out" / "box.png").string()));
    EXPECT_EQ(shot.getWidth(), 1080);
    EXPECT_EQ(shot.getHeight(), 1920);
    // The background covers the window: no pixel is left clear.
    bool covered = true;
    // Pixels are four bytes with alpha last, so alpha sits at 3, 7, 11 and so on. One flag gathers
    // the result, giving a single failure instead of up to 2,073,600.
    for (std::size_t i = 3; i < shot.pixels().size(); i += 4) covered = covered && shot.pixels()[i] == 255;
    EXPECT_TRUE(covered);
}

// The runner checks the pack against its manifest at start-up: one line a damaged or missing file,
// and the game still starts.
TEST_F(HeadlessRunnerTest, DamagedPackIsNamedFileByFileAndStillStarts) {
    if (!haveRunner()) GTEST_SKIP() << "no runner in this build";
    // The intact pack must give no pack line first, so that the lines counted below come from the
    // damage alone.
    const RunResult whole = run("wait 0.1\n");
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.err.find("pack:"), std::string::npos) << whole.err;

    const fs::path pack = dir_ / "pack";
    // The damage is done to a copy inside dir_, which leaves the real assets whole for other tests
    // and goes away in TearDown.
    fs::copy(BENTO_ASSET_DIR, pack, fs::copy_options::recursive);
    fs::remove(pack / "button4.png");
    fs::resize_file(pack / "loading.png", fs::file_size(pack / "loading.png") / 2);
    {
        // Opening for both in and out keeps the contents, where out alone would empty the file.
        // One byte is overwritten and the length stays the same, so a size check could not notice
        // it. The block closes the stream before the runner starts.
        std::fstream layout(pack / "layouts" / "zhizuo.json", std::ios::in | std::ios::out | std::ios::binary);
        layout.seekp(10);
        layout.put('#');
    }
    assets_ = pack.string();
    const RunResult r = run("room 6\nwait 1\ndump\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"room\":6"), std::string::npos) << "the game started";
    const char* lines[] = {"[error] pack: \"button4.png\" is missing\n",
                           "[error] pack: \"loading.png\" is damaged: ",
                           "[error] pack: \"layouts/zhizuo.json\" is damaged: its bytes"};
    for (const char* line : lines) EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
    std::size_t count = 0;
    // Each search starts one past the last match, so every pack line is counted once, whatever its
    // level. Exactly three means that no undamaged file was reported.
    for (std::size_t at = r.err.find("] pack: "); at != std::string::npos; at = r.err.find("] pack: ", at + 1)) ++count;
    EXPECT_EQ(count, 3u) << r.err;
}

}  // namespace
