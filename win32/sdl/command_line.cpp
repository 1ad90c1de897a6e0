/*
 * Turns the program's arguments into one CommandLine value: what to do, with the scale, demo path
 * and replay speed that go with it. ParseCommandLine walks the arguments once from left to right
 * and returns at the first help, version or error it meets. Values go through ParseScale and
 * ParseReplaySpeed, and every refusal goes through Failure. Nothing is printed and no file is
 * opened here; the caller acts on the result.
 */
#include "win32/sdl/command_line.h"

#include <cstdint>
#include <string_view>

#include "win32/win32.h"

namespace win32::host::sdl {
namespace {

// The limits are spelled out by hand here and in the error messages: a change to kLargestScale or
// to the speed table must be repeated in both.
const char kUsage[] =
    "Usage: korvel [--scale N] [--record FILE | --replay FILE [--speed N]]\n"
    "       korvel --verify FILE\n"
    "Korvel, a small arcade game: steer the serpent, eat the food, climb ten levels.\n"
    "\n"
    "Options:\n"
    "  --scale N   show the window N times larger, N from 1 to 4\n"
    "              (default: the desktop's scale)\n"
    "  --record FILE  play as usual and record the run into the demo FILE\n"
    "  --replay FILE  play the demo FILE back in a window at its own speed; the\n"
    "                 close box ends it. While it plays: Space pauses and resumes,\n"
    "                 + and - change the speed (1/4x to 8x), . runs one game step\n"
    "                 while paused; the speed and a pause show after the caption\n"
    "  --speed N      start the replay at N times its speed: 1/4, 1/2, 1, 2, 4 or 8\n"
    "  --verify FILE  replay the demo FILE without a window, as fast as it goes, and\n"
    "                 check that the game still plays it exactly (exit 0) or not (1)\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Exit status: 0 when the game ends or a replay ends as recorded; 1 when no window\n"
    "opens, when --verify finds a demo that does not match, or when the demo being\n"
    "recorded could not be written in full (a full disk, told when it happens);\n"
    "2 for a bad option, or a demo to record that cannot be created.\n"
    "\n"
    "Keys: the arrow keys or W, A, S, D steer; Ctrl takes one extra step; Esc asks before\n"
    "quitting. The manual page korvel(6) explains every label of the game in English.\n";

// Adds the hint about --help itself, so messages are passed without a closing full stop.
CommandLine Failure(const std::string& message) {
    return {CommandLine::Action::Error, message + " (try 'korvel --help')", 0, {}, 0};
}

struct DemoOption {
    std::string_view name;
    CommandLine::Action action;
};
// A row is all the parser needs to accept both "--record FILE" and "--record=FILE"; the message
// about combining them names the options separately.
constexpr DemoOption kDemoOptions[] = {
    {"--record", CommandLine::Action::Record},
    {"--replay", CommandLine::Action::Replay},
    {"--verify", CommandLine::Action::Verify},
};

}  // namespace

// Counts speed in quarters so that the slowest is still a whole number: "1/4" gives 1, "1" gives
// 4, "8" gives 32. The text must match exactly, so "3" and "1.0" are refused. No entry may be 0,
// which ParseCommandLine uses for a refused or absent speed.
std::optional<int> ParseReplaySpeed(std::string_view text) {
    static constexpr struct {
        std::string_view text;
        int quarters;
    } kSpeeds[] = {{"1/4", 1}, {"0.25", 1}, {"1/2", 2}, {"0.5", 2},
                   {"1", 4},   {"2", 8},    {"4", 16},  {"8", 32}};
    for (const auto& speed : kSpeeds) {
        if (text == speed.text) {
            return speed.quarters;
        }
    }
    return std::nullopt;
}

std::optional<int> ParseScale(std::string_view text) {
    // The length is tested first, so an empty text never reaches text[0]. Only one digit is read,
    // which limits kLargestScale to 9.
    if (text.size() != 1 || text[0] < '1' || text[0] > '0' + kLargestScale) {
        return std::nullopt;
    }
    return text[0] - '0';
}

CommandLine ParseCommandLine(std::span<const char* const> arguments, const std::string& version) {
    CommandLine result;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // A null entry is read as an empty argument and ends as an unknown option.
        const std::string_view argument = arguments[i] ? arguments[i] : "";
        if (argument == "--help" || argument == "-h") {
            return {CommandLine::Action::Help, kUsage, 0, {}, 0};
        }
        if (argument == "--version") {
            return {CommandLine::Action::Version, "korvel " + version + "\n", 0, {}, 0};
        }
        const DemoOption* demo = nullptr;
        for (const DemoOption& option : kDemoOptions) {
            // The character after the name must be '=', so "--recorder" is not taken for --record;
            // the size test keeps that index in range.
            if (argument == option.name ||
                (argument.starts_with(option.name) && argument.size() > option.name.size() &&
                 argument[option.name.size()] == '=')) {
                demo = &option;
            }
        }
        if (demo) {
            std::string_view path;
            if (argument == demo->name) {
                if (i + 1 == arguments.size() || !arguments[i + 1]) {
                    return Failure(std::string(demo->name) + " needs a file name");
                }
                // The next argument is taken whatever it looks like: "--record --help" records
                // into a file named "--help".
                path = arguments[++i];
            } else {
                path = argument.substr(demo->name.size() + 1);
            }
            if (path.empty()) {
                return Failure(std::string(demo->name) + " needs a file name");
            }
            // An action other than Play means a demo option came earlier, so giving the same one
            // twice is refused too.
            if (result.action != CommandLine::Action::Play) {
                return Failure("only one of --record, --replay and --verify at a time");
            }
            result.action = demo->action;
            result.demoPath = std::string(path);
            continue;
        }
        std::string_view value;
        if (argument == "--speed" || argument.starts_with("--speed=")) {
            if (argument == "--speed") {
                if (i + 1 == arguments.size() || !arguments[i + 1]) {
                    return Failure("--speed needs a number: 1/4, 1/2, 1, 2, 4 or 8");
                }
                value = arguments[++i];
            } else {
                // Eight is the length of "--speed=", and of "--scale=" below.
                value = argument.substr(8);
            }
            // Zero stands for a refused value, as no valid speed is 0. A repeated --speed replaces
            // the earlier one.
            result.replaySpeed = ParseReplaySpeed(value).value_or(0);
            if (result.replaySpeed == 0) {
                return Failure("--speed takes 1/4, 1/2, 1, 2, 4 or 8, not '" + std::string(value) +
                               "'");
            }
            continue;
        }
        if (argument == "--scale") {
            if (i + 1 == arguments.size()) {
                return Failure("--scale needs a number from 1 to 4");
            }
            // A null value becomes an empty text, which ParseScale refuses.
            value = arguments[++i] ? arguments[i] : "";
        } else if (argument.starts_with("--scale=")) {
            value = argument.substr(8);
        } else {
            return Failure("unknown option '" + std::string(argument) + "'");
        }
        result.scale = ParseScale(value).value_or(0);
        if (result.scale == 0) {
            return Failure("--scale takes a number from 1 to 4, not '" + std::string(value) + "'");
        }
    }
    // Checked only after the loop, so the order is free: "--speed 2 --replay FILE" works as well
    // as the reverse.
    if (result.replaySpeed != 0 && result.action != CommandLine::Action::Replay) {
        return Failure("--speed is for --replay");
    }
    return result;
}

}  // namespace win32::host::sdl
