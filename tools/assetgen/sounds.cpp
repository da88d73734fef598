// The pack's music and effects: a score played through the General MIDI synthesiser and/or
// layers of our own tones and noise, brought to a common loudness and encoded as MP3 or WAV.
#include <algorithm>
#include <cmath>
#include <set>

#include "tools/assetgen/sound.h"

namespace assetgen {

namespace {

// Music sits well under the effects, and the peaks leave room for one effect over a track
// without the two passing full scale: at most -10.5 and -4 dBFS as decoded (0.30 + 0.63 < 1).
constexpr double kMusicLufs = -23;
constexpr double kMusicCeilingDb = -11;
constexpr double kEffectLufs = -16;
constexpr double kEffectCeilingDb = -4.5;
constexpr double kMp3PeakSlackDb = 0.5;
constexpr int kMp3Kbps = 64;
// How long the last notes of a loop ring on into its start.
constexpr double kLoopTailSeconds = 4;
// The last moments of an effect fade out, so a sound cut at its length does not click.
constexpr double kEndFadeSeconds = 0.01;

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::size_t toSamples(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kSoundRate)); }

// Holds every sample under the ceiling with as little change as it can: the gain falls smoothly
// over the 2 ms before a peak (so the peak is met at the gain it needs) and comes back over about
// 80 ms after it.
void limit(std::vector<float>& samples, double ceiling) {
    const std::size_t n = samples.size();
    const std::size_t ahead = toSamples(0.002);
    std::vector<double> need(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double a = std::abs(samples[i]);
        need[i] = a > ceiling ? ceiling / a : 1.0;
    }
    // The least gain needed from here to `ahead` samples on (the minimum over a sliding window,
    // from the running minima of blocks as long as the window), then eased back up after a peak.
    const std::size_t w = ahead + 1;
    std::vector<double> fromBlockStart(n), toBlockEnd(n), lookahead(n), held(n);
    for (std::size_t i = 0; i < n; ++i)
        fromBlockStart[i] = i % w == 0 ? need[i] : std::min(fromBlockStart[i - 1], need[i]);
    for (std::size_t i = n; i-- > 0;)
        toBlockEnd[i] = (i + 1) % w == 0 || i + 1 == n ? need[i] : std::min(toBlockEnd[i + 1], need[i]);
    for (std::size_t i = 0; i < n; ++i) lookahead[i] = std::min(toBlockEnd[i], fromBlockStart[std::min(i + w - 1, n - 1)]);
    const double back = 1 - std::exp(-1.0 / (0.08 * kSoundRate));
    double last = 1;
    for (std::size_t i = 0; i < n; ++i) {
        last = std::min(lookahead[i], last + (1 - last) * back);
        held[i] = last;
    }
    // Averaged over the `ahead` samples before: a ramp down that reaches the peak's gain in time.
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += held[i];
        if (i > ahead) sum -= held[i - ahead - 1];
        samples[i] = static_cast<float>(samples[i] * sum / static_cast<double>(std::min(i, ahead) + 1));
    }
}

// A loop is limited as it is heard, going round: with its last half second before it and its
// first moments after it, so the gain runs on across the join.
void limitLoop(std::vector<float>& samples, double ceiling) {
    const std::size_t n = samples.size();
    const std::size_t before = std::min(n, toSamples(0.5)), after = std::min(n, toSamples(0.01));
    std::vector<float> round(samples.end() - static_cast<std::ptrdiff_t>(before), samples.end());
    round.insert(round.end(), samples.begin(), samples.end());
    round.insert(round.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(after));
    limit(round, ceiling);
    std::copy(round.begin() + static_cast<std::ptrdiff_t>(before),
              round.begin() + static_cast<std::ptrdiff_t>(before + n), samples.begin());
}

// Brings the sound to the loudness aimed at, a few rounds of one gain and the peak limit (the
// limit takes a little loudness off the sound, the next round gives it back).
void normalise(std::vector<float>& samples, bool loop, double lufs, double ceilingDb, const std::string& where) {
    const double ceiling = std::pow(10.0, ceilingDb / 20);
    for (int round = 0; round < 4; ++round) {
        const double measured = loudness(samples, kSoundRate);
        if (measured <= -70) throw DescriptionError(where + ": the sound is silent");
        const float gain = static_cast<float>(std::pow(10.0, (lufs - measured) / 20));
        for (float& s : samples) s *= gain;
        if (loop) limitLoop(samples, ceiling);
        else limit(samples, ceiling);
        if (std::abs(loudness(samples, kSoundRate) - lufs) < 0.1) break;
    }
}

}  // namespace

