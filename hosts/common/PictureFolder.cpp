/*
 * Chooses where the game's photos go on a desktop and hands out unused file names there.
 * desktopPicturesFolder tries the environment, then the user-dirs file, then Pictures under the
 * home folder, and creates nothing on disk. PictureFolder::nextPhotoPath makes the folder when a
 * path is asked for and returns an empty string, after logging the reason, when that fails. It
 * does not create the photo file, so writing to the path is left to the caller.
 */
#include "hosts/common/PictureFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace host {

namespace {

constexpr const char* kLogTag = "photo";
constexpr const char* kGameFolder = "Bento Workshop";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

fs::path homeFolder() {
    if (std::string home = environment("HOME"); !home.empty()) return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && *user->pw_dir) return user->pw_dir;
    std::error_code ec;
    return fs::current_path(ec);
}

// The value of XDG_PICTURES_DIR in user-dirs.dirs: a quoted "$HOME/..." or absolute path.
fs::path picturesFromUserDirs(const fs::path& home) {
    std::string config = environment("XDG_CONFIG_HOME");
    const fs::path file = (!config.empty() && fs::path(config).is_absolute() ? fs::path(config) : home / ".config") /
                          "user-dirs.dirs";
    std::ifstream in(file);
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value;
        for (std::size_t i = start + key.size(); i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            value += line[i];
        }
        // With home /home/u, "$HOME/Pics" loses six characters and gives /home/u/Pics. A bare
        // "$HOME" has only five, so min keeps substr in range and the result is home itself. Other
        // relative values are passed over and the search goes on.
        if (value == "$HOME" || value.starts_with("$HOME/")) return home / value.substr(std::min<std::size_t>(6, value.size()));
        if (fs::path(value).is_absolute()) return value;
    }
    return {};
}

}  // namespace

std::string desktopPicturesFolder() {
    const fs::path home = homeFolder();
    fs::path pictures = environment("XDG_PICTURES_DIR");
    if (!pictures.is_absolute()) pictures = picturesFromUserDirs(home);
    // A pictures directory set to the home folder itself means "none".
    std::error_code ec;
    // For a folder that does not exist yet equivalent gives false, so that path is kept and can be
    // made later.
    if (pictures.empty() || fs::equivalent(pictures, home, ec)) pictures = home / "Pictures";
    return (pictures / kGameFolder).string();
}

std::string PictureFolder::nextPhotoPath() {
    if (dir_.empty()) {
        eng::logError(kLogTag, "no pictures folder is set, so the photo is not saved");
        return {};
    }
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec || !fs::is_directory(dir_, ec)) {
        eng::logError(kLogTag, "cannot make the pictures folder " + dir_ + " (" +
                                   (ec ? ec.message() : std::string("a file of that name is in the way")) +
                                   "), so the photo is not saved");
        return {};
    }
    // An existing folder passes the steps above even when it is read-only; adding a file needs
    // both write and search permission.
    if (access(dir_.c_str(), W_OK | X_OK) != 0) {
        eng::logError(kLogTag, "the pictures folder " + dir_ + " cannot be written, so the photo is not saved");
        return {};
    }
    fs::path path;
    // last_ grows on each try and is kept between calls, so two calls differ even if the first
    // photo was never written. With 1.png and 2.png.part present, the first call gives 3.
    do {
        path = fs::path(dir_) / ("bento-photo-" + std::to_string(++last_) + ".png");
    } while (fs::exists(path, ec) || fs::exists(path.string() + ".part", ec));
    return path.string();
}

}  // namespace host
