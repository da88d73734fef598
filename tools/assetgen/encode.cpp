// The pack's sound files: MP3 through libmp3lame, WAV written directly.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "tools/assetgen/sound.h"

namespace assetgen {

namespace {

void put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

struct LameDeleter {
    void operator()(lame_global_flags* g) const { lame_close(g); }
};

// The CRC of the LAME info frame (CRC-16, polynomial 0x8005, bits taken low first).
uint16_t infoCrc(const uint8_t* p, std::size_t n) {
    uint16_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

// Moves the start and end the decoder drops by `extra` samples each: the info frame keeps the
// encoder's delay and padding as two 12-bit numbers, 141 bytes after "Info", and its own CRC
// after that.
void dropMore(uint8_t* frame, std::size_t size, int extra) {
    const uint8_t* found = nullptr;
    for (std::size_t i = 0; i + 4 <= std::min<std::size_t>(size, 64); ++i)
        if (std::memcmp(frame + i, "Info", 4) == 0) found = frame + i;
    if (!found || static_cast<std::size_t>(found - frame) + 156 > size)
        throw std::runtime_error("the MP3 encoder wrote no info frame");
    uint8_t* tag = frame + (found - frame) + 120;  // the LAME extension
    int delay = (tag[21] << 4) | (tag[22] >> 4);
    int padding = ((tag[22] & 15) << 8) | tag[23];
    delay += extra;
    padding += extra;
    if (delay > 4095 || padding > 4095) throw std::runtime_error("the MP3 loop context is too long");
    tag[21] = static_cast<uint8_t>(delay >> 4);
    tag[22] = static_cast<uint8_t>(((delay & 15) << 4) | (padding >> 8));
    tag[23] = static_cast<uint8_t>(padding & 0xff);
    const std::size_t crcAt = static_cast<std::size_t>(tag + 34 - frame);
    const uint16_t crc = infoCrc(frame, crcAt);
    frame[crcAt] = static_cast<uint8_t>(crc >> 8);
    frame[crcAt + 1] = static_cast<uint8_t>(crc & 0xff);
}

}  // namespace

std::vector<uint8_t> encodeMp3(const std::vector<float>& samples, int kbps, bool loop) {
    // A loop's own last and first 1536 samples go around it, so that the frames at the join are
    // coded from what is heard there, not from silence.
    const int context = loop ? static_cast<int>(std::min<std::size_t>(1536, samples.size())) : 0;
    std::vector<float> input;
    input.reserve(samples.size() + 2 * context);
    input.insert(input.end(), samples.end() - context, samples.end());
    input.insert(input.end(), samples.begin(), samples.end());
    input.insert(input.end(), samples.begin(), samples.begin() + context);

    // The encoder fills shared tables the first time it is set up: once, before any other.
    static std::once_flag once;
    std::call_once(once, [] {
        lame_global_flags* first = lame_init();
        if (first) lame_init_params(first);
        if (first) lame_close(first);
    });
    std::unique_ptr<lame_global_flags, LameDeleter> owner(lame_init());
    lame_global_flags* g = owner.get();
    if (!g) throw std::runtime_error("the MP3 encoder cannot start");
    lame_set_in_samplerate(g, kSoundRate);
    lame_set_out_samplerate(g, kSoundRate);
    lame_set_num_channels(g, 1);
    lame_set_mode(g, MONO);
    lame_set_VBR(g, vbr_off);
    lame_set_brate(g, kbps);
    lame_set_quality(g, 2);
    lame_set_bWriteVbrTag(g, 1);             // the info frame, with the exact length
    lame_set_write_id3tag_automatic(g, 0);   // no tags
    if (lame_init_params(g) < 0) throw std::runtime_error("the MP3 encoder refuses its settings");

    std::vector<uint8_t> out(input.size() * 5 / 4 + 7200 + 16384);
    int written = lame_encode_buffer_ieee_float(g, input.data(), nullptr, static_cast<int>(input.size()), out.data(),
                                                static_cast<int>(out.size()));
    if (written < 0) throw std::runtime_error("the MP3 encoder failed");
    int flushed = lame_encode_flush(g, out.data() + written, static_cast<int>(out.size()) - written);
    if (flushed < 0) throw std::runtime_error("the MP3 encoder failed");
    out.resize(static_cast<std::size_t>(written + flushed));
    // The first frame was kept for the info frame, which is known only now.
    uint8_t info[2880];
    const std::size_t infoSize = lame_get_lametag_frame(g, info, sizeof info);
    if (infoSize == 0 || infoSize > out.size()) throw std::runtime_error("the MP3 encoder wrote no info frame");
    if (context > 0) dropMore(info, infoSize, context);
    std::memcpy(out.data(), info, infoSize);
    return out;
}

double mp3PeakDb(const std::vector<uint8_t>& mp3) {
    hip_t hip = hip_decode_init();
    if (!hip) throw std::runtime_error("the MP3 decoder cannot start");
    short left[1152 * 4], right[1152 * 4];
    int peak = 0;
    const std::size_t chunk = 1024;
    for (std::size_t at = 0; at < mp3.size(); at += chunk) {
        const std::size_t size = std::min(chunk, mp3.size() - at);
        int n = hip_decode1(hip, const_cast<unsigned char*>(mp3.data() + at), size, left, right);
        while (n > 0) {
            for (int i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(left[i])));
            n = hip_decode1(hip, const_cast<unsigned char*>(mp3.data()), 0, left, right);
        }
        if (n < 0) {
            hip_decode_exit(hip);
            throw std::runtime_error("the MP3 just written does not decode");
        }
    }
    hip_decode_exit(hip);
    return peak > 0 ? 20 * std::log10(peak / 32768.0) : -100;
}

std::vector<uint8_t> encodeWav(const std::vector<float>& samples) {
    std::vector<uint8_t> out;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kSoundRate);
    put32(out, kSoundRate * 2);
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (float s : samples)
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
    return out;
}

}  // namespace assetgen
