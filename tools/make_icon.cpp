// Writes Korvel's program icon:
//   make_icon [output-file]        (default: res/korvel.ico)
//   make_icon --hicolor DIR        the desktop's icon theme: DIR/NxN/apps/korvel.png for N = 16,
//                                  32, 48, 64, 128, 256, and DIR/scalable/apps/korvel.svg
//
// For older systems three images first, in this order: 32x32 in 16 colours, 16x16 in 16
// colours, 48x48 in 256 colours. Then for today's: 16, 20, 24, 32, 40, 48 and 64 pixels in 32
// bits with alpha, and a 256-pixel PNG. All show a green serpent curled into an S on a dark
// rounded tile, its head at the top right looking at a red food dot. The 16x16 image is drawn
// by hand, pixel by pixel (its 32-bit copy too); the others are rendered from the same shapes
// with 4x4 supersampling and shading, the older ones then reduced to their palettes (a fixed
// 16-colour one, or a median cut to 256 colours), the newer ones with soft edges (alpha from
// coverage).
//
// The theme's 16, 32 and 48 pixel images are the icon file's images, pixel for pixel; the larger
// ones are rendered from the same shapes in full colour, their edges soft (alpha from
// coverage); the SVG draws the same shapes as vectors.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scaled(Rgb c, double k) {
    return {c.r * k, c.g * k, c.b * k};
}
Rgb hex(std::uint32_t v) {
    return {double((v >> 16) & 0xFF), double((v >> 8) & 0xFF), double(v & 0xFF)};
}

// One image ready for the icon file: palette indices, top row first, and the transparency
// mask (true = transparent, the screen shows through).
struct IndexedImage {
    int size = 0;
    int bits = 0;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> pixels;
    std::vector<bool> transparent;
};

// ---- The 16-colour palette, shared by the 16x16 and 32x32 images -------------------------

const std::array<std::uint32_t, 16> kPalette16 = {
    0x000000,  // 0 k  black: pupil, and the colour under transparent pixels
    0x18202C,  // 1 a  tile, dark
    0x222C3A,  // 2 b  tile, upper part
    0x34445A,  // 3 c  tile, lit top edge
    0x10151D,  // 4 s  shadow on the tile
    0x0E3D18,  // 5 o  green, darkest (outline)
    0x1F7A2E,  // 6 d  green, dark
    0x3AAE46,  // 7 g  green
    0x74D85C,  // 8 l  green, light
    0xC2F59A,  // 9 h  green, highlight
    0x1B3A28,  // 10 e green over the tile (soft edges)
    0x8C1C1C,  // 11 D red, dark
    0xE0392B,  // 12 R red
    0xFF9A80,  // 13 p red, light
    0xF5F5E6,  // 14 w white
    0x2E5D3A,  // 15 m green half over the tile
};

std::vector<Rgb> palette16() {
    std::vector<Rgb> out;
    for (std::uint32_t v : kPalette16) {
        out.push_back(hex(v));
    }
    return out;
}

// ---- 16x16, by hand ------------------------------------------------------------------------

const char* const kSmall[16] = {
    "..cccccccccccc..", ".bbbbbbbbbbbbbb.", "bbbbbbbbbbbbbbbb", "aaaaaaaaalgaaaaa",
    "aaaallllllwkapRa", "aaalggggggggaRDa", "aalgssssaddsaaaa", "aalgsaaaaasaaaaa",
    "aaglllllllllaaaa", "aaadgggggggglaaa", "aaaassssssssgdaa", "aaaaaaaaaaaagdaa",
    "aaaaalllllllldsa", "aadggggggggggdsa", ".aaassssssssssa.", "..aaaaaaaaaaaa..",
};

IndexedImage drawSmall() {
    const std::string codes =
        "kabcsodglhe"
        "DRpwm";
    IndexedImage image{16, 4, palette16(), {}, {}};
    for (const char* row : kSmall) {
        for (int x = 0; x < 16; ++x) {
            const char c = row[x];
            const bool clear = c == '.';
            image.pixels.push_back(clear ? 0 : static_cast<std::uint8_t>(codes.find(c)));
            image.transparent.push_back(clear);
        }
    }
    return image;
}

// ---- 32x32 and 48x48, rendered -------------------------------------------------------------

struct Point {
    double x, y;
};

double length(Point p) {
    return std::hypot(p.x, p.y);
}

