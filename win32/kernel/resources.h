// The program's resources: the compiled resource file (.res) embedded in the program, read the
// way FindResourceA, LoadResource, LockResource and SizeofResource read a module's resources.
//
// A .res file is a run of entries, each DWORD-aligned: DataSize, HeaderSize, TYPE, NAME (each
// 0xFFFF + ordinal, or a NUL-terminated UTF-16 string), padding to a DWORD, DataVersion,
// MemoryFlags, LanguageId, Version, Characteristics, then the data. The first entry is the empty
// one that marks the 32-bit format. Every length and offset is checked: an entry that does not
// fit is never found, and nothing is read outside the file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "win32/win32.h"

namespace win32::kernel {

// The language the program's resources are in; any other language is only a fallback.
constexpr WORD kPreferredLanguage = 0x0804;

// A resource type or name: an ordinal, or a string compared without regard to ASCII case.
struct ResourceId {
    std::optional<WORD> ordinal;
    std::u16string name;

    static ResourceId Ordinal(WORD value) { return ResourceId{value, {}}; }
    static ResourceId Name(std::u16string text) {
        return ResourceId{std::nullopt, std::move(text)};
    }
    // A call argument: MAKEINTRESOURCE(n), "#n" (the ordinal n), or a code page 936 string.
    // nullopt for NULL or an empty string.
    static std::optional<ResourceId> FromArgument(LPCSTR argument);

    bool Matches(const ResourceId& other) const;
};

struct ResourceEntry {
    ResourceId type;
    ResourceId name;
    WORD language = 0;
    std::span<const std::uint8_t> data;  // inside the file
};

// The well-formed entries of a .res image, in file order. A file that does not start with the
// empty entry has none; the walk stops at an entry whose sizes run past the end of the file or
// whose header is smaller than a header's fixed fields, and an entry whose header is malformed
// (but whose sizes fit) is left out.
std::vector<ResourceEntry> ReadResourceFile(std::span<const std::uint8_t> file);

// The data of the resource with this type and name: language 0x0804 if there is one, else the
// first in any language.
std::optional<std::span<const std::uint8_t>> FindResourceData(std::span<const std::uint8_t> file,
                                                              const ResourceId& type,
                                                              const ResourceId& name);

// The same among the program's resources (the embedded file, or what a test put in its place).
std::optional<std::span<const std::uint8_t>> FindProgramResource(LPCSTR type, LPCSTR name);

// Tests: the program's resources are `file` while this object lives. Handles found meanwhile
// are refused afterwards, and those from before are refused meanwhile.
class ScopedResourceFile {
public:
    explicit ScopedResourceFile(std::span<const std::uint8_t> file);
    ~ScopedResourceFile();
    ScopedResourceFile(const ScopedResourceFile&) = delete;
    ScopedResourceFile& operator=(const ScopedResourceFile&) = delete;

private:
    std::optional<std::span<const std::uint8_t>> previous_;
};

}  // namespace win32::kernel
