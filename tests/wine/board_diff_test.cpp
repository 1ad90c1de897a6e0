// The Wine check's comparison: PPM reading, differing regions and their names, the known list.
#include "tests/wine/board_diff.h"

#include <gtest/gtest.h>

namespace wine_check {
namespace {

constexpr std::uint32_t BLACK = 0x000000;
constexpr std::uint32_t BRICK = 0x808080;
constexpr std::uint32_t FOOD = 0xFF0000;

// A difference with neither of these colours close by is expected to carry the name "background",
// which is not in the list.
const std::vector<ShapeColour> SHAPES = {{BRICK, "brick"}, {FOOD, "food"}};

// The width is widened to size_t before the multiplication, so the product is not computed in int.
Image Filled(int width, int height, std::uint32_t colour) {
    return {width, height,
            std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, colour)};
}

// Pixels lie row by row: in an image 3 wide, (2, 1) is index 1 * 3 + 2 = 5. Nothing checks the
// coordinates, so callers must keep them inside the image.
void Set(Image& image, int x, int y, std::uint32_t colour) {
    image.pixels[static_cast<std::size_t>(y) * image.width + x] = colour;
}

TEST(PpmTest, ReadsPixelsPastCommentsAndWhitespace) {
    std::string bytes = "P6\n# from convert\n2 1\n255\n";
    // The explicit length keeps the final zero byte; built from the bare literal, the string would
    // end before it and hold five of the six bytes.
    bytes += std::string("\x01\x02\x03\xff\x80\x00", 6);
    std::string error;
    std::optional<Image> image = ParsePpm(bytes, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 1);
    EXPECT_EQ(image->At(0, 0), 0x010203u);
    EXPECT_EQ(image->At(1, 0), 0xFF8000u);
}

TEST(PpmTest, RefusesWhatItCannotReadWhole) {
    // Twelve bytes are exactly 2 x 2 pixels of three bytes, so a 2 x 2 case with the full string
    // can fail on its header alone, and dropping one byte is enough to make the data short.
    const std::string pixels(12, '\0');
    // Each input is paired with a fragment of the message it must produce, so a refusal for the
    // wrong reason fails the test too.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"P3\n2 2\n255\n" + pixels, "not a binary PPM"},
        {"P6\n2 2\n65535\n" + pixels, "only 8-bit"},
        {"P6\n2 2\n255\n" + pixels.substr(0, 11), "cut short"},
        {"P6\n0 2\n255\n", "out of range"},
        {"P6\n99999 99999\n255\n", "out of range"},
        {"P6\n2 x\n255\n" + pixels, "not a number"},
        {"P6\n2 2\n255", "no separator"},
        {"", "not a binary PPM"},
    };
    for (const auto& [bytes, why] : cases) {
        std::string error;
        EXPECT_FALSE(ParsePpm(bytes, &error)) << why;
        EXPECT_NE(error.find(why), std::string::npos) << "'" << error << "' for " << why;
    }
}

TEST(PpmTest, WrittenImageReadsBack) {
    // The three channel bytes differ, so a channel order changed in just one of writing and
    // reading would show. The pixel set next is the last one in the file, which also checks that
    // the end is written.
    Image image = Filled(3, 2, 0x123456);
    Set(image, 2, 1, 0xABCDEF);
    const std::string path = ::testing::TempDir() + "/wine_diff_roundtrip.ppm";
    ASSERT_TRUE(WritePpm(path, image));
    std::string error;
    std::optional<Image> back = ReadPpm(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->pixels, image.pixels);
}

TEST(CompareTest, IdenticalImagesHaveNoRegions) {
    Image a = Filled(20, 10, BLACK);
    Set(a, 3, 3, BRICK);
    Comparison c = CompareImages(a, a, {{0, 0, 5, 5}}, SHAPES);
    EXPECT_TRUE(c.regions.empty());
    EXPECT_EQ(c.differingPixels, 0);
    // A box's right and bottom edges are exclusive: {0, 0, 5, 5} covers columns and rows 0 to 4,
    // so 25 of the 200 pixels are left out of the count.
    EXPECT_EQ(c.comparedPixels, 200 - 25);
}

