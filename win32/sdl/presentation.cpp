/*
 * Works out the whole factor at which a window is shown, where its picture lies in the area, and
 * the pixels themselves. The functions share no state: the host passes the Fit from FitInto back
 * through FloorDiv to turn display points into layer points. ScaleNearest does the enlarging and
 * relies on a rectangle that is already clipped.
 */
#include "win32/sdl/presentation.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace win32::host::sdl {
namespace {

constexpr double kDpiPerScale = 96.0;

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::optional<int> ScaleFromXResources(std::string_view resources) {
    constexpr std::string_view kName = "Xft.dpi:";
    std::optional<double> dpi;
    while (!resources.empty()) {
        // Without a final newline find gives npos, and the minimum makes the rest of the text the
        // last line.
        const std::size_t end = std::min(resources.find('\n'), resources.size());
        const std::string_view line = resources.substr(0, end);
        resources.remove_prefix(std::min(end + 1, resources.size()));
        if (!line.starts_with(kName)) {
            continue;
        }
        const std::string_view value = Trimmed(line.substr(kName.size()));
        double parsed = 0;
        // The number must fill the whole value: "96x" counts as unusable and also clears an
        // earlier good line.
        const auto [stop, error] =
            std::from_chars(value.data(), value.data() + value.size(), parsed);
        // The database's last word on a name holds.
        dpi = error == std::errc() && stop == value.data() + value.size() && parsed > 0
                  ? std::optional<double>(parsed)
                  : std::nullopt;
    }
    if (!dpi) {
        return std::nullopt;
    }
    // A half rounds down: 1.5 (144 dpi) stays 1, 1.75 becomes 2, so that the window does not
    // outgrow a screen sized for a fractional scale.
    const double factor = std::ceil(*dpi / kDpiPerScale - 0.5);
    // Clamped while still a double, since from_chars also accepts "inf", which no int can hold.
    return static_cast<int>(std::clamp(factor, 1.0, static_cast<double>(kLargestScale)));
}

Fit FitInto(int width, int height, int areaWidth, int areaHeight) {
    Fit fit;
    if (width <= 0 || height <= 0) {
        return fit;
    }
    // 640 x 480 in 1920 x 1080 gives min(3, 2) = 2, with left 320 and top 60.
    fit.factor = std::max(1, std::min(areaWidth / width, areaHeight / height));
    fit.left = std::max(0, (areaWidth - width * fit.factor) / 2);
    fit.top = std::max(0, (areaHeight - height * fit.factor) / 2);
    return fit;
}

int FloorDiv(int value, int divisor) {
    // Division truncates towards zero: -1 / 2 gives 0 with remainder -1, so one is taken off. The
    // divisor must not be 0.
    const int quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

void ScaleNearest(const std::uint32_t* from, int fromStride, int x, int y, int w, int h, int factor,
                  std::uint32_t* to, int toStride) {
    const std::size_t scaledWidth = static_cast<std::size_t>(w) * factor;
    for (int row = 0; row < h; ++row) {
        const std::uint32_t* source = from + static_cast<std::size_t>(y + row) * fromStride + x;
        std::uint32_t* first = to + static_cast<std::size_t>(row) * factor * toStride;
        std::uint32_t* out = first;
        for (int column = 0; column < w; ++column) {
            out = std::fill_n(out, factor, source[column]);
        }
        // The other rows of the pixel row are copies of the first.
        for (int again = 1; again < factor; ++again) {
            // Only the scaled width is copied, so words beyond it in each target row stay
            // untouched.
            std::copy_n(first, scaledWidth, first + static_cast<std::size_t>(again) * toStride);
        }
    }
}

}  // namespace win32::host::sdl
