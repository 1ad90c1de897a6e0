// Answers the shell tests' questions about one screenshot (a binary PPM) in one process, so a
// poll reads the screen once whatever it checks:
//
//   screen_pixels SHOT.ppm QUERY...
//     at X Y               prints "r,g,b" of pixel (X, Y), or "none" outside the image
//     count X Y W H R,G,B  prints how many pixels of the rectangle have that colour
//     box R,G,B            prints "W H X Y", the bounding box of that colour, or "0 0 0 0"
//
// One line per query, in order. Exit code 1 with a message when the file or a query is bad.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/wine/board_diff.h"

namespace {

using wine_check::Image;

std::optional<int> Number(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < -1000000 || value > 1000000) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<std::uint32_t> Colour(const char* text) {
    unsigned r = 0, g = 0, b = 0;
    char extra = 0;
    if (std::sscanf(text, "%u,%u,%u%c", &r, &g, &b, &extra) != 3 || r > 255 || g > 255 || b > 255) {
        return std::nullopt;
    }
    return (r << 16) | (g << 8) | b;
}

bool Inside(const Image& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width && y < image.height;
}

void PrintAt(const Image& image, int x, int y) {
    if (!Inside(image, x, y)) {
        std::puts("none");
        return;
    }
    const std::uint32_t rgb = image.At(x, y);
    std::printf("%u,%u,%u\n", rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Only the part of the rectangle inside the image counts.
void PrintCount(const Image& image, int left, int top, int width, int height, std::uint32_t rgb) {
    const int x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int x1 = std::min(left + std::max(width, 0), image.width);
    const int y1 = std::min(top + std::max(height, 0), image.height);
    long count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            count += image.At(x, y) == rgb;
        }
    }
    std::printf("%ld\n", count);
}

void PrintBox(const Image& image, std::uint32_t rgb) {
    int left = image.width, top = image.height, right = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.At(x, y) == rgb) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        std::puts("0 0 0 0");
    } else {
        std::printf("%d %d %d %d\n", right - left + 1, bottom - top + 1, left, top);
    }
}

int Usage(const char* problem) {
    std::fprintf(stderr, "screen_pixels: %s\n", problem);
    std::fprintf(stderr,
                 "usage: screen_pixels SHOT.ppm [at X Y | count X Y W H R,G,B | box R,G,B]...\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage("no screenshot named");
    }
    std::string error;
    const std::optional<Image> image = wine_check::ReadPpm(argv[1], &error);
    if (!image) {
        std::fprintf(stderr, "screen_pixels: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    for (int i = 2; i < argc;) {
        const std::string query = argv[i];
        const int left = argc - i - 1;
        if (query == "at" && left >= 2) {
            const auto x = Number(argv[i + 1]), y = Number(argv[i + 2]);
            if (!x || !y) {
                return Usage("at: X and Y must be numbers");
            }
            PrintAt(*image, *x, *y);
            i += 3;
        } else if (query == "count" && left >= 5) {
            const auto x = Number(argv[i + 1]), y = Number(argv[i + 2]);
            const auto w = Number(argv[i + 3]), h = Number(argv[i + 4]);
            const auto rgb = Colour(argv[i + 5]);
            if (!x || !y || !w || !h || !rgb) {
                return Usage("count: X Y W H must be numbers and the colour R,G,B");
            }
            PrintCount(*image, *x, *y, *w, *h, *rgb);
            i += 6;
        } else if (query == "box" && left >= 1) {
            const auto rgb = Colour(argv[i + 1]);
            if (!rgb) {
                return Usage("box: the colour must be R,G,B");
            }
            PrintBox(*image, *rgb);
            i += 2;
        } else {
            return Usage(("unknown or incomplete query '" + query + "'").c_str());
        }
    }
    return 0;
}
