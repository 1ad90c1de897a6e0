// The tick: the order of its steps, eating and growth, level-ups, collisions, steering, resets.
#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

#include "tests/game/rules_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

using Log = std::vector<std::string>;

// What the player sees of the serpent: every drawing paints cells 0 to length and then the
// trailing cell black; the repaint at the end of the tick draws the border bricks over
// whatever lies on them.
class SerpentOnScreen {
public:
    void Show(const GameState& state) {
        for (int i = 0; i < state.serpent.length; ++i) {
            Paint(state.serpent.cells[i]);
        }
    }

    void Draw(const GameState& state) {
        const Serpent& serpent = state.serpent;
        for (int i = 0; i <= serpent.length; ++i) {
            Paint(serpent.cells[i]);
        }
        squares_.erase({serpent.cells[serpent.length].x, serpent.cells[serpent.length].y});
    }

    int Count() const { return static_cast<int>(squares_.size()); }

private:
    void Paint(CellPos p) {
        const bool underBorder = p.x < 10 || p.y < 10 || p.x >= 790 || p.y >= 590;
        if (!underBorder) {
            squares_.insert({p.x, p.y});
        }
    }

    std::set<std::pair<int, int>> squares_;
};

// Runs `ticks` ticks and returns the number of serpent squares on the screen after each.
std::vector<int> SquaresShown(SerpentOnScreen& screen, int ticks) {
    std::vector<int> shown;
    for (int k = 0; k < ticks; ++k) {
        const size_t drawn = recorder::StatesAtDraw().size();
        StepGame(recorder::Window());
        EXPECT_EQ(recorder::StatesAtDraw().size(), drawn + 1);
        screen.Draw(recorder::StatesAtDraw().back());
        shown.push_back(screen.Count());
    }
    return shown;
}

CellPos TrailingAtDraw(size_t tick) {
    const GameState& state = recorder::StatesAtDraw().at(tick);
    return state.serpent.cells[state.serpent.length];
}

}  // namespace

using Tick = RulesTest;

// Taken before main, so before any test has touched the state.
const GameState stateAtLoad = gameState;

TEST(GameStateAtLoad, ProgramStartValues) {
    const GameState& atLoad = stateAtLoad;
    for (const GameState& state : {atLoad, ProgramStartState()}) {
        EXPECT_EQ(state.serpent.cells[0], (CellPos{20, 20}));
        for (int i = 1; i < MAX_SERPENT_CELLS; ++i) {
            ASSERT_EQ(state.serpent.cells[i], (CellPos{0, 0})) << i;
        }
        EXPECT_EQ(state.serpent.length, 5);
        EXPECT_EQ(state.serpent.heading, DIR_RIGHT);
        EXPECT_EQ(state.food, (CellPos{-10, -10}));
        EXPECT_EQ(state.score, 0);
        EXPECT_EQ(state.levelIndex, 0);
    }
}

TEST_F(Tick, PlainTickDrawsMovesUpdatesAndRepaints) {
    StepGame(recorder::Window());
    EXPECT_THAT(recorder::Log(), ElementsAre("draw", "status", "repaint"));
    EXPECT_EQ(recorder::StatesAtDraw().at(0).serpent.cells[0], (CellPos{20, 20}));
    EXPECT_EQ(gameState.serpent.cells[0], (CellPos{30, 20}));
    EXPECT_EQ(gameState.serpent.cells[1], (CellPos{20, 20}));
    EXPECT_EQ(gameState.serpent.cells[5], (CellPos{0, 0}));
}

TEST_F(Tick, MovesOneCellAlongTheHeading) {
    const std::pair<Direction, CellPos> cases[] = {{DIR_UP, {300, 290}},
                                                   {DIR_DOWN, {300, 310}},
                                                   {DIR_LEFT, {290, 300}},
                                                   {DIR_RIGHT, {310, 300}}};
    for (const auto& [heading, moved] : cases) {
        LayStraight({300, 300}, 5, heading);
        StepGame(recorder::Window());
        EXPECT_EQ(gameState.serpent.cells[0], moved) << heading;
        EXPECT_EQ(gameState.serpent.cells[1], (CellPos{300, 300})) << heading;
    }
}

