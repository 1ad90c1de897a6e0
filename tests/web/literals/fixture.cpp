// Literals the browser build's GBK rewriting must turn into the bytes GCC's -fexec-charset=GBK
// gives (gbk_literals_test.sh compiles this both ways and compares what it prints).
// A comment with "quotes", 'apostrophes' and 中文 stays as it is.
#include <cstdio>
#include <cstring>

/* a block comment: "开始游戏" */
static const char kMenu[] = "开始游戏";
static const char kMixed[] = "Korvel  第 %d 关  得分: %d";
static const char kPunctuation[] = "，！？：；（）【】“”‘’、。·—～…￥";
static const char kEscapes[] = "\"引号\" \\反斜杠\\ \x41\101 tab\t游";
static const char kHexThenDigit[] =
    "游"
    "1";  // an escape must not swallow the digit
static const char kChar = 'A';
static const char kQuoteChar = '\'';
static const long kSeparated = 1'700'000;  // digit separators are not literals: "确定"
static const char kAfterSeparator[] = "取消";
static const char8_t kUtf8[] = u8"退出";  // stays UTF-8
static const wchar_t kWide[] = L"宽";     // stays wide

static void Print(const char* name, const char* text, std::size_t size) {
    std::printf("%s:", name);
    for (std::size_t i = 0; i < size; ++i)
        std::printf(" %02X", static_cast<unsigned char>(text[i]));
    std::printf("\n");
}

int main() {
    Print("menu", kMenu, sizeof kMenu);
    Print("mixed", kMixed, sizeof kMixed);
    Print("punctuation", kPunctuation, sizeof kPunctuation);
    Print("escapes", kEscapes, sizeof kEscapes);
    Print("hex-then-digit", kHexThenDigit, sizeof kHexThenDigit);
    Print("chars", &kChar, 1);
    Print("quote-char", &kQuoteChar, 1);
    std::printf("separated: %ld\n", kSeparated);
    Print("after-separator", kAfterSeparator, sizeof kAfterSeparator);
    Print("utf8", reinterpret_cast<const char*>(kUtf8), sizeof kUtf8);
    std::printf("wide: %X %zu\n", static_cast<unsigned>(kWide[0]), sizeof kWide);
    return 0;
}
