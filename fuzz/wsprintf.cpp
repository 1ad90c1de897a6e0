// wsprintfA with a fuzzed format and arguments of the types the format asks for: the output
// stays within 1,024 bytes with its NUL, the return value is the length before that NUL, and
// text without conversions comes out as it went in.
#include <array>
#include <cstring>
#include <memory>

#include "fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kMaxArguments = 4;
constexpr std::size_t kBufferSize = 1024;

enum class Kind { Int, Long, Text };

struct Arguments {
    std::array<Kind, kMaxArguments> kinds{};
    std::size_t count = 0;
    std::array<int, kMaxArguments> ints{};
    std::array<long, kMaxArguments> longs{};
    std::array<std::string, kMaxArguments> texts;
};

// The arguments a format takes, read the way wsprintfA reads it; false for more than four.
bool KindsOf(const std::string& format, Arguments& arguments) {
    for (std::size_t p = 0; p < format.size(); ++p) {
        if (format[p] != '%') {
            continue;
        }
        ++p;
        while (p < format.size() && (format[p] == '-' || format[p] == '0')) {
            ++p;
        }
        while (p < format.size() && format[p] >= '0' && format[p] <= '9') {
            ++p;
        }
        if (p < format.size() && format[p] == '.') {
            ++p;
            while (p < format.size() && format[p] >= '0' && format[p] <= '9') {
                ++p;
            }
        }
        bool isLong = false;
        if (p < format.size() && (format[p] == 'l' || format[p] == 'h')) {
            isLong = format[p] == 'l';
            ++p;
        }
        if (p >= format.size()) {
            break;
        }
        const char conversion = format[p];
        Kind kind;
        if (conversion == 'd' || conversion == 'i' || conversion == 'u' || conversion == 'x' ||
            conversion == 'X') {
            kind = isLong ? Kind::Long : Kind::Int;
        } else if (conversion == 'c') {
            kind = Kind::Int;
        } else if (conversion == 's') {
            kind = Kind::Text;
        } else {
            continue;
        }
        if (arguments.count == kMaxArguments) {
            return false;
        }
        arguments.kinds[arguments.count++] = kind;
    }
    return true;
}

// Calls wsprintfA with the arguments in their own types, one call shape for each list of kinds.
template <typename... Args>
int Call(char* out, const char* format, const Arguments& a, Args... args) {
    constexpr std::size_t n = sizeof...(Args);
    if constexpr (n == kMaxArguments) {
        return wsprintfA(out, format, args...);
    } else {
        if (n == a.count) {
            return wsprintfA(out, format, args...);
        }
        switch (a.kinds[n]) {
            case Kind::Int:
                return Call(out, format, a, args..., a.ints[n]);
            case Kind::Long:
                return Call(out, format, a, args..., a.longs[n]);
            default:
                return Call(out, format, a, args..., a.texts[n].c_str());
        }
    }
}

}  // namespace

std::vector<fuzz::Bytes> fuzz::Seeds() {
    std::vector<Bytes> seeds;
    for (const char* format :
         {"Korvel  \xB5\xDA %d \xB9\xD8  \xB5\xC3\xB7\xD6: %d  \xBD\xF8\xB6\xC8: %d/10", "%s",
          "%-8s|%08d|%.3x|%lX|%c|%%", "%05.2hd %lu %9999d", "plain text"}) {
        Bytes seed = BytesOf(format);
        seed.push_back(0);
        for (int i = 0; i < 24; ++i) {
            seed.push_back(static_cast<std::uint8_t>(i * 37 + 1));
        }
        seeds.push_back(seed);
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::Require;
    fuzz::Input input({data, size});
    const std::string format = input.Text();
    Arguments arguments;
    if (!KindsOf(format, arguments)) {
        return 0;
    }
    for (std::size_t i = 0; i < arguments.count; ++i) {
        arguments.ints[i] = static_cast<int>(input.Dword());
        arguments.longs[i] = static_cast<long>(std::uint64_t{input.Dword()} << 32 | input.Dword());
        arguments.texts[i] = input.Text();
    }
    // Exactly the platform's limit, on the heap, so that one byte more is caught.
    auto out = std::make_unique<char[]>(kBufferSize);
    const int length = Call(out.get(), format.c_str(), arguments);
    Require(length >= 0 && static_cast<std::size_t>(length) < kBufferSize, "1,023 bytes at most");
    Require(out[length] == '\0', "the NUL follows the returned length");
    if (format.find('%') == std::string::npos) {
        Require(std::string(out.get(), length) == format.substr(0, kBufferSize - 1),
                "text without conversions comes out as it went in");
    } else if (std::strchr(out.get(), '\0') != out.get() + length) {
        Require(format.find('c') != std::string::npos, "only %c writes a NUL before the end");
    }
    Require(wsprintfA(nullptr, format.c_str()) == 0, "no buffer: nothing written, 0");
    return 0;
}
