/*
 * Measures the game by playing the built-in demo on its own session and timing each step and the
 * drawing after it. The script runner drives the steps, while two director hooks around each step
 * take the times and draw the scene. The result is the collected lines, or the script's error text
 * if it failed.
 */
#include "hosts/web/WebRoad.h"

#include <emscripten.h>

#include <cstdio>
#include <sstream>

#include "hosts/common/DemoScript.h"
#include "hosts/common/GameSession.h"
#include "hosts/common/ScriptRunner.h"
#include "platform/Director.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"

namespace host {

std::string timeRoad(const std::string& assetDir, eng::Size window, int threads) {
    SessionOptions session;
    session.window = window;
    session.assetDir = assetDir;
    session.picturesDir = "/road";
    session.seed = 1;
    GameSession game(session);
    game.launch();

    eng::Renderer renderer;
    eng::RenderOptions options;
    options.threads = threads;
    renderer.setOptions(options);
    const int w = static_cast<int>(window.width), h = static_cast<int>(window.height);
    eng::Director* director = eng::Director::getInstance();
    std::ostringstream lines;
    double stepStart = 0;
    // Both hooks hold references to locals of this function.
    director->setStepHooks([&] { stepStart = emscripten_get_now(); },
                           [&] {
                               // One reading both ends the step's time and starts the drawing's,
                               // so no gap falls between them. A step without a running scene adds
                               // no line.
                               const double stepped = emscripten_get_now();
                               eng::Scene* scene = director->getRunningScene();
                               if (!scene) return;
                               renderer.render(scene, w, h);
                               char line[96];
                               std::snprintf(line, sizeof line, "%s,%.4f,%.4f\n", game.currentRoom().c_str(),
                                             stepped - stepStart, emscripten_get_now() - stepped);
                               lines << line;
                           });
    std::ostringstream out, err;
    ScriptRunner runner(game.hooks(), session.picturesDir, out, err);
    const int status = runner.run(kDemoScript, "demo");
    // Must come before the return, since the locals the hooks refer to end there.
    director->setStepHooks(nullptr, nullptr);
    // A failed run drops the timings gathered so far.
    if (status != 0) return "error: " + err.str();
    return lines.str();
}

}  // namespace host
