// SDL keys to the platform's virtual-key codes, for the keys the program and its dialogs use.
#pragma once

#include <SDL.h>

namespace win32::host::sdl {

// The virtual-key code of a key, or 0 for keys the layer does not deliver. Letters are their
// capitals whatever Shift or Caps Lock say; either Ctrl is VK_CONTROL, either Shift VK_SHIFT,
// either Alt VK_MENU; the keypad's Enter is Enter. The keypad's other keys follow `numLock`
// as on the platform: its digits with it (VK_NUMPAD0 to 9), without it the keys printed below
// them (its 4, 8, 6, 2 are the arrows).
unsigned VirtualKeyFor(SDL_Keycode key, SDL_Scancode scancode, bool numLock);

}  // namespace win32::host::sdl
