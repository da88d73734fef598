// The table of each room's pictures, which the loading switch decodes ahead, names what the room
// reads while it is built and in its first second; and a room's pictures decoded ahead are the
// pictures the room would have decoded itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/RoomPictures.h"
#include "platform/AssetFile.h"
#include "platform/TextureCache.h"
#include "tests/support/GameHarness.h"

namespace {

constexpr int kStart = kRoomContest + 1;  // the start's list follows the rooms'

// The pack's pictures the room reads from its building on, for its first second, in the order it
// reads them first (the order they are best decoded in); for kStart those the logo and the title
// read in the first two seconds.
std::vector<std::string> picturesRead(int room) {
    const std::string root = std::filesystem::path(BENTO_ASSET_DIR).lexically_normal().string() + "/";
    std::vector<std::string> names;
    bool watching = false;
    eng::setAssetReadFilter([&](const std::string& path, std::optional<std::string>& bytes, std::string&) {
        const std::string p = std::filesystem::path(path).lexically_normal().string();
        if (!watching || !bytes || p.rfind(root, 0) != 0 || p.size() <= 4 || p.substr(p.size() - 4) != ".png") return;
        const std::string name = p.substr(root.size());
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    });
    {
        test::GameHarness game;
        watching = room == kStart;
        game.launch();
        watching = true;
        if (room == kStart) {
            game.wait(2.f);
        } else {
            game.room(room);
            game.wait(1.f);
        }
    }
    eng::setAssetReadFilter(nullptr);
    return names;
}

// The table's source text for these lists, room by room.
std::string tableText(const std::vector<std::vector<std::string>>& rooms) {
    std::ostringstream out;
    out << "const char* const kPictures[] = {\n";
    for (std::size_t r = 0; r < rooms.size(); ++r) {
        out << "    // " << (r == kStart ? std::string("the logo and the title") : std::to_string(r)) << "\n";
        std::string line = "    \"";
        for (std::size_t i = 0; i < rooms[r].size(); ++i) {
            const std::string word = rooms[r][i] + (i + 1 < rooms[r].size() ? " " : "");
            if (line.size() + word.size() > 110) {
                out << line << "\"\n";
                line = "    \"";
            }
            line += word;
        }
        out << line << "\",\n";
    }
    out << "};\n";
    return out.str();
}

}  // namespace

TEST(RoomPicturesTest, TheTableNamesWhatEachRoomReads) {
    std::vector<std::vector<std::string>> read;
    bool same = true;
    for (int room = 0; room <= kStart; ++room) {
        read.push_back(picturesRead(room));
        const std::vector<std::string> table = room == kStart ? startPictures() : roomPictures(room);
        EXPECT_EQ(table, read.back()) << "room " << room;
        same = same && table == read.back();
    }
    if (same) return;
    // Rewrites the table in place when asked: BENTO_WRITE_ROOM_PICTURES=app/RoomPictures.cpp.
    if (const char* file = std::getenv("BENTO_WRITE_ROOM_PICTURES")) {
        const std::filesystem::path path = std::filesystem::path(BENTO_SOURCE_DIR) / file;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        const std::string begin = "// ROOM PICTURES BEGIN\n", end = "// ROOM PICTURES END";
        const std::size_t a = s.find(begin), b = s.find(end);
        ASSERT_TRUE(a != std::string::npos && b != std::string::npos);
        s = s.substr(0, a + begin.size()) + tableText(read) + s.substr(b);
        std::ofstream(path) << s;
    } else {
        ADD_FAILURE() << "the table is out of date: run the test with BENTO_WRITE_ROOM_PICTURES=app/RoomPictures.cpp";
    }
}

TEST(RoomPicturesTest, PicturesDecodedAheadAreThoseTheRoomWouldDecode) {
    eng::TextureCache* cache = eng::TextureCache::getInstance();
    for (int threads : {0, 2}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        cache->setDecodeThreads(threads);
        // The same room built twice from the same start, with and without its pictures decoded
        // ahead, shows the same frames and decodes the same count of pictures.
        std::vector<std::vector<uint8_t>> frames[2];
        std::size_t decoded[2] = {0, 0};
        for (int ahead = 0; ahead < 2; ++ahead) {
            test::GameHarness game;
            game.launch();
            game.wait(2.f);
            const std::size_t before = cache->decodedCount(), aheadBefore = cache->decodedAheadCount();
            if (ahead) {
                prefetchRoomPictures(kRoomHamburger);
                EXPECT_GT(cache->prefetchPending(), 0u);
                game.frames(12);
            } else {
                game.frames(12);
            }
            game.room(kRoomHamburger);
            EXPECT_EQ(cache->prefetchPending(), 0u);  // what the room did not take went at the switch
            decoded[ahead] = cache->decodedCount() - before;
            if (ahead) {
                EXPECT_GT(cache->decodedAheadCount() - aheadBefore, 50u);
            }
            for (int i = 0; i < 3; ++i) {
                frames[ahead].push_back(game.render());
                game.wait(0.5f);
            }
        }
        EXPECT_EQ(decoded[0], decoded[1]);
        EXPECT_GT(decoded[0], 50u);
        EXPECT_TRUE(frames[0] == frames[1]);
    }
    cache->setDecodeThreads(-1);
}

// The road's first loading switch, from the title's play button to the food choice: from the tap
// on, every picture shown (the loading picture, the food choice's, the character's sheet) was
// decoded ahead, with decoding threads or in slices, and the frames are those of a play that
// decodes each picture when it is asked for.
TEST(RoomPicturesTest, FromThePlayButtonOnNothingWaitsToBeDecoded) {
    eng::TextureCache* cache = eng::TextureCache::getInstance();
    std::vector<std::vector<uint8_t>> frames[3];
    const int threads[] = {-1, 0, 2};  // -1: a play without decoding ahead
    for (int play = 0; play < 3; ++play) {
        SCOPED_TRACE("threads " + std::to_string(threads[play]));
        cache->setDecodingAhead(threads[play] >= 0);
        cache->setDecodeThreads(std::max(threads[play], 0));
        test::GameHarness game;
        game.launch();
        game.wait(3.3f);
        ASSERT_EQ(game.currentRoom(), "title");
        const std::size_t onDemand = cache->decodedCount() - cache->decodedAheadCount();
        game.tapNode("begin4_start");
        for (int i = 0; i < 6; ++i) {
            game.wait(0.25f);
            frames[play].push_back(game.render());
        }
        ASSERT_EQ(game.currentRoom(), "6");
        const std::size_t decodedNow = cache->decodedCount() - cache->decodedAheadCount() - onDemand;
        if (threads[play] < 0)
            EXPECT_GT(decodedNow, 50u);
        else
            EXPECT_EQ(decodedNow, 0u);
    }
    EXPECT_TRUE(frames[0] == frames[1]);
    EXPECT_TRUE(frames[0] == frames[2]);
    cache->setDecodingAhead(true);
    cache->setDecodeThreads(-1);
}
