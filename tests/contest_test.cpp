// The judging contest, headless in simulated time: the entries of a dish round, the contestant
// boxes, the shares and the judging, votes while voting is closed, the podium by score, and the
// score starting again on a second visit.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameData.h"
#include "app/GameScene.h"
#include "app/MenuLayer.h"
#include "contest/PingXuan.h"
#include "platform/LayerColor.h"
#include "platform/NodePath.h"
#include "platform/Random.h"
#include "platform/RenderTarget.h"
#include "platform/Sprite.h"
#include "tests/support/GameHarness.h"

using test::GameHarness;

namespace {

// Each test opens the contest room through the harness, drives PingXuan by direct calls or by taps
// and waits, and then reads the outcome from the panel nodes, the ceremony nodes and GameData. The
// score and the lunch box pictures live in the GameData singleton, outside the room, so tests that
// run several cases set them again for each one. Rounds advance with RandShiwuType, and at round 5
// the ceremony begins and runs by itself as simulated time passes. Nothing may be asked of room()
// before start() has entered the contest.
class ContestTest : public ::testing::Test {
protected:
    GameHarness game{test::kTablet};

    // Looked up afresh on every call, because entering a room again puts a new contest in place
    // and a kept pointer would go stale. The result is null when no node is found or the node
    // found is not a PingXuan.
    PingXuan* room() const { return dynamic_cast<PingXuan*>(game.find("#100")); }
    static std::string pictureOf(const eng::Node* n) {
        auto* s = dynamic_cast<const eng::Sprite*>(n);
        return s ? s->getFileName() : "";
    }
    // The picture of the only child of a panel's node.
    std::string shown(bool upper, const char* path) const {
        // A missing node, no child, several children or a child that is not a sprite all give an
        // empty string, so a comparison with a picture name fails without a crash.
        eng::Node* n = room()->panelNode(upper, path);
        return n && n->getChildrenCount() == 1 ? pictureOf(n->getChildren()[0]) : "";
    }
    // The player's lunch box as the arrangement room leaves it: a 689 x 613 picture holding the
    // box, drawn at 0.62, in its lower left corner.
    static constexpr eng::Color4B kBentoColour{20, 230, 240, 255};
    // The layer has the size of the whole picture at 0.62: 689 x 0.62 is about 427 and 613 x 0.62
    // about 380. The clear to transparent leaves the rest of the picture empty, and the flat
    // colour lets a test find the box again in a drawn frame.
    void giveBento() {
        eng::RenderTarget* box = eng::RenderTarget::create(689, 613);
        eng::RefPtr<eng::LayerColor> drawn(eng::LayerColor::create(kBentoColour, 427.f, 380.f));
        box->beginWithClear(0.f, 0.f, 0.f, 0.f);
        box->visit(drawn.get());
        box->end();
        GameData::getInstance()->bentoPictures.push_back(box);
    }
    // The ASSERT ends only this helper, not the test that called it, so after a failed start the
    // test still runs on with a null room().
    void start() {
        game.room(kRoomContest);
        ASSERT_NE(room(), nullptr);
        game.wait(0.6f);
    }
    // Starts rounds until the ceremony.
    void toCeremony() {
        while (room()->getRound() < 5) room()->RandShiwuType(2);
    }
};

TEST_F(ContestTest, ADishRoundShowsTwoEntriesThatDifferInTheirVariedLayer) {
    start();
    EXPECT_EQ(room()->getRound(), 1);
    EXPECT_FALSE(MenuLayer::gameMenuLayer->isVisible()) << "no menu bar until the ceremony ends";
    // The list holds each type twice, so each is tried with two sets of random draws. Every pass
    // begins in a contest at round 1, which is why one call must always lead to round 2.
    for (int type : {1, 2, 3, 4, 5, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(type);
        room()->RandShiwuType(type);
        EXPECT_EQ(room()->getRound(), 2);
        EXPECT_NE(room()->getUpperVariant(), room()->getLowerVariant());
        EXPECT_GE(room()->getLowerVariant(), 1);
        EXPECT_LE(room()->getLowerVariant(), 3);
        for (bool upper : {true, false}) {
            eng::Node* holder = room()->panelNode(upper, "shiwu");
            ASSERT_EQ(holder->getChildrenCount(), 1u);
            auto* entry = dynamic_cast<eng::Sprite*>(holder->getChildren()[0]);
            ASSERT_NE(entry, nullptr);
            EXPECT_LT(entry->getScaleY(), 0.f) << "the capture is stored upside down";
            // Pizza and cake: the dish group's width by 522; the others a fixed size.
            const eng::Size fixed[] = {{0, 522}, {0, 522}, {788, 988}, {500, 450}, {506, 476}};
            // Types count from 1 and the table from 0, so type 3 reads {788, 988}. A width of 0
            // means that the width is not checked, as for types 1 and 2.
            const eng::Size want = fixed[type - 1];
            if (want.width > 0) {
                EXPECT_EQ(entry->getContentSize().width, want.width);
            }
            EXPECT_EQ(entry->getContentSize().height, want.height);
        }
        // The kitchen does not show: every dish stage is hidden.
        for (const char* stage : {"hanbao", "pizza", "dangao", "shousi", "sanmingzhi", "tiantianquan"})
            EXPECT_FALSE(room()->getReaderUINode()->getChildByName(stage)->isVisible()) << stage;
        game.room(kRoomContest);  // a new contest for the next type, still in the dish rounds
    }
    // The last pass of the loop opened another contest, so its panels get time to reach their
    // resting places, the lower one 450 below the upper.
    game.wait(0.6f);
    EXPECT_EQ(room()->panel(true)->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(room()->panel(false)->getPosition(), eng::Vec2(0, -450));
}

// Two calls bring the contest from round 1 to round 3, where the next call fills the box holders
// and leaves the dish holders empty, although it is given a dish type. When both draws are 9, the
// lower panel keeps box 9 and the upper one moves on to box 10.
TEST_F(ContestTest, EqualBoxDrawsShowTheNextBoxAbove) {
    start();
    room()->RandShiwuType(2);
    room()->RandShiwuType(2);
    ASSERT_EQ(room()->getRound(), 3);
    uint32_t seed = 1;
    // Looks for a seed whose first two draws from 1 to 9 are both 9. About one seed in 81 does
    // this, so the search is short.
    for (;; ++seed) {
        eng::seedRandom(seed);
        if (eng::rand(1, 9) == 9 && eng::rand(1, 9) == 9) break;
    }
    // The search has used up the two nines, so the generator is set back to the same seed for the
    // contest to draw them itself. This relies on the two boxes being the first things
    // RandShiwuType draws in this round; another draw before them would break the test.
    eng::seedRandom(seed);
    room()->RandShiwuType(1);
    EXPECT_EQ(shown(true, "biandang"), "biandang10_pingxuan.png");
    EXPECT_EQ(shown(false, "biandang"), "biandang9_pingxuan.png");
    EXPECT_EQ(room()->panelNode(true, "shiwu")->getChildrenCount(), 0u);
}

// Tens and units give the upper entry's share and the lower entry gets the rest of 100, so 4 and 3
// show 43 and 57. An even 50 is shown as 51 to 49. A vote for the upper entry wins from 50
// upwards, a vote for the lower one only below 50.
TEST_F(ContestTest, SharesAndJudging) {
    start();
    struct Case {
        bool upperVoted;
        int tens, units;
        const char* upper;  // the upper share's two digit pictures
        const char* lower;
        bool won;
    } cases[] = {
        {true, 5, 0, "51", "49", true},   // 50 : 50 goes to the upper entry
        {false, 5, 0, "51", "49", false},
        {false, 4, 3, "43", "57", true},  // the lower entry wins only below 50
        {false, 6, 9, "69", "31", false},
        {true, 4, 0, "40", "60", false},
        {true, 6, 5, "65", "35", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tens << c.units << (c.upperVoted ? " upper" : " lower"));
        // The score carries over from one vote to the next, so it starts from 0 in each case and
        // the check can expect exactly 1 or 0.
        GameData::getInstance()->setNIndexPingXuanJieGuo(0);
        game.sounds();
        // A face left visible by an earlier case could satisfy or spoil the checks below, so all
        // four are hidden first.
        for (bool upper : {true, false})
            for (const char* face : {"kaixin", "bukaixin"}) room()->panelNode(upper, face)->setVisible(false);
        room()->addBaiFenBi(c.upperVoted, c.tens, c.units);
        // The first character of a digit picture's file name is the digit itself. The left and
        // right pictures together give a text such as "51", and a missing picture makes it too
        // short to match.
        auto digits = [&](bool upper) {
            std::string d;
            for (const char* path : {"baifenbi/baifenbi_pingxuan/shuzi_zuo", "baifenbi/baifenbi_pingxuan/shuzi_you"})
                d += shown(upper, path).substr(0, 1);
            return d;
        };
        EXPECT_EQ(digits(true), c.upper);
        EXPECT_EQ(digits(false), c.lower);
        EXPECT_EQ(GameData::getInstance()->getNIndexPingXuanJieGuo(), c.won ? 1 : 0);
        const std::vector<std::string> sounds = game.sounds();
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), c.won ? "succeed.mp3" : "fail.mp3"), sounds.end());
        EXPECT_TRUE(room()->panelNode(c.upperVoted, c.won ? "kaixin" : "bukaixin")->isVisible())
            << "the face shows on the liked panel";
        EXPECT_FALSE(room()->panelNode(!c.upperVoted, "kaixin")->isVisible());
        EXPECT_TRUE(room()->panelNode(true, "baifenbi/baifenbi_pingxuan")->isVisible());
    }
}

