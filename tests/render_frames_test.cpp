// The game's own frames: the built-in demo road and every test script played frame by frame, each
// frame drawn by today's renderer and by the current one (damage rectangles and bands), which
// must agree on every pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "hosts/common/GameSession.h"
#include "hosts/common/ScriptRunner.h"
#include "hosts/common/DemoScript.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "tests/support/GameHarness.h"

namespace {

// Tally of one script's run. firstDiffering is a zero-based frame index and stays -1 while no
// frame differs; status is what the script runner returned.
struct Played {
    int frames = 0;
    int differing = 0;
    int firstDiffering = -1;
    int status = 0;
};

// Plays one script in a new session with its own temporary pictures directory. The step hook draws
// the running scene with both renderers and counts the frames whose bytes differ.
Played playAndCompare(const std::string& text, const std::string& name) {
    host::SessionOptions options;
    options.window = test::kTablet;
    options.assetDir = BENTO_ASSET_DIR;
    options.picturesDir = test::makeTempDir("frames");
    host::GameSession game(options);
    game.launch();
    // Both live for the whole script, because damage rectangles depend on what the previous frame
    // drew.
    eng::Renderer today, now;
    today.setOptions(eng::RenderOptions::baseline());
    eng::RenderOptions bands;
    bands.threads = 3;
    bands.ownScaled = true;  // as the browser build draws
    now.setOptions(bands);
    Played played;
    eng::Director* director = eng::Director::getInstance();
    director->setStepHooks(nullptr, [&] {
        eng::Scene* scene = director->getRunningScene();
        // Steps without a running scene draw nothing and are not counted as frames.
        if (!scene) return;
        today.render(scene, 768, 1024);
        now.render(scene, 768, 1024);
        if (std::memcmp(today.framebuffer(), now.framebuffer(), 768u * 1024u * 4u) != 0) {
            // frames is raised only after the comparison, so if the fourth and sixth frames
            // differ, this keeps 3 and differing ends at 2.
            if (played.firstDiffering < 0) played.firstDiffering = played.frames;
            ++played.differing;
        }
        ++played.frames;
    });
    std::ostringstream out, err;
    host::ScriptRunner runner(game.hooks(), options.picturesDir, out, err);
    played.status = runner.run(text, name);
    // The hook holds references to this function's locals, so it must be detached before they go
    // out of scope.
    director->setStepHooks(nullptr, nullptr);
    std::filesystem::remove_all(options.picturesDir);
    return played;
}

TEST(RenderFramesTest, EveryFrameOfTheDemoAndTheScriptsKeepsTodaysPixels) {
    std::vector<std::pair<std::string, std::string>> scripts{{"demo", host::kDemoScript}};
    // Every directory entry is played, whatever its extension, in unspecified order.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(BENTO_SOURCE_DIR) / "tests/scripts")) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        scripts.emplace_back(entry.path().filename().string(), text.str());
    }
    eng::LogCapture log;  // the rooms talk
    for (const auto& [name, text] : scripts) {
        SCOPED_TRACE(name);
        const Played played = playAndCompare(text, name);
        EXPECT_EQ(played.status, 0);
        // Without this, a script that drew no frame would pass with zero differences.
        EXPECT_GT(played.frames, 0);
        EXPECT_EQ(played.differing, 0) << "first at frame " << played.firstDiffering << " of " << played.frames;
    }
}

}  // namespace
