// Pixel comparison of two screens, differing regions named after the shapes around them.
#include "tests/wine/board_diff.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace wine_check {
namespace {

// Bounds both sides so that the pixel count, at most 16384 * 16384 = 268,435,456, fits an int;
// CompareImages indexes pixels with int.
constexpr int kMaxSide = 16384;

// The next header field of a PPM: whitespace and '#' comments skipped, digits read.
std::optional<int> HeaderNumber(const std::string& bytes, std::size_t& at) {
    // Comments and whitespace may alternate any number of times before a field. A comment ends at
    // its newline, which the next round then skips as whitespace.
    while (at < bytes.size()) {
        // The character functions are undefined for negative values, which a plain char above 0x7F
        // can have.
        unsigned char c = static_cast<unsigned char>(bytes[at]);
        if (c == '#') {
            while (at < bytes.size() && bytes[at] != '\n') {
                ++at;
            }
        } else if (std::isspace(c)) {
            ++at;
        } else {
            break;
        }
    }
    long value = 0;
    std::size_t start = at;
    // At most six digits are taken, so the value stays below 1,000,000 and cannot overflow,
    // whatever the file holds.
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) &&
           at - start < 6) {
        value = value * 10 + (bytes[at] - '0');
        ++at;
    }
    // Refuses a field without digits and one with a seventh digit: "1234567" stops after 123456,
    // sees the 7 and gives nullopt rather than a shortened number.
    if (at == start || (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])))) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Looks at the square of 5 by 5 pixels around (x, y) and adds to `kinds` without clearing it, so
// one set can gather the names for a whole region. It does not stop at the first match, because
// several shapes may lie within reach.
bool NearShape(const Image& image, int x, int y, const std::vector<ShapeColour>& shapes,
               std::set<std::string>& kinds) {
    bool found = false;
    for (int dy = -kShapeReach; dy <= kShapeReach; ++dy) {
        for (int dx = -kShapeReach; dx <= kShapeReach; ++dx) {
            int nx = x + dx;
            int ny = y + dy;
            // Near an edge the square is clipped to the image, since At does no range check.
            if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) {
                continue;
            }
            for (const ShapeColour& shape : shapes) {
                if (image.At(nx, ny) == shape.rgb) {
                    kinds.insert(shape.kind);
                    found = true;
                }
            }
        }
    }
    return found;
}

// Boxes may overlap, as one hit is enough; with no boxes nothing is ignored.
bool Ignored(const std::vector<Box>& ignored, int x, int y) {
    return std::any_of(ignored.begin(), ignored.end(),
                       [&](const Box& box) { return box.Contains(x, y); });
}

}  // namespace

std::optional<Image> ParsePpm(const std::string& bytes, std::string* error) {
    // Sets the message only if the caller asked for one, so `error` may be null.
    auto fail = [&](const std::string& why) -> std::optional<Image> {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    };
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6') {
        return fail("not a binary PPM (P6)");
    }
    std::size_t at = 2;
    // The three reads share `at` and must stay in this order, each starting where the one before
    // it stopped.
    std::optional<int> width = HeaderNumber(bytes, at);
    std::optional<int> height = HeaderNumber(bytes, at);
    std::optional<int> maxval = HeaderNumber(bytes, at);
    if (!width || !height || !maxval) {
        return fail("a PPM header field is missing or not a number");
    }
    if (*width <= 0 || *height <= 0 || *width > kMaxSide || *height > kMaxSide) {
        return fail("PPM size out of range");
    }
    if (*maxval != 255) {
        return fail("only 8-bit PPM (maxval 255) is read");
    }
    // Exactly one whitespace byte ends the header. Skipping more would eat pixel data, because a
    // colour byte may itself be 0x0A or 0x20.
    if (at >= bytes.size() || !std::isspace(static_cast<unsigned char>(bytes[at]))) {
        return fail("no separator after the PPM header");
    }
    ++at;
    const std::size_t count = static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height);
    // The subtraction cannot wrap: `at` was inside the data before the increment, so it is now at
    // most bytes.size(). Bytes beyond the last pixel are accepted and ignored.
    if (bytes.size() - at < count * 3) {
        return fail("PPM pixel data cut short");
    }
    Image image{*width, *height, std::vector<std::uint32_t>(count)};
    for (std::size_t i = 0; i < count; ++i) {
        // Going through unsigned char keeps a byte such as 0xFF from being sign-extended and
        // flooding the higher colour channels.
        auto byte = [&](std::size_t k) {
            return static_cast<unsigned char>(bytes[at + 3 * i + k]);
        };
        // The bytes 0x12, 0x34, 0x56 become 0x123456.
        image.pixels[i] = (std::uint32_t{byte(0)} << 16) | (std::uint32_t{byte(1)} << 8) | byte(2);
    }
    return image;
}

std::optional<Image> ReadPpm(const std::string& path, std::string* error) {
    // Binary mode keeps the platform from translating line ends, which would alter pixel bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) {
            *error = "cannot open " + path;
        }
        return std::nullopt;
    }
    std::stringstream bytes;
    // An empty file yields an empty string here, which ParsePpm then refuses for its missing P6
    // mark.
    bytes << in.rdbuf();
    return ParsePpm(bytes.str(), error);
}

