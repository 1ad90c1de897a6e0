// The status line in the caption: level, score and progress, as code page 936 bytes.
#include "view/status_line.h"
#include "program_test.h"
#include "win32/demo/program_captions.h"
#include "window_fixture.h"

namespace program_test {
namespace {

// Checks the window caption and the statusText buffer against bytes built by StatusBytes, for
// pairs of level index and score, and checks StatusBytes itself separately.
struct StatusCase {
    int levelIndex;
    int score;
    int level;
    int progress;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StatusCase to label failing cases.
void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << "level index " << c.levelIndex << ", score " << c.score;
}

class StatusLineTest : public WindowFixture<::testing::TestWithParam<StatusCase>> {
protected:
    void SetUp() override {
        // The base installs the host and registers the window class, which MakeWindow needs.
        WindowFixture::SetUp();
        window = MakeWindow(300, 200, WS_CAPTION | WS_SYSMENU, "Korvel");
    }
    HWND window = NULL;
};

TEST_P(StatusLineTest, TheCaptionShowsLevelScoreAndProgress) {
    const StatusCase c = GetParam();
    gameState.levelIndex = c.levelIndex;
    gameState.score = c.score;
    UpdateStatusLine(window);
    char caption[256] = {};
    int length = GetWindowTextA(window, caption, sizeof caption);
    const std::string expected = StatusBytes(c.level, c.score, c.progress);
    EXPECT_EQ(std::string(caption, length > 0 ? length : 0), expected);
    EXPECT_EQ(std::string(statusText), expected);
    // What a demo replay reads back from it (app/demo_captions.cpp).
    int level = 0, score = 0;
    EXPECT_TRUE(ReadStatusCaption(caption, &level, &score));
    EXPECT_EQ(level, c.level);
    EXPECT_EQ(score, c.score);
}

// Progress is the tens digit up to 990 (giving 9), but from 1000 on it no longer wraps: (1230 -
// 1000) / 10 = 23.
INSTANTIATE_TEST_SUITE_P(Scores, StatusLineTest,
                         ::testing::Values(StatusCase{0, 0, 1, 0}, StatusCase{0, 90, 1, 9},
                                           StatusCase{1, 100, 2, 0}, StatusCase{9, 990, 10, 9},
                                           StatusCase{9, 1000, 10, 0},
                                           StatusCase{9, 1230, 10, 23}));

TEST(DemoCaptionsTest, OnlyTheStatusLineReadsAsOne) {
    // The status line with its level's number replaced: the reader's own handling of numbers.
    const std::string line = StatusBytes(7, 120, 4);
    const auto withLevel = [&](const std::string& number) {
        std::string caption = line;
        return caption.replace(caption.find('7'), 1, number);
    };
    const std::string others[] = {"Korvel",
                                  "",
                                  "Korvel  ",
                                  "GAME OVER !",
                                  "Korvel  1 2",
                                  line.substr(0, line.find("120")),
                                  withLevel(""),
                                  withLevel("x7"),
                                  withLevel("2147483648"),
                                  withLevel("99999999999999999999")};
    for (const std::string& other : others) {
        int level = -1, score = -1;
        EXPECT_FALSE(ReadStatusCaption(other.c_str(), &level, &score)) << other;
    }
    // As sscanf reads it: a sign, and white space of any length where the format has some.
    const std::pair<std::string, int> read[] = {{withLevel("-3"), -3},
                                                {withLevel("+3"), 3},
                                                {withLevel("2147483647"), 2147483647},
                                                {withLevel("-2147483648"), -2147483647 - 1},
                                                {withLevel("\t 5"), 5}};
    for (const auto& [caption, expected] : read) {
        int level = -1, score = -1;
        EXPECT_TRUE(ReadStatusCaption(caption.c_str(), &level, &score)) << caption;
        EXPECT_EQ(level, expected) << caption;
        EXPECT_EQ(score, 120) << caption;
    }
}

TEST(StatusBytesTest, TheExpectedTextIsCodePage936) {
    // "第" is B5 DA in code page 936, not the three bytes of UTF-8.
    const std::string text = StatusBytes(1, 0, 0);
    EXPECT_EQ(text.substr(0, 10), std::string("Korvel  \xB5\xDA", 10));
    // Six Chinese characters at two bytes each plus 24 ASCII bytes; UTF-8 would give 42.
    EXPECT_EQ(text.size(), 36u);
}

}  // namespace
}  // namespace program_test