// A head that the last move put on the border or a wall ends the game before anything else.
TEST_F(Tick, BlockedTickChangesNothing) {
    const CellPos heads[] = {{0, 300}, {790, 300}, {300, 0}, {300, 590}, {170, 310}, {640, 310}};
    for (CellPos head : heads) {
        SCOPED_TRACE(::testing::Message() << head);
        LayStraight(head, 7, DIR_RIGHT);
        gameState.food = head;  // not even food on the cell is eaten
        gameState.score = 90;
        recorder::Reset();
        const GameState before = gameState;
        StepGame(recorder::Window());
        EXPECT_THAT(recorder::Log(), ElementsAre("post UM_GAME_OVER"));
        EXPECT_TRUE(SameState(gameState, before));
    }
}

TEST_F(Tick, EatingPlaysTheCueFirstAndGrowsBeforeTheDrawing) {
    LayStraight({300, 200}, 5, DIR_RIGHT);
    gameState.food = {300, 200};
    StepGame(recorder::Window());
    EXPECT_THAT(recorder::Log(), ElementsAre("cue", "draw", "status", "repaint"));
    EXPECT_EQ(recorder::StatesAtDraw().at(0).serpent.length, 7);
    EXPECT_EQ(gameState.score, 10);
    EXPECT_EQ(gameState.levelIndex, 0);
    EXPECT_FALSE(IsBlocked({0, 0, 800, 600}, gameState.food.x, gameState.food.y, 10));
}

// The drawing shows the serpent before the fatal move; status line and repaint still follow.
TEST_F(Tick, SelfCollisionStillUpdatesTheStatusLineAndRepaints) {
    // A hook: the head goes down onto the body's fourth cell.
    const CellPos cells[] = {{100, 100}, {110, 100}, {110, 110}, {100, 110}, {90, 110}, {80, 110}};
    std::copy(std::begin(cells), std::end(cells), gameState.serpent.cells);
    gameState.serpent.length = 5;
    gameState.serpent.heading = DIR_DOWN;
    StepGame(recorder::Window());
    EXPECT_THAT(recorder::Log(), ElementsAre("draw", "post UM_GAME_OVER", "status", "repaint"));
    EXPECT_EQ(recorder::StatesAtDraw().at(0).serpent.cells[0], (CellPos{100, 100}));
    EXPECT_EQ(gameState.serpent.cells[0], (CellPos{100, 110}));
}

// Cells 1 to length are compared, the trailing cell included: here the head moves onto the
// old tail, which the move makes the trailing cell.
TEST_F(Tick, TrailingCellCountsForSelfCollision) {
    const CellPos ring[] = {{100, 100}, {110, 100}, {120, 100}, {120, 110}, {110, 110}, {100, 110}};
    std::copy(std::begin(ring), std::end(ring), gameState.serpent.cells);
    gameState.serpent.length =
        6;  // not a length the game reaches; it puts the tail next to the head
    gameState.serpent.cells[6] = {90, 110};
    gameState.serpent.heading = DIR_DOWN;
    StepGame(recorder::Window());
    EXPECT_EQ(gameState.serpent.cells[0], gameState.serpent.cells[6]);
    EXPECT_THAT(recorder::Log(), ElementsAre("draw", "post UM_GAME_OVER", "status", "repaint"));
}

TEST_F(Tick, LevelUpIsPostedBeforeGameOverInTheSameTick) {
    const CellPos cells[] = {{100, 100}, {110, 100}, {110, 110}, {100, 110}, {90, 110}, {80, 110}};
    std::copy(std::begin(cells), std::end(cells), gameState.serpent.cells);
    gameState.serpent.length = 5;
    gameState.serpent.heading = DIR_DOWN;
    gameState.food = {100, 100};
    gameState.score = 90;
    StepGame(recorder::Window());
    EXPECT_THAT(recorder::Log(), ElementsAre("cue", "post UM_LEVEL_UP", "draw", "post UM_GAME_OVER",
                                             "status", "repaint"));
    EXPECT_EQ(recorder::StatesAtStatus().at(0).levelIndex, 1);
    EXPECT_EQ(recorder::StatesAtStatus().at(0).score, 100);
}

