// Creating a modal dialog from its layout and running it in the nested loop.
#include <cstdint>

#include "win32/user/dialog_internal.h"
#include "win32/user/modal_loop.h"
#include "win32/user/window_internal.h"

namespace win32::user {
namespace {

// Builds a modal dialog from a pixel layout, runs it until it ends and hands back its result. The
// window and its controls are created hidden, then WM_INITDIALOG runs, and only afterwards is the
// owner disabled and the dialog shown. The nested loop polls the dialog's record, which EndDialog
// marks as ended without destroying the window. Destruction is therefore left to the end of
// RunModalDialog.
HWND CreateDialogWindow(const DialogLayout& layout, HINSTANCE instance, HWND owner) {
    const RECT& r = layout.rect;
    HWND dialog =
        CreateWindowExA(DialogExStyle(layout.style, layout.exStyle), kDialogClassName,
                        layout.title.c_str(), layout.style & ~WS_VISIBLE, r.left, r.top,
                        r.right - r.left, r.bottom - r.top, owner, nullptr, instance, nullptr);
    if (!dialog) {
        return nullptr;
    }
    SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(layout.font), FALSE);
    for (const DialogControl& control : layout.controls) {
        const RECT& c = control.rect;
        HWND child = CreateWindowExA(
            control.exStyle, control.className.c_str(), control.text.c_str(),
            control.style | WS_CHILD, c.left, c.top, c.right - c.left, c.bottom - c.top, dialog,
            reinterpret_cast<HMENU>(static_cast<std::intptr_t>(control.id)), instance, nullptr);
        if (!child) {
            DestroyWindow(dialog);  // as the platform does: no dialog without all its controls
            return nullptr;
        }
        SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(layout.font), FALSE);
    }
    return dialog;
}

}  // namespace

std::optional<INT_PTR> RunModalDialog(const DialogLayout& layout, HINSTANCE instance, HWND owner,
                                      DLGPROC procedure, LPARAM param, bool disableOwner) {
    HWND ownerTop = nullptr;
    if (owner) {
        // The owner may be given as a child control; its top-level window is the one to own the
        // dialog and be disabled.
        ownerTop = TopLevelOf(owner);
        if (!ownerTop) {
            return std::nullopt;
        }
    }
    HWND dialog = CreateDialogWindow(layout, instance, ownerTop);
    if (!dialog) {
        return std::nullopt;
    }
    // The record to bind to exists only once WM_NCCREATE has run, so the procedure sees none of
    // the creation messages or the WM_SETFONT above.
    BindDialogProcedure(dialog, procedure);

    const auto stops = TabStops(dialog);
    const LRESULT focusFirst =
        SendMessageA(dialog, WM_INITDIALOG,
                     reinterpret_cast<WPARAM>(stops.empty() ? nullptr : stops.front()), param);
    // The procedure may already have called EndDialog in WM_INITDIALOG. Then focus and showing are
    // skipped, and the loop's end condition holds from the start.
    if (focusFirst && IsRunningDialog(dialog)) {
        const auto stopsNow = TabStops(dialog);  // WM_INITDIALOG may have added or hidden some
        if (!stopsNow.empty()) {
            SetFocus(stopsNow.front());
        }
    }
    bool ownerDisabled = false;
    if (disableOwner && ownerTop && IsWindowEnabled(ownerTop)) {
        EnableWindow(ownerTop, FALSE);
        // Remembered so that an owner that was already disabled beforehand stays disabled
        // afterwards.
        ownerDisabled = true;
    }
    if (IsRunningDialog(dialog)) {
        ShowWindow(dialog, SW_SHOW);
    }
    RunModalLoop(
        [dialog] { return !IsRunningDialog(dialog); },
        [dialog](const MSG& message) { return PreTranslateDialogMessage(dialog, message); });

    // Must be read before DestroyWindow: WM_NCDESTROY erases the record, and the result would then
    // read as 0.
    const INT_PTR result = DialogResult(dialog);
    // The owner first, so that it is the window activated when the dialog goes.
    if (ownerDisabled && IsWindow(ownerTop)) {
        EnableWindow(ownerTop, TRUE);
    }
    // The procedure may have destroyed the window itself during the loop.
    if (IsWindow(dialog)) {
        DestroyWindow(dialog);
    }
    return result;
}

}  // namespace win32::user
