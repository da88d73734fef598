// Sound made from the description: scores played through fluidsynth with a General MIDI sound
// font, and tones and noise of our own shaped by envelopes and filters.
#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <set>

#include "tools/assetgen/sound.h"

namespace assetgen {

// Opened afresh by each playScore call, which builds its own synthesiser; sounds made only of
// layers never touch it.
const char* const kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

namespace {

constexpr double kPi = 3.14159265358979323846;

struct SynthDeleter {
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};
struct SettingsDeleter {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};

}  // namespace

// Plays the score from start to end on a private synthesiser and returns exactly `samples` mono
// values. The length comes from the caller, not the score: a short score is followed by its
// ringing tail or silence, and a long one is cut off.
std::vector<float> playScore(const Score& score, std::size_t samples, const std::string& where) {
    // fluidsynth talks on stderr about what it loads; our own messages say what went wrong. Its
    // shared tables are made with the first synthesiser, so that one is made before scores are
    // played side by side.
    static std::once_flag once;
    // Callers on other threads wait here until the first one has finished, so none reaches the
    // synthesiser below with the setup half done. A null log function silences its level.
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
        fluid_settings_t* settings = new_fluid_settings();
        delete_fluid_synth(new_fluid_synth(settings));
        delete_fluid_settings(settings);
    });
    // Declared before the synthesiser's owner, so it is destroyed after it: a fluidsynth
    // synthesiser refers to its settings for as long as it lives.
    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    fluid_settings_t* s = settings.get();
    fluid_settings_setnum(s, "synth.sample-rate", kSoundRate);
    // One thread and no chorus: the same notes give the same samples every run. The reverb is
    // a fixed room, the same every run too.
    fluid_settings_setint(s, "synth.cpu-cores", 1);
    fluid_settings_setint(s, "synth.chorus.active", 0);
    fluid_settings_setint(s, "synth.reverb.active", 1);
    fluid_settings_setnum(s, "synth.reverb.room-size", 0.45);
    fluid_settings_setnum(s, "synth.reverb.damp", 0.5);
    fluid_settings_setnum(s, "synth.reverb.width", 0.6);
    fluid_settings_setnum(s, "synth.reverb.level", 0.7);
    fluid_settings_setnum(s, "synth.gain", 0.4);
    // One note can use several voices, and past this limit fluidsynth cuts sounding voices short
    // to start new ones.
    fluid_settings_setint(s, "synth.polyphony", 256);
    fluid_settings_setint(s, "synth.lock-memory", 0);
    // Only the instruments a score plays are read from the sound font.
    fluid_settings_setint(s, "synth.dynamic-sample-loading", 1);
    std::unique_ptr<fluid_synth_t, SynthDeleter> synthOwner(new_fluid_synth(s));
    fluid_synth_t* synth = synthOwner.get();
    if (!synth) throw DescriptionError(where + ": the synthesiser cannot start");
    if (fluid_synth_sfload(synth, kSoundFont, 1) == FLUID_FAILED)
        throw DescriptionError(where + ": cannot read the sound font " + std::string(kSoundFont) +
                               " (Debian package fluid-soundfont-gm)");

    for (const ScoreVoice& v : score.voices) {
        // Channel 9, counted from 0, is General MIDI's percussion channel; it keeps its drum kit,
        // and the voice's program is ignored.
        if (v.channel != 9) fluid_synth_program_change(synth, v.channel, v.program);
        // By MIDI's numbering 7 is channel volume, 10 is pan with 64 at the centre, 91 is the
        // reverb send and 93 the chorus send.
        fluid_synth_cc(synth, v.channel, 7, v.volume);
        fluid_synth_cc(synth, v.channel, 10, 64);
        fluid_synth_cc(synth, v.channel, 91, v.reverb);
        fluid_synth_cc(synth, v.channel, 93, 0);
        // In semitones: how far a full bend either way moves the pitch. It has to be set before
        // the bend events are played, as it gives their values meaning.
        fluid_synth_pitch_wheel_sens(synth, v.channel, v.bendRange);
    }

    // Events fall on whole samples; at one sample offs come before bends and bends before ons.
    struct Timed {
        std::size_t at;
        const ScoreEvent* e;
    };
    // At tempo 120 a beat is half a second, so an event at beat 3 lands at 1.5 * kSoundRate.
    const double samplesPerBeat = 60.0 / score.tempo * kSoundRate;
    std::vector<Timed> timed;
    timed.reserve(score.events.size());
    for (const ScoreEvent& e : score.events)
        timed.push_back({static_cast<std::size_t>(std::llround(e.beat * samplesPerBeat)), &e});
    // The order at one sample follows the numeric values of ScoreEvent's kinds, so reordering that
    // enum changes playback. When a key is struck again just as its last note ends, the off must
    // go first or it would silence the new note. Equal events keep the score's order.
    std::stable_sort(timed.begin(), timed.end(), [](const Timed& a, const Timed& b) {
        return a.at != b.at ? a.at < b.at : a.e->kind < b.e->kind;
    });

    std::vector<float> left(samples), right(samples);
    std::size_t pos = 0;
    // Renders from `pos` up to `end` and moves `pos` along; an `end` already reached does nothing,
    // and one past the buffer is cut to its size.
    auto renderTo = [&](std::size_t end) {
        end = std::min(end, samples);
        while (pos < end) {
            // Blocks keep the count small enough for an int: a gap of 10000 samples is written as
            // 4096, 4096 and 1808.
            const int n = static_cast<int>(std::min<std::size_t>(end - pos, 4096));
            fluid_synth_write_float(synth, n, left.data(), static_cast<int>(pos), 1, right.data(),
                                    static_cast<int>(pos), 1);
            pos += static_cast<std::size_t>(n);
        }
    };
    // The sound before an event is rendered first, so the event affects only what follows it.
    // Events at or after `samples` are still sent, but nothing is rendered after them.
    for (const Timed& t : timed) {
        renderTo(t.at);
        const ScoreEvent& e = *t.e;
        if (e.kind == ScoreEvent::On) fluid_synth_noteon(synth, e.channel, e.key, e.velocity);
        else if (e.kind == ScoreEvent::Off) fluid_synth_noteoff(synth, e.channel, e.key);
        else fluid_synth_pitch_bend(synth, e.channel, e.bend);
    }
    renderTo(samples);
    std::vector<float> mono(samples);
    // The mean rather than the sum, so a sound equal on both sides keeps its level.
    for (std::size_t i = 0; i < samples; ++i) mono[i] = 0.5f * (left[i] + right[i]);
    return mono;
}

