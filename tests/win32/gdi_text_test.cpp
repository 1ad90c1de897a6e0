// Text: code page 936 strings through fontconfig and FreeType, cells, extents and metrics.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/colours.h"
#include "tests/support/failing_calls.h"
#include "tests/win32/gdi_test_support.h"
#include "win32/gdi/font_instance.h"
#include "win32/layer_state.h"
#include "win32/win32.h"

using test_support::PixelIs;

using gdi_test::SurfaceDC;

namespace {

constexpr std::uint32_t kUntouched = 0x123456;
const char kStart[] = "开始游戏";  // GBK: four characters, eight bytes

HFONT MakeFont(LONG height, LONG width, const char* face = "黑体") {
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = GB2312_CHARSET;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&font);
}

// A DC with a font selected for one test; everything is put back and deleted afterwards.
struct FontDC : SurfaceDC {
    HFONT font;
    HGDIOBJ previous;
    FontDC(LONG height, LONG width, const char* face = "黑体", int w = 800, int h = 600)
        : SurfaceDC(w, h, kUntouched), font(MakeFont(height, width, face)) {
        previous = SelectObject(dc, font);
    }
    ~FontDC() {
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    SIZE Extent(const char* text) {
        SIZE size{-1, -1};
        EXPECT_TRUE(GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size));
        return size;
    }
    int Bright(RECT box) const {  // pixels of text drawn in white (anti-aliased edges included)
        int n = 0;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                std::uint32_t p = surface->At(x, y);
                n += (p & 0xFF) > 0x80 && ((p >> 8) & 0xFF) > 0x80 && (p >> 16) > 0x80;
            }
        }
        return n;
    }
};

TEST(GdiText, MenuLabelOpaqueInItsCells) {
    FontDC target(25, 12);
    SetBkColor(target.dc, RGB(0, 0, 0));
    SetTextColor(target.dc, RGB(255, 255, 255));
    SetTextCharacterExtra(target.dc, 3);
    SIZE extent = target.Extent(kStart);
    EXPECT_EQ(extent.cy, 25);
    ASSERT_GT(extent.cx, 4 * 3);
    EXPECT_TRUE(TextOutA(target.dc, 345, 250, kStart, 8));

    RECT cells{345, 250, 345 + extent.cx, 275};
    EXPECT_EQ(target.Count(kUntouched, cells), 0);  // every cell filled (background or glyph)
    EXPECT_GT(target.Bright(cells), 4 * 40);        // four real glyphs, not boxes or dots
    EXPECT_GT(target.Count(0x000000, cells), 0);
    EXPECT_EQ(target.CountOutside(kUntouched, cells), 800 * 600 - extent.cx * 25);
    // Each of the four characters has ink in its own quarter of the run.
    int step = extent.cx / 4;
    for (int i = 0; i < 4; ++i) {
        EXPECT_GT(target.Bright(RECT{345 + i * step, 250, 345 + (i + 1) * step, 275}), 20) << i;
    }
}

TEST(GdiText, TransparentLeavesTheBackground) {
    FontDC target(25, 12);
    SetBkMode(target.dc, TRANSPARENT);
    SetBkColor(target.dc, RGB(0, 0, 0));
    SetTextColor(target.dc, RGB(255, 255, 255));
    EXPECT_TRUE(TextOutA(target.dc, 10, 10, kStart, 8));
    SIZE extent = target.Extent(kStart);
    RECT cells{10, 10, 10 + extent.cx, 10 + extent.cy};
    EXPECT_GT(target.Bright(cells), 4 * 40);
    EXPECT_GT(target.Count(kUntouched, cells), extent.cx * extent.cy / 3);
    EXPECT_EQ(target.Count(0x000000, RECT{0, 0, 800, 600}), 0);
    EXPECT_EQ(SetBkMode(target.dc, OPAQUE), TRANSPARENT);
}

struct ExtraCase {
    const char* text;
    int characters;
    int extra;
};

