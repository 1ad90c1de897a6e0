// Dialog templates as the resources hold them: the plain DLGTEMPLATE with its DLGITEMTEMPLATEs
// (not the extended form). Every read is bounds-checked; a template that does not fit its bytes
// is refused as a whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "win32/win32.h"

namespace win32::user {

// A menu, class or title field: absent, an ordinal (0xFFFF + WORD), or a UTF-16 string.
struct TemplateField {
    std::optional<WORD> ordinal;
    std::u16string text;

    bool Empty() const { return !ordinal && text.empty(); }
};

struct DialogItemTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    WORD id = 0;
    TemplateField windowClass;  // ordinal 0x80 button, 0x81 edit, 0x82 static, ... or a name
    TemplateField title;
    std::vector<std::uint8_t> creationData;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    TemplateField menu;
    TemplateField windowClass;
    std::u16string title;
    bool hasFont = false;  // DS_SETFONT
    WORD pointSize = 0;
    std::u16string faceName;
    std::vector<DialogItemTemplate> items;
};

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const std::uint8_t> bytes);

// The window class an item names: the predefined class of an ordinal ("button", "static", ...)
// or the string; empty for an ordinal that names no class.
std::string ItemClassName(const TemplateField& windowClass);

// Template text (UTF-16) as the program's narrow strings (code page 936).
std::string GbkFromUtf16(std::u16string_view text);

}  // namespace win32::user
