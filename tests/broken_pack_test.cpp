// A damaged pack, room by room: each file a room reads while it is built and shown for a moment is
// in turn missing, cut short and garbage. Each time a warning names the file, the room is still
// built, it answers taps on its menu button, and a drawn frame goes through; the sanitizers watch
// for the rest. The start (the logo and the title) is checked the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "hosts/common/GameSession.h"
#include "hosts/common/Monkey.h"
#include "hosts/common/ScriptRunner.h"
#include "platform/AssetFile.h"
#include "platform/Log.h"
#include "tests/support/GameHarness.h"

namespace {

constexpr int kStart = -1;  // the logo and the title

enum class Damage { Missing, CutShort, Garbage };

std::string damageName(Damage d) {
    switch (d) {
        case Damage::Missing: return "missing";
        case Damage::CutShort: return "cut short";
        case Damage::Garbage: return "garbage";
    }
    return "?";
}

void damage(std::optional<std::string>& bytes, std::string& error, Damage d) {
    if (!bytes) return;
    if (d == Damage::Missing) {
        bytes.reset();
        error = "no such file";
    } else if (d == Damage::CutShort) {
        bytes->resize(bytes->size() / 2);
    } else {
        std::mt19937 random(static_cast<unsigned>(bytes->size()));
        for (char& c : *bytes) c = static_cast<char>(random());
    }
}

// Removes the filter however the test ends.
struct FilterScope {
    explicit FilterScope(eng::AssetReadFilter f) { eng::setAssetReadFilter(std::move(f)); }
    ~FilterScope() { eng::setAssetReadFilter(nullptr); }
};

// Starts the game and builds the room (or lets the logo give way to the title).
void startIn(test::GameHarness& game, int room) {
    game.launch();
    if (room == kStart) {
        game.wait(2.f);
        return;
    }
    game.room(room);
    game.wait(1.f);
}

std::string expectedOnScreen(int room) { return room == kStart ? "title" : std::to_string(room); }

// The files read from the launch (the start) or from the room's building on, for its first second.
std::vector<std::string> filesRead(int room) {
    std::set<std::string> paths;
    bool watching = room == kStart;
    FilterScope scope([&](const std::string& path, std::optional<std::string>& bytes, std::string&) {
        if (watching && bytes) paths.insert(path);
    });
    test::GameHarness game;
    game.launch();
    watching = true;
    if (room != kStart) game.room(room);
    game.wait(room == kStart ? 2.f : 1.f);
    return {paths.begin(), paths.end()};
}

// The files this room damages: those it reads and the start does not; a file read by several
// rooms (the workshops share their layout) is damaged in one of them, the rooms taking turns.
std::vector<std::string> filesToDamage(int room) {
    std::map<std::string, std::vector<int>> readers;
    for (int r = kStart; r <= kRoomContest; ++r)
        for (const std::string& path : filesRead(r)) readers[path].push_back(r);
    std::vector<std::string> files;
    std::size_t shared = 0;
    for (const auto& [path, rooms] : readers) {
        if (rooms.front() == kStart && room != kStart) continue;
        if (rooms.size() == 1 || rooms.front() == kStart) {
            if (rooms.front() == room) files.push_back(path);
        } else if (rooms[shared++ % rooms.size()] == room) {
            files.push_back(path);
        }
    }
    return files;
}

// A frame of more than one colour: the room drew something over the cleared window.
bool showsSomething(const std::vector<uint8_t>& rgba) {
    for (std::size_t i = 4; i + 4 <= rgba.size(); i += 4)
        if (!std::equal(rgba.begin(), rgba.begin() + 4, rgba.begin() + static_cast<std::ptrdiff_t>(i))) return true;
    return false;
}

class BrokenPackTest : public ::testing::TestWithParam<int> {};

TEST_P(BrokenPackTest, EachFileMissingCutShortAndGarbageIsNamedAndTheRoomStillPlays) {
    const int room = GetParam();
    const std::vector<std::string> files = filesToDamage(room);
    ASSERT_FALSE(files.empty());
    for (const std::string& path : files)
        for (Damage kind : {Damage::Missing, Damage::CutShort, Damage::Garbage}) {
            const std::string name = std::filesystem::path(path).filename().string();
            SCOPED_TRACE(name + " " + damageName(kind));
            FilterScope scope([&](const std::string& read, std::optional<std::string>& bytes, std::string& error) {
                if (read == path) damage(bytes, error, kind);
            });
            test::GameHarness game;
            startIn(game, room);
            EXPECT_EQ(game.currentRoom(), expectedOnScreen(room));
            bool named = false;
            for (const eng::LogLine& line : game.log().lines())
                named = named || (line.level >= eng::LogLevel::Warning && line.text.find(name) != std::string::npos);
            EXPECT_TRUE(named) << "no warning names the file";

            std::ostringstream script, out, err;
            host::ScriptRunner runner(game.session().hooks(), game.outDir(), out, err);
            host::MonkeyOptions options;
            host::Monkey monkey(game.session(), runner, options, script);
            EXPECT_TRUE(monkey.checkAnswers()) << monkey.report().failure;
            EXPECT_TRUE(showsSomething(game.render())) << "the frame is one colour";
        }
}

INSTANTIATE_TEST_SUITE_P(EveryRoom, BrokenPackTest, ::testing::Range(kStart, kRoomContest + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == kStart ? std::string("TheStart") : "Room" + std::to_string(info.param);
                         });

}  // namespace
