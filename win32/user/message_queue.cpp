// The thread's message queue. Messages come out in the platform's order: posted messages
// (FIFO), the quit message once nothing posted is left, input from the host, WM_PAINT for a
// window that needs painting, WM_TIMER for an expired timer.
#include <utility>

#include "win32/user/dispatch_observer.h"
#include "win32/user/user_state.h"

namespace win32::user {
namespace {

constexpr std::size_t kPostedLimit = 10000;  // the platform's per-queue limit

MSG Stamp(MSG message) {
    message.time = TickCount();
    GetCursorPos(&message.pt);
    return message;
}

bool TakeFrom(std::deque<MSG>& queue, MSG& out, HWND filter, UINT first, UINT last, bool remove) {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        const bool forFilter = filter ? it->hwnd && MatchesWindowFilter(it->hwnd, filter) : true;
        if (forFilter && InRange(it->message, first, last)) {
            out = *it;
            if (remove) {
                queue.erase(it);
            }
            return true;
        }
    }
    return false;
}

}  // namespace

bool PeekNextMessage(MSG& out, HWND filter, UINT first, UINT last, bool remove) {
    auto& state = State();
    for (;;) {
        if (TakeFrom(state.posted, out, filter, first, last, remove)) {
            return true;
        }
        if (state.quitPending) {
            // WM_QUIT passes every filter.
            out = Stamp(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(state.quitCode), 0, 0, {}});
            state.quitPending = state.quitPending && !remove;
            return true;
        }
        if (TakeFrom(state.input, out, filter, first, last, remove)) {
            return true;
        }
        // Input the host has ready now; each event may post or queue something, so look again.
        if (host::Installed()) {
            if (auto event = host::Current().WaitForInput(Now())) {
                TranslateHostEvent(*event);
                continue;
            }
        }
        break;
    }
    HWND toPaint = nullptr;
    if (InRange(WM_PAINT, first, last) && FindWindowToPaint(filter, toPaint)) {
        out = Stamp(MSG{toPaint, WM_PAINT, 0, 0, 0, {}});  // stays until the window is validated
        return true;
    }
    return TakeExpiredTimer(out, filter, first, last, remove);
}

Fetched WaitForMessage(MSG& out, HWND filter, UINT first, UINT last,
                       const std::function<bool()>* abandon) {
    for (;;) {
        if (PeekNextMessage(out, filter, first, last, true)) {
            return out.message == WM_QUIT ? Fetched::Quit : Fetched::Message;
        }
        if (abandon && *abandon && (*abandon)()) {
            return Fetched::Abandoned;
        }
        if (!host::Installed()) {
            return Fetched::NoHost;
        }
        PresentChangedSurfaces();
        if (auto event = host::Current().WaitForInput(NextTimerDeadline(filter, first, last))) {
            TranslateHostEvent(*event);
        }
    }
}

DispatchObserver SetDispatchObserver(DispatchObserver observer) {
    return std::exchange(State().dispatchObserver, std::move(observer));
}

}  // namespace win32::user

using namespace win32::user;

BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT first, UINT last) {
    if (!message || (window && !IsWindow(window))) {
        return -1;
    }
    switch (WaitForMessage(*message, window, first, last, nullptr)) {
        case Fetched::Message:
            return TRUE;
        case Fetched::Quit:
            return FALSE;
        default:
            return -1;
    }
}

BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove) {
    if (!message || (window && !IsWindow(window))) {
        return FALSE;
    }
    if (PeekNextMessage(*message, window, first, last, (remove & PM_REMOVE) != 0)) {
        return TRUE;
    }
    PresentChangedSurfaces();  // a PeekMessageA loop is idle here
    return FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* message) {
    // The program reads WM_KEYDOWN only; no WM_CHAR is made.
    (void)message;
    return FALSE;
}

static LRESULT Dispatch(const MSG* message);

LRESULT WINAPI DispatchMessageA(const MSG* message) {
    if (!message || !State().dispatchObserver) {
        return message ? Dispatch(message) : 0;
    }
    const MSG dispatched = *message;
    const int depth = ++State().dispatchDepth;
    const LRESULT result = Dispatch(message);
    // A handler may have reset the layer (a new host): its observer is gone with it.
    if (State().dispatchObserver) {
        State().dispatchObserver(dispatched, depth);
    }
    State().dispatchDepth = depth - 1;
    return result;
}

static LRESULT Dispatch(const MSG* message) {
    // A WM_TIMER calls its timer procedure only if that is the procedure of a live timer: a
    // posted WM_TIMER with some other lParam never makes the layer call an arbitrary address.
    if (message->message == WM_TIMER && message->lParam != 0 &&
        IsTimerProcedure(message->hwnd, message->wParam, message->lParam)) {
        auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
        procedure(message->hwnd, WM_TIMER, message->wParam, TickCount());
        return 0;
    }
    if (!message->hwnd) {
        return 0;
    }
    return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !IsWindow(window)) {
        return FALSE;
    }
    auto& posted = State().posted;
    if (posted.size() >= kPostedLimit) {
        return FALSE;
    }
    posted.push_back(Stamp(MSG{window, message, wParam, lParam, 0, {}}));
    return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
    auto& state = State();
    state.quitPending = true;
    state.quitCode = exitCode;
}