TEST(GdiText, CharacterExtraWidensEveryCharacter) {
    const ExtraCase cases[] = {
        {kStart, 4, 3}, {"Korvel", 6, 50}, {"GAME OVER !", 11, 1}, {"", 0, 9}};
    FontDC target(100, 50);
    for (const auto& c : cases) {
        SetTextCharacterExtra(target.dc, 0);
        SIZE plain = target.Extent(c.text);
        EXPECT_EQ(SetTextCharacterExtra(target.dc, c.extra), 0);
        SIZE wide = target.Extent(c.text);
        EXPECT_EQ(wide.cx, plain.cx + c.characters * c.extra) << c.text;
        EXPECT_EQ(wide.cy, 100);
    }
}

struct MetricsCase {
    LONG height, width;
    const char* face;
    LONG cell;     // expected tmHeight, or 0: -height plus internal leading
    LONG average;  // expected tmAveCharWidth, or 0: anything sensible
};

TEST(GdiText, MetricsFollowTheLogFont) {
    const MetricsCase cases[] = {
        {100, 50, "黑体", 100, 50}, {25, 12, "黑体", 25, 12}, {50, 30, "宋体", 50, 30},
        {-16, 0, "黑体", 0, 0},     {-13, 0, "System", 0, 0}, {16, 0, "System", 16, 0},
    };
    for (const auto& c : cases) {
        FontDC target(c.height, c.width, c.face);
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextMetricsA(target.dc, &tm));
        std::string what = std::string(c.face) + " " + std::to_string(c.height);
        if (c.cell > 0) {
            EXPECT_EQ(tm.tmHeight, c.cell) << what;
        } else {
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height) << what;
        }
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << what;
        EXPECT_GT(tm.tmAscent, tm.tmDescent) << what;
        if (c.average > 0) {
            EXPECT_EQ(tm.tmAveCharWidth, c.average) << what;
        }
        if (c.width == 0) {
            // Natural width: half an em, the width of a Latin letter in a CJK face.
            EXPECT_NEAR(tm.tmAveCharWidth, (tm.tmHeight - tm.tmInternalLeading) / 2.0, 1.0) << what;
        }
        // Ideographs are about two average widths, Latin letters about one.
        SIZE ideograph = target.Extent("游");
        SIZE letter = target.Extent("x");
        EXPECT_NEAR(ideograph.cx, 2 * tm.tmAveCharWidth, tm.tmAveCharWidth * 0.3) << what;
        EXPECT_GT(letter.cx, tm.tmAveCharWidth * 0.4) << what;
        EXPECT_LT(letter.cx, tm.tmAveCharWidth * 1.4) << what;
        EXPECT_EQ(ideograph.cy, tm.tmHeight) << what;
        EXPECT_LE(tm.tmAveCharWidth, tm.tmMaxCharWidth) << what;
    }
}

TEST(GdiText, FaceNamesResolveToCjkFaces) {
    // The stock fonts and each family name draw real Chinese glyphs.
    for (const char* face : {"黑体", "宋体", "SimSun", "System", "No Such Face"}) {
        FontDC target(25, 12, face);
        SetTextColor(target.dc, RGB(255, 255, 255));
        SetBkColor(target.dc, RGB(0, 0, 0));
        TextOutA(target.dc, 0, 0, "帮助", 4);
        EXPECT_GT(target.Bright(RECT{0, 0, 100, 25}), 40) << face;
    }
    SurfaceDC target(200, 50, kUntouched);
    SetTextColor(target.dc, RGB(255, 255, 255));
    SetBkColor(target.dc, RGB(0, 0, 0));
    for (int stock : {SYSTEM_FONT, DEFAULT_GUI_FONT, ANSI_VAR_FONT}) {
        SelectObject(target.dc, GetStockObject(stock));
        TEXTMETRICA tm{};
        EXPECT_TRUE(GetTextMetricsA(target.dc, &tm));
        EXPECT_GT(tm.tmHeight, 10) << stock;
        EXPECT_TRUE(TextOutA(target.dc, 0, 0, "确定", 4));
    }
}