TEST_F(ContestTest, OneVoteARoundAndTheNextRoundAfterTheSlide) {
    start();
    // The button's place is read once and then tapped, so the panels must have stopped moving by
    // now.
    game.wait(0.6f);
    const eng::Vec2 like = eng::worldCentreOf(room()->panelNode(false, "dianzan1_pingxuan"));
    game.tap(like);
    EXPECT_FALSE(room()->isVotingOpen());
    EXPECT_FALSE(room()->panelNode(false, "dianzan2_pingxuan")->isVisible());
    EXPECT_TRUE(room()->panelNode(true, "dianzan2_pingxuan")->isVisible());
    // The share of this vote is not fixed by the test, so the score and the digit are noted here
    // and the second tap is held against them.
    const int score = GameData::getInstance()->getNIndexPingXuanJieGuo();
    const std::string upperShare = shown(true, "baifenbi/baifenbi_pingxuan/shuzi_zuo");
    game.tap(eng::worldCentreOf(room()->panelNode(true, "dianzan1_pingxuan")));  // voting is closed
    EXPECT_EQ(GameData::getInstance()->getNIndexPingXuanJieGuo(), score);
    EXPECT_EQ(shown(true, "baifenbi/baifenbi_pingxuan/shuzi_zuo"), upperShare);
    // The two waits close in on the end of the slide: after 2.45 s the panels are beyond 850 on
    // either side and the round is still 1, and 0.1 s later the next round is open.
    game.wait(2.45f);
    EXPECT_LT(room()->panel(true)->getPositionX(), -850.f) << "sliding out";
    EXPECT_GT(room()->panel(false)->getPositionX(), 850.f);
    EXPECT_EQ(room()->getRound(), 1);
    game.wait(0.1f);
    EXPECT_EQ(room()->getRound(), 2);
    EXPECT_TRUE(room()->isVotingOpen());
    EXPECT_FALSE(room()->panelNode(true, "baifenbi/baifenbi_pingxuan")->isVisible());
}

