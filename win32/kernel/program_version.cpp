#include "win32/kernel/program_version.h"

#include <cstdint>
#include <string_view>

#include "win32/win32.h"

namespace win32::kernel {
namespace {

// The platform's number for a program's version resource (VS_VERSION_INFO).
constexpr WORD kVersionResource = 1;

}  // namespace

std::string ProgramVersion() {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(kVersionResource), RT_VERSION);
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const auto* data = static_cast<const std::uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    const size_t size = found ? SizeofResource(nullptr, found) : 0;
    if (!data) {
        return "";
    }
    // VS_VERSIONINFO: three WORDs, the UTF-16 key "VS_VERSION_INFO" with its NUL, padding to a
    // DWORD, then VS_FIXEDFILEINFO, which begins with its signature.
    const std::u16string_view key = u"VS_VERSION_INFO";
    size_t offset = 6 + 2 * (key.size() + 1);
    offset = (offset + 3) & ~size_t{3};
    auto dword = [&](size_t at) {
        return std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 |
               std::uint32_t(data[at + 2]) << 16 | std::uint32_t(data[at + 3]) << 24;
    };
    if (size < offset + 16 || dword(offset) != 0xFEEF04BD) {
        return "";
    }
    const std::uint32_t high = dword(offset + 8), low = dword(offset + 12);
    return std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." +
           std::to_string(low >> 16) + "." + std::to_string(low & 0xFFFF);
}

}  // namespace win32::kernel
