/*
 * Builds and reads manifest lines and compares the files of a pack with them. checkPack() passes
 * each non-empty line through parseManifestLine(), then tests the named file for existence, size
 * and hash in that order; the first problem ends the work on that file and the next line follows.
 * manifestLine() and parseManifestLine() have to agree on the format, and the hashes match only if
 * the writer used the same packHash(). Files that lie in the pack but are not listed are not
 * reported.
 */
#include "platform/PackManifest.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace eng {

namespace {

// Checks each part between slashes. The <= gives a trailing slash one more, empty part: "a/"
// splits into "a" and "", so it is refused, as are "a//b" and "a/../b".
bool leavesThePack(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return true;
    for (std::size_t start = 0; start <= name.size();) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return true;
        start = slash + 1;
    }
    return false;
}

}  // namespace

std::uint64_t packHash(const std::uint8_t* data, std::size_t size) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < size; ++i) {
        // FNV-1a mixes the byte in before it multiplies; the other order gives different hashes,
        // and existing manifests would no longer match. With size 0 the result is the starting
        // value.
        h ^= data[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string manifestLine(const PackEntry& entry) {
    // to_chars() writes no terminator, so r.ptr marks the end. Sixteen hex digits hold any 64-bit
    // value; a hash of 0xab gives "ab", which then gets 14 zeros in front.
    char hash[17];
    std::to_chars_result r = std::to_chars(hash, hash + 16, entry.hash, 16);
    const std::string digits(hash, r.ptr);
    return entry.name + "\t" + std::to_string(entry.size) + "\t" + std::string(16 - digits.size(), '0') + digits;
}

bool parseManifestLine(std::string_view line, PackEntry& entry, std::string& error) {
    // The '\n' has to go first, or the '\r' of a "\r\n" end would not be the last character.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos) {
        error = "not NAME, SIZE and HASH between tabs";
        return false;
    }
    const std::string_view name = line.substr(0, tab1), size = line.substr(tab1 + 1, tab2 - tab1 - 1),
                           hash = line.substr(tab2 + 1);
    if (leavesThePack(name)) {
        error = "the name \"" + std::string(name) + "\" is not a file inside the pack";
        return false;
    }
    // The whole text must be one number: "", "12x" and a value beyond 64 bits all fail.
    auto number = [](std::string_view text, int base, std::uint64_t& out) {
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
        return !text.empty() && ec == std::errc() && p == text.data() + text.size();
    };
    if (!number(size, 10, entry.size) || hash.size() != 16 || !number(hash, 16, entry.hash)) {
        error = "the size or the hash of \"" + std::string(name) + "\" is not a number";
        return false;
    }
    // The name is set last. After a false return the entry may already hold a new size or hash, so
    // callers should not use it then.
    entry.name = std::string(name);
    return true;
}

std::vector<std::string> checkPack(const std::string& packDir) {
    namespace fs = std::filesystem;
    const fs::path root(packDir);
    std::ifstream manifest(root / kPackManifest);
    if (!manifest) return {"no manifest \"" + std::string(kPackManifest) + "\" in " + packDir + ": the pack is not checked"};
    std::vector<std::string> problems;
    int lineNo = 0;
    for (std::string line; std::getline(manifest, line);) {
        ++lineNo;
        if (line.empty()) continue;
        PackEntry entry;
        std::string error;
        if (!parseManifestLine(line, entry, error)) {
            problems.push_back("the manifest's line " + std::to_string(lineNo) + " is damaged: " + error);
            continue;
        }
        // With an absolute right-hand side, operator/ would drop root; parseManifestLine() has
        // already refused names that begin with '/'.
        const fs::path path = root / entry.name;
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            problems.push_back("\"" + entry.name + "\" is missing");
            continue;
        }
        // Comparing sizes first reports a truncated file without reading its contents into memory.
        const std::uintmax_t size = fs::file_size(path, ec);
        if (ec || size != entry.size) {
            problems.push_back("\"" + entry.name + "\" is damaged: " + std::to_string(size) +
                               " bytes, the manifest says " + std::to_string(entry.size));
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (packHash(bytes.data(), bytes.size()) != entry.hash) {
            problems.push_back("\"" + entry.name + "\" is damaged: its bytes are not the ones the manifest lists");
        }
    }
    return problems;
}

}  // namespace eng
