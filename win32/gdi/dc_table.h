// The open device contexts and what each has selected.
#pragma once

#include "win32/gdi/device_context.h"
#include "win32/gdi/gdi_objects.h"

namespace win32::gdi {

struct DeviceContext {
    HWND window = nullptr;
    DrawTarget target;
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF backgroundColour = RGB(255, 255, 255);
    int backgroundMode = OPAQUE;
    int characterExtra = 0;
    POINT position{0, 0};  // for MoveToEx and LineTo
};

// The DC behind a handle, or nullptr for anything that is not an open DC.
DeviceContext* FindDC(HDC dc);

// The objects a DC has selected. Selected objects cannot be deleted, so these are always live.
const PenData& SelectedPen(const DeviceContext& dc);
const BrushData& SelectedBrush(const DeviceContext& dc);
const FontData& SelectedFont(const DeviceContext& dc);

}  // namespace win32::gdi
