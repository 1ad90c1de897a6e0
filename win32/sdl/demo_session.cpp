/*
 * Runs the program once under a host that records or replays it, and turns the outcome into the
 * process's exit code. Each path builds its host, hands it to Install, runs the program, lets the
 * host finish while it is still installed, and then uninstalls it. Watching and verifying share
 * one replay path and differ in the inner host, the pace and the starting speed.
 */
#include "win32/sdl/demo_session.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win32/demo/demo_open.h"
#include "win32/demo/recording_host.h"
#include "win32/demo/replaying_host.h"
#include "win32/headless/headless_host.h"
#include "win32/kernel/program_version.h"
#include "win32/report.h"
#include "win32/sdl/sdl_host.h"

namespace win32::host::demo {
namespace {

int Replay(const std::string& path, std::unique_ptr<Host> inner, ReplayPace pace, int speed,
           const std::function<int()>& runProgram, const ProgramCaptions& captions) {
    Header header;
    std::unique_ptr<Reader> reader = OpenDemo(path, &header);
    if (!reader) {
        return 1;
    }
    auto host =
        std::make_unique<ReplayingHost>(std::move(inner), std::move(reader), path, pace, captions);
    // Taken before the pointer moves into Install: `host` is empty afterwards, and Finish still
    // has to be called.
    ReplayingHost& replaying = *host;
    replaying.RecordedOn(header.hostName);
    replaying.StartAtSpeed(speed);
    Install(std::move(host));
    // The program runs to its end first; Finish then receives its exit code and decides the one
    // returned.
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
    // Flushed before the window opens, so that a file that opens but takes no data ends the
    // program here, not after a whole run.
    if (!writer->Flush()) {
        EndProgram("cannot write the demo '" + path + "': " + writer->Problem(), 2);
    }
    auto host = std::make_unique<RecordingHost>(OpenSdlHostOrEnd(), std::move(writer),
                                                "the demo '" + path + "'");
    RecordingHost& recording = *host;
    Install(std::move(host));
    const int exitCode = runProgram();
    // A failed write was told when it happened; the exit code still says the demo is not whole.
    const bool written = recording.Finish(exitCode);
    Uninstall();
    return written || exitCode != 0 ? exitCode : 1;
}

int ReplayRun(const std::string& path, int speed, const std::function<int()>& runProgram,
              const ProgramCaptions& captions) {
    // The demo is read before the window opens: a bad file opens none.
    if (!OpenDemo(path)) {
        return 1;
    }
    // The check above keeps nothing: Replay opens the path again for its own reader and header.
    return Replay(path, OpenSdlHostOrEnd(), ReplayPace::AsRecorded, speed, runProgram, captions);
}

int VerifyRun(const std::string& path, const std::function<int()>& runProgram,
              const ProgramCaptions& captions) {
    HeadlessOptions options;
    options.logLimit = 256;  // a long demo keeps flat memory
    return Replay(path, std::make_unique<HeadlessHost>(options), ReplayPace::AsFastAsItGoes,
                  kRecordedSpeed, runProgram, captions);
}

}  // namespace win32::host::demo
