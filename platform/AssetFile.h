// The one way asset files are read whole (pictures, layouts, particle effects, skeletons and
// atlases): only a regular file, and one of at most kMostAssetBytes, so that a name that is a
// folder, a device that never ends or a runaway file gives a clear refusal instead of an
// exception, a hang or all the memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace eng {

inline constexpr std::size_t kMostAssetBytes = 64u << 20;

// The file's bytes, or nothing with the reason ("no such file", "is a folder, not a file", ...).
std::optional<std::string> readAssetFile(const std::string& path, std::string& error);

}  // namespace eng