// A score of 4 gives first place, 3 gives second, and both 2 and 0 give third. The picture list is
// emptied for each case so that index 0 is the box just made.
TEST_F(ContestTest, ThePodiumByScore) {
    struct Case {
        int score;
        int place;  // 1..3
        eng::Vec2 at;
    } cases[] = {{4, 1, {440, 330}}, {3, 2, {240, 290}}, {2, 3, {639, 260}}, {0, 3, {639, 260}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        GameData::getInstance()->bentoPictures.clear();
        giveBento();
        start();
        toCeremony();
        // The rounds were skipped without a vote, so the score is set by hand. This still decides
        // the place because the podium is filled later in the ceremony.
        GameData::getInstance()->setNIndexPingXuanJieGuo(c.score);
        EXPECT_TRUE(room()->getCeremonyRoot()->isVisible());
        // Counted from the start of the ceremony, the last countdown picture shows at 3.5 s, the
        // podium is filled by 4.1 s and the contest is finished by 4.7 s.
        game.wait(3.5f);
        EXPECT_TRUE(room()->ceremonyNode("daojishi/1_daojishi")->isVisible()) << "the countdown";
        game.wait(0.6f);
        eng::Node* mine = room()->ceremonyNode(("banjiangtai/biandang" + std::to_string(c.place)).c_str());
        ASSERT_EQ(mine->getChildrenCount(), 1u);
        auto* box = dynamic_cast<eng::Sprite*>(mine->getChildren()[0]);
        ASSERT_NE(box, nullptr);
        // The player's box is recognised by its texture, which must be the very one of the saved
        // picture; the contestants' boxes are recognised by their file names.
        EXPECT_EQ(box->getTexture(), GameData::getInstance()->bentoPictures[0]->getTexture());
        EXPECT_LT(box->getScaleY(), 0.f);
        EXPECT_EQ(mine->getPosition(), c.at);
        const std::string n = std::to_string(c.place);
        EXPECT_FALSE(room()->ceremonyNode(("banjiangtai/" + n + "_1_banjiangtai_pingxuan").c_str())->isVisible());
        for (int p = 1; p <= 3; ++p) {
            eng::Node* rays = room()->ceremonyNode(("banjiangtai/guang_banjiangtai_pingxuan" + std::to_string(p)).c_str());
            EXPECT_EQ(rays->getNumberOfRunningActions() > 0, p == c.place) << "rays turn at the player's place";
            if (p == c.place) continue;
            eng::Node* other = room()->ceremonyNode(("banjiangtai/biandang" + std::to_string(p)).c_str());
            ASSERT_EQ(other->getChildrenCount(), 1u) << "a contestant on place " << p;
            EXPECT_NE(pictureOf(other->getChildren()[0]).find("_pingxuan.png"), std::string::npos);
        }
        EXPECT_FALSE(room()->isFinished());
        game.wait(0.6f);
        EXPECT_TRUE(room()->isFinished());
        EXPECT_TRUE(MenuLayer::gameMenuLayer->isVisible()) << "the menu bar is back";
    }
}

// In the drawn frame: the veil darkens the show picture once the podium is up; the player's own
// box is a little larger than the contestants', stands in the middle of its rays, and nothing is
// drawn over it.
TEST_F(ContestTest, TheVeilDarkensTheShowAndThePlayersBoxIsTheHero) {
    const eng::Vec2 backdrop{100, 700};
    // Gives the sum of red, green and blue at a point in game coordinates, where y runs upwards
    // while the frame's rows run downwards from the top. For {100, 700} the row is 1024 - 1 - 700
    // = 323 and the byte index (323 x 768 + 100) x 4 = 992656.
    auto pixel = [this](const std::vector<uint8_t>& frame, eng::Vec2 at) {
        const std::size_t i = (static_cast<std::size_t>(1024 - 1 - static_cast<int>(at.y)) * 768 + static_cast<int>(at.x)) * 4;
        return frame[i] + frame[i + 1] + frame[i + 2];
    };
    for (int score : {4, 3, 0}) {
        SCOPED_TRACE(score);
        GameData::getInstance()->bentoPictures.clear();
        giveBento();
        start();
        toCeremony();
        GameData::getInstance()->setNIndexPingXuanJieGuo(score);
        // The frames at 3.9 s and 4.1 s lie on either side of the podium's appearance, and the
        // second is still before the contest finishes.
        game.wait(3.9f);
        const std::vector<uint8_t> before = game.render();
        game.wait(0.2f);
        ASSERT_TRUE(room()->ceremonyNode("banjiangtai")->isVisible());
        ASSERT_FALSE(room()->isFinished());
        const std::vector<uint8_t> after = game.render();
        EXPECT_LT(pixel(after, backdrop), pixel(before, backdrop) * 0.7) << "the veil is drawn over the show";

        // The box's own pixels in the frame.
        int left = 768, right = -1, top = 1024, bottom = -1, count = 0;
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 768; ++x) {
                const uint8_t* p = &after[(static_cast<std::size_t>(y) * 768 + x) * 4];
                // Each channel may be off by up to 3, so red counts from 17 to 23.
                if (std::abs(p[0] - kBentoColour.r) > 3 || std::abs(p[1] - kBentoColour.g) > 3 ||
                    std::abs(p[2] - kBentoColour.b) > 3)
                    continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
                ++count;
            }
        // With no matching pixel, right is still -1 and the width below would come out as -768, so
        // this has to be settled first.
        ASSERT_GE(right, 0) << "the box is drawn";
        const float width = static_cast<float>(right - left + 1), height = static_cast<float>(bottom - top + 1);
        EXPECT_GE(width, 150.f) << "as wide as a contestant's box";
        EXPECT_GE(height, 133.f) << "as tall as a contestant's box";
        // Anything drawn over the box lowers the count but not the rectangle around it. A box of
        // 150 x 133 has 19950 pixels, of which at least 19750 must match.
        EXPECT_GE(count, static_cast<int>(width * height * 0.99f)) << "nothing covers the box";
        const int place = score == 4 ? 1 : score == 3 ? 2 : 3;
        const eng::Vec2 rays =
            eng::worldCentreOf(room()->ceremonyNode(("banjiangtai/guang_banjiangtai_pingxuan" + std::to_string(place)).c_str()));
        // Both edges are pixels inside the box, hence the added 1: columns 100 to 249 have their
        // middle at 175. The line for y also turns the rows, counted from the top, into heights
        // from the bottom.
        EXPECT_NEAR((left + right + 1) * 0.5f, rays.x, 1.5f) << "in the middle of its rays";
        EXPECT_NEAR(1024.f - (top + bottom + 1) * 0.5f, rays.y, 1.5f);
        // The contestants' boxes stand in the middle of their own rays.
        for (int p = 1; p <= 3; ++p) {
            if (p == place) continue;
            eng::Node* other = room()->ceremonyNode(("banjiangtai/biandang" + std::to_string(p)).c_str());
            ASSERT_EQ(other->getChildrenCount(), 1u);
            const eng::Vec2 centre = eng::worldCentreOf(other->getChildren()[0]);
            const eng::Vec2 own =
                eng::worldCentreOf(room()->ceremonyNode(("banjiangtai/guang_banjiangtai_pingxuan" + std::to_string(p)).c_str()));
            EXPECT_NEAR(centre.x, own.x, 0.5f) << "place " << p;
            EXPECT_NEAR(centre.y, own.y, 0.5f) << "place " << p;
        }
    }
}

