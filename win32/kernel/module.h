// The program's module handle, as GetModuleHandleA(NULL) answers it.
#pragma once

#include "win32/win32.h"

namespace win32 {

HINSTANCE ProgramInstance();

}  // namespace win32
