// What the replays of recorded runs read in the main window's captions: the status line's level
// and score, read with the format that writes it.
#include "win32/demo/program_captions.h"

#include <cctype>
#include <climits>

#include "view/status_line.h"

// Reads `text` as written by `format`, a format of bytes and %d only, the way sscanf reads one
// (white space matches any run of white space, none included; %d skips white space, then takes
// a sign and digits) and returns how many numbers it read before the first mismatch. A number
// beyond an int is a mismatch. Written out because sscanf would bring the C library's whole
// scanner, floating-point conversions included, into the browser build.
static int ReadDecimals(const char* text, const char* format, int* const numbers[], int count) {
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    int read = 0;
    while (*format != '\0') {
        if (format[0] == '%' && format[1] == 'd') {
            if (read == count) {
                return read;
            }
            while (space(*text)) {
                ++text;
            }
            const bool negative = *text == '-';
            if (*text == '-' || *text == '+') {
                ++text;
            }
            if (std::isdigit(static_cast<unsigned char>(*text)) == 0) {
                return read;
            }
            long long value = 0;
            for (; std::isdigit(static_cast<unsigned char>(*text)) != 0; ++text) {
                value = value * 10 + (*text - '0');
                if (value > static_cast<long long>(INT_MAX) + 1) {
                    return read;
                }
            }
            value = negative ? -value : value;
            if (value > INT_MAX) {
                return read;
            }
            *numbers[read++] = static_cast<int>(value);
            format += 2;
        } else if (space(*format)) {
            while (space(*format)) {
                ++format;
            }
            while (space(*text)) {
                ++text;
            }
        } else if (*format++ != *text++) {
            return read;
        }
    }
    return read;
}

bool ReadStatusCaption(const char* caption, int* level, int* score) {
    int progress = 0;
    int* const numbers[] = {level, score, &progress};
    return ReadDecimals(caption, STATUS_FORMAT, numbers, 3) >= 2;
}
