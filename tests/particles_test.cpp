// Particle systems: effect files, emission and lifetimes in simulated time, bad files, drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/ParticleSystem.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/TextureCache.h"
#include "tests/support/EngineStage.h"
#include "tests/support/GameHarness.h"

using namespace eng;

namespace {

// Test stage whose random source is seeded before each test, so spread in emission and lifetimes
// repeats from run to run and the count thresholds in the tests stay stable.
class ParticlesTest : public test::EngineStage {
protected:
    void SetUp() override {
        EngineStage::SetUp();
        seedRandom(7);
    }
};

// Wraps key and value elements in a well-formed envelope. The body goes in verbatim, so a bad-file
// case built with it is wrong only in the entry it passes.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n" + body + "</dict>\n</plist>\n";
}

TEST_F(ParticlesTest, FireworkBurstsFallsSilentAndRemovesItself) {
    ParticleSystem* burst = ParticleSystem::create("cloth_stars.plist");
    ASSERT_TRUE(burst->isActive());
    ASSERT_NE(burst->getTexture(), nullptr);
    EXPECT_GT(burst->getDuration(), 0.f);
    burst->setAutoRemoveOnFinish(true);
    scene->addChild(burst);
    wait(0.2f);
    EXPECT_GT(burst->getParticleCount(), 20);
    // Waits the full duration on top of the 0.2 s already spent, so emission has ended whatever
    // the rounding to frames.
    wait(burst->getDuration());
    EXPECT_FALSE(burst->isActive());
    const int afterEmission = burst->getParticleCount();
    EXPECT_GT(afterEmission, 0);  // the stars still fly after the emission ends
    // Removal from the scene drops the parent's reference; this one keeps the object alive for the
    // checks that follow.
    RefPtr<ParticleSystem> keep(burst);
    // No star can outlive life plus variance, and the last was born before this wait began; 0.1 s
    // covers frame rounding.
    wait(burst->getConfig().life + burst->getConfig().lifeVariance + 0.1f);
    EXPECT_EQ(burst->getParticleCount(), 0);
    EXPECT_EQ(burst->getParent(), nullptr);
}

TEST_F(ParticlesTest, SteamRunsForEverWithinItsParticleBudget) {
    ParticleSystem* steam = ParticleSystem::create("zhenglianqi_android.plist");
    ASSERT_NE(steam->getTexture(), nullptr);
    // A negative duration stands for endless emission.
    EXPECT_LT(steam->getDuration(), 0.f);
    scene->addChild(steam);
    int most = 0;
    // Samples ten simulated seconds at half-second intervals. The budget must hold at each sample,
    // while the peak shows that the effect really emits.
    for (int i = 0; i < 20; ++i) {
        wait(0.5f);
        most = std::max(most, steam->getParticleCount());
        ASSERT_LE(steam->getParticleCount(), steam->getConfig().maxParticles);
    }
    EXPECT_TRUE(steam->isActive());
    EXPECT_GT(most, 10);
    // Puffs rise.
    float meanY = 0;
    for (const auto& p : steam->getParticles()) meanY += p.pos.y;
    // With no particles this divides zero by zero, and the comparison with NaN fails the test too.
    EXPECT_GT(meanY / static_cast<float>(steam->getParticleCount()), 10.f);
}

TEST_F(ParticlesTest, SameSeedSameParticles) {
    // Reseeds, plays 0.3 s and returns x, y, size and red for each particle in list order, so
    // comparing two runs also compares particle count and order. The emitter is removed so that
    // the next run does not share the scene with it.
    auto run = [&] {
        seedRandom(42);
        ParticleSystem* s = ParticleSystem::create("cloth_stars.plist");
        scene->addChild(s);
        wait(0.3f);
        std::vector<float> out;
        for (const auto& p : s->getParticles()) out.insert(out.end(), {p.pos.x, p.pos.y, p.size, p.color[0]});
        s->removeFromParent();
        return out;
    };
    const auto first = run();
    // Two empty results would compare equal and prove nothing.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, run());
}

