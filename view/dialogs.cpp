// The dialog procedures. Neither handles IDCANCEL: Esc leaves both dialogs open, only their
// buttons close them.
#include "view/dialogs.h"

#include "res/resource.h"
#include "view/fonts.h"

// WM_INITDIALOG answers TRUE: the system puts the focus on the first tab stop, the button.
INT_PTR CALLBACK HelpDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDC_HELP_OK) {
                EndDialog(dialog, 0);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

static const LOGFONTA BANNER_FONT = GameFont(50, 30, FF_SWISS | 3, "宋体");

// The banner font lives as long as the one game-over dialog that can be open.
static HFONT bannerFont = NULL;

// The banner is laid out in pixels of the dialog's client area, not in dialog units; where it
// reaches past the dialog the system clips it.
static void AddBanner(HWND dialog) {
    bannerFont = CreateFontIndirectA(&BANNER_FONT);
    HWND banner = CreateWindowExA(0, "static", "GAME OVER !", WS_CHILD | WS_VISIBLE, 25, 50, 400,
                                  50, dialog, NULL, NULL, NULL);
    SendMessageA(banner, WM_SETFONT, (WPARAM)bannerFont, 0);
}

static void ReleaseBannerFont() {
    if (bannerFont != NULL) {
        DeleteObject(bannerFont);
        bannerFont = NULL;
    }
}

// The focus goes to the first tab stop, IDC_PLAY_AGAIN.
INT_PTR CALLBACK GameOverDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            AddBanner(dialog);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_PLAY_AGAIN:
                    EndDialog(dialog, GO_PLAY_AGAIN);
                    return TRUE;
                case IDC_MAIN_MENU:
                    EndDialog(dialog, GO_MAIN_MENU);
                    return TRUE;
                case IDC_QUIT_GAME:
                    EndDialog(dialog, GO_QUIT);
                    return TRUE;
                default:
                    return FALSE;
            }
        case WM_NCDESTROY:
            // The dialog's last message, after the banner has gone with the other controls.
            ReleaseBannerFont();
            return FALSE;
        default:
            return FALSE;
    }
}
