// Food placement and the random source behind it.
#include <algorithm>

#include "tests/game/rules_fixture.h"

namespace {

const ClientRect CLIENT_800_600 = {0, 0, 800, 600};

}  // namespace

using Food = RulesTest;

// The generator of the C standard's example: the same numbers on every platform.
TEST(RandomSource, KnownSequenceForSeedOne) {
    SeedRandom(1);
    std::vector<int> first;
    for (int k = 0; k < 10; ++k) {
        first.push_back(NextRandom());
    }
    EXPECT_THAT(first, ::testing::ElementsAre(16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419,
                                              16212, 4086));
}

TEST(RandomSource, StaysWithin0To32767AndRepeatsForASeed) {
    for (std::uint32_t seed : {0u, 1u, 1700000000u, 4294967295u}) {
        SeedRandom(seed);
        std::vector<int> numbers;
        for (int k = 0; k < 20000; ++k) {
            numbers.push_back(NextRandom());
        }
        // The whole range is used, and nothing outside it.
        EXPECT_GE(*std::min_element(numbers.begin(), numbers.end()), 0) << seed;
        EXPECT_LT(*std::min_element(numbers.begin(), numbers.end()), 50) << seed;
        EXPECT_LE(*std::max_element(numbers.begin(), numbers.end()), RANDOM_MAX) << seed;
        EXPECT_GT(*std::max_element(numbers.begin(), numbers.end()), RANDOM_MAX - 50) << seed;
        SeedRandom(seed);
        for (int k = 0; k < 20000; ++k) {
            ASSERT_EQ(NextRandom(), numbers[k]) << seed << " at " << k;
        }
    }
}

// Food lies at x = 10 to 770 and y = 10 to 570, on the grid, clear of every wall by a cell:
// the column next to the left border and the row below the top border are used, the column
// and row next to the right and bottom border never.
TEST_F(Food, StaysOnFreeCellsInsideTheBorder) {
    int minX = 800, maxX = 0, minY = 600, maxY = 0;
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        gameState.levelIndex = level;
        for (std::uint32_t seed = 0; seed < 200; ++seed) {
            SeedRandom(seed);
            PlaceFood(recorder::Window());
            const CellPos food = gameState.food;
            ASSERT_EQ(food.x % CELL_SIZE, 0);
            ASSERT_EQ(food.y % CELL_SIZE, 0);
            ASSERT_FALSE(IsBlocked(CLIENT_800_600, food.x, food.y, 10))
                << "level " << level + 1 << " seed " << seed << " " << food;
            minX = std::min(minX, food.x);
            maxX = std::max(maxX, food.x);
            minY = std::min(minY, food.y);
            maxY = std::max(maxY, food.y);
        }
    }
    EXPECT_EQ(minX, 10);
    EXPECT_EQ(maxX, 770);
    EXPECT_EQ(minY, 10);
    EXPECT_EQ(maxY, 570);
}

// The food is the first candidate accepted: pairs of numbers, x first, starting from (0, 0),
// which is always blocked, so every placement takes at least one pair.
TEST_F(Food, FirstAcceptedCandidateForTheSeed) {
    for (int level : {0, 7}) {
        gameState.levelIndex = level;
        for (std::uint32_t seed = 0; seed < 50; ++seed) {
            SeedRandom(seed);
            CellPos expected = {0, 0};
            int pairs = 0;
            while (IsBlocked(CLIENT_800_600, expected.x, expected.y, 10)) {
                const int x = NextRandom() % 800;
                const int y = NextRandom() % 600;
                expected = {x - x % 10, y - y % 10};
                ++pairs;
            }
            const int after = NextRandom();
            EXPECT_GE(pairs, 1);

            SeedRandom(seed);
            PlaceFood(recorder::Window());
            EXPECT_EQ(gameState.food, expected) << "seed " << seed;
            EXPECT_EQ(NextRandom(), after) << "seed " << seed;  // no number more or less taken
        }
    }
}

TEST_F(Food, FollowsTheClientSize) {
    recorder::SetClientSize(400, 300);
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        SeedRandom(seed);
        PlaceFood(recorder::Window());
        ASSERT_FALSE(IsBlocked({0, 0, 400, 300}, gameState.food.x, gameState.food.y, 10));
        ASSERT_LE(gameState.food.x, 370);
        ASSERT_LE(gameState.food.y, 270);
    }
}

// A client with no free cell (minimised to 0 x 0, or too small for border and walls) would
// divide by zero or search for ever; the food is hidden instead.
TEST_F(Food, ClientWithoutAFreeCellHidesTheFood) {
    struct Case {
        int width;
        int height;
        int levelIndex;
        CellPos food;
    };
    const Case cases[] = {
        {0, 0, 0, FOOD_HIDDEN},   {0, 600, 0, FOOD_HIDDEN},  {800, 0, 0, FOOD_HIDDEN},
        {30, 30, 0, FOOD_HIDDEN}, {39, 600, 0, FOOD_HIDDEN}, {40, 40, 7, FOOD_HIDDEN},
        {40, 40, 0, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << " x " << c.height << " level index " << c.levelIndex);
        recorder::SetClientSize(c.width, c.height);
        gameState.levelIndex = c.levelIndex;
        gameState.food = {300, 300};
        PlaceFood(recorder::Window());
        EXPECT_EQ(gameState.food, c.food);
    }
}
