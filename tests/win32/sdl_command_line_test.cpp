// The options the program answers before its window opens, and the version it reports.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "win32/sdl/command_line.h"

namespace {

using win32::host::sdl::CommandLine;
using win32::host::sdl::ParseCommandLine;
using Action = CommandLine::Action;

// A row gives the arguments without the program's name. One of them may be a null pointer, which
// must be read as an empty value and not followed.
struct Case {
    std::vector<const char*> arguments;
    Action action;
    // 0 means that no scale applies: none was given, or the action is not Play. "--scale 2
    // --version" therefore expects 0.
    int scale;
    const char* textHas;  // a piece of the text printed
};

TEST(CommandLine, ActionsScalesAndErrors) {
    // The rows also fix how options combine. The last of two scales wins, so 2 then 3 gives 3.
    // Reading stops at the first option that settles the matter: "--version --bogus" shows the
    // version, while "--bogus --help" is an error.
    const std::vector<Case> cases = {
        {{}, Action::Play, 0, ""},
        {{"--scale", "1"}, Action::Play, 1, ""},
        {{"--scale", "4"}, Action::Play, 4, ""},
        {{"--scale=2"}, Action::Play, 2, ""},
        {{"--scale", "2", "--scale", "3"}, Action::Play, 3, ""},
        {{"--help"}, Action::Help, 0, "Usage: korvel [--scale N]"},
        {{"-h"}, Action::Help, 0, "--version"},
        {{"--scale", "2", "--version"}, Action::Version, 0, "korvel 9.8.7.6\n"},
        {{"--version", "--bogus"}, Action::Version, 0, "korvel 9.8.7.6\n"},
        {{"--bogus"}, Action::Error, 0, "unknown option '--bogus'"},
        {{"level3"}, Action::Error, 0, "unknown option 'level3'"},
        {{""}, Action::Error, 0, "unknown option ''"},
        {{"--bogus", "--help"}, Action::Error, 0, "try 'korvel --help'"},
        {{"--scale"}, Action::Error, 0, "--scale needs a number from 1 to 4"},
        {{"--scale", "0"}, Action::Error, 0, "not '0'"},
        {{"--scale", "5"}, Action::Error, 0, "not '5'"},
        {{"--scale", "-1"}, Action::Error, 0, "not '-1'"},
        {{"--scale", "02"}, Action::Error, 0, "not '02'"},
        {{"--scale", "2x"}, Action::Error, 0, "not '2x'"},
        {{"--scale", " 2"}, Action::Error, 0, "not ' 2'"},
        {{"--scale="}, Action::Error, 0, "not ''"},
        {{"--scale", nullptr}, Action::Error, 0, "not ''"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.arguments) {
            // Brackets make an empty argument visible as [], and a null one is spelled out because
            // a string cannot be built from a null pointer.
            shown += std::string("[") + (a ? a : "null") + "]";
        }
        // The made-up version shows that the printed one comes from this argument.
        const CommandLine result = ParseCommandLine(c.arguments, "9.8.7.6");
        EXPECT_EQ(result.action, c.action) << shown;
        EXPECT_EQ(result.scale, c.scale) << shown;
        // An empty textHas is found in every text, so rows that leave it empty check nothing about
        // the text.
        EXPECT_NE(result.text.find(c.textHas), std::string::npos) << shown << ": " << result.text;
        if (c.action == Action::Error) {
            EXPECT_EQ(result.text.find('\n'), std::string::npos) << "one line: " << shown;
            // The program's voice puts its "korvel: " before it.
            EXPECT_FALSE(result.text.starts_with("korvel")) << shown;
        }
    }
}

// --speed: a watched replay's starting speed, in quarters of the recorded one; nothing else
// takes it.
TEST(CommandLine, ASpeedIsOneOfTheReplaySpeedsAndGoesWithReplay) {
    // The expected speed counts quarters: "8" is 8 * 4 = 32, "0.5" is 2 and "1/4" is 1, while 0
    // means that none was given. The speeds are a fixed set, not a range, so 3 is refused although
    // 1 and 8 are taken. "--speed" may stand before "--replay", so whether it is allowed can be
    // judged only after all arguments are read.
    const struct {
        std::vector<const char*> arguments;
        Action action;
        int speed;
        const char* errorHas;
    } cases[] = {
        {{"--replay", "a.kdemo", "--speed", "8"}, Action::Replay, 32, ""},
        {{"--speed=1/4", "--replay", "a.kdemo"}, Action::Replay, 1, ""},
        {{"--replay", "a.kdemo", "--speed", "0.5"}, Action::Replay, 2, ""},
        {{"--replay", "a.kdemo", "--speed", "1"}, Action::Replay, 4, ""},
        {{"--replay", "a.kdemo"}, Action::Replay, 0, ""},
        {{"--replay", "a.kdemo", "--speed", "3"}, Action::Error, 0, "not '3'"},
        {{"--replay", "a.kdemo", "--speed", "16"}, Action::Error, 0, "not '16'"},
        {{"--replay", "a.kdemo", "--speed", "2x"}, Action::Error, 0, "not '2x'"},
        {{"--replay", "a.kdemo", "--speed"}, Action::Error, 0, "--speed needs a number"},
        {{"--replay", "a.kdemo", "--speed", nullptr}, Action::Error, 0, "--speed needs a number"},
        {{"--speed", "2"}, Action::Error, 0, "--speed is for --replay"},
        {{"--verify", "a.kdemo", "--speed", "2"}, Action::Error, 0, "--speed is for --replay"},
    };
    for (const auto& c : cases) {
        const CommandLine result = ParseCommandLine(c.arguments, "1");
        EXPECT_EQ(result.action, c.action) << c.errorHas;
        EXPECT_EQ(result.replaySpeed, c.speed) << c.errorHas;
        EXPECT_NE(result.text.find(c.errorHas), std::string::npos) << result.text;
    }
}

// One reading of a scale for --scale and KORVEL_SCALE (and GDK_SCALE): "1" to "4" exactly.
TEST(CommandLine, AScaleIsOneDigitFromOneToFourWhereverItIsGiven) {
    // An empty optional stands for a text that must be refused.
    struct ScaleCase {
        const char* text;
        std::optional<int> scale;
    };
    // The signs, the space, the leading zero and the fraction are forms that a lenient number
    // reader would accept in whole or in part. The row of twenty nines is too large for an int and
    // must be refused, not wrapped round into some other number.
    const ScaleCase cases[] = {
        {"1", 1},
        {"2", 2},
        {"4", 4},
        {"02", std::nullopt},
        {"0", std::nullopt},
        {"5", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"2x", std::nullopt},
        {" 2", std::nullopt},
        {"+2", std::nullopt},
        {"1.5", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const ScaleCase& c : cases) {
        EXPECT_EQ(win32::host::sdl::ParseScale(c.text), c.scale) << '"' << c.text << '"';
        // The same text goes through the option as well, so the two readings cannot drift apart.
        const CommandLine given =
            ParseCommandLine(std::vector<const char*>{"--scale", c.text}, "1");
        // A refused scale leaves 0 in the result, and the next check wants an error with it, so a
        // bad value does not quietly start the game at a default size.
        EXPECT_EQ(given.scale, c.scale.value_or(0)) << '"' << c.text << '"';
        EXPECT_EQ(given.action, c.scale ? Action::Play : Action::Error) << '"' << c.text << '"';
    }
}

}  // namespace