// No vote is cast, so the player comes third. The holder there stays empty, the placeholder that a
// real box would hide stays visible, and the ceremony still runs to its end.
TEST_F(ContestTest, WithoutALunchBoxThePlayersPlaceKeepsItsPlaceholder) {
    GameData::getInstance()->bentoPictures.clear();
    start();
    toCeremony();
    game.wait(5.f);
    EXPECT_EQ(room()->ceremonyNode("banjiangtai/biandang3")->getChildrenCount(), 0u);
    EXPECT_TRUE(room()->ceremonyNode("banjiangtai/3_1_banjiangtai_pingxuan")->isVisible());
    EXPECT_TRUE(room()->isFinished());
}

TEST_F(ContestTest, ASecondVisitStartsFromRoundOneWithNoScore) {
    start();
    GameData::getInstance()->setNIndexPingXuanJieGuo(3);
    room()->RandShiwuType(2);
    // The score and the static pointer are checked while the player is in the other room, so the
    // reset must have happened by then and not only on the way back into the contest.
    game.room(kRoomArrangement);
    EXPECT_EQ(GameData::getInstance()->getNIndexPingXuanJieGuo(), 0);
    EXPECT_EQ(PingXuan::gamePingXuan, nullptr);
    start();
    EXPECT_EQ(room()->getRound(), 1);
    EXPECT_EQ(PingXuan::gamePingXuan, room());
}

}  // namespace
