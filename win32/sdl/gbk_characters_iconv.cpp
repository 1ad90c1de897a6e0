// Code page 936 characters through iconv.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "win32/kernel/gbk_characters.h"
#include "win32/report.h"

namespace win32 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kUnconverted = U'?';

// What a conversion came to.
enum class Outcome {
    Converted,
    NoSuchCharacter,  // the code page has none: the converter works (a known one converts)
    Failed,           // the converter does not work now: which character it was is unknown
};

// Opened at its first use, and again at the next use after a failed open: one failure (no
// memory for a moment) costs the characters of one call, not Chinese text for the whole run.
// A conversion refused is tried once more, then told from a character the code page lacks by
// converting `probe`, which it has.
class Converter {
public:
    Converter(const char* to, const char* from, std::string_view probe)
        : to_(to), from_(from), probe_(probe) {}
    ~Converter() {
        if (Valid()) {
            iconv_close(handle_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of `in` into `out` (`written` bytes of it).
    Outcome Convert(std::string_view in, char* out, std::size_t outSize, std::size_t& written) {
        if (!Open()) {
            return Outcome::Failed;
        }
        if (Once(in, out, outSize, written) || Once(in, out, outSize, written)) {
            return Outcome::Converted;
        }
        const int error = errno;
        char scratch[8];
        std::size_t unused = 0;
        if (Once(probe_, scratch, sizeof scratch, unused)) {
            return Outcome::NoSuchCharacter;
        }
        Report(Trouble::ConversionFailed,
               std::string("the code page 936 converter failed (iconv ") + from_ + " to " + to_ +
                   ": " + std::strerror(error) + "); text it cannot convert shows as '?'");
        return Outcome::Failed;
    }

private:
    bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    bool Open() {
        if (Valid()) {
            return true;
        }
        handle_ = iconv_open(to_, from_);
        if (!Valid()) {
            const int error = errno;
            Report(Trouble::NoConverter, std::string("no code page 936 converter (iconv_open ") +
                                             from_ + " to " + to_ + ": " + std::strerror(error) +
                                             "); Chinese text shows as '?' until one opens");
            return false;
        }
        return true;
    }

    bool Once(std::string_view in, char* out, std::size_t outSize, std::size_t& written) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = out;
        std::size_t outLeft = outSize;
        const std::size_t result = iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft);
        written = outSize - outLeft;
        return result != static_cast<std::size_t>(-1) && inLeft == 0;
    }

    const char* to_;
    const char* from_;
    std::string_view probe_;
    iconv_t handle_ = reinterpret_cast<iconv_t>(-1);
};

// A character both ways: 第 (U+7B2C, GBK B5 DA).
constexpr char kProbeGbk[] = "\xB5\xDA";
constexpr char kProbeUtf32[] = {0x2C, 0x7B, 0x00, 0x00};

Converter& GbkToUtf32() {
    static Converter converter("UTF-32LE", "GBK", std::string_view(kProbeGbk, 2));
    return converter;
}

Converter& Utf32ToGbk() {
    static Converter converter("GBK", "UTF-32LE", std::string_view(kProbeUtf32, 4));
    return converter;
}

}  // namespace

char32_t DecodeGbkPair(unsigned char lead, unsigned char trail) {
    const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char out[8];
    std::size_t written = 0;
    switch (GbkToUtf32().Convert(std::string_view(in, 2), reinterpret_cast<char*>(out), sizeof out,
                                 written)) {
        case Outcome::Converted:
            break;
        case Outcome::NoSuchCharacter:
            return kReplacement;
        case Outcome::Failed:
            return kUnconverted;
    }
    if (written != 4) {
        return kReplacement;
    }
    return static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) |
                                 (static_cast<std::uint32_t>(out[3]) << 24));
}

std::string EncodeGbkCharacter(char32_t c) {
    const unsigned char in[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                                 static_cast<unsigned char>(c >> 16),
                                 static_cast<unsigned char>(c >> 24)};
    char encoded[8];
    std::size_t written = 0;
    if (Utf32ToGbk().Convert(std::string_view(reinterpret_cast<const char*>(in), 4), encoded,
                             sizeof encoded, written) != Outcome::Converted) {
        return {};
    }
    return std::string(encoded, written);
}

}  // namespace win32
