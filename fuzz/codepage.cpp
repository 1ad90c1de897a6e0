// The code page 936 conversions. Any bytes taken as GBK give valid UTF-8 and valid code points,
// the two agree, and text that decoded without a replacement comes back byte for byte. Any
// bytes taken as UTF-8 give GBK that decodes without a replacement, one character for each
// code point of valid UTF-8.
#include "win32/kernel/codepage.h"
#include "fuzz/fuzz_support.h"
#include "win32/user/dialog_template.h"

namespace {

// Encodes by the size of the code point, one to four bytes, and checks nothing. U+5C0F takes the
// three-byte branch and gives E5 B0 8F.
std::string Utf8Of(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The code points of strictly valid UTF-8 (shortest forms, no surrogates), or nothing.
std::optional<std::u32string> DecodeUtf8(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte give the length: 110 means two bytes, 1110 three, 11110
        // four. A continuation byte (10...) or anything from F8 up gets 0 and is refused.
        const int length = lead < 0x80       ? 1
                           : lead >> 5 == 6  ? 2
                           : lead >> 4 == 14 ? 3
                           : lead >> 3 == 30 ? 4
                                             : 0;
        // A sequence cut off by the end of the text is refused here, before the loop below could
        // read past it.
        if (length == 0 || i + length > text.size()) {
            return std::nullopt;
        }
        // The mask drops the length marker: for three bytes 0x7F >> 3 is 0x0F, so E5 leaves 5.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next >> 6 != 2) {
                return std::nullopt;
            }
            c = c << 6 | (next & 0x3F);
        }
        // Indexed by length, the smallest code point that needs that many bytes. C0 80 decodes to
        // 0 with length 2, which is below 0x80, so the overlong form is refused.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return std::nullopt;
        }
        out.push_back(c);
        i += length;
    }
    return out;
}

}  // namespace

std::vector<fuzz::Bytes> fuzz::Seeds() {
    std::vector<Bytes> seeds;
    // The seeds are the program's own dialog texts, turned into GBK; a resource that does not
    // parse as a dialog template is skipped.
    for (const Bytes& bytes : ProgramResourcesOfType(5)) {
        if (const auto dialog = win32::user::ParseDialogTemplate(bytes)) {
            seeds.push_back(BytesOf(win32::user::GbkFromUtf16(dialog->title)));
            for (const auto& item : dialog->items) {
                seeds.push_back(BytesOf(win32::user::GbkFromUtf16(item.title.text)));
            }
        }
    }
    seeds.push_back(BytesOf("\xD0\xA1\xC9\xDF \x80 \xFF\xFF \xA1"));  // good, euro, bad, cut
    seeds.push_back(BytesOf("\xE5\xBE\x97\xE5\x88\x86 \xF0\x9F\x90\x8D \xC3"));  // UTF-8
    return seeds;
}

// The same bytes are tried in both directions, first as GBK, then as UTF-8, whether or not they
// are valid in either.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::Require;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string utf8 = win32::Utf8FromGbk(bytes);
    const std::u32string points = win32::Utf32FromGbk(bytes);
    const auto decoded = DecodeUtf8(utf8);
    Require(decoded.has_value(), "GBK gives valid UTF-8");
    Require(*decoded == points, "the UTF-8 and the UTF-32 forms agree");
    Require(points.size() <= size, "no byte gives more than one character");
    // A replacement character no longer tells which bytes it stood for, so the way back is checked
    // only when there is none.
    if (points.find(U'\uFFFD') == std::u32string::npos) {
        Require(win32::GbkFromUtf8(utf8) == bytes, "valid GBK comes back byte for byte");
    }

    const std::string gbk = win32::GbkFromUtf8(bytes);
    const std::u32string back = win32::Utf32FromGbk(gbk);
    Require(back.find(U'\uFFFD') == std::u32string::npos, "UTF-8 gives valid GBK");
    // Characters can be counted and matched only against valid UTF-8; for other input just the
    // check above applies.
    if (const auto input = DecodeUtf8(bytes)) {
        Require(back.size() == input->size(), "one GBK character for each code point");
        for (std::size_t i = 0; i < back.size(); ++i) {
            // '?' is accepted at any position, for a code point that GBK cannot hold.
            Require(back[i] == (*input)[i] || back[i] == U'?', "each character kept, or '?'");
        }
        // Each character is either kept, at its old length, or a one-byte '?', so the factor of
        // three is a loose limit.
        Require(Utf8Of(back).size() <= bytes.size() * 3, "nothing grows out of bounds");
    }
    return 0;
}
