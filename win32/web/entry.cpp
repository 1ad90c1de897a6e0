// The program's entry point in the browser: the web host (replaying a demo the page was given,
// or recording the run), then WinMain as the platform would call it. When WinMain returns the
// page shows that the game has ended. (The desktop's main() just returns; here the return comes
// long after the browser first called main(), from inside a resumed wait, where nothing would
// see it.)
#include "win32/web/web_demo.h"
#include "win32/win32.h"

extern "C" void korvel_program_ended(int exitCode);

int main() {
    const int exitCode = win32::host::web::RunInPage(
        [] {
            char commandLine[] = "";
            return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
        },
        {ReadStatusCaption});
    korvel_program_ended(exitCode);
    return exitCode;
}
