// The one header that Korvel's game code includes for the window system.
//
// On Windows it is the system's own headers. Everywhere else it declares a subset of the Win32
// interface, implemented by this folder on SDL2, FreeType and fontconfig: the calls the game
// makes, and the few more that the layer's own dialog manager, controls and message boxes are
// built from and that the tests look and poke through (GetPixel, SetPixel, GetFocus, PeekMessageA,
// ...). Narrow strings are code page 936 (GBK), as on a Chinese-locale Windows.
#pragma once

#ifdef _WIN32

#include <windows.h>

// These two need <windows.h> before them.
#include <mmsystem.h>
#include <shellapi.h>

// The game's code page 936 texts, whatever the system's ANSI code page is.
#include "win32/windows/gbk_text.h"

#else

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Basic types. LONG is `long` so that it holds a pointer on LP64 hosts, as it does on 32-bit
// Windows, where SetWindowLongA(GWL_WNDPROC) stores a procedure in it.

#define WINAPI
#define WINAPIV
#define CALLBACK
#define APIENTRY

// An int, not a bool, so an answer may hold more than two values: test it against zero rather than
// comparing it with TRUE.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// Fixed at 32 bits because unsigned long, the type behind it on Windows, is 64 bits wide on LP64
// hosts, where tick counts would no longer wrap at 32 bits.
typedef std::uint32_t DWORD;
typedef unsigned int UINT;
typedef int INT;
typedef long LONG;
typedef char CHAR;
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef UINT_PTR WPARAM;
// Signed and as wide as a pointer, so that a message can carry an address (a text, a
// CREATESTRUCTA) on 64-bit hosts too.
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* HANDLE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Gives each handle kind a struct of its own to point at, so the compiler refuses an HPEN where an
// HBRUSH is due. KORVEL_DECLARE_HANDLE(HWND) makes struct HWND__ and the pointer type HWND; the
// last line has no semicolon because the use supplies it.
#define KORVEL_DECLARE_HANDLE(name) \
    struct name##__ {               \
        int unused;                 \
    };                              \
    typedef struct name##__* name

KORVEL_DECLARE_HANDLE(HWND);
KORVEL_DECLARE_HANDLE(HINSTANCE);
KORVEL_DECLARE_HANDLE(HDC);
KORVEL_DECLARE_HANDLE(HPEN);
KORVEL_DECLARE_HANDLE(HBRUSH);
KORVEL_DECLARE_HANDLE(HFONT);
KORVEL_DECLARE_HANDLE(HBITMAP);
KORVEL_DECLARE_HANDLE(HICON);
KORVEL_DECLARE_HANDLE(HMENU);
KORVEL_DECLARE_HANDLE(HRSRC);
typedef HINSTANCE HMODULE;
// The same type as HICON, so the compiler does not notice a cursor and an icon exchanged, for
// instance in WNDCLASSA.
typedef HICON HCURSOR;
// An untyped pointer, so pens, brushes and fonts all convert to it unasked for SelectObject; going
// back to the typed handle takes a cast in C++.
typedef void* HGDIOBJ;
typedef void* HGLOBAL;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// Unlike a WNDPROC, it answers whether it handled the message, not the message's result; a result
// that matters goes through DWL_MSGRESULT.
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

