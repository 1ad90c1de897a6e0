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

double Cross(const Point& o, const Point& a, const Point& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Fills the pixels whose index points lie in the convex hull of `points`.
void FillHull(Canvas& canvas, std::vector<Point> points, std::uint32_t pixel) {
    std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    std::vector<Point> hull(points.size() * 2);
    std::size_t k = 0;
    for (const Point& p : points) {  // lower chain
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) {
            --k;
        }
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {  // upper chain
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) {
            --k;
        }
        hull[k++] = points[i];
    }
    hull.resize(k - 1);

    double top = hull[0].y, bottom = hull[0].y;
    for (const Point& p : hull) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    auto firstRow = std::max(static_cast<std::int64_t>(std::ceil(top)), canvas.ClipTop());
    auto lastRow = std::min(static_cast<std::int64_t>(std::floor(bottom)), canvas.ClipBottom() - 1);
    constexpr double kEpsilon = 1e-9;
    for (std::int64_t y = firstRow; y <= lastRow; ++y) {
        double row = static_cast<double>(y);
        double left = INFINITY, right = -INFINITY;
        for (std::size_t i = 0; i < hull.size(); ++i) {
            const Point& a = hull[i];
            const Point& b = hull[(i + 1) % hull.size()];
            if (row < std::min(a.y, b.y) || row > std::max(a.y, b.y)) {
                continue;
            }
            if (a.y == b.y) {
                left = std::min({left, a.x, b.x});
                right = std::max({right, a.x, b.x});
            } else {
                double x = a.x + (row - a.y) * (b.x - a.x) / (b.y - a.y);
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
    // The pen square around a point p covers p - low .. p + high.
    std::int64_t low = (width - 1) / 2;
    std::int64_t high = width / 2;
    if (x0 == x1 || y0 == y1) {
        canvas.FillBox(std::min(x0, x1) - low, std::min(y0, y1) - low, std::max(x0, x1) + high + 1,
                       std::max(y0, y1) + high + 1, pixel);
        return;
    }
    // A slanted wide line: skip it early when it lies wholly outside the clip.
    if (std::max(x0, x1) + high < canvas.ClipLeft() ||
        std::min(x0, x1) - low >= canvas.ClipRight() ||
        std::max(y0, y1) + high < canvas.ClipTop() ||
        std::min(y0, y1) - low >= canvas.ClipBottom()) {
        return;
    }
    std::vector<Point> corners;
    for (auto [x, y] : std::array{std::pair{x0, y0}, std::pair{x1, y1}}) {
        for (std::int64_t ox : {-low, high}) {
            for (std::int64_t oy : {-low, high}) {
                corners.push_back({static_cast<double>(x + ox), static_cast<double>(y + oy)});
            }
        }
    }
    FillHull(canvas, std::move(corners), pixel);
}

}  // namespace win32::gdi
