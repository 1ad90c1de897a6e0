// The SDL host's windows and input on SDL's dummy display: presenting into the window surface,
// SDL events as the layer's input, and waiting for a deadline.
#include <unistd.h>

#include <cstring>
#include <optional>
#include <tuple>

#include <gtest/gtest.h>

#include "tests/win32/sdl_test_support.h"

namespace {

using namespace sdl_test;
using win32::Surface;
using win32::host::InputEvent;
using win32::host::SurfaceId;
using win32::host::SurfaceSpec;

using Kind = InputEvent::Kind;

// The next event the host hands out, skipping what the dummy display says by itself.
std::optional<InputEvent> NextInput(SdlHost& host) {
    return host.WaitForInput(host.Now() + 500 * kMillisecond);
}

void Push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

SDL_Event MouseButton(Uint32 type, Uint32 window, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = window;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event Key(Uint32 type, Uint32 window, SDL_Keycode key, SDL_Scancode scancode, bool repeat,
              Uint16 modifiers = KMOD_NONE) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = window;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

SDL_Event WindowEvent(Uint32 window, Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

class SdlWindowTest : public testing::Test {
protected:
    void SetUp() override {
        host_ = OpenHost("dummy");
        ASSERT_NE(host_, nullptr);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // Drains what the dummy display posts by itself (shown, exposed, ...).
    void Settle() {
        while (host_->WaitForInput(host_->Now()).has_value()) {
        }
    }
    std::unique_ptr<SdlHost> host_;
};

TEST_F(SdlWindowTest, WindowHasTheAskedClientSizeTitleAndPlace) {
    const SurfaceId id = host_->CreateSurface(SetupOf(120, 80, 64, 48));
    ASSERT_NE(id, 0u);
    SDL_Window* window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowPosition(window, &x, &y);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 80);
    EXPECT_EQ(SDL_GetWindowTitle(window), kTitle);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE, 0u);

    const SurfaceId popup = host_->CreateSurface(SetupOf(0, 0, 10, 10, false));
    EXPECT_NE(SDL_GetWindowFlags(SDL_GetWindowFromID(popup)) & SDL_WINDOW_BORDERLESS, 0u);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS, 0u);

    host_->SetSurfaceTitle(id, "Korvel");
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Korvel");
    host_->DestroySurface(id);
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
}

TEST_F(SdlWindowTest, PresentCopiesOnlyTheChangedRectangle) {
    const SurfaceId id = host_->CreateSurface(SetupOf(0, 0, 40, 30));
    Surface pixels(40, 30, 0x102030);
    pixels.At(39, 29) = 0xFF8000;
    host_->Present(id, pixels, RECT{0, 0, 1, 1});  // a new window surface is filled whole
    EXPECT_EQ(Shown(id, 5, 5), 0x102030u);
    EXPECT_EQ(Shown(id, 39, 29), 0xFF8000u);

    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            pixels.At(x, y) = 0x00FF00;
        }
    }
    host_->Present(id, pixels, RECT{10, 5, 20, 15});
    EXPECT_EQ(Shown(id, 10, 5), 0x00FF00u);
    EXPECT_EQ(Shown(id, 19, 14), 0x00FF00u);
    EXPECT_EQ(Shown(id, 20, 14), 0x102030u);  // outside: what was shown before
    EXPECT_EQ(Shown(id, 9, 5), 0x102030u);
    EXPECT_EQ(Shown(id, 39, 29), 0xFF8000u);

    // A part at the surface's corner.
    host_->Present(id, pixels, RECT{35, 25, 40, 30});
    EXPECT_EQ(Shown(id, 39, 29), 0x00FF00u);
}

TEST_F(SdlWindowTest, MouseComesInScreenCoordinatesLeftButtonOnly) {
    const SurfaceId id = host_->CreateSurface(SetupOf(100, 50, 64, 48));
    Settle();
    Push(MouseButton(SDL_MOUSEBUTTONDOWN, id, SDL_BUTTON_RIGHT, 1, 1));
    Push(MouseButton(SDL_MOUSEBUTTONDOWN, id, SDL_BUTTON_LEFT, 5, 7));
    Push(MouseButton(SDL_MOUSEBUTTONUP, id, SDL_BUTTON_LEFT, 6, 8));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = id;
    motion.motion.x = 30;
    motion.motion.y = 40;
    Push(motion);

    struct Expected {
        Kind kind;
        int x, y;
    };
    for (const Expected& e : {Expected{Kind::MouseDown, 105, 57}, Expected{Kind::MouseUp, 106, 58},
                              Expected{Kind::MouseMove, 130, 90}}) {
        const std::optional<InputEvent> input = NextInput(*host_);
        ASSERT_TRUE(input.has_value());
        EXPECT_EQ(input->kind, e.kind);
        EXPECT_EQ(input->surface, id);
        EXPECT_EQ(input->x, e.x);
        EXPECT_EQ(input->y, e.y);
    }
}

