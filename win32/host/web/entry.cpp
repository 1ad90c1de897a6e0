// The program's entry point in the browser: the web host, then WinMain as the platform would
// call it. When WinMain returns the page shows that the game has ended. (The desktop's main()
// just returns; here the return comes long after the browser first called main(), from inside
// a resumed wait, where nothing would see it.)
#include "win32/host/host.h"
#include "win32/win32.h"

extern "C" void korvel_program_ended(int exitCode);

int main() {
    win32::host::InstallDefault();
    char commandLine[] = "";
    const int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    win32::host::Uninstall();  // the windows go with the host
    korvel_program_ended(exitCode);
    return exitCode;
}
