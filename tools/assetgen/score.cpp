// Scores written as notes in the description: voices with a General MIDI instrument, sections of
// bars, and the form that strings the sections together.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "tools/assetgen/sound.h"

namespace assetgen {

namespace {

// The 128 General MIDI programs, in program order.
const char* const kPrograms[128] = {
    "acoustic_grand_piano", "bright_acoustic_piano", "electric_grand_piano", "honky_tonk_piano",
    "electric_piano_1", "electric_piano_2", "harpsichord", "clavinet",
    "celesta", "glockenspiel", "music_box", "vibraphone",
    "marimba", "xylophone", "tubular_bells", "dulcimer",
    "drawbar_organ", "percussive_organ", "rock_organ", "church_organ",
    "reed_organ", "accordion", "harmonica", "tango_accordion",
    "acoustic_guitar_nylon", "acoustic_guitar_steel", "electric_guitar_jazz", "electric_guitar_clean",
    "electric_guitar_muted", "overdriven_guitar", "distortion_guitar", "guitar_harmonics",
    "acoustic_bass", "electric_bass_finger", "electric_bass_pick", "fretless_bass",
    "slap_bass_1", "slap_bass_2", "synth_bass_1", "synth_bass_2",
    "violin", "viola", "cello", "contrabass",
    "tremolo_strings", "pizzicato_strings", "orchestral_harp", "timpani",
    "string_ensemble_1", "string_ensemble_2", "synth_strings_1", "synth_strings_2",
    "choir_aahs", "voice_oohs", "synth_voice", "orchestra_hit",
    "trumpet", "trombone", "tuba", "muted_trumpet",
    "french_horn", "brass_section", "synth_brass_1", "synth_brass_2",
    "soprano_sax", "alto_sax", "tenor_sax", "baritone_sax",
    "oboe", "english_horn", "bassoon", "clarinet",
    "piccolo", "flute", "recorder", "pan_flute",
    "blown_bottle", "shakuhachi", "whistle", "ocarina",
    "lead_square", "lead_sawtooth", "lead_calliope", "lead_chiff",
    "lead_charang", "lead_voice", "lead_fifths", "lead_bass",
    "pad_new_age", "pad_warm", "pad_polysynth", "pad_choir",
    "pad_bowed", "pad_metallic", "pad_halo", "pad_sweep",
    "fx_rain", "fx_soundtrack", "fx_crystal", "fx_atmosphere",
    "fx_brightness", "fx_goblins", "fx_echoes", "fx_sci_fi",
    "sitar", "banjo", "shamisen", "koto",
    "kalimba", "bagpipe", "fiddle", "shanai",
    "tinkle_bell", "agogo", "steel_drums", "woodblock",
    "taiko_drum", "melodic_tom", "synth_drum", "reverse_cymbal",
    "guitar_fret_noise", "breath_noise", "seashore", "bird_tweet",
    "telephone_ring", "helicopter", "applause", "gunshot",
};

// The drum kit on the percussion channel: a name for each General MIDI key we use.
const std::map<std::string, int>& drumKeys() {
    // Built on the first call and shared by the later ones. readVoiceNotes looks names up exactly
    // as written here, so a new drum needs just an entry in this table.
    static const std::map<std::string, int> keys = {
        {"kick", 36},       {"side_stick", 37}, {"snare", 38},      {"clap", 39},       {"low_tom", 45},
        {"closed_hat", 42}, {"pedal_hat", 44},  {"open_hat", 46},   {"mid_tom", 47},    {"high_tom", 50},
        {"crash", 49},      {"ride", 51},       {"ride_bell", 53},  {"tambourine", 54}, {"splash", 55},
        {"cowbell", 56},    {"high_bongo", 60}, {"low_bongo", 61},  {"high_conga", 63}, {"low_conga", 64},
        {"high_timbale", 65}, {"cabasa", 69},   {"maracas", 70},    {"short_whistle", 71},
        {"claves", 75},     {"high_woodblock", 76}, {"low_woodblock", 77}, {"mute_triangle", 80},
        {"triangle", 81},
    };
    return keys;
}

// A bound on the notes (and glide steps) of one score, far above what a track needs.
constexpr std::size_t kMaxEvents = 200000;

// The position in kPrograms is the program number, counted from 0, so the order of that table
// matters: "violin" gives 40. The match is exact, and readScore turns the -1 into an error.
int programNamed(const std::string& name) {
    for (int i = 0; i < 128; ++i)
        if (name == kPrograms[i]) return i;
    return -1;
}

// "C4" (middle C, key 60), "F#5", "Bb3": key number, or -1 when it is no note; out of 0..127 is
// reported by the caller.
int keyOf(const std::string& s, bool& outOfRange) {
    // A key out of range is still returned, and it can be negative too: "Cb-1" gives -1 with
    // outOfRange set. Callers therefore test outOfRange before they take a negative key for bad
    // spelling.
    outOfRange = false;
    if (s.size() < 2) return -1;
    // Semitones above the C of the same octave. The octave number changes at C, so A and B sit at
    // the top, at 9 and 11.
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s[0] < 'A' || s[0] > 'G') return -1;
    int key = kSemitone[s[0] - 'A'];
    // Sharps and flats add up and may cross the octave, which still counts from the letter as
    // written: "Cb4" is 0 - 1 + 60 = 59, the same key as B3.
    std::size_t i = 1;
    while (i < s.size() && (s[i] == '#' || s[i] == 'b')) key += s[i++] == '#' ? 1 : -1;
    if (i >= s.size()) return -1;
    std::size_t used = 0;
    int octave = 0;
    // stoi throws when there are no digits or the number does not fit an int; both mean the text
    // is no note.
    try {
        octave = std::stoi(s.substr(i), &used);
    } catch (const std::exception&) {
        return -1;
    }
    // stoi stops at the first character it can't use, so anything left over is refused here. It
    // would also accept a leading plus, which is refused too, while a minus stays allowed for
    // octave -1.
    if (used != s.size() - i || s[i] == '+') return -1;
    // Octave -1 starts at key 0, hence the added one: C4 is (4 + 1) * 12 = 60, and G9 is 7 + 120 =
    // 127, the top of the range.
    key += (octave + 1) * 12;
    if (key < 0 || key > 127) outOfRange = true;
    return key;
}

// A duration in beats: "2", "0.5", "1/3", "3/2".
bool parseBeats(const std::string& s, double& beats) {
    // Without a slash the whole text is one number; with one, both sides must be numbers in full,
    // so "1/3x" fails. On failure beats may already have been overwritten, so a caller must not go
    // on with it.
    std::size_t slash = s.find('/');
    try {
        std::size_t used = 0;
        if (slash == std::string::npos) {
            beats = std::stod(s, &used);
            if (used != s.size()) return false;
        } else {
            double a = std::stod(s.substr(0, slash), &used);
            if (used != slash) return false;
            std::string den = s.substr(slash + 1);
            double b = std::stod(den, &used);
            // The denominator is checked before the division, so zero does not get that far. A
            // negative numerator is caught by the range test at the end.
            if (used != den.size() || b <= 0) return false;
            beats = a / b;
        }
    } catch (const std::exception&) {
        return false;
    }
    // stod also reads "inf" and "nan", which is why finiteness is tested. Lengths above zero also
    // mean that time moves on with every token in readVoiceNotes.
    return std::isfinite(beats) && beats > 0 && beats <= 64;
}

// The part of a voice that matters just while its notes are turned into events. readScore keeps it
// beside the ScoreVoice but leaves it out of the Score, since its effect is already in the
// velocities, keys and times of the events.
struct VoiceStyle {
    int velocity = 90;
    double legato = 0.9;
    bool drums = false;
};

// Adds one voice's notes for one section (starting at `start` beats) to the events. The notes are
// tokens apart from bar lines "|": NOTE[:BEATS], where NOTE is a key ("C4"), keys sounding together
// ("C4+E4+G4"), a glide ("G4>E4", bent from the first key to the second over the note), "r" for a
// rest, or on the drums a drum name ("kick+closed_hat"). A trailing "^" plays it louder, "_"
// softer. BEATS carries on to the next notes until given again; every bar holds `meter` beats; a
// bar "%" repeats the one before.
double readVoiceNotes(const std::string& text, const ScoreVoice& voice, const VoiceStyle& style, int meter,
                      double start, std::vector<ScoreEvent>& events, const std::string& where) {
    std::vector<std::string> bars(1);
    for (char c : text) {
        if (c == '|') bars.emplace_back();
        else bars.back() += c;
    }
    // A closing bar line leaves one blank bar at the end, which is dropped. A blank bar anywhere
    // else stays and fails the beat count below.
    if (!bars.empty() && bars.back().find_first_not_of(" \t\n") == std::string::npos) bars.pop_back();
    if (bars.empty()) throw DescriptionError(where + ": no bars");
    // A bar of just "%" plays the bar before it again.
    for (std::size_t b = 0; b < bars.size(); ++b) {
        std::istringstream in(bars[b]);
        std::string only, more;
        if (!(in >> only) || only != "%") continue;
        if (in >> more) throw DescriptionError(where + " bar " + std::to_string(b + 1) + ": \"%\" stands alone in its bar");
        if (b == 0) throw DescriptionError(where + " bar 1: \"%\" repeats the bar before, and there is none");
        // Going from front to back means the bar before is already expanded, so "C4:4 | % | %"
        // becomes three equal bars.
        bars[b] = bars[b - 1];
    }
    // Counted from the start of the whole score, not of the section, so the events need no
    // shifting afterwards.
    double beat = start;
    // Declared outside the bar loop, so a length carries on across bar lines. Each call starts
    // again at one beat, so nothing carries from one section or voice to the next.
    double duration = 1;
    for (std::size_t b = 0; b < bars.size(); ++b) {
        const std::string at = where + " bar " + std::to_string(b + 1);
        std::istringstream in(bars[b]);
        std::string token;
        double barBeats = 0;
        while (in >> token) {
            const std::string here = at + " \"" + token + "\"";
            std::string notes = token;
            std::size_t colon = token.find(':');
            if (colon != std::string::npos) {
                notes = token.substr(0, colon);
                // Parses straight into duration, which is how the length carries on to later
                // tokens. A length given on a rest carries on in the same way.
                if (!parseBeats(token.substr(colon + 1), duration))
                    throw DescriptionError(here + ": the length is beats, such as 1, 0.5 or 1/3 (up to 64)");
            }
            int velocity = style.velocity;
            if (!notes.empty() && (notes.back() == '^' || notes.back() == '_')) {
                // Integer arithmetic, multiplied before dividing: the default 90 becomes 112 when
                // louder and 54 when softer.
                velocity = notes.back() == '^' ? velocity * 5 / 4 : velocity * 3 / 5;
                notes.pop_back();
            }
            // The lift comes after the accent and before the clamp: 90 with "^" opening a bar is
            // 112 + 6 = 118, while 120 would reach 156 and is held at 127. A rest that opens the
            // bar uses up this place, so the note after it gets no lift.
            if (barBeats == 0) velocity += 6;  // the first note of a bar leads
            velocity = std::clamp(velocity, 1, 127);
            if (notes.empty()) throw DescriptionError(here + ": no note");
            if (notes != "r") {
                std::vector<int> keys;
                int glideTo = -1;
                std::size_t glide = notes.find('>');
                std::string chord = notes.substr(0, glide);
                std::string part;
                std::istringstream parts(chord);
                while (std::getline(parts, part, '+')) {
                    int key = -1;
                    if (style.drums) {
                        auto found = drumKeys().find(part);
                        if (found == drumKeys().end())
                            throw DescriptionError(here + ": unknown drum \"" + part + "\"");
                        key = found->second;
                    } else {
                        bool outOfRange = false;
                        key = keyOf(part, outOfRange);
                        // Must come before the test for a negative key, because a key below 0 is a
                        // range error and not a misspelling.
                        if (outOfRange) throw DescriptionError(here + ": note out of range C-1..G9");
                        if (key < 0) throw DescriptionError(here + ": \"" + part + "\" is no note (C4, F#5, Bb3, r)");
                    }
                    keys.push_back(key);
                }
                // Splitting an empty text yields no parts, so ">E4" ends here. The glide code
                // below relies on keys[0] being there.
                if (keys.empty()) throw DescriptionError(here + ": no note");
                if (glide != std::string::npos) {
                    bool outOfRange = false;
                    glideTo = keyOf(notes.substr(glide + 1), outOfRange);
                    // The pitch wheel bends a whole channel at once, so a chord can't glide from
                    // one key to another; the start must be a single key.
                    if (style.drums || keys.size() != 1 || glideTo < 0 || outOfRange)
                        throw DescriptionError(here + ": a glide goes from one note to another within the voice's bend");
                    // Keeps the target within the wheel's reach. G4 to E4 is 67 to 64, three
                    // semitones, so it needs a "bend" of at least 3 where the default is 2.
                    if (std::abs(glideTo - keys[0]) > voice.bendRange)
                        throw DescriptionError(here + ": the glide is wider than the voice's bend of " +
                                               std::to_string(voice.bendRange) + " semitones");
                }
                // How long the note sounds, as opposed to how far time moves on, which is always
                // duration. At the default legato a one-beat note is released after 0.9 beats.
                // Drums ignore legato and are released after a quarter beat at the latest.
                const double length = style.drums ? std::min(duration, 0.25) : duration * style.legato;
                for (int key : keys) {
                    // On and Off are pushed together, so the list is out of time order until
                    // readScore sorts it.
                    events.push_back({beat, ScoreEvent::On, voice.channel, key, velocity, 8192});
                    events.push_back({beat + length, ScoreEvent::Off, voice.channel, key, 0, 8192});
                }
                if (glideTo >= 0) {
                    // The bend moves in steps of a 64th of the note, then goes back to rest once
                    // the note is off.
                    const int steps = 64;
                    // Starts at 1 because the wheel is already at rest when the note begins. The
                    // steps are spread over the sounding length, so the target is reached just as
                    // the note is released.
                    for (int s = 1; s <= steps; ++s) {
                        double t = static_cast<double>(s) / steps;
                        double semitones = (glideTo - keys[0]) * t;
                        // 8192 is the wheel at rest, and the full bend range spans 8191 either
                        // way. With a range of 2, gliding up two semitones passes 12288 halfway
                        // and ends at 16383; gliding down two ends at 1.
                        int value = static_cast<int>(std::lround(8192 + semitones / voice.bendRange * 8191));
                        events.push_back({beat + length * t, ScoreEvent::Bend, voice.channel, 0, 0,
                                          std::clamp(value, 0, 16383)});
                    }
                    // With a legato of 1 this falls on the same beat as the Off and the last glide
                    // step. It must be pushed after the steps, because the stable sort in
                    // readScore then keeps it last among the bends, ahead of the next note's On.
                    events.push_back({beat + duration, ScoreEvent::Bend, voice.channel, 0, 0, 8192});
                }
            }
            beat += duration;
            barBeats += duration;
        }
        // events is shared by all voices and sections, so this bounds the whole score. The message
        // halves the limit because a plain note takes two events; a glide takes 67.
        if (events.size() > kMaxEvents)
            throw DescriptionError(at + ": the score has more than " + std::to_string(kMaxEvents / 2) + " notes");
        // Lengths such as 1/3 have no exact binary value, so twelve of them may miss 4 by a
        // rounding error; the tolerance lets such bars pass.
        if (std::abs(barBeats - meter) > 1e-6) {
            std::ostringstream beats;
            beats << barBeats;
            throw DescriptionError(at + " holds " + beats.str() + " beats, not " + std::to_string(meter));
        }
    }
    return beat - start;
}

}  // namespace

