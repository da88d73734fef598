// The skeletal animation runtime: loading, poses, tracks and queues in simulated time, the
// completion listener, unknown names and bad files; and the title character's assets.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Director.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SkeletonAnimation.h"
#include "platform/Sprite.h"
#include "platform/TextureCache.h"
#include "tests/support/EngineStage.h"
#include "tests/support/GameHarness.h"

using namespace eng;

namespace {

// Two bones; "turn" spins the arm 0 -> 90 degrees over 1 s, "lift" moves the body up 10 over
// 0.5 s, "blink" is 0.25 s and "still" has no length.
const char* kSkeleton = R"({
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 20, "region": "body"},
    {"name": "arm", "parent": "body", "x": 5, "rotation": 10, "region": "arm", "z": 1}
  ],
  "animations": {
    "turn": {"duration": 1, "timelines": [{"bone": "arm", "rotate": [[0, 0], [1, 90]]}]},
    "lift": {"duration": 0.5, "timelines": [{"bone": "body", "translate": [[0, 0, 0], [0.5, 0, 10]]}]},
    "blink": {"duration": 0.25, "timelines": [{"bone": "body", "scale": [[0, 1, 1], [0.25, 1, 0.5]]}]},
    "still": {"duration": 0}
  }
})";
// The first line names the picture, lines starting with # are skipped, and the rest read name, x,
// y, width, height. The body takes columns 0 to 7 and the arm 8 to 11, so together they fill the
// 12 by 8 picture that SetUp() writes.
const char* kAtlas = "pic.png\n# name x y w h\nbody 0 0 8 8\narm 8 0 4 8\n";

class SkeletonTest : public test::EngineStage {
protected:
    // The base class goes first, because it makes the scene that load() adds to. The three files
    // are then in place before a test body runs.
    void SetUp() override {
        EngineStage::SetUp();
        dir = test::makeTempDir("skeleton");
        // 12 x 8 pixels of four bytes, each 200: enough for the tests that look at bones and
        // timing, not at pixels.
        std::vector<uint8_t> rgba(12 * 8 * 4, 200);
        ASSERT_TRUE(writePngFile(dir + "/pic.png", 12, 8, rgba.data()));
        write("skel.json", kSkeleton);
        write("skel.atlas", kAtlas);
    }
    // The stream is a temporary, so it is closed at the end of the statement and the file is
    // complete before a load reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
    // The skeleton joins the running scene, so the frames stepped by wait() drive it. The scene
    // keeps it, and tests use the plain pointer.
    SkeletonAnimation* load(const std::string& json = "skel.json", const std::string& atlas = "skel.atlas") {
        SkeletonAnimation* s = SkeletonAnimation::createWithJsonFile(dir + "/" + json, dir + "/" + atlas);
        scene->addChild(s);
        return s;
    }
    std::string dir;
};

TEST_F(SkeletonTest, LoadsBonesRegionsAndTheSetupPose) {
    SkeletonAnimation* s = load();
    Node* body = s->findBone("body");
    Node* arm = s->findBone("arm");
    ASSERT_TRUE(body && arm);
    EXPECT_EQ(arm->getParent(), body);
    EXPECT_EQ(body->getPosition(), Vec2(0, 20));
    EXPECT_FLOAT_EQ(arm->getRotation(), 10);
    EXPECT_EQ(arm->getLocalZOrder(), 1);
    // A region hangs below its bone as a child sprite with the region's name; here bone and region
    // are both called "arm".
    auto* armPicture = dynamic_cast<Sprite*>(arm->getChildByName("arm"));
    ASSERT_NE(armPicture, nullptr);
    EXPECT_EQ(armPicture->getContentSize(), Size(4, 8));
    // The names come back sorted, not in the file's order of turn, lift, blink, still.
    EXPECT_EQ(s->getAnimationNames(), (std::vector<std::string>{"blink", "lift", "still", "turn"}));
    EXPECT_FLOAT_EQ(s->getAnimationDuration("lift"), 0.5f);
    EXPECT_EQ(s->findBone("tail"), nullptr);
}

