/*
 * Plays a script file, or the built-in demo, on a game session without a window and returns the
 * script runner's status. Logging is set up first, then the text is chosen, and the session is
 * launched before its hooks go to the runner that drives it. Script output and script errors use
 * separate streams.
 */
#include "hosts/headless/HeadlessMain.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "hosts/common/GameSession.h"
#include "hosts/common/ScriptRunner.h"
#include "hosts/headless/DemoScript.h"
#include "platform/Log.h"

namespace host {

void printLogFrom(eng::LogLevel level) {
    // level is captured by value because the sink goes on being called after this function has
    // returned.
    eng::setLogSink([level](const eng::LogLine& line) {
        if (line.level < level) return;
        std::cerr << "[" << eng::logLevelName(line.level) << "] " << line.tag << ": " << line.text << "\n";
    });
}

int runHeadless(const CommandLine& options) {
    // Log lines go to stderr; stdout carries only what the script asks for.
    printLogFrom(options.logLevel.value_or(eng::LogLevel::Debug));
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
        // An empty script file gives an empty text here, not the demo.
        text = buffer.str();
        name = options.script;
    }
    SessionOptions session;
    session.window = options.window;
    session.assetDir = options.assets;
    session.picturesDir = options.out;
    session.seed = options.seed.value_or(1);
    session.recordAudio = true;
    int status = 0;
    {
        GameSession game(session);
        game.launch();
        ScriptRunner runner(game.hooks(), options.out, std::cout, std::cerr);
        status = runner.run(text, name);
    }
    // The session has ended with its scope by now, so lines it logs while closing still reach the
    // sink.
    eng::setLogSink(nullptr);
    return status;
}

}  // namespace host
