/*
 * Helpers for starting up that keep no state here. File system questions go through error codes,
 * so a path that cannot be read counts as absent and does not throw. assetsBesideProgram derives
 * its folder from the program's path without looking whether it exists, so the result still needs
 * isAssetPack.
 */
#include "hosts/common/HostSetup.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "platform/PackManifest.h"

namespace host {

namespace fs = std::filesystem;

void printLogFrom(eng::LogLevel level) {
    eng::setLogSink([level](const eng::LogLine& line) {
        if (line.level < level) return;
        std::cerr << "[" << eng::logLevelName(line.level) << "] " << line.tag << ": " << line.text << "\n";
    });
}

void reportPackDamage(const std::string& assetDir) {
    for (const std::string& problem : eng::checkPack(assetDir)) eng::logError("pack", problem);
}

// why is written only on failure; a success leaves its old text.
bool isAssetPack(const std::string& dir, std::string& why) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        why = "no asset folder " + dir;
        return false;
    }
    if (!fs::is_regular_file(fs::path(dir) / "Default.png", ec) || !fs::is_directory(fs::path(dir) / "layouts", ec)) {
        why = dir + " is not an asset pack (no Default.png and layouts/ in it)";
        return false;
    }
    return true;
}

std::string assetsBesideProgram(const char* argv0) {
    std::error_code ec;
    const std::string_view name = argv0 ? argv0 : "";
    fs::path program;
    if (name.find('/') != std::string_view::npos) {
        program = name;
    } else if (!name.empty()) {
        // Started by name alone: the first folder on PATH that has it.
        const char* path = std::getenv("PATH");
        std::string_view dirs = path ? path : "";
        while (program.empty() && !dirs.empty()) {
            const std::size_t colon = dirs.find(':');
            // An empty entry before a colon leaves the bare name, which is looked up in the
            // current folder.
            const fs::path candidate = fs::path(dirs.substr(0, colon)) / name;
            if (fs::is_regular_file(candidate, ec)) program = candidate;
            dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
        }
    }
    if (program.empty()) return "assets";
    // Links are resolved first: /usr/bin/game linked to /opt/game/game gives /opt/game/assets. On
    // an error the unresolved path serves.
    const fs::path real = fs::weakly_canonical(program, ec);
    return ((ec ? program : real).parent_path() / "assets").string();
}

}  // namespace host