TEST_F(SdlWindowTest, CursorIsWhereTheLastMouseEventPutIt) {
    const SurfaceId main = host_->CreateSurface(SetupOf(100, 50, 64, 48));
    const SurfaceId popup = host_->CreateSurface(SetupOf(300, 200, 20, 20, false));
    Settle();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = main;
    motion.motion.x = 30;
    motion.motion.y = 40;
    Push(motion);
    ASSERT_TRUE(NextInput(*host_).has_value());
    EXPECT_EQ(host_->CursorPosition().x, 130);
    EXPECT_EQ(host_->CursorPosition().y, 90);

    struct Case {
        SDL_Event event;
        int x, y;
    };
    const Case cases[] = {
        // A button the program never sees still tells where the pointer is.
        {MouseButton(SDL_MOUSEBUTTONDOWN, popup, SDL_BUTTON_RIGHT, 4, 6), 304, 206},
        {MouseButton(SDL_MOUSEBUTTONUP, main, SDL_BUTTON_LEFT, 2, 3), 102, 53},
        // An event of no window of ours leaves the position alone.
        {MouseButton(SDL_MOUSEBUTTONDOWN, 9999, SDL_BUTTON_LEFT, 7, 7), 102, 53},
    };
    for (const Case& c : cases) {
        Push(c.event);
        // Waits past the event (SDL's poll may stop at its own marker before it).
        while (host_->WaitForInput(host_->Now() + 50 * kMillisecond).has_value()) {
        }
        EXPECT_EQ(host_->CursorPosition().x, c.x) << c.event.button.button;
        EXPECT_EQ(host_->CursorPosition().y, c.y) << c.event.button.button;
    }
}

TEST_F(SdlWindowTest, KeysRepeatsAndWindowEvents) {
    const SurfaceId popup = host_->CreateSurface(SetupOf(0, 0, 10, 10, false));
    const SurfaceId main = host_->CreateSurface(SetupOf(0, 0, 64, 48));
    Settle();
    Push(Key(SDL_KEYDOWN, main, SDLK_F5, SDL_SCANCODE_F5, false));  // not delivered
    Push(Key(SDL_KEYDOWN, main, SDLK_RCTRL, SDL_SCANCODE_RCTRL, false));
    Push(Key(SDL_KEYDOWN, main, SDLK_RCTRL, SDL_SCANCODE_RCTRL, true));
    Push(Key(SDL_KEYUP, main, SDLK_RCTRL, SDL_SCANCODE_RCTRL, false));
    // The keypad's 8: the up arrow, or with Num Lock its digit (VK_NUMPAD8).
    Push(Key(SDL_KEYDOWN, main, SDLK_KP_8, SDL_SCANCODE_KP_8, false));
    Push(Key(SDL_KEYDOWN, main, SDLK_KP_8, SDL_SCANCODE_KP_8, false, KMOD_NUM | KMOD_SHIFT));
    Push(WindowEvent(main, SDL_WINDOWEVENT_CLOSE));
    Push(WindowEvent(main, SDL_WINDOWEVENT_MOVED, 300, 200));
    Push(WindowEvent(popup, SDL_WINDOWEVENT_EXPOSED));
    Push(WindowEvent(popup, SDL_WINDOWEVENT_FOCUS_GAINED));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);

    struct Expected {
        Kind kind;
        SurfaceId surface;
        unsigned key;
        bool repeat;
        int x, y;
    };
    const Expected expected[] = {
        {Kind::KeyDown, main, VK_CONTROL, false, 0, 0},
        {Kind::KeyDown, main, VK_CONTROL, true, 0, 0},
        {Kind::KeyUp, main, VK_CONTROL, false, 0, 0},
        {Kind::KeyDown, main, VK_UP, false, 0, 0},
        {Kind::KeyDown, main, 0x68, false, 0, 0},
        {Kind::CloseRequest, main, 0, false, 0, 0},
        {Kind::Moved, main, 0, false, 300, 200},
        {Kind::Exposed, popup, 0, false, 0, 0},
        {Kind::FocusGained, popup, 0, false, 0, 0},
        {Kind::QuitRequest, 0, 0, false, 0, 0},  // a signal or the session: the program ends
    };
    for (const Expected& e : expected) {
        const std::optional<InputEvent> input = NextInput(*host_);
        ASSERT_TRUE(input.has_value());
        EXPECT_EQ(input->kind, e.kind);
        EXPECT_EQ(input->surface, e.surface);
        EXPECT_EQ(input->virtualKey, e.key);
        EXPECT_EQ(input->repeat, e.repeat);
        EXPECT_EQ(input->x, e.x);
        EXPECT_EQ(input->y, e.y);
    }
}

