// MessageBoxA: a small centred dialog with a caption, an icon, the text and the buttons OK (or
// OK and Cancel), as a Chinese-locale system shows it. OK is the default button and has the
// focus. Esc and the close box answer Cancel, or OK when OK is the only button.
//
// With an owner the box disables the owner's top-level window while it is open; without one it
// disables nothing, and every window goes on working behind it.
#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <optional>

#include "win32/gdi/device_context.h"
#include "win32/user/control_look.h"
#include "win32/user/dialog_internal.h"
#include "win32/user/messagebox_icon.h"
#include "win32/user/user_state.h"
#include "win32/user/window_internal.h"

namespace win32::user {
namespace {

// Shows a modal box and returns the id of the button that ended it. MessageBoxA turns its
// arguments into two results through LayOut: a DialogLayout, from which RunModalDialog builds the
// window and its child controls, and a MessageBoxLook, which MessageBoxProc uses to paint the
// background and icon. The look lives on MessageBoxA's stack and reaches the procedure as the
// WM_INITDIALOG parameter. From then until WM_NCDESTROY a map in the thread state finds it by
// window handle. Sizes depend on the font, so the font is created before the layout and outlives
// the dialog.
constexpr UINT kButtonsMask = 0x0F;
// Both masks pick their part out of one `type`: MB_OKCANCEL | MB_ICONWARNING is 0x31, which gives
// button set 1 and icon 0x30.
constexpr UINT kIconMask = 0xF0;

// Code page 936: "确定", "取消", and "错误", the caption of a box given none.
constexpr char kOkText[] = "\xC8\xB7\xB6\xA8";
constexpr char kCancelText[] = "\xC8\xA1\xCF\xFB";
constexpr char kDefaultCaption[] = "\xB4\xED\xCE\xF3";
constexpr char kFace[] = "\xBA\xDA\xCC\xE5";  // "黑体"

// A negative height asks for the character height without internal leading, not the height of the
// whole cell.
constexpr LONG kFontHeight = -12;  // 9 points
constexpr LONG kMargin = 24;
constexpr LONG kIconGap = 14;
// The band is the strip along the bottom that holds the buttons. It has its own padding, while
// kMargin surrounds the icon and text above it.
constexpr LONG kBandPadding = 12;
constexpr LONG kButtonGap = 8;
constexpr LONG kButtonMinWidth = 80;
constexpr LONG kButtonHeight = 26;
constexpr LONG kMinClientWidth = 200;

// Keyed by window, so a box opened while another is up finds its own look. The map does not own
// the looks; each belongs to the MessageBoxA call that is still running.
std::map<HWND, const MessageBoxLook*>& Looks() {
    return State().messageBoxLooks;
}

// Null for messages that arrive before WM_INITDIALOG or after WM_NCDESTROY, so callers must check.
const MessageBoxLook* LookOf(HWND box) {
    auto found = Looks().find(box);
    return found == Looks().end() ? nullptr : found->second;
}

INT_PTR CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            Looks()[box] = reinterpret_cast<const MessageBoxLook*>(lParam);
            return TRUE;
        case WM_ERASEBKGND: {
            const MessageBoxLook* look = LookOf(box);
            if (!look) {
                return FALSE;
            }
            HDC dc = reinterpret_cast<HDC>(wParam);
            RECT client{};
            GetClientRect(box, &client);
            FillSolid(dc, RECT{0, 0, client.right, look->bandTop}, kMessageBoxBody);
            FillSolid(dc, RECT{0, look->bandTop, client.right, client.bottom}, kDialogFace);
            // A dialog procedure's TRUE only says that the message was handled. The answer to the
            // message itself goes through DWL_MSGRESULT, and 1 tells BeginPaint that the
            // background is done.
            SetWindowLongA(box, DWL_MSGRESULT, 1);
            return TRUE;
        }
        case WM_PAINT: {
            const MessageBoxLook* look = LookOf(box);
            if (!look) {
                return FALSE;
            }
            PAINTSTRUCT paint;
            // BeginPaint sends any pending WM_ERASEBKGND first, so the icon lands on the finished
            // background. The text and buttons are child controls and are not drawn here.
            if (HDC dc = BeginPaint(box, &paint)) {
                DrawMessageBoxIcon(dc, look->icon, look->iconAt);
                EndPaint(box, &paint);
            }
            return TRUE;
        }
        case WM_COMMAND: {
            const MessageBoxLook* look = LookOf(box);
            const int id = LOWORD(wParam);
            if (id == IDOK || id == IDCANCEL) {
                // IDCANCEL can arrive even from a box without a Cancel button, and `hasCancel`
                // then turns it into IDOK, so the caller sees only an answer it offered.
                EndDialog(box, id == IDCANCEL && look && look->hasCancel ? IDCANCEL : IDOK);
                return TRUE;
            }
            return FALSE;
        }
        case WM_NCDESTROY:
            // Drops the pointer before the look goes out of scope, so a later window that gets the
            // same handle value cannot find it. FALSE leaves the rest of the message to default
            // handling.
            Looks().erase(box);
            return FALSE;
        default:
            return FALSE;
    }
}

