// Writes a parsed dialog template back as bytes, so a harness can check that what the parser
// read is what the bytes say: parse(write(t)) == t.
#pragma once

#include "fuzz/fuzz_support.h"
#include "win32/user/dialog_template.h"

namespace fuzz {

// Lays a template out as one little-endian byte stream: fixed header, menu, class, title, optional
// font, then the items. The writers append to a shared buffer whose size also decides the padding,
// so the template must start at offset 0. The comparisons go field by field over parsed values, so
// padding bytes play no part.
inline void PutText(Bytes& out, const std::u16string& text) {
    for (char16_t c : text) {
        PutWord(out, c);
    }
    PutWord(out, 0);
}

// An ordinal wins over text: ordinal 5 becomes FF FF 05 00, while an empty text is just the word
// 0.
inline void PutField(Bytes& out, const win32::user::TemplateField& field) {
    if (field.ordinal) {
        PutWord(out, 0xFFFF);
        PutWord(out, *field.ordinal);
    } else {
        PutText(out, field.text);
    }
}

inline Bytes WriteDialogTemplate(const win32::user::DialogTemplate& t) {
    Bytes out;
    PutDword(out, t.style);
    PutDword(out, t.exStyle);
    PutWord(out, static_cast<std::uint16_t>(t.items.size()));
    for (short v : {t.x, t.y, t.cx, t.cy}) {
        PutWord(out, static_cast<std::uint16_t>(v));
    }
    PutField(out, t.menu);
    PutField(out, t.windowClass);
    PutText(out, t.title);
    // The style, written above as it stands, carries the font flag (DS_SETFONT), so hasFont must
    // agree with it or a reader would misplace everything after the title.
    if (t.hasFont) {
        PutWord(out, t.pointSize);
        PutText(out, t.faceName);
    }
    for (const auto& item : t.items) {
        // Items start on 4-byte boundaries: after 30 bytes, two zeros are added. Padding comes
        // before an item, so none follows the last.
        PadToDword(out);
        PutDword(out, item.style);
        PutDword(out, item.exStyle);
        for (short v : {item.x, item.y, item.cx, item.cy}) {
            PutWord(out, static_cast<std::uint16_t>(v));
        }
        PutWord(out, item.id);
        PutField(out, item.windowClass);
        PutField(out, item.title);
        // Written even without creation data, as 0.
        PutWord(out, static_cast<std::uint16_t>(item.creationData.size()));
        out.insert(out.end(), item.creationData.begin(), item.creationData.end());
    }
    return out;
}

inline bool SameField(const win32::user::TemplateField& a, const win32::user::TemplateField& b) {
    // Text counts even beside an ordinal, although PutField leaves it out then.
    return a.ordinal == b.ordinal && a.text == b.text;
}

inline bool SameTemplate(const win32::user::DialogTemplate& a,
                         const win32::user::DialogTemplate& b) {
    if (a.style != b.style || a.exStyle != b.exStyle || a.x != b.x || a.y != b.y || a.cx != b.cx ||
        a.cy != b.cy || !SameField(a.menu, b.menu) || !SameField(a.windowClass, b.windowClass) ||
        a.title != b.title || a.hasFont != b.hasFont || a.pointSize != b.pointSize ||
        a.faceName != b.faceName || a.items.size() != b.items.size()) {
        return false;
    }
    // The item counts were found equal above, so each index is valid in both lists.
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        const auto& p = a.items[i];
        const auto& q = b.items[i];
        if (p.style != q.style || p.exStyle != q.exStyle || p.x != q.x || p.y != q.y ||
            p.cx != q.cx || p.cy != q.cy || p.id != q.id ||
            !SameField(p.windowClass, q.windowClass) || !SameField(p.title, q.title) ||
            p.creationData != q.creationData) {
            return false;
        }
    }
    return true;
}

}  // namespace fuzz
