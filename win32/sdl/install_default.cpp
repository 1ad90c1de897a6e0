// main() starts here: the SDL host, or a clear word about why there is no window.
#include <string>

#include "win32/report.h"
#include "win32/sdl/sdl_host.h"

#if defined(__SANITIZE_ADDRESS__)
// SDL starts D-Bus (input methods) on X11 and libdbus keeps process-wide allocations that it
// frees only on a dbus_shutdown nobody may call; LeakSanitizer would report them at every exit
// of the program. Only those are left out.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

namespace win32::host {

std::unique_ptr<SdlHost> OpenSdlHostOrEnd() {
    std::string error;
    std::unique_ptr<SdlHost> host = SdlHost::Open(error);
    if (!host) {
        // Not a way out of the game: the game never started.
        EndProgram("cannot open a display: " + error +
                   "; set DISPLAY (X11) or WAYLAND_DISPLAY, or run under Xvfb");
    }
    return host;
}

void InstallDefault() {
    Install(OpenSdlHostOrEnd());
}

}  // namespace win32::host
