// The code page 936 converter: one that could not be opened is opened again at its next use; a
// conversion that failed once is tried again at once; one that keeps failing shows each
// character as one '?', both ways, and is said once.
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/failing_calls.h"
#include "win32/kernel/codepage.h"
#include "win32/kernel/gbk_characters.h"

namespace {

using failing_calls::Call;

// In a process of its own, where no converter has been opened yet: the first use's open fails
// (no memory), that character shows as one '?', and the next use converts.
TEST(KernelConverter, AFailedOpenIsTriedAgainAtTheNextUse) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        failing_calls::Fail(Call::IconvOpen);
        const bool lostOnce = win32::DecodeGbkPair(0xC4, 0xE3) == U'?';
        const bool thenRight = win32::DecodeGbkPair(0xC4, 0xE3) == U'\u4F60';  // 你
        failing_calls::Fail(Call::IconvOpen);
        const bool encodeLostOnce = win32::EncodeGbkCharacter(U'\u4F60').empty();
        const bool encodeRight = win32::EncodeGbkCharacter(U'\u4F60') == "\xC4\xE3";
        _exit(lostOnce && thenRight && encodeLostOnce && encodeRight ? 0 : 3);
    };
    // Said once for both directions, naming the call and its error.
    EXPECT_EXIT(run(), testing::ExitedWithCode(0),
                "^korvel: no code page 936 converter \\(iconv_open GBK to UTF-32LE: Cannot "
                "allocate memory\\); Chinese text shows as '\\?' until one opens\n$");
}

// A caption and a dialog's label while every conversion fails, then a failure of one call.
TEST(KernelConverter, AConverterThatFailsShowsOneQuestionMarkForEachCharacter) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        failing_calls::Fail(Call::Iconv, 1000000);
        // "Korvel  第 1 关  得分: 0" as the program's code page holds it.
        const bool caption =
            win32::Utf8FromGbk("Korvel  \xB5\xDA 1 \xB9\xD8  \xB5\xC3\xB7\xD6: 0") ==
            "Korvel  ? 1 ?  ??: 0";
        const bool label = win32::GbkFromUtf8("\xE7\xA1\xAE\xE5\xAE\x9A") == "??";  // 确定
        failing_calls::Reset();
        failing_calls::Fail(Call::Iconv, 2);  // the shift reset and the conversion
        const bool mended = win32::DecodeGbkPair(0xC4, 0xE3) == U'\u4F60';
        // A pair the code page lacks is still no character, not a failure.
        const bool lacking = win32::DecodeGbkPair(0xA2, 0xA0) == U'\uFFFD';
        _exit(caption && label && mended && lacking ? 0 : 3);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0),
                "^korvel: the code page 936 converter failed \\(iconv GBK to UTF-32LE: Invalid or "
                "incomplete multibyte or wide character\\); text it cannot convert shows as "
                "'\\?'\n$");
}

}  // namespace
