// DialogBoxParamA: a modal dialog from a dialog template among the program's resources.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "win32/kernel/resources.h"
#include "win32/user/dialog_internal.h"
#include "win32/user/dialog_template.h"
#include "win32/user/user_state.h"
#include "win32/user/window_internal.h"

namespace win32::user {
namespace {

constexpr INT_PTR kFailed = -1;
constexpr int kScreenDpi = 96;
// The system font is a face of one size: its 16-pixel cell, whatever the template asks for.
constexpr LONG kSystemFontCell = 16;

// The template's font, owned for as long as the dialog runs.
class TemplateFont {
public:
    explicit TemplateFont(const DialogTemplate& dialog) {
        if (!dialog.hasFont) {
            return;
        }
        LOGFONTA logFont{};
        const std::string face = GbkFromUtf16(dialog.faceName);
        if (strcasecmp(face.c_str(), "System") == 0) {
            logFont.lfHeight = kSystemFontCell;
        } else {
            logFont.lfHeight = -MultiplyDivide(dialog.pointSize, kScreenDpi, 72);
        }
        logFont.lfWeight = FW_NORMAL;
        logFont.lfCharSet = DEFAULT_CHARSET;
        std::strncpy(logFont.lfFaceName, face.c_str(), LF_FACESIZE - 1);
        handle_ = CreateFontIndirectA(&logFont);
    }
    ~TemplateFont() {
        if (handle_) {
            DeleteObject(handle_);
        }
    }
    TemplateFont(const TemplateFont&) = delete;
    TemplateFont& operator=(const TemplateFont&) = delete;

    // Without DS_SETFONT a dialog is in the system font.
    HFONT Handle() const {
        return handle_ ? handle_ : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    }

private:
    HFONT handle_ = nullptr;
};

struct UnitScale {
    DialogBaseUnits units;
    int X(int du) const { return MultiplyDivide(du, units.x, 4); }
    int Y(int du) const { return MultiplyDivide(du, units.y, 8); }
};

// Where the dialog goes: centred on the screen (DS_CENTER), or at its template position from
// the owner's client corner (the screen's without an owner).
RECT PlaceDialog(const DialogTemplate& dialog, const UnitScale& scale, SIZE client, HWND owner) {
    // The client keeps the template's size; the frame goes around it.
    const RECT insets = NonClientInsets(dialog.style, DialogExStyle(dialog.style, dialog.exStyle));
    const RECT outer{-insets.left, -insets.top, client.cx + insets.right,
                     client.cy + insets.bottom};
    const LONG width = outer.right - outer.left;
    const LONG height = outer.bottom - outer.top;
    POINT at{0, 0};
    if (dialog.style & DS_CENTER) {
        at.x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        at.y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    } else {
        if (owner) {
            ClientToScreen(owner, &at);
        }
        at.x += scale.X(dialog.x) + outer.left;
        at.y += scale.Y(dialog.y) + outer.top;
    }
    return RECT{at.x, at.y, at.x + width, at.y + height};
}

// The dialog in pixels; nullopt when an item names a class that does not exist.
std::optional<DialogLayout> LayOut(const DialogTemplate& dialog, HFONT font, HWND owner) {
    const UnitScale scale{BaseUnitsOf(font)};
    DialogLayout layout;
    layout.style = dialog.style;
    layout.exStyle = dialog.exStyle;
    layout.title = GbkFromUtf16(dialog.title);
    layout.font = font;
    // A menu or a private dialog class in the template is not supported: the dialog is made
    // with the system's dialog class and no menu.
    layout.rect = PlaceDialog(dialog, scale, SIZE{scale.X(dialog.cx), scale.Y(dialog.cy)}, owner);
    for (const DialogItemTemplate& item : dialog.items) {
        DialogControl control;
        control.className = ItemClassName(item.windowClass);
        if (control.className.empty()) {
            return std::nullopt;
        }
        control.text = item.title.ordinal ? std::string{} : GbkFromUtf16(item.title.text);
        control.style = item.style;
        control.exStyle = item.exStyle;
        control.id = item.id;
        const int left = scale.X(item.x);
        const int top = scale.Y(item.y);
        control.rect = RECT{left, top, left + scale.X(item.cx), top + scale.Y(item.cy)};
        layout.controls.push_back(std::move(control));
    }
    return layout;
}

}  // namespace

}  // namespace win32::user

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner,
                               DLGPROC procedure, LPARAM initParam) {
    using namespace win32::user;
    const auto bytes = win32::kernel::FindProgramResource(RT_DIALOG, templateName);
    if (!bytes) {
        return kFailed;
    }
    std::optional<DialogTemplate> dialog;
    try {
        dialog = ParseDialogTemplate(*bytes);
    } catch (const std::bad_alloc&) {
        return kFailed;  // no memory for the dialog: it cannot be made
    }
    if (!dialog) {
        return kFailed;
    }
    const TemplateFont font(*dialog);
    std::optional<DialogLayout> layout;
    try {
        layout = LayOut(*dialog, font.Handle(), owner);
    } catch (const std::bad_alloc&) {
        return kFailed;
    }
    if (!layout) {
        return kFailed;
    }
    const auto result = RunModalDialog(*layout, instance, owner, procedure, initParam, true);
    return result ? *result : kFailed;
}
