// The seam between windows (user/) and drawing (gdi/): a device context that draws onto a
// window's surface. BeginPaint and GetDC open one; EndPaint and ReleaseDC close it.
#pragma once

#include <memory>

#include "win32/host/surface.h"
#include "win32/win32.h"

namespace win32::gdi {

// Where a device context draws: `origin` is the surface position of the DC's (0, 0) (a child
// window's client corner inside its top-level window's surface); `clip` is in surface
// coordinates and is already limited to the surface.
struct DrawTarget {
    std::shared_ptr<Surface> surface;
    POINT origin{0, 0};
    RECT clip{0, 0, 0, 0};
};

// Opens a DC for `window` drawing into `target`, with the default attributes (stock black pen,
// stock white brush, system font, white background, opaque mode, black text, no extra spacing).
HDC OpenWindowDC(HWND window, DrawTarget target);
// Closes a DC opened by OpenWindowDC: selects the stock objects back and frees the DC.
// Returns false for a handle that is not an open window DC.
bool CloseWindowDC(HDC dc);
// The window a DC was opened for, or nullptr.
HWND WindowOfDC(HDC dc);

// Counters for tests: GDI objects alive (stock objects not counted) and DCs not yet closed.
int LiveObjectCount();
int OpenDCCount();

// The colour of a solid brush (stock or created), or nullopt-like false for a null/unknown brush.
bool BrushColour(HBRUSH brush, COLORREF& colour);

}  // namespace win32::gdi