// --- our own tones and noise ---------------------------------------------------------------

namespace {

// Sets a biquad to the usual audio-cookbook high or low pass at `freq` (it may move as it runs).
void setCorner(Biquad& f, bool highPass, double freq) {
    // The corner is held below half the sample rate, where the filter's formulas break down; a
    // sweep may ask for up to 20000 Hz whatever the rate is.
    const double w = 2 * kPi * std::clamp(freq, 10.0, kSoundRate * 0.45) / kSoundRate;
    // A Q of 0.7071 gives the flattest pass band, with no peak at the corner.
    const double alpha = std::sin(w) / (2 * 0.7071);
    const double c = std::cos(w);
    const double a0 = 1 + alpha;
    // Everything is divided by a0, so it need not be stored. The low pass keeps a constant input
    // at gain 1, while the high pass coefficients b0, b1 and b2 add up to 0 and remove it. Only
    // coefficients are written here, so a moving corner does not restart the filter.
    f.b0 = (highPass ? (1 + c) : (1 - c)) / 2 / a0;
    f.b1 = (highPass ? -(1 + c) : (1 - c)) / a0;
    f.b2 = f.b0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
}

// Deterministic white noise in -1..1.
struct Noise {
    uint32_t state;
    // The multiplication wraps at 32 bits and spreads neighbouring seeds apart. A zero state would
    // stay zero under the shifts and give no noise, hence the 1.
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 0x9e3779b9u) {
        if (state == 0) state = 1;
    }
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The state runs from 1 to 4294967295, so the result reaches 1 exactly and stays just
        // above -1.
        return static_cast<double>(state) / 2147483647.5 - 1.0;
    }
};