TEST(GdiText, BadTextIsBoundedAndRefused) {
    FontDC target(25, 12);
    // Exactly the given bytes are read: a lone lead byte at the end is one replacement glyph.
    std::vector<char> bytes = {'O', 'K', '\x81'};
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32A(target.dc, bytes.data(), 3, &size));
    EXPECT_GT(size.cx, target.Extent("OK").cx);
    EXPECT_TRUE(TextOutA(target.dc, 0, 0, bytes.data(), 3));
    EXPECT_TRUE(TextOutA(target.dc, 0, 0, "\xff\xff\x80", 3));
    EXPECT_TRUE(TextOutA(target.dc, 0, 0, nullptr, 0));
    EXPECT_FALSE(TextOutA(target.dc, 0, 0, nullptr, 3));
    EXPECT_FALSE(TextOutA(target.dc, 0, 0, "abc", -1));
    EXPECT_FALSE(GetTextExtentPoint32A(target.dc, "abc", 3, nullptr));
    EXPECT_FALSE(TextOutA(nullptr, 0, 0, "abc", 3));
    EXPECT_FALSE(GetTextMetricsA(nullptr, nullptr));
    // Text far outside the surface touches nothing.
    SetTextCharacterExtra(target.dc, 2000000000);
    EXPECT_TRUE(TextOutA(target.dc, 2000000000, -2000000000, kStart, 8));
    EXPECT_TRUE(TextOutA(target.dc, -2147483647 - 1, 590, kStart, 8));
    EXPECT_EQ(target.Count(kUntouched, RECT{0, 25, 800, 590}), 800 * 565);
}

TEST(GdiText, AbsurdSizesAreLimited) {
    for (LONG height : {std::numeric_limits<LONG>::min(), 1000000000L, -1000000000L, 0L}) {
        FontDC huge(height, 1000000000);
        TEXTMETRICA tm{};
        EXPECT_TRUE(GetTextMetricsA(huge.dc, &tm));
        EXPECT_GT(tm.tmHeight, 0) << height;
        EXPECT_LE(tm.tmHeight, 4096) << height;
        SetTextCharacterExtra(huge.dc, std::numeric_limits<int>::max());
        EXPECT_TRUE(TextOutA(huge.dc, 0, 0, "AB", 2)) << height;
    }
}

TEST(GdiText, WithoutFontsTextIsBoxesAndOneWarning) {
    win32::gdi::SetFontsUnavailableForTesting(true);
    testing::internal::CaptureStderr();
    {
        FontDC target(20, 10);
        SetTextColor(target.dc, RGB(255, 255, 255));
        SetBkColor(target.dc, RGB(0, 0, 0));
        EXPECT_TRUE(TextOutA(target.dc, 10, 10, "A好", 3));
        SIZE extent = target.Extent("A好");
        EXPECT_EQ(extent.cy, 20);
        EXPECT_EQ(extent.cx, 10 + 20);  // half-width ASCII, full-width ideograph
        // The outline of the first box, its empty inside, the gap, the second box.
        EXPECT_TRUE(PixelIs(target, 10, 10, 0xFFFFFFu));
        EXPECT_TRUE(PixelIs(target, 10, 29, 0xFFFFFFu));
        EXPECT_TRUE(PixelIs(target, 18, 20, 0xFFFFFFu));
        EXPECT_TRUE(PixelIs(target, 14, 20, 0x000000u));
        EXPECT_TRUE(PixelIs(target, 19, 20, 0x000000u));
        EXPECT_TRUE(PixelIs(target, 20, 10, 0xFFFFFFu));
        EXPECT_TRUE(PixelIs(target, 38, 29, 0xFFFFFFu));
        EXPECT_EQ(target.CountOutside(kUntouched, RECT{10, 10, 40, 30}), 800 * 600 - 30 * 20);
        EXPECT_TRUE(TextOutA(target.dc, 10, 40, "B", 1));
    }
    std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("boxes"), std::string::npos);
    EXPECT_EQ(warnings.find('\n'), warnings.size() - 1) << warnings;  // one line only
    win32::gdi::SetFontsUnavailableForTesting(false);
}

