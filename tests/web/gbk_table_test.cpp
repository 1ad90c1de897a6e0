// The browser build's code page 936 table, on the desktop: every pair decodes and every
// character of the Basic Multilingual Plane encodes as this machine's iconv converts it.
#include <iconv.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "win32/kernel/gbk_characters.h"

namespace {

// One conversion through iconv; empty when iconv refuses it.
std::string Convert(const char* to, const char* from, std::string input) {
    // A new handle for each conversion, so no state left by a refused input reaches the next one.
    iconv_t handle = iconv_open(to, from);
    if (handle == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv_open(" << to << ", " << from << ") failed";
        return {};
    }
    // Room to spare for the single characters converted here: UTF-32LE takes 4 bytes and a GBK
    // pair 2.
    std::string output(16, '\0');
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    const std::size_t done = iconv(handle, &in, &inLeft, &out, &outLeft);
    iconv_close(handle);
    // Input left over counts as refused too, so a result always stands for the whole input.
    if (done == static_cast<std::size_t>(-1) || inLeft != 0) {
        return {};
    }
    // iconv lowers outLeft by what it wrote: 4 bytes written leave 12, and 16 - 12 keeps 4.
    output.resize(output.size() - outLeft);
    return output;
}

// Anything but exactly one character, including the empty result of a refused conversion, becomes
// U+FFFD, the value DecodeGbkPair must give for a pair without a character.
char32_t Utf32(const std::string& bytes) {
    if (bytes.size() != 4) {
        return 0xFFFD;
    }
    // Little-endian: bytes 00 4E 00 00 give 0x4E00. The unsigned char casts keep bytes from 0x80
    // up from being sign-extended over the others.
    return static_cast<char32_t>(
        static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8 |
        static_cast<unsigned char>(bytes[2]) << 16 | static_cast<unsigned char>(bytes[3]) << 24);
}

TEST(WebGbkTable, EveryPairDecodesAsIconvDecodesIt) {
    int pairs = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const char32_t expected = Utf32(Convert("UTF-32LE", "GBK", bytes));
            ASSERT_EQ(win32::DecodeGbkPair(static_cast<unsigned char>(lead),
                                           static_cast<unsigned char>(trail)),
                      expected)
                << std::hex << "pair " << lead << " " << trail;
            pairs += expected != 0xFFFD;
        }
    }
    EXPECT_GT(pairs, 21000);  // the whole code page, not an empty table
    // One step below the lead range and the trail range of the loops above.
    EXPECT_EQ(win32::DecodeGbkPair(0x80, 0x40), 0xFFFDu);
    EXPECT_EQ(win32::DecodeGbkPair(0x81, 0x3F), 0xFFFDu);
}

TEST(WebGbkTable, EveryCharacterEncodesAsIconvEncodesIt) {
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        // Surrogates are not characters, and U+FFFD is the mark for an undecodable pair.
        if ((c >= 0xD800 && c < 0xE000) || c == 0xFFFD) {
            continue;
        }
        const std::string utf32{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8 & 0xFF), 0,
                                0};
        // Where iconv refuses the character Convert gives an empty string, so the encoder must
        // give one too.
        ASSERT_EQ(win32::EncodeGbkCharacter(c), Convert("GBK", "UTF-32LE", utf32))
            << std::hex << "U+" << static_cast<std::uint32_t>(c);
    }
}

}  // namespace