// Voices are read first, since their channel, bend range and style are needed to turn notes into
// events. Then the form is settled, and its sections are read in playing order, each placed where
// the one before ended.
Score readScore(const json& entry, const std::string& where) {
    Score score;
    if (!entry.contains("tempo") || !entry["tempo"].is_number() || entry["tempo"].get<double>() < 20 ||
        entry["tempo"].get<double>() > 300)
        throw DescriptionError(where + ": \"tempo\" is beats a minute, 20..300");
    score.tempo = entry["tempo"].get<double>();
    const json meterValue = entry.value("meter", json(4));
    if (!meterValue.is_number_integer() || meterValue.get<int>() < 1 || meterValue.get<int>() > 12)
        throw DescriptionError(where + ": \"meter\" is beats a bar, 1..12");
    const int meter = meterValue.get<int>();

    if (!entry.contains("voices") || !entry["voices"].is_object() || entry["voices"].empty())
        throw DescriptionError(where + ": \"voices\" names each voice and its instrument");
    std::map<std::string, std::pair<ScoreVoice, VoiceStyle>> voices;
    int nextChannel = 0;
    bool drums = false;
    for (auto it = entry["voices"].begin(); it != entry["voices"].end(); ++it) {
        const std::string here = where + " voice \"" + it.key() + "\"";
        const json& v = it.value();
        if (!v.is_object()) throw DescriptionError(here + ": a voice is an object");
        for (auto k = v.begin(); k != v.end(); ++k) {
            // Refusing unknown keys makes a misspelt setting an error instead of a silent default.
            // "note" is accepted but has no effect on the score.
            static const std::set<std::string> kKeys = {"instrument", "velocity", "volume", "legato", "reverb",
                                                         "bend", "note"};
            if (!kKeys.count(k.key())) throw DescriptionError(here + ": unknown voice key \"" + k.key() + "\"");
        }
        if (!v.contains("instrument") || !v["instrument"].is_string())
            throw DescriptionError(here + ": \"instrument\" is a General MIDI instrument or \"drums\"");
        ScoreVoice voice;
        VoiceStyle style;
        voice.name = it.key();
        const std::string instrument = v["instrument"].get<std::string>();
        if (instrument == "drums") {
            if (drums) throw DescriptionError(here + ": only one voice plays the drums");
            drums = true;
            style.drums = true;
            voice.channel = 9;
        } else {
            voice.program = programNamed(instrument);
            if (voice.program < 0) throw DescriptionError(here + ": unknown instrument \"" + instrument + "\"");
            // Channel 9 is kept for the drums even when no voice plays them. Other voices take
            // 0..8 and then 10..15, which makes 15; the skip comes before the limit test so that
            // the tenth voice gets channel 10.
            if (nextChannel == 9) ++nextChannel;
            if (nextChannel > 15) throw DescriptionError(here + ": at most 15 voices besides the drums");
            voice.channel = nextChannel++;
        }
        // Returns the fallback when the key is absent, which is the default set in ScoreVoice or
        // VoiceStyle. A value that is present must be a whole number within the bounds, both
        // included.
        auto whole = [&](const char* key, int low, int high, int fallback) {
            if (!v.contains(key)) return fallback;
            if (!v[key].is_number_integer() || v[key].get<int>() < low || v[key].get<int>() > high)
                throw DescriptionError(here + ": \"" + key + "\" is " + std::to_string(low) + ".." +
                                       std::to_string(high));
            return v[key].get<int>();
        };
        style.velocity = whole("velocity", 1, 127, style.velocity);
        voice.volume = whole("volume", 0, 127, voice.volume);
        voice.reverb = whole("reverb", 0, 127, voice.reverb);
        // The lower bound of 1 matters: readVoiceNotes divides by this range when it works out a
        // glide.
        voice.bendRange = whole("bend", 1, 24, voice.bendRange);
        if (v.contains("legato")) {
            // At most 1, so a note is released no later than the next one in its voice begins.
            if (!v["legato"].is_number() || v["legato"].get<double>() < 0.05 || v["legato"].get<double>() > 1)
                throw DescriptionError(here + ": \"legato\" is the part of each note that sounds, 0.05..1");
            style.legato = v["legato"].get<double>();
        }
        voices[voice.name] = {voice, style};
        score.voices.push_back(voice);
    }

    if (!entry.contains("sections") || !entry["sections"].is_object() || entry["sections"].empty())
        throw DescriptionError(where + ": \"sections\" holds the notes, voice by voice");
    std::vector<std::string> form;
    if (entry.contains("form")) {
        if (!entry["form"].is_array() || entry["form"].empty())
            throw DescriptionError(where + ": \"form\" is the list of sections in playing order");
        for (const auto& s : entry["form"]) {
            // Checking the names here lets the loop below look up each section directly. A name
            // may appear several times, and its notes are then read again at each place.
            if (!s.is_string() || !entry["sections"].contains(s.get<std::string>()))
                throw DescriptionError(where + ": \"form\" names a section that is not described: " + s.dump());
            form.push_back(s.get<std::string>());
        }
    } else if (entry["sections"].size() == 1) {
        form.push_back(entry["sections"].begin().key());
    } else {
        throw DescriptionError(where + ": several sections need a \"form\"");
    }

    for (const std::string& name : form) {
        const json& section = entry["sections"][name];
        const std::string here = where + " section \"" + name + "\"";
        if (!section.is_object() || section.empty())
            throw DescriptionError(here + ": a section gives the notes of its voices");
        // Below zero means that no voice of this section has been read yet. The first one sets the
        // length and the others must match it; voices the section leaves out are simply silent
        // there.
        double length = -1;
        std::string first;
        for (auto it = section.begin(); it != section.end(); ++it) {
            const std::string at = here + " voice \"" + it.key() + "\"";
            auto voice = voices.find(it.key());
            if (voice == voices.end()) throw DescriptionError(at + ": no such voice");
            if (!it.value().is_string()) throw DescriptionError(at + ": the notes are text");
            // score.beats stays put while the voices of a section are read, so they all start
            // together.
            double beats = readVoiceNotes(it.value().get<std::string>(), voice->second.first, voice->second.second,
                                          meter, score.beats, score.events, at);
            if (length >= 0 && std::abs(beats - length) > 1e-6)
                throw DescriptionError(at + ": " + std::to_string(static_cast<int>(std::lround(beats / meter))) +
                                       " bars, but voice \"" + first + "\" has " +
                                       std::to_string(static_cast<int>(std::lround(length / meter))));
            if (length < 0) {
                length = beats;
                first = it.key();
            }
        }
        // Moves on once per section: after eight bars of four beats, the next section starts 32
        // beats later.
        score.beats += length;
    }
    // Offs go before Ons on the same beat, so a key repeated at full legato is released before it
    // is struck again. The sort must be stable, since bends on the same beat depend on the order
    // in which they were pushed.
    std::stable_sort(score.events.begin(), score.events.end(), [](const ScoreEvent& a, const ScoreEvent& b) {
        return a.beat != b.beat ? a.beat < b.beat : a.kind < b.kind;
    });
    return score;
}

}  // namespace assetgen
