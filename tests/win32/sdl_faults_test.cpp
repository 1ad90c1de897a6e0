// The SDL host where the display fails it: a window it will not make, a frame it does not
// take, a Wayland compositor that goes away, an opener that cannot be started. Each call made
// to fail through the test double of tests/support/failing_calls.h.
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include <gtest/gtest.h>

#include "tests/support/failing_calls.h"
#include "tests/win32/sdl_test_support.h"

namespace {

using namespace sdl_test;
using failing_calls::Call;
using win32::Surface;
using win32::host::InputEvent;
using win32::host::SurfaceId;
using win32::host::SurfaceSpec;

class SdlFaultsTest : public testing::Test {
protected:
    void SetUp() override {
        host_ = OpenHost("dummy");
        ASSERT_NE(host_, nullptr);
        failing_calls::Reset();
    }
    // The next Exposed event for `id` within `limit`, skipping what the dummy display says.
    std::optional<Time> ExposedWithin(SurfaceId id, Time limit) {
        const Time start = host_->Now();
        while (host_->Now() - start < limit) {
            const std::optional<InputEvent> input = host_->WaitForInput(start + limit);
            if (input && input->kind == InputEvent::Kind::Exposed && input->surface == id) {
                return host_->Now() - start;
            }
        }
        return std::nullopt;
    }
    // A window, and a display connection of the host's own (a socket pair, as Wayland's), so
    // that the host waits on it as on a real display; display_[1] is the display's end.
    void WindowOnASocketDisplay() {
        ASSERT_NE(host_->CreateSurface(SetupOf(40, 30)), 0u);
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, display_), 0);
        host_->UseDisplaySocketForTesting(
            win32::host::sdl::DisplaySocket::WaylandOnForTesting(display_[0]));
    }
    void TearDown() override {
        for (const int end : display_) {
            if (end >= 0) {
                close(end);
            }
        }
    }
    std::unique_ptr<SdlHost> host_;
    int display_[2] = {-1, -1};
};

// The main window at start-up: nothing could ever be seen, so the program ends, on one line
// that names the call and SDL's reason. A window SDL made but gives no id (its failure, 0) is
// not made either.
TEST_F(SdlFaultsTest, TheFirstWindowThatCannotBeMadeEndsTheProgram) {
    const struct {
        Call call;
        const char* said;
    } cases[] = {
        {Call::SdlCreateWindow,
         "^korvel: cannot show a window on the dummy display \\(SDL_CreateWindow: Out of "
         "memory\\)\n$"},
        {Call::SdlGetWindowID,
         "^korvel: cannot show a window on the dummy display \\(SDL_GetWindowID: Invalid "
         "window\\)\n$"},
    };
    for (const auto& c : cases) {
        auto start = [&] {
            failing_calls::Fail(c.call);
            host_->CreateSurface(SetupOf(40, 30));
            std::exit(0);
        };
        EXPECT_EXIT(start(), testing::ExitedWithCode(1), c.said);
    }
}

// SDL names no video driver (NULL, its failure): the windows are made as on any display, and a
// window that cannot be made names the display it could not be shown on as best it can.
TEST_F(SdlFaultsTest, AVideoDriverWithoutANameIsNoFailure) {
    failing_calls::Fail(Call::SdlGetCurrentVideoDriver, 1000);
    const SurfaceId main = host_->CreateSurface(SetupOf(40, 30));
    EXPECT_NE(main, 0u);
    testing::internal::CaptureStderr();
    failing_calls::Fail(Call::SdlCreateWindow, 1, 0);
    EXPECT_EQ(host_->CreateSurface(SetupOf(20, 10)), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "korvel: cannot show a window on the display (SDL_CreateWindow: Out of memory); the "
              "game goes on without it\n");
    EXPECT_GT(failing_calls::Uses(Call::SdlGetCurrentVideoDriver), 0);
}

// A later window (a box, a dialog) the display will not make, or gives no surface: no surface
// for it (the call that wanted it fails as the platform's does), one line for all such, and
// the next window is made.
TEST_F(SdlFaultsTest, ALaterWindowThatCannotBeMadeIsRefusedAndTheProgramGoesOn) {
    const SurfaceId main = host_->CreateSurface(SetupOf(40, 30));
    ASSERT_NE(main, 0u);
    testing::internal::CaptureStderr();
    for (const Call call : {Call::SdlCreateWindow, Call::SdlGetWindowSurface}) {
        failing_calls::Fail(call);
        EXPECT_EQ(host_->CreateSurface(SetupOf(20, 10)), 0u);
    }
    const SurfaceId box = host_->CreateSurface(SetupOf(20, 10));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(box, 0u);
    EXPECT_NE(SDL_GetWindowFromID(main), nullptr);
    EXPECT_EQ(errors,
              "korvel: cannot show a window on the dummy display (SDL_CreateWindow: Out of "
              "memory); the game goes on without it\n");
}

