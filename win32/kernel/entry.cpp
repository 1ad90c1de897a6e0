// The program's entry point: the real host, then WinMain as the platform would call it.
#include "win32/host/host.h"
#include "win32/win32.h"

int main() {
    win32::host::InstallDefault();
    char commandLine[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
}
