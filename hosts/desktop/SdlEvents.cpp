/*
 * Translates SDL events into calls on the game loop, keeping no state of its own. forwardEvent()
 * picks the call by event type, and key events pass through keyPress(), which uses loopKey() for
 * the key's name. Positions and sizes go on in the units SDL reports.
 */
#include "hosts/desktop/SdlEvents.h"

namespace host {

// Goes by the character the layout gives a key, not its place on the keyboard, so Q is wherever
// the player's layout has it.
Key loopKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_AC_BACK: return Key::Back;
        case SDLK_F9: return Key::F9;
        case SDLK_F11: return Key::F11;
        case SDLK_F12: return Key::F12;
        case SDLK_q: return Key::Q;
        case SDLK_r: return Key::R;
        case SDLK_t: return Key::T;
        case SDLK_u: return Key::U;
        case SDLK_b: return Key::B;
        case SDLK_f: return Key::F;
        default: return Key::Other;
    }
}

namespace {

// Left and right modifiers count alike: Ctrl+Q becomes Key::Q with ctrl set and altOrSuper clear.
KeyPress keyPress(const SDL_KeyboardEvent& key) {
    KeyPress press;
    press.key = loopKey(key.keysym.sym);
    press.ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    press.altOrSuper = (key.keysym.mod & (KMOD_ALT | KMOD_GUI)) != 0;
    press.repeat = key.repeat != 0;
    return press;
}

}  // namespace

void forwardEvent(const SDL_Event& event, HostLoop& loop) {
    switch (event.type) {
        case SDL_QUIT: loop.close(); break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                // SDL sends this for a change made by the player or by the program, so its
                // companion RESIZED event needs no case.
                case SDL_WINDOWEVENT_SIZE_CHANGED: loop.resize(event.window.data1, event.window.data2); break;
                case SDL_WINDOWEVENT_EXPOSED: loop.exposed(); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: loop.setVisible(false); break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: loop.setVisible(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: loop.pointerLost(); break;  // its button-up may never come
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT)
                loop.pointerDown(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Motion is passed on whether or not a button is held; nothing here remembers a press.
            loop.pointerMove(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                loop.pointerUp(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            break;
        // Unknown keys and auto-repeats are forwarded too, marked as Key::Other or repeat.
        case SDL_KEYDOWN: loop.keyDown(keyPress(event.key)); break;
        case SDL_KEYUP: loop.keyUp(keyPress(event.key)); break;
        default: break;
    }
}

}  // namespace host
