// The object table and the stock objects.
#include "win32/gdi/gdi_objects.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <unordered_map>

#include "win32/gdi/gdi_state.h"
#include "win32/gdi/handle_ids.h"

namespace win32::gdi {
namespace {

FontData StockFont(LONG height, const char* face) {
    FontData font;
    font.logFont.lfHeight = height;
    font.logFont.lfWeight = FW_NORMAL;
    font.logFont.lfCharSet = GB2312_CHARSET;
    std::strncpy(font.logFont.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

ObjectTable& Table() {
    return State().objects;
}

}  // namespace

ObjectTable::ObjectTable() {
    AddStock(WHITE_BRUSH, BrushData{false, RGB(255, 255, 255)});
    AddStock(LTGRAY_BRUSH, BrushData{false, RGB(192, 192, 192)});
    AddStock(GRAY_BRUSH, BrushData{false, RGB(128, 128, 128)});
    AddStock(DKGRAY_BRUSH, BrushData{false, RGB(64, 64, 64)});
    AddStock(BLACK_BRUSH, BrushData{false, RGB(0, 0, 0)});
    AddStock(NULL_BRUSH, BrushData{true, 0});
    AddStock(WHITE_PEN, PenData{false, 1, RGB(255, 255, 255)});
    AddStock(BLACK_PEN, PenData{false, 1, RGB(0, 0, 0)});
    AddStock(NULL_PEN, PenData{true, 1, 0});
    // The system font of a Chinese-locale desktop: 16-pixel cells; the GUI fonts are 9 pt.
    AddStock(SYSTEM_FONT, StockFont(16, "System"));
    AddStock(ANSI_VAR_FONT, StockFont(-12, "System"));
    AddStock(DEFAULT_GUI_FONT, StockFont(-12, "\xcb\xce\xcc\xe5"));  // "宋体" in code page 936
}

void ObjectTable::AddStock(int index, std::variant<PenData, BrushData, FontData> data) {
    std::uintptr_t id = ids.Next(HandleKind::Object);
    objects.emplace(id, GdiObject{data, true, 0});
    stock[index] = HandleFromId<HGDIOBJ>(id);
}

GdiState& State() {
    static GdiState state;
    return state;
}

void ResetGdiState() {
    // A fresh object table makes the stock objects again with their first serials, so their
    // handles do not change; then the counters go on from where the old tables stopped.
    const HandleIds objectIds = State().objects.ids;
    const HandleIds dcIds = State().dcs.ids;
    State() = GdiState();
    State().objects.ids = objectIds;
    State().dcs.ids = dcIds;
}

GdiObject* FindObject(HGDIOBJ handle) {
    auto& table = Table();
    auto found = table.objects.find(IdFromHandle(handle));
    return found == table.objects.end() ? nullptr : &found->second;
}

HGDIOBJ AddObject(GdiObject object) {
    auto& table = Table();
    object.stock = false;
    object.selections = 0;
    std::uintptr_t id = table.ids.Next(HandleKind::Object);
    try {
        table.objects.emplace(id, std::move(object));
    } catch (const std::bad_alloc&) {
        return nullptr;  // no memory for it: the creating call fails as the platform's does
    }
    ++table.created;
    return HandleFromId<HGDIOBJ>(id);
}

bool RemoveObject(HGDIOBJ handle) {
    auto& table = Table();
    auto found = table.objects.find(IdFromHandle(handle));
    if (found == table.objects.end()) {
        return false;
    }
    if (found->second.stock) {
        return true;
    }
    // The platform refuses to delete an object that a DC still uses; keeping it is the safe
    // choice (no DC ever draws with a freed object).
    if (found->second.selections > 0) {
        return false;
    }
    table.objects.erase(found);
    --table.created;
    return true;
}

HGDIOBJ StockObject(int index) {
    auto& table = Table();
    if (index < 0 || index >= static_cast<int>(table.stock.size())) {
        return nullptr;
    }
    return table.stock[static_cast<std::size_t>(index)];
}

int CreatedObjectCount() {
    return Table().created;
}

}  // namespace win32::gdi
