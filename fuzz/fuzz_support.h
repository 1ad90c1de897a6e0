// What every harness shares: the entry point libFuzzer calls, the seeds a harness makes from the
// program's own resources, a reader that cuts a fuzzed input into fields, a .res writer and the
// check that stops a run when a property does not hold.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "win32/kernel/embedded_resources.h"
#include "win32/kernel/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

// The harness's starting inputs, made from the program's resources (the fuzz build writes them
// to the corpus folder; the replay test runs them too).
std::vector<Bytes> Seeds();

// A property that must hold: when it does not, the run ends as a crash does, with the reason.
inline void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

// Reads fields off the front of a fuzzed input; past the end every read gives zeros.
class Input {
public:
    explicit Input(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool Empty() const { return at_ >= bytes_.size(); }
    std::uint8_t Byte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
    std::uint16_t Word() {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | Byte() << 8);
    }
    std::uint32_t Dword() {
        const std::uint32_t low = Word();
        return low | static_cast<std::uint32_t>(Word()) << 16;
    }
    // The next `count` bytes (fewer at the end).
    std::span<const std::uint8_t> Take(std::size_t count) {
        const std::size_t n = std::min(count, bytes_.size() - std::min(at_, bytes_.size()));
        auto part = bytes_.subspan(std::min(at_, bytes_.size()), n);
        at_ += n;
        return part;
    }
    // Bytes up to the next NUL (the NUL is taken too), as a string without it.
    std::string Text() {
        std::string text;
        while (!Empty()) {
            const char c = static_cast<char>(Byte());
            if (c == '\0') {
                break;
            }
            text.push_back(c);
        }
        return text;
    }
    std::span<const std::uint8_t> Rest() { return Take(bytes_.size()); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// One .res entry's type or name: an ordinal, or a name in ASCII.
struct ResId {
    bool isOrdinal = true;
    std::uint16_t ordinal = 0;
    std::string name;
};

inline ResId Ordinal(std::uint16_t value) {
    return ResId{true, value, {}};
}

inline void PutWord(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void PutDword(Bytes& out, std::uint32_t value) {
    PutWord(out, value & 0xFFFF);
    PutWord(out, value >> 16);
}

inline void PadToDword(Bytes& out) {
    while (out.size() % 4 != 0) {
        out.push_back(0);
    }
}

struct ResEntry {
    ResId type;
    ResId name;
    Bytes data;
};

// A 32-bit .res file: the empty first entry, then the entries in language 0x0804.
inline Bytes ResFile(const std::vector<ResEntry>& entries) {
    Bytes out;
    for (std::uint32_t v : {0u, 32u, 0xFFFFu, 0xFFFFu, 0u, 0u, 0u, 0u}) {
        PutDword(out, v);
    }
    for (const ResEntry& e : entries) {
        Bytes header;
        for (const ResId* id : {&e.type, &e.name}) {
            if (id->isOrdinal) {
                PutWord(header, 0xFFFF);
                PutWord(header, id->ordinal);
            } else {
                for (char c : id->name) {
                    PutWord(header, static_cast<std::uint8_t>(c));
                }
                PutWord(header, 0);
            }
        }
        while ((header.size() + 8) % 4 != 0) {
            header.push_back(0);
        }
        PutDword(header, 0);      // DataVersion
        PutWord(header, 0x1030);  // MemoryFlags
        PutWord(header, 0x0804);  // LanguageId
        PutDword(header, 0);      // Version
        PutDword(header, 0);      // Characteristics
        PutDword(out, static_cast<std::uint32_t>(e.data.size()));
        PutDword(out, static_cast<std::uint32_t>(header.size() + 8));
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), e.data.begin(), e.data.end());
        PadToDword(out);
    }
    return out;
}

// The data of every entry of the program's resource file with this ordinal type.
inline std::vector<Bytes> ProgramResourcesOfType(std::uint16_t type) {
    std::vector<Bytes> found;
    for (const auto& entry : win32::kernel::ReadResourceFile(win32::EmbeddedResources())) {
        if (entry.type.ordinal == type) {
            found.emplace_back(entry.data.begin(), entry.data.end());
        }
    }
    return found;
}

inline Bytes BytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

}  // namespace fuzz