// Reads checked values from one layer, and starts its error messages with `where`. It holds a
// reference, so the layer must outlive it.
struct LayerReader {
    const json& d;
    std::string where;

    // The limits are inclusive. They are not applied to the fallback, and a key that is present
    // with a null value is refused rather than treated as absent.
    double number(const char* key, double fallback, double low, double high) const {
        if (!d.contains(key)) return fallback;
        if (!d[key].is_number() || d[key].get<double>() < low || d[key].get<double>() > high)
            throw DescriptionError(where + ": \"" + key + "\" is a number in " + std::to_string(low) + ".." +
                                   std::to_string(high));
        return d[key].get<double>();
    }
    // A number, or [from, to] moving over the layer's length.
    std::pair<double, double> range(const char* key, std::pair<double, double> fallback, double low,
                                    double high) const {
        if (!d.contains(key)) return fallback;
        const json& v = d[key];
        auto ok = [&](const json& x) { return x.is_number() && x.get<double>() >= low && x.get<double>() <= high; };
        if (ok(v)) return {v.get<double>(), v.get<double>()};
        if (v.is_array() && v.size() == 2 && ok(v[0]) && ok(v[1])) return {v[0].get<double>(), v[1].get<double>()};
        throw DescriptionError(where + ": \"" + key + "\" is a number or [from, to] in " + std::to_string(low) + ".." +
                               std::to_string(high));
    }
    // `low` and `high` bound only the rate; the depth need only not be negative. An absent key
    // gives rate 0, which addLayer takes as no effect.
    std::pair<double, double> pair(const char* key, double low, double high) const {
        if (!d.contains(key)) return {0, 0};
        const json& v = d[key];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() || v[0].get<double>() < low ||
            v[1].get<double>() < 0 || v[0].get<double>() > high)
            throw DescriptionError(where + ": \"" + key + "\" is [rate in Hz, depth]");
        return {v[0].get<double>(), v[1].get<double>()};
    }
};

// Moves from a to b as t goes 0..1, by equal ratios (pitches and corners sweep evenly to the ear).
double sweep(std::pair<double, double> r, double t) {
    // From 200 to 800, halfway is 400, not 500. Both ends must be above zero, which the limits on
    // pitch and band ensure.
    return r.first == r.second ? r.first : r.first * std::pow(r.second / r.first, t);
}

