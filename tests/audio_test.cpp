/*
 * These tests drive the shared AudioEngine instance and check it from two sides: the state its
 * getters report, and the calls that reach a RecordingAudioBackend, read as event lines. The
 * engine owns the back-end, while a test keeps a raw pointer to read events and to play the
 * device's part, such as ending a sound. State lives on in the single instance, so a reset comes
 * before a back-end is set and again at the end. Tests clear the recorded events after their
 * preparation, so the expected lists hold just the calls under test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "platform/AudioEngine.h"
#include "platform/Log.h"
#include "platform/RecordingAudioBackend.h"

using namespace eng;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using State = AudioEngine::EffectState;

namespace {

// The four aliases below share this set-up and exist to give the tests separate suite names.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The engine outlives a single test, so tracks, effects and volumes from an earlier one
        // must go before the new back-end arrives.
        audio()->reset();
        auto backend = std::make_unique<RecordingAudioBackend>();
        // The pointer has to be taken before the move, which empties the unique_ptr. It stays
        // usable just as long as the engine keeps this back-end.
        rec = backend.get();
        audio()->setBackend(std::move(backend));
        // Setting a back-end sends it the two current volumes at once; without this clear they
        // would head every list the tests compare.
        rec->clearEvents();
    }
    void TearDown() override { audio()->reset(); }

    static AudioEngine* audio() { return AudioEngine::getInstance(); }
    std::vector<std::string> lines() const { return rec->eventLines(); }

    RecordingAudioBackend* rec = nullptr;
};

using AudioMusicTest = AudioTest;
using AudioEffectTest = AudioTest;
using AudioVolumeTest = AudioTest;
using AudioRecordingTest = AudioTest;

// Replacing a track sends no stopMusic between the two plays, so the new playMusic alone has to
// displace the old one. Leaving out the second argument means looping, hence loop=1 for the first
// track.
TEST_F(AudioMusicTest, NewTrackReplacesTheCurrentOneAndStopForgetsIt) {
    audio()->playBackgroundMusic("bg_start.mp3");
    audio()->playBackgroundMusic("zhizuo.mp3", false);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->getBackgroundMusicFile(), "zhizuo.mp3");

    audio()->stopBackgroundMusic();
    audio()->stopBackgroundMusic();  // already stopped: nothing more reaches the back-end
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->getBackgroundMusicFile(), "");
    EXPECT_THAT(lines(),
                ElementsAre("playMusic bg_start.mp3 loop=1", "playMusic zhizuo.mp3 loop=0", "stopMusic"));
}

// Nine calls give five events: the first pause and resume, the resume of a playing track and the
// second pause in a row are dropped by the engine and never reach the back-end.
TEST_F(AudioMusicTest, PauseAndResumeOnlyActInTheRightState) {
    audio()->pauseBackgroundMusic();   // nothing plays
    audio()->resumeBackgroundMusic();  // nothing paused
    audio()->playBackgroundMusic("bg_makeup.mp3");
    audio()->resumeBackgroundMusic();  // not paused
    audio()->pauseBackgroundMusic();
    audio()->pauseBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->getBackgroundMusicFile(), "bg_makeup.mp3");  // paused, not gone
    audio()->resumeBackgroundMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    audio()->pauseBackgroundMusic();
    audio()->playBackgroundMusic("zhizuo.mp3");  // a new track plays even over a paused one
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_THAT(lines(), ElementsAre("playMusic bg_makeup.mp3 loop=1", "pauseMusic", "resumeMusic",
                                     "pauseMusic", "playMusic zhizuo.mp3 loop=1"));
}

TEST_F(AudioMusicTest, TrackThatPlayedOutIsNoLongerPlaying) {
    audio()->playBackgroundMusic("succeed.mp3", false);
    // The end is raised on the back-end, not the engine, yet the engine's answers below must
    // follow it.
    rec->finishMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->getBackgroundMusicFile(), "");
    // Drops the playMusic line, so the empty list at the end proves that the three calls on an
    // ended track send nothing.
    rec->clearEvents();
    audio()->pauseBackgroundMusic();
    audio()->resumeBackgroundMusic();
    audio()->stopBackgroundMusic();
    EXPECT_THAT(lines(), IsEmpty());
}

// Ids are checked while sounds come and go: every odd round stops its effect at once, so an id
// given back by a stop and handed out again would leave fewer than 100 in the set.
TEST_F(AudioEffectTest, IdsAreUniqueAndNeverZeroAndStopActsOnOneOrAll) {
    std::set<unsigned> ids;
    for (int i = 0; i < 100; ++i) {
        unsigned id = audio()->playEffect("buttonup.mp3");
        EXPECT_NE(id, 0u);
        ids.insert(id);
        if (i % 2) audio()->stopEffect(id);
    }
    EXPECT_EQ(ids.size(), 100u);

    // Clears what the loop left playing; otherwise those effects would add their own stop lines to
    // the list below.
    audio()->stopAllEffects();
    unsigned a = audio()->playEffect("liftbutton.mp3");
    unsigned b = audio()->playEffect("tiedongxi.mp3", true);
    unsigned c = audio()->playEffect("jump.mp3");
    rec->clearEvents();

    audio()->stopEffect(b);
    audio()->stopEffect(b);     // already stopped
    audio()->stopEffect(0);     // never an id
    audio()->stopEffect(9999);  // unknown
    EXPECT_EQ(audio()->getEffectState(a), State::Playing);
    EXPECT_EQ(audio()->getEffectState(b), State::Stopped);
    audio()->stopAllEffects();
    audio()->stopAllEffects();
    EXPECT_EQ(audio()->getEffectState(a), State::Stopped);
    EXPECT_EQ(audio()->getEffectState(c), State::Stopped);
    // Stopping all goes in the order of starting, a before c, and skips b, which already had its
    // one stop line.
    EXPECT_THAT(lines(), ElementsAre("stopEffect " + std::to_string(b), "stopEffect " + std::to_string(a),
                                     "stopEffect " + std::to_string(c)));
}

TEST_F(AudioEffectTest, PauseAndResumeOneOrAll) {
    unsigned a = audio()->playEffect("a.mp3");
    unsigned b = audio()->playEffect("b.mp3");
    rec->clearEvents();

    audio()->pauseEffect(a);
    audio()->pauseEffect(a);
    audio()->resumeEffect(b);  // playing: nothing to resume
    EXPECT_EQ(audio()->getEffectState(a), State::Paused);
    // Since a is paused already, this adds a single line, for b.
    audio()->pauseAllEffects();  // only b was still playing
    EXPECT_EQ(audio()->getEffectState(b), State::Paused);
    audio()->resumeAllEffects();  // both, including the one paused on its own
    audio()->resumeAllEffects();
    EXPECT_EQ(audio()->getEffectState(a), State::Playing);
    EXPECT_EQ(audio()->getEffectState(b), State::Playing);

    audio()->pauseEffect(b);
    audio()->stopAllEffects();  // a paused effect is stopped too
    EXPECT_EQ(audio()->getEffectState(b), State::Stopped);
    std::string sa = std::to_string(a), sb = std::to_string(b);
    // Seven lines remain: two pauses, two resumes in starting order, the later pause of b, and two
    // stops. The repeated pause, the resume of a playing effect and the second resume of all leave
    // no trace.
    EXPECT_THAT(lines(), ElementsAre("pauseEffect " + sa, "pauseEffect " + sb, "resumeEffect " + sa,
                                     "resumeEffect " + sb, "pauseEffect " + sb, "stopEffect " + sa,
                                     "stopEffect " + sb));
}

TEST_F(AudioEffectTest, EffectThatPlayedOutIsForgottenButAPausedOneIsKept) {
    unsigned done = audio()->playEffect("buttonup.mp3");
    unsigned paused = audio()->playEffect("jump.mp3");
    audio()->pauseEffect(paused);
    rec->finishEffect(done);
    rec->finishEffect(paused);  // a paused effect has not ended, whatever the device says
    EXPECT_EQ(audio()->getEffectState(done), State::Stopped);
    EXPECT_EQ(audio()->getEffectState(paused), State::Paused);
    rec->clearEvents();
    audio()->stopAllEffects();
    // The finished effect gets no stop line because the engine no longer holds it.
    EXPECT_THAT(lines(), ElementsAre("stopEffect " + std::to_string(paused)));
}

TEST_F(AudioEffectTest, OneEffectTooManyStopsTheOldest) {
    std::vector<unsigned> ids;
    // Fills the engine exactly to its limit, so the next effect is the first one too many.
    for (std::size_t i = 0; i < AudioEngine::kMaxEffects; ++i)
        ids.push_back(audio()->playEffect("a.mp3", true));
    rec->clearEvents();
    unsigned extra = audio()->playEffect("b.mp3");
    EXPECT_EQ(audio()->getEffectState(ids.front()), State::Stopped);
    EXPECT_EQ(audio()->getEffectState(ids[1]), State::Playing);
    EXPECT_EQ(audio()->getEffectState(extra), State::Playing);
    // One stop for the oldest and one play for the newcomer, in that order. ASSERT ends the test
    // here on a wrong count, before the index below could run past the list.
    ASSERT_EQ(rec->events().size(), 2u);
    EXPECT_EQ(rec->events()[0].toString(), "stopEffect " + std::to_string(ids.front()));
}

TEST_F(AudioEffectTest, PitchPanAndGainReachTheBackendWithinRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float pitch, pan, gain;
        float wantPitch, wantPan, wantGain;
    };
    // Pan is held to -1..1 and gain to 0..1, so -3 becomes -1 and 7 becomes 1. Pitch works
    // differently: zero, negative, infinite and NaN values all fall back to 1 instead of the
    // nearest limit. NaN gives the centre for pan and silence for gain.
    const Case cases[] = {
        {1.f, 0.f, 1.f, 1.f, 0.f, 1.f},    {1.5f, -0.5f, 0.25f, 1.5f, -0.5f, 0.25f},
        {0.f, -3.f, -1.f, 1.f, -1.f, 0.f}, {-2.f, 2.f, 7.f, 1.f, 1.f, 1.f},
        {nan, nan, nan, 1.f, 0.f, 0.f},    {inf, inf, inf, 1.f, 1.f, 1.f},
    };
    for (const Case& c : cases) {
        // Effects from earlier rows are still held, but their events are gone, so index 0 is this
        // row's play.
        rec->clearEvents();
        unsigned id = audio()->playEffect("penshui.mp3", false, c.pitch, c.pan, c.gain);
        ASSERT_EQ(rec->events().size(), 1u);
        const AudioEvent& e = rec->events()[0];
        EXPECT_EQ(e.kind, AudioEvent::Kind::PlayEffect);
        EXPECT_EQ(e.id, id);
        EXPECT_EQ(e.file, "penshui.mp3");
        EXPECT_FALSE(e.loop);
        // The streamed input value tells which row failed.
        EXPECT_FLOAT_EQ(e.pitch, c.wantPitch) << c.pitch;
        EXPECT_FLOAT_EQ(e.pan, c.wantPan) << c.pan;
        EXPECT_FLOAT_EQ(e.gain, c.wantGain) << c.gain;
    }
}

TEST_F(AudioEffectTest, UnloadEndsTheEffectsOfThatFileOnly) {
    audio()->preloadEffect("fenpu.wav");
    unsigned a1 = audio()->playEffect("fenpu.wav");
    unsigned b = audio()->playEffect("jianzi.mp3");
    unsigned a2 = audio()->playEffect("fenpu.wav", true);
    rec->clearEvents();
    audio()->unloadEffect("fenpu.wav");
    EXPECT_EQ(audio()->getEffectState(a1), State::Stopped);
    EXPECT_EQ(audio()->getEffectState(a2), State::Stopped);
    EXPECT_EQ(audio()->getEffectState(b), State::Playing);
    // The stops must come before the unload, so the back-end is not asked to drop a file still in
    // use. They keep starting order, a1 then a2, passing over b.
    EXPECT_THAT(lines(), ElementsAre("stopEffect " + std::to_string(a1), "stopEffect " + std::to_string(a2),
                                     "unloadEffect fenpu.wav"));
}

TEST_F(AudioEffectTest, EmptyFileNameIsRefusedWithOneLogLine) {
    // Must exist before the calls whose log lines it collects. Two refused calls, one effect and
    // one track, give the two lines expected below.
    LogCapture log;
    EXPECT_EQ(audio()->playEffect(""), 0u);
    audio()->playBackgroundMusic("");
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_THAT(lines(), IsEmpty());
}

TEST_F(AudioVolumeTest, VolumesAreClampedToTheUnitRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN needs its own row because it fails every comparison, so a plain clamp would let it
    // through; here it must come out as 0, like minus infinity.
    const std::pair<float, float> cases[] = {{0.f, 0.f},  {0.25f, 0.25f}, {1.f, 1.f}, {-0.5f, 0.f},
                                             {1.5f, 1.f}, {nan, 0.f},     {inf, 1.f}, {-inf, 0.f}};
    for (auto [in, want] : cases) {
        rec->clearEvents();
        audio()->setBackgroundMusicVolume(in);
        audio()->setEffectsVolume(in);
        EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), want) << in;
        EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), want) << in;
        ASSERT_EQ(rec->events().size(), 2u);
        // Events follow call order: music volume first, effects volume second. Both the getter and
        // the back-end must see the clamped value.
        EXPECT_FLOAT_EQ(rec->events()[0].volume, want);
        EXPECT_FLOAT_EQ(rec->events()[1].volume, want);
    }
}

TEST_F(AudioVolumeTest, NewBackendGetsTheVolumesAndStartsSilent) {
    audio()->setBackgroundMusicVolume(0.f);
    audio()->setEffectsVolume(0.5f);
    audio()->playBackgroundMusic("zhizuo.mp3");
    unsigned id = audio()->playEffect("a.mp3", true);
    rec->clearEvents();

    auto second = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* rec2 = second.get();
    // From here rec points to a destroyed object, so the checks below read rec2 and the engine
    // alone.
    audio()->setBackend(std::move(second));
    // The old back-end is gone now; what it played was stopped first.
    EXPECT_THAT(rec2->eventLines(), ElementsAre("musicVolume 0", "effectsVolume 0.5"));
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->getEffectState(id), State::Stopped);
}

TEST_F(AudioRecordingTest, PlayedFilesComeInOrderAndStartAgainAfterTaking) {
    audio()->playBackgroundMusic("bg_start.mp3");
    audio()->preloadEffect("buttonup.mp3");  // loading is not playing
    audio()->playEffect("buttonup.mp3");
    audio()->setEffectsVolume(0.f);  // muted sounds still count as played
    audio()->playEffect("takephotos.mp3");
    // Taking the list also empties it, which is why the second call returns nothing and the later
    // effect stands alone.
    EXPECT_THAT(rec->takePlayedFiles(), ElementsAre("bg_start.mp3", "buttonup.mp3", "takephotos.mp3"));
    EXPECT_THAT(rec->takePlayedFiles(), IsEmpty());
    audio()->playEffect("buttonup.mp3");
    EXPECT_THAT(rec->takePlayedFiles(), ElementsAre("buttonup.mp3"));
}

TEST_F(AudioRecordingTest, FileNamesResolveUnderTheAssetRoot) {
    // An empty root leaves the name as it is, and a root that already ends in a slash does not get
    // a second one.
    const std::pair<std::string, std::string> cases[] = {
        {"", "jump.mp3"}, {"/assets", "/assets/jump.mp3"}, {"/assets/", "/assets/jump.mp3"}};
    for (const auto& [root, want] : cases) {
        rec->clearEvents();
        audio()->setAssetRoot(root);
        audio()->playEffect("jump.mp3");
        audio()->playBackgroundMusic("jump.mp3");
        ASSERT_EQ(rec->events().size(), 2u);
        EXPECT_EQ(rec->events()[0].path, want);
        EXPECT_EQ(rec->events()[1].path, want);
        EXPECT_EQ(rec->events()[0].file, "jump.mp3");  // the game's name is kept for the record
    }
    audio()->setAssetRoot("/assets");
    // An absolute path is kept whole; the root is not put in front of it.
    EXPECT_EQ(audio()->fullPath("/tmp/x.wav"), "/tmp/x.wav");
}

// Uses plain TEST because the fixture would install a back-end.
TEST(AudioNoBackendTest, EverythingWorksWithoutBackendAndNothingIsRecorded) {
    AudioEngine* audio = AudioEngine::getInstance();
    audio->reset();
    audio->setBackgroundMusicVolume(2.f);
    audio->playBackgroundMusic("bg_start.mp3");
    audio->preloadEffect("buttonup.mp3");
    unsigned a = audio->playEffect("buttonup.mp3");
    unsigned b = audio->playEffect("buttonup.mp3", true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    audio->pauseAllEffects();
    EXPECT_EQ(audio->getEffectState(b), State::Paused);
    // Both effects were paused together, but just b is resumed; a is then stopped while still
    // paused.
    audio->resumeEffect(b);
    audio->stopEffect(a);
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    // Without a device to say so, nothing ends by itself: the logical state is all there is.
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->getEffectState(b), State::Playing);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1.f);
    audio->unloadEffect("buttonup.mp3");
    audio->stopAllEffects();
    audio->stopBackgroundMusic();

    // A back-end set later hears only the volumes, none of the earlier calls.
    auto backend = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* rec = backend.get();
    audio->setBackend(std::move(backend));
    // The 2 set earlier was clamped to 1 with no back-end present. The effects volume was never
    // set here, so its 1 is the value after a reset.
    EXPECT_THAT(rec->eventLines(), ElementsAre("musicVolume 1", "effectsVolume 1"));
    EXPECT_THAT(rec->takePlayedFiles(), IsEmpty());
    // Also needed here because no fixture TearDown runs for a plain TEST.
    audio->reset();
}

// The false argument makes a back-end that records but has no device. The finish calls that end
// sounds in the fixture's tests therefore change nothing, even for a track and an effect that do
// not loop.
TEST(AudioNoBackendTest, BackendWithoutDeviceLeavesTheLogicalStateAlone) {
    AudioEngine* audio = AudioEngine::getInstance();
    audio->reset();
    auto backend = std::make_unique<RecordingAudioBackend>(false);
    RecordingAudioBackend* rec = backend.get();
    audio->setBackend(std::move(backend));
    audio->playBackgroundMusic("zhizuo.mp3", false);
    unsigned id = audio->playEffect("jump.mp3");
    rec->finishMusic();
    rec->finishEffect(id);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->getEffectState(id), State::Playing);
    audio->reset();
}

}  // namespace