TEST_F(SkeletonTest, TracksPlayTogetherAndHoldTheLastPoseOfAOneShot) {
    SkeletonAnimation* s = load();
    ASSERT_TRUE(s->setAnimation(0, "turn", false));
    ASSERT_TRUE(s->setAnimation(1, "lift", false));
    // A quarter of the way through, turn adds 90 x 0.25 = 22.5 to the arm's setup rotation of 10.
    // The lift is half over, so the body stands at 20 + 5 = 25.
    wait(0.25f);
    EXPECT_NEAR(s->findBone("arm")->getRotation(), 10 + 22.5f, 0.5f);
    EXPECT_NEAR(s->findBone("body")->getPositionY(), 25, 0.2f);
    // At 1.25 s both one-shots are over and their last keys stay applied on top of the setup pose:
    // 10 + 90 and 20 + 10.
    wait(1.f);
    EXPECT_FLOAT_EQ(s->findBone("arm")->getRotation(), 100);
    EXPECT_FLOAT_EQ(s->findBone("body")->getPositionY(), 30);
    // Clearing puts the setup pose back at once; no frame is stepped before the checks.
    s->clearTracks();
    EXPECT_FLOAT_EQ(s->findBone("arm")->getRotation(), 10);
    EXPECT_EQ(s->getCurrentAnimation(0), "");
}

TEST_F(SkeletonTest, QueueStartsAfterTheEntryBeforePlusItsDelay) {
    SkeletonAnimation* s = load();
    std::vector<std::string> done;
    s->setCompleteListener([&](int track, const std::string& name) {
        done.push_back(std::to_string(track) + " " + name);
    });
    // The lift runs from 0 to 0.5, the blink from 0.5 + 0.5 = 1.0 to 1.25, then the turn loops.
    // The waits below look at 0.4, 0.6, 1.1 and 1.35 s.
    s->setAnimation(0, "lift", false);
    s->addAnimation(0, "blink", false, 0.5f);
    s->addAnimation(0, "turn", true);
    wait(0.4f);
    EXPECT_EQ(s->getCurrentAnimation(0), "lift");
    wait(0.2f);  // lift over at 0.5, blink waits until 1.0
    // In the gap between two entries the track reports an empty name, although the blink and the
    // turn are still queued.
    EXPECT_EQ(s->getCurrentAnimation(0), "");
    EXPECT_EQ(done, (std::vector<std::string>{"0 lift"}));
    wait(0.5f);
    EXPECT_EQ(s->getCurrentAnimation(0), "blink");
    wait(0.25f);  // blink over at 1.25, turn follows at once
    EXPECT_EQ(s->getCurrentAnimation(0), "turn");
    EXPECT_EQ(done, (std::vector<std::string>{"0 lift", "0 blink"}));

    // On an idle track a queued animation waits for its delay alone.
    s->addAnimation(3, "blink", false, 0.3f);
    // The looks at 0.25 s and 0.35 s lie on either side of the 0.3 s delay.
    wait(0.25f);
    EXPECT_EQ(s->getCurrentAnimation(3), "");
    wait(0.1f);
    EXPECT_EQ(s->getCurrentAnimation(3), "blink");
}

TEST_F(SkeletonTest, LoopCompletesEveryPassEvenWithinOneLongStep) {
    SkeletonAnimation* s = load();
    int passes = 0;
    s->setCompleteListener([&](int, const std::string& name) { passes += name == "blink"; });
    s->setAnimation(0, "blink", true);
    // Passes end at 0.25, 0.5, 0.75 and 1.0 s, which makes four; the fifth is then 0.05 s old.
    wait(1.05f);
    EXPECT_EQ(passes, 4);
    // One step of a whole second holds four ends of a 0.25 s pass, and the listener must hear of
    // each, not just once for the step.
    director->step(1.f);  // a stalled frame
    EXPECT_EQ(passes, 8);
    EXPECT_EQ(s->getCurrentAnimation(0), "blink");
    // A loop with something queued ends at the end of its current pass.
    s->addAnimation(0, "lift", false);
    // At 2.05 s the ninth pass has 0.2 s left. After 0.1 s it still plays, and after 0.25 s the
    // queued lift has taken over.
    wait(0.1f);
    EXPECT_EQ(s->getCurrentAnimation(0), "blink");
    wait(0.15f);
    EXPECT_EQ(s->getCurrentAnimation(0), "lift");
}

