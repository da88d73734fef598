// The asset pack's list of its own files, ".manifest" at the top of the pack, written by the asset
// generator: one line a file, NAME <TAB> SIZE <TAB> HASH, where HASH is the 64-bit FNV-1a hash of
// the file's bytes as 16 hex digits. The runner checks the pack against it at start-up, so a pack
// damaged on disk or by a half-finished copy names its broken files instead of failing somewhere
// later. Plain standard C++: the generator builds it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

inline constexpr const char* kPackManifest = ".manifest";

struct PackEntry {
    std::string name;  // relative to the pack, '/' between folders
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
};

std::uint64_t packHash(const std::uint8_t* data, std::size_t size);
// The entry's line, without the line end.
std::string manifestLine(const PackEntry& entry);
// Reads one line (a line end is allowed); false with the reason for anything else, and for a
// name that would lead out of the pack.
bool parseManifestLine(std::string_view line, PackEntry& entry, std::string& error);

// What is wrong with the pack in packDir, one text a damaged or missing file ("\"a.png\" is
// missing", "\"b.png\" is damaged: 10 bytes, the manifest says 812"); a pack without a readable
// manifest gives one text saying so. Empty when the pack is whole.
std::vector<std::string> checkPack(const std::string& packDir);

}  // namespace eng
