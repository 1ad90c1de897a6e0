// The title menu: its hit rectangles, the hover frame and what a click on each entry does.
#include "view/menu.h"
#include "app/menu_actions.h"
#include "app/screens.h"
#include "program_test.h"
#include "res/resource.h"

namespace program_test {
namespace {

using MenuTest = ProgramTest;

// A frame without the highlight is expected in this colour, whether it was drawn over or never
// drawn.
constexpr COLORREF BLACK = MENU_ERASING_COLOUR;
constexpr COLORREF FRAME_GREEN = MENU_HIGHLIGHT_COLOUR;
constexpr COLORREF MARK = RGB(1, 2, 3);  // painted by the test, never by the program

// A point in the middle of each side of an entry's frame outline.
std::vector<POINT> FramePoints(int entry) {
    const RECT& f = MenuItemOf(entry).frame;
    // For entry 1, whose frame is (335, 240, 460, 285), the points are (397, 240), (335, 262),
    // (460, 262) and (397, 285). Those on the right and bottom use the rectangle's own edges, not
    // one pixel less, because the outline is expected on them.
    const LONG midX = (f.left + f.right) / 2;
    const LONG midY = (f.top + f.bottom) / 2;
    return {{midX, f.top}, {f.left, midY}, {f.right, midY}, {midX, f.bottom}};
}

class MenuFrames : public MenuTest {
protected:
    // The four points must agree, so a half-drawn or half-erased frame matches neither green nor
    // black and fails ExpectFrameOn.
    bool FrameIs(int entry, COLORREF colour) const {
        for (POINT p : FramePoints(entry)) {
            if (Pixel(p.x, p.y) != colour) {
                return false;
            }
        }
        return true;
    }
    // Only the entry given carries the green frame; 0: none does.
    void ExpectFrameOn(int framed) const {
        for (int entry = MENU_START; entry <= MENU_QUIT; ++entry) {
            EXPECT_TRUE(FrameIs(entry, entry == framed ? FRAME_GREEN : BLACK)) << "entry " << entry;
        }
    }
    // Marks the frame points of an entry, so that any later drawing there shows.
    void Mark(int entry) const {
        // Drawn straight onto the window, outside its painting, so the marks stay until the
        // program itself draws there: green then means a new frame, black an erased one.
        HDC dc = GetDC(mainWindow);
        for (POINT p : FramePoints(entry)) {
            SetPixel(dc, p.x, p.y, MARK);
        }
        ReleaseDC(mainWindow, dc);
    }
};

// Entry 0 stands for a point that hits no entry.
struct HitCase {
    POINT client;
    int entry;
};

// MenuHitTest takes the window and not a point, so the test moves the cursor and asks 1 ms later,
// before the next move at 10 ms. The points straddle the edges: for entry 1, x 340 and 450 are in,
// 339 and 451 out; y 251 and 284 are in, 250 and 285 out. Each later entry lies 50 lower.
TEST_F(MenuTest, HitTestFollowsTheFourRectangles) {
    const HitCase cases[] = {
        {{340, 251}, 1}, {{339, 260}, 0}, {{450, 260}, 1}, {{451, 260}, 0}, {{345, 250}, 0},
        {{345, 284}, 1}, {{345, 285}, 0}, {{345, 292}, 0}, {{345, 300}, 0}, {{345, 301}, 2},
        {{345, 334}, 2}, {{345, 335}, 0}, {{345, 351}, 3}, {{345, 384}, 3}, {{345, 390}, 0},
        {{345, 401}, 4}, {{450, 434}, 4}, {{450, 435}, 0}, {{200, 100}, 0}, {{700, 420}, 0},
    };
    std::vector<int> found;
    RunProgram([&] {
        Time at = Ms(100);
        for (const HitCase& c : cases) {
            MoveClient(at, c.client);
            At(at + Ms(1), [&] { found.push_back(MenuHitTest(mainWindow)); });
            at += Ms(10);
        }
        Host().StopAt(at);
    });
    ASSERT_EQ(found.size(), std::size(cases));
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i], cases[i].entry)
            << "at (" << cases[i].client.x << ", " << cases[i].client.y << ")";
    }
}

