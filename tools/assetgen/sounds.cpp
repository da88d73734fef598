// Placeholder sounds: a few synthesised notes written as RIFF/WAVE, 16-bit mono PCM.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/assetgen.h"

namespace assetgen {

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// Least significant byte first, as RIFF requires, whatever the host's byte order. put32 builds on
// this by writing its low half first: 22050 (0x5622) becomes 22 56 00 00.
void put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// Results stay within -1..1. The triangle starts at -1, peaks at 1 when f is 0.5 and is back at 0
// when f is 0.75. An unlisted kind falls through to the sine, so synthesiseSound checks the name
// first.
double wave(const std::string& kind, double phase) {  // phase in cycles
    double f = phase - std::floor(phase);
    if (kind == "square") return f < 0.5 ? 0.6 : -0.6;
    if (kind == "triangle") return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
    if (kind == "noise") {  // deterministic hash noise, for hisses and splashes
        // Uses the whole phase, not f, so the hiss does not repeat each cycle.
        uint32_t x = static_cast<uint32_t>(phase * 997.0);
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return (x % 2001) / 1000.0 - 1.0;
    }
    return std::sin(2 * kPi * f);
}

}  // namespace

std::vector<uint8_t> synthesiseSound(const json& sound, const std::string& where) {
    // "file" and "note" are accepted here but not read by this function.
    static const char* kKeys[] = {"file", "notes", "note_ms", "volume", "wave", "slide", "note"};
    for (auto it = sound.begin(); it != sound.end(); ++it) {
        if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return it.key() == k; }) ==
            std::end(kKeys))
            throw DescriptionError(where + ": unknown sound key \"" + it.key() + "\"");
    }
    if (!sound.contains("notes") || !sound["notes"].is_array() || sound["notes"].empty())
        throw DescriptionError(where + ": \"notes\" must be a list of frequencies in Hz (0 = rest)");
    int noteMs = sound.value("note_ms", 120);
    double volume = sound.value("volume", 0.5);
    double slide = sound.value("slide", 1.0);  // frequency factor reached at the end of each note
    std::string kind = sound.value("wave", "sine");
    if (noteMs < 5 || noteMs > 2000) throw DescriptionError(where + ": note_ms out of range 5..2000");
    if (volume < 0 || volume > 1) throw DescriptionError(where + ": volume out of range 0..1");
    if (kind != "sine" && kind != "square" && kind != "triangle" && kind != "noise")
        throw DescriptionError(where + ": unknown wave \"" + kind + "\"");

    // Integer arithmetic: the default 120 ms gives 22050 * 120 / 1000 = 2646 samples, and the 5 ms
    // minimum still gives 110, so perNote is never zero.
    const int perNote = kRate * noteMs / 1000;
    std::vector<int16_t> samples;
    samples.reserve(perNote * sound["notes"].size());
    for (const auto& n : sound["notes"]) {
        double freq = n.get<double>();
        if (freq < 0 || freq > 10000) throw DescriptionError(where + ": note frequency out of range 0..10000");
        double phase = 0;
        for (int i = 0; i < perNote; ++i) {
            double t = static_cast<double>(i) / perNote;
            double f = freq * (1 + (slide - 1) * t);
            // Adding up small steps keeps the waveform continuous while the frequency slides. With
            // freq 440 and slide 2, the step halfway through the note is that of 660 Hz.
            phase += f / kRate;
            // Short attack, then a linear fade to silence, so notes never click.
            double env = std::min(1.0, i / (kRate * 0.004)) * (1 - t);
            // A rest still emits perNote zero samples, so it lasts as long as a note.
            double v = freq > 0 ? wave(kind, phase) * env * volume : 0;
            samples.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767)));
        }
    }

    std::vector<uint8_t> out;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    // Bytes per second, then bytes per sample frame, then bits per sample; all three must change
    // together if the format does.
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace assetgen
