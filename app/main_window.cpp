// The program's entry: the window class, the one main window, and the message loop.
#include "app/cues.h"
#include "app/screens.h"
#include "game/callouts.h"
#include "res/resource.h"
#include "view/serpent.h"
#include "view/status_line.h"

static bool RegisterMainClass(HINSTANCE instance) {
    WNDCLASSA windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCE(IDI_APP));
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    windowClass.lpszMenuName = NULL;
    windowClass.lpszClassName = "Korvel";
    return RegisterClassA(&windowClass) != 0;
}

// Both edges add the sizing frame's width SM_CXFRAME, and the adjusted right and bottom edges
// are taken as the size: the client comes out a few pixels over 800 x 600.
static SIZE MainWindowSize() {
    RECT rect;
    rect.left = 0;
    rect.top = 0;
    rect.right = 800 + GetSystemMetrics(SM_CXFRAME);
    rect.bottom = 600 + GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYCAPTION);
    AdjustWindowRect(&rect, WS_CAPTION, FALSE);
    SIZE size;
    size.cx = rect.right;
    size.cy = rect.bottom;
    return size;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    GameCallouts callouts = {DrawSerpent, UpdateStatusLine, PlayEatCue};
    InstallGameCallouts(callouts);

    if (!RegisterMainClass(instance)) {
        MessageBoxA(NULL, "窗口类注册失败!", "应用程序错误", MB_ICONERROR);
        return 0;
    }

    SIZE size = MainWindowSize();
    int x = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
    HWND window = CreateWindowExA(0, "Korvel", TITLE_CAPTION, WS_CAPTION | WS_SYSMENU, x, y,
                                  size.cx, size.cy, NULL, NULL, instance, NULL);
    if (window == NULL) {
        // Nothing could ever end the loop without a window.
        return 0;
    }
    ShowWindow(window, showCommand);
    UpdateWindow(window);  // the title screen is painted before the loop starts

    MSG message;
    while (GetMessageA(&message, NULL, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return (int)message.wParam;
}