// The level-up comes with the eat step, so the caption of that tick already shows level 2 and
// the new food keeps clear of level 2's walls (tried with many seeds).
TEST_F(Tick, EatingAtNinetyRaisesTheLevelBeforePlacingTheFood) {
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        gameState = ProgramStartState();
        recorder::Reset();
        SeedRandom(seed);
        LayStraight({300, 200}, 5, DIR_RIGHT);
        gameState.food = {300, 200};
        gameState.score = 90;
        StepGame(recorder::Window());
        ASSERT_THAT(recorder::Log(),
                    ElementsAre("cue", "post UM_LEVEL_UP", "draw", "status", "repaint"));
        EXPECT_EQ(recorder::StatesAtStatus().at(0).levelIndex, 1);
        EXPECT_EQ(gameState.score, 100);
        EXPECT_FALSE(IsBlocked({0, 0, 800, 600}, gameState.food.x, gameState.food.y, 10));
    }
}

TEST_F(Tick, LevelRisesEveryHundredPointsUpToTheTenth) {
    struct Case {
        int levelIndex;
        int score;
        int levelAfter;
        bool levelUp;
    };
    const Case cases[] = {
        {0, 0, 0, false},    {0, 80, 0, false},   {0, 90, 1, true},    {3, 390, 4, true},
        {8, 890, 9, true},   {9, 990, 9, false},  {9, 1000, 9, false}, {9, 1090, 9, false},
        {9, 1990, 9, false}, {9, 1230, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "level index " << c.levelIndex << " score " << c.score);
        recorder::Reset();
        LayStraight({300, 20}, 5, DIR_RIGHT);  // clear of every level's walls
        gameState.food = {300, 20};
        gameState.levelIndex = c.levelIndex;
        gameState.score = c.score;
        StepGame(recorder::Window());
        EXPECT_EQ(gameState.score, c.score + 10);
        EXPECT_EQ(gameState.levelIndex, c.levelAfter);
        const bool posted = std::find(recorder::Log().begin(), recorder::Log().end(),
                                      "post UM_LEVEL_UP") != recorder::Log().end();
        EXPECT_EQ(posted, c.levelUp);
    }
}

// The eat tick paints the old trailing cell as body and puts the black square on (0, 0); so
// does the next tick. The tail stands still for two ticks while the head goes on.
TEST_F(Tick, GrowthKeepsTheTailForTwoTicks) {
    LayStraight({100, 100}, 5, DIR_RIGHT);  // cells at x = 100 down to 50, trailing at 50
    gameState.food = {100, 100};
    SerpentOnScreen screen;
    screen.Show(gameState);
    EXPECT_THAT(SquaresShown(screen, 4), ElementsAre(6, 7, 7, 7));
    EXPECT_EQ(TrailingAtDraw(0), (CellPos{0, 0}));
    EXPECT_EQ(TrailingAtDraw(1), (CellPos{0, 0}));
    EXPECT_EQ(TrailingAtDraw(2), (CellPos{50, 100}));
    EXPECT_EQ(TrailingAtDraw(3), (CellPos{60, 100}));
}

// After a reset every cell stands on START_CELL: the k-th tick shows min(k - 1, length) squares
// and the black square stays on START_CELL until the serpent has unfolded.
TEST_F(Tick, SerpentUnfoldsFromTheStartCellAfterAReset) {
    for (int length : {5, 9}) {
        SCOPED_TRACE(::testing::Message() << "length " << length);
        gameState.serpent.length = length;
        ResetSerpent(true);
        recorder::Reset();
        SerpentOnScreen screen;
        std::vector<int> expected;
        for (int k = 1; k <= length + 3; ++k) {
            expected.push_back(std::min(k - 1, length));
        }
        EXPECT_THAT(SquaresShown(screen, length + 3), ElementsAreArray(expected));
        for (int k = 1; k <= length + 3; ++k) {
            EXPECT_EQ(TrailingAtDraw(k - 1) == START_CELL, k <= length + 1) << "tick " << k;
        }
    }
}

// The first game starts from the program-start values: body under the top-left brick.
TEST_F(Tick, FirstGameShowsOneMoreSquarePerTick) {
    SerpentOnScreen screen;
    EXPECT_THAT(SquaresShown(screen, 7), ElementsAre(1, 2, 3, 4, 5, 5, 5));
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(TrailingAtDraw(k), (CellPos{0, 0}));
    }
}

