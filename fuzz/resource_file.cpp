// The resource reader and the four resource calls over a fuzzed .res file: the walk ends, every
// entry lies inside the file, and what FindResourceA, LoadResource, LockResource and
// SizeofResource give agrees with the reader.
#include "fuzz/fuzz_support.h"

namespace {

using win32::kernel::ResourceId;

// The argument that names `id`, if one can: an ordinal other than 0 (MAKEINTRESOURCE(0) is
// NULL), or a name in plain ASCII that does not start with '#' (which would name an ordinal).
bool ArgumentFor(const ResourceId& id, std::string& text, LPCSTR& argument) {
    if (id.ordinal) {
        if (*id.ordinal == 0) {
            return false;
        }
        argument = MAKEINTRESOURCEA(*id.ordinal);
        return true;
    }
    text.clear();
    for (char16_t c : id.name) {
        if (c == 0 || c >= 0x80) {
            return false;
        }
        text.push_back(static_cast<char>(c));
    }
    if (text.empty() || text[0] == '#') {
        return false;
    }
    argument = text.c_str();
    return true;
}

}  // namespace

std::vector<fuzz::Bytes> fuzz::Seeds() {
    const auto program = win32::EmbeddedResources();
    Bytes whole(program.begin(), program.end());
    Bytes withZeroEntry = whole;
    withZeroEntry.resize(withZeroEntry.size() + 8);
    return {whole, withZeroEntry,
            ResFile({{ResId{false, 0, "WAVE"}, Ordinal(7), BytesOf("data")},
                     {Ordinal(5), ResId{false, 0, "Help"}, BytesOf("template")}})};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::Require;
    const std::span<const std::uint8_t> file(data, size);
    const auto entries = win32::kernel::ReadResourceFile(file);
    Require(entries.size() <= size / 24, "every entry takes at least 24 bytes");
    for (const auto& entry : entries) {
        Require(entry.data.data() >= data && entry.data.data() + entry.data.size() <= data + size,
                "an entry's data lies inside the file");
    }

    win32::kernel::ScopedResourceFile scope(file);
    std::size_t checked = 0;
    for (const auto& entry : entries) {
        if (++checked > 64) {
            break;
        }
        std::string typeText;
        std::string nameText;
        LPCSTR type = nullptr;
        LPCSTR name = nullptr;
        if (!ArgumentFor(entry.type, typeText, type) || !ArgumentFor(entry.name, nameText, name)) {
            continue;
        }
        const auto expected = win32::kernel::FindResourceData(file, entry.type, entry.name);
        Require(expected.has_value(), "the reader finds each entry it read");
        HRSRC found = FindResourceA(nullptr, name, type);
        Require(found != nullptr, "FindResourceA finds each entry the reader read");
        Require(FindResourceA(nullptr, name, type) == found, "finding again gives the same handle");
        Require(SizeofResource(nullptr, found) == expected->size(), "SizeofResource is its size");
        HGLOBAL loaded = LoadResource(nullptr, found);
        Require(loaded != nullptr, "a found resource loads");
        Require(LockResource(loaded) == expected->data(), "LockResource gives its bytes");
        Require(LockResource(reinterpret_cast<HGLOBAL>(found)) == nullptr,
                "a resource handle is no data handle");
        Require(LoadResource(nullptr, reinterpret_cast<HRSRC>(loaded)) == nullptr,
                "a data handle is no resource handle");
    }
    // A lookup of what the file may not hold ends too, found or not.
    fuzz::Input input(file);
    const WORD type = input.Word();
    const WORD name = input.Word();
    if (HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(name), MAKEINTRESOURCEA(type))) {
        Require(SizeofResource(nullptr, found) <= size, "a resource is no larger than its file");
    }
    return 0;
}
