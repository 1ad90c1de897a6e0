// The state of gdi/: the object table and the open DCs. ResetGdiState() replaces it with a fresh
// one. The font and figure caches stay: they hold nothing a caller can see but speed.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <variant>

#include "win32/gdi/dc_table.h"
#include "win32/gdi/gdi_objects.h"
#include "win32/gdi/handle_ids.h"

namespace win32::gdi {

struct ObjectTable {
    std::unordered_map<std::uintptr_t, GdiObject> objects;
    HandleIds ids;
    int created = 0;
    std::array<HGDIOBJ, DEFAULT_GUI_FONT + 1> stock{};

    ObjectTable();  // with the stock objects (gdi_objects.cpp)
    void AddStock(int index, std::variant<PenData, BrushData, FontData> data);
};

struct DCTable {
    std::unordered_map<std::uintptr_t, DeviceContext> open;
    HandleIds ids;
};

struct GdiState {
    ObjectTable objects;
    DCTable dcs;
};

GdiState& State();
// Forgets every created object and open DC. The stock objects come back with the handles they
// had; every other handle stays unique across resets, so an old one is refused.
void ResetGdiState();

}  // namespace win32::gdi