TEST_F(ParticlesTest, StepsFollowSpeedGravityAndLife) {
    // One particle flies along +x at 100 units per second while gravity pulls it down. Size and
    // alpha change over its one second of life, and the unknown key and the flag must not make
    // parsing fail.
    const std::string text = plist(
        "<key>maxParticles</key><integer>1</integer>\n<key>emissionRate</key><real>60</real>\n"
        "<key>duration</key><real>0.01</real>\n<key>life</key><real>1</real>\n"
        "<key>speed</key><real>100</real>\n<key>angle</key><real>0</real>\n"
        "<key>gravityY</key><real>-60</real>\n<key>startSize</key><real>10</real>\n"
        "<key>endSize</key><real>30</real>\n<key>endColorAlpha</key><real>0</real>\n"
        "<key>unknownKey</key><string>ignored</string>\n<key>flag</key><true/>\n");
    ParticleConfig config;
    std::string error;
    ASSERT_TRUE(ParticleSystem::parse(text, config, error)) << error;
    EXPECT_EQ(config.maxParticles, 1);
    EXPECT_FLOAT_EQ(config.gravity.y, -60.f);
    EXPECT_EQ(config.texture, "");  // a plain dot
    ParticleSystem* s = ParticleSystem::createWithConfig(config);
    scene->addChild(s);
    director->step(kFrame);  // born this frame, moved by one step
    ASSERT_EQ(s->getParticleCount(), 1);
    // Together with the step above this makes 0.5 s, the 30 steps used in the expected y.
    wait(0.5f - kFrame);
    const auto& p = s->getParticles().front();
    // Explicit Euler with the velocity updated first: x = 100 t, y = -60 * dt^2 * n(n+1)/2.
    EXPECT_NEAR(p.pos.x, 50.f, 0.5f);
    // Gives -7.75, where the continuous formula would give -7.5; the tolerance of 0.2 tells the
    // two apart.
    EXPECT_NEAR(p.pos.y, -60.f * kFrame * kFrame * 30 * 31 / 2, 0.2f);
    // Halfway through life: 10 + (30 - 10) * 0.5 = 20. Alpha likewise goes from 1 to 0 and stands
    // at 0.5.
    EXPECT_NEAR(p.size, 20.f, 0.5f);
    EXPECT_NEAR(p.color[3], 0.5f, 0.02f);
    // Brings the age to about 1.1 s, past the life of 1 s.
    wait(0.6f);
    EXPECT_EQ(s->getParticleCount(), 0);
    EXPECT_FALSE(s->isActive());
}

TEST_F(ParticlesTest, StopLetsParticlesDieAndResetStartsAgain) {
    ParticleSystem* steam = ParticleSystem::create("zhenglianqi_android.plist");
    scene->addChild(steam);
    wait(1.f);
    ASSERT_GT(steam->getParticleCount(), 0);
    steam->stopSystem();
    const int atStop = steam->getParticleCount();
    director->step(kFrame);
    // A stopped system emits nothing more, so the count can only stay or fall.
    EXPECT_LE(steam->getParticleCount(), atStop);
    wait(3.f);
    EXPECT_EQ(steam->getParticleCount(), 0);
    EXPECT_EQ(steam->getParent(), scene);  // not asked to remove itself
    // Works on the same node, which is still in the scene and so keeps being stepped.
    steam->resetSystem();
    EXPECT_TRUE(steam->isActive());
    wait(0.5f);
    EXPECT_GT(steam->getParticleCount(), 0);
}

