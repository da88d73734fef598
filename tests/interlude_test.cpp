// The story interlude (room 9), headless in frames of 1/60 s: the ten steps of its timeline, the
// switch to the contest at 14.1 s, the white flash over both scenes, and touches that change
// nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/GameScene.h"
#include "contest/ChaHua.h"
#include "framework/GameReaderManager.h"
#include "platform/NodePath.h"
#include "platform/Scene.h"
#include "platform/TextureCache.h"
#include "tests/support/GameHarness.h"

using test::GameHarness;

namespace {

constexpr int kSwitchFrame = 846;  // 14.1 s

class InterludeTest : public ::testing::Test {
protected:
    GameHarness game{test::kTablet};

    ChaHua* room() const { return dynamic_cast<ChaHua*>(game.find("#100")); }
    // "PANEL" or "PANEL/NODE" inside the story's layout.
    eng::Node* node(const std::string& path) const {
        return room() ? eng::findNodeByPath(room()->getLayoutRoot(), path) : nullptr;
    }
    eng::Node* flash() const {
        eng::Node* scene = game.scene();
        return scene ? scene->getChildByName(ChaHua::kFlashName) : nullptr;
    }
    void enter() {
        game.room(kRoomInterlude);
        ASSERT_NE(room(), nullptr);
    }
    // Where every node of the story stands: panels and the nodes the room moves.
    std::vector<float> snapshot() const {
        std::vector<float> out;
        for (const char* path : {"1", "2", "3", "4", "1/renwu_chahua1", "2/renwu_chahua2", "3/renwu_chahua3",
                                 "3/duihua1_chahua3", "3/duihua2_chahua3", "4/duihua_chahua4"}) {
            const eng::Node* n = node(path);
            if (!n) {
                ADD_FAILURE() << "no node " << path;
                continue;
            }
            out.insert(out.end(), {n->getPositionX(), n->getPositionY(), n->isVisible() ? 1.f : 0.f, n->getScaleX()});
        }
        return out;
    }
};

TEST_F(InterludeTest, TimelineStepsAtTheirFrames) {
    enum Field { kX, kVisible, kScale };
    struct Check {
        int frame;  // since the room entered
        const char* path;
        Field field;
        float value;
    };
    const Check kChecks[] = {
        {0, "1/renwu_chahua1", kX, 1000},
        {0, "2", kVisible, 0},
        {0, "3", kVisible, 0},
        {0, "4", kVisible, 0},
        // 1. 0.5 s wait, 3 s of jumps.
        {30, "1/renwu_chahua1", kX, 1000},
        {209, "2", kVisible, 0},
        {210, "1/renwu_chahua1", kX, 0},
        // 2. at 3.5 s the second panel comes in over 0.5 s while the first leaves.
        {210, "2", kX, 770},
        {210, "2", kVisible, 1},
        {239, "2/renwu_chahua2", kVisible, 0},
        {240, "1", kX, -770},
        {240, "2", kX, 0},
        // 3. at 4.0 s the friends show and walk 572 in 0.5 s.
        {240, "2/renwu_chahua2", kX, 1000},
        {240, "2/renwu_chahua2", kVisible, 1},
        {270, "2/renwu_chahua2", kX, 428},
        // 4. at 4.5 s the third panel waits 1.5 s, then comes in.
        {270, "3", kVisible, 1},
        {360, "3", kX, 770},
        {390, "3", kX, 0},
        // 5. at 6.5 s its character walks 438 in 1 s.
        {390, "3/renwu_chahua3", kX, 1000},
        {450, "3/renwu_chahua3", kX, 562},
        // 6. and 7. at 7.7 s both bubbles show from nothing; the second one pops first, the first 0.2 s
        // after it.
        {461, "3/duihua2_chahua3", kVisible, 0},
        {462, "3/duihua2_chahua3", kScale, 0},
        {462, "3/duihua1_chahua3", kScale, 0},
        {474, "3/duihua2_chahua3", kScale, 1},
        {474, "3/duihua1_chahua3", kScale, 0},
        {486, "3/duihua1_chahua3", kScale, 0},
        {498, "3/duihua1_chahua3", kScale, 1},
        // 8. at 10.8 s the fourth panel slides in hidden.
        {648, "4", kX, 770},
        {648, "4", kVisible, 0},
        {671, "4", kVisible, 0},
        {672, "4", kX, 0},
        // 9. at 11.2 s it shows and the announcement sweeps in.
        {672, "4", kVisible, 1},
        {672, "4/duihua_chahua4", kX, -770},
        {702, "4/duihua_chahua4", kX, 384},
    };
    enter();
    int frame = 0;
    for (const Check& c : kChecks) {
        ASSERT_GE(c.frame, frame) << "the checks go in order of time";
        game.frames(c.frame - frame);
        frame = c.frame;
        const eng::Node* n = node(c.path);
        ASSERT_NE(n, nullptr) << c.path;
        const float got = c.field == kX ? n->getPositionX() : c.field == kScale ? n->getScaleX() : n->isVisible();
        EXPECT_NEAR(got, c.value, 0.01f) << c.path << " at frame " << c.frame;
    }
    EXPECT_EQ(flash(), nullptr);
    game.frames(822 - frame);  // 10. at 13.7 s
    ASSERT_NE(flash(), nullptr);
    EXPECT_EQ(flash()->getOpacity(), 0);
    game.frames(12);
    EXPECT_EQ(flash()->getOpacity(), 255);
}

TEST_F(InterludeTest, ContestBuiltWithRefreshFalseAt14Point1SecondsAndNotBefore) {
    enter();
    GameScene::isrefresh = true;  // only a new build of the contest clears it
    game.frames(kSwitchFrame - 1);
    EXPECT_EQ(GameScene::_toolIndex, kRoomInterlude);
    EXPECT_TRUE(GameScene::isrefresh);
    EXPECT_EQ(game.currentRoom(), "9");
    game.frames(1);
    EXPECT_EQ(GameScene::_toolIndex, kRoomContest);
    EXPECT_FALSE(GameScene::isrefresh);
    EXPECT_EQ(game.currentRoom(), "10");
    // The interlude is not the room the menu's refresh rebuilds.
    EXPECT_EQ(GameScene::_houseIndex, kRoomContest);
}

TEST_F(InterludeTest, FlashAboveRoomHostLayerFadesOverTheContestAndIsGoneOneSecondLater) {
    enter();
    game.frames(kSwitchFrame - 1);
    eng::Node* white = flash();
    ASSERT_NE(white, nullptr);
    const auto& before = game.scene()->getChildren();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_NE(dynamic_cast<GameScene*>(before.front()), nullptr);
    EXPECT_EQ(before.back(), white) << "drawn above the room host layer";
    EXPECT_GT(white->getLocalZOrder(), before.front()->getLocalZOrder());

    game.frames(1);  // the switch
    eng::Node* contest = game.scene();
    ASSERT_EQ(flash(), white) << "the same flash, now over the contest";
    EXPECT_EQ(contest->getChildren().back(), white);
    EXPECT_EQ(white->getOpacity(), 255);
    game.frames(30);
    EXPECT_NEAR(white->getOpacity(), 128, 3);
    game.frames(29);
    EXPECT_NE(flash(), nullptr);
    game.frames(1);
    EXPECT_EQ(flash(), nullptr);
    EXPECT_EQ(game.scene(), contest);
}

TEST_F(InterludeTest, TouchesAndTheBackKeyChangeNothing) {
    // Once undisturbed, then again under taps, drags and back presses on every part of the screen.
    const int kAt = 560;  // 9.3 s: both bubbles are up
    enter();
    game.frames(kAt);
    const std::vector<float> quiet = snapshot();
    game.sounds();
    game.hostCalls();

    enter();
    for (int frame = 0; frame < kAt; frame += 20) {
        const float x = static_cast<float>(frame % 768), y = static_cast<float>((frame * 7) % 1024);
        game.tap({x, y});
        game.down({384, 512});
        game.frames(10);
        game.move({x, 1024 - y});
        game.frames(10);
        game.up({x, 1024 - y});
        game.back();
    }
    EXPECT_EQ(snapshot(), quiet);
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"zhizuo.mp3"}) << "the music, and no effect";
    EXPECT_EQ(game.hostCalls(), std::vector<std::string>{"showAdmobJNI"});
    game.frames(kSwitchFrame - kAt);
    EXPECT_EQ(game.currentRoom(), "10");
}

TEST(InterludeBrokenLayoutTest, WithoutItsLayoutTheStoryStillLeadsIntoTheContest) {
    // A pack without "chahua.csb": every other file of the real pack, linked.
    const std::filesystem::path pack = test::makeTempDir("pack");
    const std::filesystem::path real = BENTO_ASSET_DIR;
    for (const auto& entry : std::filesystem::directory_iterator(real))
        if (entry.path().filename() != "layouts") std::filesystem::create_symlink(entry.path(), pack / entry.path().filename());
    std::filesystem::create_directory(pack / "layouts");
    for (const auto& entry : std::filesystem::directory_iterator(real / "layouts"))
        if (entry.path().filename() != "chahua.json")
            std::filesystem::create_symlink(entry.path(), pack / "layouts" / entry.path().filename());

    GameHarness game;
    eng::TextureCache::setAssetRoot(pack.string());
    game.room(kRoomInterlude);
    EXPECT_TRUE(game.log().contains("layout \"chahua.csb\" not found"));
    game.frames(kSwitchFrame);
    EXPECT_EQ(game.currentRoom(), "10");
    std::filesystem::remove_all(pack);
}

}  // namespace