// The food on START_CELL is eaten in the first tick after a reset: START_CELL shows as body in
// that tick and the next, then the serpent unfolds with two more cells.
TEST_F(Tick, EatingInTheFirstTickAfterAReset) {
    LayStraight({400, 300}, 41, DIR_LEFT);  // the previous game's long serpent
    ResetGame();
    gameState.food = START_CELL;
    SerpentOnScreen screen;
    EXPECT_THAT(SquaresShown(screen, 9), ElementsAre(1, 2, 2, 3, 4, 5, 6, 7, 7));
    EXPECT_EQ(TrailingAtDraw(0), (CellPos{0, 0}));
    EXPECT_EQ(TrailingAtDraw(1), (CellPos{0, 0}));
    EXPECT_EQ(TrailingAtDraw(2), START_CELL);
}

TEST(Steering, RefusesOnlyTheExactReverse) {
    const Direction all[] = {DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT};
    const std::pair<Direction, Direction> reverse[] = {
        {DIR_UP, DIR_DOWN}, {DIR_DOWN, DIR_UP}, {DIR_LEFT, DIR_RIGHT}, {DIR_RIGHT, DIR_LEFT}};
    for (const auto& [heading, refused] : reverse) {
        for (Direction requested : all) {
            gameState.serpent.heading = heading;
            SteerSerpent(requested);
            EXPECT_EQ(gameState.serpent.heading, requested == refused ? heading : requested)
                << "heading " << heading << " requested " << requested;
        }
    }
}

// Up, then left, within one tick: each request is checked against the heading the one before
// left, so the serpent turns round onto its own neck.
TEST_F(Tick, TwoQuickKeysReverseOntoTheBody) {
    LayStraight({100, 100}, 5, DIR_RIGHT);
    const GameState before = gameState;
    SteerSerpent(DIR_UP);
    SteerSerpent(DIR_LEFT);
    EXPECT_EQ(gameState.serpent.heading, DIR_LEFT);
    StepGame(recorder::Window());
    EXPECT_EQ(gameState.serpent.cells[0], (CellPos{90, 100}));
    EXPECT_EQ(gameState.serpent.cells[2], (CellPos{90, 100}));
    EXPECT_EQ(before.serpent.cells[1], (CellPos{90, 100}));
    EXPECT_THAT(recorder::Log(), ElementsAre("draw", "post UM_GAME_OVER", "status", "repaint"));
}

// Right after a reset the body is stacked on START_CELL: the head leaves to (0, 20) without a
// collision, and the next tick's blocked test ends the game.
TEST_F(Tick, TwoQuickKeysRightAfterAResetLeaveTheBoard) {
    ResetGame();
    SteerSerpent(DIR_UP);
    SteerSerpent(DIR_LEFT);
    StepGame(recorder::Window());
    EXPECT_EQ(gameState.serpent.cells[0], (CellPos{0, 20}));
    EXPECT_THAT(recorder::Log(), ElementsAre("draw", "status", "repaint"));
    recorder::Reset();
    StepGame(recorder::Window());
    EXPECT_THAT(recorder::Log(), ElementsAre("post UM_GAME_OVER"));
}

TEST_F(Tick, HiddenFoodIsNeverEaten) {
    ResetGame();
    SteerSerpent(DIR_UP);
    for (int k = 0; k < 3; ++k) {
        StepGame(recorder::Window());
    }
    EXPECT_EQ(gameState.serpent.cells[0], (CellPos{10, 0}));
    EXPECT_EQ(gameState.score, 0);
    EXPECT_THAT(recorder::Log(), ::testing::Not(::testing::Contains("cue")));
    EXPECT_EQ(recorder::Log().back(), "post UM_GAME_OVER");
}

TEST(Reset, ResetSerpentStacksTheCellsOnTheStartCell) {
    for (bool keepFood : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "keepFood " << keepFood);
        gameState = ProgramStartState();
        LayStraight({400, 300}, 9, DIR_DOWN);
        gameState.serpent.cells[10] = {123, 450};
        gameState.food = {500, 500};
        gameState.score = 230;
        gameState.levelIndex = 2;
        ResetSerpent(keepFood);
        EXPECT_EQ(gameState.serpent.heading, DIR_RIGHT);
        for (int i = 0; i <= 9; ++i) {
            EXPECT_EQ(gameState.serpent.cells[i], START_CELL) << i;
        }
        EXPECT_EQ(gameState.serpent.cells[10], (CellPos{123, 450}));  // above the trailing cell
        EXPECT_EQ(gameState.serpent.length, 9);
        EXPECT_EQ(gameState.score, 230);
        EXPECT_EQ(gameState.levelIndex, 2);
        EXPECT_EQ(gameState.food, keepFood ? (CellPos{500, 500}) : FOOD_HIDDEN);
    }
}