// Owns the font for the length of one MessageBoxA call. It cannot be copied, because two copies
// would delete the same handle.
class MessageFont {
public:
    MessageFont() {
        LOGFONTA logFont{};
        logFont.lfHeight = kFontHeight;
        logFont.lfWeight = FW_NORMAL;
        logFont.lfCharSet = GB2312_CHARSET;
        // The structure was zeroed and one byte is left out of the copy, so the name stays
        // terminated even if it is cut.
        std::strncpy(logFont.lfFaceName, kFace, LF_FACESIZE - 1);
        handle_ = CreateFontIndirectA(&logFont);
    }
    ~MessageFont() {
        if (handle_) {
            DeleteObject(handle_);
        }
    }
    MessageFont(const MessageFont&) = delete;
    MessageFont& operator=(const MessageFont&) = delete;
    HFONT Handle() const { return handle_; }

private:
    HFONT handle_ = nullptr;
};

struct TextMeasure {
    SIZE text{0, 0};
    LONG buttonWidth = kButtonMinWidth;
};

// Measures on a device context over a throwaway 1 by 1 surface, because the sizes are needed
// before any window exists. Without a context it returns an empty text size and the minimum button
// width.
TextMeasure Measure(HFONT font, const std::string& text, const std::vector<const char*>& labels) {
    TextMeasure measure;
    auto scratch = std::make_shared<Surface>(1, 1);
    HDC dc = gdi::OpenWindowDC(nullptr, gdi::DrawTarget{scratch, {0, 0}, {0, 0, 1, 1}});
    if (!dc) {
        return measure;
    }
    HGDIOBJ previous = SelectObject(dc, font);
    measure.text = MeasureLines(dc, SplitLines(text));
    for (const char* label : labels) {
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc, label, static_cast<int>(std::strlen(label)), &size);
        // All buttons share the width of the widest label plus 24 pixels, and never less than the
        // minimum: a label of 60 gives 84, one of 40 stays at 80.
        measure.buttonWidth = std::max(measure.buttonWidth, size.cx + 24);
    }
    // The font is deselected before the context closes, since the caller goes on using it and
    // deletes it later.
    SelectObject(dc, previous);
    gdi::CloseWindowDC(dc);
    return measure;
}

