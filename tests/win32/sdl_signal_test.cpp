// Signals: a game started in the background of a script inherits SIGINT as ignored and keeps it
// so; a signal left at its default becomes the program's quit request, and a program that does
// not wind down for it within a second is ended by it.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/failing_calls.h"
#include "tests/win32/sdl_test_support.h"
#include "win32/sdl/ending_signals.h"

namespace {

using namespace sdl_test;

void (*HandlerOf(int signal))(int) {
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

TEST(SdlSignals, AnIgnoredSignalStaysIgnoredAndADefaultOneBecomesAQuitRequest) {
    signal(SIGINT, SIG_IGN);
    signal(SIGTERM, SIG_DFL);
    auto host = OpenHost("dummy");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(HandlerOf(SIGINT), SIG_IGN) << "the host took over an ignored SIGINT";

    EXPECT_NE(HandlerOf(SIGTERM), SIG_DFL);
    raise(SIGTERM);
    bool quit = false;
    for (int i = 0; i < 50 && !quit; ++i) {
        auto event = host->WaitForInput(host->Now() + 20 * kMillisecond);
        quit = event && event->kind == win32::host::InputEvent::Kind::QuitRequest;
    }
    EXPECT_TRUE(quit) << "SIGTERM did not ask the program to end";
    raise(SIGINT);  // ignored: nothing happens, the test goes on
    EXPECT_EQ(HandlerOf(SIGINT), SIG_IGN);
}

// SIGHUP too (SDL leaves it to its default, which would end the program before the sound
// device is closed), and whatever the queue does.
TEST(SdlSignals, SighupIsAQuitRequestEvenWhileTheQueueFails) {
    auto host = OpenHost("dummy");
    ASSERT_NE(host, nullptr);
    failing_calls::Fail(failing_calls::Call::SdlPeepEvents, 1000000);
    raise(SIGHUP);
    auto event = host->WaitForInput(host->Now() + 500 * kMillisecond);
    failing_calls::Reset();
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->kind, win32::host::InputEvent::Kind::QuitRequest);
}

// A program that goes on after the request (here: sleeps five seconds) is ended by the signal
// itself, the sound device closed first: the status its sender expects. One never asked (stuck
// where no signal reaches) is ended by it too, at the second.
TEST(SdlSignals, AProgramThatDoesNotWindDownIsEndedByTheSignal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool asked : {true, false}) {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            auto run = [signal, asked] {
                ::signal(signal, SIG_DFL);
                win32::host::sdl::EndingSignals signals;
                signals.BeforeEnd([] {
                    static const char kClosed[] = "the sound device closed\n";
                    (void)!write(2, kClosed, sizeof kClosed - 1);
                });
                raise(signal);
                if (asked) {
                    signals.RequestHandedOut();
                }
                for (const time_t end = time(nullptr) + 5; time(nullptr) < end;) {
                    sleep(1);  // a signal cuts a sleep short
                }
                _exit(0);
            };
            EXPECT_EXIT(run(), testing::KilledBySignal(signal),
                        asked ? "^the sound device closed\n$" : "^$")
                << signal;
        }
    }
}

}  // namespace
