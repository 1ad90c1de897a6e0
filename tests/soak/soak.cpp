// The whole program soaked on the headless host: sessions of WinMain, each with its own seed, an
// autopilot that plays (towards the food, with random steering, Ctrl taps, Esc and both
// answers), clicks and moves anywhere, takes every menu entry and every dialog answer, the close
// box and quit requests, and ends each session with one of the ways out. After every dispatched
// message the program's invariants are checked; a failure names its seed and step, and
// "--seed S" replays that session alone.
//
//   korvel_soak [--hours H] [--workers W] [--base B] [--session-minutes M]
//   korvel_soak --seed S [--session-minutes M] [--keep-going 1]   (one session; 1: no way out
//                                                                  is taken before M minutes)
//   ... [--demo-dir D]    where failing sessions leave their demos (default: the current folder)
//   ... --seed S --demo FILE                                        (records that session in FILE)
//
// Every session is recorded as a demo (win32/demo/); a session that fails keeps its demo,
// soak-SEED.kdemo, which `korvel --verify` or `korvel --replay` plays back up to the failure.
//
// Sessions run in forked processes (the program's globals start fresh, as in a real start);
// W workers share H virtual hours.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/screens.h"
#include "game/game_state.h"
#include "game/levels.h"
#include "res/resource.h"
#include "view/menu.h"
#include "view/status_line.h"
#include "win32/demo/recording_host.h"
#include "win32/gdi/device_context.h"
#include "win32/headless/headless_host.h"
#include "win32/user/dispatch_observer.h"
#include "win32/win32.h"

