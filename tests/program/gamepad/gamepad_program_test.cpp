// The whole program on the real host, on SDL's dummy display in real time, played with SDL's
// virtual game controller: B brings up the Esc box and cancels it, the D-pad steers into the
// wall, B leaves the game-over dialog open and A plays again, then B and A end the program.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/screens.h"
#include "game/game_state.h"
#include "res/resource.h"
#include "tests/support/virtual_pad.h"
#include "win32/host/host.h"
#include "win32/sdl/sdl_host.h"
#include "win32/user/dispatch_observer.h"
#include "win32/win32.h"

namespace {

using win32::host::kMillisecond;
using win32::host::Time;

constexpr Time kGiveUpAfter = 30'000 * kMillisecond;
constexpr Time kHeld = 80 * kMillisecond;  // a tap: down, then up this much later
constexpr Time kBetweenTaps = 100;
constexpr UINT_PTR kPaceTimer = 0x4B50;  // milliseconds from a release to the next press

using test_support::VirtualPad;

std::string TextOf(HWND window) {
    char text[128] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// A step of the scenario: when `ready` holds, `act` runs and the next step waits.
struct Step {
    const char* what;
    std::function<bool()> ready;
    std::function<void()> act;
};

TEST(GamepadProgram, EscBoxGameOverDialogAndQuitWithAPad) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy display gives no window the keyboard focus, without which SDL holds back a
    // pad's events (as it does while the player is in another program).
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    std::string error;
    std::unique_ptr<win32::host::SdlHost> sdlHost = win32::host::SdlHost::Open(error);
    ASSERT_NE(sdlHost, nullptr) << error;
    win32::host::SdlHost* host = sdlHost.get();
    win32::host::Install(std::move(sdlHost));
    VirtualPad pad;
    ASSERT_TRUE(pad.Ready()) << SDL_GetError();

    HWND main = NULL;
    const Time start = host->Now();
    Time since = start;  // when the last step ran
    std::vector<std::pair<SDL_GameControllerButton, Time>> releases;
    auto tap = [&](SDL_GameControllerButton button) {
        pad.Button(button, true);
        releases.push_back({button, host->Now() + kHeld});
    };
    auto after = [&](Time ms) { return host->Now() - since >= ms * kMillisecond; };
    auto active = [&] { return GetActiveWindow(); };
    auto playing = [&] {
        return main && (WNDPROC)GetWindowLongA(main, GWL_WNDPROC) == PlayWndProc &&
               TextOf(main).find("得分") != std::string::npos && active() == main;
    };
    auto box = [&] { return active() != main && TextOf(active()) == "确认"; };
    auto gameOver = [&] {
        return active() != main && GetDlgItem(active(), IDC_PLAY_AGAIN) != NULL;
    };
    HWND dialog = NULL;

    const std::vector<Step> steps = {
        {"the title screen",
         [&] {
             main = GetActiveWindow();  // the title is the main window's first screen
             // The menu is the class's procedure until the first change of screen.
             const WNDPROC screen = main ? (WNDPROC)GetWindowLongA(main, GWL_WNDPROC) : NULL;
             return (screen == MainWndProc || screen == MenuWndProc) && after(300);
         },
         [&] {
             // A timer of the test's own, which the screens pass over, so that the scenario
             // moves on while a dialog waits for input and nothing else is dispatched.
             SetTimer(main, kPaceTimer, 50, NULL);
             // The start entry, clicked as a player would (the pad has no pointer).
             SDL_Window* window = SDL_GetKeyboardFocus();
             const Uint32 id = window ? SDL_GetWindowID(window) : 1;
             SDL_Event event{};
             event.type = SDL_MOUSEMOTION;
             event.motion.windowID = id;
             event.motion.x = 395;
             event.motion.y = 267;
             SDL_PushEvent(&event);
             for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
                 event = SDL_Event{};
                 event.type = type;
                 event.button.windowID = id;
                 event.button.button = SDL_BUTTON_LEFT;
                 event.button.x = 395;
                 event.button.y = 267;
                 SDL_PushEvent(&event);
             }
         }},
        {"playing", playing, [&] { tap(SDL_CONTROLLER_BUTTON_B); }},
        {"B brings up the Esc box", box, [&] { tap(SDL_CONTROLLER_BUTTON_B); }},
        {"B cancels it: playing on", [&] { return playing() && after(300); },
         [&] { tap(SDL_CONTROLLER_BUTTON_DPAD_UP); }},
        {"Up on the D-pad steers into the wall: the game-over dialog", gameOver,
         [&] {
             dialog = active();
             tap(SDL_CONTROLLER_BUTTON_B);
         }},
        {"B leaves the game-over dialog open", [&] { return after(600) && IsWindow(dialog); },
         [&] { tap(SDL_CONTROLLER_BUTTON_A); }},
        {"A plays again: a new game", playing, [&] { tap(SDL_CONTROLLER_BUTTON_B); }},
        {"B brings up the Esc box again", box, [&] { tap(SDL_CONTROLLER_BUTTON_A); }},
    };
    std::size_t next = 0;
    bool gaveUp = false;
    win32::user::SetDispatchObserver([&](const MSG&, int) {
        std::erase_if(releases, [&](const auto& release) {
            if (host->Now() < release.second) {
                return false;
            }
            pad.Button(release.first, false);
            since = host->Now();
            return true;
        });
        // The next press waits for SDL to have read the release: a virtual pad's state is
        // read, not its changes.
        if (!releases.empty() || !after(kBetweenTaps)) {
            return;
        }
        if (next < steps.size() && steps[next].ready()) {
            steps[next].act();
            since = host->Now();
            ++next;
        }
        if (host->Now() - start > kGiveUpAfter && !gaveUp) {
            gaveUp = true;
            PostQuitMessage(2);
        }
    });
    gameState = ProgramStartState();
    const int code =
        WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
    win32::user::SetDispatchObserver({});
    EXPECT_EQ(next, steps.size()) << "stopped before: "
                                  << (next < steps.size() ? steps[next].what : "");
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(code, 0) << "A on OK of the Esc box ends the program";
    win32::host::Uninstall();
}

}  // namespace