TEST_F(ParticlesTest, BadFilesGiveAnInactiveSystemAndOneLogLine) {
    const std::string dir = test::makeTempDir("particles");
    // The first cases break the file or its structure, the later ones a single value. 1e39 and
    // -1e300 do not fit a float, whose limit is about 3.4e38, whereas 5e7 does fit and has to be
    // refused for its size.
    struct Case {
        const char* name;
        std::string text;  // empty: no file at all
    } cases[] = {
        {"missing.plist", ""},
        {"not_xml.plist", "emissionRate = 10"},
        {"no_dict.plist", "<plist><array></array></plist>"},
        {"unclosed.plist", "<plist><dict><key>life</key><real>1</real>"},
        {"bad_number.plist", plist("<key>life</key><real>long</real>\n")},
        {"key_without_value.plist", plist("<key>life</key>\n")},
        {"array_value.plist", plist("<key>life</key><array></array>\n")},
        {"huge_life.plist", plist("<key>life</key><real>1e39</real>\n")},
        {"huge_speed.plist", plist("<key>speed</key><real>-1e300</real>\n")},
        {"huge_size.plist", plist("<key>startSize</key><real>5e7</real>\n")},
        {"nan_angle.plist", plist("<key>angle</key><real>nan</real>\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // create() reads it.
        if (!c.text.empty()) std::ofstream(path) << c.text;
        // Made anew for each case and before create(), so the count covers this file's messages
        // alone.
        LogCapture log;
        ParticleSystem* s = ParticleSystem::create(path);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->isActive());
        EXPECT_EQ(log.count(c.name), 1u);
        scene->addChild(s);
        wait(0.2f);
        // A reset must not bring a failed system to life.
        s->resetSystem();
        wait(0.2f);
        EXPECT_FALSE(s->isActive());
        EXPECT_EQ(s->getParticleCount(), 0);
        Renderer renderer;
        renderer.render(scene, 64, 64);
        s->setAutoRemoveOnFinish(true);  // a firework that never went off still goes away
        // Holds the system past its removal in the next step, so getParent() can still be asked.
        RefPtr<ParticleSystem> keep(s);
        director->step(kFrame);
        EXPECT_EQ(s->getParent(), nullptr);
    }
}

TEST_F(ParticlesTest, HugeParticleBudgetIsBounded) {
    ParticleConfig config;
    std::string error;
    // The number still fits a 32-bit int, so this exercises the upper bound and not a failed
    // conversion.
    ASSERT_TRUE(ParticleSystem::parse(plist("<key>maxParticles</key><integer>2000000000</integer>\n"), config, error));
    EXPECT_LE(config.maxParticles, 10000);
    ASSERT_TRUE(ParticleSystem::parse(plist("<key>maxParticles</key><integer>-5</integer>\n"), config, error));
    EXPECT_EQ(config.maxParticles, 0);
}

// A rate so large that subtracting one particle's worth from the counter changes nothing: one
// frame still ends, with the budget full.
TEST_F(ParticlesTest, HugeEmissionRateFillsTheBudgetAndTheFrameEnds) {
    const std::string dir = test::makeTempDir("particles");
    // At 1e10 per second one particle is worth 1e-10 s, too little to change a float holding a
    // frame of about 0.0167 s. Life of 2 s outlasts the wait, so the full 40 remain.
    std::ofstream(dir + "/torrent.plist") << plist(
        "<key>maxParticles</key><integer>40</integer>\n<key>emissionRate</key><real>1e10</real>\n"
        "<key>life</key><real>2</real>\n");
    ParticleSystem* s = ParticleSystem::create(dir + "/torrent.plist");
    ASSERT_TRUE(s->isActive());
    scene->addChild(s);
    wait(0.1f);
    EXPECT_EQ(s->getParticleCount(), 40);
    ParticleConfig config;
    config.maxParticles = 5;
    // Close to the largest float, and set directly in the config, so no parsing stands between
    // this rate and the emitter.
    config.emissionRate = 3e38f;
    ParticleSystem* flood = ParticleSystem::createWithConfig(config);
    scene->addChild(flood);
    wait(0.1f);
    EXPECT_EQ(flood->getParticleCount(), 5);
}

TEST_F(ParticlesTest, ParticlesAreDrawnTintedAroundTheEmitter) {
    ParticleConfig config;
    // At 200 per second, 0.2 s yields about 40 particles, all resting on the emitter because speed
    // is 0. A size of 24 around (32, 32) reaches from 20 to 44, well clear of the corner probe at
    // (2, 2).
    config.maxParticles = 50;
    config.emissionRate = 200;
    config.life = 10;
    config.speed = 0;
    config.startSize = 24;
    config.startColor[0] = 1, config.startColor[1] = 0, config.startColor[2] = 0, config.startColor[3] = 1;
    ParticleSystem* s = ParticleSystem::createWithConfig(config);
    s->setPosition(32, 32);
    scene->addChild(s);
    wait(0.2f);
    Renderer renderer;
    const auto& rgba = renderer.renderFrame(scene, 64, 64);
    // Takes y upwards while the buffer starts with the top row: (32, 32) lies in row 31, at byte
    // (31 * 64 + 32) * 4 = 8064.
    auto px = [&](int x, int y) { return &rgba[(static_cast<std::size_t>(63 - y) * 64 + x) * 4]; };
    const uint8_t* centre = px(32, 32);
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[1], 40);
    EXPECT_LT(centre[2], 40);
    const uint8_t* corner = px(2, 2);
    EXPECT_EQ(corner[0], 0);
}

}  // namespace