// The ink columns of each character of a one-line run drawn in white at x: [first, last] per
// run of inked columns, left to right.
std::vector<std::pair<int, int>> InkColumns(const FontDC& target, RECT box) {
    std::vector<std::pair<int, int>> runs;
    bool inRun = false;
    for (int x = box.left; x < box.right; ++x) {
        bool inked = target.Bright(RECT{x, box.top, x + 1, box.bottom}) > 0;
        if (inked && !inRun) {
            runs.push_back({x, x});
        } else if (inked) {
            runs.back().second = x;
        }
        inRun = inked;
    }
    return runs;
}

struct FixedPitchCase {
    LONG height, width;
    const char* face;
    int extra;
    const char* text;  // single-byte characters, none touching its neighbour
};

// 黑体 and 宋体 are fixed-pitch: every letter of the title and the banner sits in a cell half
// an em wide (lfWidth), so the ink of each lies inside its cell and the runs step by the cell
// plus the character extra, whatever face stands in for them.
TEST(GdiText, FixedPitchFacesPutEachLetterInItsCell) {
    const FixedPitchCase cases[] = {
        {100, 50, "黑体", 50, "Korvel"},     // the title
        {50, 30, "宋体", 0, "GAME OVER !"},  // the banner
        {50, 30, "新宋体", 4, "Wil1"},
        {25, 12, "SimHei", 3, "mi"},
    };
    for (bool fixedFaceMissing : {false, true}) {
        win32::gdi::SetFixedPitchFacesMissingForTesting(fixedFaceMissing);
        for (const auto& c : cases) {
            FontDC target(c.height, c.width, c.face, 1000, 200);
            SetTextColor(target.dc, RGB(255, 255, 255));
            SetBkColor(target.dc, RGB(0, 0, 0));
            SetTextCharacterExtra(target.dc, c.extra);
            const int count = static_cast<int>(std::strlen(c.text));
            const int step = c.width + c.extra;
            const std::string what =
                std::string(fixedFaceMissing ? "stand-in for " : "") + c.face + " " + c.text;
            EXPECT_EQ(target.Extent(c.text).cx, count * step) << what;
            EXPECT_EQ(target.Extent("好").cx, 2 * c.width + c.extra) << what;
            ASSERT_TRUE(TextOutA(target.dc, 20, 10, c.text, count));
            auto runs = InkColumns(target, RECT{0, 10, 1000, 10 + c.height});
            std::vector<int> cells;  // the cell of each inked character: blanks have none
            for (int i = 0; i < count; ++i) {
                if (c.text[i] != ' ') {
                    cells.push_back(i);
                }
            }
            ASSERT_EQ(runs.size(), cells.size()) << what;
            for (std::size_t k = 0; k < runs.size(); ++k) {
                const int cellLeft = 20 + cells[k] * step;
                EXPECT_GE(runs[k].first, cellLeft) << what << " letter " << cells[k];
                EXPECT_LT(runs[k].second, cellLeft + c.width) << what << " letter " << cells[k];
            }
            TEXTMETRICA tm{};
            ASSERT_TRUE(GetTextMetricsA(target.dc, &tm));
            EXPECT_EQ(tm.tmAveCharWidth, c.width) << what;
            EXPECT_EQ(tm.tmMaxCharWidth, 2 * c.width) << what;
            EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << what;  // clear: fixed
            // Ink centres step by the cell too (within the rounding of a glyph drawn for its cell).
            for (std::size_t k = 1; k < runs.size(); ++k) {
                EXPECT_NEAR(
                    (runs[k].first + runs[k].second) - (runs[k - 1].first + runs[k - 1].second),
                    2 * step * (cells[k] - cells[k - 1]), 2 * 2.5)
                    << what << " letter " << cells[k];
            }
        }
    }
    win32::gdi::SetFixedPitchFacesMissingForTesting(false);
    // Other names stay proportional, with the bit set.
    FontDC other(25, 12, "System");
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(other.dc, &tm));
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, TMPF_FIXED_PITCH);
    EXPECT_NE(other.Extent("i").cx, other.Extent("m").cx);
}

}  // namespace

