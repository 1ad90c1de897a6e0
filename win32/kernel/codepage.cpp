// Code page 936 to and from Unicode. Each GBK character is decoded on its own, so that one bad
// byte costs one U+FFFD and the rest of the text still comes through; the characters' table is
// behind gbk_characters.h.
#include "win32/kernel/codepage.h"

#include <cstdint>

#include "win32/kernel/gbk_characters.h"

namespace win32 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

char32_t DecodeGbkCharacter(std::string_view bytes) {
    return DecodeGbkPair(static_cast<unsigned char>(bytes[0]),
                         static_cast<unsigned char>(bytes[1]));
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One UTF-8 sequence at `text[i]`; advances `i`. Malformed input gives U+FFFD for one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    const int extra = lead < 0x80           ? 0
                      : (lead >> 5) == 0x6  ? 1
                      : (lead >> 4) == 0xE  ? 2
                      : (lead >> 3) == 0x1E ? 3
                                            : -1;
    if (extra < 0 || i + extra >= text.size()) {
        ++i;
        return kReplacement;
    }
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return c;
}

}  // namespace

std::u32string Utf32FromGbk(std::string_view gbk) {
    std::u32string out;
    out.reserve(gbk.size());
    for (std::size_t i = 0; i < gbk.size();) {
        const unsigned char lead = static_cast<unsigned char>(gbk[i]);
        if (lead < 0x80) {
            out += static_cast<char32_t>(lead);
            ++i;
        } else if (lead >= 0x81 && lead <= 0xFE && i + 1 < gbk.size()) {
            const char32_t c = DecodeGbkCharacter(gbk.substr(i, 2));
            out += c;
            i += c == kReplacement ? 1 : 2;  // a bad pair: resynchronise on its second byte
        } else {
            out += kReplacement;  // 0x80, 0xFF or a lead byte cut off at the end
            ++i;
        }
    }
    return out;
}

std::string Utf8FromGbk(std::string_view gbk) {
    std::string out;
    out.reserve(gbk.size() * 3 / 2);
    for (char32_t c : Utf32FromGbk(gbk)) {
        AppendUtf8(out, c);
    }
    return out;
}

std::string GbkFromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = DecodeUtf8(utf8, i);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        const std::string encoded = c != kReplacement ? EncodeGbkCharacter(c) : std::string();
        if (!encoded.empty()) {
            out += encoded;
        } else {
            out += '?';
        }
    }
    return out;
}

}  // namespace win32
