#include "win32/sdl/key_map.h"

#include "win32/win32.h"

namespace win32::host::sdl {
namespace {

// The platform's codes for the keypad's keys that the program itself never names.
constexpr unsigned kClear = 0x0C;
constexpr unsigned kPageUp = 0x21;
constexpr unsigned kPageDown = 0x22;
constexpr unsigned kEnd = 0x23;
constexpr unsigned kHome = 0x24;
constexpr unsigned kInsert = 0x2D;
constexpr unsigned kDelete = 0x2E;
constexpr unsigned kNumpad0 = 0x60;
constexpr unsigned kMultiply = 0x6A;
constexpr unsigned kDivide = 0x6F;

// A keypad key: with Num Lock its digit (VK_NUMPAD0 to 9, VK_DECIMAL), without it the key
// printed under the digit, the arrows among them. 0 for keys not on the keypad.
unsigned KeypadKey(SDL_Scancode scancode, bool numLock) {
    struct Key {
        SDL_Scancode scancode;
        unsigned withNumLock;
        unsigned withoutNumLock;
    };
    static constexpr Key kKeypad[] = {
        {SDL_SCANCODE_KP_0, kNumpad0 + 0, kInsert},
        {SDL_SCANCODE_KP_1, kNumpad0 + 1, kEnd},
        {SDL_SCANCODE_KP_2, kNumpad0 + 2, VK_DOWN},
        {SDL_SCANCODE_KP_3, kNumpad0 + 3, kPageDown},
        {SDL_SCANCODE_KP_4, kNumpad0 + 4, VK_LEFT},
        {SDL_SCANCODE_KP_5, kNumpad0 + 5, kClear},
        {SDL_SCANCODE_KP_6, kNumpad0 + 6, VK_RIGHT},
        {SDL_SCANCODE_KP_7, kNumpad0 + 7, kHome},
        {SDL_SCANCODE_KP_8, kNumpad0 + 8, VK_UP},
        {SDL_SCANCODE_KP_9, kNumpad0 + 9, kPageUp},
        {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, kDelete},
        {SDL_SCANCODE_KP_MULTIPLY, kMultiply, kMultiply},
        {SDL_SCANCODE_KP_PLUS, VK_ADD, VK_ADD},
        {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, VK_SUBTRACT},
        {SDL_SCANCODE_KP_DIVIDE, kDivide, kDivide},
    };
    for (const Key& key : kKeypad) {
        if (key.scancode == scancode) {
            return numLock ? key.withNumLock : key.withoutNumLock;
        }
    }
    return 0;
}

}  // namespace

unsigned VirtualKeyFor(SDL_Keycode key, SDL_Scancode scancode, bool numLock) {
    // The keypad by its place: what SDL calls the key does not follow Num Lock.
    if (const unsigned keypad = KeypadKey(scancode, numLock)) {
        return keypad;
    }
    if (key >= SDLK_a && key <= SDLK_z) {
        return 'A' + static_cast<unsigned>(key - SDLK_a);
    }
    // The digit row is named by its place, as on the platform, also where its symbols are not
    // digits (AZERTY's "&", "é", ...).
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return '1' + static_cast<unsigned>(scancode - SDL_SCANCODE_1);
    }
    if (scancode == SDL_SCANCODE_0) {
        return '0';
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return '0' + static_cast<unsigned>(key - SDLK_0);
    }

    switch (key) {
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_UP:
            return VK_UP;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return VK_CONTROL;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return VK_SHIFT;
        case SDLK_LALT:
        case SDLK_RALT:
            return VK_MENU;
        case SDLK_ESCAPE:
            return VK_ESCAPE;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return VK_RETURN;
        case SDLK_SPACE:
            return VK_SPACE;
        case SDLK_TAB:
            return VK_TAB;
        case SDLK_BACKSPACE:
            return VK_BACK;
        case SDLK_F4:
            return VK_F4;
        // The main keyboard's "=" / "+", "-" and "." (a watched replay's controls).
        case SDLK_EQUALS:
        case SDLK_PLUS:
            return VK_OEM_PLUS;
        case SDLK_MINUS:
            return VK_OEM_MINUS;
        case SDLK_PERIOD:
            return VK_OEM_PERIOD;
        default:
            break;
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
