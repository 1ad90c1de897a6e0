/*
 * Starts xdg-open as a child process for a web address and learns later how it ended. Open spawns
 * the child and puts its id in running_; Reap polls those ids, reports an opener that failed and
 * drops the ones that are done. A true from Open therefore means that the process started, not
 * that a page appeared: later trouble surfaces in a following Reap.
 */
#include "win32/sdl/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "win32/report.h"

extern char** environ;

namespace win32::host::sdl {
namespace {

// xdg-open could not be started: say why. Only a missing program is a missing package.
std::string NotStarted(int error) {
    std::string line = "cannot open the web page: xdg-open could not be started (posix_spawnp: " +
                       std::string(std::strerror(error)) + ")";
    if (error == ENOENT) {
        line += "; install xdg-utils (apt-get install xdg-utils)";
    }
    return line;
}

}  // namespace

bool UrlOpener::Open(const std::string& url) {
    Reap();
    std::string program = "xdg-open";
    std::string address = url;
    // posix_spawnp takes argv as pointers to writable characters, hence the two local copies; the
    // null entry ends the list.
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    if (const int error = posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ);
        error != 0) {
        Report(Trouble::PageNotOpened, NotStarted(error));
        return false;
    }
    running_.push_back(child);
    return true;
}

void UrlOpener::Reap() {
    std::erase_if(running_, [](pid_t child) {
        int status = 0;
        // With WNOHANG a child still running gives 0, which matches neither report and keeps its
        // id for the next call.
        const pid_t result = waitpid(child, &status, WNOHANG);
        if (result == child && WIFEXITED(status) && WEXITSTATUS(status) == 127) {
            // The shell's "command not found".
            Report(Trouble::PageNotOpened, NotStarted(ENOENT));
        } else if (result == child && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
            Report(Trouble::PageOpenerFailed,
                   "xdg-open could not open the web page (exit status " +
                       std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                       "); is a web browser installed and set as the default?");
        }
        // Gone: reaped now, or by someone else (ECHILD).
        return result == child || (result < 0 && errno != EINTR);
    });
}

}  // namespace win32::host::sdl
