/*
 * Turns game controller events into presses and releases of virtual keys. Translate finds the pad
 * by its instance id, updates its held buttons or stick direction, and passes changes to Hold,
 * which counts the holders of a key across all pads. A key therefore goes down with its first
 * holder and up with its last. Start comes first; it also sets up the watch on /dev/input that
 * DrainHotplug empties.
 */
#include "win32/sdl/gamepads.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <string>

#include "win32/report.h"
#include "win32/win32.h"

namespace win32::host::sdl {
namespace {

// A stick counts as pushed past about 45 % of its travel and as back when under 30 %.
constexpr int kPushed = 15000;
// The gap between the two thresholds keeps a stick resting near one of them from pressing and
// releasing its key over and over.
constexpr int kReleased = 10000;

}  // namespace

// Returns 0 for a button without a key; Translate drops such a button before noting it as held.
unsigned VirtualKeyForButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return VK_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return VK_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return VK_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return VK_RIGHT;
        case SDL_CONTROLLER_BUTTON_A:
            return VK_RETURN;
        case SDL_CONTROLLER_BUTTON_B:
            return VK_ESCAPE;
        case SDL_CONTROLLER_BUTTON_X:
            return VK_CONTROL;
        default:
            return 0;
    }
}

// `was` picks the threshold, not the side: 12000 gives 0 from rest but 1 once the stick is pushed,
// and a swing from 1 to -12000 goes straight to -1.
int StickDirection(Sint16 value, int was) {
    const int threshold = was != 0 ? kReleased : kPushed;
    if (value >= threshold) {
        return 1;
    }
    if (value <= -threshold) {
        return -1;
    }
    return 0;
}

// False only when SDL's controller subsystem fails. Without the directory watch it still returns
// true, and `hotplug_` stays -1.
bool Gamepads::Start() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Report(Trouble::NoGamepads,
               std::string("game controllers cannot be used: ") + SDL_GetError());
        return false;
    }
    started_ = true;
    // Non-blocking, so that DrainHotplug can read until nothing is left. Attribute changes are
    // watched too, as a device node may become accessible only after its creation.
    hotplug_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (hotplug_ >= 0 &&
        inotify_add_watch(hotplug_, "/dev/input", IN_CREATE | IN_DELETE | IN_ATTRIB) < 0) {
        close(hotplug_);
        hotplug_ = -1;
    }
    return true;
}

// What the events say is not looked at: the queue is emptied so the descriptor stops being
// readable, and one true stands for the whole burst.
bool Gamepads::DrainHotplug() {
    alignas(inotify_event) char buffer[4096];
    bool any = false;
    while (hotplug_ >= 0 && read(hotplug_, buffer, sizeof buffer) > 0) {
        any = true;
    }
    return any;
}

Gamepads::~Gamepads() {
    // The controllers go before the subsystem they belong to is shut down.
    pads_.clear();
    if (hotplug_ >= 0) {
        close(hotplug_);
    }
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

// With two holders of one key the count goes 1, 2, 1, 0, and only the first and last steps add to
// `keys`. A release at 0 is ignored, so the count never turns negative.
void Gamepads::Hold(unsigned virtualKey, bool down, std::vector<PadKey>& keys) {
    int& count = held_[virtualKey];
    if (down && count++ == 0) {
        keys.push_back({virtualKey, true});
    }
    if (!down && count > 0 && --count == 0) {
        keys.push_back({virtualKey, false});
    }
}

void Gamepads::MoveStick(Pad& pad, bool horizontal, int direction, std::vector<PadKey>& keys) {
    int& was = horizontal ? pad.stickX : pad.stickY;
    if (direction == was) {
        return;
    }
    const unsigned less = horizontal ? VK_LEFT : VK_UP;
    // SDL's vertical axis grows downward, so a positive direction is VK_DOWN.
    const unsigned more = horizontal ? VK_RIGHT : VK_DOWN;
    // The old direction is released before the new one is pressed: a swing from left to right
    // gives left up, then right down, unless something else holds either key.
    if (was != 0) {
        Hold(was < 0 ? less : more, false, keys);
    }
    if (direction != 0) {
        Hold(direction < 0 ? less : more, true, keys);
    }
    was = direction;
}

// Lets go of everything the pad still holds, as if each button and stick had been released. A key
// another pad also holds stays down.
void Gamepads::Release(Pad& pad, std::vector<PadKey>& keys) {
    for (Uint8 button : pad.buttons) {
        Hold(VirtualKeyForButton(button), false, keys);
    }
    pad.buttons.clear();
    MoveStick(pad, true, 0, keys);
    MoveStick(pad, false, 0, keys);
}

std::vector<PadKey> Gamepads::Translate(const SDL_Event& event) {
    std::vector<PadKey> keys;
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is the device index here; the pad's events name its instance id.
            SDL_GameController* opened = SDL_GameControllerOpen(event.cdevice.which);
            if (opened == nullptr) {
                break;
            }
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(opened));
            if (pads_.count(id) != 0) {
                SDL_GameControllerClose(opened);  // told twice (attached at start)
                break;
            }
            pads_[id].controller.reset(opened);
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            // Here `which` is the instance id, unlike on arrival; an id that was never stored is
            // ignored.
            const auto found = pads_.find(event.cdevice.which);
            if (found == pads_.end()) {
                break;
            }
            // Has to come before the erase: the pad's record is what tells which keys to let go,
            // and they would otherwise stay down.
            Release(found->second, keys);
            pads_.erase(found);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const unsigned key = VirtualKeyForButton(event.cbutton.button);
            const auto found = pads_.find(event.cbutton.which);
            if (key == 0 || found == pads_.end()) {
                break;
            }
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            std::set<Uint8>& buttons = found->second.buttons;
            // A press of a button held, or a release of one not held, changes nothing.
            if (down ? !buttons.insert(event.cbutton.button).second
                     : buttons.erase(event.cbutton.button) == 0) {
                break;
            }
            Hold(key, down, keys);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const auto found = pads_.find(event.caxis.which);
            // Only the left stick steers; other axes, triggers included, are dropped below.
            const bool horizontal = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
            if (found == pads_.end() ||
                (!horizontal && event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)) {
                break;
            }
            Pad& pad = found->second;
            const int direction =
                StickDirection(event.caxis.value, horizontal ? pad.stickX : pad.stickY);
            MoveStick(pad, horizontal, direction, keys);
            break;
        }
        default:
            break;
    }
    return keys;
}

}  // namespace win32::host::sdl
