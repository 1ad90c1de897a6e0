// The program's instance handle: stored once, when the main window is created.
#pragma once

#include "win32/win32.h"

extern HINSTANCE programInstance;

// The instance handle as the window carries it; every call that needs the module reads it here.
HINSTANCE InstanceOf(HWND window);
