// The one way asset files are read whole (pictures, layouts, particle effects, skeletons and
// atlases): only a regular file, and one of at most kMostAssetBytes, so that a name that is a
// folder, a device that never ends or a runaway file gives a clear refusal instead of an
// exception, a hang or all the memory.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace eng {

inline constexpr std::size_t kMostAssetBytes = 64u << 20;

// The file's bytes, or nothing with the reason ("no such file", "is a folder, not a file", ...).
std::optional<std::string> readAssetFile(const std::string& path, std::string& error);
// The same past the read filter below: for reads on other threads, which the filter never sees.
std::optional<std::string> readAssetFileUnfiltered(const std::string& path, std::string& error);

// Sees every read as it returns and may change what it returns (the bytes, or nothing with a
// reason): tests use it to list the files a room reads and to damage one of them. None by default.
using AssetReadFilter = std::function<void(const std::string& path, std::optional<std::string>& bytes, std::string& error)>;
void setAssetReadFilter(AssetReadFilter filter);
bool hasAssetReadFilter();

}  // namespace eng