// The serpent's centre line from the tail (bottom left) to the neck (top right), in units of
// the icon's width, y downwards: three runs joined by two half turns.
std::vector<Point> centreLine() {
    std::vector<Point> line;
    const double pi = 3.14159265358979323846;
    auto run = [&](double x0, double x1, double y) {
        for (int i = 0; i < 40; ++i) {
            line.push_back({x0 + (x1 - x0) * i / 40.0, y});
        }
    };
    auto turn = [&](double cx, double cy, double r, double from, double to) {
        for (int i = 0; i < 60; ++i) {
            const double a = from + (to - from) * i / 60.0;
            line.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
    };
    run(0.20, 0.60, 0.745);
    turn(0.60, 0.625, 0.12, pi / 2, -pi / 2);  // right turn, upwards
    run(0.60, 0.40, 0.505);
    turn(0.40, 0.385, 0.12, pi / 2, 3 * pi / 2);  // left turn, upwards
    run(0.40, 0.62, 0.265);
    line.push_back({0.62, 0.265});
    return line;
}

struct Shapes {
    std::vector<Point> line;
    std::vector<double> along;  // 0 at the tail, 1 at the neck
    Point head{0.655, 0.265};
    double headRx = 0.115, headRy = 0.095;
    Point food{0.855, 0.255};
    double foodR = 0.062;
    double bodyWidth = 0.13;
    Point low{1, 1}, high{0, 0};  // the centre line's bounding box

    Shapes() : line(centreLine()) {
        for (const Point& p : line) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
        double total = 0;
        along.push_back(0);
        for (size_t i = 1; i < line.size(); ++i) {
            total += length({line[i].x - line[i - 1].x, line[i].y - line[i - 1].y});
            along.push_back(total);
        }
        for (double& a : along) {
            a /= total;
        }
    }

    double widthAt(double s) const {
        const double t = std::clamp(s / 0.3, 0.0, 1.0);
        return bodyWidth * (0.3 + 0.7 * t * t * (3 - 2 * t));
    }
};

struct BodyHit {
    double offset;  // -1..1 across the body, negative on the left of the direction of travel
    double s;
};

// Where the point lies on the body, if it does.
bool onBody(const Shapes& shapes, Point p, BodyHit& hit) {
    // Far from the whole centre line is off the body: most of the tile, cheaply.
    const double reach = shapes.bodyWidth;
    if (p.x < shapes.low.x - reach || p.x > shapes.high.x + reach || p.y < shapes.low.y - reach ||
        p.y > shapes.high.y + reach) {
        return false;
    }
    double best = 1e9;
    for (size_t i = 1; i < shapes.line.size(); ++i) {
        const Point a = shapes.line[i - 1], b = shapes.line[i];
        const Point ab{b.x - a.x, b.y - a.y};
        const double len2 = ab.x * ab.x + ab.y * ab.y;
        const double t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0, 1.0);
        const Point q{a.x + ab.x * t, a.y + ab.y * t};
        const double d = length({p.x - q.x, p.y - q.y});
        if (d >= best) {
            continue;
        }
        const double s = shapes.along[i - 1] + (shapes.along[i] - shapes.along[i - 1]) * t;
        const double half = shapes.widthAt(s) / 2;
        best = d;
        const double side = ab.x * (p.y - a.y) - ab.y * (p.x - a.x) < 0 ? -1.0 : 1.0;
        hit = {side * d / half, s};
    }
    return std::fabs(hit.offset) < 1.0 && best < 1e9;
}

// Lambert shading of a round surface whose normal has screen components (nx, ny), lit from
// the upper left.
double shade(double nx, double ny) {
    const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
    const double lx = -0.45, ly = -0.6, lz = 0.66;
    const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
    const double specular = std::pow(std::max(0.0, 2 * diffuse * nz - lz), 12);
    return 0.35 + 0.8 * diffuse + 0.5 * specular;
}

const Rgb kGreen = hex(0x3AAE46);
const Rgb kGreenDark = hex(0x0E3D18);
const Rgb kRed = hex(0xE0392B);
const Rgb kWhite = hex(0xF5F5E6);
const Rgb kBlack = hex(0x000000);

Rgb clamp255(Rgb c) {
    return {std::clamp(c.r, 0.0, 255.0), std::clamp(c.g, 0.0, 255.0), std::clamp(c.b, 0.0, 255.0)};
}

// Signed distance to the rounded tile (negative inside).
double tileDistance(Point p) {
    const double half = 0.47, radius = 0.17;
    const double qx = std::fabs(p.x - 0.5) - (half - radius);
    const double qy = std::fabs(p.y - 0.5) - (half - radius);
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) -
           radius;
}

bool insideSerpent(const Shapes& shapes, Point p) {
    BodyHit hit{};
    const double hx = (p.x - shapes.head.x) / shapes.headRx;
    const double hy = (p.y - shapes.head.y) / shapes.headRy;
    return hx * hx + hy * hy < 1 || onBody(shapes, p, hit);
}

