// What the host tells an X11 window manager beyond what SDL says, and what it asks the X server
// directly. Xlib is SDL's to load: its functions are looked up, not linked. Under any other
// video driver these do nothing and know nothing.
#pragma once

#include <SDL.h>

#include <optional>
#include <span>
#include <string>

#include "win32/host/host.h"

namespace win32::host::sdl {

// The X11 side of a new top-level window, before it is first shown:
// - its position is the client's, program-specified with static gravity, so that the window
//   manager puts its frame around the client rather than its frame's corner at the client's
//   place (the platform's window is placed by its outer corner, its client inside);
// - a decorated window's Motif hints offer only what `setup` allows (close, minimise,
//   maximise, resizing) besides moving;
// - a window without a sizing border keeps its size (size hints), fullscreen aside;
// - a window with an owner is typed as a dialog (it is transient for its owner by
//   SDL_SetWindowModalFor, which every driver has).
// `x`, `y` are the client's place in display pixels.
void DescribeToWindowManager(SDL_Window* window, const SurfaceSpec& setup, int x, int y);

// _NET_WM_ICON with every image, as the platform's icon resource has them; nothing under other
// drivers.
void SetIconImages(SDL_Window* window, std::span<const IconPicture> images);

// WM_HINTS names `leader` as the window's group (SDL names a window that does not exist).
void JoinWindowGroup(SDL_Window* window, SDL_Window* leader);

// Moves the window so that its client lies at `x`, `y` in display pixels, as placed above.
// False when the window is not an X11 one (the caller asks SDL).
bool MoveClientTo(SDL_Window* window, int x, int y);

// Where the pointer is on the screen, in display pixels, from the X server itself (one round
// trip); nullopt under other drivers.
std::optional<POINT> PointerOnScreen(SDL_Window* window);

// The X resource database of the display SDL uses (where desktops set Xft.dpi for their
// scale), read over a short connection of its own, as no window exists yet when the scale is
// chosen; empty where the driver is not X11 or the display has none.
std::string XResources();

}  // namespace win32::host::sdl
