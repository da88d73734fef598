/*
 * Plays the game without a window and turns the outcome into an exit status. After the options are
 * checked and the log sink is set, control goes either to a series of monkey runs or to a single
 * script, with the built-in demo as the default. Both ways build a session, launch it, and then
 * give its hooks to a script runner that drives it. The log sink is shared by the whole process,
 * so both ways clear it once their session has ended.
 */
#include "hosts/common/HeadlessRun.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <vector>

#include "app/GameScene.h"
#include "hosts/common/DemoScript.h"
#include "hosts/common/GameSession.h"
#include "hosts/common/HostSetup.h"
#include "hosts/common/Monkey.h"
#include "hosts/common/ScriptRunner.h"
#include "platform/Log.h"

namespace host {

namespace {

// The output folder doubles as the game's pictures folder, and sounds are recorded so that dumps
// can list them. With no seed given, two runs of the same script start from the same seed.
SessionOptions sessionOptions(const CommandLine& options) {
    SessionOptions session;
    session.window = options.window;
    session.assetDir = options.assets;
    session.picturesDir = options.out;
    session.seed = options.seed.value_or(1);
    session.recordAudio = true;
    return session;
}

// Monkey runs, one a room (or one from the title). Each run's events go to a script in the
// output folder, kept only when the run fails (or the process dies).
int runMonkeys(const CommandLine& options) {
    std::string prelude;
    if (!options.script.empty()) {
        std::ifstream in(options.script);
        if (!in) {
            std::cerr << "bento: cannot read script " << options.script << "\n";
            return 1;
        }
        int n = 0;
        // A count of 0 or less takes the whole script. With scriptLines 3 the lines at n = 0, 1
        // and 2 are kept, and a fourth is read but dropped when the second test fails.
        for (std::string line; std::getline(in, line) && (options.scriptLines <= 0 || n < options.scriptLines); ++n)
            prelude += line + "\n";
    }
    std::vector<int> rooms;
    if (options.monkeyAllRooms) {
        // The title comes first as -1, then the rooms up to and including kRoomContest; monkeyRoom
        // is not looked at in this case.
        rooms.push_back(-1);
        for (int room = 0; room <= kRoomContest; ++room) rooms.push_back(room);
    } else {
        rooms.push_back(options.monkeyRoom);
    }
    // With an error code the filesystem calls do not throw, and a folder that exists already is no
    // error.
    std::error_code ec;
    std::filesystem::create_directories(options.out, ec);
    int status = 0;
    for (int room : rooms) {
        // Log lines would drown the summary: warnings and errors are gathered and shown once each.
        std::set<std::string> problems;
        // The sink holds a reference to problems, which lives for one turn of the loop, so it must
        // be cleared before the turn ends. The set drops repeated lines and sorts the rest, so
        // they are printed in alphabetical order, not in the order they happened.
        eng::setLogSink([&](const eng::LogLine& line) {
            if (line.level == eng::LogLevel::Warning || line.level == eng::LogLevel::Error)
                problems.insert(std::string(eng::logLevelName(line.level)) + " " + line.tag + ": " + line.text);
        });
        MonkeyOptions monkey;
        monkey.seconds = options.monkeySeconds;
        monkey.room = room;
        monkey.seed = options.seed.value_or(1);
        monkey.window = options.window;
        monkey.prelude = prelude;
        monkey.preludeName = std::filesystem::path(options.script).filename().string() +
                             (options.scriptLines > 0 ? " to line " + std::to_string(options.scriptLines) : "");
        // A prelude takes precedence over the room in the file name: road.txt cut at 40 gives
        // "road-40". Without one, seed 7 in room 3 makes monkey-seed7-room3.txt.
        const std::string start = !prelude.empty() ? std::filesystem::path(options.script).stem().string() + "-" +
                                                         std::to_string(options.scriptLines)
                                  : room < 0      ? std::string("title")
                                                  : "room" + std::to_string(room);
        const std::string name = "monkey-seed" + std::to_string(options.seed.value_or(1)) + "-" + start + ".txt";
        const std::string path = (std::filesystem::path(options.out) / name).string();
        MonkeyReport report;
        {
            // Declared first and so destroyed last: the file stays open while the session and the
            // runner exist. The end of the block closes it, before the code below may remove it.
            std::ofstream script(path);
            GameSession game(sessionOptions(options));
            game.launch();
            ScriptRunner runner(game.hooks(), options.out, std::cout, std::cerr);
            report = Monkey(game, runner, monkey, script).run();
        }
        // The session is gone by now, so warnings logged while it shut down were still gathered.
        eng::setLogSink(nullptr);
        std::cout << report.summary(monkey) << std::endl;
        std::size_t shown = 0;
        for (const std::string& p : problems)
            if (shown++ < 12) std::cout << "  log: " << p << "\n";
        // With 15 distinct lines, 12 are shown and this one says 3 more.
        if (problems.size() > 12) std::cout << "  log: ... " << problems.size() - 12 << " more distinct lines\n";
        if (report.ok) {
            std::filesystem::remove(path, ec);
        } else {
            std::cerr << "bento: the monkey's events are in " << path << "\n";
            // One failed run sets the status for good, but the remaining rooms are still played.
            status = 1;
        }
    }
    return status;
}

}  // namespace

// A refused --record returns before any log sink, session or output folder is made.
int runHeadless(const CommandLine& options) {
    if (!options.record.empty()) {
        std::cerr << "bento: --record records the window; a headless run is a script already\n";
        return 2;
    }
    // Log lines go to stderr; stdout carries only what the script asks for.
    printLogFrom(options.logLevel.value_or(eng::LogLevel::Debug));
    reportPackDamage(options.assets);
    // A positive monkey time wins over plain script play; a script given with it becomes the
    // prelude.
    if (options.monkeySeconds > 0) return runMonkeys(options);
    // The name goes to the runner along with the text: "demo" here, or the path as given once a
    // script has been read.
    std::string text = kDemoScript;
    std::string name = "demo";
    if (!options.script.empty()) {
        std::ifstream in(options.script);
        if (!in) {
            std::cerr << "bento: cannot read script " << options.script << "\n";
            return 1;
        }
        std::stringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
        name = options.script;
    }
    int status = 0;
    {
        GameSession game(sessionOptions(options));
        game.launch();
        // Made after the launch, and destroyed before the game whose hooks it holds.
        ScriptRunner runner(game.hooks(), options.out, std::cout, std::cerr);
        status = runner.run(text, name);
    }
    // Cleared after the block, so log lines from the session's end are still printed.
    eng::setLogSink(nullptr);
    return status;
}

}  // namespace host