// Checks the whole layer before mixing it into `out`, so a layer that throws leaves `out` as it
// was. `index` only chooses the default seed.
void addLayer(const json& d, std::vector<float>& out, std::size_t index, const std::string& where) {
    if (!d.is_object()) throw DescriptionError(where + ": a layer is an object");
    static const std::set<std::string> kKeys = {"wave", "at",   "length",   "volume",  "attack", "decay",
                                                "release", "pitch", "vibrato", "partials", "band",  "crackle",
                                                "tremolo", "seed", "note"};
    // A misspelt key is an error here; otherwise its default would be used without a word.
    for (auto it = d.begin(); it != d.end(); ++it)
        if (!kKeys.count(it.key())) throw DescriptionError(where + ": unknown layer key \"" + it.key() + "\"");
    const LayerReader r{d, where};
    const std::string wave = d.value("wave", "sine");
    if (wave != "sine" && wave != "triangle" && wave != "square" && wave != "noise")
        throw DescriptionError(where + ": unknown wave \"" + wave + "\" (sine, triangle, square, noise)");
    const bool noise = wave == "noise";
    const double at = r.number("at", 0, 0, 30);
    if (!d.contains("length")) throw DescriptionError(where + ": a layer needs its \"length\" in seconds");
    const double length = r.number("length", 0, 0.001, 30);
    const double volume = r.number("volume", 1, 0, 1);
    const double attack = r.number("attack", 0.003, 0, 10);
    const double decay = r.number("decay", 0, 0, 30);  // time constant of an exponential fall; 0: none
    // Capped so that the fade starts from full gain: a release of 0.5 on a layer of 0.2 seconds
    // would otherwise begin at 0.4.
    const double release = std::min(r.number("release", 0.01, 0, 10), length);
    const auto vibrato = r.pair("vibrato", 0, 100);  // [Hz, semitones]
    const auto tremolo = r.pair("tremolo", 0, 100);  // [Hz, depth 0..1]
    if (tremolo.second > 1) throw DescriptionError(where + ": a tremolo's depth is 0..1");
    if (noise && (d.contains("pitch") || d.contains("partials") || d.contains("vibrato")))
        throw DescriptionError(where + ": noise has a \"band\", not a pitch");
    if (!noise && (d.contains("band") || d.contains("crackle")))
        throw DescriptionError(where + ": a tone has a \"pitch\"; \"band\" and \"crackle\" are for noise");
    if (!noise && !d.contains("pitch")) throw DescriptionError(where + ": a tone needs its \"pitch\" in Hz");
    const auto pitch = r.range("pitch", {440, 440}, 20, 16000);
    std::vector<std::pair<double, double>> partials{{1, 1}};  // ratio, gain
    if (d.contains("partials")) {
        const json& p = d["partials"];
        // The given list replaces the default, so a list without ratio 1 has no fundamental. Gains
        // are not limited and may be negative.
        partials.clear();
        if (!p.is_array() || p.empty()) throw DescriptionError(where + ": \"partials\" is a list of [ratio, gain]");
        for (const auto& x : p) {
            if (!x.is_array() || x.size() != 2 || !x[0].is_number() || !x[1].is_number() || x[0].get<double>() <= 0 ||
                x[0].get<double>() > 20)
                throw DescriptionError(where + ": \"partials\" is a list of [ratio 0..20, gain]");
            partials.emplace_back(x[0].get<double>(), x[1].get<double>());
        }
    }
    std::pair<double, double> low{20, 20}, high{20000, 20000};
    if (d.contains("band")) {
        const json& b = d["band"];
        // A band of [200, 4000] has two fixed corners; [[200, 800], 4000] sweeps the low one and
        // holds the high one.
        auto corner = [&](const json& c, const char* which) -> std::pair<double, double> {
            auto ok = [](const json& x) { return x.is_number() && x.get<double>() >= 20 && x.get<double>() <= 20000; };
            if (ok(c)) return {c.get<double>(), c.get<double>()};
            if (c.is_array() && c.size() == 2 && ok(c[0]) && ok(c[1])) return {c[0].get<double>(), c[1].get<double>()};
            throw DescriptionError(where + ": the band's " + which + " corner is 20..20000 Hz or [from, to]");
        };
        if (!b.is_array() || b.size() != 2) throw DescriptionError(where + ": \"band\" is [low corner, high corner]");
        low = corner(b[0], "low");
        high = corner(b[1], "high");
    }
    const double crackle = r.number("crackle", 0, 0, 2000);  // pops a second; 0: steady noise
    // By default each layer in a list gets different noise, but moving a layer within the list
    // changes its sound unless it names a seed. A fraction in the seed is dropped.
    const double seed = r.number("seed", static_cast<double>(index + 1), 0, 1e9);

    const std::size_t start = static_cast<std::size_t>(std::llround(at * kSoundRate));
    const std::size_t count = static_cast<std::size_t>(std::llround(length * kSoundRate));
    // The mixing loop writes from `start` for `count` samples with no further check, so the layer
    // has to fit here.
    if (start + count > out.size())
        throw DescriptionError(where + ": the layer ends after the sound's \"length\"");
    Noise rng(static_cast<uint32_t>(seed));
    Biquad hp1, hp2, lp1, lp2;
    std::vector<double> phases(partials.size(), 0.0);
    double crackleLeft = 0, crackleGain = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        // Progress through the layer, reaching exactly 1 on the last sample; a single sample would
        // divide by zero.
        const double u = count > 1 ? static_cast<double>(i) / (count - 1) : 0;
        double env = attack > 0 ? std::min(1.0, t / attack) : 1.0;
        // The fall starts once the attack is over: with a decay of 0.5, the gain is about 0.37
        // half a second after the attack.
        if (decay > 0) env *= std::exp(-std::max(0.0, t - attack) / decay);
        const double untilEnd = length - t;
        if (release > 0 && untilEnd < release) env *= std::max(0.0, untilEnd / release);
        // Starts at full gain and dips to 1 - depth: a depth of 0.4 swings between 1 and 0.6.
        if (tremolo.first > 0) env *= 1 - tremolo.second * 0.5 * (1 - std::cos(2 * kPi * tremolo.first * t));
        double v = 0;
        if (noise) {
            // Corners are recomputed every 32 samples to spare the trigonometry, starting with
            // sample 0 so that the filters are set before they first run.
            if (i % 32 == 0) {
                const double lo = sweep(low, u), hi = sweep(high, u);
                setCorner(hp1, true, lo);
                setCorner(hp2, true, lo);
                setCorner(lp1, false, hi);
                setCorner(lp2, false, hi);
            }
            // Two second-order filters in a row make each side of the band fall by 24 dB an
            // octave.
            v = lp2.run(lp1.run(hp2.run(hp1.run(rng.next()))));
            if (crackle > 0) {
                // Sparse pops: each starts at a random moment and dies in a few milliseconds.
                if (rng.next() * 0.5 + 0.5 < crackle / kSoundRate) {
                    // The chance per sample averages `crackle` pops a second. Each pop has a peak
                    // of 0.5 to 1 and restarts the level instead of adding to one still dying.
                    crackleGain = 0.5 + 0.5 * (rng.next() * 0.5 + 0.5);
                    crackleLeft = 1;
                }
                v *= 3 * crackleGain * crackleLeft;
                // Halves the pop about every 138 samples.
                crackleLeft *= 0.995;
            }
        } else {
            double f = sweep(pitch, u);
            // Twelve semitones double the frequency, so a depth of 0.5 takes 440 Hz up to about
            // 453 and down by the same ratio.
            if (vibrato.first > 0) f *= std::pow(2.0, vibrato.second / 12 * std::sin(2 * kPi * vibrato.first * t));
            for (std::size_t p = 0; p < partials.size(); ++p) {
                // The phase is accumulated instead of computed from `t`, so a sweep or vibrato
                // changes the pitch without a jump in the wave. Keeping only its fraction
                // preserves precision over long layers.
                phases[p] += f * partials[p].first / kSoundRate;
                phases[p] -= std::floor(phases[p]);
                const double ph = phases[p];
                double w = 0;
                if (wave == "sine") w = std::sin(2 * kPi * ph);
                else if (wave == "triangle") w = ph < 0.5 ? 4 * ph - 1 : 3 - 4 * ph;
                else w = ph < 0.5 ? 0.8 : -0.8;
                // Higher partials die away sooner, as a struck bar's do.
                const double fade = decay > 0 && partials[p].first > 1 ? std::exp(-t * (partials[p].first - 1) / decay) : 1;
                // Together with the envelope's own decay, a partial of ratio 3 falls three times
                // as fast as the fundamental.
                v += w * partials[p].second * fade;
            }
        }
        // Added, not assigned, so layers overlap; nothing limits the sum here.
        out[start + i] += static_cast<float>(v * env * volume);
    }
}

}  // namespace

// Mixes the layers into `out`, which must already have the sound's full length because layers
// never extend it. If one layer throws, those before it remain mixed in.
void addLayers(const json& layers, std::vector<float>& out, const std::string& where) {
    if (!layers.is_array()) throw DescriptionError(where + ": \"layers\" is a list");
    std::size_t i = 0;
    for (const auto& layer : layers) {
        addLayer(layer, out, i, where + " layers[" + std::to_string(i) + "]");
        ++i;
    }
}

}  // namespace assetgen
