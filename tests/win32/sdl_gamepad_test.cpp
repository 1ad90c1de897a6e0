// Game controllers on the SDL host, through SDL's virtual joystick: hot-plugged pads, their
// buttons and left stick as the keys the program knows, and a message box answered with a pad.
#include <algorithm>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/virtual_pad.h"
#include "tests/win32/sdl_test_support.h"
#include "win32/sdl/gamepads.h"
#include "win32/win32.h"

namespace {

using namespace sdl_test;
using win32::host::InputEvent;
using Kind = InputEvent::Kind;

using test_support::VirtualPad;

struct Key {
    Kind kind;
    unsigned virtualKey;
    bool operator==(const Key&) const = default;
};

// The keys the host hands out until it has had nothing for a while.
std::vector<Key> KeysFrom(SdlHost& host) {
    std::vector<Key> keys;
    while (const std::optional<InputEvent> input =
               host.WaitForInput(host.Now() + 60 * kMillisecond)) {
        if (input->kind == Kind::KeyDown || input->kind == Kind::KeyUp) {
            keys.push_back({input->kind, input->virtualKey});
        }
    }
    return keys;
}

TEST(SdlGamepad, ButtonsAndTheLeftStickAreTheGamesKeys) {
    auto host = OpenHost("dummy");
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(KeysFrom(*host).empty());  // no pad: nothing
    VirtualPad pad;                        // plugged in while the program runs
    EXPECT_TRUE(KeysFrom(*host).empty());

    struct ButtonCase {
        SDL_GameControllerButton button;
        unsigned virtualKey;  // 0: none
    };
    const ButtonCase buttons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, VK_UP},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, VK_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, VK_LEFT}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, VK_RIGHT},
        {SDL_CONTROLLER_BUTTON_A, VK_RETURN},       {SDL_CONTROLLER_BUTTON_B, VK_ESCAPE},
        {SDL_CONTROLLER_BUTTON_X, VK_CONTROL},      {SDL_CONTROLLER_BUTTON_Y, 0},
        {SDL_CONTROLLER_BUTTON_START, 0},
    };
    for (const ButtonCase& c : buttons) {
        pad.Button(c.button, true);
        const std::vector<Key> down = KeysFrom(*host);
        pad.Button(c.button, false);
        const std::vector<Key> up = KeysFrom(*host);
        const char* name = SDL_GameControllerGetStringForButton(c.button);
        if (c.virtualKey) {
            EXPECT_EQ(down, (std::vector<Key>{{Kind::KeyDown, c.virtualKey}})) << name;
            EXPECT_EQ(up, (std::vector<Key>{{Kind::KeyUp, c.virtualKey}})) << name;
        } else {
            EXPECT_TRUE(down.empty() && up.empty()) << name;
        }
    }

    // The stick: pushed past its threshold, straight across, back to the middle; a small
    // tilt is nothing.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    EXPECT_EQ(KeysFrom(*host), (std::vector<Key>{{Kind::KeyDown, VK_LEFT}}));
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_EQ(KeysFrom(*host),
              (std::vector<Key>{{Kind::KeyUp, VK_LEFT}, {Kind::KeyDown, VK_RIGHT}}));
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 12000);  // still past the point of letting go
    EXPECT_TRUE(KeysFrom(*host).empty());
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_EQ(KeysFrom(*host), (std::vector<Key>{{Kind::KeyUp, VK_RIGHT}}));
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 9000);
    EXPECT_TRUE(KeysFrom(*host).empty());
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
    EXPECT_EQ(KeysFrom(*host), (std::vector<Key>{{Kind::KeyDown, VK_DOWN}}));
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);  // the right stick is not the arrows
    EXPECT_TRUE(KeysFrom(*host).empty());

    // The D-pad and the stick both on Down: the key goes up with the last of them.
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    EXPECT_TRUE(KeysFrom(*host).empty());
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_TRUE(KeysFrom(*host).empty());

    // Unplugged with Down and A held: both let go.
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(KeysFrom(*host), (std::vector<Key>{{Kind::KeyDown, VK_RETURN}}));
    pad.Detach();
    std::vector<Key> released = KeysFrom(*host);
    std::sort(released.begin(), released.end(),
              [](const Key& a, const Key& b) { return a.virtualKey < b.virtualKey; });
    EXPECT_EQ(released, (std::vector<Key>{{Kind::KeyUp, VK_RETURN}, {Kind::KeyUp, VK_DOWN}}));

    // Plugged in again: it works as before.
    VirtualPad again;
    EXPECT_TRUE(KeysFrom(*host).empty());
    again.Button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(KeysFrom(*host), (std::vector<Key>{{Kind::KeyDown, VK_ESCAPE}}));
}

TEST(SdlGamepad, StickDirectionHasPlay) {
    struct Case {
        Sint16 value;
        int was, direction;
    };
    const Case cases[] = {{0, 0, 0},       {14999, 0, 0}, {15000, 0, 1},    {-15000, 0, -1},
                          {10000, 1, 1},   {9999, 1, 0},  {-10000, -1, -1}, {-9999, -1, 0},
                          {-32768, 1, -1}, {32767, -1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(win32::host::sdl::StickDirection(c.value, c.was), c.direction)
            << c.value << " after " << c.was;
    }
}

}  // namespace
