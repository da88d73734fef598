#include "hosts/desktop/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>

#include "app/AppDelegate.h"
#include "hosts/common/GameSession.h"
#include "hosts/common/PictureFolder.h"
#include "platform/AudioEngine.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/sdl/SdlAudioBackend.h"

namespace host {

int runDesktop(const CommandLine& options) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "bento: no display (" << SDL_GetError() << "); try --headless\n";
        return 1;
    }
    const int w = static_cast<int>(options.window.width), h = static_cast<int>(options.window.height);
    // Scale the window down to fit the screen; the game keeps its own pixel size.
    float shown = 1.f;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        shown = std::min({1.f, usable.w * 0.95f / w, usable.h * 0.95f / h});
    SDL_Window* window =
        SDL_CreateWindow("Bento Workshop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, static_cast<int>(w * shown)), std::max(1, static_cast<int>(h * shown)), 0);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* screen = sdl ? SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h)
                              : nullptr;
    if (!screen) {
        std::cerr << "bento: cannot open a window (" << SDL_GetError() << ")\n";
        SDL_Quit();
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    SessionOptions session;
    session.window = options.window;
    session.assetDir = options.assets;
    session.picturesDir = desktopPicturesFolder();
    session.seed = options.seed;
    session.recordAudio = false;
    int status = 0;
    {
        GameSession game(session);
        eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::SdlAudioBackend>());
        game.launch();
        eng::Renderer renderer;
        eng::Director* director = eng::Director::getInstance();
        const double frame = 1.0 / 60.0;
        Uint64 last = SDL_GetPerformanceCounter();
        const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
        double pending = 0;
        bool mouseDown = false, running = true, background = false;
        auto toWindow = [&](int x, int y) { return eng::Vec2(x / shown, h - y / shown); };
        while (running) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                auto& events = director->getEventDispatcher();
                switch (e.type) {
                    case SDL_QUIT: running = false; break;
                    case SDL_MOUSEBUTTONDOWN:
                        if (e.button.button == SDL_BUTTON_LEFT) {
                            mouseDown = true;
                            events.touchBegan(0, toWindow(e.button.x, e.button.y));
                        }
                        break;
                    case SDL_MOUSEMOTION:
                        if (mouseDown) events.touchMoved(0, toWindow(e.motion.x, e.motion.y));
                        break;
                    case SDL_MOUSEBUTTONUP:
                        if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                            mouseDown = false;
                            events.touchEnded(0, toWindow(e.button.x, e.button.y));
                        }
                        break;
                    case SDL_KEYUP:
                        switch (e.key.keysym.sym) {
                            case SDLK_ESCAPE:
                            case SDLK_BACKSPACE:
                                events.keyPressed(eng::KeyCode::BACK);
                                events.keyReleased(eng::KeyCode::BACK);
                                break;
                            case SDLK_r: game.hostEvent({"reward", "1", "2"}); break;
                            case SDLK_t: game.hostEvent({"reward", "1", "1"}); break;
                            case SDLK_u: game.hostEvent({"reward", "0", "0"}); break;
                            case SDLK_b: game.hostEvent({"banner"}); break;
                            case SDLK_f:
                                background = !background;
                                if (background)
                                    AppDelegate::getInstance()->applicationDidEnterBackground();
                                else
                                    AppDelegate::getInstance()->applicationWillEnterForeground();
                                break;
                            default: break;
                        }
                        break;
                    default: break;
                }
            }
            const Uint64 now = SDL_GetPerformanceCounter();
            pending += static_cast<double>(now - last) / ticksPerSecond;
            last = now;
            // Fixed 1/60 s steps; after a stall, catch up a little rather than spiral.
            pending = std::min(pending, 0.25);
            bool stepped = false;
            while (pending >= frame) {
                director->step(static_cast<float>(frame));
                pending -= frame;
                stepped = true;
            }
            if (stepped && !director->isPaused()) {
                renderer.render(director->getRunningScene(), w, h);
                SDL_UpdateTexture(screen, nullptr, renderer.framebuffer(), w * 4);
                SDL_RenderClear(sdl);
                SDL_RenderCopy(sdl, screen, nullptr, nullptr);
                SDL_RenderPresent(sdl);
            }
            SDL_Delay(1);
        }
    }
    SDL_DestroyTexture(screen);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

}  // namespace host
