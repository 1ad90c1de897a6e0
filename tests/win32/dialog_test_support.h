// Building .res images and reading the program's dialog templates, for the dialog tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "win32/win32.h"

namespace dialog_test {

// A TYPE or NAME field of a .res entry: an ordinal, or a string (ASCII is enough here).
struct Id {
    bool ordinal = true;
    WORD value = 0;
    std::string text;
};
inline Id Ord(WORD value) {
    return Id{true, value, {}};
}
inline Id Str(std::string text) {
    return Id{false, 0, std::move(text)};
}

inline void PutWord(std::vector<std::uint8_t>& out, WORD value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
inline void PutDword(std::vector<std::uint8_t>& out, DWORD value) {
    PutWord(out, static_cast<WORD>(value));
    PutWord(out, static_cast<WORD>(value >> 16));
}
inline void PadToDword(std::vector<std::uint8_t>& out) {
    while (out.size() % 4) {
        out.push_back(0);
    }
}
inline void PutId(std::vector<std::uint8_t>& out, const Id& id) {
    if (id.ordinal) {
        PutWord(out, 0xFFFF);
        PutWord(out, id.value);
        return;
    }
    for (char c : id.text) {
        PutWord(out, static_cast<unsigned char>(c));
    }
    PutWord(out, 0);
}

// One entry as a resource compiler writes it.
inline std::vector<std::uint8_t> Entry(const Id& type, const Id& name, WORD language,
                                       std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> header;
    PutDword(header, static_cast<DWORD>(data.size()));
    PutDword(header, 0);  // header size, filled in below
    PutId(header, type);
    PutId(header, name);
    PadToDword(header);
    PutDword(header, 0);      // DataVersion
    PutWord(header, 0x1030);  // MemoryFlags
    PutWord(header, language);
    PutDword(header, 0);  // Version
    PutDword(header, 0);  // Characteristics
    const DWORD headerSize = static_cast<DWORD>(header.size());
    for (int i = 0; i < 4; ++i) {
        header[4 + i] = static_cast<std::uint8_t>(headerSize >> (8 * i));
    }
    header.insert(header.end(), data.begin(), data.end());
    PadToDword(header);
    return header;
}

// The empty entry that starts every 32-bit .res file.
inline std::vector<std::uint8_t> EmptyEntry() {
    return Entry(Ord(0), Ord(0), 0, {});
}

inline std::vector<std::uint8_t> ResFile(const std::vector<std::vector<std::uint8_t>>& entries) {
    std::vector<std::uint8_t> file = EmptyEntry();
    for (const auto& entry : entries) {
        file.insert(file.end(), entry.begin(), entry.end());
    }
    return file;
}

// A template written the way windres writes one: classes as ordinals, a title as an ordinal,
// creation data, no font. The first item is a button (ordinal 0x80) unless told otherwise.
inline std::vector<std::uint8_t> OrdinalClassTemplate(WORD firstClass = 0x0080) {
    std::vector<std::uint8_t> t;
    PutDword(t, WS_POPUP);
    PutDword(t, 0);
    PutWord(t, 2);  // items
    for (int v : {1, 2, 30, 40}) {
        PutWord(t, static_cast<WORD>(v));
    }
    PutWord(t, 0);  // menu
    PutWord(t, 0);  // class
    PutWord(t, 'T');
    PutWord(t, 0);  // title "T"
    for (WORD classOrdinal : {firstClass, WORD{0x0082}}) {
        PadToDword(t);
        PutDword(t, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
        PutDword(t, 0);
        for (int v : {3, 4, 10, 8}) {
            PutWord(t, static_cast<WORD>(v));
        }
        PutWord(t, 77);
        PutWord(t, 0xFFFF);
        PutWord(t, classOrdinal);
        PutWord(t, 0xFFFF);
        PutWord(t, 5);  // title: the ordinal 5
        PutWord(t, 3);  // three bytes of creation data
        t.push_back(0xAA);
        t.push_back(0xBB);
        t.push_back(0xCC);
    }
    return t;
}

// The bytes of one of the program's resources, read the way the program reads them.
inline std::vector<std::uint8_t> ProgramResource(LPCSTR name, LPCSTR type) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceA(module, name, type);
    if (!resource) {
        return {};
    }
    const auto* data =
        static_cast<const std::uint8_t*>(LockResource(LoadResource(module, resource)));
    if (!data) {
        return {};
    }
    return {data, data + SizeofResource(module, resource)};
}

}  // namespace dialog_test
