// The program's entry point: the command line, the real host, then WinMain as the platform
// would call it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "win32/host/host.h"
#include "win32/kernel/command_line.h"
#include "win32/win32.h"

int main(int argc, char** argv) {
    using win32::kernel::CommandLine;
    const CommandLine commandLine = win32::kernel::ParseCommandLine(
        {argv + (argc > 0 ? 1 : 0), static_cast<size_t>(argc > 0 ? argc - 1 : 0)},
        win32::kernel::ProgramVersion());
    switch (commandLine.action) {
        case CommandLine::Action::Help:
        case CommandLine::Action::Version:
            std::fputs(commandLine.text.c_str(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case CommandLine::Action::Error:
            std::fprintf(stderr, "%s\n", commandLine.text.c_str());
            return 2;
        case CommandLine::Action::Play:
            break;
    }
    // The SDL host reads the scale when it starts.
    if (commandLine.scale != 0) {
        setenv("KORVEL_SCALE", std::to_string(commandLine.scale).c_str(), 1);
    }
    // The window's class on X11, which the desktop entry's StartupWMClass names; whatever the
    // program file is called.
    setenv("SDL_VIDEO_X11_WMCLASS", "korvel", 0);

    win32::host::InstallDefault();
    char emptyCommandLine[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, emptyCommandLine, SW_SHOWDEFAULT);
}
