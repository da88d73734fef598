/*
 * Drives one run of the game through the engine's process-wide singletons: set-up wipes them, then
 * applies window, asset folder, audio, seed and host, and a separate launch starts the first
 * scene. Because that state belongs to the whole process, a second session made while one is alive
 * would reset the first. A relaunch repeats the same two steps with changed options. A script
 * runner reaches the session through its hooks, which carry the room builder, the JSON state and
 * the host events.
 */
#include "hosts/common/GameSession.h"

#include <nlohmann/json.hpp>

#include "app/ADManager.h"
#include "app/AppDelegate.h"
#include "app/GameData.h"
#include "app/GameScene.h"
#include "app/LogoMediator.h"
#include "app/StartScene.h"
#include "platform/AudioEngine.h"
#include "platform/Director.h"
#include "platform/Random.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/RenderTarget.h"
#include "platform/Scene.h"
#include "platform/TextureCache.h"

namespace host {

void resetGameState() {
    eng::Director::getInstance()->reset();
    AppDelegate::resetForNewGame();
    eng::TextureCache::getInstance()->removeAll();
    eng::AudioEngine::getInstance()->reset();
    // Drained last, so that whatever the steps above left in the pool goes too.
    eng::AutoreleasePool::instance().drain();
}

GameSession::GameSession(const SessionOptions& options) : options_(options) { setUp(); }

void GameSession::setUp() {
    const SessionOptions& options = options_;
    resetGameState();
    // The old recorder is about to be replaced, so the pointer to it is dropped. Without
    // recordAudio it stays null, which takeSounds() and the destructor test for.
    audio_ = nullptr;
    eng::Director::getInstance()->setWinSize(options.window);
    eng::TextureCache::setAssetRoot(options.assetDir);
    eng::AudioEngine::getInstance()->setAssetRoot(options.assetDir);
    if (options.recordAudio) {
        auto backend = std::make_unique<eng::RecordingAudioBackend>();
        // The raw pointer is taken before the move, which leaves the local unique_ptr empty.
        audio_ = backend.get();
        eng::AudioEngine::getInstance()->setBackend(std::move(backend));
    }
    // Seeded before launch(), so that random draws made during the start already follow the seed.
    eng::seedRandom(options.seed);
    host_.install(options.picturesDir);
}

GameSession::~GameSession() {
    resetGameState();
    // A null audio_ means this session installed no backend, so one the host brought itself is
    // left in place.
    if (audio_) eng::AudioEngine::getInstance()->setBackend(nullptr);
}

void GameSession::launch() {
    bentoNativeInit();
    AppDelegate::getInstance()->applicationDidFinishLaunching();
}

// An empty argument keeps the current value, and a given one is stored for later: after
// relaunch(7, {}), relaunch({}, {}) runs seed 7 again at the same window size. Sounds not yet
// taken are lost with the old recorder.
void GameSession::relaunch(std::optional<unsigned> seed, std::optional<eng::Size> window) {
    if (seed) options_.seed = *seed;
    if (window) options_.window = *window;
    setUp();
    launch();
}

void GameSession::buildRoom(int room) {
    eng::Director::getInstance()->replaceScene(GameScene::createScene(room, false));
}

// The first direct child of a known type decides the answer. A room's number comes from the static
// GameScene::_toolIndex, not from that child, and a scene without such a child gives "none" just
// as no scene does.
std::string GameSession::currentRoom() const {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return "none";
    for (eng::Node* child : scene->getChildren()) {
        if (dynamic_cast<LogoMediator*>(child)) return "logo";
        if (dynamic_cast<StartScene*>(child)) return "title";
        if (dynamic_cast<GameScene*>(child)) return std::to_string(GameScene::_toolIndex);
    }
    return "none";
}

std::vector<std::string> GameSession::takeSounds() { return audio_ ? audio_->takePlayedFiles() : std::vector<std::string>{}; }

std::string GameSession::dump() {
    // Parsed back into ordered JSON, so the two added fields follow those of state() in a fixed
    // order.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(state());
    j["hostCalls"] = host_.takeCalls();
    j["sounds"] = takeSounds();
    return j.dump();
}

std::string GameSession::state() {
    // A scene change still waiting is carried out first, so a dump right after buildRoom() tells
    // of the new room. This makes state() more than a plain read.
    eng::Director::getInstance()->applyPendingScene();
    GameData* data = GameData::getInstance();
    nlohmann::ordered_json j;
    const std::string room = currentRoom();
    // The three words stay JSON strings and anything else is a room number, so stoi cannot fail
    // here: "title" is written as "title", "3" as 3.
    if (room == "logo" || room == "title" || room == "none")
        j["room"] = room;
    else
        j["room"] = std::stoi(room);
    j["foodNum"] = data->getFoodNum();
    nlohmann::json dishes = nlohmann::json::array();
    // An empty slot becomes an empty string, which keeps the later pictures at their positions.
    for (const auto& picture : data->dishPictures) dishes.push_back(picture ? picture->getName() : "");
    j["dishPictures"] = dishes;
    j["bentoPictures"] = data->bentoPictures.size();
    j["bianDangHeIndex"] = data->getBianDangHeIndex();
    j["contestScore"] = data->getNIndexPingXuanJieGuo();
    return j.dump();
}

// Returns false, with the game not called, for an unknown verb, a wrong number of arguments or a
// bad value; HostLoop records an event only after true.
bool GameSession::hostEvent(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    if (args[0] == "reward" && args.size() == 3) {
        if (args[1] != "0" && args[1] != "1") return false;
        int count = 0;
        try {
            std::size_t used = 0;
            count = std::stoi(args[2], &used);
            // stoi stops at the first character that is no digit, so "2x" would pass as 2; here
            // used is 1 against a size of 2 and the event is refused. Text with no number, or one
            // too big for int, throws instead.
            if (used != args[2].size()) return false;
        } catch (...) {
            return false;
        }
        ADManager::rewardCacheCallback(args[1] == "1", count);
        return true;
    }
    if (args[0] == "banner" && args.size() == 1) {
        ADManager::bannerCallBack();
        return true;
    }
    if (args[0] == "background" && args.size() == 1) {
        AppDelegate::getInstance()->applicationDidEnterBackground();
        return true;
    }
    if (args[0] == "foreground" && args.size() == 1) {
        AppDelegate::getInstance()->applicationWillEnterForeground();
        return true;
    }
    return false;
}

// Most of these lambdas hold this, so the session must outlive any runner that was given them.
RunnerHooks GameSession::hooks() {
    RunnerHooks h;
    h.buildRoom = [this](int room) { buildRoom(room); };
    h.dump = [this]() { return dump(); };
    h.state = [this]() { return state(); };
    h.hostEvent = [this](const std::vector<std::string>& args) { return hostEvent(args); };
    h.saveDish = [](const std::string& path) {
        const auto& dishes = GameData::getInstance()->dishPictures;
        // Saves the newest dish, the last in the list; no dishes, or a null last one, counts as a
        // failed save.
        return !dishes.empty() && dishes.back() && dishes.back()->saveToFile(path);
    };
    h.relaunch = [this](std::optional<unsigned> seed, std::optional<eng::Size> window) { relaunch(seed, window); };
    return h;
}

}  // namespace host
