#include "win32/host/sdl/key_map.h"

#include "win32/win32.h"

namespace win32::host::sdl {

unsigned VirtualKeyFor(SDL_Keycode key, SDL_Scancode scancode) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + static_cast<unsigned>(key - SDLK_a);
    // The digit row is named by its place, as on the platform, also where its symbols are not
    // digits (AZERTY's "&", "é", ...).
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return '1' + static_cast<unsigned>(scancode - SDL_SCANCODE_1);
    }
    if (scancode == SDL_SCANCODE_0) return '0';
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + static_cast<unsigned>(key - SDLK_0);

    switch (key) {
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_UP: return VK_UP;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LALT:
        case SDLK_RALT: return VK_MENU;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_TAB: return VK_TAB;
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_F4: return VK_F4;
        default: break;
    }

    // A letter key whose symbol is not Latin (Cyrillic, Greek, ...) is named by its place, as
    // the platform's layouts for those scripts do, so W, A, S and D still steer.
    const bool latinSymbol = key >= 0 && key < 0x80;
    if (!latinSymbol && (key & SDLK_SCANCODE_MASK) == 0 && scancode >= SDL_SCANCODE_A &&
        scancode <= SDL_SCANCODE_Z) {
        return 'A' + static_cast<unsigned>(scancode - SDL_SCANCODE_A);
    }
    return 0;
}

}  // namespace win32::host::sdl
