/*
 * Runs the real game for a test, in a temporary folder and in simulated time. The constructor
 * makes the folder first and hands it to the game session; the destructor takes the two down in
 * the reverse order. Finger, key and time calls pass on to ScriptRunner, while node lookups start
 * from the running scene after a pending change is applied. launch() or room() has to come before
 * nodes are looked up or a frame is drawn.
 */
#include "tests/support/GameHarness.h"

#include <unistd.h>

#include <filesystem>

#include "hosts/common/ScriptRunner.h"
#include "platform/Director.h"
#include "platform/Image.h"
#include "platform/NodePath.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"

namespace test {

// The folder name joins the stem, the running test's suite and name, and the process id, as in
// harness-SushiTest-BackKeyAsksTheHostToConfirm-4242. An existing folder of that name is wiped, so
// a second call with the same stem in one test loses the first call's files.
std::string makeTempDir(const std::string& stem) {
    auto base = std::filesystem::temp_directory_path() / "bento-tests";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = stem;
    if (info) name += std::string("-") + info->test_suite_name() + "-" + info->name();
    // Parameterised tests have slashes in their names, which would turn into nested folders.
    for (char& c : name)
        if (c == '/') c = '_';
    auto dir = base / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

GameHarness::GameHarness(eng::Size window, unsigned seed) : window_(window) {
    outDir_ = makeTempDir("harness");
    host::SessionOptions options;
    options.window = window;
    options.assetDir = BENTO_ASSET_DIR;
    options.picturesDir = outDir_;
    options.seed = seed;
    options.recordAudio = true;
    session_ = std::make_unique<host::GameSession>(options);
}

GameHarness::~GameHarness() {
    // The session was given the folder for its pictures, so it ends before the folder goes.
    session_.reset();
    std::error_code ec;
    // A failed test keeps its folder so the saved shots can be looked at. The error code form does
    // not throw on a file error, which matters in a destructor.
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(outDir_, ec);
}

void GameHarness::launch() {
    session_->launch();
    frames(1);
}

void GameHarness::room(int index) {
    session_->buildRoom(index);
    // No frame is stepped here, so a test can still read where things stand before the opening
    // moves.
    eng::Director::getInstance()->applyPendingScene();
}

void GameHarness::wait(float seconds) { host::ScriptRunner::wait(seconds); }
void GameHarness::frames(int n) { host::ScriptRunner::frames(n); }
void GameHarness::down(eng::Vec2 p) { host::ScriptRunner::down(p); }
void GameHarness::move(eng::Vec2 p) { host::ScriptRunner::move(p); }
void GameHarness::up(eng::Vec2 p) { host::ScriptRunner::up(p); }
void GameHarness::tap(eng::Vec2 p) { host::ScriptRunner::tap(p); }
void GameHarness::drag(eng::Vec2 from, eng::Vec2 to, float seconds) { host::ScriptRunner::drag(from, to, seconds); }
void GameHarness::back() { host::ScriptRunner::keyBack(); }

eng::Node* GameHarness::scene() const {
    eng::Director::getInstance()->applyPendingScene();
    return eng::Director::getInstance()->getRunningScene();
}

eng::Node* GameHarness::find(const std::string& path) const { return eng::findNodeByPath(scene(), path); }

eng::Vec2 GameHarness::centreOf(const std::string& path) const {
    eng::Node* n = find(path);
    EXPECT_NE(n, nullptr) << "no node at " << path;
    return n ? eng::worldCentreOf(n) : eng::Vec2();
}

void GameHarness::tapNode(const std::string& path) {
    eng::Node* n = find(path);
    // A failed ASSERT leaves this function only; the calling test goes on without the tap.
    ASSERT_NE(n, nullptr) << "no node at " << path;
    tap(eng::worldCentreOf(n));
}

void GameHarness::dragNode(const std::string& path, const std::string& toPath, float seconds) {
    eng::Node* a = find(path);
    eng::Node* b = find(toPath);
    ASSERT_NE(a, nullptr) << "no node at " << path;
    ASSERT_NE(b, nullptr) << "no node at " << toPath;
    drag(eng::worldCentreOf(a), eng::worldCentreOf(b), seconds);
}

std::vector<uint8_t> GameHarness::render() {
    static eng::Renderer renderer;
    return renderer.renderFrame(scene(), static_cast<int>(window_.width), static_cast<int>(window_.height));
}

std::string GameHarness::shot(const std::string& name) {
    std::vector<uint8_t> pixels = render();
    std::string path = (std::filesystem::path(outDir_) / name).string();
    eng::writePngFile(path, static_cast<int>(window_.width), static_cast<int>(window_.height), pixels.data());
    return path;
}

}  // namespace test
