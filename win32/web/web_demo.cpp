#include "win32/web/web_demo.h"

#include <sys/types.h>
#include <cstdio>
#include <string>

#include "win32/demo/demo_open.h"
#include "win32/demo/recording_host.h"
#include "win32/demo/replaying_host.h"
#include "win32/kernel/program_version.h"
#include "win32/report.h"
#include "win32/web/page_files.h"
#include "win32/web/web_host.h"

// What the page offers (korvel_host.js).
extern "C" {
// The name of the demo the page holds (page_files.h), with its length; 0 when the page has none
// to replay (then the run is recorded).
int korvel_demo_to_replay(char* path, int capacity);
void korvel_demo_write(const char* bytes, int size);  // the recording's next bytes
// The replay matched to its end, with `pixelChecks` of its pixel checks compared.
void korvel_demo_replayed(int exitCode, int pixelChecks);
// The replay's controls changed: "2x", "paused, 1/4x" (shown beside the page's buttons).
void korvel_replay_state(const char* state);
}

namespace win32::host::web {
namespace {

ssize_t WriteToPage(void*, const char* bytes, size_t size) {
    korvel_demo_write(bytes, static_cast<int>(size));
    return static_cast<ssize_t>(size);
}

int Replay(const std::string& path, const std::function<int()>& runProgram,
           const demo::ProgramCaptions& captions) {
    const std::optional<std::span<const std::uint8_t>> bytes = PageFile(path);
    if (!bytes) {
        Report(Trouble::DemoRefused,
               "cannot read the demo '" + path + "': the page has no such file");
        return 1;
    }
    demo::Header header;
    std::unique_ptr<demo::Reader> reader = demo::OpenDemo(
        std::make_unique<demo::MemorySource>(bytes->data(), bytes->size()), path, &header);
    if (!reader) {
        return 1;  // the page shows the line
    }
    const std::string name = path.substr(path.find_last_of('/') + 1);
    auto host =
        std::make_unique<demo::ReplayingHost>(std::make_unique<WebHost>(), std::move(reader), name,
                                              demo::ReplayPace::AsRecorded, captions);
    demo::ReplayingHost& replaying = *host;
    replaying.RecordedOn(header.hostName);
    // The page's caption stays the recorded one: the state shows beside the buttons.
    replaying.ShowControlsWith(
        [](const std::string& state) { korvel_replay_state(state.c_str()); });
    Install(std::move(host));
    const int exitCode = replaying.Finish(runProgram());
    korvel_demo_replayed(exitCode, replaying.Progress().hashesMatched);
    Uninstall();
    return exitCode;
}

// A page that cannot record still plays: recording is what it offers besides.
int Record(const std::function<int()>& runProgram) {
    std::FILE* sink =
        fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, WriteToPage, nullptr, nullptr});
    if (!sink) {
        Install(std::make_unique<WebHost>());
        const int exitCode = runProgram();
        Uninstall();
        return exitCode;
    }
    demo::Header header;
    header.programVersion = kernel::ProgramVersion();
    header.hostName = "web";
    auto writer = std::make_unique<demo::Writer>(sink, header);
    writer->Flush();
    auto host =
        std::make_unique<demo::RecordingHost>(std::make_unique<WebHost>(), std::move(writer));
    demo::RecordingHost& recording = *host;
    Install(std::move(host));
    const int exitCode = runProgram();
    recording.Finish(exitCode);
    Uninstall();
    return exitCode;
}

}  // namespace

int RunInPage(const std::function<int()>& runProgram, const demo::ProgramCaptions& captions) {
    char path[256] = {};
    const int length = korvel_demo_to_replay(path, sizeof path);
    if (length > 0 && length < static_cast<int>(sizeof path)) {
        return Replay(std::string(path, static_cast<std::size_t>(length)), runProgram, captions);
    }
    return Record(runProgram);
}

}  // namespace win32::host::web