// The colour at one point of the icon, or false where the tile does not reach.
bool sample(const Shapes& shapes, Point p, double pixel, Rgb& out) {
    const double edge = tileDistance(p);
    if (edge > 0) {
        return false;
    }
    // Tile: dark slate, a little lighter at the top, with a lit rim along its upper edge.
    out = mix(hex(0x222C3A), hex(0x18202C), std::clamp((p.y - 0.04) / 0.1, 0.0, 1.0));
    out = mix(out, hex(0x141A23), std::clamp((p.y - 0.5) / 0.5, 0.0, 1.0) * 0.6);
    if (edge > -1.2 * pixel) {
        out = mix(out, hex(0x4A5C76), std::clamp(1.0 - p.y * 1.6, 0.0, 1.0));
    }
    if (insideSerpent(shapes, {p.x - 0.025, p.y - 0.035})) {
        out = scaled(out, 0.55);
    }
    if (length({p.x - shapes.food.x - 0.02, p.y - shapes.food.y - 0.03}) < shapes.foodR) {
        out = scaled(out, 0.55);
    }

    // Food: a red ball.
    const double fx = (p.x - shapes.food.x) / shapes.foodR;
    const double fy = (p.y - shapes.food.y) / shapes.foodR;
    if (fx * fx + fy * fy < 1) {
        out = clamp255(scaled(kRed, shade(fx, fy)));
        if (fx * fx + fy * fy > 0.75) {
            out = mix(out, hex(0x5A1010), 0.5);
        }
    }

    // Body: a shaded tube with a dark outline and darker bands across the back.
    BodyHit hit{};
    if (onBody(shapes, p, hit)) {
        // Bands only where there are pixels enough to show them; at 32 they are noise.
        const double bands =
            pixel > 1.0 / 40 ? 0.0 : 0.5 + 0.5 * std::cos(hit.s * 2 * 3.14159265 * 11);
        Rgb base = mix(kGreen, hex(0x2C9A3A), 0.5 * bands * (1 - std::fabs(hit.offset)));
        // The tube's normal across the body; its direction on screen follows the centre line.
        const size_t i = static_cast<size_t>(hit.s * (shapes.line.size() - 2)) + 1;
        Point dir{shapes.line[i].x - shapes.line[i - 1].x, shapes.line[i].y - shapes.line[i - 1].y};
        const double dl = length(dir);
        dir = {dir.x / dl, dir.y / dl};
        const Point normal{-dir.y * hit.offset, dir.x * hit.offset};
        out = clamp255(scaled(base, shade(normal.x, normal.y)));
        const double outline = 1.0 - 1.1 * pixel / (shapes.widthAt(hit.s) / 2);
        if (std::fabs(hit.offset) > outline) {
            out = mix(out, kGreenDark, 0.8);
        }
    }

    // Head: a shaded ellipse over the neck, with an eye looking at the food.
    const double hx = (p.x - shapes.head.x) / shapes.headRx;
    const double hy = (p.y - shapes.head.y) / shapes.headRy;
    const double h2 = hx * hx + hy * hy;
    if (h2 < 1) {
        out = clamp255(scaled(kGreen, shade(hx * 0.9, hy * 0.9)));
        if (h2 > std::pow(1.0 - 1.1 * pixel / shapes.headRy, 2)) {
            out = mix(out, kGreenDark, 0.8);
        }
        const Point eye{shapes.head.x + 0.025, shapes.head.y - 0.025};
        if (pixel > 1.0 / 40) {
            // Too few pixels for a round eye: one white pixel and the pupil beside it.
            const double ex = std::floor(eye.x / pixel) - 1, ey = std::floor(eye.y / pixel);
            const double px = std::floor(p.x / pixel), py = std::floor(p.y / pixel);
            if (py == ey && px == ex) {
                out = kWhite;
            }
            if (py == ey && px == ex + 1) {
                out = kBlack;
            }
        } else {
            const double eyeR = 0.034;
            const double e = length({p.x - eye.x, p.y - eye.y});
            if (e < eyeR) {
                out = kWhite;
            }
            if (length({p.x - eye.x - 0.012, p.y - eye.y}) < eyeR * 0.55) {
                out = kBlack;
            }
            if (e < eyeR + pixel * 0.6 && e >= eyeR) {
                out = mix(out, kGreenDark, 0.6);
            }
        }
    }
    return true;
}

struct RenderedPixel {
    Rgb colour;
    double coverage;
};

std::vector<RenderedPixel> render(int size) {
    const Shapes shapes;
    const int ss = 4;
    const double pixel = 1.0 / size;
    std::vector<RenderedPixel> out;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgb sum;
            int hits = 0;
            for (int sy = 0; sy < ss; ++sy) {
                for (int sx = 0; sx < ss; ++sx) {
                    const Point p{(x + (sx + 0.5) / ss) * pixel, (y + (sy + 0.5) / ss) * pixel};
                    Rgb c;
                    if (!sample(shapes, p, pixel, c)) {
                        continue;
                    }
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                    ++hits;
                }
            }
            out.push_back({hits ? scaled(sum, 1.0 / hits) : Rgb{}, hits / double(ss * ss)});
        }
    }
    return out;
}