TEST_F(SkeletonTest, ListenerStartsTheNextAnimation) {
    SkeletonAnimation* s = load();
    // The food choice character: every completion picks the next one-shot.
    std::vector<std::string> order = {"lift", "lift", "turn", "blink"};
    // Counts how much of the order has been handed out. Once it reaches four the listener starts
    // nothing more, so the opening blink and four picks give five completions.
    std::size_t next = 0;
    std::vector<std::string> played;
    s->setCompleteListener([&](int track, const std::string& name) {
        played.push_back(name);
        if (next < order.size()) s->setAnimation(track, order[next++], false);
    });
    s->setAnimation(0, "blink", false);
    // The sum of the five lengths in playing order, with 0.1 s to spare. A frame lost at each
    // handover would eat into that spare time.
    wait(0.25f + 0.5f + 0.5f + 1.f + 0.25f + 0.1f);
    EXPECT_EQ(played, (std::vector<std::string>{"blink", "lift", "lift", "turn", "blink"}));

    // A listener that queues at completion: the queued one follows at once, even after a loop.
    played.clear();
    s->setCompleteListener([&](int track, const std::string& name) {
        played.push_back(name);
        if (name == "blink") s->addAnimation(track, "lift", false);
    });
    // The first pass ends at 0.25 s and the listener queues the lift there. At 0.3 s the lift must
    // already play instead of a second pass of the loop.
    s->setAnimation(0, "blink", true);
    wait(0.3f);
    EXPECT_EQ(s->getCurrentAnimation(0), "lift");

    // Clearing from the listener stops the track; the listener may replace itself meanwhile.
    s->setCompleteListener([&, tag = std::string(64, 'x')](int track, const std::string&) {
        // This drops the listener while its own body is running, yet the captured tag is read two
        // lines further on. The callable must therefore stay alive until the call returns. At 64
        // characters the tag is too long for the usual in-place storage of a string, so its memory
        // would be released with it.
        s->setCompleteListener(nullptr);
        s->clearTrack(track);
        played.push_back(tag.substr(0, 4));
    });
    // A looped animation without length has no time to use up, so clearing the track from the
    // listener has to end it for good.
    s->setAnimation(0, "still", true);
    wait(0.1f);
    EXPECT_EQ(s->getCurrentAnimation(0), "");
    EXPECT_EQ(played.back(), "xxxx");
}

TEST_F(SkeletonTest, UnknownAnimationLeavesTheTrackAsItWas) {
    SkeletonAnimation* s = load();
    s->setAnimation(0, "turn", true);
    // Capturing starts after the valid call, so the count covers the two refused calls, one line
    // with the quoted name for each.
    LogCapture log;
    EXPECT_FALSE(s->setAnimation(0, "dance", false));
    EXPECT_FALSE(s->addAnimation(0, "dance", false, 1.f));
    EXPECT_EQ(log.count("\"dance\""), 2u);
    EXPECT_EQ(s->getCurrentAnimation(0), "turn");
    wait(0.5f);
    // The turn was not restarted or replaced: half a second in, the arm is at 10 + 45 = 55.
    EXPECT_NEAR(s->findBone("arm")->getRotation(), 55, 1);
}