// A brick whose outline is one pixel wider in the observed image, a stray pixel far from any
// shape, and a diagonal pair (one region: neighbours by corners count).
TEST(CompareTest, GroupsDifferencesIntoNamedRegions) {
    Image reference = Filled(40, 20, BLACK);
    for (int x = 2; x < 8; ++x) {
        Set(reference, x, 2, BRICK);
    }
    Image observed = reference;
    for (int x = 2; x < 8; ++x) {
        Set(observed, x, 3, BRICK);
    }
    // One step per channel away from black still has to count: the comparison has no tolerance.
    Set(observed, 30, 15, 0x010101);
    Set(observed, 20, 5, 0x202020);
    Set(observed, 21, 6, 0x202020);

    Comparison c = CompareImages(reference, observed, {}, SHAPES);
    // The checks below rely on the regions' order, here from top to bottom: the brick row at y 3,
    // the pair from y 5, the stray pixel at y 15.
    ASSERT_EQ(c.regions.size(), 3u);
    // Six pixels in the added brick row, two in the diagonal pair and one stray.
    EXPECT_EQ(c.differingPixels, 9);
    const Region& brick = c.regions[0];
    // Right and bottom are one past the last differing pixel: columns 2 to 7 of row 3 give 8 and
    // 4.
    EXPECT_EQ((std::vector<int>{brick.bounds.left, brick.bounds.top, brick.bounds.right,
                                brick.bounds.bottom}),
              (std::vector<int>{2, 3, 8, 4}));
    EXPECT_EQ(brick.pixels, 6);
    EXPECT_EQ(brick.kinds, std::vector<std::string>{"brick"});
    EXPECT_EQ(c.regions[1].pixels, 2);  // the diagonal pair at (20, 5) and (21, 6)
    EXPECT_EQ(c.regions[1].kinds, std::vector<std::string>{"background"});
    EXPECT_EQ(c.regions[2].bounds.left, 30);
    EXPECT_EQ(c.regions[2].kinds, std::vector<std::string>{"background"});

    // The limit of 2 cuts the regions described one by one; the third must still show up in the
    // closing "1 more" line, while the totals cover all three.
    const std::string report = FormatReport(c, 2);
    EXPECT_NE(report.find("9 of 800 compared pixels differ, in 3 region(s)"), std::string::npos)
        << report;
    EXPECT_NE(report.find("brick: 1 region(s), 6 pixel(s)"), std::string::npos) << report;
    // The report prints inclusive ranges, so bounds of 2 to 8 read as "x 2..7" and 3 to 4 as "y
    // 3..3".
    EXPECT_NE(report.find("region at x 2..7, y 3..3: 6 pixel(s), near brick"), std::string::npos)
        << report;
    EXPECT_NE(report.find("... and 1 more region(s)"), std::string::npos) << report;
}

TEST(CompareTest, ShapeColourInEitherImageWithinReachNamesTheRegion) {
    Image reference = Filled(20, 20, BLACK);
    // Both bricks are copied into the observed image, so they are no differences themselves and
    // serve just as neighbours. Set checks no bounds, so kShapeReach may be at most 14 here: 5 +
    // 14 = 19 and 15 - 14 - 1 = 0 are the edges of the image. A larger reach can also mix the
    // names, as the three changed pixels stand just 5 columns and rows apart.
    Set(reference, 5, 5 + kShapeReach, BRICK);        // just within reach of (5, 5)
    Set(reference, 15, 15 - kShapeReach - 1, BRICK);  // just out of reach of (15, 15)
    Image observed = reference;
    Set(observed, 5, 5, 0x111111);
    Set(observed, 10, 10, FOOD);  // the food only in the observed image
    Set(observed, 15, 15, 0x111111);

    Comparison c = CompareImages(reference, observed, {}, SHAPES);
    ASSERT_EQ(c.regions.size(), 3u);
    EXPECT_EQ(c.regions[0].kinds, std::vector<std::string>{"brick"});
    EXPECT_EQ(c.regions[1].kinds, std::vector<std::string>{"food"});
    EXPECT_EQ(c.regions[2].kinds, std::vector<std::string>{"background"});
}

TEST(CompareTest, DiffImageMarksDifferencesAndIgnoredBoxes) {
    Image reference = Filled(4, 1, 0x303030);
    Image observed = reference;
    Set(observed, 1, 0, BLACK);
    Set(observed, 3, 0, BLACK);
    Image diff = DiffImage(reference, observed, {{3, 0, 4, 1}});
    // Dimming takes each channel to a third: 0x30 becomes 0x10.
    EXPECT_EQ(diff.At(0, 0), 0x101010u);  // alike: dimmed
    EXPECT_EQ(diff.At(1, 0), 0xFF00FFu);  // differing
    // Red and green match the dimmed reference value and the blue is raised. The ignored box wins
    // over the difference mark, though the observed pixel is black.
    EXPECT_EQ(diff.At(3, 0), 0x101060u);  // ignored, though it differs
}

