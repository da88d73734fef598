// The desktop window's own part: SDL's events turned into the game loop's (the loop itself is
// tried in host_loop_test.cpp), and the program's start-up on the real program.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/common/HostLoop.h"
#include "hosts/desktop/SdlEvents.h"
#include "tests/support/GameHarness.h"

namespace fs = std::filesystem;

namespace {

// The first half builds SDL events by hand, passes them to host::forwardEvent and judges them by
// what the HostLoop records and by its state. The second half runs the built bento program as a
// separate process and judges it by its exit status, its stderr and the recording it leaves. The
// event test needs a launched session before its loop is made. The interrupt test may signal the
// program only after it has said that it is recording.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fields not set here are zero. For a size change, data1 is the new width and data2 the new
// height.
SDL_Event windowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// SDL carries whole pixels while the letterbox gives fractions, so the position is rounded to the
// nearest pixel, not cut off.
SDL_Event mouseButton(bool down, Uint8 button, eng::Vec2 pixel) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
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

SDL_Event key(bool down, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

TEST(SdlEventsTest, TheWindowsEventsReachTheLoopAsItsOwn) {
    test::GameHarness game;
    game.session().launch();
    double now = 0;
    // The clock stays at 0 for the whole test, so whatever the loop records or changes comes from
    // the events alone.
    host::HostLoop loop(game.session(), 768, 1024, {}, [&] { return now; });
    // What the loop has recorded since the last look.
    std::size_t seen = loop.recorder().text().size();
    // Reading uses the text up: each call returns only what was added since the one before. A
    // check therefore covers just the events sent since the last recorded() or commands().
    auto recorded = [&] {
        const std::string text = loop.recorder().text();
        const std::string fresh = text.substr(seen);
        seen = text.size();
        return fresh;
    };
    // The commands of the fresh lines, without their arguments.
    auto commands = [&] {
        std::istringstream lines(recorded());
        std::string words;
        // A line without a space is kept whole, since find then gives npos. "key back" becomes
        // "key;".
        for (std::string line; std::getline(lines, line);) words += line.substr(0, line.find(' ')) + ";";
        return words;
    };
    auto send = [&](const SDL_Event& e) { host::forwardEvent(e, loop); };
    const eng::Vec2 at = loop.letterbox().toWindow({300, 400});

    // Only the left button is the finger; a lost focus lifts it where it was.
    send(mouseButton(true, SDL_BUTTON_RIGHT, at));
    EXPECT_EQ(commands(), "");
    send(mouseButton(true, SDL_BUTTON_LEFT, at));
    send(mouseMotion(loop.letterbox().toWindow({310, 400})));
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // The lost focus has already lifted the finger, so this late release must add nothing; a
    // second "up;" would fail the check below.
    send(mouseButton(false, SDL_BUTTON_LEFT, at));
    EXPECT_EQ(commands(), "down;move;up;");

    // The back keys act when let go; a repeat or a key with Alt or the Windows key does nothing.
    for (SDL_Keycode back : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK}) {
        send(key(true, back));
        EXPECT_EQ(commands(), "");
        send(key(false, back));
        EXPECT_EQ(recorded(), "key back\n");
    }
    send(key(true, SDLK_b, KMOD_NONE, 1));
    send(key(true, SDLK_b, KMOD_LALT));
    send(key(true, SDLK_b, KMOD_RGUI));
    EXPECT_EQ(recorded(), "");
    // The same key without repeat or modifier does act, which shows that the silence above came
    // from those. Unlike the back keys, it acts on the press.
    send(key(true, SDLK_b));
    EXPECT_EQ(recorded(), "host banner\n");

    // The window's size, visibility and close.
    send(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1200, 700));
    // The height sets the scale: 700 / 1024 makes the 768 wide game 525 pixels wide, and half of
    // the remaining 675 is 337.5, cut to 337.
    EXPECT_EQ(loop.letterbox().x, 337);
    EXPECT_TRUE(loop.needsPresent());
    send(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_FALSE(loop.needsRender());
    send(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(loop.needsRender());
    send(key(true, SDLK_q));
    EXPECT_FALSE(loop.quitting());
    send(key(true, SDLK_q, KMOD_RCTRL));
    EXPECT_TRUE(loop.quitting());
    SDL_Event close{};
    close.type = SDL_QUIT;
    // The first loop is already quitting by now, so only a new one can show that closing the
    // window does it too.
    host::HostLoop other(game.session(), 768, 1024, {}, [&] { return now; });
    host::forwardEvent(close, other);
    EXPECT_TRUE(other.quitting());
}

// --- the program's start-up ----------------------------------------------------------------------

struct Exit {
    // Stays at -1 when the program did not end by exiting, for example when a signal killed it.
    int status = -1;
    std::string err;
};

class DesktopStartTest : public ::testing::Test {
protected:
    // A skip here keeps the test body from running, so the tests may take it that the program
    // exists.
    void SetUp() override {
        dir_ = test::makeTempDir("desktop-start");
        if (!fs::exists(bento())) GTEST_SKIP() << "no runner in this build";
    }
    static fs::path bento() { return fs::path(BENTO_BINARY_DIR) / "bento"; }

    // Runs the window program with an environment prefix and arguments; waits for it to end.
    Exit run(const std::string& environment, const std::string& args) {
        // Going through env lets a case either set a variable or remove one with -u. The stderr
        // goes to a file, which is complete once system() returns because that call waits for the
        // program to end.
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
    // The dummy video driver takes the last three cases past the display check, so that each one
    // reaches the complaint it is about. The empty folder does exist, which sets it apart from the
    // missing one.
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
        // The whole stderr is compared, so an extra warning fails the case as well as a wrong
        // message.
        EXPECT_EQ(r.err, c.line);
    }
}

TEST_F(DesktopStartTest, WithoutSoundTheGamePlaysAndAnInterruptClosesTheRecording) {
    const std::string file = dir_ + "/session.txt";
    // With exec, the shell and then env are replaced by the program itself. The forked pid is then
    // the game's own, and the interrupt reaches it and not a shell waiting around it.
    const std::string cmd = "exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=nosuch \"" + bento().string() +
                            "\" --assets \"" BENTO_ASSET_DIR "\" --seed 3 --record \"" + file + "\"";
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves the forked copy of the test program at once,
        // without running its exit handlers.
        _exit(127);
    }
    ::close(pipeEnds[1]);
    // The program's stderr, line by line. The game is running once it says where the recording
    // goes (the window is open, the session launched, the recording's header written).
    FILE* stream = ::fdopen(pipeEnds[0], "r");
    ASSERT_NE(stream, nullptr);
    std::string err;
    auto readLine = [&] {
        char buffer[1024];
        if (!std::fgets(buffer, sizeof buffer, stream)) return std::string();
        err += buffer;
        return std::string(buffer);
    };
    bool started = false;
    // Once the line is found, the step sets an empty text without reading again. Another read
    // could wait forever, since the game may have nothing more to say until it is interrupted.
    for (std::string line = readLine(); !line.empty() && !started; line = started ? "" : readLine())
        started = line.find("bento: recording the session to ") == 0;
    if (started) ::kill(pid, SIGINT);
    // Reads on to the end of the stream, which comes only because this process closed its own
    // writing end above. Emptying the pipe before waitpid also keeps the program from blocking on
    // a full one.
    while (!readLine().empty()) {
    }
    std::fclose(stream);
    int raw = 0;
    ASSERT_EQ(waitpid(pid, &raw, 0), pid);
    ASSERT_TRUE(started) << err;
    // A program killed by SIGINT would not count as exited, so this shows that it caught the
    // signal and ended by itself.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);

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
    // "dump\n" has five characters, so finding it at size - 5 means that it is the last line and
    // the recording was closed properly.
    EXPECT_EQ(script.rfind("dump\n"), script.size() - 5) << script;
}

}  // namespace