struct POINT {
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;

struct SIZE {
    LONG cx;
    LONG cy;
};
typedef SIZE* LPSIZE;

// Right and bottom lie just outside: left 2 and right 5 cover columns 2, 3 and 4, a width of 5 - 2
// = 3. With 8-byte LONGs on LP64 hosts the struct takes 32 bytes, not the 16 of Windows, so it
// must not be laid over stored binary data.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// The fields run in exactly the reverse order of CreateWindowExA's parameters, so cy comes before
// cx and y before x; an initializer by position is easily got wrong. WM_NCCREATE and WM_CREATE
// carry its address in lParam.
struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// Filled by BeginPaint and handed back unchanged to EndPaint; rcPaint is the part that needs
// drawing, in client coordinates.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// Counts the closing zero: a face name has 31 bytes at most, which is 15 two-byte GBK characters.
#define LF_FACESIZE 32

struct LOGFONTA {
    // The sign chooses what is measured: -12 asks for characters 12 units high, 12 for a cell of
    // 12 units with the internal leading included, which gives smaller letters.
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

// ---------------------------------------------------------------------------------------------
// Macros

#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
// Tells a number made by MAKEINTRESOURCEA from a real string by the bits above the low 16 being
// zero, so test it before reading the text. A null pointer passes as number 0. MAKEINTRESOURCEA
// keeps 16 bits, so 70000 would become 4464.
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)
#define LOWORD(l) (static_cast<WORD>(static_cast<ULONG_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<ULONG_PTR>(l) >> 16) & 0xffff))
// The high word is widened to DWORD before the shift, as a promoted int would overflow into its
// sign bit. Where LONG has 64 bits the result is not negative: MAKELONG(0, 0xFFFF) is 4294901760
// there.
#define MAKELONG(lo, hi)                                           \
    (static_cast<LONG>(static_cast<DWORD>(static_cast<WORD>(lo)) | \
                       (static_cast<DWORD>(static_cast<WORD>(hi)) << 16)))
#define MAKEWPARAM(lo, hi) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))))
// The step through DWORD leaves the upper half zero on 64-bit hosts, whatever the width of LONG.
// The pair (-1, 2) packs as 0x0002FFFF.
#define MAKELPARAM(lo, hi) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))))
// The cast to short brings the sign back: 0x0002FFFF gives x = -1, where LOWORD alone would give
// 65535. Mouse positions can be negative on a desktop with several screens or outside the client
// area.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))
// Red takes the low byte, so RGB(1, 2, 3) is 0x00030201. The host's surfaces keep red at bit 16,
// so a colour needs red and blue exchanged on its way there. Each argument is cut to a byte: 256
// becomes 0.
#define RGB(r, g, b)                                                                               \
    (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                           (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>(c))
#define GetGValue(c) (static_cast<BYTE>((c) >> 8))
#define GetBValue(c) (static_cast<BYTE>((c) >> 16))

// ---------------------------------------------------------------------------------------------
// Window messages

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
// Makes GetMessageA return zero, which ends the message loop; it belongs to no window, so no
// window procedure should expect it.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_NCCREATE 0x0081
// The last message a window gets, after WM_DESTROY and after its children are gone, hence the
// place to release data kept per window.
#define WM_NCDESTROY 0x0082
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_INITDIALOG 0x0110
// The low word of wParam is the control's id, the high word its notification and lParam its
// handle. As BN_CLICKED is 0, a click on the OK button has wParam equal to IDOK.
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_USER 0x0400

#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BN_CLICKED 0
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
// Takes the first WM_USER number, so a dialog cannot give WM_USER + 0 a meaning of its own.
#define DM_GETDEFID (WM_USER + 0)
// Stands in the high word of the reply to DM_GETDEFID, with the button's id in the low word:
// 0x534B0001 says that IDOK is the default.
#define DC_HASDEFID 0x534B

#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// The low four bits of WM_SYSCOMMAND's wParam belong to the system, so mask with 0xFFF0 before
// comparing: 0xF063 also means SC_CLOSE.
#define SC_CLOSE 0xF060

// ---------------------------------------------------------------------------------------------
// Styles and window-long indices

#define WS_OVERLAPPED 0x00000000L
// The top bit of 32. Where LONG has 64 bits a style holding it is still positive, so test it with
// a mask, not by sign.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Both WS_BORDER and WS_DLGFRAME, so a nonzero mask result does not prove a caption: compare the
// masked style with WS_CAPTION itself.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP: the meaning depends on
// whether the style is a top-level window's or a control's.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_TOPMOST 0x00000008L

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002

#define DS_SETFONT 0x0040L
#define DS_MODALFRAME 0x0080L
#define DS_CENTER 0x0800L

#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L

#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_LEFT 0x00000100L
#define BS_RIGHT 0x00000200L
// BS_LEFT and BS_RIGHT together, so mask out both bits and compare; testing BS_LEFT alone also
// catches centred buttons. BS_VCENTER is built the same way.
#define BS_CENTER 0x00000300L
#define BS_TOP 0x00000400L
#define BS_BOTTOM 0x00000800L
#define BS_VCENTER 0x00000C00L

#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
// Unlike the negative GWL_ indices, an offset into the window's extra bytes, and one with this
// meaning in dialogs alone.
#define DWL_MSGRESULT 0

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMAXTRACK 59
#define SM_CYMAXTRACK 60

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

#define IDC_ARROW MAKEINTRESOURCEA(32512)
// The same number as IDC_ARROW; the two differ by being passed to LoadIconA or LoadCursorA.
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)

// ---------------------------------------------------------------------------------------------
// Message boxes and dialog results

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_YESNO 0x00000004L
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020L
// Contains the bits of both MB_ICONHAND and MB_ICONQUESTION: the icon is a number within 0xF0, to
// be masked and compared, not tested bit by bit.
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK

#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// ---------------------------------------------------------------------------------------------
// Virtual keys (letters and digits are their ASCII capitals)

#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_F4 0x73
// The key in the main block; the keypad's plus is VK_ADD, so a shortcut meant for both must check
// both.
#define VK_OEM_PLUS 0xBB
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE

// ---------------------------------------------------------------------------------------------
// GDI

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17

#define PS_SOLID 0
#define PS_NULL 5
#define PS_INSIDEFRAME 6

#define TRANSPARENT 1
#define OPAQUE 2

#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define GB2312_CHARSET 134
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
// tmPitchAndFamily: set for a variable-pitch font, despite the name.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04

// Its top byte is set, which RGB never does, so it cannot be mistaken for a colour.
#define CLR_INVALID 0xFFFFFFFF

// ---------------------------------------------------------------------------------------------
// Resources

#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_DIALOG MAKEINTRESOURCEA(5)
// Strings are stored in blocks of 16 and the resource's number is the block's: string 100 is entry
// 4 of block 100 / 16 + 1 = 7.
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)