std::vector<uint8_t> synthesiseSound(const json& sound, const std::string& where, double longest) {
    static const std::set<std::string> kKeys = {"file",     "loop", "length", "tempo", "meter",
                                                "voices",   "sections", "form", "layers", "note"};
    for (auto it = sound.begin(); it != sound.end(); ++it)
        if (!kKeys.count(it.key())) throw DescriptionError(where + ": unknown sound key \"" + it.key() + "\"");
    const std::string file = sound["file"].get<std::string>();
    const bool mp3 = endsWith(file, ".mp3");
    if (!mp3 && !endsWith(file, ".wav")) throw DescriptionError(where + ": a sound file ends in .mp3 or .wav");
    if (sound.contains("loop") && !sound["loop"].is_boolean()) throw DescriptionError(where + ": \"loop\" is true or false");
    const bool loop = sound.value("loop", false);
    const bool scored = sound.contains("voices") || sound.contains("sections") || sound.contains("tempo");
    if (!scored && !sound.contains("layers"))
        throw DescriptionError(where + ": a sound has a score (\"tempo\", \"voices\", \"sections\") or \"layers\"");

    std::vector<float> samples;
    if (loop) {
        // A loop is as long as its score. The notes still sounding at its end are played on and
        // laid over its start, so the end runs into the start as it will when the track repeats.
        if (!scored) throw DescriptionError(where + ": a loop is a score");
        if (sound.contains("length")) throw DescriptionError(where + ": a loop is as long as its score, it has no \"length\"");
        const Score score = readScore(sound, where);
        if (score.seconds() > longest)
            throw DescriptionError(where + ": a loop plays " + std::to_string(static_cast<int>(longest)) +
                                   " seconds at the most");
        const std::size_t length = toSamples(score.seconds());
        std::vector<float> played = playScore(score, length + toSamples(kLoopTailSeconds), where);
        samples.assign(played.begin(), played.begin() + static_cast<std::ptrdiff_t>(length));
        for (std::size_t i = length; i < played.size(); ++i) samples[(i - length) % length] += played[i];
        if (sound.contains("layers")) addLayers(sound["layers"], samples, where);
    } else {
        if (!sound.contains("length") || !sound["length"].is_number() || sound["length"].get<double>() < 0.02 ||
            sound["length"].get<double>() > 10)
            throw DescriptionError(where + ": an effect has its \"length\", 0.02..10 seconds");
        if (sound["length"].get<double>() > longest)
            throw DescriptionError(where + ": an effect lasts " + std::to_string(static_cast<int>(longest)) +
                                   " seconds at the most here");
        const std::size_t length = toSamples(sound["length"].get<double>());
        samples = scored ? playScore(readScore(sound, where), length, where) : std::vector<float>(length);
        if (sound.contains("layers")) addLayers(sound["layers"], samples, where);
        const std::size_t fade = std::min(length, toSamples(kEndFadeSeconds));
        for (std::size_t i = 0; i < fade; ++i) samples[length - 1 - i] *= static_cast<float>(i) / fade;
    }
    const double ceilingDb = loop ? kMusicCeilingDb : kEffectCeilingDb;
    normalise(samples, loop, loop ? kMusicLufs : kEffectLufs, ceilingDb, where);
    if (!mp3) return encodeWav(samples);
    // The coding can raise a sharp peak over the ceiling: then the sound goes in again that much
    // quieter.
    std::vector<uint8_t> bytes = encodeMp3(samples, kMp3Kbps, loop);
    for (int round = 0; round < 3; ++round) {
        const double over = mp3PeakDb(bytes) - ceilingDb;
        if (over <= kMp3PeakSlackDb) break;
        const float gain = static_cast<float>(std::pow(10.0, -over / 20));
        for (float& s : samples) s *= gain;
        bytes = encodeMp3(samples, kMp3Kbps, loop);
    }
    return bytes;
}

}  // namespace assetgen
