// The nested loop of dialogs and message boxes.
#include "win32/user/modal_loop.h"

#include "win32/user/user_state.h"

namespace win32::user {

// Alternates between asking `done` and blocking in WaitForMessage, and offers each message to
// `preTranslate` before the usual translation and dispatch.
bool RunModalLoop(const std::function<bool()>& done,
                  const std::function<bool(const MSG&)>& preTranslate) {
    while (!done()) {
        MSG message{};
        // Passing `done` lets the wait itself end once the condition holds, even if no further
        // message comes.
        switch (WaitForMessage(message, nullptr, 0, 0, &done)) {
            case Fetched::Abandoned:
                return true;
            case Fetched::Quit:
                PostQuitMessage(static_cast<int>(message.wParam));  // for the outer loop
                return false;
            // No input can arrive without a host, so the loop gives up with false, though no quit
            // was seen.
            case Fetched::NoHost:
                return false;
            case Fetched::Message:
                break;
        }
        if (preTranslate && preTranslate(message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}

}  // namespace win32::user
