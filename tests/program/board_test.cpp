// The board's pixels: border, walls, food and serpent drawn by the program's own routines into
// windows of a chosen client size; and what the two kinds of repaint leave of the serpent.
#include "view/board.h"
#include "game/levels.h"
#include "program_test.h"
#include "view/menu.h"
#include "view/serpent.h"
#include "window_fixture.h"

namespace program_test {
namespace {

// The board's colours are the program's own (view/board.h, view/serpent.h).
constexpr COLORREF BLACK = RGB(0, 0, 0);           // the class background
constexpr COLORREF FOOD_RIM = RGB(255, 255, 255);  // the white stock pen

// Windows of an exact client size (popups have no frame) on the headless host. The board's
// geometry comes from one window; the drawing can go to a larger canvas, so that the bricks
// that fall outside the board's client area can still be seen.
class BoardTest : public WindowFixture<> {
protected:
    void TearDown() override {
        if (canvasDC != NULL) {
            ReleaseDC(canvas, canvasDC);
        }
        WindowFixture::TearDown();
    }
    HWND MakeWindow(int width, int height) {
        HWND window = WindowFixture::MakeWindow(width, height);
        RECT client;
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, width);
        EXPECT_EQ(client.bottom, height);
        return window;
    }
    // A black 900 x 700 canvas to draw on.
    HDC Canvas() {
        canvas = MakeWindow(900, 700);
        canvasDC = GetDC(canvas);
        RECT all = {0, 0, 900, 700};
        FillRect(canvasDC, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
        return canvasDC;
    }
    COLORREF At(int x, int y) const { return GetPixel(canvasDC, x, y); }
    ::testing::AssertionResult CanvasPixelIs(int x, int y, COLORREF expected) const {
        return test_support::ColourAt(x, y, At(x, y), expected);
    }
    // A brick with its top-left corner at (x, y): grey fill inside, darker outline on top.
    bool BrickAt(int x, int y) const {
        return At(x + 5, y + 5) == BRICK_FILL && At(x + 5, y + 1) == BRICK_OUTLINE;
    }
    // The canvas from (x, y) on as rows of characters: each colour of `legend` as its character,
    // any other colour as '?'.
    std::string Art(int x, int y, int width, int height,
                    const std::vector<std::pair<char, COLORREF>>& legend) const {
        std::string art;
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                char mark = '?';
                for (const auto& [character, colour] : legend) {
                    if (At(x + column, y + row) == colour) {
                        mark = character;
                    }
                }
                art += mark;
            }
            art += '\n';
        }
        return art;
    }
    int CountPixels(COLORREF colour, int width, int height) const {
        int count = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                count += At(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }

    HWND canvas = NULL;
    HDC canvasDC = NULL;
};

struct BorderCase {
    int width;
    int height;
    int rightColumn;
    int bottomRow;
};

void PrintTo(const BorderCase& c, std::ostream* os) {
    *os << c.width << " x " << c.height;
}

class BorderTest : public BoardTest, public ::testing::WithParamInterface<BorderCase> {};

// 81 bricks in each row (x = 0 to 800) and 61 in each column (y = 0 to 600); the right column
// and the bottom row stand at right - 10 and bottom - 10.
TEST_P(BorderTest, RowsOf81AndColumnsOf61Bricks) {
    const BorderCase c = GetParam();
    HWND board = MakeWindow(c.width, c.height);
    HDC dc = Canvas();
    PaintBoard(board, dc, FOOD_HIDDEN.x, FOOD_HIDDEN.y, LEVEL_TABLE, 0);

    for (int j = 0; j <= 60; ++j) {
        EXPECT_TRUE(BrickAt(0, 10 * j)) << "left column, y " << 10 * j;
        EXPECT_TRUE(BrickAt(c.rightColumn, 10 * j)) << "right column, y " << 10 * j;
    }
    EXPECT_TRUE(CanvasPixelIs(5, 615, BLACK)) << "no 62nd brick in the left column";
    EXPECT_TRUE(CanvasPixelIs(c.rightColumn + 5, 615, BLACK));

    // The rows are drawn before the columns, which cover their ends; x = 800 is the 81st brick,
    // outside the client and right of the right column.
    for (int x = 10; x + 10 <= c.rightColumn; x += 10) {
        EXPECT_TRUE(BrickAt(x, 0)) << "top row, x " << x;
        EXPECT_TRUE(BrickAt(x, c.bottomRow)) << "bottom row, x " << x;
    }
    for (int y : {0, c.bottomRow}) {
        EXPECT_TRUE(CanvasPixelIs(806, y + 5, BRICK_FILL))
            << "the 81st brick of the row at y " << y;
        EXPECT_TRUE(CanvasPixelIs(808, y + 5, BRICK_OUTLINE));
        EXPECT_TRUE(CanvasPixelIs(815, y + 5, BLACK)) << "no 82nd brick";
    }
    EXPECT_FALSE(BrickAt(10, c.bottomRow - 10)) << "nothing inside the border";
}

INSTANTIATE_TEST_SUITE_P(ClientSizes, BorderTest,
                         ::testing::Values(BorderCase{800, 600, 790, 590},
                                           BorderCase{805, 603, 795, 593}));

struct WallRun {
    bool vertical;
    int at;  // x of a vertical run, y of a horizontal one
    int from;
    int to;  // the last brick's coordinate along the run
};

struct WallCase {
    int levelIndex;
    std::vector<WallRun> runs;
};

void PrintTo(const WallCase& c, std::ostream* os) {
    *os << "level " << c.levelIndex + 1;
}

class WallTest : public BoardTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallTest, TheLevelsWallBricksAndNoOthers) {
    const WallCase& c = GetParam();
    HWND board = MakeWindow(800, 600);
    HDC dc = Canvas();
    PaintBoard(board, dc, FOOD_HIDDEN.x, FOOD_HIDDEN.y, LEVEL_TABLE, c.levelIndex);

