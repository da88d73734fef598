#include "hosts/web/WebRoad.h"

#include <emscripten.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "hosts/common/DemoScript.h"
#include "hosts/common/GameSession.h"
#include "hosts/common/ScriptFit.h"
#include "hosts/common/ScriptRunner.h"
#include "platform/Director.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"

namespace host {

std::string timeRoad(const std::string& assetDir, eng::Size window, int threads, RoadRenderer which) {
    SessionOptions session;
    session.window = window;
    session.assetDir = assetDir;
    session.picturesDir = "/road";
    session.seed = 1;
    // The demo saves its photos there; a folder that is not there would stop it at the first one.
    std::error_code made;
    std::filesystem::create_directories(session.picturesDir, made);
    GameSession game(session);
    game.launch();

    eng::Renderer renderer;
    eng::RenderOptions options;
    if (which == RoadRenderer::today) options = eng::RenderOptions::baseline();
    if (which == RoadRenderer::pixmanScaled) options.ownScaled = false;
    if (which == RoadRenderer::pixmanComposite) options.ownComposite = false;
    options.threads = threads;
    renderer.setOptions(options);
    const int w = static_cast<int>(window.width), h = static_cast<int>(window.height);
    eng::Director* director = eng::Director::getInstance();
    std::ostringstream lines;
    double stepStart = 0;
    director->setStepHooks([&] { stepStart = emscripten_get_now(); },
                           [&] {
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
    // The demo is written for 768 x 1024; its taps are carried to the window, as bench_frames does.
    const int status = runner.run(fitScript(kDemoScript, window), "demo");
    director->setStepHooks(nullptr, nullptr);
    // A road drawn for another window size may stop part-way (its taps miss); the frames up to
    // there still count, as bench_frames counts them.
    if (status != 0 && lines.str().empty()) return "error: " + err.str();
    std::string text = lines.str();
    if (status != 0) {
        std::string why = err.str();
        while (!why.empty() && why.back() == '\n') why.pop_back();
        text += "# stopped: " + why + "\n";
    }
    return text;
}

}  // namespace host
