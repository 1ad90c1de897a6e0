// The program's command line on the desktop, read by its entry (entry.cpp): a few options a
// desktop program answers before it opens its window, and the demo options. The game itself
// takes no arguments.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace win32::host::sdl {

constexpr int kLargestScale = 4;

// A window scale as a person gives it, with --scale or in KORVEL_SCALE (and GDK_SCALE): "1" to
// "4" exactly, no sign, spaces or leading zeros; nullopt for anything else.
std::optional<int> ParseScale(std::string_view text);

// A replay's speed as a person gives it, with --speed: "1/4" (or "0.25"), "1/2" ("0.5"), "1",
// "2", "4" or "8", in quarters of the recorded speed; nullopt for anything else.
std::optional<int> ParseReplaySpeed(std::string_view text);

struct CommandLine {
    enum class Action {
        Play,     // start the game (with `scale` when given)
        Help,     // print `text` on standard output, exit 0
        Version,  // print `text` on standard output, exit 0
        Error,    // print `text` (one line) on standard error, exit 2
        Record,   // play and record the run into the demo `demoPath`
        Replay,   // play the demo `demoPath` back in a window
        Verify,   // replay the demo `demoPath` without a window and check it
    };
    Action action = Action::Play;
    std::string text;
    int scale = 0;  // 1 to 4 from --scale; 0 when not given
    std::string demoPath;
    int replaySpeed = 0;  // quarters of the recorded speed, from --speed; 0 when not given
};

// Reads the arguments after the program name. `version` is the program's version, "1.0.0.1".
CommandLine ParseCommandLine(std::span<const char* const> arguments, const std::string& version);

}  // namespace win32::host::sdl
