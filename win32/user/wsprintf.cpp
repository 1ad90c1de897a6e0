// wsprintfA: the platform's small formatter. %d %i %u %x %X %c %s %% with the '-' and '0'
// flags, a width, a precision and the 'l'/'h' size letters; no floating point. The output is
// cut at 1024 bytes including the terminating NUL, as on the platform.
#include <cstdarg>
#include <string>

#include "win32/win32.h"

namespace {

constexpr std::size_t kOutputLimit = 1024;

// Writes straight into the caller's buffer, which it does not own and whose size it never learns.
class Output {
public:
    explicit Output(char* buffer) : buffer_(buffer) {}
    void Put(char c) {
        // The test leaves room for the NUL: the last character stored goes to index 1022, so
        // Finish can still write index 1023. Later characters are dropped silently, while Format
        // goes on reading its arguments.
        if (length_ + 1 < kOutputLimit) {
            buffer_[length_++] = c;
        }
    }
    void Put(const std::string& text) {
        for (char c : text) {
            Put(c);
        }
    }
    int Finish() {
        buffer_[length_] = '\0';
        return static_cast<int>(length_);
    }

private:
    char* buffer_;
    std::size_t length_ = 0;
};

struct Conversion {
    bool left = false;
    bool zero = false;
    int width = 0;
    // -1 means no precision was given, which differs from 0: "%.0s" prints nothing of its string.
    int precision = -1;
    char size = 0;  // 'l', 'h' or 0
};

std::string Digits(unsigned long long value, unsigned base, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    // The body runs before the test so that 0 gives "0". Remainders come lowest digit first, hence
    // the insertion at the front: 26 in base 16 gives "a", then "1a".
    do {
        text.insert(text.begin(), digits[value % base]);
        value /= base;
    } while (value != 0);
    return text;
}

// The sign comes apart from the digits so that zeros can go between them: "%05d" with -42 has
// length 3 and padding 2, and gives "-0042".
void Padded(Output& out, const Conversion& conversion, const std::string& sign,
            const std::string& body, bool numeric) {
    const int length = static_cast<int>(sign.size() + body.size());
    const int padding = conversion.width > length ? conversion.width - length : 0;
    if (conversion.left) {
        // '-' wins over '0', since zeros after a number would change its value.
        out.Put(sign);
        out.Put(body);
        out.Put(std::string(padding, ' '));
    } else if (conversion.zero && numeric) {
        out.Put(sign);
        out.Put(std::string(padding, '0'));
        out.Put(body);
    } else {
        out.Put(std::string(padding, ' '));
        out.Put(sign);
        out.Put(body);
    }
}

std::string WithPrecision(std::string digits, int precision) {
    // Precision is a minimum for digits: 7 with precision 3 becomes "007", and longer numbers stay
    // whole.
    if (precision >= 0 && static_cast<int>(digits.size()) < precision) {
        digits.insert(0, precision - digits.size(), '0');
    }
    return digits;
}

int Format(char* buffer, const char* format, va_list args) {
    Output out(buffer);
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out.Put(*p);
            continue;
        }
        Conversion conversion;
        // Flags are taken before the width, so in "%010d" the first 0 is a flag and the width is
        // 10.
        for (++p; *p == '-' || *p == '0'; ++p) {
            (*p == '-' ? conversion.left : conversion.zero) = true;
        }
        for (; *p >= '0' && *p <= '9'; ++p) {
            // Further digits are ignored once the value reaches 10000, so it stays at or below
            // 99999 and cannot overflow.
            conversion.width =
                conversion.width < 10000 ? conversion.width * 10 + (*p - '0') : conversion.width;
        }
        if (*p == '.') {
            conversion.precision = 0;
            for (++p; *p >= '0' && *p <= '9'; ++p) {
                conversion.precision = conversion.precision < 10000
                                           ? conversion.precision * 10 + (*p - '0')
                                           : conversion.precision;
            }
        }
        if (*p == 'l' || *p == 'h') {
            conversion.size = *p++;
        }
        switch (*p) {
            // The format ended inside a conversion. Returning here keeps the loop's ++p from
            // stepping past the NUL.
            case '\0':
                return out.Finish();
            case 'd':
            case 'i': {
                // The type read must match what the caller passed: 'l' takes a real long, which is
                // 64 bits on LP64 hosts. A short arrives promoted to int, so 'h' reads an int and
                // narrows it afterwards.
                long long value = conversion.size == 'l' ? va_arg(args, long) : va_arg(args, int);
                if (conversion.size == 'h') {
                    value = static_cast<short>(value);
                }
                // Negating in unsigned arithmetic gives the right magnitude even for the most
                // negative value, which has no positive counterpart in its own type.
                unsigned long long magnitude = value < 0
                                                   ? 0ull - static_cast<unsigned long long>(value)
                                                   : static_cast<unsigned long long>(value);
                Padded(out, conversion, value < 0 ? "-" : "",
                       WithPrecision(Digits(magnitude, 10, false), conversion.precision), true);
                break;
            }
            case 'u':
            case 'x':
            case 'X': {
                unsigned long long value = conversion.size == 'l' ? va_arg(args, unsigned long)
                                                                  : va_arg(args, unsigned int);
                if (conversion.size == 'h') {
                    value = static_cast<unsigned short>(value);
                }
                const unsigned base = *p == 'u' ? 10 : 16;
                Padded(out, conversion, "",
                       WithPrecision(Digits(value, base, *p == 'X'), conversion.precision), true);
                break;
            }
            case 'c':
                Padded(out, conversion, "", std::string(1, static_cast<char>(va_arg(args, int))),
                       false);
                break;
            case 's': {
                const char* text = va_arg(args, const char*);
                // The string is copied up to its NUL before the precision cuts it, so it must be
                // terminated even when only a few bytes are wanted.
                std::string body = text ? text : "(null)";
                if (conversion.precision >= 0 &&
                    body.size() > static_cast<std::size_t>(conversion.precision)) {
                    body.resize(conversion.precision);
                }
                Padded(out, conversion, "", body, false);
                break;
            }
            default:
                out.Put(*p);  // "%%" and anything unknown: the character itself
                break;
        }
    }
    return out.Finish();
}

}  // namespace

// The caller's buffer needs room for the result and its NUL, up to 1024 bytes. The return value
// counts the bytes kept without the NUL; a null buffer or format gives 0 and writes nothing.
int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    if (!buffer || !format) {
        return 0;
    }
    va_list args;
    va_start(args, format);
    const int written = Format(buffer, format, args);
    va_end(args);
    return written;
}
