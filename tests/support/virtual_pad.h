// A pad SDL knows as a game controller, with every standard button and axis, through SDL's
// virtual joystick: plugged in when made, unplugged when detached or gone.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

namespace test_support {

// Attaches a virtual controller to SDL and drives its buttons and axes from a test. SDL's joystick
// subsystem must be running before one is made. Values set through Button and Axis reach SDL's
// state and events at the next joystick update, such as the one made while polling events.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Korvel test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        // A constructor cannot use ASSERT, so a failure is recorded and construction goes on;
        // tests check Ready before using the pad.
        EXPECT_GE(index, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index);
        EXPECT_NE(joystick_, nullptr) << SDL_GetError();
    }
    ~VirtualPad() { Detach(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool Ready() const { return joystick_ != nullptr; }
    void Detach() {
        if (joystick_ == nullptr) {
            return;
        }
        // Read before closing, while the handle is valid. Detaching needs a device index, which
        // shifts as devices come and go, so the loop finds the current one by this ID.
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        // Makes a second Detach, such as the destructor's, do nothing.
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
            }
        }
    }
    void Button(SDL_GameControllerButton button, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0), 0);
    }
    void Axis(SDL_GameControllerAxis axis, Sint16 value) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_, axis, value), 0);
    }

private:
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace test_support
