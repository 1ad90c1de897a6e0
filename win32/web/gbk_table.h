// Code page 936 as the desktop's iconv converts it, generated at build time
// (cmake/web/gbk_table.py): the character of each two-byte sequence, and the few characters
// whose encoding is not the inverse of that.
#pragma once

#include <cstddef>
#include <cstdint>

namespace win32::gbk_table {

constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLeads = 0xFE - 0x81 + 1;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kTrails = 0xFE - 0x40 + 1;

// Each pair's character (0 for none) as its difference from a guess, modulo 2^16, in the order
// the guesses are made (cmake/web/gbk_table.py): the GB2312 area first (lead and trail from
// kFirstGb2312), then the other pairs.
constexpr unsigned kFirstGb2312 = 0xA1;
extern const std::uint16_t kPairSteps[kLeads * kTrails];

struct OwnEncoding {
    std::uint16_t character;
    std::uint16_t bytes;  // 0: not encoded; below 0x100: one byte; otherwise lead << 8 | trail
};
extern const std::size_t kOwnEncodingCount;
extern const OwnEncoding kOwnEncodings[];

}  // namespace win32::gbk_table