TEST_F(SdlWindowTest, EventsOfADestroyedWindowAreDropped) {
    const SurfaceId gone = host_->CreateSurface(SetupOf(0, 0, 10, 10));
    const SurfaceId kept = host_->CreateSurface(SetupOf(0, 0, 10, 10));
    Settle();
    Push(WindowEvent(gone, SDL_WINDOWEVENT_CLOSE));
    host_->DestroySurface(gone);
    Push(WindowEvent(kept, SDL_WINDOWEVENT_CLOSE));
    const std::optional<InputEvent> input = NextInput(*host_);
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(input->surface, kept);
}

TEST_F(SdlWindowTest, WaitForInputReturnsNothingBeforeTheDeadline) {
    // First with no window at all (SDL has nothing to wait on then), then with one.
    const Time alone = host_->Now() + 30 * kMillisecond;
    EXPECT_FALSE(host_->WaitForInput(alone).has_value());
    EXPECT_GE(host_->Now(), alone);
    host_->CreateSurface(SetupOf(0, 0, 10, 10));
    for (const Time wait : {Time{1}, 3 * kMillisecond + 300'000, 25 * kMillisecond + 1}) {
        const Time deadline = host_->Now() + wait;
        std::optional<InputEvent> input;
        do {
            input = host_->WaitForInput(deadline);  // the display's own events may come first
        } while (input.has_value());
        EXPECT_GE(host_->Now(), deadline) << wait;
    }
}

// The host opened with KORVEL_SCALE set (as a person would) and unset again after.
class SdlScaledTest : public SdlWindowTest {
protected:
    void SetUp() override {
        setenv("KORVEL_SCALE", "2", 1);
        SdlWindowTest::SetUp();
    }
    void TearDown() override { unsetenv("KORVEL_SCALE"); }
};

TEST_F(SdlScaledTest, EachPixelIsABlockAndThePointerIsMappedBack) {
    // The dummy display is 1024 x 768: the layer's screen is half of it.
    EXPECT_EQ(host_->ScreenSize().cx, 512);
    EXPECT_EQ(host_->ScreenSize().cy, 384);
    const SurfaceId id = host_->CreateSurface(SetupOf(100, 50, 40, 30));
    SDL_Window* window = SDL_GetWindowFromID(id);
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowPosition(window, &x, &y);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 60);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 100);

    Surface pixels(40, 30, 0x102030);
    pixels.At(3, 2) = 0xFF8000;
    host_->Present(id, pixels, RECT{0, 0, 1, 1});
    for (const auto& [px, py, colour] :
         {std::tuple{6, 4, 0xFF8000u}, std::tuple{7, 5, 0xFF8000u}, std::tuple{8, 4, 0x102030u},
          std::tuple{6, 6, 0x102030u}, std::tuple{79, 59, 0x102030u}}) {
        EXPECT_EQ(Shown(id, px, py), colour) << px << ", " << py;
    }
    // Only the changed part is scaled and shown: the pixel outside it keeps its old colour.
    pixels.At(3, 2) = 0x00FF00;
    pixels.At(10, 10) = 0x00FF00;
    host_->Present(id, pixels, RECT{3, 2, 4, 3});
    EXPECT_EQ(Shown(id, 7, 5), 0x00FF00u);
    EXPECT_EQ(Shown(id, 20, 20), 0x102030u);

    Settle();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = id;
    motion.motion.x = 11;
    motion.motion.y = 21;
    Push(motion);
    Push(WindowEvent(id, SDL_WINDOWEVENT_MOVED, 301, 200));
    std::optional<InputEvent> input = NextInput(*host_);
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(input->kind, Kind::MouseMove);
    EXPECT_EQ(input->x, 105);  // the client's 5, 10 at the client's place
    EXPECT_EQ(input->y, 60);
    EXPECT_EQ(host_->CursorPosition().x, 105);
    input = NextInput(*host_);
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(input->kind, Kind::Moved);
    EXPECT_EQ(input->x, 150);
    EXPECT_EQ(input->y, 100);
}

