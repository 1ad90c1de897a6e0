// Game controllers (a Steam Deck's controls, a USB or Bluetooth pad) as the keys the program
// knows, through SDL's GameController API: the D-pad and the left stick as the arrow keys, A as
// Return, B as Esc, X as Ctrl. Pads come and go while the program runs; with none nothing
// changes.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace win32::host::sdl {

// A key going down or up, as a keyboard would give it.
struct PadKey {
    unsigned virtualKey = 0;
    bool down = false;
    bool operator==(const PadKey&) const = default;
};

// The virtual key for a controller button, 0 for the others.
unsigned VirtualKeyForButton(Uint8 button);

// The stick's place on one axis as -1, 0 or 1, with some play so that a stick resting near a
// threshold does not flicker: `was` is the last answer.
int StickDirection(Sint16 value, int was);

class Gamepads {
public:
    // Starts SDL's game controller subsystem (false if it cannot, and pads are then left out;
    // the reason is said once). Pads already attached arrive as added events.
    bool Start();
    ~Gamepads();

    // The keys an SDL event gives: opens an added pad, closes a removed one (letting go of
    // what it held), and turns buttons and stick moves into key changes. Empty for events
    // that are not a pad's.
    std::vector<PadKey> Translate(const SDL_Event& event);

    // Some pad is open: its input is read when SDL reads its events, so the host wakes to read
    // them often enough (SDL cannot wait on them).
    bool AnyOpen() const { return !pads_.empty(); }

    // A descriptor that becomes readable when an input device comes or goes (-1 where there
    // is none): the host sleeps on it too, then lets SDL look for pads for a while, as the
    // device may be announced a little after its file appears. DrainHotplug() empties it and
    // says whether there was anything.
    int HotplugFd() const { return hotplug_; }
    bool DrainHotplug();

private:
    struct CloseController {
        void operator()(SDL_GameController* controller) const {
            SDL_GameControllerClose(controller);
        }
    };
    struct Pad {
        std::unique_ptr<SDL_GameController, CloseController> controller;
        int stickX = 0;  // the left stick's direction on each axis: -1, 0 or 1
        int stickY = 0;
        std::set<Uint8> buttons;  // those of ours held down
    };
    // Counts the sources holding each key (the D-pad and the stick, several pads), so that a
    // key goes down with the first and up with the last.
    void Hold(unsigned virtualKey, bool down, std::vector<PadKey>& keys);
    void MoveStick(Pad& pad, bool horizontal, int direction, std::vector<PadKey>& keys);
    // Lets go of all a pad holds.
    void Release(Pad& pad, std::vector<PadKey>& keys);

    bool started_ = false;
    int hotplug_ = -1;
    std::map<SDL_JoystickID, Pad> pads_;
    std::map<unsigned, int> held_;
};

}  // namespace win32::host::sdl
