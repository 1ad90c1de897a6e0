/*
 * Runs the program while recording it, replaying it in a window or verifying it headless, and
 * turns the outcome into an exit code. Each way builds a host around another one, installs it,
 * runs the program through the callback, settles the demo with Finish and uninstalls. Install
 * takes ownership, so a plain reference is kept beforehand to reach Finish, which must come before
 * Uninstall destroys the host.
 */
#include "win32/host/demo/demo_session.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win32/host/demo/demo_open.h"
#include "win32/host/demo/recording_host.h"
#include "win32/host/demo/replaying_host.h"
#include "win32/host/headless/headless_host.h"
#include "win32/host/sdl/sdl_host.h"
#include "win32/kernel/command_line.h"
#include "win32/report.h"

namespace win32::host::demo {
namespace {

int Replay(const std::string& path, std::unique_ptr<Host> inner, ReplayPace pace,
           const std::function<int()>& runProgram) {
    Header header;
    std::unique_ptr<Reader> reader = OpenDemo(path, &header);
    if (!reader) {
        return 1;
    }
    auto host = std::make_unique<ReplayingHost>(std::move(inner), std::move(reader), path, pace);
    ReplayingHost& replaying = *host;
    if (!DrawTextAlike(header.hostName, "sdl")) {
        replaying.LeaveOutTitleScreen();
    }
    Install(std::move(host));
    const int exitCode = replaying.Finish(runProgram());
    Uninstall();
    return exitCode;
}

}  // namespace

int RecordRun(const std::string& path, const std::function<int()>& runProgram) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        EndProgram("cannot write the demo '" + path + "': " + std::strerror(errno), 2);
    }
    Header header;
    header.programVersion = kernel::ProgramVersion();
    header.hostName = "sdl";
    auto writer = std::make_unique<Writer>(file, header);
    // Flushing here brings out a write failure before the SDL window opens, not after a whole run.
    if (!writer->Flush()) {
        EndProgram("cannot write the demo '" + path + "'", 2);
    }
    auto host = std::make_unique<RecordingHost>(OpenSdlHostOrEnd(), std::move(writer));
    RecordingHost& recording = *host;
    Install(std::move(host));
    const int exitCode = runProgram();
    if (!recording.Finish(exitCode)) {
        Report(Trouble::DemoNotWritten, "the demo '" + path + "' could not be written in full");
        Uninstall();
        // A lost demo must not look like success: exit code 0 becomes 1, while a program's own 3
        // stays 3.
        return exitCode == 0 ? 1 : exitCode;
    }
    Uninstall();
    return exitCode;
}

int ReplayRun(const std::string& path, const std::function<int()>& runProgram) {
    // The demo is read before the window opens: a bad file opens none.
    if (!OpenDemo(path)) {
        return 1;
    }
    return Replay(path, OpenSdlHostOrEnd(), ReplayPace::AsRecorded, runProgram);
}

int VerifyRun(const std::string& path, const std::function<int()>& runProgram) {
    HeadlessOptions options;
    options.logLimit = 256;  // a long demo keeps flat memory
    return Replay(path, std::make_unique<HeadlessHost>(options), ReplayPace::AsFastAsItGoes,
                  runProgram);
}

}  // namespace win32::host::demo
