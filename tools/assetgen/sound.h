// The pieces of the sound generator: a score read from its notes, played through a General MIDI
// synthesiser; tones and noise of our own; the loudness meter; the MP3 and WAV encoders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/loudness.h"

namespace assetgen {

constexpr int kSoundRate = 44100;  // every sound of the pack, mono

// --- scores ------------------------------------------------------------------------------

struct ScoreVoice {
    std::string name;
    int channel = 0;  // 9 for the drums
    int program = 0;  // General MIDI program (0..127); unused on the drum channel
    int volume = 100;  // channel volume, 0..127
    int reverb = 30;   // reverb send, 0..127
    int bendRange = 2;  // semitones the pitch wheel reaches, for glides
};

struct ScoreEvent {
    enum Kind { Off, Bend, On };  // at the same time: offs, then bends, then ons
    double beat = 0;
    Kind kind = On;
    int channel = 0;
    int key = 0;       // On / Off
    int velocity = 0;  // On
    int bend = 8192;   // Bend: 0..16383
};

struct Score {
    double tempo = 120;  // beats a minute
    double beats = 0;    // length of the whole form
    std::vector<ScoreVoice> voices;
    std::vector<ScoreEvent> events;  // sorted by beat, then kind
    double seconds() const { return beats * 60 / tempo; }
};

// Reads "tempo", "meter", "voices", "sections" and "form" of a sound entry. Throws
// DescriptionError naming the section, voice and bar of a mistake.
Score readScore(const json& entry, const std::string& where);

// Plays the score through the General MIDI sound font into mono samples at kSoundRate, from the
// start to `samples` (the last notes ring on past the score's end as far as that goes).
std::vector<float> playScore(const Score& score, std::size_t samples, const std::string& where);

// The sound font the scores are played with.
extern const char* const kSoundFont;

// --- our own tones and noise -------------------------------------------------------------

// Adds every entry of "layers" (tones and noise with envelopes) into out, which is long enough.
void addLayers(const json& layers, std::vector<float>& out, const std::string& where);

// --- loudness and encoding ---------------------------------------------------------------

// MP3 (MPEG-1 layer III, mono, constant bit rate, with a LAME info frame telling decoders the
// exact length). A loop is encoded with its own end before it and its start after it, which the
// info frame tells the decoder to drop, so the encoder sees the join as it will be heard.
std::vector<uint8_t> encodeMp3(const std::vector<float>& samples, int kbps, bool loop);
// The highest sample of an MP3 as a decoder plays it, in dB of full scale (the coding moves the
// peaks of sharp sounds by up to a dB or two).
double mp3PeakDb(const std::vector<uint8_t>& mp3);
// RIFF/WAVE, 16-bit mono PCM.
std::vector<uint8_t> encodeWav(const std::vector<float>& samples);

}  // namespace assetgen