// ---------------------------------------------------------------------------------------------
// Sound

#define SND_SYNC 0x00000000L
#define SND_ASYNC 0x00000001L
#define SND_NODEFAULT 0x00000002L
#define SND_MEMORY 0x00000004L
#define SND_LOOP 0x00000008L
#define SND_NOSTOP 0x00000010L
#define SND_PURGE 0x00000040L
#define SND_FILENAME 0x00020000L
// Includes the SND_MEMORY bit, so a test for SND_MEMORY alone also matches a resource; look for
// the whole value first.
#define SND_RESOURCE 0x00040004L

// ---------------------------------------------------------------------------------------------
// The calls

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// Window classes and windows
ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass);
// For a WS_CHILD window `menu` carries the control's id cast to a handle. The window procedure
// already runs during the call, before the caller has the returned handle.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI ShowWindow(HWND window, int showCommand);
BOOL WINAPI UpdateWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
BOOL WINAPI IsWindowVisible(HWND window);
BOOL WINAPI IsWindowEnabled(HWND window);
BOOL WINAPI EnableWindow(HWND window, BOOL enable);
HWND WINAPI GetParent(HWND window);
HWND WINAPI GetDlgItem(HWND dialog, int id);
int WINAPI GetDlgCtrlID(HWND window);
HWND WINAPI SetFocus(HWND window);
HWND WINAPI GetFocus();
HWND WINAPI GetActiveWindow();
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                               LPARAM lParam);
LONG WINAPI GetWindowLongA(HWND window, int index);
// Returns the previous value; when replacing GWL_WNDPROC, keep it, since the new procedure passes
// on what it does not handle through CallWindowProcA.
LONG WINAPI SetWindowLongA(HWND window, int index, LONG value);
BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int bufferSize);
int WINAPI GetWindowTextLengthA(HWND window);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
// Grows a wanted client area to the whole window, so left and top may turn negative: take the size
// from right - left and bottom - top.
BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
int WINAPI GetSystemMetrics(int index);
BOOL WINAPI GetCursorPos(LPPOINT point);
BOOL WINAPI ScreenToClient(HWND window, LPPOINT point);
BOOL WINAPI ClientToScreen(HWND window, LPPOINT point);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);

// Messages and timers
BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT first, UINT last);
BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove);
BOOL WINAPI TranslateMessage(const MSG* message);
LRESULT WINAPI DispatchMessageA(const MSG* message);
// Returns before the message is handled, so lParam must not point at a local variable;
// SendMessageA waits for the answer and may carry one.
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure);
BOOL WINAPI KillTimer(HWND window, UINT_PTR id);

// Painting
BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC WINAPI GetDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// Dialogs and message boxes
INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner,
                               DLGPROC procedure, LPARAM initParam);
// The dialog closes after its procedure returns, not at once; `result` becomes DialogBoxParamA's
// return value.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Text formatting (wsprintfA supports %d %i %u %x %X %c %s %% with width, '-' and '0' flags;
// it writes at most 1024 bytes, as on the platform)
int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...);

// GDI
HGDIOBJ WINAPI GetStockObject(int index);
// Returns the object it replaces; select that one back before deleting your own, since an object
// must not be deleted while a device context holds it.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);
HPEN WINAPI CreatePen(int style, int width, COLORREF colour);
HBRUSH WINAPI CreateSolidBrush(COLORREF colour);
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font);
BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL WINAPI RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth,
                      int cornerHeight);
BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL WINAPI Polyline(HDC dc, const POINT* points, int count);
BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous);
// Draws up to the end point but not the point itself, then makes it the current position, so
// joined lines do not paint a corner twice.
BOOL WINAPI LineTo(HDC dc, int x, int y);
COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF colour);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);
// `length` counts bytes, not characters: two Chinese characters in GBK are 4.
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size);
BOOL WINAPI GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour);
int WINAPI SetBkMode(HDC dc, int mode);
int WINAPI SetTextCharacterExtra(HDC dc, int extra);

// Kernel
int WINAPI lstrlenA(LPCSTR text);
HMODULE WINAPI GetModuleHandleA(LPCSTR name);
HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
LPVOID WINAPI LockResource(HGLOBAL data);
DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
void WINAPI Sleep(DWORD milliseconds);
// Wraps to zero after about 49.7 days, so compare differences in DWORD: from 0xFFFFFFF0 to 0x10 is
// 32 ms.
DWORD WINAPI GetTickCount();

// Sound and shell
BOOL WINAPI PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);
// The result is not a real instance: as a number, a value above 32 means success.
HINSTANCE WINAPI ShellExecuteA(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                               LPCSTR directory, int showCommand);

#endif  // !_WIN32
