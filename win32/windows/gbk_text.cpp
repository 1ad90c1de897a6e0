// The game's code page 936 texts through the W calls. Where the system cannot convert from code
// page 936 (a converter missing), the A call is made as before.
#define KORVEL_GBK_TEXT_DEFINITIONS
#include "win32/windows/gbk_text.h"

#include <optional>
#include <string>

namespace {

// Replaces seven Windows calls by converting their narrow strings to UTF-16 and passing the other
// arguments on to the W form. Counted or terminated texts go through Widen directly, while names
// that may be atoms go through WidenName, which calls Widen for real strings. A failed conversion
// hands the untouched original arguments to the A form, so no call mixes converted and unconverted
// text. KORVEL_GBK_TEXT_DEFINITIONS must be defined before the header is included: otherwise its
// macros would rename the A calls here and the fallbacks would call themselves.
constexpr UINT GBK_CODE_PAGE = 936;

// LENGTH bytes of TEXT (up to its terminator when -1) in UTF-16, or nothing when the system
// has no code page 936 converter.
std::optional<std::wstring> Widen(LPCSTR text, int length = -1) {
    if (length < 0) {
        length = lstrlenA(text);
    }
    // MultiByteToWideChar rejects a zero length and returns 0, so without this an empty text would
    // pass for a missing converter.
    if (length == 0) {
        return std::wstring();
    }
    // With no output buffer the call only counts UTF-16 units: two double-byte characters and one
    // ASCII letter are 5 bytes and give 3. Flags of 0 keep malformed bytes from failing the call.
    int wide = MultiByteToWideChar(GBK_CODE_PAGE, 0, text, length, NULL, 0);
    if (wide <= 0) {
        return std::nullopt;
    }
    std::wstring result(wide, L'\0');
    if (MultiByteToWideChar(GBK_CODE_PAGE, 0, text, length, result.data(), wide) != wide) {
        return std::nullopt;
    }
    return result;
}

// A class, menu or window name: NULL and atoms (MAKEINTATOM, MAKEINTRESOURCE) pass as they are.
struct WideName {
    bool ok = true;
    LPCWSTR pointer = NULL;
    std::wstring text;
};

WideName WidenName(LPCSTR name) {
    WideName result;
    // True for any value that fits in 16 bits, NULL included, so such a value is never read as a
    // string.
    if (IS_INTRESOURCE(name)) {
        result.pointer = (LPCWSTR)name;
        return result;
    }
    std::optional<std::wstring> wide = Widen(name);
    result.ok = wide.has_value();
    if (result.ok) {
        result.text = std::move(*wide);
        result.pointer = result.text.c_str();
    }
    return result;
}

}  // namespace

// A dialog made with DialogBoxParamA is an ANSI dialog: its controls' texts, Unicode in the
// template, would be turned into the system's ANSI code page on the way to them.
INT_PTR WINAPI DialogBoxParam936(HINSTANCE instance, LPCSTR templateName, HWND owner,
                                 DLGPROC procedure, LPARAM parameter) {
    WideName name = WidenName(templateName);
    if (!name.ok) {
        return DialogBoxParamA(instance, templateName, owner, procedure, parameter);
    }
    return DialogBoxParamW(instance, name.pointer, owner, procedure, parameter);
}

BOOL WINAPI SetWindowText936(HWND window, LPCSTR text) {
    // NULL stays NULL instead of becoming an empty string.
    if (text == NULL) {
        return SetWindowTextW(window, NULL);
    }
    std::optional<std::wstring> wide = Widen(text);
    return wide ? SetWindowTextW(window, wide->c_str()) : SetWindowTextA(window, text);
}

int WINAPI MessageBox936(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // A NULL stands in as an empty string so that it does not count as a failed conversion; the W
    // call below gets NULL again, which for the caption means the system's default title.
    std::optional<std::wstring> wideText = text ? Widen(text) : std::wstring();
    std::optional<std::wstring> wideCaption = caption ? Widen(caption) : std::wstring();
    if (!wideText || !wideCaption) {
        return MessageBoxA(owner, text, caption, type);
    }
    return MessageBoxW(owner, text ? wideText->c_str() : NULL,
                       caption ? wideCaption->c_str() : NULL, type);
}

