// Where the photos go: one folder, created when the first photo is taken, and a fresh file name
// in it for every photo, so an earlier photo is never overwritten.
#pragma once

#include <string>

namespace host {

// The desktop's pictures folder for the game: "Bento Workshop" inside the user's pictures
// directory (XDG_PICTURES_DIR, from the environment or ~/.config/user-dirs.dirs), else inside
// ~/Pictures.
std::string desktopPicturesFolder();

class PictureFolder {
public:
    explicit PictureFolder(std::string dir = {}) : dir_(std::move(dir)) {}

    const std::string& dir() const { return dir_; }
    // A path for a new photo ("bento-photo-N.png", the first N not taken); the folder is created
    // when missing. Empty, with an error line in the log, when the folder cannot be made or
    // written.
    std::string nextPhotoPath();

private:
    std::string dir_;
    int last_ = 0;  // numbers up to this one are taken
};

}  // namespace host