double distance2(Rgb a, Rgb b) {
    // Green counts most, blue least, roughly as the eye weighs them.
    const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

std::uint8_t nearest(const std::vector<Rgb>& palette, Rgb c, size_t from) {
    size_t best = from;
    for (size_t i = from; i < palette.size(); ++i) {
        if (distance2(palette[i], c) < distance2(palette[best], c)) {
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

// Median cut: split the box of colours with the widest spread at its median until there are
// `count` boxes; each box's mean becomes a palette entry.
std::vector<Rgb> medianCut(std::vector<Rgb> colours, size_t count) {
    struct Box {
        size_t begin, end;
    };
    auto channel = [](const Rgb& c, int k) { return k == 0 ? c.r : k == 1 ? c.g : c.b; };
    auto spread = [&](const Box& box, int& axis) {
        double best = -1;
        for (int k = 0; k < 3; ++k) {
            double lo = 1e9, hi = -1e9;
            for (size_t i = box.begin; i < box.end; ++i) {
                lo = std::min(lo, channel(colours[i], k));
                hi = std::max(hi, channel(colours[i], k));
            }
            if (hi - lo > best) {
                best = hi - lo, axis = k;
            }
        }
        return best;
    };
    std::vector<Box> boxes{{0, colours.size()}};
    while (boxes.size() < count) {
        size_t widest = 0;
        int axis = 0;
        double widestSpread = 0;
        for (size_t b = 0; b < boxes.size(); ++b) {
            int a = 0;
            const double s = boxes[b].end - boxes[b].begin > 1 ? spread(boxes[b], a) : 0;
            if (s > widestSpread) {
                widestSpread = s, widest = b, axis = a;
            }
        }
        if (widestSpread <= 0) {
            break;
        }
        Box& box = boxes[widest];
        std::sort(colours.begin() + static_cast<long>(box.begin),
                  colours.begin() + static_cast<long>(box.end),
                  [&](const Rgb& x, const Rgb& y) { return channel(x, axis) < channel(y, axis); });
        const size_t middle = (box.begin + box.end) / 2;
        boxes.push_back({middle, box.end});
        boxes[widest].end = middle;
    }
    std::vector<Rgb> palette;
    for (const Box& box : boxes) {
        Rgb sum;
        for (size_t i = box.begin; i < box.end; ++i) {
            sum = {sum.r + colours[i].r, sum.g + colours[i].g, sum.b + colours[i].b};
        }
        const Rgb mean = scaled(sum, 1.0 / double(box.end - box.begin));
        palette.push_back({std::round(mean.r), std::round(mean.g), std::round(mean.b)});
    }
    return palette;
}

IndexedImage renderImage(int size, int bits) {
    const std::vector<RenderedPixel> pixels = render(size);
    IndexedImage image{size, bits, {}, {}, {}};
    if (bits == 4) {
        image.palette = palette16();
    } else {
        std::vector<Rgb> opaque;
        for (const RenderedPixel& p : pixels) {
            if (p.coverage >= 0.5) {
                opaque.push_back(p.colour);
            }
        }
        // Entry 0 stays black, for the transparent pixels; the image gets the other 255.
        image.palette = {Rgb{}};
        for (const Rgb& c : medianCut(opaque, 255)) {
            image.palette.push_back(c);
        }
        image.palette.resize(256);
    }
    for (const RenderedPixel& p : pixels) {
        const bool clear = p.coverage < 0.5;
        image.pixels.push_back(clear ? 0 : nearest(image.palette, p.colour, 1));
        image.transparent.push_back(clear);
    }
    return image;
}

// ---- The icon file -------------------------------------------------------------------------

void put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// BITMAPINFOHEADER of an icon bitmap of side n: the height doubled (colour bitmap plus mask),
// uncompressed, `imageBytes` of rows after the palette.
void infoHeader(std::string& out, int n, int bits, size_t imageBytes) {
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(n));
    put32(out, static_cast<std::uint32_t>(2 * n));
    put16(out, 1);
    put16(out, static_cast<unsigned>(bits));
    put32(out, 0);  // BI_RGB
    put32(out, static_cast<std::uint32_t>(imageBytes));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
}

// The 1-bit mask rows bottom-up, each padded to 4 bytes: a set bit where `clear(x, y)`.
template <typename Clear>
void maskRows(std::string& out, int n, Clear clear) {
    const size_t andRow = (static_cast<size_t>(n) + 31) / 32 * 4;
    for (int y = n - 1; y >= 0; --y) {
        std::string row(andRow, '\0');
        for (int x = 0; x < n; ++x) {
            if (clear(x, y)) {
                row[static_cast<size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
            }
        }
        out += row;
    }
}

// A device-independent bitmap as icons hold it: BITMAPINFOHEADER with the height doubled
// (colour bitmap plus mask), the palette, the colour rows bottom-up, then the 1-bit mask rows
// bottom-up; every row padded to 4 bytes.
std::string dib(const IndexedImage& image) {
    const int n = image.size;
    const size_t xorRow = (static_cast<size_t>(n * image.bits) + 31) / 32 * 4;
    const size_t andRow = (static_cast<size_t>(n) + 31) / 32 * 4;
    std::string out;
    infoHeader(out, n, image.bits, (xorRow + andRow) * static_cast<size_t>(n));
    for (size_t i = 0; i < (size_t{1} << image.bits); ++i) {
        const Rgb c = i < image.palette.size() ? image.palette[i] : Rgb{};
        out += static_cast<char>(std::lround(c.b));
        out += static_cast<char>(std::lround(c.g));
        out += static_cast<char>(std::lround(c.r));
        out += '\0';
    }
    for (int y = n - 1; y >= 0; --y) {
        std::string row(xorRow, '\0');
        for (int x = 0; x < n; ++x) {
            const std::uint8_t index = image.pixels[static_cast<size_t>(y * n + x)];
            if (image.bits == 8) {
                row[static_cast<size_t>(x)] = static_cast<char>(index);
            } else {
                row[static_cast<size_t>(x / 2)] |= static_cast<char>(x % 2 ? index : index << 4);
            }
        }
        out += row;
    }
    maskRows(out, n,
             [&](int x, int y) { return image.transparent[static_cast<size_t>(y * n + x)]; });
    return out;
}

// ---- PNG images for the icon theme ---------------------------------------------------------

struct RgbaImage {
    int size = 0;
    std::vector<std::uint8_t> rgba;  // top row first
};

RgbaImage fromIndexed(const IndexedImage& image) {
    RgbaImage out{image.size, {}};
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const Rgb c = image.palette[image.pixels[i]];
        const bool clear = image.transparent[i];
        for (double v : {c.r, c.g, c.b}) {
            out.rgba.push_back(clear ? 0 : static_cast<std::uint8_t>(std::lround(v)));
        }
        out.rgba.push_back(clear ? 0 : 255);
    }
    return out;
}

RgbaImage renderRgba(int size) {
    RgbaImage out{size, {}};
    for (const RenderedPixel& p : render(size)) {
        const bool clear = p.coverage == 0;
        for (double v : {p.colour.r, p.colour.g, p.colour.b}) {
            const long level = std::lround(std::clamp(v, 0.0, 255.0));
            out.rgba.push_back(clear ? 0 : static_cast<std::uint8_t>(level));
        }
        out.rgba.push_back(static_cast<std::uint8_t>(std::lround(p.coverage * 255)));
    }
    return out;
}

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
    }
    return ~crc;
}

void putBig32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((v >> shift) & 0xFF);
    }
}

