// Opening and closing window DCs, selecting objects into them, and the counters for tests.
#include "win32/gdi/device_context.h"

#include <cstdint>
#include <unordered_map>

#include "win32/gdi/dc_table.h"
#include "win32/gdi/gdi_state.h"
#include "win32/gdi/handle_ids.h"

namespace win32::gdi {
namespace {

DCTable& Table() {
    return State().dcs;
}

// Moves a DC's selection slot from one object to another, keeping the selection counts right.
void Reselect(HGDIOBJ& slot, HGDIOBJ object) {
    // The old object's count drops before the new one's rises, so reselecting the same object
    // takes its count from 1 to 0 and back to 1.
    if (GdiObject* old = FindObject(slot)) {
        --old->selections;
    }
    slot = object;
    if (GdiObject* now = FindObject(slot)) {
        ++now->selections;
    }
}

}  // namespace

// The pointer refers to the table's own entry, so callers change the DC through it and must not
// use it after CloseWindowDC erases that entry.
DeviceContext* FindDC(HDC dc) {
    auto& table = Table();
    auto found = table.open.find(IdFromHandle(dc));
    return found == table.open.end() ? nullptr : &found->second;
}

// Dereferences without a check: OpenWindowDC must have filled the slot, and the object must still
// exist.
const PenData& SelectedPen(const DeviceContext& dc) {
    return *FindObjectData<PenData>(dc.pen);
}
const BrushData& SelectedBrush(const DeviceContext& dc) {
    return *FindObjectData<BrushData>(dc.brush);
}
const FontData& SelectedFont(const DeviceContext& dc) {
    return *FindObjectData<FontData>(dc.font);
}

HDC OpenWindowDC(HWND window, DrawTarget target) {
    auto& table = Table();
    std::uintptr_t id = table.ids.Next(HandleKind::DeviceContext);
    // A new entry starts with null slots, so the Reselect calls below have no old selection to
    // count down.
    DeviceContext& dc = table.open[id];
    dc.window = window;
    dc.target = std::move(target);
    Reselect(dc.pen, StockObject(BLACK_PEN));
    Reselect(dc.brush, StockObject(WHITE_BRUSH));
    Reselect(dc.font, StockObject(SYSTEM_FONT));
    return HandleFromId<HDC>(id);
}

bool CloseWindowDC(HDC handle) {
    auto& table = Table();
    auto found = table.open.find(IdFromHandle(handle));
    if (found == table.open.end()) {
        return false;
    }
    DeviceContext& dc = found->second;
    // Emptying the slots lowers the objects' selection counts; it comes before the erase, which
    // would drop the handles and leave those counts raised.
    Reselect(dc.pen, nullptr);
    Reselect(dc.brush, nullptr);
    Reselect(dc.font, nullptr);
    table.open.erase(found);
    return true;
}

HWND WindowOfDC(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    return dc ? dc->window : nullptr;
}

int LiveObjectCount() {
    return CreatedObjectCount();
}

int OpenDCCount() {
    return static_cast<int>(Table().open.size());
}

bool BrushColour(HBRUSH brush, COLORREF& colour) {
    const BrushData* data = FindObjectData<BrushData>(brush);
    if (!data || data->hollow) {
        // On failure `colour` keeps the caller's value.
        return false;
    }
    colour = data->colour;
    return true;
}

}  // namespace win32::gdi

using namespace win32::gdi;

HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object) {
    DeviceContext* dc = FindDC(handle);
    GdiObject* selected = FindObject(object);
    if (!dc || !selected) {
        return nullptr;
    }
    // The kind of data picks the slot; whatever is neither pen nor brush lands in the font slot,
    // so a new kind of object needs its own case.
    HGDIOBJ* slot = std::holds_alternative<PenData>(selected->data)     ? &dc->pen
                    : std::holds_alternative<BrushData>(selected->data) ? &dc->brush
                                                                        : &dc->font;
    HGDIOBJ previous = *slot;
    Reselect(*slot, object);
    return previous;
}
