// The callouts the tick makes into the program above the rules.
#include "game/callouts.h"

// Holds one set of callouts that a later InstallGameCallouts replaces whole, so a field left null
// there switches that callout off; the wrappers below read the set anew at each call.
static GameCallouts installedCallouts = {nullptr, nullptr, nullptr};

void InstallGameCallouts(const GameCallouts& callouts) {
    installedCallouts = callouts;
}

static void Call(WindowCallout callout, HWND window) {
    if (callout != nullptr) {
        callout(window);
    }
}

void CallDrawSerpent(HWND window) {
    Call(installedCallouts.drawSerpent, window);
}

void CallUpdateStatusLine(HWND window) {
    Call(installedCallouts.updateStatusLine, window);
}

void CallPlayEatCue(HWND window) {
    Call(installedCallouts.playEatCue, window);
}
