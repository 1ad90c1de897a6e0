// Narrow text: wsprintfA, lstrlenA, and code page 936 to and from Unicode.
#include <gtest/gtest.h>

#include <string>

#include "win32/kernel/codepage.h"
#include "win32/win32.h"

namespace {

// Checks wsprintfA, lstrlenA and the code page 936 conversions against fixed expected text. Plain
// literals here hold GBK bytes, while u8 literals hold UTF-8, which this helper turns into a
// std::string of the same bytes for comparison. Changing the encoding the file is compiled to
// would change the inputs and the byte counts.
std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

TEST(WsprintfTest, FormatsLikeThePlatform) {
    struct Case {
        const char* format;
        int value;
        const char* expected;
    };
    // Width counts the sign, so -42 in "%05d" gives "-0042"; precision sets a minimum of digits,
    // so 7 in "%.3d" gives "007". Read as unsigned, -1 is 4294967295.
    const Case cases[] = {
        {"%d", -42, "-42"},     {"%5d", 42, "   42"},        {"%-5d|", 42, "42   |"},
        {"%05d", -42, "-0042"}, {"%u", -1, "4294967295"},    {"%x", 255, "ff"},
        {"%X", 0xBEEF, "BEEF"}, {"%08x", 0xABC, "00000abc"}, {"%c", 'K', "K"},
        {"%i%%", 100, "100%"},  {"%3c", 'a', "  a"},         {"%.3d", 7, "007"},
    };
    for (const Case& c : cases) {
        char buffer[64];
        const int written = wsprintfA(buffer, c.format, c.value);
        EXPECT_STREQ(buffer, c.expected) << c.format;
        EXPECT_EQ(written, lstrlenA(c.expected)) << c.format;
    }
}

TEST(WsprintfTest, StringsAndTheStatusLine) {
    char buffer[128];
    // The program's status line, with its GBK text passed through unchanged.
    const char* format = "Korvel  第 %d 关  得分: %d  进度: %d/10";
    wsprintfA(buffer, format, 3, 240, 2);
    EXPECT_STREQ(buffer, "Korvel  第 3 关  得分: 240  进度: 2/10");
    // "%-6s" pads on the right, "%6s" on the left, and "%.2s" cuts "ghij" to "gh".
    wsprintfA(buffer, "[%s|%-6s|%6s|%.2s]", "ab", "cd", "ef", "ghij");
    EXPECT_STREQ(buffer, "[ab|cd    |    ef|gh]");
    wsprintfA(buffer, "%ld %lu", -5L, 6UL);
    EXPECT_STREQ(buffer, "-5 6");
}

TEST(WsprintfTest, OutputStopsAt1024BytesWithTheNul) {
    std::string big(3000, 'x');
    // Larger than the limit and filled with '#', so a write past byte 1023 lands inside the buffer
    // and is noticed.
    std::string buffer(2048, '#');
    const int written = wsprintfA(buffer.data(), "%s%s", big.c_str(), big.c_str());
    EXPECT_EQ(written, 1023);
    EXPECT_EQ(buffer[1023], '\0');
    EXPECT_EQ(buffer[1024], '#') << "nothing written past the limit";
    EXPECT_EQ(wsprintfA(buffer.data(), "%01100d", 1), 1023) << "padding counts too";
    // The digit 1 would come after 1099 zeros, so the cut at 1023 characters leaves a zero last.
    EXPECT_EQ(buffer[1022], '0');
}

TEST(KernelTextTest, LstrlenCountsBytes) {
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_EQ(lstrlenA(""), 0);
    EXPECT_EQ(lstrlenA("帮助"), 4) << "two GBK characters, two bytes each";
}

TEST(CodePageTest, GbkToUnicodeAndBack) {
    const std::string gbk = "Korvel 第 1 关";  // compiled to GBK
    EXPECT_EQ(win32::Utf8FromGbk(gbk), Utf8(u8"Korvel 第 1 关"));
    EXPECT_EQ(win32::Utf32FromGbk("帮助"), std::u32string(U"帮助"));
    EXPECT_EQ(win32::GbkFromUtf8(Utf8(u8"游戏正在运行")), std::string("游戏正在运行"));
}

TEST(CodePageTest, InvalidBytesBecomeReplacementCharacters) {
    struct Case {
        std::string gbk;
        std::u32string expected;
    };
    // Some literals are split because a hex escape takes in every hex digit after it, such as a
    // following "b". The entry with a zero byte gives its length, as the NUL would otherwise end
    // it.
    const Case cases[] = {
        {"\x80", U"\uFFFD"},    // not a lead byte
        {"a\xB5", U"a\uFFFD"},  // a lead byte cut off at the end
        {"\xB5\x7F"
         "b",
         U"\uFFFD\x7F"
         "b"},  // 0x7F never ends a pair
        {"\xFF"
         "c",
         U"\uFFFD"
         "c"},
        {std::string("\0x", 2), std::u32string(U"\0x", 2)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win32::Utf32FromGbk(c.gbk), c.expected);
    }
    EXPECT_EQ(win32::GbkFromUtf8("a\xE4\xB8"), "a??") << "a cut-off UTF-8 sequence, byte by byte";
    // One character gives one "?", although it takes four bytes in UTF-8.
    EXPECT_EQ(win32::GbkFromUtf8(Utf8(u8"\U0001F600")), "?") << "not in code page 936";
}

}  // namespace
