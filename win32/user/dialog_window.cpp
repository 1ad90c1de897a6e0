// The dialog class: its window procedure calls the dialog's DLGPROC first and does the default
// dialog handling for whatever that leaves (answers FALSE to). EndDialog.
#include <map>

#include "win32/user/control_classes.h"
#include "win32/user/control_look.h"
#include "win32/user/dialog_internal.h"
#include "win32/user/user_state.h"
#include "win32/user/window_internal.h"

namespace win32::user {
namespace {

constexpr WPARAM kInactive = 0;  // WA_INACTIVE
constexpr DWORD kButtonTypeMask = 0x0F;

std::map<HWND, DialogRecord>& Records() {
    return State().dialogs;
}

DialogRecord* RecordOf(HWND dialog) {
    auto found = Records().find(dialog);
    return found == Records().end() ? nullptr : &found->second;
}

bool IsInside(HWND dialog, HWND window) {
    return window && window != dialog && TopLevelOf(window) == dialog;
}

// The focus goes back where it was, or else to the first tab stop.
void RestoreFocus(HWND dialog) {
    const DialogRecord* record = RecordOf(dialog);
    HWND target =
        record && IsInside(dialog, record->savedFocus) && IsWindowEnabled(record->savedFocus)
            ? record->savedFocus
            : nullptr;
    if (!target) {
        const auto stops = TabStops(dialog);
        target = stops.empty() ? nullptr : stops.front();
    }
    if (target) {
        SetFocus(target);
    }
}

LRESULT DefaultIdOf(HWND dialog) {
    for (HWND child : ChildWindows(dialog)) {
        if (IsWindowOfClass(child, "button") &&
            (WindowStyle(child) & kButtonTypeMask) == BS_DEFPUSHBUTTON) {
            return MAKELONG(GetDlgCtrlID(child), DC_HASDEFID);
        }
    }
    return 0;
}

void PaintDialog(HWND dialog) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    if (!dc) {
        return;
    }
    // The modal frame lies outside the client: without a caption the layer draws it with the
    // window's pixels, with one the desktop does.
    EndPaint(dialog, &paint);
}

LRESULT DefaultDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(dialog, &client);
            FillSolid(reinterpret_cast<HDC>(wParam), client, kDialogFace);
            return 1;
        }
        case WM_PAINT:
            PaintDialog(dialog);
            return 0;
        case WM_CLOSE: {
            // The close box (or Alt+F4) is the Cancel button's click; the dialog stays unless
            // its procedure ends it.
            HWND cancel = GetDlgItem(dialog, IDCANCEL);
            if (!cancel || IsWindowEnabled(cancel)) {
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(cancel));
            }
            return 0;
        }
        case DM_GETDEFID:
            return DefaultIdOf(dialog);
        case WM_SETFOCUS:
            RestoreFocus(dialog);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == kInactive) {
                if (DialogRecord* record = RecordOf(dialog);
                    record && IsInside(dialog, GetFocus())) {
                    record->savedFocus = GetFocus();
                }
            } else if (!IsInside(dialog, GetFocus())) {
                RestoreFocus(dialog);
            }
            return 0;
        default:
            return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

LRESULT CALLBACK DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        Records()[dialog] = DialogRecord{};
    }
    const DialogRecord* record = RecordOf(dialog);
    const DLGPROC procedure = record ? record->procedure : nullptr;
    if (message == WM_NCDESTROY) {
        if (procedure) {
            procedure(dialog, message, wParam, lParam);
        }
        Records().erase(dialog);
        return 0;
    }
    if (procedure) {
        const INT_PTR handled = procedure(dialog, message, wParam, lParam);
        if (handled) {
            // WM_INITDIALOG's answer is the procedure's own (focus or not); every other
            // handled message answers what the procedure left in DWL_MSGRESULT.
            return message == WM_INITDIALOG ? handled : GetWindowLongA(dialog, DWL_MSGRESULT);
        }
        if (!IsWindow(dialog)) {
            return 0;
        }
    }
    return DefaultDialogProcedure(dialog, message, wParam, lParam);
}

}  // namespace

void BindDialogProcedure(HWND dialog, DLGPROC procedure) {
    if (DialogRecord* record = RecordOf(dialog)) {
        record->procedure = procedure;
    }
}

bool IsRunningDialog(HWND dialog) {
    const DialogRecord* record = RecordOf(dialog);
    return record && !record->ended && IsWindow(dialog);
}

INT_PTR DialogResult(HWND dialog) {
    const DialogRecord* record = RecordOf(dialog);
    return record && record->ended ? record->result : 0;
}

std::vector<HWND> TabStops(HWND dialog) {
    std::vector<HWND> stops;
    for (HWND child : ChildWindows(dialog)) {
        // The control's own style: the dialog itself may not be shown yet.
        const DWORD style = WindowStyle(child);
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) {
            stops.push_back(child);
        }
    }
    return stops;
}

void RegisterDialogClass() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DialogWindowProc;
    windowClass.cbWndExtra = 30;  // DLGWINDOWEXTRA: DWL_MSGRESULT and the rest
    windowClass.lpszClassName = kDialogClassName;
    RegisterSystemClass(windowClass);
}

}  // namespace win32::user

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    auto* record = win32::user::RecordOf(dialog);
    if (!record || !IsWindow(dialog)) {
        return FALSE;
    }
    record->ended = true;
    record->result = result;
    return TRUE;
}
