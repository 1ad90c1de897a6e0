/*
 * Reads the module handle out of a window and holds the program-wide copy, null until it is set.
 */
#include "app/program_instance.h"

HINSTANCE programInstance = NULL;

HINSTANCE InstanceOf(HWND window) {
    return (HINSTANCE)GetWindowLongA(window, GWL_HINSTANCE);
}
