// The pack's music and effects, decoded by SDL2_mixer as the desktop window decodes them: each
// file is as long as its description says, the tracks are long enough and loop without a jump,
// and loudness and peaks sit where the mix wants them.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/assetgen/loudness.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kRate = 44100;

struct SoundEntry {
    std::string file;
    std::string where;
    bool loop = false;
    std::size_t samples = 0;  // the length the description gives
};

// Every "sounds" entry of the description, with the length it gives: an effect's "length", or a
// loop's bars (counted in the first voice of each section the form plays) at its tempo.
std::vector<SoundEntry> describedSounds() {
    std::vector<SoundEntry> out;
    for (const auto& e : fs::directory_iterator(fs::path(BENTO_SOURCE_DIR) / "tools/assets")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        const json d = json::parse(in);
        std::size_t i = 0;
        for (const json& s : d.value("sounds", json::array())) {
            SoundEntry entry{s["file"], e.path().filename().string() + " sounds[" + std::to_string(i++) + "]"};
            entry.loop = s.value("loop", false);
            double seconds = 0;
            if (entry.loop) {
                double beats = 0;
                for (const json& name : s["form"]) {
                    std::string notes = s["sections"][name.get<std::string>()].begin().value();
                    std::size_t bars = std::count(notes.begin(), notes.end(), '|') + 1;
                    if (notes.find_last_not_of(" ") != std::string::npos && notes[notes.find_last_not_of(" ")] == '|')
                        --bars;
                    beats += static_cast<double>(bars) * s.value("meter", 4);
                }
                seconds = beats * 60 / s["tempo"].get<double>();
            } else {
                seconds = s["length"].get<double>();
            }
            entry.samples = static_cast<std::size_t>(std::llround(seconds * kRate));
            out.push_back(entry);
        }
    }
    return out;
}

class SoundPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The file decoded by SDL2_mixer (as SdlAudioBackend loads an effect), mono, in -1..1.
    static std::vector<float> decode(const std::string& file) {
        const fs::path path = fs::path(BENTO_ASSET_DIR) / file;
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path.string().c_str(), "rb"), 1);
        EXPECT_NE(chunk, nullptr) << file << ": " << Mix_GetError();
        if (!chunk) return {};
        const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
        std::vector<float> samples(chunk->alen / 2);
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = pcm[i] / 32768.f;
        Mix_FreeChunk(chunk);
        return samples;
    }
};

// Bytes at the start of each kind of file: MP3 under ".mp3" (an MPEG audio frame), RIFF/WAVE
// under ".wav".
bool looksLike(const std::string& file) {
    std::ifstream in(fs::path(BENTO_ASSET_DIR) / file, std::ios::binary);
    unsigned char head[12] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (file.ends_with(".mp3")) return head[0] == 0xff && (head[1] & 0xe0) == 0xe0;
    return std::string(reinterpret_cast<char*>(head), 4) == "RIFF" &&
           std::string(reinterpret_cast<char*>(head) + 8, 4) == "WAVE";
}

TEST_F(SoundPackTest, EverySoundDecodesToItsLengthAtItsLoudness) {
    const std::vector<SoundEntry> sounds = describedSounds();
    ASSERT_GE(sounds.size(), 15u);
    double loudestMusic = -100;
    std::vector<double> effects;
    for (const SoundEntry& s : sounds) {
        SCOPED_TRACE(s.where + " " + s.file);
        EXPECT_TRUE(looksLike(s.file)) << "the data is not what the name says";
        const std::vector<float> samples = decode(s.file);
        EXPECT_EQ(samples.size(), s.samples) << "decoded length";
        const double lufs = assetgen::loudness(samples, kRate);
        const double peak = assetgen::peakDb(samples);
        std::cout << s.file << ": " << samples.size() / double(kRate) << " s, " << lufs << " LUFS, peak " << peak
                  << " dBFS\n";
        if (s.loop) {
            EXPECT_GE(samples.size(), 30u * kRate) << "a track plays at least 30 s before it repeats";
            // -23 LUFS (the MP3 coding takes a little of the highest sounds off), peaks at
            // -11 dBFS or under before the coding.
            EXPECT_LE(lufs, -22.5);
            EXPECT_GE(lufs, -24.5);
            EXPECT_LE(peak, -10.3);
            loudestMusic = std::max(loudestMusic, lufs);
        } else {
            // -16 LUFS, or less for a short sharp sound whose peak is held at -4.5 dBFS.
            EXPECT_LE(lufs, -15.5);
            EXPECT_LE(peak, -3.8);
            EXPECT_TRUE(lufs >= -17.5 || peak >= -5.5) << lufs << " LUFS, peak " << peak;
            effects.push_back(lufs);
        }
    }
    ASSERT_FALSE(effects.empty());
    std::sort(effects.begin(), effects.end());
    EXPECT_LE(loudestMusic, effects[effects.size() / 2] - 5) << "the music sits well under the effects";
}

// The end of a track runs into its start: the step from the last sample to the first is no
// bigger than the steps around it, and neither side of the join is silent.
TEST_F(SoundPackTest, MusicLoopsWithoutAJumpOrAGap) {
    std::size_t loops = 0;
    for (const SoundEntry& s : describedSounds()) {
        if (!s.loop) continue;
        ++loops;
        SCOPED_TRACE(s.file);
        const std::vector<float> x = decode(s.file);
        ASSERT_GT(x.size(), 8192u);
        const std::size_t n = x.size();
        float nearby = 0;
        for (std::size_t i = 1; i < 2048; ++i) {
            nearby = std::max(nearby, std::abs(x[i] - x[i - 1]));
            nearby = std::max(nearby, std::abs(x[n - i] - x[n - i - 1]));
        }
        const float join = std::abs(x[0] - x[n - 1]);
        EXPECT_LE(join, nearby) << "a jump where the track starts again";
        auto rmsDb = [&](std::size_t from, std::size_t count) {
            double sum = 0;
            for (std::size_t i = from; i < from + count; ++i) sum += double(x[i]) * x[i];
            return 10 * std::log10(sum / count + 1e-20);
        };
        const std::size_t window = kRate / 10;
        const double end = rmsDb(n - window, window), start = rmsDb(0, window);
        EXPECT_GT(end, -45) << "silence at the end";
        EXPECT_GT(start, -45) << "silence at the start";
        std::cout << s.file << ": join step " << join << " (steps nearby up to " << nearby << "), level "
                  << end << " dB before, " << start << " dB after\n";
    }
    EXPECT_EQ(loops, 3u);
}

}  // namespace