    int expected = 0;
    for (const WallRun& run : c.runs) {
        for (int along = run.from; along <= run.to; along += 10) {
            int x = run.vertical ? run.at : along;
            int y = run.vertical ? along : run.at;
            EXPECT_TRUE(BrickAt(x, y)) << "(" << x << ", " << y << ")";
            ++expected;
        }
    }
    int inside = 0;
    for (int y = 10; y <= 580; y += 10) {
        for (int x = 10; x <= 780; x += 10) {
            inside += BrickAt(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(inside, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, WallTest,
    ::testing::Values(WallCase{0, {{false, 310, 170, 640}}},  // 48 bricks
                      WallCase{1, {{true, 170, 130, 480}, {true, 650, 130, 480}}},
                      WallCase{7,
                               {{true, 250, 70, 240},
                                {false, 250, 90, 240},
                                {true, 410, 70, 540},
                                {true, 570, 370, 540},
                                {false, 370, 580, 720}}}));  // (570, 370) lies in two walls

TEST_F(BoardTest, TheFoodIsARedDiscWithAWhiteRimAndHiddenFoodShowsNothing) {
    HWND board = MakeWindow(800, 600);
    HDC dc = Canvas();
    PaintBoard(board, dc, FOOD_HIDDEN.x, FOOD_HIDDEN.y, LEVEL_TABLE, 0);
    EXPECT_EQ(CountPixels(FOOD_FILL, 900, 700), 0);
    EXPECT_EQ(CountPixels(FOOD_RIM, 900, 700), 0);

    PaintBoard(board, dc, 400, 200, LEVEL_TABLE, 0);
    EXPECT_TRUE(CanvasPixelIs(405, 205, FOOD_FILL));
    EXPECT_TRUE(CanvasPixelIs(405, 200, FOOD_RIM));
    EXPECT_TRUE(CanvasPixelIs(400, 200, BLACK)) << "a disc, not a square";
    EXPECT_GT(CountPixels(FOOD_FILL, 900, 700), 20);
}

std::string Lines(std::initializer_list<const char*> rows) {
    std::string art;
    for (const char* row : rows) {
        art += row;
        art += '\n';
    }
    return art;
}

// The 3-pixel pens are centred on the outlines: a 10 x 10 brick is 12 x 12 with a 6 x 6 inside,
// and neighbouring bricks join into one continuous outline four pixels wide.
TEST_F(BoardTest, TheBordersTopLeftCornerPixelByPixel) {
    HWND board = MakeWindow(800, 600);
    HDC dc = Canvas();
    PaintBoard(board, dc, FOOD_HIDDEN.x, FOOD_HIDDEN.y, LEVEL_TABLE, 0);
    const std::vector<std::pair<char, COLORREF>> legend = {
        {'.', BLACK}, {'#', BRICK_OUTLINE}, {'o', BRICK_FILL}};
    // clang-format off
    EXPECT_EQ(Art(0, 0, 24, 24, legend),
              Lines({
                  "########################",
                  "########################",
                  "##oooooo####oooooo####oo",
                  "##oooooo####oooooo####oo",
                  "##oooooo####oooooo####oo",
                  "##oooooo####oooooo####oo",
                  "##oooooo####oooooo####oo",
                  "##oooooo####oooooo####oo",
                  "########################",
                  "########################",
                  "########################",
                  "###########.............",
                  "##oooooo###.............",
                  "##oooooo###.............",
                  "##oooooo###.............",
                  "##oooooo###.............",
                  "##oooooo###.............",
                  "##oooooo###.............",
                  "###########.............",
                  "###########.............",
                  "###########.............",
                  "###########.............",
                  "##oooooo###.............",
                  "##oooooo###.............",
              }));
    // clang-format on
}

// The food: a red disc with a one-pixel white rim, inside its 10 x 10 cell.
TEST_F(BoardTest, TheFoodPixelByPixel) {
    HWND board = MakeWindow(800, 600);
    HDC dc = Canvas();
    PaintBoard(board, dc, 400, 200, LEVEL_TABLE, 0);
    // clang-format off
    EXPECT_EQ(Art(399, 199, 12, 12, {{'.', BLACK}, {'#', FOOD_RIM}, {'o', FOOD_FILL}}),
              Lines({
                  "............",
                  "....####....",
                  "...#oooo#...",
                  "..#oooooo#..",
                  ".#oooooooo#.",
                  ".#oooooooo#.",
                  ".#oooooooo#.",
                  ".#oooooooo#.",
                  "..#oooooo#..",
                  "...#oooo#...",
                  "....####....",
                  "............",
              }));
    // clang-format on
}

// The hover frame's top-left corner: a 3-pixel line centred on the outline (335, 240) ...,
// its joins as full 3 x 3 squares.
TEST_F(BoardTest, TheHoverFramesCornerPixelByPixel) {
    HWND board = MakeWindow(800, 600);
    canvas = board;
    canvasDC = GetDC(board);
    RECT all = {0, 0, 800, 600};
    FillRect(canvasDC, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    DrawEntryFrame(board, 240, SERPENT_OUTLINE);
    // clang-format off
    EXPECT_EQ(Art(332, 237, 7, 7, {{'.', BLACK}, {'#', SERPENT_OUTLINE}}),
              Lines({
                  ".......",
                  ".......",
                  "..#####",
                  "..#####",
                  "..#####",
                  "..###..",
                  "..###..",
              }));
    // clang-format on
    EXPECT_EQ(CountPixels(SERPENT_OUTLINE, 800, 600), 128 * 48 - 122 * 42);
}

class SerpentTest : public BoardTest {
protected:
    bool CellShowsSerpent(HWND window, CellPos cell) const {
        HDC dc = GetDC(window);
        bool shown = GetPixel(dc, cell.x + 5, cell.y + 5) == SERPENT_FILL &&
                     GetPixel(dc, cell.x + 5, cell.y + 1) == SERPENT_OUTLINE;
        ReleaseDC(window, dc);
        return shown;
    }
    bool CellAllBlack(HWND window, CellPos cell) const {
        HDC dc = GetDC(window);
        bool black = true;
        for (int y = cell.y; y < cell.y + 10; ++y) {
            for (int x = cell.x; x < cell.x + 10; ++x) {
                black = black && GetPixel(dc, x, y) == BLACK;
            }
        }
        ReleaseDC(window, dc);
        return black;
    }
};

TEST_F(SerpentTest, SixSquaresThenTheTrailingCellBlack) {
    HWND board = MakeWindow(800, 600);
    Serpent& serpent = gameState.serpent;
    serpent.length = 5;
    for (int i = 0; i <= 5; ++i) {
        serpent.cells[i] = {100 - 10 * i, 100};
    }
    DrawSerpent(board);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(CellShowsSerpent(board, serpent.cells[i])) << "cell " << i;
    }
    EXPECT_TRUE(CellAllBlack(board, serpent.cells[5]));
}

// A serpent square is 12 x 12 with its corner pixels cut, a 6 x 6 inside; the black square over
// the trailing cell is 12 x 12 and takes off the head's right side where the two overlap.
TEST_F(SerpentTest, AHeadAndTheTrailingSquarePixelByPixel) {
    HWND board = MakeWindow(800, 600);
    canvas = board;
    canvasDC = GetDC(board);
    RECT all = {0, 0, 800, 600};
    FillRect(canvasDC, &all, (HBRUSH)GetStockObject(DKGRAY_BRUSH));
    Serpent& serpent = gameState.serpent;
    serpent.length = 1;
    serpent.cells[0] = {100, 100};
    serpent.cells[1] = {110, 100};
    DrawSerpent(board);
    const COLORREF GREY = RGB(64, 64, 64);
    // clang-format off
    EXPECT_EQ(Art(98, 98, 24, 14, {{'-', GREY}, {'.', BLACK}, {'#', SERPENT_OUTLINE}, {'o', SERPENT_FILL}}),
              Lines({
                  "------------------------",
                  "--#########............-",
                  "-##########............-",
                  "-##########............-",
                  "-###oooooo#............-",
                  "-###oooooo#............-",
                  "-###oooooo#............-",
                  "-###oooooo#............-",
                  "-###oooooo#............-",
                  "-###oooooo#............-",
                  "-##########............-",
                  "-##########............-",
                  "--#########............-",
                  "------------------------",
              }));
    // clang-format on
}

TEST_F(SerpentTest, TheBlackSquareCoversASerpentSquareCompletely) {
    HWND board = MakeWindow(800, 600);
    ResetSerpent(false);  // every cell on START_CELL
    DrawSerpent(board);
    // The square and its pen's reach outside the cell, one pixel on every side.
    HDC dc = GetDC(board);
    for (int y = START_CELL.y - 2; y < START_CELL.y + 12; ++y) {
        for (int x = START_CELL.x - 2; x < START_CELL.x + 12; ++x) {
            EXPECT_EQ(GetPixel(dc, x, y), BLACK) << x << ", " << y;
        }
    }
    ReleaseDC(board, dc);
}

using RepaintTest = ProgramTest;

// A step's own repaint leaves the serpent standing; an erasing one wipes it off until the next
// step draws it again.
TEST_F(RepaintTest, AnErasingRepaintRemovesTheSerpentANonErasingOneKeepsIt) {
    constexpr RECT CLIENT = {0, 0, 801, 601};
    auto serpentShown = [&] { return AnyPixel(CLIENT, SERPENT_FILL); };
    auto poke = [&](Time at) { MoveClient(at, {700, 550}); };  // lets the loop repaint
    RunProgram([&] {
        ClickEntry(CLICK, 1);
        At(AfterTick(5), [&] {
            // Drawn before the move: the head as it stood, now cells[1].
            EXPECT_TRUE(PixelIs(gameState.serpent.cells[1].x + 5, gameState.serpent.cells[1].y + 5,
                                SERPENT_FILL));
            InvalidateRect(mainWindow, NULL, FALSE);
        });
        poke(AfterTick(5) + Ms(1));
        At(AfterTick(5) + Ms(2), [&] {
            EXPECT_TRUE(serpentShown());
            InvalidateRect(mainWindow, NULL, TRUE);
        });
        poke(AfterTick(5) + Ms(3));
        At(AfterTick(5) + Ms(4), [&] {
            EXPECT_FALSE(serpentShown());
            EXPECT_TRUE(PixelIs(5, 5, BRICK_FILL)) << "the board is painted again";
        });
        At(AfterTick(6), [&] { EXPECT_TRUE(serpentShown()); });
        Host().StopAt(BetweenTicks(6));
    });
}

}  // namespace
}  // namespace program_test
