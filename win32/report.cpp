#include "win32/report.h"

#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>

namespace win32 {
namespace {

constexpr std::string_view kPrefix = "korvel: ";

// Which kinds have been told; atomics, as the sound's worker thread reports too.
struct ReportState {
    std::array<std::atomic<bool>, static_cast<std::size_t>(Trouble::kCount)> told{};
};

ReportState& State() {
    static ReportState state;
    return state;
}

// One write for the whole line, so that lines of two threads never interleave.
void WriteLine(std::string_view line) {
    iovec parts[3] = {
        {const_cast<char*>(kPrefix.data()), kPrefix.size()},
        {const_cast<char*>(line.data()), line.size()},
        {const_cast<char*>("\n"), 1},
    };
    [[maybe_unused]] const ssize_t written = writev(STDERR_FILENO, parts, 3);
}

}  // namespace

bool Report(Trouble kind, std::string_view line) {
    const auto index = static_cast<std::size_t>(kind);
    if (index >= State().told.size() || State().told[index].exchange(true)) {
        return false;
    }
    WriteLine(line);
    return true;
}

void EndProgram(std::string_view line, int exitCode) {
    WriteLine(line);
    std::exit(exitCode);
}

void EndProgramAtOnce(std::string_view line) {
    WriteLine(line);
    _exit(1);
}

void EndOutOfMemory() {
    // Exit handlers may need memory themselves: none are run.
    EndProgramAtOnce("out of memory");
}

void ResetReports() {
    for (std::atomic<bool>& told : State().told) {
        told = false;
    }
}

}  // namespace win32
