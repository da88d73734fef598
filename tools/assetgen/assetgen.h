// The asset pack generator: reads the description files (tools/assets/*.json) and writes
// pictures, layouts, music and sound effects and copied files into the pack folder. Every output depends
// only on its description, so the same description gives the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace assetgen {

using nlohmann::json;

// A description mistake: the generator stops and names the entry.
struct DescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Rgba {
    double r = 1, g = 1, b = 1, a = 1;
};

// One description file: its name (for messages) and its text.
struct Description {
    std::string name;
    std::string text;
};

// A file of the pack and the description entry that made it (for messages).
struct PackFile {
    std::vector<uint8_t> bytes;
    std::string source;
};

// The longest sound the description may make, in seconds.
constexpr double kLongestSound = 180;

// Makes every file of the pack from the description files, in memory; "copies" are read from
// descriptionDir. A layout node showing a picture that no description makes is a warning.
// Throws DescriptionError naming the entry on a mistake; so does a sound longer than
// longestSound (the description fuzzer keeps its sounds short, to try many descriptions).
std::map<std::string, PackFile> makePack(const std::vector<Description>& descriptions,
                                         const std::filesystem::path& descriptionDir,
                                         std::vector<std::string>& warnings, double longestSound = kLongestSound);

// The whole file; DescriptionError when it cannot be read.
std::vector<uint8_t> readFile(const std::filesystem::path& path);

// "#rrggbb" or "#rrggbbaa".
Rgba parseColor(const json& value, const std::string& where);

// Draws one picture from its description and returns straight-alpha RGBA rows, top down.
std::vector<uint8_t> drawPicture(const json& picture, int& width, int& height, const std::string& where);

// Encodes RGBA rows as a PNG with fixed settings (no time stamp, no text chunks).
std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgba, int width, int height);

// Makes one sound of the pack from its entry (a score played through the General MIDI
// synthesiser, layers of tones and noise, or both): an MP3 or WAV file by the entry's name.
std::vector<uint8_t> synthesiseSound(const json& sound, const std::string& where, double longest = kLongestSound);

}  // namespace assetgen
