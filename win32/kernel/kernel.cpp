// The few kernel calls of the program: string length and module handle.
#include <cstring>

#include "win32/kernel/module.h"

namespace win32 {

HINSTANCE ProgramInstance() {
    // The program's one module; the value is the platform's usual image base, never null.
    return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x00400000));
}

}  // namespace win32

int WINAPI lstrlenA(LPCSTR text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
    return name ? nullptr : win32::ProgramInstance();
}
