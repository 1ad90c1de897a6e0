// SDL keys to the platform's virtual-key codes, for the keys the program and its dialogs use.
#pragma once

#include <SDL.h>

namespace win32::host::sdl {

// The virtual-key code of a key, or 0 for keys the layer does not deliver. Letters are their
// capitals whatever Shift or Caps Lock say; either Ctrl is VK_CONTROL, either Shift VK_SHIFT,
// either Alt VK_MENU; the keypad's Enter is Enter.
unsigned VirtualKeyFor(SDL_Keycode key, SDL_Scancode scancode);

}  // namespace win32::host::sdl
