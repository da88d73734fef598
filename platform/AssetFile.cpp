/*
 * Reads a whole file into a string, or returns nothing with the reason in `error`. Both public
 * readers share one plain read; only the ordinary one then hands path, result and error to the
 * process-wide filter, if one is set.
 */
#include "platform/AssetFile.h"

#include <filesystem>
#include <fstream>

namespace eng {

namespace {

AssetReadFilter& readFilter() {
    // Built on first use, so a filter can be set even while other statics are being constructed.
    static AssetReadFilter filter;
    return filter;
}

std::optional<std::string> readPlainFile(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        error = "no such file";
        return std::nullopt;
    }
    if (fs::is_directory(status)) {
        error = "is a folder, not a file";
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        error = "is not a plain file";
        return std::nullopt;
    }
    // Measured before the buffer is allocated: 67108864 bytes still pass, one more is refused.
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMostAssetBytes) {
        error = ec ? "cannot be measured" : "is " + std::to_string(size) + " bytes, more than an asset may be";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // Fails if the file has shrunk since it was measured; an empty file succeeds with an empty
    // string.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        error = "cannot be read";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::optional<std::string> readAssetFile(const std::string& path, std::string& error) {
    std::optional<std::string> bytes = readPlainFile(path, error);
    if (readFilter()) readFilter()(path, bytes, error);
    return bytes;
}

std::optional<std::string> readAssetFileUnfiltered(const std::string& path, std::string& error) {
    return readPlainFile(path, error);
}

void setAssetReadFilter(AssetReadFilter filter) { readFilter() = std::move(filter); }

bool hasAssetReadFilter() { return static_cast<bool>(readFilter()); }

}  // namespace eng