// Entry n's frame has its top edge at 50 n + 190 and holds the hit rectangle strictly inside,
// so that the frame lines themselves are no entry; the label starts inside the frame too.
TEST(MenuTable, EachFrameSurroundsItsHitRectangleAndLabel) {
    for (int entry = MENU_START; entry <= MENU_QUIT; ++entry) {
        const MenuItem& item = MenuItemOf(entry);
        SCOPED_TRACE("entry " + std::to_string(entry));
        EXPECT_EQ(item.id, entry);
        // Entry 1 spans 240 to 285 and entry 4 spans 390 to 435, with 5 between the bottom of one
        // frame and the top of the next.
        EXPECT_EQ(item.frame.top, 50 * entry + 190);
        EXPECT_EQ(item.frame.left, 335);
        EXPECT_EQ(item.frame.right, 460);
        EXPECT_EQ(item.frame.bottom, item.frame.top + 45);
        EXPECT_GT(item.hit.left, item.frame.left);
        EXPECT_LT(item.hit.right, item.frame.right);
        EXPECT_GT(item.hit.top, item.frame.top);
        EXPECT_LT(item.hit.bottom, item.frame.bottom);
        EXPECT_GT(item.x, item.frame.left);
        EXPECT_GT(item.y, item.frame.top);
    }
}

// Drawing happens when the cursor reaches an entry other than highlightedEntry, and a gap does not
// reset that variable. So 1, gap, 1 draws nothing, and moving on to 2 erases frame 1 and draws
// frame 2.
TEST_F(MenuFrames, TheFrameFollowsTheCursorAndOnlyAChangeOfEntryDraws) {
    RunProgram([&] {
        At(Ms(100), [&] {
            ExpectFrameOn(0);
            EXPECT_EQ(highlightedEntry, 0);
        });
        MoveClient(Ms(200), EntryPoint(1));
        At(Ms(300), [&] {
            ExpectFrameOn(1);
            EXPECT_EQ(highlightedEntry, 1);
            Mark(1);
        });
        MoveClient(Ms(400), {395, 292});  // the gap between entries 1 and 2
        At(Ms(500), [&] {
            EXPECT_TRUE(FrameIs(1, MARK)) << "moving into the gap draws nothing";
            EXPECT_EQ(highlightedEntry, 1);
        });
        MoveClient(Ms(600), EntryPoint(1));
        At(Ms(700),
           [&] { EXPECT_TRUE(FrameIs(1, MARK)) << "back on the same entry draws nothing"; });
        MoveClient(Ms(800), EntryPoint(2));
        At(Ms(900), [&] {
            // This wants entry 1 black, so its marks must have been drawn over as well.
            ExpectFrameOn(2);
            EXPECT_EQ(highlightedEntry, 2);
        });
        Host().StopAt(Ms(1000));
    });
}

// highlightedEntry outlives the game, while the new title is painted without a frame. The way back
// is by keyboard and the cursor still rests on entry 1, so there is no change to draw; going to 2
// and back to 1 brings its frame back.
TEST_F(MenuFrames, AfterAGameTheEntryHighlightedLastDrawsNothingUntilAnotherIsHovered) {
    constexpr Time BACK = Tick(2) + GAME_OVER_CUE + Ms(500);  // the crash is at Tick(2)
    RunProgram([&] {
        MoveClient(Ms(500), EntryPoint(1));
        ClickEntry(CLICK, MENU_START);
        Host().KeyAt(GO + Ms(100), VK_UP);  // (20, 10), (20, 0), blocked
        ChooseMainMenu(BACK);
        At(BACK + Ms(300), [&] {
            EXPECT_EQ(Screen(), MenuWndProc);
            EXPECT_EQ(highlightedEntry, 1);
            ExpectFrameOn(0);
        });
        MoveClient(BACK + Ms(400), EntryPoint(2));
        At(BACK + Ms(600), [&] { ExpectFrameOn(2); });
        MoveClient(BACK + Ms(700), EntryPoint(1));
        At(BACK + Ms(900), [&] { ExpectFrameOn(1); });
        Host().StopAt(BACK + Ms(1000));
    });
}