// Opening is not tested separately: a stream that failed to open stays failed through the writes,
// and the return value reports it. The top byte of each pixel is dropped.
bool WritePpm(const std::string& path, const Image& image) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
    for (std::uint32_t p : image.pixels) {
        char rgb[3] = {static_cast<char>((p >> 16) & 0xFF), static_cast<char>((p >> 8) & 0xFF),
                       static_cast<char>(p & 0xFF)};
        out.write(rgb, 3);
    }
    return static_cast<bool>(out);
}

// Works in two passes: the first marks the differing pixels, the second flood-fills from each mark
// still set and turns every connected group into one region.
Comparison CompareImages(const Image& reference, const Image& observed,
                         const std::vector<Box>& ignored, const std::vector<ShapeColour>& shapes) {
    Comparison result;
    const int w = reference.width;
    const int h = reference.height;
    // One flag per pixel. The second pass clears flags as it goes, so the same array also records
    // what has been visited.
    std::vector<char> differs(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Ignored pixels count neither as compared nor as differing, and since they stay
            // unmarked, no region can grow through a box.
            if (Ignored(ignored, x, y)) {
                continue;
            }
            ++result.comparedPixels;
            if (reference.At(x, y) != observed.At(x, y)) {
                differs[static_cast<std::size_t>(y) * w + x] = 1;
                ++result.differingPixels;
            }
        }
    }
    // 8-connected regions, found in reading order.
    std::vector<int> pending;
    for (int start = 0; start < w * h; ++start) {
        if (!differs[start]) {
            continue;
        }
        // Starts as a box of one pixel with exclusive right and bottom edges: for w = 10 and start
        // = 23 that is x 3, y 2 and the box {3, 2, 4, 3}.
        Region region{{start % w, start / w, start % w + 1, start / w + 1}, 0, {}};
        std::set<std::string> kinds;
        bool nearAnyShape = false;
        // Cleared when a pixel is queued, not when it is taken out, so a pixel with several marked
        // neighbours is queued and counted once.
        differs[start] = 0;
        pending.assign(1, start);
        // An explicit stack replaces recursion, whose depth could reach the pixel count when whole
        // screens differ.
        while (!pending.empty()) {
            int at = pending.back();
            pending.pop_back();
            int x = at % w;
            int y = at / w;
            ++region.pixels;
            region.bounds.left = std::min(region.bounds.left, x);
            region.bounds.top = std::min(region.bounds.top, y);
            region.bounds.right = std::max(region.bounds.right, x + 1);
            region.bounds.bottom = std::max(region.bounds.bottom, y + 1);
            nearAnyShape |= NearShape(reference, x, y, shapes, kinds);
            // Both images are searched because a shape may be drawn in only one of them. The |=
            // does not short-circuit, so this call adds its kinds even when the reference already
            // matched.
            nearAnyShape |= NearShape(observed, x, y, shapes, kinds);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx;
                    int ny = y + dy;
                    // The pixel itself is among the nine visited, but its flag is already clear,
                    // so it is not queued again.
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && differs[ny * w + nx]) {
                        differs[ny * w + nx] = 0;
                        pending.push_back(ny * w + nx);
                    }
                }
            }
        }
        // Used only when no pixel of the region had a shape colour within reach, in either image.
        if (!nearAnyShape) {
            kinds.insert("background");
        }
        region.kinds.assign(kinds.begin(), kinds.end());
        result.regions.push_back(std::move(region));
    }
    return result;
}

Image DiffImage(const Image& reference, const Image& observed, const std::vector<Box>& ignored) {
    Image diff = reference;
    for (int y = 0; y < diff.height; ++y) {
        for (int x = 0; x < diff.width; ++x) {
            std::uint32_t p = reference.At(x, y);
            // Dividing by three caps a dimmed channel at 255 / 3 = 85, so the full-strength
            // magenta stands out against any reference colour.
            std::uint32_t r = ((p >> 16) & 0xFF) / 3;
            std::uint32_t g = ((p >> 8) & 0xFF) / 3;
            std::uint32_t b = (p & 0xFF) / 3;
            // Tested before the difference, so pixels that differ inside an ignored box stay blue,
            // in step with what CompareImages leaves out. Red and green keep their dimmed values,
            // so the content remains visible.
            if (Ignored(ignored, x, y)) {
                b = 0x60;
            } else if (p != observed.At(x, y)) {
                r = 0xFF;
                g = 0x00;
                b = 0xFF;
            }
            diff.pixels[static_cast<std::size_t>(y) * diff.width + x] = (r << 16) | (g << 8) | b;
        }
    }
    return diff;
}

