// The desktop window itself: a resizable SDL window that shows the game's frames letterboxed at
// the game's aspect, goes full screen and back, carries the game's title and icon, and asks
// before quitting.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/Renderer.h"
#include "platform/Types.h"

namespace host {

class DesktopWindow {
public:
    DesktopWindow() = default;
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Opens the window for a game of this size, scaled down to fit the screen, with the picture
    // at iconPath as its icon (none when it cannot be read). False with a reason.
    bool open(eng::Size game, const std::string& iconPath, std::string& error);

    // The window's size in the units of its mouse events.
    int width() const;
    int height() const;

    // Shows a frame the game loop drew: only what changed since the last one goes up to the
    // window, and a frame like the last one is not shown again.
    void show(const eng::Renderer& frame);
    // Shows the last frame again (after the window was uncovered or resized).
    void present();
    void toggleFullscreen();
    // The exit prompt: true when the player chooses to quit.
    bool confirmQuit();
    // A message with an OK button.
    void inform(const std::string& text);
    void setRecording(bool recording);

private:
    void setIcon(const std::string& path);

    eng::Size game_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    SDL_Texture* screen_ = nullptr;
    bool haveFrame_ = false;
};

}  // namespace host
