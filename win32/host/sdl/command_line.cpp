/*
 * Turns the program's arguments into one CommandLine value that says what to do, and touches
 * nothing else: help, version and error texts are returned for the caller to print.
 * ParseCommandLine reads left to right and stops at the first help or version request or the first
 * mistake, so what comes later is not looked at. Scale and demo options instead gather in one
 * result, which is returned once every argument has been read.
 */
#include "win32/host/sdl/command_line.h"

#include <cstdint>
#include <string_view>

#include "win32/win32.h"

namespace win32::host::sdl {
namespace {

const char kUsage[] =
    "Usage: korvel [--scale N] [--record FILE | --replay FILE]\n"
    "       korvel --verify FILE\n"
    "Korvel, a small arcade game: steer the serpent, eat the food, climb ten levels.\n"
    "\n"
    "Options:\n"
    "  --scale N   show the window N times larger, N from 1 to 4\n"
    "              (default: the desktop's scale)\n"
    "  --record FILE  play as usual and record the run into the demo FILE\n"
    "  --replay FILE  play the demo FILE back in a window at its own speed; the\n"
    "                 close box ends it\n"
    "  --verify FILE  replay the demo FILE without a window, as fast as it goes, and\n"
    "                 check that the game still plays it exactly (exit 0) or not (1)\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Keys: the arrow keys or W, A, S, D steer; Ctrl takes one extra step; Esc asks before\n"
    "quitting. The manual page korvel(6) explains every label of the game in English.\n";

CommandLine Failure(const std::string& message) {
    return {CommandLine::Action::Error, message + " (try 'korvel --help')", 0, {}};
}

struct DemoOption {
    std::string_view name;
    CommandLine::Action action;
};
// The parser takes both spellings of each name from this table, "--record FILE" and
// "--record=FILE".
constexpr DemoOption kDemoOptions[] = {
    {"--record", CommandLine::Action::Record},
    {"--replay", CommandLine::Action::Replay},
    {"--verify", CommandLine::Action::Verify},
};

}  // namespace

// Accepts exactly one digit from 1 to kLargestScale, so "0", "02", "+2" and an empty text all give
// nullopt. The one-character test also keeps text[0] from being read when there is none.
std::optional<int> ParseScale(std::string_view text) {
    if (text.size() != 1 || text[0] < '1' || text[0] > '0' + kLargestScale) {
        return std::nullopt;
    }
    return text[0] - '0';
}

// `arguments` must not include the program's own name: it would be refused as an unknown option.
CommandLine ParseCommandLine(std::span<const char* const> arguments, const std::string& version) {
    CommandLine result;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i] ? arguments[i] : "";
        if (argument == "--help" || argument == "-h") {
            return {CommandLine::Action::Help, kUsage, 0, {}};
        }
        if (argument == "--version") {
            return {CommandLine::Action::Version, "korvel " + version + "\n", 0, {}};
        }
        const DemoOption* demo = nullptr;
        // The '=' must follow the name directly: "--record=a" matches, while "--recorder" falls
        // through to the unknown option error.
        for (const DemoOption& option : kDemoOptions) {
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
                // The next argument is the file name whatever it looks like, even with leading
                // dashes; the increment keeps the loop from reading it again as an option.
                path = arguments[++i];
            } else {
                path = argument.substr(demo->name.size() + 1);
            }
            if (path.empty()) {
                return Failure(std::string(demo->name) + " needs a file name");
            }
            // Any action but Play means an earlier demo option was taken, so the same one given
            // twice is refused too.
            if (result.action != CommandLine::Action::Play) {
                return Failure("only one of --record, --replay and --verify at a time");
            }
            result.action = demo->action;
            result.demoPath = std::string(path);
            continue;
        }
        std::string_view value;
        if (argument == "--scale") {
            if (i + 1 == arguments.size()) {
                return Failure("--scale needs a number from 1 to 4");
            }
            value = arguments[++i] ? arguments[i] : "";
        } else if (argument.starts_with("--scale=")) {
            value = argument.substr(8);
        } else {
            return Failure("unknown option '" + std::string(argument) + "'");
        }
        // ParseScale never yields 0, so 0 can stand for a bad value here. A repeated --scale
        // overwrites the earlier one.
        result.scale = ParseScale(value).value_or(0);
        if (result.scale == 0) {
            return Failure("--scale takes a number from 1 to 4, not '" + std::string(value) + "'");
        }
    }
    return result;
}

}  // namespace win32::host::sdl