// The help dialog opens over the framed entry; when it closes, the main window repaints what it
// covered (erased first): the frame is gone there, the labels are back, the rest is untouched.
TEST_F(MenuFrames, ClosingTheHelpDialogErasesTheFrameItCoveredAndRepaintsTheLabels) {
    constexpr COLORREF WHITE = MENU_LABEL_COLOUR;
    constexpr RECT LABEL_2{345, 300, 450, 330};
    constexpr POINT OUTSIDE{5, 5};
    RECT covered{};  // the dialog's client, in the main window's client coordinates
    RunProgram([&] {
        MoveClient(Ms(500), EntryPoint(MENU_HELP));
        ClickEntry(CLICK, MENU_HELP);  // the cursor stays on entry 2, and so does its frame
        At(CLICK + Ms(100), [&] {
            HWND dialog = GetActiveWindow();
            // A failed ASSERT leaves this callback, not the whole test: the program runs on and
            // the later callbacks still happen, with covered still empty.
            ASSERT_NE(dialog, mainWindow);
            // The client rectangle starts at (0, 0) of the dialog. Going through screen
            // coordinates turns its two corners into main-window ones, so that it can be compared
            // with the frame and scanned with AnyPixel.
            GetClientRect(dialog, &covered);
            POINT corners[2] = {{covered.left, covered.top}, {covered.right, covered.bottom}};
            for (POINT& corner : corners) {
                ClientToScreen(dialog, &corner);
                ScreenToClient(mainWindow, &corner);
            }
            covered = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
            const RECT& frame = MenuItemOf(MENU_HELP).frame;
            ASSERT_TRUE(covered.left < frame.left && covered.right > frame.right &&
                        covered.top < frame.top && covered.bottom > frame.bottom)
                << "the frame of entry 2 lies under the dialog";
            // Read from the main window although the dialog lies over it. The frame has to be
            // there now for its absence afterwards to mean anything.
            ASSERT_TRUE(FrameIs(MENU_HELP, FRAME_GREEN));
            ASSERT_TRUE(covered.left > OUTSIDE.x && covered.top > OUTSIDE.y);
            // Over the label and outside the dialog, so that a repaint there shows.
            HDC dc = GetDC(mainWindow);
            HBRUSH mark = CreateSolidBrush(MARK);
            FillRect(dc, &LABEL_2, mark);
            DeleteObject(mark);
            SetPixel(dc, OUTSIDE.x, OUTSIDE.y, MARK);
            ReleaseDC(mainWindow, dc);
        });
        Host().KeyAt(CLICK + Ms(200), VK_RETURN);  // OK
        At(CLICK + Ms(300), [&] {
            EXPECT_EQ(VisibleSurfaceCount(), 1);
            EXPECT_FALSE(AnyPixel(covered, FRAME_GREEN));
            // The letters cover only part of the filled LABEL_2, so painting the label without
            // erasing would leave marks between them.
            EXPECT_FALSE(AnyPixel(covered, MARK)) << "erased before the repaint";
            EXPECT_TRUE(AnyPixel(LABEL_2, WHITE)) << "the label is painted again";
            EXPECT_TRUE(PixelIs(OUTSIDE.x, OUTSIDE.y, MARK))
                << "outside the dialog nothing is redrawn";
            EXPECT_EQ(highlightedEntry, MENU_HELP) << "the frame comes back only on another entry";
        });
        Host().StopAt(CLICK + Ms(400));
    });
}

// The second click comes when the intro is already under way. One STOP and one ready cue, timed
// from the first click, show that it neither restarts nor delays the intro.
TEST_F(MenuTest, TheStartEntryStopsTheMusicAndASecondClickDoesNothing) {
    RunProgram([&] {
        ClickEntry(CLICK, MENU_START);
        ClickEntry(CLICK + Ms(100), MENU_START);
        At(CLICK + Ms(200), [&] { EXPECT_EQ(Screen(), IntroWndProc); });
        Host().StopAt(GO + Ms(100));
    });
    EXPECT_EQ(SoundsWith(Sounds(), STOP).size(), 1u);
    std::vector<SoundLogEntry> ready = SoundsWith(Sounds(), CUE, IDW_READY);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0].at, READY);
}