// The sheet is decoded once, however many skeletons cut their regions from it, and each region
// holds the sheet's own pixels (partly transparent ones included) from its place in the sheet.
TEST_F(SkeletonTest, RegionsAreCutFromOneDecodedSheet) {
    constexpr int W = 12, H = 8;
    std::vector<uint8_t> rgba(W * H * 4);
    for (int i = 0; i < W * H; ++i) {
        rgba[i * 4] = static_cast<uint8_t>(i * 5);
        rgba[i * 4 + 1] = static_cast<uint8_t>(255 - i * 3);
        rgba[i * 4 + 2] = static_cast<uint8_t>(i * 11);
        // The alpha cycles through clear, opaque and two partly transparent values: pixels 0 to 3
        // get 0, 255, 42 and 43. A lost or doubled alpha conversion would therefore show in the
        // comparison.
        rgba[i * 4 + 3] = static_cast<uint8_t>(i % 4 == 0 ? 0 : i % 4 == 1 ? 255 : 40 + i);
    }
    // Replaces the plain picture from SetUp() before anything is loaded, so these are the pixels
    // that get decoded.
    ASSERT_TRUE(writePngFile(dir + "/pic.png", W, H, rgba.data()));
    // The texture cache is shared, so the test compares the counter before and after instead of
    // expecting a fixed value.
    const std::size_t decoded = TextureCache::getInstance()->decodedCount();
    SkeletonAnimation* first = load();
    SkeletonAnimation* second = load();
    EXPECT_EQ(TextureCache::getInstance()->decodedCount() - decoded, 1u);
    // These rectangles repeat those in kAtlas and must change together with them.
    struct Region {
        const char* name;
        int x, y, w, h;
    };
    for (const Region& r : {Region{"body", 0, 0, 8, 8}, Region{"arm", 8, 0, 4, 8}}) {
        SCOPED_TRACE(r.name);
        std::vector<uint8_t> cut;
        // Copies the region row by row. For the arm, row 1 is bytes (12 + 8) x 4 = 80 up to (12 +
        // 12) x 4 = 96: four pixels.
        for (int y = r.y; y < r.y + r.h; ++y)
            cut.insert(cut.end(), rgba.begin() + (y * W + r.x) * 4, rgba.begin() + (y * W + r.x + r.w) * 4);
        // The expected pixels pass through a texture as well, so both sides are compared in the
        // form a texture stores.
        RefPtr<Texture> expected(Texture::createWithData(cut.data(), r.w, r.h));
        for (SkeletonAnimation* s : {first, second}) {
            auto* sprite = dynamic_cast<Sprite*>(s->findBone(r.name)->getChildByName(r.name));
            ASSERT_NE(sprite, nullptr);
            const Texture* t = sprite->getTexture();
            ASSERT_EQ(t->getPixelsWide(), r.w);
            ASSERT_EQ(t->getPixelsHigh(), r.h);
            EXPECT_TRUE(std::equal(t->data(), t->data() + r.w * r.h, expected->data()));
            EXPECT_EQ(t->isOpaque(), expected->isOpaque());
        }
    }
}