TEST(KnownListTest, TakesTheScenesLinesAndSkipsComments) {
    const std::string list =
        "# known differences\n"
        "intro brick 700   # the pen rule\n"
        "title frame 8\n"
        "\n"
        "   # an indented comment\n"
        "intro serpent 0\n";
    std::string error;
    // Reduces the entries to pairs that can be compared at once. value() throws on a refused list,
    // so a parse failure cannot pass for an empty result.
    auto kinds = [](const std::optional<std::vector<KnownDifference>>& known) {
        std::vector<std::pair<std::string, int>> out;
        for (const KnownDifference& k : known.value()) {
            out.emplace_back(k.kind, k.maxPixels);
        }
        return out;
    };
    using Kinds = std::vector<std::pair<std::string, int>>;
    // The entries keep the list's order across another scene's line between them, the trailing
    // comment is dropped, and 0 is a valid bound.
    EXPECT_EQ(kinds(KnownDifferences(list, "intro", &error)),
              (Kinds{{"brick", 700}, {"serpent", 0}}));
    EXPECT_EQ(kinds(KnownDifferences(list, "title", &error)), (Kinds{{"frame", 8}}));
    // A scene without lines gives an empty list, not a failure.
    EXPECT_TRUE(KnownDifferences(list, "other", &error).value().empty());
}

TEST(KnownListTest, RefusesALineWithoutABound) {
    const struct {
        const char* line;
        const char* what;
    } cases[] = {
        {"intro\n", "no kind"},
        {"intro brick\n", "no bound"},
        {"intro brick many\n", "a bound that is no number"},
        {"intro brick -1\n", "a negative bound"},
        {"intro brick 700 800\n", "more than three fields"},
    };
    for (const auto& c : cases) {
        // The bad line is the third, and in another scene than the one asked for.
        const std::string list = std::string("title frame 8\n# comment\n") + c.line;
        std::string error;
        // The scene asked for has a valid line of its own, yet the whole list is refused: a
        // mistake shows up whichever scene is being checked.
        EXPECT_FALSE(KnownDifferences(list, "title", &error).has_value()) << c.what;
        // Comment lines count towards the reported number, so it matches the line in the file.
        EXPECT_NE(error.find("line 3"), std::string::npos) << c.what << ": " << error;
    }
}

TEST(KnownListTest, JudgesRegionsAgainstTheKnownKinds) {
    // One region of `pixels` pixels per entry, near the kinds given.
    using Regions = std::vector<std::pair<int, std::vector<std::string>>>;
    // The box is the same for each region and the pixel totals are not filled in, so the expected
    // verdicts rest on the regions' pixel counts and kinds.
    auto regions = [](Regions list) {
        Comparison c;
        for (auto& [pixels, kinds] : list) {
            c.regions.push_back({{0, 0, 1, 1}, pixels, kinds});
        }
        return c;
    };
    struct Case {
        const char* what;
        Comparison comparison;
        std::vector<KnownDifference> known;
        bool passed;
        std::vector<std::string> unexpected;
        std::vector<std::string> stale;
        // Each entry holds the kind, the pixels counted and the bound, as in brick, 706, 705.
        std::vector<OverBound> over;
    };
    // A region near two kinds counts in full for both: 300 + 400 + 5 gives brick 705, just at its
    // bound, and the same 5 pixels also fill the serpent's bound. With 6 in the shared region
    // brick reaches 706 and fails, while the serpent's 6 stay under 10. A listed kind that no
    // region is near fails as well, even when the images are alike.
    const std::vector<Case> cases = {
        {"alike, nothing known", regions({}), {}, true, {}, {}, {}},
        {"known brick differs", regions({{1, {"brick"}}}), {{"brick", 1}}, true, {}, {}, {}},
        {"unknown brick", regions({{1, {"brick"}}}), {}, false, {"brick"}, {}, {}},
        {"a mixed region needs both",
         regions({{1, {"brick", "food"}}}),
         {{"brick", 10}},
         false,
         {"food"},
         {},
         {}},
        {"background is never known",
         regions({{1, {"background"}}}),
         {{"background", 10}},
         false,
         {"background"},
         {},
         {}},
        {"a known kind gone is stale",
         regions({{1, {"brick"}}}),
         {{"brick", 10}, {"serpent", 10}},
         false,
         {},
         {"serpent"},
         {}},
        {"stale when alike", regions({}), {{"brick", 10}}, false, {}, {"brick"}, {}},
        {"the bound counts the pixels of every region near the kind",
         regions({{300, {"brick"}}, {400, {"brick"}}, {5, {"brick", "serpent"}}}),
         {{"brick", 705}, {"serpent", 5}},
         true,
         {},
         {},
         {}},
        {"one pixel over the bound fails",
         regions({{300, {"brick"}}, {400, {"brick"}}, {6, {"brick", "serpent"}}}),
         {{"brick", 705}, {"serpent", 10}},
         false,
         {},
         {},
         {{"brick", 706, 705}}},
    };
    for (const Case& c : cases) {
        Verdict v = Judge(c.comparison, c.known);
        EXPECT_EQ(v.passed, c.passed) << c.what;
        // The lists are compared whole, so an extra name or another order fails as much as a
        // missing one.
        EXPECT_EQ(v.unexpectedKinds, c.unexpected) << c.what;
        EXPECT_EQ(v.staleKinds, c.stale) << c.what;
        EXPECT_EQ(v.overBound, c.over) << c.what;
    }
}

}  // namespace
}  // namespace wine_check
