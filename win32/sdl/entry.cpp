// The program's entry point: the command line, the real host, then WinMain as the platform
// would call it.
#include <cstdio>
#include <cstdlib>

#include "win32/demo/program_captions.h"
#include "win32/kernel/program_version.h"
#include "win32/report.h"
#include "win32/sdl/command_line.h"
#include "win32/sdl/demo_session.h"
#include "win32/sdl/ending_signals.h"
#include "win32/sdl/sdl_host.h"
#include "win32/win32.h"

namespace {

int Play(int argc, char** argv) {
    using win32::host::sdl::CommandLine;
    const CommandLine commandLine = win32::host::sdl::ParseCommandLine(
        {argv + (argc > 0 ? 1 : 0), static_cast<size_t>(argc > 0 ? argc - 1 : 0)},
        win32::kernel::ProgramVersion());
    switch (commandLine.action) {
        case CommandLine::Action::Help:
        case CommandLine::Action::Version:
            std::fputs(commandLine.text.c_str(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case CommandLine::Action::Error:
            win32::EndProgram(commandLine.text, 2);
        case CommandLine::Action::Play:
        case CommandLine::Action::Record:
        case CommandLine::Action::Replay:
        case CommandLine::Action::Verify:
            break;
    }
    static char emptyCommandLine[] = "";
    const auto runProgram = [] {
        return WinMain(GetModuleHandleA(nullptr), nullptr, emptyCommandLine, SW_SHOWDEFAULT);
    };
    // What a replay reads in the program's captions is the program's to say.
    const win32::host::demo::ProgramCaptions captions = {ReadStatusCaption};
    if (commandLine.action == CommandLine::Action::Verify) {
        return win32::host::demo::VerifyRun(commandLine.demoPath, runProgram, captions);
    }
    // 0 (no --scale) leaves the choice to the host: KORVEL_SCALE or the desktop's scale.
    win32::host::SetPresentationScale(commandLine.scale);
    // The window's class on X11, which the desktop entry's StartupWMClass names; whatever the
    // program file is called.
    setenv("SDL_VIDEO_X11_WMCLASS", "korvel", 0);

    if (commandLine.action == CommandLine::Action::Record) {
        return win32::host::demo::RecordRun(commandLine.demoPath, runProgram);
    }
    if (commandLine.action == CommandLine::Action::Replay) {
        return win32::host::demo::ReplayRun(commandLine.demoPath, commandLine.replaySpeed,
                                            runProgram, captions);
    }
    win32::host::InstallDefault();
    return runProgram();
}

}  // namespace

int main(int argc, char** argv) {
    const int exitCode = win32::EndingOnOutOfMemory([&] { return Play(argc, argv); });
    win32::host::sdl::EndBySignalIfOneCame();
    return exitCode;
}