TEST_F(MenuTest, TheHelpEntryOpensTheHelpDialogWhileTheHoverGoesOn) {
    HWND dialog = NULL;
    RunProgram([&] {
        ClickEntry(CLICK, MENU_HELP);
        At(CLICK + Ms(100), [&] {
            dialog = GetActiveWindow();
            EXPECT_NE(dialog, mainWindow);
            EXPECT_EQ(VisibleSurfaceCount(), 2);
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 1000));  // IDC_HELP_OK
            // Unlike the Esc box in a game, this dialog disables the main window, yet the
            // highlight still moves to entry 4 below.
            EXPECT_FALSE(IsWindowEnabled(mainWindow));
        });
        MoveClient(CLICK + Ms(200), EntryPoint(4));
        At(CLICK + Ms(400), [&] { EXPECT_EQ(highlightedEntry, 4); });
        Host().KeyAt(CLICK + Ms(500), VK_ESCAPE);
        At(CLICK + Ms(600), [&] { EXPECT_TRUE(IsWindow(dialog)) << "Esc leaves it open"; });
        Host().KeyAt(CLICK + Ms(700), VK_RETURN);
        At(CLICK + Ms(800), [&] {
            EXPECT_FALSE(IsWindow(dialog));
            EXPECT_EQ(VisibleSurfaceCount(), 1);
            EXPECT_EQ(Screen(), MainWndProc);
        });
        Host().StopAt(CLICK + Ms(1000));
    });
    // The one entry is the start of the title music; opening and closing the dialog adds neither a
    // stop nor a restart.
    EXPECT_EQ(Sounds().size(), 1u) << "the title music plays on";
}

TEST_F(MenuTest, TheWebPageEntryHandsTheBuildsAddressToTheShell) {
    RunProgram([&] {
        ClickEntry(CLICK, MENU_WEB_PAGE);
        At(CLICK + Ms(100), [&] { EXPECT_EQ(Screen(), MainWndProc); });
        Host().StopAt(CLICK + Ms(200));
    });
    ASSERT_EQ(Host().UrlLog().size(), 1u);
    EXPECT_EQ(Host().UrlLog()[0].url, AUTHOR_WEB_PAGE);
    // With start position 0, rfind can match only at the beginning, so this tests for a prefix.
    EXPECT_EQ(Host().UrlLog()[0].url.rfind("http", 0), 0u);
    EXPECT_EQ(Sounds().size(), 1u);
}

// The script sets no StopAt: the click itself must end the run, at CLICK exactly and long before
// RunProgram's limit.
TEST_F(MenuTest, TheQuitEntryEndsWinMainWithZeroAndLeavesTheMusicPlaying) {
    int code = RunProgram([&] { ClickEntry(CLICK, MENU_QUIT); });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(Host().StoppedByLimit());
    EXPECT_EQ(Host().VirtualNow(), CLICK);
    EXPECT_TRUE(SoundsWith(Sounds(), STOP).empty());
}

// (395, 292) lies between entry 1, which ends at y 284, and entry 2, which begins at 301; (600,
// 500) is to the right of and below the whole menu. The check waits until 2 s past READY, when a
// started game would have left the title.
TEST_F(MenuTest, AClickOutsideTheEntriesDoesNothing) {
    RunProgram([&] {
        ClickClient(CLICK, {395, 292});
        ClickClient(CLICK + Ms(100), {600, 500});
        At(READY + Ms(2000), [&] {
            EXPECT_EQ(Screen(), MainWndProc);
            EXPECT_EQ(VisibleSurfaceCount(), 1);
        });
        Host().StopAt(READY + Ms(2100));
    });
    EXPECT_EQ(Sounds().size(), 1u);
    EXPECT_TRUE(Host().UrlLog().empty());
}

}  // namespace
}  // namespace program_test