TEST_F(SdlScaledTest, ALargerWindowShowsTheLargestFitCentredOnBlack) {
    const SurfaceId id = host_->CreateSurface(SetupOf(100, 50, 40, 30));
    SDL_Window* window = SDL_GetWindowFromID(id);
    Surface pixels(40, 30, 0x102030);
    pixels.At(0, 0) = 0xFF8000;
    host_->Present(id, pixels, RECT{0, 0, 40, 30});
    Settle();
    // As a window manager making it fullscreen: 200 x 100 holds the client three times, with
    // 40 columns of black left and right and 5 rows above and below.
    SDL_SetWindowSize(window, 200, 100);
    SDL_SetWindowPosition(window, 0, 0);
    Push(WindowEvent(id, SDL_WINDOWEVENT_SIZE_CHANGED, 200, 100));
    bool moved = false;
    bool exposed = false;
    while (std::optional<InputEvent> input = host_->WaitForInput(host_->Now())) {
        if (input->kind == Kind::Moved) {
            moved = true;
            EXPECT_EQ(input->x, 20);  // the picture starts at display 40, 5
            EXPECT_EQ(input->y, 2);
        }
        exposed = exposed || input->kind == Kind::Exposed;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(exposed);
    host_->Present(id, pixels, RECT{5, 5, 6, 6});  // the new surface is filled whole
    for (const auto& [px, py, colour] :
         {std::tuple{39, 50, 0u}, std::tuple{40, 5, 0xFF8000u}, std::tuple{42, 7, 0xFF8000u},
          std::tuple{43, 5, 0x102030u}, std::tuple{159, 94, 0x102030u}, std::tuple{160, 50, 0u},
          std::tuple{100, 4, 0u}, std::tuple{100, 95, 0u}}) {
        EXPECT_EQ(Shown(id, px, py), colour) << px << ", " << py;
    }
    // The pointer over the picture maps to the client; over the black, outside it.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = id;
    motion.motion.x = 40 + 3 * 7 + 2;
    motion.motion.y = 5 + 3 * 4;
    Push(motion);
    motion.motion.x = 10;
    Push(motion);
    for (const int expectedX : {20 + 7, 20 - 10}) {
        const std::optional<InputEvent> input = NextInput(*host_);
        ASSERT_TRUE(input.has_value());
        EXPECT_EQ(input->x, expectedX);
        EXPECT_EQ(input->y, 2 + 4);
    }
}

TEST(SdlScale, AScaleThatIsNoWholeNumberFromOneToFourIsSaidAndIgnored) {
    setenv("KORVEL_SCALE", "huge", 1);
    testing::internal::CaptureStderr();
    std::unique_ptr<SdlHost> host = OpenHost("dummy");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->ScreenSize().cx, 1024);
    unsetenv("KORVEL_SCALE");
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "KORVEL_SCALE=\"huge\" is not a whole number from 1 to 4"),
              std::string::npos);
}

TEST(SdlScale, TheProgramsChoiceComesBeforeKorvelScale) {
    struct Case {
        int requested;
        const char* environment;
        long screenWidth;  // of the dummy display's 1024, as the layer sees it
    };
    const Case cases[] = {
        {3, "2", 341},  // --scale beats the environment
        {0, "2", 512},  // none asked: the environment's
        {5, "2", 512},  // out of range: as if none were asked
        {0, "1", 1024},
    };
    for (const Case& c : cases) {
        win32::host::SetPresentationScale(c.requested);
        setenv("KORVEL_SCALE", c.environment, 1);
        std::unique_ptr<SdlHost> host = OpenHost("dummy");
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->ScreenSize().cx, c.screenWidth) << c.requested << ", " << c.environment;
    }
    win32::host::SetPresentationScale(0);
    unsetenv("KORVEL_SCALE");
}

TEST(SdlWithoutDisplay, TheProgramSaysWhyAndExitsWithCodeOne) {
    // With a DRM device SDL could take the console itself, which is a display after all.
    if (access("/dev/dri", F_OK) == 0) {
        GTEST_SKIP() << "this machine has a DRM device";
    }
    auto start = [] {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        // Where the Wayland client library would look, were it asked: it is not.
        unsetenv("XDG_RUNTIME_DIR");
        win32::host::InstallDefault();
        std::exit(0);
    };
    // One line, all of standard error: the reason, what the environment names, what to do.
    EXPECT_EXIT(
        start(), testing::ExitedWithCode(1),
        "^korvel: cannot open a display: [^\n]+ \\(DISPLAY=unset, WAYLAND_DISPLAY=unset\\); "
        "set DISPLAY \\(X11\\) or WAYLAND_DISPLAY, or run under Xvfb\n$");
}

}  // namespace
