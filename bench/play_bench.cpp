// How long the program takes, in real time, for play in virtual time on the headless host.
// A minute of play must run in well under a second.
#include <benchmark/benchmark.h>

#include "game/game_state.h"
#include "view/menu.h"
#include "win32/headless/headless_host.h"
#include "win32/win32.h"

namespace {

using win32::host::kMillisecond;
using win32::host::Time;

constexpr Time CLICK = 1000 * kMillisecond;
constexpr Time FIRST_TICK = CLICK + 2200 * kMillisecond;

// Steers the serpent round a rectangle clear of level 1's wall, so one game lasts the minute.
void SteerRound(win32::host::HeadlessHost& host, Time at) {
    const CellPos head = gameState.serpent.cells[0];
    const Direction heading = gameState.serpent.heading;
    unsigned key = 0;
    if (heading == DIR_RIGHT && head.x >= 760) {
        key = VK_DOWN;
    }
    if (heading == DIR_DOWN && head.y >= 280) {
        key = VK_LEFT;
    }
    if (heading == DIR_LEFT && head.x <= 30) {
        key = VK_UP;
    }
    if (heading == DIR_UP && head.y <= 30) {
        key = VK_RIGHT;
    }
    if (key != 0) {
        host.KeyAt(at, key);
    }
}

void RunMinuteOfPlay(benchmark::State& state) {
    for (auto _ : state) {
        gameState = ProgramStartState();
        highlightedEntry = 0;
        auto& host = win32::host::InstallHeadless();
        // The window is centred on the 1024 x 768 screen; the start entry's label is near the
        // client's (395, 267).
        host.At(0, [&host] {
            POINT entry = {395, 267};
            ClientToScreen(GetActiveWindow(), &entry);
            host.ClickAt(CLICK, entry.x, entry.y);
        });
        const Time end = FIRST_TICK + 60'000 * kMillisecond;
        for (Time t = FIRST_TICK + 100 * kMillisecond; t < end; t += 200 * kMillisecond) {
            host.At(t, [&host, t] { SteerRound(host, t + kMillisecond); });
        }
        host.StopAt(end);
        int code =
            WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
        benchmark::DoNotOptimize(code);
        // Every tick rewrites the caption: a game that crashed early would show few.
        state.counters["ticks"] = static_cast<double>(host.CaptionLog().size());
        state.counters["score"] = gameState.score;
    }
}
BENCHMARK(RunMinuteOfPlay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
