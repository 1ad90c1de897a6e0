// Code page 936 characters in the browser build, from the table of the desktop's iconv.
#include <array>
#include <unordered_map>

#include "win32/host/web/gbk_table.h"
#include "win32/kernel/gbk_characters.h"

namespace win32 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The character of each pair, 0 for none: the table's steps added up, at the first use.
const std::array<std::uint16_t, gbk_table::kLeads * gbk_table::kTrails>& Pairs() {
    static const auto pairs = [] {
        std::array<std::uint16_t, gbk_table::kLeads * gbk_table::kTrails> sums{};
        std::uint16_t c = 0;
        for (std::size_t i = 0; i < sums.size(); ++i) {
            c = static_cast<std::uint16_t>(c + gbk_table::kPairSteps[i]);
            sums[i] = c;
        }
        return sums;
    }();
    return pairs;
}

// The table's inverse, with the characters iconv encodes otherwise; made at the first use.
const std::unordered_map<char32_t, std::uint16_t>& Encodings() {
    static const std::unordered_map<char32_t, std::uint16_t> encodings = [] {
        using namespace gbk_table;
        const auto& pairs = Pairs();
        std::unordered_map<char32_t, std::uint16_t> map;
        map.reserve(kLeads * kTrails);
        for (unsigned lead = 0; lead < kLeads; ++lead) {
            for (unsigned trail = 0; trail < kTrails; ++trail) {
                const char32_t c = pairs[lead * kTrails + trail];
                if (c != 0) {
                    // The first sequence of a character is its encoding, as iconv's is.
                    map.emplace(c, static_cast<std::uint16_t>((kFirstLead + lead) << 8 |
                                                              (kFirstTrail + trail)));
                }
            }
        }
        for (std::size_t i = 0; i < kOwnEncodingCount; ++i) {
            map[kOwnEncodings[i].character] = kOwnEncodings[i].bytes;
        }
        return map;
    }();
    return encodings;
}

}  // namespace

char32_t DecodeGbkPair(unsigned char lead, unsigned char trail) {
    using namespace gbk_table;
    if (lead < kFirstLead || lead >= kFirstLead + kLeads || trail < kFirstTrail ||
        trail >= kFirstTrail + kTrails) {
        return kReplacement;
    }
    const char32_t c = Pairs()[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)];
    return c != 0 ? c : kReplacement;
}

std::string EncodeGbkCharacter(char32_t c) {
    const auto& encodings = Encodings();
    const auto found = encodings.find(c);
    if (found == encodings.end() || found->second == 0) {
        return {};
    }
    const std::uint16_t bytes = found->second;
    if (bytes < 0x100) {
        return std::string(1, static_cast<char>(bytes));
    }
    return std::string{static_cast<char>(bytes >> 8), static_cast<char>(bytes & 0xFF)};
}

}  // namespace win32
