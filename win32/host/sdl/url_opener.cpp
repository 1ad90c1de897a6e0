#include "win32/host/sdl/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace win32::host::sdl {

bool UrlOpener::Open(const std::string& url) {
    Reap();
    if (url.empty() || url.front() == '-') return false;
    std::string program = "xdg-open";
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    running_.push_back(child);
    return true;
}

void UrlOpener::Reap() {
    std::erase_if(running_, [](pid_t child) {
        const pid_t result = waitpid(child, nullptr, WNOHANG);
        // Gone: reaped now, or by someone else (ECHILD).
        return result == child || (result < 0 && errno != EINTR);
    });
}

}  // namespace win32::host::sdl