void chunk(std::string& png, const char* type, const std::string& data) {
    putBig32(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = type + data;
    png += typed;
    putBig32(png, crc32(typed));
}

// Deflate with the fixed Huffman codes, matches found along hash chains: a small compressor
// that gives the same bytes for the same input on every machine, enough to keep the icon
// file's 256-pixel image small.
class BitWriter {
public:
    // `count` bits of `value`, lowest first (the stream's order for lengths and extra bits).
    void put(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            bit((value >> i) & 1);
        }
    }
    // A Huffman code, highest bit first.
    void code(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            bit((value >> i) & 1);
        }
    }
    std::string finish() {
        if (used > 0) {
            out += static_cast<char>(pending);
        }
        return out;
    }

private:
    void bit(std::uint32_t b) {
        pending |= b << used;
        if (++used == 8) {
            out += static_cast<char>(pending);
            pending = 0;
            used = 0;
        }
    }
    std::string out;
    std::uint32_t pending = 0;
    int used = 0;
};

void fixedLiteral(BitWriter& bits, unsigned value) {
    if (value < 144) {
        bits.code(0x30 + value, 8);
    } else if (value < 256) {
        bits.code(0x190 + value - 144, 9);
    } else if (value < 280) {
        bits.code(value - 256, 7);
    } else {
        bits.code(0xC0 + value - 280, 8);
    }
}

void fixedMatch(BitWriter& bits, unsigned length, unsigned distance) {
    static const unsigned lengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                            15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                            67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const unsigned distanceBase[30] = {
        1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    int l = 28;
    while (lengthBase[l] > length) {
        --l;
    }
    fixedLiteral(bits, 257 + static_cast<unsigned>(l));
    bits.put(length - lengthBase[l], lengthExtra[l]);
    int d = 29;
    while (distanceBase[d] > distance) {
        --d;
    }
    bits.code(static_cast<std::uint32_t>(d), 5);
    bits.put(distance - distanceBase[d], d < 4 ? 0 : d / 2 - 1);
}

std::string deflateFixed(const std::string& input) {
    const auto* data = reinterpret_cast<const unsigned char*>(input.data());
    const size_t n = input.size();
    constexpr size_t kWindow = 32768, kLongest = 258;
    constexpr int kChain = 64;
    std::vector<long> head(size_t{1} << 15, -1), previous(n, -1);
    auto hash = [&](size_t i) { return (data[i] << 10 ^ data[i + 1] << 5 ^ data[i + 2]) & 0x7FFF; };
    auto insert = [&](size_t i) {
        if (i + 2 < n) {
            const auto h = static_cast<size_t>(hash(i));
            previous[i] = head[h];
            head[h] = static_cast<long>(i);
        }
    };
    BitWriter bits;
    bits.put(1, 1);  // the last block
    bits.put(1, 2);  // fixed codes
    size_t i = 0;
    while (i < n) {
        size_t bestLength = 0, bestDistance = 0;
        if (i + 2 < n) {
            const size_t longest = std::min(kLongest, n - i);
            long candidate = head[static_cast<size_t>(hash(i))];
            for (int chain = 0; candidate >= 0 && chain < kChain; ++chain) {
                const auto from = static_cast<size_t>(candidate);
                if (i - from > kWindow) {
                    break;
                }
                size_t length = 0;
                while (length < longest && data[from + length] == data[i + length]) {
                    ++length;
                }
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = i - from;
                    if (length == longest) {
                        break;
                    }
                }
                candidate = previous[from];
            }
        }
        if (bestLength >= 3) {
            fixedMatch(bits, static_cast<unsigned>(bestLength),
                       static_cast<unsigned>(bestDistance));
            for (size_t k = 0; k < bestLength; ++k) {
                insert(i + k);
            }
            i += bestLength;
        } else {
            fixedLiteral(bits, data[i]);
            insert(i);
            ++i;
        }
    }
    fixedLiteral(bits, 256);  // end of block
    return bits.finish();
}

