// The state of winmm/: when the last sound handed to the host ends, for SND_NOSTOP. It belongs
// to the host the sound went to, so installing another host resets it with the rest of the
// layer (win32/layer_state.h).
#pragma once

#include <limits>

#include "win32/host/time.h"

namespace win32::winmm {

struct WinmmState {
    // On the host's clock; the lowest time when nothing plays, the highest for a loop.
    host::Time playingUntil = std::numeric_limits<host::Time>::min();
};

WinmmState& State();
void ResetWinmmState();

}  // namespace win32::winmm
