/*
 * Runs xdg-open as a child process for a web address and collects its exit status later, without
 * waiting for it. Open keeps each started child's pid in running_; Reap polls those pids and drops
 * the finished ones. A failed start can surface in either, so they share one flag for it.
 */
#include "win32/host/sdl/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace win32::host::sdl {
namespace {

// Each failure is told once a run, on one line: the game goes on without the page.
void TellOnce(bool& told, const std::string& line) {
    if (!told) {
        told = true;
        std::fprintf(stderr, "korvel: %s\n", line.c_str());
    }
}

bool toldNotStarted = false;
bool toldFailed = false;

}  // namespace

bool UrlOpener::Open(const std::string& url) {
    Reap();
    std::string program = "xdg-open";
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number itself, not through errno.
    if (const int error = posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ);
        error != 0) {
        TellOnce(toldNotStarted, "cannot open the web page: xdg-open could not be started (" +
                                     std::string(std::strerror(error)) +
                                     "); install xdg-utils (apt-get install xdg-utils)");
        return false;
    }
    running_.push_back(child);
    // True means only that the child started; how it ended shows in a later Reap.
    return true;
}

void UrlOpener::Reap() {
    std::erase_if(running_, [](pid_t child) {
        int status = 0;
        // With WNOHANG a child still running gives 0, which keeps its pid in the list.
        const pid_t result = waitpid(child, &status, WNOHANG);
        // A child exits with 127 when the exec fails after posix_spawnp has already returned 0.
        if (result == child && WIFEXITED(status) && WEXITSTATUS(status) == 127) {
            TellOnce(toldNotStarted,
                     "cannot open the web page: xdg-open could not be started; "
                     "install xdg-utils (apt-get install xdg-utils)");
        } else if (result == child && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
            // A child killed by a signal has no exit status and is told as -1.
            TellOnce(toldFailed, "xdg-open could not open the web page (exit status " +
                                     std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                                     "); is a web browser installed and set as the default?");
        }
        // Gone: reaped now, or by someone else (ECHILD).
        return result == child || (result < 0 && errno != EINTR);
    });
}

}  // namespace win32::host::sdl
