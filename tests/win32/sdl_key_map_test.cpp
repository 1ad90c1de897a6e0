// Keys and wait timeouts of the SDL host: pure functions, checked as tables.
#include <climits>

#include <gtest/gtest.h>

#include "win32/sdl/clock.h"
#include "win32/sdl/key_map.h"

namespace {

using win32::host::kMillisecond;
using win32::host::sdl::MillisecondsUntil;
using win32::host::sdl::VirtualKeyFor;

// One key press as SDL reports it: `key` follows the keyboard layout, `scancode` the key's place
// on the keyboard, so the two disagree on any layout but the US one. The rows need both, as
// neither alone decides every expected code.
struct KeyCase {
    const char* what;
    SDL_Keycode key;
    SDL_Scancode scancode;
    // 0 expects that the key has no virtual key code at all.
    unsigned virtualKey;
};

// The rows fix which of the two inputs wins. A Latin letter goes by its keycode: SDLK_a on the Q
// key gives 'A', not 'Q'. A Cyrillic letter falls back to the place: 0x444 on the A key gives 'A'.
// The fallback must not catch punctuation: a comma on the M key gives 0, not 'M'. The digit row
// goes by place, so an ampersand on the 1 key is '1', while plus goes by keycode, wherever it
// sits.
TEST(SdlKeyMap, KeysBecomeVirtualKeyCodes) {
    const KeyCase cases[] = {
        {"a", SDLK_a, SDL_SCANCODE_A, 'A'},
        {"w", SDLK_w, SDL_SCANCODE_W, 'W'},
        {"z", SDLK_z, SDL_SCANCODE_Z, 'Z'},
        {"AZERTY a on the Q key", SDLK_a, SDL_SCANCODE_Q, 'A'},
        {"Cyrillic ef on the A key", 0x444, SDL_SCANCODE_A, 'A'},
        {"Cyrillic tse on the W key", 0x446, SDL_SCANCODE_W, 'W'},
        {"AZERTY comma on the M key", SDLK_COMMA, SDL_SCANCODE_M, 0},
        {"0", SDLK_0, SDL_SCANCODE_0, '0'},
        {"7", SDLK_7, SDL_SCANCODE_7, '7'},
        {"AZERTY ampersand on the 1 key", SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},
        {"AZERTY e-acute on the 2 key", 0xE9, SDL_SCANCODE_2, '2'},
        {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        {"up", SDLK_UP, SDL_SCANCODE_UP, 38},
        {"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
        {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {"left ctrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},
        {"right ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
        {"left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
        {"right shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
        {"left alt", SDLK_LALT, SDL_SCANCODE_LALT, 18},
        {"right alt", SDLK_RALT, SDL_SCANCODE_RALT, 18},
        {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {"enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        {"tab", SDLK_TAB, SDL_SCANCODE_TAB, 9},
        {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
        {"F4", SDLK_F4, SDL_SCANCODE_F4, 115},
        {"equals and plus", SDLK_EQUALS, SDL_SCANCODE_EQUALS, 0xBB},
        {"German plus", SDLK_PLUS, SDL_SCANCODE_RIGHTBRACKET, 0xBB},
        {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, 0xBD},
        {"period", SDLK_PERIOD, SDL_SCANCODE_PERIOD, 0xBE},
        {"F5 (not used)", SDLK_F5, SDL_SCANCODE_F5, 0},
        {"caps lock (not used)", SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 0},
    };
    for (const KeyCase& c : cases) {
        // Num Lock concerns the keypad only.
        EXPECT_EQ(VirtualKeyFor(c.key, c.scancode, false), c.virtualKey) << c.what;
        // The same expectation again with Num Lock on; a row whose code depends on Num Lock
        // belongs in the keypad test below.
        EXPECT_EQ(VirtualKeyFor(c.key, c.scancode, true), c.virtualKey) << c.what << ", Num Lock";
    }
}

// Num Lock is passed in as an argument, so both states are checked without touching a real
// keyboard.
TEST(SdlKeyMap, TheKeypadFollowsNumLock) {
    struct KeypadCase {
        SDL_Scancode scancode;
        unsigned withNumLock;     // the digits: VK_NUMPAD0 (0x60) to VK_NUMPAD9, VK_DECIMAL
        unsigned withoutNumLock;  // the keys printed below them
    };
    // The digit codes run on from 0x60, so keypad 4 is 0x64 with Num Lock and VK_LEFT without.
    // Plus and Enter expect the same code in both columns.
    const KeypadCase cases[] = {
        {SDL_SCANCODE_KP_4, 0x64, VK_LEFT},
        {SDL_SCANCODE_KP_8, 0x68, VK_UP},
        {SDL_SCANCODE_KP_6, 0x66, VK_RIGHT},
        {SDL_SCANCODE_KP_2, 0x62, VK_DOWN},
        {SDL_SCANCODE_KP_7, 0x67, 0x24},
        {SDL_SCANCODE_KP_9, 0x69, 0x21},
        {SDL_SCANCODE_KP_1, 0x61, 0x23},
        {SDL_SCANCODE_KP_3, 0x63, 0x22},
        {SDL_SCANCODE_KP_5, 0x65, 0x0C},
        {SDL_SCANCODE_KP_0, 0x60, 0x2D},
        {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x2E},
        {SDL_SCANCODE_KP_PLUS, 0x6B, 0x6B},
        {SDL_SCANCODE_KP_ENTER, VK_RETURN, VK_RETURN},
    };
    for (const KeypadCase& c : cases) {
        // SDL names a keypad key by its digit whatever Num Lock says.
        const SDL_Keycode key = SDL_SCANCODE_TO_KEYCODE(c.scancode);
        EXPECT_EQ(VirtualKeyFor(key, c.scancode, true), c.withNumLock) << c.scancode;
        EXPECT_EQ(VirtualKeyFor(key, c.scancode, false), c.withoutNumLock) << c.scancode;
    }
}

// Rounding down would end a wait before its deadline, and turn the last fraction of a millisecond
// into waits of 0.
TEST(SdlClock, WaitsRoundUpToWholeMilliseconds) {
    struct Case {
        // A deadline before `now` is allowed and expects 0, not a negative wait.
        win32::host::Time now, deadline;
        int milliseconds;
    };
    // One nanosecond short of 200 ms still expects 200. The last row lies four times INT_MAX
    // milliseconds ahead, more than the int result can hold; its product is built in 64 bits so
    // that the test's own arithmetic does not overflow.
    const Case cases[] = {
        {1000, 1000, 0},                          // due now
        {5 * kMillisecond, 2 * kMillisecond, 0},  // already past
        {0, 1, 1},                                // a nanosecond is a whole millisecond
        {0, kMillisecond, 1},                     // exactly one
        {0, kMillisecond + 1, 2},
        {7, 7 + 200 * kMillisecond, 200},  // a tick, whatever the start
        {7, 7 + 200 * kMillisecond - 1, 200},
        {0, std::int64_t{INT_MAX} * kMillisecond * 4, INT_MAX},  // clamped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MillisecondsUntil(c.now, c.deadline), c.milliseconds)
            << c.now << " -> " << c.deadline;
    }
}

}  // namespace