namespace {

// Each of the headless host's logs keeps at most this many entries (--log-limit; 0: all).
std::size_t logLimit = 256;

// The session's demo: where it goes, and the recording host of this process (not owned).
std::string demoDir = ".";
std::string demoFile;  // --demo: this file, kept whatever the outcome
win32::host::demo::RecordingHost* recorder = nullptr;

std::string DemoPath(std::uint64_t seed) {
    return demoFile.empty() ? demoDir + "/soak-" + std::to_string(seed) + ".kdemo" : demoFile;
}

using win32::host::HeadlessHost;
using win32::host::kMillisecond;
using win32::host::Time;

constexpr Time kSecond = 1000 * kMillisecond;
constexpr Time kMinute = 60 * kSecond;
constexpr Time kEndingGrace = 30 * kSecond;  // an ending action has ended the program by then
constexpr int kFoodMargin = 10;

// What a session reports to the worker that ran it.
struct SessionStats {
    std::int64_t virtualNanoseconds = 0;
    std::int64_t games = 0;
    std::int64_t steps = 0;     // game steps (TIMER_TICK messages)
    std::int64_t messages = 0;  // dispatched messages, each followed by the checks
    std::int32_t bestScore = 0;
    long peakRssKb = 0;
    long rssAtFirstMinuteKb = 0;
    long heapAtFirstMinuteKb = 0;  // bytes the program holds on the heap (not what it freed)
    long heapAtEndKb = 0;
};

long HeapInUseKb() {
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

long CurrentRssKb() {
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class Session {
public:
    Session(std::uint64_t seed, Time length, bool keepGoing)
        : seed_(seed), length_(length), keepGoing_(keepGoing), random_(seed) {}

    SessionStats Run();

private:
    [[noreturn]] void Fail(const char* what);
    void Check(bool holds, const char* what) {
        if (!holds) {
            Fail(what);
        }
    }
    void AfterDispatch(const MSG& message, int depth);
    void Drive();
    void DriveMenu(Time now);
    void DrivePlay(Time now);
    void DriveDialog(Time now, HWND dialog);
    void Steer(Time now);
    // An action that must end the program. A quit request always does; any other action
    // was meant for the window active now and does not count if, before it landed, another
    // window (a dialog that came up meanwhile) took the input.
    void Ending(const char* how, bool certain = false) {
        if (!ending_) {
            ending_ = true;
            endingCertain_ = certain;
            endingTarget_ = GetActiveWindow();
            endingAt_ = host_->VirtualNow();
            endingHow_ = how;
        }
    }
    // Whether the autopilot may take a way out now (a memory run keeps one session going).
    bool MayEnd() const { return !keepGoing_ || host_->VirtualNow() >= length_; }
    int Roll(int sides) { return std::uniform_int_distribution<int>(0, sides - 1)(random_); }
    int VisibleSurfaces() const {
        int count = 0;
        for (auto id : host_->Surfaces()) {
            count += host_->SurfaceVisible(id) ? 1 : 0;
        }
        return count;
    }
    WNDPROC Screen() const {
        return IsWindow(main_) ? (WNDPROC)GetWindowLongA(main_, GWL_WNDPROC) : nullptr;
    }
    void ClickClient(Time at, HWND window, POINT client) {
        ClientToScreen(window, &client);
        host_->ClickAt(at, client.x, client.y);
    }
    void ClickAnywhere(Time at) {
        const SIZE screen = {1024, 768};
        host_->ClickAt(at, Roll(screen.cx), Roll(screen.cy));
    }
    // A click anywhere, which may hit a way out (a quit entry or button): only when the
    // autopilot may end the session, and then an end of the program is no surprise.
    void ClickSomewhere(Time at) {
        if (MayEnd()) {
            ClickAnywhere(at);
            mayHaveEnded_ = true;
        } else {
            MoveAnywhere(at);
        }
    }
    // The close box of the topmost window: an ownerless question box may lie under the main
    // window, whose close box ends the program.
    void CloseTopmost(Time at) {
        host_->CloseAt(at);
        mayHaveEnded_ = mayHaveEnded_ || MayEnd();
    }
    void MoveAnywhere(Time at) { host_->MoveMouseAt(at, Roll(1024), Roll(768)); }

    std::uint64_t seed_;
    Time length_;
    bool keepGoing_;
    std::mt19937_64 random_;
    HeadlessHost* host_ = nullptr;
    HWND main_ = nullptr;
    win32::host::SurfaceId mainSurface_ = 0;
    SessionStats stats_;
    int baselineObjects_ = -1;
    int baselineDcs_ = -1;
    WNDPROC lastScreen_ = nullptr;
    bool stepInThisGame_ = false;
    std::int64_t lastSteerStep_ = -1;
    bool ending_ = false;
    bool endingCertain_ = false;
    HWND endingTarget_ = nullptr;
    Time endingAt_ = 0;
    const char* endingHow_ = nullptr;
    HWND tabbed_ = nullptr;
    bool mayHaveEnded_ = false;
    Time nextMemorySample_ = kMinute;
};

void Session::Fail(const char* what) {
    std::fprintf(stderr,
                 "soak: FAILED: %s\n  seed %" PRIu64 ", message %" PRId64 " (game step %" PRId64
                 ", game %" PRId64 "), virtual time %.3f s\n  replay: korvel_soak --seed %" PRIu64
                 "\n",
                 what, seed_, stats_.messages, stats_.steps, stats_.games,
                 static_cast<double>(host_->VirtualNow()) / kSecond, seed_);
    if (recorder) {
        recorder->Flush();  // the demo holds the run up to here
        std::fprintf(stderr, "  demo: %s (korvel --verify or --replay plays it)\n",
                     DemoPath(seed_).c_str());
    }
    std::fflush(stderr);
    _exit(2);
}

void Session::AfterDispatch(const MSG& message, int depth) {
    ++stats_.messages;
    if (!IsWindow(main_)) {
        return;  // the program is on its way out
    }
    const WNDPROC screen = Screen();
    if (screen == IntroWndProc && lastScreen_ != IntroWndProc) {
        ++stats_.games;
        stepInThisGame_ = false;
    }
    lastScreen_ = screen;
    if (message.hwnd == main_ && message.message == WM_TIMER && message.wParam == TIMER_TICK &&
        screen == PlayWndProc) {
        ++stats_.steps;
        stepInThisGame_ = true;
    }

    const GameState& g = gameState;
    stats_.bestScore = std::max(stats_.bestScore, g.score);
    Check(g.score >= 0 && g.score % 10 == 0, "the score is a multiple of 10");
    Check(g.levelIndex == std::min(g.score / 100, 9), "the level is min(score / 100, 9)");
    Check(g.serpent.length == std::min(5 + g.score / 5, MAX_SERPENT_LENGTH),
          "the length is min(5 + score / 5, 511)");
    Check(g.serpent.cells[0].x % CELL_SIZE == 0 && g.serpent.cells[0].y % CELL_SIZE == 0,
          "the head is on the grid");

    const int visible = VisibleSurfaces();
    if (depth == 1) {
        // No dialog is up and no handler is running: everything taken has been given back.
        if (baselineObjects_ < 0) {
            baselineObjects_ = win32::gdi::LiveObjectCount();
            baselineDcs_ = win32::gdi::OpenDCCount();
        }
        Check(win32::gdi::LiveObjectCount() == baselineObjects_,
              "GDI objects are back at their baseline between messages");
        Check(win32::gdi::OpenDCCount() == baselineDcs_, "no DC is held between messages");
        Check(visible == 1, "only the main window is visible when no dialog is up");
        if (screen == PlayWndProc && !(g.food.x == FOOD_HIDDEN.x && g.food.y == FOOD_HIDDEN.y)) {
            Check(!IsBlocked(ClientRectOf(main_), g.food.x, g.food.y, kFoodMargin),
                  "the food is clear of the walls while playing");
        }
    } else {
        Check(visible >= 1 && visible <= depth, "no stray visible window: one per modal loop");
    }
    if (screen == PlayWndProc && stepInThisGame_) {
        char expected[STATUS_TEXT_SIZE];
        wsprintfA(expected, "Korvel  第 %d 关  得分: %d  进度: %d/10", g.levelIndex + 1, g.score,
                  g.score < 1000 ? g.score / 10 % 10 : (g.score - 1000) / 10);
        char caption[STATUS_TEXT_SIZE] = {};
        GetWindowTextA(main_, caption, sizeof caption);
        Check(std::strcmp(caption, expected) == 0, "the caption is the status line");
    }
    if (host_->VirtualNow() >= nextMemorySample_) {
        if (nextMemorySample_ == kMinute) {
            stats_.rssAtFirstMinuteKb = CurrentRssKb();
            stats_.heapAtFirstMinuteKb = HeapInUseKb();
        }
        stats_.heapAtEndKb = HeapInUseKb();
        nextMemorySample_ += kMinute;
        stats_.peakRssKb = std::max(stats_.peakRssKb, CurrentRssKb());
    }
}

void Session::Steer(Time now) {
    // One turn a step: a second key before the step would be checked against the first one's
    // heading and could turn the serpent back onto itself.
    if (stats_.steps == lastSteerStep_) {
        return;
    }
    const Serpent& s = gameState.serpent;
    const CellPos head = s.cells[0];
    const ClientRect client = ClientRectOf(main_);
    struct Option {
        unsigned key;
        Direction direction;
        int dx;
        int dy;
    } const options[] = {{VK_UP, DIR_UP, 0, -1},
                         {VK_DOWN, DIR_DOWN, 0, 1},
                         {VK_LEFT, DIR_LEFT, -1, 0},
                         {VK_RIGHT, DIR_RIGHT, 1, 0}};
    const Option* best = nullptr;
    int bestDistance = 0;
    for (const Option& o : options) {
        if ((o.direction == DIR_UP && s.heading == DIR_DOWN) ||
            (o.direction == DIR_DOWN && s.heading == DIR_UP) ||
            (o.direction == DIR_LEFT && s.heading == DIR_RIGHT) ||
            (o.direction == DIR_RIGHT && s.heading == DIR_LEFT)) {
            continue;  // the serpent does not turn back
        }
        const int x = head.x + o.dx * CELL_SIZE;
        const int y = head.y + o.dy * CELL_SIZE;
        bool free = !IsBlocked(client, x, y, 0);
        for (int i = 1; free && i < TrailingIndex(s); ++i) {
            free = !(s.cells[i].x == x && s.cells[i].y == y);
        }
        const int distance = std::abs(gameState.food.x - x) + std::abs(gameState.food.y - y);
        // Ties go to the heading the serpent has (no needless turn), then to chance.
        const bool better = !best || distance < bestDistance ||
                            (distance == bestDistance && o.direction == s.heading) ||
                            (distance == bestDistance && best->direction != s.heading && Roll(2));
        if (free && better) {
            best = &o;
            bestDistance = distance;
        }
    }
    if (best && best->direction != s.heading) {
        host_->KeyAt(now + kMillisecond, best->key);
        lastSteerStep_ = stats_.steps;
    }
}

void Session::DriveMenu(Time now) {
    const int roll = Roll(1000);
    if (roll < 450) {
        ClickClient(now + kMillisecond, main_, {395, 267});  // start
    } else if (roll < 550) {
        ClickClient(now + kMillisecond, main_, {395, 317});  // help
    } else if (roll < 600) {
        ClickClient(now + kMillisecond, main_, {395, 367});  // the web page
    } else if (roll < 620 && !MayEnd()) {
        MoveAnywhere(now + kMillisecond);
    } else if (roll < 610) {
        ClickClient(now + kMillisecond, main_, {395, 417});  // quit
        Ending("the quit entry");
    } else if (roll < 615) {
        host_->CloseAt(now + kMillisecond);
        Ending("the close box on the title screen");
    } else if (roll < 620) {
        host_->QuitRequestAt(now + kMillisecond);
        Ending("a quit request on the title screen", true);
    } else if (roll < 820) {
        MoveAnywhere(now + kMillisecond);
    } else if (roll < 900) {
        ClickSomewhere(now + kMillisecond);  // the quit entry, maybe
    } else {
        host_->KeyAt(now + kMillisecond, "\x0D\x1B\x25\x26\x27\x28\x11W"[Roll(8)]);
    }
}

void Session::DrivePlay(Time now) {
    const int roll = Roll(10000);
    if (roll < 8700) {
        Steer(now);
    } else if (roll < 8800) {
        host_->KeyAt(now + kMillisecond, "\x25\x26\x27\x28WASD"[Roll(8)]);
    } else if (roll < 9000) {
        host_->KeyAt(now + kMillisecond, VK_CONTROL);
    } else if (roll < 9040) {
        host_->KeyAt(now + kMillisecond, VK_ESCAPE);
    } else if (roll < 9500) {
        MoveAnywhere(now + kMillisecond);
    } else if (roll < 9990) {
        ClickAnywhere(now + kMillisecond);
    } else if (!MayEnd()) {
        MoveAnywhere(now + kMillisecond);
    } else if (roll < 9995) {
        host_->CloseAt(now + kMillisecond);
        Ending("the close box while playing");
    } else {
        host_->QuitRequestAt(now + kMillisecond);
        Ending("a quit request while playing", true);
    }
}

void Session::DriveDialog(Time now, HWND dialog) {
    const bool gameOver = GetDlgItem(dialog, IDC_QUIT_GAME) != nullptr;
    const bool help = GetDlgItem(dialog, IDC_HELP_OK) != nullptr;
    const int roll = Roll(100);
    const Time at = now + kMillisecond;
    auto clickButton = [&](int id) {
        HWND button = GetDlgItem(dialog, id);
        RECT r;
        GetClientRect(button, &r);
        ClickClient(at, button, {r.right / 2, r.bottom / 2});
    };
    if (gameOver) {
        if (roll < 40) {
            host_->KeyAt(at, VK_RETURN);  // play again, where the focus starts
        } else if (roll < 55) {
            clickButton(IDC_PLAY_AGAIN);
        } else if (roll < 70) {
            host_->KeyAt(at, VK_TAB);
            host_->KeyAt(at + kMillisecond, VK_RETURN);  // the main menu
        } else if (roll < 80) {
            clickButton(IDC_MAIN_MENU);
        } else if (roll < 85 && !MayEnd()) {
            host_->KeyAt(at, VK_RETURN);
        } else if (roll < 83) {
            clickButton(IDC_QUIT_GAME);
            Ending("the game-over dialog's quit button");
        } else if (roll < 85) {
            host_->KeyAt(at, VK_TAB);
            host_->KeyAt(at + kMillisecond, VK_TAB);
            host_->KeyAt(at + 2 * kMillisecond, VK_RETURN);
            Ending("the game-over dialog's quit by keys");
        } else if (roll < 90) {
            host_->KeyAt(at, VK_ESCAPE);
        } else if (roll < 95) {
            ClickSomewhere(at);
        } else {
            CloseTopmost(at);
        }
    } else if (help) {
        if (roll < 40) {
            host_->KeyAt(at, VK_RETURN);
        } else if (roll < 60) {
            clickButton(IDC_HELP_OK);
        } else if (roll < 75) {
            host_->KeyAt(at, VK_ESCAPE);
        } else if (roll < 90) {
            ClickAnywhere(at);
        } else {
            CloseTopmost(at);
        }
    } else {
        // The question before quitting: OK quits, Cancel (or Esc, or the close box) plays on.
        if (roll < 20 && !MayEnd()) {
            host_->KeyAt(at, VK_ESCAPE);
        } else if (roll < 15) {
            if (tabbed_ != dialog) {
                host_->KeyAt(at, VK_RETURN);
                Ending("OK on the question before quitting");
            } else if (MayEnd()) {
                host_->KeyAt(at, VK_RETURN);  // OK or Cancel, whichever has the focus
                mayHaveEnded_ = true;
            }
        } else if (roll < 20) {
            clickButton(IDOK);
            Ending("a click on OK of the question before quitting");
        } else if (roll < 50) {
            host_->KeyAt(at, VK_ESCAPE);
        } else if (roll < 70) {
            clickButton(IDCANCEL);
        } else if (roll < 80) {
            CloseTopmost(at);
        } else if (roll < 90) {
            ClickSomewhere(at);
        } else {
            host_->KeyAt(at, VK_TAB);
            tabbed_ = dialog;  // the focus may be on Cancel now
        }
    }
}

void Session::Drive() {
    const Time now = host_->VirtualNow();
    if (ending_) {
        const HWND active = GetActiveWindow();
        if (!endingCertain_ && active && active != endingTarget_ && active != main_) {
            ending_ = false;  // a dialog came up and took the action
        } else {
            Check(now < endingAt_ + kEndingGrace, endingHow_);  // it has not ended the program
            host_->At(now + 100 * kMillisecond, [this] { Drive(); });
            return;
        }
    }
    if (now >= length_) {
        // Time is up: one of the ways out, whatever the screen.
        switch (Roll(3)) {
            case 0:
                host_->QuitRequestAt(now + kMillisecond);
                Ending("a quit request at the end of the session", true);
                break;
            case 1:
                host_->CloseAt(now + kMillisecond);
                if (VisibleSurfaces() == 1) {
                    Ending("the close box at the end of the session");
                } else {
                    mayHaveEnded_ = true;  // the main window may be the topmost one
                }
                break;
            default:
                host_->KeyAt(now + kMillisecond, VK_ESCAPE);
                host_->KeyAt(now + 2 * kMillisecond, VK_RETURN);  // OK, if the question came
                mayHaveEnded_ = true;
                break;
        }
    } else if (HWND active = GetActiveWindow(); active && active != main_ && IsWindow(active)) {
        DriveDialog(now, active);
    } else if (VisibleSurfaces() > 1 && Roll(3) == 0) {
        // A question box left under the main window (it has no owner, so the main window
        // can come up over it): bring it up from the desktop, so that it gets its answer too.
        for (auto id : host_->Surfaces()) {
            if (id != mainSurface_ && host_->SurfaceVisible(id)) {
                host_->FocusAt(now + kMillisecond, id);
                break;
            }
        }
    } else if (Screen() == MenuWndProc || Screen() == MainWndProc) {  // the class's: the title
        DriveMenu(now);
    } else if (Screen() == PlayWndProc) {
        DrivePlay(now);
    } else if (Roll(10) == 0) {
        MoveAnywhere(now + kMillisecond);  // the intro: only the mouse now and then
    }
    host_->At(now + (50 + Roll(200)) * kMillisecond, [this] { Drive(); });
}

SessionStats Session::Run() {
    win32::host::HeadlessOptions options;
    options.wallClockSeconds = 1'700'000'000 + static_cast<std::int64_t>(seed_ % 100'000'000);
    options.logLimit = logLimit;
    auto headless = std::make_unique<HeadlessHost>(options);
    host_ = headless.get();
    const std::string demoPath = DemoPath(seed_);
    if (std::FILE* file = std::fopen(demoPath.c_str(), "wb")) {
        auto writer = std::make_unique<win32::host::demo::Writer>(
            file,
            win32::host::demo::Header{win32::host::demo::kFormatVersion, "1.0.0.1", "headless"});
        auto recording = std::make_unique<win32::host::demo::RecordingHost>(std::move(headless),
                                                                            std::move(writer));
        recorder = recording.get();
        win32::host::Install(std::move(recording));
    } else {
        std::fprintf(stderr, "soak: cannot write the demo %s; the session goes unrecorded\n",
                     demoPath.c_str());
        win32::host::Install(std::move(headless));
    }
    const int objectsBefore = win32::gdi::LiveObjectCount();
    win32::user::SetDispatchObserver(
        [this](const MSG& message, int depth) { AfterDispatch(message, depth); });
    host_->At(0, [this] {
        main_ = GetActiveWindow();
        mainSurface_ = host_->Surfaces().empty() ? 0 : host_->Surfaces().front();
        Drive();
    });
    const int code =
        WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
    win32::user::SetDispatchObserver({});
    if (recorder && !recorder->Finish(code)) {
        std::fprintf(stderr, "soak: the demo %s could not be written in full\n", demoPath.c_str());
    }

    Check(ending_ || mayHaveEnded_, "the program ended without being asked to");
    Check(!host_->StoppedByLimit(), "the program ended by itself, not stuck");
    Check(code == 0, "WinMain returns 0");
    // A quit message ends the loop with the main window still there, as on the platform,
    // where the process ends with it; nothing else may be left (and at the exit of the
    // process the leak checker of the sanitizer build looks at the rest).
    const auto surfaces = host_->Surfaces();
    Check(surfaces.empty() || (surfaces.size() == 1 && IsWindow(main_)),
          "no window but the main one is left behind");
    Check(win32::gdi::OpenDCCount() == 0, "no DC is left behind");
    if (!IsWindow(main_) || baselineObjects_ >= 0) {
        Check(win32::gdi::LiveObjectCount() == (IsWindow(main_) ? baselineObjects_ : objectsBefore),
              "no GDI object is left behind");
    }
    stats_.virtualNanoseconds = host_->VirtualNow();
    stats_.peakRssKb = std::max(stats_.peakRssKb, CurrentRssKb());
    return stats_;
}

struct Totals {
    std::int64_t virtualNanoseconds = 0;
    std::int64_t sessions = 0;
    std::int64_t games = 0;
    std::int64_t steps = 0;
    std::int64_t messages = 0;
    long peakRssKb = 0;
    long firstMinuteRssKb = 0;
    std::int32_t bestScore = 0;

    void Add(const SessionStats& s) {
        bestScore = std::max(bestScore, s.bestScore);
        virtualNanoseconds += s.virtualNanoseconds;
        ++sessions;
        games += s.games;
        steps += s.steps;
        messages += s.messages;
        peakRssKb = std::max(peakRssKb, s.peakRssKb);
        firstMinuteRssKb = std::max(firstMinuteRssKb, s.rssAtFirstMinuteKb);
    }
    void Add(const Totals& t) {
        bestScore = std::max(bestScore, t.bestScore);
        virtualNanoseconds += t.virtualNanoseconds;
        sessions += t.sessions;
        games += t.games;
        steps += t.steps;
        messages += t.messages;
        peakRssKb = std::max(peakRssKb, t.peakRssKb);
        firstMinuteRssKb = std::max(firstMinuteRssKb, t.firstMinuteRssKb);
    }
};

// Runs one session in a child process; false if it failed (it has said why).
bool RunSession(std::uint64_t seed, Time length, bool keepGoing, SessionStats& stats) {
    int channel[2];
    if (pipe(channel) != 0) {
        std::perror("soak: pipe");
        return false;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        SessionStats result = Session(seed, length, keepGoing).Run();
        if (demoFile.empty()) {
            std::remove(DemoPath(seed).c_str());  // the session held: nothing to replay
        }
        const bool written = write(channel[1], &result, sizeof result) == sizeof result;
        std::exit(written ? 0 : 3);  // through the exit handlers: the leak check runs there
    }
    close(channel[1]);
    const bool read_ = read(channel[0], &stats, sizeof stats) == sizeof stats;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !read_) {
        if (WIFSIGNALED(status)) {
            std::fprintf(stderr,
                         "soak: the session of seed %" PRIu64
                         " died of signal %d\n"
                         "  demo: %s (up to its last flush)\n",
                         seed, WTERMSIG(status), DemoPath(seed).c_str());
        }
        return false;
    }
    return true;
}

std::uint64_t SessionSeed(std::uint64_t base, int worker, int session) {
    std::seed_seq sequence{static_cast<std::uint32_t>(base), static_cast<std::uint32_t>(base >> 32),
                           static_cast<std::uint32_t>(worker), static_cast<std::uint32_t>(session)};
    std::uint32_t out[2];
    sequence.generate(out, out + 2);
    return (std::uint64_t{out[0]} << 32 | out[1]) % 1'000'000'000'000;
}

}  // namespace

int main(int argc, char** argv) {
    double hours = 0.1;
    int workers = 1;
    std::uint64_t base = 1;
    bool replay = false;
    double sessionMinutes = 20;
    bool keepGoing = false;
    bool inProcess = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--hours") {
            hours = std::atof(argv[i + 1]);
        } else if (option == "--workers") {
            workers = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--seed") {
            base = std::strtoull(argv[i + 1], nullptr, 10);
            replay = true;
        } else if (option == "--base") {
            base = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (option == "--keep-going") {  // with --seed: no way out before the end
            keepGoing = std::atoi(argv[i + 1]) != 0;
        } else if (option == "--in-process") {  // with --seed: no child process
            inProcess = std::atoi(argv[i + 1]) != 0;
        } else if (option == "--log-limit") {
            logLimit = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (option == "--demo-dir") {
            demoDir = argv[i + 1];
        } else if (option == "--demo") {  // with --seed
            demoFile = argv[i + 1];
        } else if (option == "--session-minutes") {
            sessionMinutes = std::atof(argv[i + 1]);
        } else {
            std::fprintf(stderr, "soak: unknown option %s\n", option.c_str());
            return 64;
        }
    }
    const Time sessionLength = static_cast<Time>(sessionMinutes * kMinute);
    if (replay) {
        SessionStats stats;
        if (inProcess) {
            stats = Session(base, sessionLength, keepGoing).Run();  // for a debugger or profiler
        } else if (!RunSession(base, sessionLength, keepGoing, stats)) {
            return 1;
        }
        std::printf("soak: seed %" PRIu64 " held: %.1f virtual minutes, %" PRId64 " games, %" PRId64
                    " steps, peak RSS %ld KiB (%ld KiB after the first virtual minute); heap in "
                    "use %ld KiB after the first virtual minute, %ld KiB at the last\n",
                    base, static_cast<double>(stats.virtualNanoseconds) / kMinute, stats.games,
                    stats.steps, stats.peakRssKb, stats.rssAtFirstMinuteKb,
                    stats.heapAtFirstMinuteKb, stats.heapAtEndKb);
        return 0;
    }

    // Each worker a process of its own, its share of the virtual hours in sessions.
    const Time share = static_cast<Time>(hours * 60 / workers * kMinute);
    std::vector<std::pair<pid_t, int>> children;
    for (int w = 0; w < workers; ++w) {
        int channel[2];
        if (pipe(channel) != 0) {
            return 1;
        }
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            close(channel[0]);
            Totals totals;
            for (int s = 0; totals.virtualNanoseconds < share; ++s) {
                SessionStats stats;
                if (!RunSession(SessionSeed(base, w, s), sessionLength, false, stats)) {
                    _exit(1);
                }
                totals.Add(stats);
            }
            const bool written = write(channel[1], &totals, sizeof totals) == sizeof totals;
            _exit(written ? 0 : 3);
        }
        close(channel[1]);
        children.push_back({pid, channel[0]});
    }
    Totals all;
    bool failed = false;
    for (auto [pid, channel] : children) {
        Totals totals;
        const bool got = read(channel, &totals, sizeof totals) == sizeof totals;
        close(channel);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            failed = true;
            continue;
        }
        all.Add(totals);
    }
    std::printf("soak: %.2f virtual hours in %" PRId64 " sessions over %d workers: %" PRId64
                " games (best score %d), %" PRId64 " steps, %" PRId64
                " messages checked; peak RSS of a session %ld KiB (%ld KiB after its first "
                "virtual minute)\n",
                static_cast<double>(all.virtualNanoseconds) / (60 * kMinute), all.sessions, workers,
                all.games, all.bestScore, all.steps, all.messages, all.peakRssKb,
                all.firstMinuteRssKb);
    if (failed) {
        std::printf("soak: FAILED (the failing session's seed is printed above)\n");
        return 1;
    }
    return 0;
}