// Every line is checked before its scene is compared, so a malformed entry shows up whichever
// scene is being run. `error` is written directly and must point to a string. Repeated lines for
// one kind are all kept, and Judge then applies each bound, so the smallest one decides.
std::optional<std::vector<KnownDifference>> KnownDifferences(const std::string& listText,
                                                             const std::string& scene,
                                                             std::string* error) {
    std::vector<KnownDifference> known;
    std::istringstream lines(listText);
    std::string line;
    // Blank and comment lines are counted too, so the number in the message matches the list as an
    // editor shows it.
    for (int number = 1; std::getline(lines, line); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string lineScene;
        if (!(fields >> lineScene)) {
            continue;  // blank or comment only
        }
        KnownDifference difference;
        std::string rest;
        // A further word after the bound is an error as well: "menu brick 40" is read, while "menu
        // brick 40 x" and "menu brick -1" are refused.
        if (!(fields >> difference.kind >> difference.maxPixels) || difference.maxPixels < 0 ||
            fields >> rest) {
            *error = "line " + std::to_string(number) +
                     ": not \"SCENE KIND MAX_PIXELS\" (a bound of 0 or more differing pixels)";
            return std::nullopt;
        }
        if (lineScene == scene) {
            known.push_back(difference);
        }
    }
    return known;
}

Verdict Judge(const Comparison& comparison, const std::vector<KnownDifference>& known) {
    Verdict verdict;
    std::map<std::string, int> pixelsPerKind;
    std::set<std::string> unexpected;
    // Background is excluded by name, so listing it cannot excuse a region; such an entry fails
    // the verdict either as unexpected or as stale.
    auto isKnown = [&known](const std::string& kind) {
        return kind != "background" &&
               std::any_of(known.begin(), known.end(),
                           [&kind](const KnownDifference& k) { return k.kind == kind; });
    };
    for (const Region& region : comparison.regions) {
        for (const std::string& kind : region.kinds) {
            // A region's pixels count in full for each of its kinds: 30 pixels near both brick and
            // steel add 30 to each. The totals may therefore sum to more than the differing
            // pixels.
            pixelsPerKind[kind] += region.pixels;
            if (!isKnown(kind)) {
                unexpected.insert(kind);
            }
        }
    }
    verdict.unexpectedKinds.assign(unexpected.begin(), unexpected.end());
    // The bound is inclusive: with a limit of 40, 40 pixels pass and 41 do not. A limit of 0
    // cannot pass, because a kind without pixels is stale and a region holds at least one.
    for (const KnownDifference& k : known) {
        auto seen = pixelsPerKind.find(k.kind);
        if (seen == pixelsPerKind.end()) {
            verdict.staleKinds.push_back(k.kind);
        } else if (seen->second > k.maxPixels) {
            verdict.overBound.push_back({k.kind, seen->second, k.maxPixels});
        }
    }
    verdict.passed =
        verdict.unexpectedKinds.empty() && verdict.staleKinds.empty() && verdict.overBound.empty();
    return verdict;
}

// Only formats the comparison and knows nothing of the known differences, so its text is the same
// whether or not Judge passes.
std::string FormatReport(const Comparison& comparison, int maxRegions) {
    std::ostringstream out;
    out << comparison.differingPixels << " of " << comparison.comparedPixels
        << " compared pixels differ, in " << comparison.regions.size() << " region(s)\n";
    // Keyed by the joined names, so a region near brick and steel is counted once under
    // "brick+steel", not once under each as in Judge.
    std::map<std::string, std::pair<int, int>> perKind;  // regions, pixels
    for (const Region& region : comparison.regions) {
        std::string name;
        for (const std::string& kind : region.kinds) {
            name += (name.empty() ? "" : "+") + kind;
        }
        perKind[name].first += 1;
        perKind[name].second += region.pixels;
    }
    for (const auto& [name, counts] : perKind) {
        out << "  " << name << ": " << counts.first << " region(s), " << counts.second
            << " pixel(s)\n";
    }
    // The largest first; equal ones in reading order.
    std::vector<const Region*> bySize;
    for (const Region& region : comparison.regions) {
        bySize.push_back(&region);
    }
    // CompareImages finds regions in reading order, and a stable sort keeps that order among
    // regions of equal size.
    std::stable_sort(bySize.begin(), bySize.end(),
                     [](const Region* a, const Region* b) { return a->pixels > b->pixels; });
    int shown = 0;
    for (const Region* listed : bySize) {
        const Region& region = *listed;
        // Tested before a region is printed, so the closing line appears only if something is left
        // out: 5 regions with a limit of 5 are simply listed, 7 end in "and 2 more". A limit of 0
        // prints just that line, provided there are regions.
        if (shown == maxRegions) {
            out << "  ... and " << comparison.regions.size() - shown << " more region(s)\n";
            break;
        }
        const Box& b = region.bounds;
        // Right and bottom are exclusive in the box but printed inclusive, so a region one pixel
        // wide at x 3 reads "3..3".
        out << "  region at x " << b.left << ".." << b.right - 1 << ", y " << b.top << ".."
            << b.bottom - 1 << ": " << region.pixels << " pixel(s), near";
        for (const std::string& kind : region.kinds) {
            out << ' ' << kind;
        }
        out << '\n';
        ++shown;
    }
    return out.str();
}

}  // namespace wine_check
