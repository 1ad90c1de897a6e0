// Without a font that has Chinese characters the player is told once what to install, on
// standard error, and the game plays on.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "app/screens.h"
#include "program_test.h"
#include "view/menu.h"

namespace program_test {
namespace {

const char kAdvice[] = "install fonts-wqy-zenhei or fonts-noto-cjk";

// A fontconfig configuration of its own for this test's process: `body` inside <fontconfig>.
void UseFontConfig(const std::string& name, const std::string& body) {
    const std::string path = testing::TempDir() + "korvel_" + name + ".conf";
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<fontconfig>\n" << body << "</fontconfig>\n";
    setenv("FONTCONFIG_FILE", path.c_str(), 1);
}

int Count(const std::string& text, const std::string& piece) {
    int count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

class FontsMissing : public ProgramTest {
protected:
    // The process's own configuration comes back for the tests after these.
    void TearDown() override {
        ProgramTest::TearDown();
        if (saved_) {
            setenv("FONTCONFIG_FILE", saved_->c_str(), 1);
        } else {
            unsetenv("FONTCONFIG_FILE");
        }
    }
    const std::optional<std::string> saved_ =
        std::getenv("FONTCONFIG_FILE") ? std::optional<std::string>(std::getenv("FONTCONFIG_FILE"))
                                       : std::nullopt;

    // The title and its labels, then a game with its status line: the program asks for its
    // faces again and again, and `linesWanted` lines of advice come out in all.
    void PlayOneGameAndCheckTheAdvice(int linesWanted);
};

void FontsMissing::PlayOneGameAndCheckTheAdvice(int linesWanted) {
    testing::internal::CaptureStderr();
    const int code = RunProgram([&] {
        ClickEntry(CLICK, MENU_START);
        At(AfterTick(3), [&] {
            EXPECT_EQ(Screen(), PlayWndProc);
            EXPECT_EQ(CaptionBytes(), "Korvel  第 1 关  得分: 0  进度: 0/10");
        });
        Host().StopAt(AfterTick(4));
    });
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Count(errors, kAdvice), linesWanted) << errors;
    if (linesWanted > 0) {
        EXPECT_NE(errors.find("korvel: no font with Chinese characters"), std::string::npos);
    }
}

TEST_F(FontsMissing, NoFontsAtAllGiveOneLineOfAdviceAndTheGamePlaysOn) {
    UseFontConfig("empty", "");
    PlayOneGameAndCheckTheAdvice(1);
}

TEST_F(FontsMissing, OnlyLatinFontsGiveOneLineOfAdviceAndTheGamePlaysOn) {
    UseFontConfig("latin", "<dir>/usr/share/fonts/truetype/dejavu</dir>\n");
    PlayOneGameAndCheckTheAdvice(1);
}

// Without the serif the banner is drawn in the sans, and that is said once, however often the
// banner is drawn; the game plays on.
TEST_F(FontsMissing, WithoutTheSerifTheBannerFallsBackToTheSansAndSaysSoOnce) {
    UseFontConfig("sans", "<dir>/usr/share/fonts/truetype/wqy</dir>\n");
    testing::internal::CaptureStderr();
    constexpr Time OPEN = Tick(2) + GAME_OVER_CUE;
    const int code = RunProgram([&] {
        ClickEntry(CLICK, MENU_START);
        Host().KeyAt(GO + Ms(100), VK_UP);
        At(OPEN + Ms(100), [&] {
            HWND banner = GetDlgItem(GetActiveWindow(), 0);
            ASSERT_NE(banner, nullptr);
            InvalidateRect(banner, NULL, TRUE);
            UpdateWindow(banner);
        });
        ChooseQuit(OPEN + Ms(300));
    });
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Count(errors, "install fonts-arphic-uming"), 1) << errors;
    EXPECT_EQ(Count(errors, "\n"), 1) << errors;
}

TEST_F(FontsMissing, TheSystemsChineseFontsGiveNoAdvice) {
    UseFontConfig("chinese", "<dir>/usr/share/fonts</dir>\n");
    PlayOneGameAndCheckTheAdvice(0);
}

}  // namespace
}  // namespace program_test