// A frame that did not reach the display is shown again whole: the host wakes for it soon
// (the layer is told the window needs showing) and the next present, of however small a part,
// fills and updates the whole window. Said once only when it keeps failing.
TEST_F(SdlFaultsTest, AFrameThatFailedIsShownAgainWhole) {
    for (const Call call :
         {Call::SdlUpdateWindowSurfaceRects, Call::SdlConvertPixels, Call::SdlGetWindowSurface}) {
        const SurfaceId id = host_->CreateSurface(SetupOf(40, 30));
        ASSERT_NE(id, 0u);
        host_->ShowSurface(id, true);
        Surface pixels(40, 30, 0x102030);
        host_->Present(id, pixels, RECT{0, 0, 40, 30});
        failing_calls::UpdatedRects().clear();

        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                pixels.At(x, y) = 0x00FF00;
            }
        }
        failing_calls::Fail(call);
        testing::internal::CaptureStderr();
        host_->Present(id, pixels, RECT{0, 0, 40, 30});
        // Due 50 ms on; a second's margin for a busy machine.
        const std::optional<Time> woke = ExposedWithin(id, 1000 * kMillisecond);
        ASSERT_TRUE(woke.has_value()) << static_cast<int>(call) << ": no wake for the frame";
        host_->Present(id, pixels, RECT{0, 0, 1, 1});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "one failure mended: no word";
        EXPECT_EQ(Shown(id, 39, 29), 0x00FF00u) << static_cast<int>(call);
        ASSERT_FALSE(failing_calls::UpdatedRects().empty());
        const failing_calls::Rect whole = failing_calls::UpdatedRects().back().front();
        EXPECT_EQ(whole.w * whole.h, 40 * 30) << static_cast<int>(call) << ": the whole window";
        host_->DestroySurface(id);
    }
}

TEST_F(SdlFaultsTest, AFrameThatKeepsFailingIsSaidOnce) {
    const SurfaceId id = host_->CreateSurface(SetupOf(40, 30));
    host_->ShowSurface(id, true);
    Surface pixels(40, 30, 0x102030);
    failing_calls::Fail(Call::SdlUpdateWindowSurfaceRects, 4);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 4; ++i) {
        host_->Present(id, pixels, RECT{0, 0, 1, 1});
        EXPECT_TRUE(ExposedWithin(id, 1000 * kMillisecond).has_value()) << i;
    }
    host_->Present(id, pixels, RECT{0, 0, 1, 1});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "korvel: a frame could not be shown (SDL_UpdateWindowSurfaceRects: the display "
              "refused the image); it is shown again whole at the next chance\n");
    EXPECT_FALSE(ExposedWithin(id, 200 * kMillisecond).has_value()) << "shown: no more tries";
}

// A display that takes no frame for five seconds, however often it is tried: nobody can see
// the game, which ends with one line past the one that said it would be shown again.
TEST_F(SdlFaultsTest, AScreenThatTakesNoFrameForFiveSecondsEndsTheProgram) {
    // In a process of its own from the start: the host's threads are its own there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SurfaceId id = host_->CreateSurface(SetupOf(40, 30));
    ASSERT_NE(id, 0u);
    host_->ShowSurface(id, true);
    Surface pixels(40, 30, 0x102030);
    auto blind = [&] {
        failing_calls::Fail(Call::SdlUpdateWindowSurfaceRects, 1000000);
        for (const Time end = host_->Now() + 10000 * kMillisecond; host_->Now() < end;) {
            host_->Present(id, pixels, RECT{0, 0, 40, 30});
            ExposedWithin(id, 200 * kMillisecond);
        }
        std::exit(0);
    };
    EXPECT_EXIT(blind(), testing::ExitedWithCode(1),
                "^korvel: a frame could not be shown \\(SDL_UpdateWindowSurfaceRects: the display "
                "refused the image\\); it is shown again whole at the next chance\n"
                "korvel: no frame has reached the screen for 5 seconds "
                "\\(SDL_UpdateWindowSurfaceRects: the display refused the image\\)\n$");
}

// SDL's queue failing on every read: no input, not even a close request, could come, so the
// program ends with one line; a read that fails now and then is only a quiet round.
TEST_F(SdlFaultsTest, AnEventQueueThatKeepsFailingEndsTheProgram) {
    // In a process of its own from the start: the host's threads are its own there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WindowOnASocketDisplay();
    testing::internal::CaptureStderr();
    failing_calls::Fail(Call::SdlPeepEvents, 3);
    for (int i = 0; i < 10; ++i) {
        host_->WaitForInput(host_->Now() + 20 * kMillisecond);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    auto deaf = [&] {
        failing_calls::Fail(Call::SdlPeepEvents, 1000000);
        for (const Time end = host_->Now() + 10000 * kMillisecond; host_->Now() < end;) {
            host_->WaitForInput(end);
        }
        std::exit(0);
    };
    EXPECT_EXIT(deaf(), testing::ExitedWithCode(1),
                "^korvel: the event queue cannot be read \\(SDL_PeepEvents: the event queue is "
                "broken\\)\n$");
}

// SDL makes a quit request of a Wayland compositor that went away: the program ends as when
// the X server goes, one line and exit code 1, not as if the person had asked to quit.
TEST_F(SdlFaultsTest, ALostWaylandCompositorEndsTheProgramWithOneLine) {
    WindowOnASocketDisplay();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event quit{};
    quit.type = SDL_QUIT;

    // The compositor still there: a quit request is the person's.
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    std::optional<InputEvent> input;
    do {
        input = host_->WaitForInput(host_->Now() + 500 * kMillisecond);
    } while (input && input->kind != InputEvent::Kind::QuitRequest);
    ASSERT_TRUE(input.has_value());

    close(display_[1]);
    display_[1] = -1;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    auto wait = [&] {
        // The quit request handed out as the person's would be an end with code 0.
        for (const Time end = host_->Now() + 2000 * kMillisecond; host_->Now() < end;) {
            const std::optional<InputEvent> event = host_->WaitForInput(end);
            if (event && event->kind == InputEvent::Kind::QuitRequest) {
                std::exit(0);
            }
        }
        std::exit(0);
    };
    EXPECT_EXIT(wait(), testing::ExitedWithCode(1),
                "^korvel: the connection to the Wayland display was lost \\(the compositor closed "
                "the connection\\)\n$");
}

}  // namespace
