// Timers: deadlines on the host clock. An expired timer yields one WM_TIMER when the queue is
// otherwise empty (never a backlog) and is due again one period after that.
#include <algorithm>

#include "win32/kernel/clock.h"
#include "win32/user/user_state.h"

namespace win32::user {
namespace {

// Keeps timers as records in the shared user state and turns them into WM_TIMER messages on
// demand. SetTimer creates or rearms a record, NextTimerDeadline gives the earliest deadline that
// passes the filters, and TakeExpiredTimer builds the message for the earliest one that has
// expired. A deadline moves on only when its message is removed, so a mere peek finds the same
// expiry again. Window and id together identify a timer.
constexpr UINT kMinimumPeriodMs = 10;  // USER_TIMER_MINIMUM
constexpr UINT kMaximumPeriodMs = 0x7FFFFFFF;

// The result points into the timers vector, so adding or erasing a timer can invalidate it.
Timer* FindTimer(HWND window, UINT_PTR id) {
    for (Timer& timer : State().timers) {
        if (timer.window == window && timer.id == id) {
            return &timer;
        }
    }
    return nullptr;
}

}  // namespace

host::Time Now() {
    return HostNow();
}

DWORD TickCount() {
    // The cast keeps the low 32 bits, so the millisecond count wraps to 0 after about 49.7 days;
    // compare ticks by unsigned subtraction.
    return static_cast<DWORD>(Now() / host::kMillisecond);
}

std::optional<host::Time> NextTimerDeadline(HWND filter, UINT first, UINT last) {
    std::optional<host::Time> next;
    if (!InRange(WM_TIMER, first, last)) {
        return next;
    }
    for (const Timer& timer : State().timers) {
        // A deadline already past is returned as it is, so the result can lie before Now().
        if (MatchesWindowFilter(timer.window, filter) && (!next || timer.due < *next)) {
            next = timer.due;
        }
    }
    return next;
}

bool TakeExpiredTimer(MSG& message, HWND filter, UINT first, UINT last, bool remove) {
    if (!InRange(WM_TIMER, first, last)) {
        return false;
    }
    const host::Time now = Now();
    Timer* earliest = nullptr;
    for (Timer& timer : State().timers) {
        // The strict comparison leaves the timer that comes first in the vector as the choice when
        // two are due at the same moment.
        if (timer.due <= now && MatchesWindowFilter(timer.window, filter) &&
            (!earliest || timer.due < earliest->due)) {
            earliest = &timer;
        }
    }
    if (!earliest) {
        return false;
    }
    if (remove) {
        // Counting from now instead of from the old deadline drops missed periods: a 100 ms timer
        // due at 1000 ms and taken at 1350 ms is next due at 1450 ms.
        earliest->due = now + earliest->period;
    }
    message = MSG{earliest->window, WM_TIMER,
                  earliest->id,     reinterpret_cast<LPARAM>(earliest->procedure),
                  TickCount(),      POINT{0, 0}};
    GetCursorPos(&message.pt);
    return true;
}

bool IsTimerProcedure(HWND window, UINT_PTR id, LPARAM procedure) {
    const Timer* timer = FindTimer(window, id);
    // A WM_TIMER's lParam matches only while the timer still exists with that same procedure. A
    // timer set without a procedure never matches.
    return procedure != 0 && timer && reinterpret_cast<LPARAM>(timer->procedure) == procedure;
}

void KillTimersOf(HWND window) {
    std::erase_if(State().timers, [window](const Timer& timer) { return timer.window == window; });
}

}  // namespace win32::user

using namespace win32::user;

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure) {
    if (window && !IsWindow(window)) {
        return 0;
    }
    auto& state = State();
    // A period of 0 becomes 10 ms, and 0xFFFFFFFF becomes 0x7FFFFFFF.
    const UINT period = std::clamp(milliseconds, kMinimumPeriodMs, kMaximumPeriodMs);
    // An existing window and id pair is rearmed in place, with a new period, deadline and
    // procedure, so it never has two records.
    Timer* timer = FindTimer(window, id);
    if (!timer) {
        if (!window) {
            // A thread timer gets an id of its own unless it names one that exists.
            do {
                id = state.nextThreadTimerId++;
            } while (id == 0 || FindTimer(nullptr, id));
        }
        timer = &state.timers.emplace_back(Timer{window, id, 0, 0, nullptr});
    }
    timer->period = static_cast<win32::host::Time>(period) * win32::host::kMillisecond;
    timer->due = Now() + timer->period;
    timer->procedure = procedure;
    // A window timer may have id 0, but a return of 0 means failure, so 1 is reported for it.
    return id != 0 ? id : 1;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
    auto& timers = State().timers;
    auto found = std::find_if(timers.begin(), timers.end(), [&](const Timer& timer) {
        return timer.window == window && timer.id == id;
    });
    if (found == timers.end()) {
        return FALSE;
    }
    // Messages are made only when asked for, so an expiry not yet taken disappears with the
    // record.
    timers.erase(found);
    return TRUE;
}
