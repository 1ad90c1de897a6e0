// The table of GDI drawing objects (pens, brushes, fonts). Handles given out are opaque ids that
// are never reused, so a stale or made-up handle finds nothing and is refused.
#pragma once

#include <variant>

#include "win32/win32.h"

namespace win32::gdi {

struct PenData {
    bool hollow = false;  // PS_NULL: draws nothing
    int width = 1;        // pixels, at least 1
    COLORREF colour = 0;
    bool insideFrame = false;  // PS_INSIDEFRAME: a figure's outline stays inside its box
};

struct BrushData {
    bool hollow = false;  // NULL_BRUSH: fills nothing
    COLORREF colour = 0;
};

struct FontData {
    LOGFONTA logFont{};
};

struct GdiObject {
    std::variant<PenData, BrushData, FontData> data;
    bool stock = false;  // stock objects live for the whole run and are never freed
    int selections = 0;  // how many DCs have the object selected right now
};

// The object behind a handle, or nullptr for anything that is not a live object. The pointer
// stays valid until the object is deleted.
GdiObject* FindObject(HGDIOBJ handle);
template <typename T>
T* FindObjectData(HGDIOBJ handle) {
    GdiObject* object = FindObject(handle);
    return object ? std::get_if<T>(&object->data) : nullptr;
}

HGDIOBJ AddObject(GdiObject object);
// Frees a created, unselected object. Stock objects stay (true); selected ones stay (false).
bool RemoveObject(HGDIOBJ handle);

// The stock object for a GetStockObject index, or nullptr for an index that has none.
HGDIOBJ StockObject(int index);

int CreatedObjectCount();

}  // namespace win32::gdi
