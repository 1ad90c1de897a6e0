// Signals: a game started in the background of a script inherits SIGINT as ignored and keeps it
// so; a signal left at its default becomes the program's quit request.
#include <signal.h>

#include <gtest/gtest.h>

#include "tests/win32/sdl_test_support.h"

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

}  // namespace
