// Hands web addresses to the desktop's opener (xdg-open), started without a shell and never
// waited for; finished openers are reaped later so that no zombies pile up.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace win32::host::sdl {

class UrlOpener {
public:
    UrlOpener() = default;
    ~UrlOpener() { Reap(); }
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    // Starts `xdg-open url`; `url` is an http or https address (ShellExecuteA opens no other, so
    // none reads as an option). False when the opener cannot be started.
    bool Open(const std::string& url);
    // Collects openers that have ended, without waiting for the others.
    void Reap();
    bool HasRunning() const { return !running_.empty(); }

private:
    std::vector<pid_t> running_;
};

}  // namespace win32::host::sdl