// A new game starts again at length 5, with every entry above the trailing cell at (0, 0).
TEST(Reset, ResetGameStartsAgainAtTheInitialLength) {
    LayStraight({400, 300}, 25, DIR_UP);
    for (int i = 26; i < MAX_SERPENT_CELLS; ++i) {
        gameState.serpent.cells[i] = {70, 70};
    }
    gameState.food = {500, 500};
    gameState.score = 250;
    gameState.levelIndex = 2;
    ResetGame();
    EXPECT_EQ(gameState.serpent.length, INITIAL_LENGTH);
    EXPECT_EQ(gameState.serpent.heading, DIR_RIGHT);
    for (int i = 0; i < MAX_SERPENT_CELLS; ++i) {
        ASSERT_EQ(gameState.serpent.cells[i], (i <= INITIAL_LENGTH ? START_CELL : CellPos{0, 0}))
            << i;
    }
    EXPECT_EQ(gameState.food, FOOD_HIDDEN);
    EXPECT_EQ(gameState.score, 0);
    EXPECT_EQ(gameState.levelIndex, 0);
}

// At 511 cells the entries are full (the trailing cell takes the last): a food still scores,
// may raise the level, plays its cue and places new food, but the serpent stops growing.
TEST_F(Tick, SerpentStopsGrowingAt511Cells) {
    struct Case {
        int length;
        int score;
        int lengthAfter;
        int levelAfter;
    };
    const Case cases[] = {{507, 0, 509, 0}, {509, 0, 511, 0}, {511, 0, 511, 0}, {511, 90, 511, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "length " << c.length << " score " << c.score);
        gameState = ProgramStartState();
        recorder::Reset();
        gameState.serpent.cells[0] = {300, 20};
        gameState.serpent.length = c.length;
        gameState.food = {300, 20};
        gameState.score = c.score;
        StepGame(recorder::Window());
        EXPECT_EQ(recorder::Log().front(), "cue");
        EXPECT_EQ(gameState.serpent.length, c.lengthAfter);
        EXPECT_EQ(gameState.score, c.score + 10);
        EXPECT_EQ(gameState.levelIndex, c.levelAfter);
        EXPECT_FALSE(IsBlocked({0, 0, 800, 600}, gameState.food.x, gameState.food.y, 10));
        // More foods and moves at the limit: nothing spills past the last entry (which would
        // land on the fields after the cells).
        for (int k = 0; k < 40; ++k) {
            gameState.food = gameState.serpent.cells[0];
            StepGame(recorder::Window());
            ASSERT_EQ(gameState.serpent.length, MAX_SERPENT_LENGTH) << "tick " << k;
            ASSERT_EQ(gameState.serpent.heading, DIR_RIGHT);
        }
        EXPECT_EQ(gameState.serpent.cells[0], (CellPos{710, 20}));
        EXPECT_EQ(gameState.serpent.cells[41], (CellPos{300, 20}));
        EXPECT_EQ(gameState.serpent.cells[MAX_SERPENT_LENGTH], (CellPos{0, 0}));
        EXPECT_EQ(gameState.score, c.score + 410);
    }
}

// Whatever `length` holds, the loops stay within the 512 entries.
TEST_F(Tick, LengthPastTheCapacityStaysWithinTheCells) {
    gameState.serpent.cells[0] = {300, 20};
    gameState.serpent.length = 100000;
    gameState.food = {500, 500};
    StepGame(recorder::Window());
    EXPECT_EQ(gameState.serpent.cells[0], (CellPos{310, 20}));
    EXPECT_EQ(gameState.food, (CellPos{500, 500}));
    EXPECT_EQ(gameState.score, 0);
    ResetSerpent(false);
    EXPECT_EQ(gameState.serpent.cells[MAX_SERPENT_LENGTH], START_CELL);
    EXPECT_EQ(gameState.food, FOOD_HIDDEN);
}
