// Modal dialogs inside the layer: DialogBoxParamA and MessageBoxA both lay out a dialog in
// pixels and run it here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win32/win32.h"

namespace win32::user {

inline constexpr char kDialogClassName[] = "#32770";

struct DialogControl {
    std::string className;
    std::string text;  // code page 936
    DWORD style = 0;   // WS_CHILD is added
    DWORD exStyle = 0;
    int id = 0;
    RECT rect{0, 0, 0, 0};  // in the dialog's client
};

struct DialogLayout {
    DWORD style = 0;  // WS_VISIBLE is left to the dialog's start
    DWORD exStyle = 0;
    std::string title;      // code page 936
    RECT rect{0, 0, 0, 0};  // the outer rectangle on the screen
    HFONT font = nullptr;   // for the dialog and every control; owned by the caller
    std::vector<DialogControl> controls;
};

// Creates the dialog and its controls, sends WM_INITDIALOG, puts the focus on the first tab
// stop if the procedure answers TRUE, disables the owner's top-level window (if `disableOwner`
// and it was enabled), shows the dialog and runs the nested loop until EndDialog. Then the owner
// is enabled again, before the dialog is destroyed, so that it is the one activated.
// nullopt when the dialog or one of its controls cannot be created. A WM_QUIT during the loop
// ends it (posted again for the outer loop); the result is then the EndDialog value if one was
// given, else 0.
std::optional<INT_PTR> RunModalDialog(const DialogLayout& layout, HINSTANCE instance, HWND owner,
                                      DLGPROC procedure, LPARAM param, bool disableOwner);

// What the dialog loop does with a message before dispatching it: the dialog manager's keys
// for `dialog` and its controls (Tab and Shift+Tab, the arrows, Enter, Esc), and mouse messages for
// a control that holds the mouse. True when the message was used up.
bool PreTranslateDialogMessage(HWND dialog, const MSG& message);

// The dialog's WS_TABSTOP controls that can take the focus (visible and enabled), in order.
std::vector<HWND> TabStops(HWND dialog);

// The dialog records: the procedure of each dialog window, and how it ended.
void BindDialogProcedure(HWND dialog, DLGPROC procedure);
bool IsRunningDialog(HWND dialog);  // a live dialog window that EndDialog has not ended
INT_PTR DialogResult(HWND dialog);  // the EndDialog value, 0 if there was none

// Pixels per dialog unit of a font: x is the average character width (per 4 units), y the
// cell height (per 8 units).
struct DialogBaseUnits {
    int x = 8;
    int y = 16;
};
DialogBaseUnits BaseUnitsOf(HFONT font);

int MultiplyDivide(int value, int numerator, int denominator);  // rounded, as MulDiv

// A dialog's extended style: DS_MODALFRAME gives it the modal frame (WS_EX_DLGMODALFRAME), a
// frame outside its client.
inline DWORD DialogExStyle(DWORD style, DWORD exStyle) {
    return exStyle | ((style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
}

}  // namespace win32::user