std::uint32_t adler32(const std::string& bytes) {
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// An 8-bit RGBA PNG. Stored, the image data is a zlib stream of stored (uncompressed) deflate
// blocks, each row unfiltered; packed, each row is filtered by its left neighbour and deflated.
// No compression library, and the same pixels always give the same bytes.
std::string pngFile(const RgbaImage& image, bool packed = false) {
    std::string raw;
    const size_t row = static_cast<size_t>(image.size) * 4;
    for (int y = 0; y < image.size; ++y) {
        const auto* pixels = image.rgba.data() + static_cast<size_t>(y) * row;
        if (!packed) {
            raw += '\0';  // filter: none
            raw.append(reinterpret_cast<const char*>(pixels), row);
            continue;
        }
        raw += '\1';  // filter: sub, each byte less the same byte of the pixel on its left
        for (size_t x = 0; x < row; ++x) {
            raw += static_cast<char>(pixels[x] - (x >= 4 ? pixels[x - 4] : 0));
        }
    }
    std::string zlib = "\x78\x01";
    if (packed) {
        zlib += deflateFixed(raw);
    } else {
        for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
            const size_t length = std::min<size_t>(65535, raw.size() - at);
            zlib += static_cast<char>(at + length == raw.size() ? 1 : 0);
            put16(zlib, static_cast<unsigned>(length));
            put16(zlib, static_cast<unsigned>(~length & 0xFFFF));
            zlib.append(raw, at, length);
        }
    }
    putBig32(zlib, adler32(raw));

    std::string header;
    putBig32(header, static_cast<std::uint32_t>(image.size));
    putBig32(header, static_cast<std::uint32_t>(image.size));
    header += "\x08\x06\x00\x00\x00"s;  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlib);
    chunk(png, "IEND", "");
    return png;
}

// A 32-bit icon bitmap: BITMAPINFOHEADER with the height doubled, the BGRA rows bottom-up
// (straight alpha), then the 1-bit mask, set where the image is wholly transparent, for
// systems that draw with the mask.
std::string dib32(const RgbaImage& image) {
    const int n = image.size;
    const size_t andRow = (static_cast<size_t>(n) + 31) / 32 * 4;
    std::string out;
    infoHeader(out, n, 32, (static_cast<size_t>(n) * 4 + andRow) * n);
    for (int y = n - 1; y >= 0; --y) {
        for (int x = 0; x < n; ++x) {
            const std::uint8_t* rgba = &image.rgba[(static_cast<size_t>(y) * n + x) * 4];
            out += static_cast<char>(rgba[2]);
            out += static_cast<char>(rgba[1]);
            out += static_cast<char>(rgba[0]);
            out += static_cast<char>(rgba[3]);
        }
    }
    maskRows(out, n, [&](int x, int y) {
        return image.rgba[(static_cast<size_t>(y) * n + x) * 4 + 3] == 0;
    });
    return out;
}

// One image of the icon file as its directory describes it.
struct IconEntry {
    int size = 0;
    int colours = 0;  // the directory's colour count: 16 for 4 bits, else 0
    int bits = 0;
    std::string bytes;
};

std::string icoFile(const std::vector<IconEntry>& images) {
    std::string header;
    put16(header, 0);
    put16(header, 1);  // icon
    put16(header, static_cast<unsigned>(images.size()));
    std::string bodies;
    const size_t firstOffset = 6 + 16 * images.size();
    for (const IconEntry& image : images) {
        header += static_cast<char>(image.size >= 256 ? 0 : image.size);  // 0 stands for 256
        header += static_cast<char>(image.size >= 256 ? 0 : image.size);
        header += static_cast<char>(image.colours);
        header += '\0';
        put16(header, 1);  // planes
        put16(header, static_cast<unsigned>(image.bits));
        put32(header, static_cast<std::uint32_t>(image.bytes.size()));
        put32(header, static_cast<std::uint32_t>(firstOffset + bodies.size()));
        bodies += image.bytes;
    }
    return header + bodies;
}

// ---- The same shapes as vectors ------------------------------------------------------------

std::string svgColour(Rgb c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(std::lround(c.r)),
                  static_cast<unsigned>(std::lround(c.g)), static_cast<unsigned>(std::lround(c.b)));
    return text;
}

