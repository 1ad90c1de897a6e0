// The code page 936 converter: one that could not be opened is opened again at its next use.
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/failing_calls.h"
#include "win32/kernel/gbk_characters.h"

namespace {

using failing_calls::Call;

// In a process of its own, where no converter has been opened yet: the first use's open fails
// (no memory), that character is lost, and the next use converts.
TEST(KernelConverter, AFailedOpenIsTriedAgainAtTheNextUse) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        failing_calls::Fail(Call::IconvOpen);
        const bool lostOnce = win32::DecodeGbkPair(0xC4, 0xE3) == U'\uFFFD';
        const bool thenRight = win32::DecodeGbkPair(0xC4, 0xE3) == U'\u4F60';  // 你
        failing_calls::Fail(Call::IconvOpen);
        const bool encodeLostOnce = win32::EncodeGbkCharacter(U'\u4F60').empty();
        const bool encodeRight = win32::EncodeGbkCharacter(U'\u4F60') == "\xC4\xE3";
        _exit(lostOnce && thenRight && encodeLostOnce && encodeRight ? 0 : 3);
    };
    // Said once for both directions, naming the call and its error.
    EXPECT_EXIT(run(), testing::ExitedWithCode(0),
                "^korvel: no code page 936 converter \\(iconv_open GBK to UTF-32LE: Cannot "
                "allocate memory\\); Chinese text shows as boxes until one opens\n$");
}

}  // namespace