namespace {

using failing_calls::Call;

// White text on black in a box of its own at a size no other case draws, so that its glyphs
// are rendered here, not taken from another case's font.
int InkOf(const char* text, LONG height) {
    FontDC target(height, 0);
    SetTextColor(target.dc, RGB(255, 255, 255));
    SetBkColor(target.dc, RGB(0, 0, 0));
    EXPECT_TRUE(TextOutA(target.dc, 10, 10, text, static_cast<int>(std::strlen(text))));
    return target.Bright(RECT{0, 0, 800, 600});
}

// A glyph FreeType failed to load or render is left out that once and rendered at its next
// use (never kept blank), and the failure is told once, naming the call.
TEST(GdiText, AGlyphThatFailedIsDrawnAtItsNextUse) {
    const struct {
        Call call;
        const char* named;
    } cases[] = {{Call::FtLoadGlyph, "FT_Load_Glyph"}, {Call::FtRenderGlyph, "FT_Render_Glyph"}};
    LONG height = 41;
    for (const auto& c : cases) {
        win32::ResetLayerState();  // each case's line is told afresh
        ++height;
        testing::internal::CaptureStderr();
        failing_calls::Fail(c.call);
        InkOf("K", height);  // its measuring or its drawing meets the failure
        const int again = InkOf("K", height);
        const int fresh = InkOf("K", height);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_GT(again, 20) << c.named;
        EXPECT_EQ(again, fresh) << c.named;
        EXPECT_EQ(errors, std::string("korvel: a character could not be drawn (") + c.named +
                              ": FreeType error 64); it is drawn again at its next use\n");
    }
}

// The font lookup and the face: a fontconfig call that failed, or a face that failed to open
// twice (the second try at once), leaves that text as boxes, and the next use finds and opens
// the font. A face that opens at the second try draws its text and says nothing. In a process
// of its own, where no lookup or face is kept yet.
TEST(GdiText, AFailedFontLookupOrFaceIsTriedAgainAtTheNextUse) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        Call call;
        int failures;
        bool boxesFirst;
        const char* said;
    } cases[] = {
        {Call::FcInitLoadConfigAndFonts, 1, true,
         "^korvel: fontconfig could not look up a font \\(FcInitLoadConfigAndFonts failed\\); "
         "text is drawn as boxes until it can\n$"},
        {Call::FtOpenFace, 2, true,
         "^korvel: the font file [^\n]+ could not be opened \\(FT_Open_Face: FreeType error "
         "64\\); text is drawn as boxes until it opens\n$"},
        {Call::FtOpenFace, 1, false, "^$"},
    };
    for (const auto& c : cases) {
        auto run = [&] {
            failing_calls::Fail(c.call, c.failures);
            LOGFONTA request{};
            request.lfHeight = 30;
            request.lfWeight = FW_NORMAL;
            const bool boxes = win32::gdi::RealiseFont(request)->Boxes();
            const bool font = !win32::gdi::RealiseFont(request)->Boxes();
            _exit(boxes == c.boxesFirst && font ? 0 : 3);
        };
        EXPECT_EXIT(run(), testing::ExitedWithCode(0), c.said) << c.failures;
    }
}

// The metrics of a font whose lookup or face failed are the boxes' own, read while the
// instance is alive: a failed font is not cached, so the caller's is its only owner. In a
// process of its own, where no lookup or face is kept yet (the sanitizer build sees a read of
// a freed instance).
TEST(GdiText, MetricsOfAFontThatFailedAreTheBoxesOwn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Call call : {Call::FcInitLoadConfigAndFonts, Call::FtOpenFace}) {
        auto run = [&] {
            failing_calls::Fail(call, 2);  // a face is tried twice
            FontDC target(30, 0);
            TEXTMETRICA tm{};
            const bool got = GetTextMetricsA(target.dc, &tm);
            const bool boxes = got && tm.tmHeight > 0 &&
                               tm.tmAscent + tm.tmDescent == tm.tmHeight && tm.tmAveCharWidth > 0 &&
                               tm.tmAveCharWidth <= tm.tmMaxCharWidth;
            _exit(boxes ? 0 : 3);
        };
        EXPECT_EXIT(run(), testing::ExitedWithCode(0), "") << static_cast<int>(call);
    }
}

}  // namespace
