// Reading a compiled resource file (.res): its entries and the lookup by type, name and language.
#include <algorithm>

#include "win32/kernel/codepage.h"
#include "win32/kernel/resources.h"

namespace win32::kernel {
namespace {

constexpr std::size_t kEmptyEntrySize = 32;
constexpr std::size_t kTrailingFieldsSize = 16;  // DataVersion .. Characteristics
// DataSize, HeaderSize and the trailing fields: no header can be smaller, so a smaller one (and
// with it an entry of no size at all, which would never move the walk on) marks a broken file.
constexpr std::size_t kFixedHeaderSize = 8 + kTrailingFieldsSize;

std::size_t AlignToDword(std::size_t offset) {
    return (offset + 3) & ~static_cast<std::size_t>(3);
}

char16_t AsciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// Little-endian reads within a byte range; every read checks its own bounds.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::optional<std::uint32_t> Dword(std::size_t at) const {
        if (at > bytes_.size() || bytes_.size() - at < 4) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(bytes_[at]) |
               static_cast<std::uint32_t>(bytes_[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes_[at + 2]) << 16 |
               static_cast<std::uint32_t>(bytes_[at + 3]) << 24;
    }
    std::optional<WORD> Word(std::size_t at) const {
        if (at > bytes_.size() || bytes_.size() - at < 2) {
            return std::nullopt;
        }
        return static_cast<WORD>(bytes_[at] | bytes_[at + 1] << 8);
    }
    // A TYPE or NAME field at `at`; advances `at` past it.
    std::optional<ResourceId> Id(std::size_t& at) const {
        auto first = Word(at);
        if (!first) {
            return std::nullopt;
        }
        if (*first == 0xFFFF) {
            auto ordinal = Word(at + 2);
            if (!ordinal) {
                return std::nullopt;
            }
            at += 4;
            return ResourceId::Ordinal(*ordinal);
        }
        std::u16string text;
        for (std::size_t p = at;; p += 2) {
            auto unit = Word(p);
            if (!unit) {
                return std::nullopt;  // not terminated inside the header
            }
            if (*unit == 0) {
                at = p + 2;
                return ResourceId::Name(std::move(text));
            }
            text.push_back(static_cast<char16_t>(*unit));
        }
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// The header of one entry (its bytes only): type, name and language.
std::optional<ResourceEntry> ParseHeader(std::span<const std::uint8_t> header) {
    Reader reader(header);
    std::size_t at = 8;
    auto type = reader.Id(at);
    if (!type) {
        return std::nullopt;
    }
    auto name = reader.Id(at);
    if (!name) {
        return std::nullopt;
    }
    at = AlignToDword(at);
    if (at > header.size() || header.size() - at < kTrailingFieldsSize) {
        return std::nullopt;
    }
    ResourceEntry entry;
    entry.type = std::move(*type);
    entry.name = std::move(*name);
    entry.language = *reader.Word(at + 6);  // after DataVersion and MemoryFlags
    return entry;
}

bool StartsWithEmptyEntry(std::span<const std::uint8_t> file) {
    Reader reader(file);
    return reader.Dword(0) == 0u && reader.Dword(4) == kEmptyEntrySize &&
           reader.Dword(8) == 0x0000FFFFu && reader.Dword(12) == 0x0000FFFFu;
}

}  // namespace

std::optional<ResourceId> ResourceId::FromArgument(LPCSTR argument) {
    if (!argument) {
        return std::nullopt;
    }
    if (IS_INTRESOURCE(argument)) {
        return Ordinal(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(argument)));
    }
    if (argument[0] == '\0') {
        return std::nullopt;
    }
    if (argument[0] == '#') {
        // "#101" names the ordinal 101, as on the platform.
        unsigned long value = 0;
        const char* p = argument + 1;
        for (; *p >= '0' && *p <= '9' && value <= 0xFFFF; ++p) {
            value = value * 10 + static_cast<unsigned long>(*p - '0');
        }
        if (*p == '\0' && p != argument + 1 && value <= 0xFFFF) {
            return Ordinal(static_cast<WORD>(value));
        }
    }
    std::u16string text;
    for (char32_t c : Utf32FromGbk(argument)) {
        if (c >= 0x10000) {
            c -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(c));
        }
    }
    return Name(std::move(text));
}

bool ResourceId::Matches(const ResourceId& other) const {
    if (ordinal || other.ordinal) {
        return ordinal == other.ordinal;
    }
    return std::equal(name.begin(), name.end(), other.name.begin(), other.name.end(),
                      [](char16_t a, char16_t b) { return AsciiUpper(a) == AsciiUpper(b); });
}

std::vector<ResourceEntry> ReadResourceFile(std::span<const std::uint8_t> file) {
    std::vector<ResourceEntry> entries;
    if (!StartsWithEmptyEntry(file)) {
        return entries;
    }
    Reader reader(file);
    std::size_t at = kEmptyEntrySize;
    while (at < file.size()) {
        auto dataSize = reader.Dword(at);
        auto headerSize = reader.Dword(at + 4);
        if (!dataSize || !headerSize) {
            break;
        }
        const std::size_t left = file.size() - at;
        if (*headerSize > left || *dataSize > left - *headerSize) {
            break;  // the entry runs past the end of the file: nothing after it can be trusted
        }
        if (*headerSize < kFixedHeaderSize) {
            break;  // no header is that small; the sizes of this entry cannot be trusted
        }
        if (*headerSize % 4 == 0) {
            if (auto entry = ParseHeader(file.subspan(at, *headerSize))) {
                entry->data = file.subspan(at + *headerSize, *dataSize);
                entries.push_back(std::move(*entry));
            }
        }
        at = AlignToDword(at + *headerSize + *dataSize);
    }
    return entries;
}

std::optional<std::span<const std::uint8_t>> FindResourceData(std::span<const std::uint8_t> file,
                                                              const ResourceId& type,
                                                              const ResourceId& name) {
    std::optional<std::span<const std::uint8_t>> fallback;
    for (const ResourceEntry& entry : ReadResourceFile(file)) {
        if (!entry.type.Matches(type) || !entry.name.Matches(name)) {
            continue;
        }
        if (entry.language == kPreferredLanguage) {
            return entry.data;
        }
        if (!fallback) {
            fallback = entry.data;
        }
    }
    return fallback;
}

}  // namespace win32::kernel