// A coordinate of the unit square on the 256-unit canvas.
std::string at(double v) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", v * 256);
    return text;
}

// The body's outline: along the centre line on one side, back on the other, as wide as
// `widthAt` says at each point.
std::string bodyPath(const Shapes& shapes, double dx, double dy) {
    std::vector<Point> left, right;
    for (size_t i = 0; i < shapes.line.size(); ++i) {
        const Point a = shapes.line[i > 0 ? i - 1 : 0];
        const Point b = shapes.line[std::min(i + 1, shapes.line.size() - 1)];
        Point dir{b.x - a.x, b.y - a.y};
        const double dl = length(dir);
        if (dl == 0) {
            continue;
        }
        dir = {dir.x / dl, dir.y / dl};
        const double half = shapes.widthAt(shapes.along[i]) / 2;
        const Point p = shapes.line[i];
        left.push_back({p.x + dir.y * half + dx, p.y - dir.x * half + dy});
        right.push_back({p.x - dir.y * half + dx, p.y + dir.x * half + dy});
    }
    std::string d = "M";
    for (size_t i = 0; i < left.size(); i += 2) {
        d += at(left[i].x) + "," + at(left[i].y) + " ";
    }
    for (size_t i = right.size(); i-- > 0;) {
        if (i % 2 == 0) {
            d += at(right[i].x) + "," + at(right[i].y) + " ";
        }
    }
    d.back() = 'Z';
    return d;
}

std::string svgFile() {
    const Shapes shapes;
    const Point eye{shapes.head.x + 0.025, shapes.head.y - 0.025};
    const double shadowX = 0.025, shadowY = 0.035;
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!-- Korvel's icon, written by tools/make_icon.cpp from the shapes of the program's "
           "icon. -->\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
           "viewBox=\"0 0 256 256\">\n"
        << "  <defs>\n"
        << "    <linearGradient id=\"tile\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
        << "      <stop offset=\"0.04\" stop-color=\"#222C3A\"/>\n"
        << "      <stop offset=\"0.14\" stop-color=\"#18202C\"/>\n"
        << "      <stop offset=\"0.5\" stop-color=\"#18202C\"/>\n"
        << "      <stop offset=\"1\" stop-color=\""
        << svgColour(mix(hex(0x18202C), hex(0x141A23), 0.6)) << "\"/>\n"
        << "    </linearGradient>\n"
        << "    <linearGradient id=\"rim\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
        << "      <stop offset=\"0\" stop-color=\"#4A5C76\"/>\n"
        << "      <stop offset=\"0.625\" stop-color=\"#4A5C76\" stop-opacity=\"0\"/>\n"
        << "    </linearGradient>\n"
        << "    <radialGradient id=\"ball\" cx=\"0.5\" cy=\"0.5\" r=\"0.5\" fx=\"0.3\" "
           "fy=\"0.25\">\n"
        << "      <stop offset=\"0\" stop-color=\"#FFFFFF\" stop-opacity=\"0.55\"/>\n"
        << "      <stop offset=\"0.45\" stop-color=\"#FFFFFF\" stop-opacity=\"0\"/>\n"
        << "      <stop offset=\"1\" stop-color=\"#000000\" stop-opacity=\"0.45\"/>\n"
        << "    </radialGradient>\n"
        << "    <clipPath id=\"inside\"><rect x=\"" << at(0.03) << "\" y=\"" << at(0.03)
        << "\" width=\"" << at(0.94) << "\" height=\"" << at(0.94) << "\" rx=\"" << at(0.17)
        << "\"/></clipPath>\n"
        << "  </defs>\n";
    // The tile with its lit upper rim.
    svg << "  <rect x=\"" << at(0.03) << "\" y=\"" << at(0.03) << "\" width=\"" << at(0.94)
        << "\" height=\"" << at(0.94) << "\" rx=\"" << at(0.17) << "\" fill=\"url(#tile)\"/>\n"
        << "  <rect x=\"" << at(0.03) << "\" y=\"" << at(0.03) << "\" width=\"" << at(0.94)
        << "\" height=\"" << at(0.94) << "\" rx=\"" << at(0.17)
        << "\" fill=\"none\" stroke=\"url(#rim)\" stroke-width=\"5\" "
           "clip-path=\"url(#inside)\"/>\n";
    // Shadows of the serpent and the food on the tile.
    svg << "  <g fill=\"#000000\" fill-opacity=\"0.45\" clip-path=\"url(#inside)\">\n"
        << "    <path d=\"" << bodyPath(shapes, shadowX, shadowY) << "\"/>\n"
        << "    <ellipse cx=\"" << at(shapes.head.x + shadowX) << "\" cy=\""
        << at(shapes.head.y + shadowY) << "\" rx=\"" << at(shapes.headRx) << "\" ry=\""
        << at(shapes.headRy) << "\"/>\n"
        << "    <circle cx=\"" << at(shapes.food.x + 0.02) << "\" cy=\"" << at(shapes.food.y + 0.03)
        << "\" r=\"" << at(shapes.foodR) << "\"/>\n"
        << "  </g>\n";
    // The food: a red ball, lit from the upper left.
    svg << "  <circle cx=\"" << at(shapes.food.x) << "\" cy=\"" << at(shapes.food.y) << "\" r=\""
        << at(shapes.foodR) << "\" fill=\"" << svgColour(kRed)
        << "\" stroke=\"#5A1010\" stroke-width=\"3\"/>\n"
        << "  <circle cx=\"" << at(shapes.food.x) << "\" cy=\"" << at(shapes.food.y) << "\" r=\""
        << at(shapes.foodR) << "\" fill=\"url(#ball)\"/>\n";
    // The body: a green tube with a dark outline and a light stripe where the light falls.
    svg << "  <path d=\"" << bodyPath(shapes, 0, 0) << "\" fill=\"" << svgColour(kGreen)
        << "\" stroke=\"" << svgColour(kGreenDark)
        << "\" stroke-width=\"3\" stroke-linejoin=\"round\"/>\n";
    std::string stripe = "M";
    for (size_t i = 0; i < shapes.line.size(); i += 4) {
        if (shapes.along[i] < 0.12) {
            continue;
        }
        stripe += at(shapes.line[i].x - 0.012) + "," + at(shapes.line[i].y - 0.016) + " ";
    }
    stripe.pop_back();
    svg << "  <path d=\"" << stripe
        << "\" fill=\"none\" stroke=\"#74D85C\" stroke-opacity=\"0.5\" "
           "stroke-width=\""
        << at(0.025) << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
    // The head, its eye looking at the food.
    svg << "  <ellipse cx=\"" << at(shapes.head.x) << "\" cy=\"" << at(shapes.head.y) << "\" rx=\""
        << at(shapes.headRx) << "\" ry=\"" << at(shapes.headRy) << "\" fill=\"" << svgColour(kGreen)
        << "\" stroke=\"" << svgColour(kGreenDark) << "\" stroke-width=\"3\"/>\n"
        << "  <ellipse cx=\"" << at(shapes.head.x) << "\" cy=\"" << at(shapes.head.y) << "\" rx=\""
        << at(shapes.headRx) << "\" ry=\"" << at(shapes.headRy) << "\" fill=\"url(#ball)\"/>\n"
        << "  <circle cx=\"" << at(eye.x) << "\" cy=\"" << at(eye.y) << "\" r=\"" << at(0.034)
        << "\" fill=\"" << svgColour(kWhite) << "\" stroke=\"" << svgColour(kGreenDark)
        << "\" stroke-width=\"1.5\"/>\n"
        << "  <circle cx=\"" << at(eye.x + 0.012) << "\" cy=\"" << at(eye.y) << "\" r=\""
        << at(0.034 * 0.55) << "\" fill=\"#000000\"/>\n"
        << "</svg>\n";
    return svg.str();
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", path.string().c_str());
        return false;
    }
    std::printf("wrote %s\n", path.string().c_str());
    return true;
}