// Computes everything in client pixels, then grows the result to the outer window. With an icon,
// one OK button of width 80 and text of 100 by 12, the content is 32 high, `bandTop` is 24 + 32 +
// 24 = 80 and the height 80 + 12 + 26 + 12 = 130. The width needed is 24 + 46 + 100 + 24 = 194, so
// the minimum of 200 applies.
DialogLayout LayOut(const std::string& text, const std::string& caption, UINT type, HFONT font,
                    MessageBoxLook& look) {
    const bool hasCancel = (type & kButtonsMask) == MB_OKCANCEL;
    std::vector<std::pair<int, const char*>> buttons = {{IDOK, kOkText}};
    if (hasCancel) {
        buttons.push_back({IDCANCEL, kCancelText});
    }
    std::vector<const char*> labels;
    for (const auto& button : buttons) {
        labels.push_back(button.second);
    }
    const TextMeasure measure = Measure(font, text, labels);

    look.icon = type & kIconMask;
    look.hasCancel = hasCancel;
    // An icon value outside these four reserves no room, which matches DrawMessageBoxIcon drawing
    // nothing for it.
    const bool icon = look.icon == MB_ICONERROR || look.icon == MB_ICONQUESTION ||
                      look.icon == MB_ICONWARNING || look.icon == MB_ICONINFORMATION;
    const LONG iconWidth = icon ? kMessageBoxIconSize + kIconGap : 0;
    const LONG contentHeight = std::max<LONG>(icon ? kMessageBoxIconSize : 0, measure.text.cy);
    const LONG buttonsWidth = static_cast<LONG>(buttons.size()) * measure.buttonWidth +
                              static_cast<LONG>(buttons.size() - 1) * kButtonGap;
    const LONG width = std::max({kMargin + iconWidth + measure.text.cx + kMargin,
                                 buttonsWidth + 2 * kBandPadding, kMinClientWidth});
    look.bandTop = kMargin + contentHeight + kMargin;
    const LONG height = look.bandTop + kBandPadding + kButtonHeight + kBandPadding;
    look.iconAt = POINT{kMargin, kMargin + (contentHeight - kMessageBoxIconSize) / 2};

    DialogLayout layout;
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    layout.title = caption;
    layout.font = font;
    RECT outer{0, 0, width, height};
    AdjustWindowRect(&outer, layout.style, FALSE);
    // AdjustWindowRect moves the left and top edges below zero, so the outer size has to be taken
    // as a difference.
    const LONG outerWidth = outer.right - outer.left;
    const LONG outerHeight = outer.bottom - outer.top;
    const LONG x = (GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2;
    const LONG y = (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2;
    layout.rect = RECT{x, y, x + outerWidth, y + outerHeight};

    DialogControl label;
    label.className = "static";
    label.text = text;
    label.style = WS_VISIBLE | SS_LEFT;
    label.id = 0xFFFF;
    // The shorter of icon and text is centred against the taller: text 12 high beside a 32 pixel
    // icon starts at 24 + 10 = 34.
    const LONG textTop = kMargin + (contentHeight - measure.text.cy) / 2;
    label.rect = RECT{kMargin + iconWidth, textTop, kMargin + iconWidth + measure.text.cx,
                      textTop + measure.text.cy};
    layout.controls.push_back(label);

    // The row is aligned right. Two buttons of 80 in a width of 200 take 168, so they start at 20
    // and 108 and end at 188, the padding short of the edge.
    LONG left = width - kBandPadding - buttonsWidth;
    const LONG top = look.bandTop + kBandPadding;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        DialogControl button;
        button.className = "button";
        button.text = buttons[i].second;
        button.style = WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        button.id = buttons[i].first;
        button.rect = RECT{left, top, left + measure.buttonWidth, top + kButtonHeight};
        layout.controls.push_back(button);
        left += measure.buttonWidth + kButtonGap;
    }
    return layout;
}

}  // namespace

}  // namespace win32::user

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    using namespace win32::user;
    const UINT buttons = type & kButtonsMask;
    if (buttons != MB_OK && buttons != MB_OKCANCEL) {
        return 0;  // the other button sets are not offered
    }
    const MessageFont font;
    MessageBoxLook look;
    std::optional<DialogLayout> layout;
    try {
        layout = LayOut(text ? text : "", caption ? caption : kDefaultCaption, type, font.Handle(),
                        look);
    } catch (const std::bad_alloc&) {
        return 0;  // no memory for the box: it cannot be shown
    }
    // `font` and `look` must stay alive until this returns, because the controls use the font and
    // the procedure reads the look through the pointer passed here.
    const auto result = RunModalDialog(*layout, GetModuleHandleA(nullptr), owner, MessageBoxProc,
                                       reinterpret_cast<LPARAM>(&look), true);
    // An empty result means the dialog gave no answer, which the caller sees as 0, the same as for
    // a box that could not be shown.
    return result ? static_cast<int>(*result) : 0;
}