BOOL WINAPI TextOut936(HDC dc, int x, int y, LPCSTR text, int length) {
    // The text need not be terminated, so a negative length must not reach Widen, which would
    // search for a terminator. Zero or less draws an empty string.
    std::optional<std::wstring> wide = length > 0 ? Widen(text, length) : std::wstring();
    if (!wide) {
        return TextOutA(dc, x, y, text, length);
    }
    // The count is now in UTF-16 units, not bytes: 4 bytes holding two double-byte characters are
    // passed as 2.
    return TextOutW(dc, x, y, wide->c_str(), (int)wide->size());
}

// The face names are code page 936 as well.
HFONT WINAPI CreateFontIndirect936(const LOGFONTA* font) {
    if (font == NULL) {
        return CreateFontIndirectA(font);
    }
    int faceLength = 0;
    // A face name can fill the whole array without a terminator, so the scan also stops at
    // LF_FACESIZE.
    while (faceLength < LF_FACESIZE && font->lfFaceName[faceLength] != '\0') {
        ++faceLength;
    }
    std::optional<std::wstring> face = Widen(font->lfFaceName, faceLength);
    // The wide array has LF_FACESIZE (32) units and one is for the terminator: 31 fit, while 32
    // ASCII bytes without a terminator go to the A call.
    if (!face || face->size() >= LF_FACESIZE) {
        return CreateFontIndirectA(font);
    }
    LOGFONTW wide;
    wide.lfHeight = font->lfHeight;
    wide.lfWidth = font->lfWidth;
    wide.lfEscapement = font->lfEscapement;
    wide.lfOrientation = font->lfOrientation;
    wide.lfWeight = font->lfWeight;
    wide.lfItalic = font->lfItalic;
    wide.lfUnderline = font->lfUnderline;
    wide.lfStrikeOut = font->lfStrikeOut;
    wide.lfCharSet = font->lfCharSet;
    wide.lfOutPrecision = font->lfOutPrecision;
    wide.lfClipPrecision = font->lfClipPrecision;
    wide.lfQuality = font->lfQuality;
    wide.lfPitchAndFamily = font->lfPitchAndFamily;
    // copy writes no terminator and the structure starts uninitialised, so the next line has to
    // add it.
    face->copy(wide.lfFaceName, face->size());
    wide.lfFaceName[face->size()] = L'\0';
    return CreateFontIndirectW(&wide);
}

ATOM WINAPI RegisterClass936(const WNDCLASSA* windowClass) {
    if (windowClass == NULL) {
        return RegisterClassA(windowClass);
    }
    WideName className = WidenName(windowClass->lpszClassName);
    WideName menuName = WidenName(windowClass->lpszMenuName);
    if (!className.ok || !menuName.ok) {
        return RegisterClassA(windowClass);
    }
    WNDCLASSW wide;
    wide.style = windowClass->style;
    // The procedure itself is unchanged, but registering it through the W call makes the system
    // send it message text in UTF-16.
    wide.lpfnWndProc = windowClass->lpfnWndProc;
    wide.cbClsExtra = windowClass->cbClsExtra;
    wide.cbWndExtra = windowClass->cbWndExtra;
    wide.hInstance = windowClass->hInstance;
    wide.hIcon = windowClass->hIcon;
    wide.hCursor = windowClass->hCursor;
    wide.hbrBackground = windowClass->hbrBackground;
    wide.lpszMenuName = menuName.pointer;
    wide.lpszClassName = className.pointer;
    return RegisterClassW(&wide);
}

HWND WINAPI CreateWindowEx936(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                              int x, int y, int width, int height, HWND parent, HMENU menu,
                              HINSTANCE instance, LPVOID parameter) {
    // The class may be an atom from RegisterClass936 and the window name may be NULL; both pass
    // through unconverted.
    WideName wideClass = WidenName(className);
    WideName wideName = WidenName(windowName);
    if (!wideClass.ok || !wideName.ok) {
        return CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent,
                               menu, instance, parameter);
    }
    return CreateWindowExW(exStyle, wideClass.pointer, wideName.pointer, style, x, y, width, height,
                           parent, menu, instance, parameter);
}