TEST_F(SkeletonTest, BadFilesGiveAnEmptySkeletonAndOneLogLine) {
    struct Case {
        const char* what;
        std::string json, atlas;       // written as bad.json / bad.atlas; empty: not written
        std::string jsonFile = "bad.json", atlasFile = "bad.atlas";
        std::string named;             // the file the log line names
    } cases[] = {
        {"no skeleton", "", kAtlas, "none.json", "bad.atlas", "none.json"},
        {"no atlas", kSkeleton, "", "bad.json", "none.atlas", "none.atlas"},
        {"not json", "{\"bones\": [", kAtlas, "bad.json", "bad.atlas", "bad.json"},
        {"bones not a list", R"({"bones": 3})", kAtlas, "bad.json", "bad.atlas", "bad.json"},
        {"bone without name", R"({"bones": [{"x": 1}]})", kAtlas, "bad.json", "bad.atlas", "bad.json"},
        {"unknown parent", R"({"bones": [{"name": "a", "parent": "b"}]})", kAtlas, "bad.json", "bad.atlas", "bad.json"},
        {"bone twice", R"({"bones": [{"name": "a"}, {"name": "a"}]})", kAtlas, "bad.json", "bad.atlas", "bad.json"},
        {"unknown region", R"({"bones": [{"name": "a", "region": "zz"}]})", kAtlas, "bad.json", "bad.atlas", "bad.json"},
        {"key of wrong size", R"({"bones": [{"name": "a"}], "animations": {"x": {"duration": 1,
            "timelines": [{"bone": "a", "rotate": [[0, 1, 2]]}]}}})", kAtlas, "bad.json", "bad.atlas", "bad.json"},
        {"keys out of order", R"({"bones": [{"name": "a"}], "animations": {"x": {"duration": 1,
            "timelines": [{"bone": "a", "rotate": [[1, 0], [0, 1]]}]}}})", kAtlas, "bad.json", "bad.atlas", "bad.json"},
        {"negative duration", R"({"bones": [{"name": "a"}], "animations": {"x": {"duration": -1}}})", kAtlas,
         "bad.json", "bad.atlas", "bad.json"},
        {"text for a number", R"({"bones": [{"name": "a", "x": "left"}]})", kAtlas, "bad.json", "bad.atlas", "bad.json"},
        {"huge offset", R"({"bones": [{"name": "a", "x": 1e39}]})", kAtlas, "bad.json", "bad.atlas", "bad.json"},
        {"huge z", R"({"bones": [{"name": "a", "z": 1e20}]})", kAtlas, "bad.json", "bad.atlas", "bad.json"},
        {"huge scale", R"({"bones": [{"name": "a", "scaleY": -1e30}]})", kAtlas, "bad.json", "bad.atlas", "bad.json"},
        {"huge duration", R"({"bones": [{"name": "a"}], "animations": {"x": {"duration": 1e39}}})", kAtlas,
         "bad.json", "bad.atlas", "bad.json"},
        {"huge key", R"({"bones": [{"name": "a"}], "animations": {"x": {"duration": 1,
            "timelines": [{"bone": "a", "translate": [[0, 0, 1e39]]}]}}})", kAtlas, "bad.json", "bad.atlas", "bad.json"},
        {"number overflow", R"({"bones": [{"name": "a", "rotation": 1e400}]})", kAtlas, "bad.json", "bad.atlas",
         "bad.json"},
        {"atlas line short", kSkeleton, "pic.png\nbody 0 0 8\n", "bad.json", "bad.atlas", "bad.atlas"},
        {"region outside", kSkeleton, "pic.png\nbody 0 0 8 8\narm 10 0 4 8\n", "bad.json", "bad.atlas", "bad.json"},
        {"region overflow", kSkeleton, "pic.png\nbody 2147483647 0 8 8\narm 0 0 4 8\n", "bad.json", "bad.atlas",
         "bad.json"},
        {"empty atlas", kSkeleton, "# nothing\n", "bad.json", "bad.atlas", "bad.atlas"},
        {"atlas picture missing", kSkeleton, "gone.png\nbody 0 0 8 8\n", "bad.json", "bad.atlas", "gone.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Files of the case before must go, because an empty text writes nothing and the old file
        // would be read in its place.
        std::remove((dir + "/bad.json").c_str());
        std::remove((dir + "/bad.atlas").c_str());
        if (!c.json.empty()) write("bad.json", c.json);
        if (!c.atlas.empty()) write("bad.atlas", c.atlas);
        LogCapture log;
        SkeletonAnimation* s = load(c.jsonFile, c.atlasFile);
        ASSERT_NE(s, nullptr);
        std::size_t skeletonLines = 0;
        // Lines with other tags are not counted, so another part of the engine may log about the
        // same file.
        for (const auto& line : log.lines()) skeletonLines += line.tag == "skeleton";
        EXPECT_EQ(skeletonLines, 1u);
        // The file named is where the fault shows. In "region outside" the atlas reads well, but
        // 10 + 4 is past the picture's 12 columns, and the skeleton file is the one named.
        EXPECT_TRUE(log.contains(c.named));
        // A bad entry leaves nothing half built: no bones and no animation names, even when the
        // entries before it were good.
        EXPECT_EQ(s->getChildrenCount(), 0u);
        EXPECT_TRUE(s->getAnimationNames().empty());
        // An empty skeleton must still take calls and frames; it refuses the animation and steps
        // on.
        EXPECT_FALSE(s->setAnimation(0, "turn", true));
        wait(0.1f);
        s->removeFromParent();
    }
}

// The character of the title and food choice rooms, from the asset pack.
TEST_F(SkeletonTest, TitleCharacterHasItsAnimations) {
    LogCapture log;
    SkeletonAnimation* c = SkeletonAnimation::createWithJsonFile("corlabiandan_renwu.json", "corlabiandan_renwu.atlas");
    scene->addChild(c);
    // The text is read only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    for (const char* name : {"daiji", "chijing", "chixuchijing", "xiao", "chixuxiao"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(c->hasAnimation(name));
        EXPECT_GT(c->getAnimationDuration(name), 0.5f);
    }
    for (const char* bone : {"body", "head", "arm_left", "arm_right"}) EXPECT_NE(c->findBone(bone), nullptr) << bone;
    int completions = 0;
    c->setCompleteListener([&](int, const std::string&) { ++completions; });
    c->setAnimation(0, "xiao", false);
    // Three frames past the end: the one-shot has completed and must not report a second time.
    wait(c->getAnimationDuration("xiao") + 0.05f);
    EXPECT_EQ(completions, 1);
}

}  // namespace
