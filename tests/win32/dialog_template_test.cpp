// The two dialog templates as the program reads them from its resources, and templates that do
// not hold together.
#include <gtest/gtest.h>

#include <strings.h>

#include <functional>

#include "res/resource.h"
#include "tests/win32/dialog_test_support.h"
#include "win32/user/dialog_template.h"

namespace {

using dialog_test::OrdinalClassTemplate;
using dialog_test::ProgramResource;
using win32::user::DialogTemplate;
using win32::user::GbkFromUtf16;
using win32::user::ItemClassName;
using win32::user::ParseDialogTemplate;

// The bytes of a template, taken from the program's resources or built by a helper, go through
// ParseDialogTemplate, which gives either a parsed dialog or no value. The first tests compare the
// parsed fields with tables of expected values; the later ones cut or overwrite good bytes and
// expect a refusal. Parsed texts are UTF-16 and pass through GbkFromUtf16 before they are
// compared, because the expected strings are code page 936 bytes.
constexpr DWORD kDialogStyle = 0x800008C0;  // WS_POPUP | DS_CENTER | DS_MODALFRAME | DS_SETFONT

// One expected control. Position and size are in dialog units, as stored in the template, not in
// pixels.
struct ItemRow {
    const char* className;
    int id;
    const char* text;  // code page 936
    short x, y, cx, cy;
    DWORD style;
};

// One expected dialog: its size in dialog units, its font and its controls in template order.
struct TemplateRow {
    int resource;
    short cx, cy;
    WORD points;
    const char* face;
    std::vector<ItemRow> items;
};

TEST(DialogTemplate, TheProgramsTwoTemplatesAreAsDesigned) {
    // clang-format off
    const std::vector<TemplateRow> templates = {
        {IDD_HELP, 212, 127, 12, "黑体",
         {{"static", 0xFFFF, "帮助", 20, 15, 40, 10, 0x50020000},
          {"button", IDC_HELP_OK, "确定", 95, 100, 35, 15, 0x50010301}}},
        {IDD_GAME_OVER, 187, 97, 10, "System",
         {{"button", IDC_PLAY_AGAIN, "再来一局", 19, 70, 37, 14, 0x50010F00},
          {"button", IDC_MAIN_MENU, "回主界面", 74, 70, 37, 14, 0x50010300},
          {"button", IDC_QUIT_GAME, "退出游戏", 130, 70, 37, 14, 0x50010F00}}},
    };
    // clang-format on
    for (const TemplateRow& row : templates) {
        SCOPED_TRACE(row.resource);
        const auto bytes = ProgramResource(MAKEINTRESOURCEA(row.resource), RT_DIALOG);
        // ProgramResource returns an empty vector when the resource is not found, so this
        // separates a missing resource from one the parser refuses.
        ASSERT_FALSE(bytes.empty());
        const auto dialog = ParseDialogTemplate(bytes);
        ASSERT_TRUE(dialog.has_value());
        EXPECT_EQ(dialog->style, kDialogStyle);
        EXPECT_EQ(dialog->exStyle, 0u);
        EXPECT_EQ(dialog->x, 0);
        EXPECT_EQ(dialog->y, 0);
        EXPECT_EQ(dialog->cx, row.cx);
        EXPECT_EQ(dialog->cy, row.cy);
        EXPECT_TRUE(dialog->menu.Empty());
        EXPECT_TRUE(dialog->windowClass.Empty());
        EXPECT_TRUE(dialog->title.empty());
        EXPECT_TRUE(dialog->hasFont);
        EXPECT_EQ(dialog->pointSize, row.points);
        EXPECT_EQ(GbkFromUtf16(dialog->faceName), row.face);
        // An ASSERT because the loop below indexes the parsed items by the expected count.
        ASSERT_EQ(dialog->items.size(), row.items.size());
        for (std::size_t i = 0; i < row.items.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& item = dialog->items[i];
            const ItemRow& expected = row.items[i];
            // Window class names do not depend on case, so the comparison ignores it too.
            EXPECT_EQ(strcasecmp(ItemClassName(item.windowClass).c_str(), expected.className), 0);
            // The static control's id is 0xFFFF and has to come out as 65535; a sign-extended -1
            // would not match.
            EXPECT_EQ(item.id, expected.id);
            // A title is either text or a resource ordinal; these are text.
            EXPECT_FALSE(item.title.ordinal);
            EXPECT_EQ(GbkFromUtf16(item.title.text), expected.text);
            EXPECT_EQ(item.x, expected.x);
            EXPECT_EQ(item.y, expected.y);
            EXPECT_EQ(item.cx, expected.cx);
            EXPECT_EQ(item.cy, expected.cy);
            EXPECT_EQ(item.style, expected.style);
            EXPECT_EQ(item.exStyle, 0u);
            EXPECT_TRUE(item.creationData.empty());
        }
    }
}

TEST(DialogTemplate, ClassesGivenAsOrdinalsAreThePredefinedClasses) {
    const auto dialog = ParseDialogTemplate(OrdinalClassTemplate());
    ASSERT_TRUE(dialog.has_value());
    EXPECT_FALSE(dialog->hasFont);
    EXPECT_EQ(GbkFromUtf16(dialog->title), "T");
    ASSERT_EQ(dialog->items.size(), 2u);
    // The predefined classes are numbered from 0x0080, button, to 0x0085, combo box; static is
    // 0x0082.
    EXPECT_EQ(ItemClassName(dialog->items[0].windowClass), "button");
    EXPECT_EQ(ItemClassName(dialog->items[1].windowClass), "static");
    EXPECT_EQ(dialog->items[1].title.ordinal, WORD{5});
    // Only the payload is kept, without the size word that precedes it in the template.
    EXPECT_EQ(dialog->items[1].creationData, (std::vector<std::uint8_t>{0xAA, 0xBB, 0xCC}));
    // 0x0079 lies below the predefined range and 0x0086 just above it; both give an empty name.
    EXPECT_EQ(ItemClassName({WORD{0x0079}, {}}), "");
    EXPECT_EQ(ItemClassName({WORD{0x0086}, {}}), "");
}

TEST(DialogTemplate, EveryShortenedTemplateIsRefused) {
    for (int resource : {IDD_HELP, IDD_GAME_OVER}) {
        const auto whole = ProgramResource(MAKEINTRESOURCEA(resource), RT_DIALOG);
        // The uncut template has to parse first, or the refusals below would prove nothing about
        // the cut.
        ASSERT_TRUE(ParseDialogTemplate(whole).has_value());
        // Goes from no bytes at all to one byte short, odd lengths included, so fields are also
        // cut in the middle of a word.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            // Each prefix in an allocation of its own size: a read past it is a sanitizer error.
            const std::vector<std::uint8_t> prefix(
                whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_FALSE(ParseDialogTemplate(prefix).has_value())
                << resource << " cut at " << length;
        }
    }
}

TEST(DialogTemplate, CorruptedTemplatesAreRefused) {
    const auto good = ProgramResource(MAKEINTRESOURCEA(IDD_GAME_OVER), RT_DIALOG);
    // Writes a word low byte first, as templates store it: 4 becomes 04 00. Both at and at + 1
    // have to lie inside the vector.
    auto setWord = [](std::vector<std::uint8_t>& t, std::size_t at, WORD value) {
        t[at] = static_cast<std::uint8_t>(value);
        t[at + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    // Offset 8 is the item count, after two 4-byte style fields. This template has 3 items, so a
    // count of 4 runs out of bytes. Its last word is the creation data size of the last item,
    // normally 0, so even a size of 1 asks for a byte past the end.
    const struct {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
    } cases[] = {
        {"more items than bytes", [&](auto& t) { setWord(t, 8, 4); }},
        {"the largest item count", [&](auto& t) { setWord(t, 8, 0xFFFF); }},
        {"the extended template's signature",
         [&](auto& t) {
             // An extended template begins with the words 1 and 0xFFFF where a plain one has its
             // style.
             setWord(t, 0, 1);
             setWord(t, 2, 0xFFFF);
         }},
        {"a face name without its end",
         [&](auto& t) {
             // The fixed header takes 18 bytes and the empty menu, class and title one word each,
             // so 24 is the point size and the face name starts at 26. Filling every word from
             // there on leaves no zero to end the name.
             for (std::size_t p = 24; p < t.size(); p += 2) {
                 setWord(t, p, 'S');
             }
         }},
        {"huge creation data", [&](auto& t) { setWord(t, t.size() - 2, 0xFFFF); }},
        {"creation data one byte too many", [&](auto& t) { setWord(t, t.size() - 2, 1); }},
        {"a menu ordinal cut off",
         [&](auto& t) {
             // Twenty bytes hold the header and a single word. 0xFFFF in that word announces an
             // ordinal in the next one, which would start at byte 20, past the end.
             t.resize(20);
             setWord(t, 18, 0xFFFF);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils its own copy, so the damage does not add up.
        auto spoilt = good;
        c.spoil(spoilt);
        // Asks for the spare capacity to be given up, which matters after the resize to 20: a read
        // past the end then leaves the allocation and a sanitizer can see it.
        spoilt.shrink_to_fit();
        EXPECT_FALSE(ParseDialogTemplate(spoilt).has_value());
    }
}

TEST(DialogTemplate, TextsBecomeCodePage936) {
    // The u literal is UTF-16; the plain one holds two bytes for each of these characters.
    EXPECT_EQ(GbkFromUtf16(u"再来一局"), "再来一局");
    EXPECT_EQ(GbkFromUtf16(u"OK"), "OK");
    EXPECT_EQ(GbkFromUtf16(std::u16string(1, char16_t{0xD800})), "?");  // a lone surrogate
}

}  // namespace
