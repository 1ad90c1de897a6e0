// Code page 936 characters in the browser build, from the table of the desktop's iconv.
#include <array>
#include <unordered_map>
#include <vector>

#include "win32/kernel/gbk_characters.h"
#include "win32/web/gbk_table.h"

namespace win32 {
namespace {

// Converts between code page 936 byte pairs and characters by table lookup. Pairs() rebuilds the
// decoding table from stored differences; Encodings() inverts that table and then lays the
// exceptions over it. Each is built once, at its first use, and kept from then on. DecodeGbkPair()
// reads the first and EncodeGbkCharacter() the second, so encoding a character needs both tables
// built.
constexpr char32_t kReplacement = 0xFFFD;

// The character of each pair, 0 for none: the table's differences added to the same guesses
// the build made (cmake/web/gbk_table.py), at the first use.
const std::array<std::uint16_t, gbk_table::kLeads * gbk_table::kTrails>& Pairs() {
    using namespace gbk_table;
    static const auto pairs = [] {
        std::array<std::uint16_t, kLeads * kTrails> table{};
        const auto inGb2312 = [](unsigned lead, unsigned trail) {
            return lead >= kFirstGb2312 && trail >= kFirstGb2312;
        };
        // This index runs on through both passes, so the loops must visit the pairs in exactly the
        // order the steps were written. One pair skipped or visited twice would shift every later
        // character.
        std::size_t next = 0;
        std::uint16_t before = 0;
        std::vector<bool> taken(0x10000);
        for (unsigned lead = kFirstLead; lead < kFirstLead + kLeads; ++lead) {
            for (unsigned trail = kFirstTrail; trail < kFirstTrail + kTrails; ++trail) {
                if (inGb2312(lead, trail)) {
                    // The guess here is simply the previous pair's character, and the cast wraps
                    // the sum modulo 2^16: after 0x3001, a step of 0xFFFF gives 0x3000.
                    before = static_cast<std::uint16_t>(before + kPairSteps[next++]);
                    table[(lead - kFirstLead) * kTrails + trail - kFirstTrail] = before;
                    taken[before] = true;
                }
            }
        }
        unsigned last = 0;
        for (unsigned lead = kFirstLead; lead < kFirstLead + kLeads; ++lead) {
            for (unsigned trail = kFirstTrail; trail < kFirstTrail + kTrails; ++trail) {
                if (inGb2312(lead, trail)) {
                    continue;
                }
                unsigned guess = 0;
                if (trail != 0x7F) {
                    // The guess is the next character that the first pass did not place: with last
                    // at 0x10 and 0x11 taken, it is 0x12, and a step of 0 stores 0x12. The size
                    // test ends the search at 0x10000, which the cast below wraps.
                    guess = last + 1;
                    while (guess < taken.size() && taken[guess]) {
                        ++guess;
                    }
                }
                const auto c = static_cast<std::uint16_t>(guess + kPairSteps[next++]);
                table[(lead - kFirstLead) * kTrails + trail - kFirstTrail] = c;
                // A pair without a character leaves last alone, so the next guess carries on from
                // the last real character.
                if (c != 0) {
                    last = c;
                }
            }
        }
        return table;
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
            // Assignment, unlike the emplace above, replaces an encoding that came from the table.
            map[kOwnEncodings[i].character] = kOwnEncodings[i].bytes;
        }
        return map;
    }();
    return encodings;
}

}  // namespace

char32_t DecodeGbkPair(unsigned char lead, unsigned char trail) {
    using namespace gbk_table;
    // These bounds keep the index inside the table: lead 0x82 with trail 0x40 is entry 1 * 191 + 0
    // = 191.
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
    // A character found nowhere and one whose exception is 0 end alike, in an empty string.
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