// The three images of the icon file for older systems, in the file's order.
std::vector<IndexedImage> iconImages() {
    return {renderImage(32, 4), drawSmall(), renderImage(48, 8)};
}

// Every image of the icon file: the three for older systems, then the 32-bit ones (the 16-pixel
// one the hand-drawn pixels) and the 256-pixel PNG.
std::vector<IconEntry> iconEntries() {
    std::vector<IconEntry> entries;
    for (const IndexedImage& image : iconImages()) {
        entries.push_back({image.size, image.bits == 4 ? 16 : 0, image.bits, dib(image)});
    }
    entries.push_back({16, 0, 32, dib32(fromIndexed(drawSmall()))});
    for (int size : {20, 24, 32, 40, 48, 64}) {
        entries.push_back({size, 0, 32, dib32(renderRgba(size))});
    }
    entries.push_back({256, 0, 32, pngFile(renderRgba(256), true)});
    return entries;
}

bool writeHicolor(const std::filesystem::path& dir) {
    const std::vector<IndexedImage> images = iconImages();
    std::vector<RgbaImage> sizes;
    for (const IndexedImage& image : images) {
        sizes.push_back(fromIndexed(image));
    }
    for (int size : {64, 128, 256}) {
        sizes.push_back(renderRgba(size));
    }
    std::sort(sizes.begin(), sizes.end(),
              [](const RgbaImage& a, const RgbaImage& b) { return a.size < b.size; });
    bool ok = true;
    for (const RgbaImage& image : sizes) {
        const std::string name = std::to_string(image.size) + "x" + std::to_string(image.size);
        ok = writeFile(dir / name / "apps" / "korvel.png", pngFile(image)) && ok;
    }
    return writeFile(dir / "scalable" / "apps" / "korvel.svg", svgFile()) && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--hicolor") {
        if (argc != 3) {
            std::fprintf(stderr, "usage: make_icon --hicolor DIR\n");
            return 2;
        }
        return writeHicolor(argv[2]) ? 0 : 1;
    }
    const std::string path = argc > 1 ? argv[1] : "res/korvel.ico";
    return writeFile(path, icoFile(iconEntries())) ? 0 : 1;
}
