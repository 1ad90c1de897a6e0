// Fuzzed input for a modal window on the headless host: keys, clicks, moves and close requests
// at 20 ms steps, read four bytes each from the end of an input.
#pragma once

#include "fuzz/fuzz_support.h"
#include "win32/headless/headless_host.h"

namespace fuzz {

constexpr int kMaxEvents = 32;
constexpr win32::host::Time kEventStep = 20 * win32::host::kMillisecond;

// The keys a dialog reacts to, and a few it should not.
constexpr unsigned kKeys[] = {VK_RETURN, VK_ESCAPE, VK_TAB,  VK_SPACE, VK_LEFT,
                              VK_RIGHT,  VK_UP,     VK_DOWN, 'A',      VK_CONTROL};

// Scripts the events and a stop after them; returns when the stop comes.
inline win32::host::Time ScriptEvents(win32::host::HeadlessHost& host, Input& input) {
    win32::host::Time at = kEventStep;
    for (int i = 0; i < kMaxEvents && !input.Empty(); ++i, at += kEventStep) {
        const std::uint8_t kind = input.Byte() % 5;
        const std::uint8_t a = input.Byte();
        const std::uint8_t b = input.Byte();
        const std::uint8_t c = input.Byte();
        const int x = a * 4 + (c & 3);
        const int y = b * 3;
        switch (kind) {
            case 0:
                host.KeyAt(at, kKeys[a % std::size(kKeys)], (c & 0x80) != 0);
                break;
            case 1:
                host.ClickAt(at, x, y);
                break;
            case 2:
                host.MoveMouseAt(at, x, y);
                break;
            case 3:
                host.CloseAt(at);
                break;
            default:
                host.KeyDownAt(at, kKeys[a % std::size(kKeys)]);
                break;
        }
    }
    host.StopAt(at + 1000 * win32::host::kMillisecond);
    return at;
}

// Takes whatever a stopped modal loop left in the queue (the WM_QUIT that ended it).
inline void DrainQueue() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace fuzz
