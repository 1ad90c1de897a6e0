#include "win32/gdi/lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace win32::gdi {
namespace {

struct Point {
    double x;
    double y;
};

// n / d rounded to the nearest integer, halves upwards; d > 0.
std::int64_t RoundedQuotient(__int128 n, __int128 d) {
    __int128 twice = 2 * n + d;
    __int128 q = twice / (2 * d);
    if (twice % (2 * d) < 0) {
        --q;  // floor for negative numerators
    }
    return static_cast<std::int64_t>(q);
}

void DrawThinLine(Canvas& canvas, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                  std::int64_t y1, std::uint32_t pixel) {
    std::int64_t dx = x1 - x0;
    std::int64_t dy = y1 - y0;
    bool alongX = std::llabs(dx) >= std::llabs(dy);
    // Step along the major axis; `major0`/`minor0` are the start, `delta` the minor change.
    std::int64_t major0 = alongX ? x0 : y0;
    std::int64_t minor0 = alongX ? y0 : x0;
    std::int64_t length = std::llabs(alongX ? dx : dy);
    std::int64_t delta = alongX ? dy : dx;
    std::int64_t step = (alongX ? dx : dy) < 0 ? -1 : 1;
    if (length == 0) {
        return;
    }
    std::int64_t clipLow = alongX ? canvas.ClipLeft() : canvas.ClipTop();
    std::int64_t clipHigh = alongX ? canvas.ClipRight() : canvas.ClipBottom();
    // Only the steps whose major coordinate lies inside the clip.
    std::int64_t first = 0;
    std::int64_t end = length;
    if (step > 0) {
        first = std::max(first, clipLow - major0);
        end = std::min(end, clipHigh - major0);
    } else {
        first = std::max(first, major0 - clipHigh + 1);
        end = std::min(end, major0 - clipLow + 1);
    }
    for (std::int64_t i = first; i < end; ++i) {
        std::int64_t major = major0 + step * i;
        std::int64_t minor = minor0 + RoundedQuotient(static_cast<__int128>(i) * delta, length);
        if (alongX) {
            canvas.FillRow(minor, major, major + 1, pixel);
        } else {
            canvas.FillRow(major, minor, minor + 1, pixel);
        }
    }
}

// The pixels whose centres lie within `half` of the segment from `a` to `b`: the line with its
// round ends. Joined lines share the discs around their joints, so their joins are round too.
void FillRoundLine(Canvas& canvas, Point a, Point b, double half, std::uint32_t pixel) {
    constexpr double kEpsilon = 1e-9;
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // The band along the segment: a - n, a + n, b + n, b - n.
    std::array<Point, 4> band{};
    if (length > 0) {
        Point n{-(b.y - a.y) / length * half, (b.x - a.x) / length * half};
        band = {Point{a.x - n.x, a.y - n.y}, Point{a.x + n.x, a.y + n.y},
                Point{b.x + n.x, b.y + n.y}, Point{b.x - n.x, b.y - n.y}};
    }
    auto firstRow =
        std::max(static_cast<std::int64_t>(std::ceil(std::min(a.y, b.y) - half)), canvas.ClipTop());
    auto lastRow = std::min(static_cast<std::int64_t>(std::floor(std::max(a.y, b.y) + half)),
                            canvas.ClipBottom() - 1);
    for (std::int64_t y = firstRow; y <= lastRow; ++y) {
        const double row = static_cast<double>(y);
        double left = INFINITY, right = -INFINITY;
        for (const Point& end : {a, b}) {
            double dy = row - end.y;
            if (std::fabs(dy) <= half) {
                double reach = std::sqrt(half * half - dy * dy);
                left = std::min(left, end.x - reach);
                right = std::max(right, end.x + reach);
            }
        }
        for (std::size_t i = 0; length > 0 && i < band.size(); ++i) {
            const Point& p = band[i];
            const Point& q = band[(i + 1) % band.size()];
            if (row < std::min(p.y, q.y) || row > std::max(p.y, q.y)) {
                continue;
            }
            if (p.y == q.y) {
                left = std::min({left, p.x, q.x});
                right = std::max({right, p.x, q.x});
            } else {
                double x = p.x + (row - p.y) * (q.x - p.x) / (q.y - p.y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (left <= right) {
            canvas.FillRow(y, static_cast<std::int64_t>(std::ceil(left - kEpsilon)),
                           static_cast<std::int64_t>(std::floor(right + kEpsilon)) + 1, pixel);
        }
    }
}

}  // namespace

void DrawLine(Canvas& canvas, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
              int width, std::uint32_t pixel) {
    if (canvas.Empty()) {
        return;
    }
    if (width <= 1) {
        DrawThinLine(canvas, x0, y0, x1, y1, pixel);
        return;
    }
    // A wide line is centred on the centres of its end pixels; for an even width, half a pixel
    // up and to the left of them, so that the extra pixel row falls on the top or left side.
    const double half = width / 2.0;
    const double shift = width % 2 == 0 ? 0.5 : 0;
    // Skip it early when it lies wholly outside the clip.
    if (std::max(x0, x1) + half < canvas.ClipLeft() ||
        std::min(x0, x1) - half >= canvas.ClipRight() ||
        std::max(y0, y1) + half < canvas.ClipTop() ||
        std::min(y0, y1) - half >= canvas.ClipBottom()) {
        return;
    }
    FillRoundLine(canvas, Point{static_cast<double>(x0) - shift, static_cast<double>(y0) - shift},
                  Point{static_cast<double>(x1) - shift, static_cast<double>(y1) - shift}, half,
                  pixel);
}

}  // namespace win32::gdi
