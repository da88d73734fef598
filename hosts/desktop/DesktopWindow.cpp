/*
 * Puts the game's frames, read from memory, on the screen through SDL, and shows the player's
 * dialogs. open() creates the window, a renderer and a streaming texture of the game's size, in
 * that order, and has to succeed before a frame can be shown. show() copies the changed part of a
 * frame into the texture and hands over to present(), which scales the whole texture into the
 * window. Calling present() alone repeats the last picture, because the texture keeps it between
 * calls.
 */
#include "hosts/desktop/DesktopWindow.h"

#include <algorithm>
#include <cstring>

#include "hosts/common/Letterbox.h"
#include "platform/Image.h"
#include "platform/Log.h"

namespace host {

namespace {

constexpr const char* kTitle = "Bento Workshop";

// The name of the GL driver behind an OpenGL renderer when the processor draws it (no graphics
// card or driver: llvmpipe, softpipe); empty otherwise. Such a GL costs several times what SDL's
// own software renderer does for the same picture.
std::string softwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // Comparing six characters matches both the "opengl" and "opengles2" renderers; any other
    // backend gives an empty name and is kept.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned);
    // The function is looked up at run time, so this code needs no link to a GL library; a failed
    // lookup counts as not software.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return {};
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(name, software)) return name;
    return {};
}

}  // namespace

// The texture belongs to the renderer and the renderer to the window, so they go in reverse order
// of creation. The null checks cover an open() that failed halfway.
DesktopWindow::~DesktopWindow() {
    if (screen_) SDL_DestroyTexture(screen_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
}

bool DesktopWindow::open(eng::Size game, const std::string& iconPath, std::string& error) {
    game_ = game;
    const int w = static_cast<int>(game.width), h = static_cast<int>(game.height);
    // The window starts at the game's size, or smaller when the screen is smaller.
    float shown = 1.f;
    SDL_Rect usable;
    // The smallest factor wins, and 1 keeps the window from starting larger than the game. A
    // 600x1000 game on a screen with 800 usable rows and ample width gets 800 * 0.95 / 1000 =
    // 0.76, a window of about 456x760.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        shown = std::min({1.f, usable.w * 0.95f / w, usable.h * 0.95f / h});
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, static_cast<int>(w * shown)), std::max(1, static_cast<int>(h * shown)),
                               SDL_WINDOW_RESIZABLE);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 120, 160);
    // SDL reads this hint when a texture is created, so it has to be set before screen_ is made.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    sdl_ = SDL_CreateRenderer(window_, -1, 0);
    if (sdl_) {
        if (const std::string gl = softwareGl(sdl_); !gl.empty()) {
            eng::log(eng::LogLevel::Info, "window", "the processor draws the GL (" + gl + "): SDL's software renderer instead");
            // A window can have one renderer at a time, so the first must go before the second is
            // created. The driver's name was copied into a string and does not depend on it.
            SDL_DestroyRenderer(sdl_);
            // Straight into the window, not through a GL texture either.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    // A missing renderer also leaves screen_ null, so the one check below reports either failure.
    screen_ = sdl_ ? SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h) : nullptr;
    if (!screen_) {
        error = SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl_, &info) == 0) eng::log(eng::LogLevel::Debug, "window", std::string("renderer ") + info.name);
    setIcon(iconPath);
    return true;
}

void DesktopWindow::setIcon(const std::string& path) {
    eng::Image picture;
    if (!picture.initWithFile(path)) return;  // the image loader has said why
    // A square icon with the picture centred in it.
    const int side = std::max(picture.getWidth(), picture.getHeight());
    // This surface borrows the picture's pixels instead of copying them, so picture has to outlive
    // it.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(picture.getData(), picture.getWidth(), picture.getHeight(),
                                                             32, picture.getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    if (source && icon) {
        // Without blending, the alpha values are copied as they are. The new surface starts out
        // zeroed, so the margins stay transparent: a 64x48 picture lands 8 rows down in a 64x64
        // icon.
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_Rect to{(side - picture.getWidth()) / 2, (side - picture.getHeight()) / 2, picture.getWidth(),
                    picture.getHeight()};
        SDL_BlitSurface(source, nullptr, icon, &to);
        SDL_SetWindowIcon(window_, icon);
    }
    if (icon) SDL_FreeSurface(icon);
    if (source) SDL_FreeSurface(source);
}

int DesktopWindow::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int DesktopWindow::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

void DesktopWindow::show(const eng::Renderer& frame) {
    const int w = static_cast<int>(game_.width), h = static_cast<int>(game_.height);
    // The texture and the row arithmetic below assume the size given to open(), so a frame of
    // another size is dropped.
    if (frame.framebufferWidth() != w || frame.framebufferHeight() != h) return;
    if (haveFrame_ && !frame.frameChanged()) return;
    // The first upload covers everything, since a new texture has no defined content.
    const eng::PixelRect changed = haveFrame_ ? frame.changedBounds() : eng::PixelRect{0, 0, w, h};
    const SDL_Rect rect{changed.x0, changed.y0, changed.x1 - changed.x0, changed.y1 - changed.y0};
    // The source offset counts pixels while the pitch counts bytes: with w = 600, a change
    // starting at x 10, y 2 begins at element 1210, and rows are 2400 bytes apart.
    SDL_UpdateTexture(screen_, &rect, frame.framebuffer() + changed.y0 * w + changed.x0, w * 4);
    haveFrame_ = true;
    present();
}

void DesktopWindow::present() {
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    // The back buffer is not kept after a present, so each call redraws the black bars and the
    // whole picture, however small the change.
    SDL_RenderClear(sdl_);
    if (haveFrame_) {
        // The drawing surface may have more pixels than the window has mouse units (high density).
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(sdl_, &ow, &oh);
        const Letterbox box = Letterbox::fit(ow, oh, game_);
        const SDL_Rect to{box.x, box.y, box.width, box.height};
        SDL_RenderCopy(sdl_, screen_, nullptr, &to);
    }
    SDL_RenderPresent(sdl_);
}

void DesktopWindow::toggleFullscreen() {
    // The state is asked of SDL rather than remembered here. The mask includes the plain
    // full-screen bit, so either kind of full screen counts as full.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        eng::logWarning("window", std::string("cannot change to full screen: ") + SDL_GetError());
}

// Blocks until the player answers. Escape picks button 0 and Return picks button 1.
bool DesktopWindow::confirmQuit() {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Keep playing"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Quit"},
    };
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, window_, kTitle, "Do you want to stop playing?",
                                 SDL_arraysize(buttons), buttons, nullptr};
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        // Without the dialog the game goes on; closing the window or Ctrl+Q still quits.
        eng::logWarning("window", std::string("cannot show the exit prompt: ") + SDL_GetError());
        return false;
    }
    // SDL reports -1 when the dialog is closed without a button, which therefore means keep
    // playing.
    return chosen == 1;
}

// Also blocks until dismissed; a failure is logged and the game goes on.
void DesktopWindow::inform(const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, kTitle, text.c_str(), window_) != 0)
        eng::logWarning("window", std::string("cannot show a message: ") + SDL_GetError());
}

void DesktopWindow::setRecording(bool recording) {
    SDL_SetWindowTitle(window_, recording ? "Bento Workshop (recording)" : kTitle);
}

}  // namespace host
