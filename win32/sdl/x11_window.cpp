/*
 * Sets window manager properties on SDL's X11 windows and asks the X server for the pointer's
 * place and the resource database. The functions that take a window first turn it into an
 * X11Window through X11Of, which pairs SDL's display and window id with the table of Xlib
 * functions from LoadedXlib; where that fails they do nothing or return an empty answer.
 * DescribeToWindowManager builds on three helpers for size hints, Motif hints and the dialog type.
 * XResources has no window to start from, so it checks the driver by name and opens a display
 * itself. Builds without X11 get stubs with the same empty answers.
 */
#include "win32/sdl/x11_window.h"

#include <dlfcn.h>

#include <vector>

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

namespace win32::host::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The few Xlib calls SDL does not make for us, from the Xlib SDL loaded.
struct Xlib {
    Atom (*internAtom)(Display*, const char*, Bool);
    int (*changeProperty)(Display*, ::Window, Atom, Atom, int, int, const unsigned char*, int);
    Status (*getNormalHints)(Display*, ::Window, XSizeHints*, long*);
    void (*setNormalHints)(Display*, ::Window, XSizeHints*);
    int (*moveWindow)(Display*, ::Window, int, int);
    Bool (*queryPointer)(Display*, ::Window, ::Window*, ::Window*, int*, int*, int*, int*,
                         unsigned*);
    Display* (*openDisplay)(const char*);
    int (*closeDisplay)(Display*);
    char* (*resourceManagerString)(Display*);
    XWMHints* (*getWMHints)(Display*, ::Window);
    int (*setWMHints)(Display*, ::Window, XWMHints*);
    int (*free)(void*);
};

// Function is deduced from the table's member, so the looked-up address takes on that member's
// exact signature. The signature must match the named Xlib function, since dlsym cannot check it.
template <typename Function>
bool Find(Function& function, const char* name) {
    function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
    return function != nullptr;
}

// The lookup runs once and its result, failure included, is kept for the life of the process. The
// first call must therefore come after SDL has loaded Xlib; X11Of and XResources ensure this by
// checking for the X11 driver first. One missing function makes the whole table unavailable, so
// callers need not test single pointers.
const Xlib* LoadedXlib() {
    static const std::optional<Xlib> xlib = []() -> std::optional<Xlib> {
        Xlib x{};
        const bool found =
            Find(x.internAtom, "XInternAtom") && Find(x.changeProperty, "XChangeProperty") &&
            Find(x.getNormalHints, "XGetWMNormalHints") &&
            Find(x.setNormalHints, "XSetWMNormalHints") && Find(x.moveWindow, "XMoveWindow") &&
            Find(x.queryPointer, "XQueryPointer") && Find(x.openDisplay, "XOpenDisplay") &&
            Find(x.closeDisplay, "XCloseDisplay") &&
            Find(x.resourceManagerString, "XResourceManagerString") &&
            Find(x.getWMHints, "XGetWMHints") && Find(x.setWMHints, "XSetWMHints") &&
            Find(x.free, "XFree");
        return found ? std::optional<Xlib>(x) : std::nullopt;
    }();
    return xlib ? &*xlib : nullptr;
}

bool DriverIsX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_strcmp(driver, "x11") == 0;
}

struct X11Window {
    Display* display;
    ::Window window;
    // Refers to the static table in LoadedXlib, which outlives any X11Window.
    const Xlib& xlib;
};

std::optional<X11Window> X11Of(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version to learn which layout of the struct the caller was built with, so it
    // must be filled in before the call.
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
        return std::nullopt;
    }
    const Xlib* xlib = LoadedXlib();
    if (xlib == nullptr) {
        return std::nullopt;
    }
    return X11Window{info.info.x11.display, info.info.x11.window, *xlib};
}

// The Motif window manager hints, as window managers read them (five longs).
constexpr long kMotifFunctions = 1L << 0;
constexpr long kMotifDecorations = 1L << 1;
constexpr long kFunctionResize = 1L << 1;
constexpr long kFunctionMove = 1L << 2;
constexpr long kFunctionMinimize = 1L << 3;
constexpr long kFunctionMaximize = 1L << 4;
constexpr long kFunctionClose = 1L << 5;
constexpr long kDecorBorder = 1L << 1;
constexpr long kDecorResizeHandle = 1L << 2;
constexpr long kDecorTitle = 1L << 3;
constexpr long kDecorMenu = 1L << 4;
constexpr long kDecorMinimize = 1L << 5;
constexpr long kDecorMaximize = 1L << 6;

void SetMotifHints(const X11Window& x, const SurfaceSpec& setup) {
    long functions = kFunctionMove;
    long decorations = kDecorBorder | kDecorTitle;
    if (setup.closeBox) {
        functions |= kFunctionClose;
        decorations |= kDecorMenu;
    }
    if (setup.minimizeBox) {
        functions |= kFunctionMinimize;
        decorations |= kDecorMinimize;
    }
    if (setup.maximizeBox) {
        functions |= kFunctionMaximize;
        decorations |= kDecorMaximize;
    }
    if (setup.sizable) {
        functions |= kFunctionResize;
        decorations |= kDecorResizeHandle;
    }
    // The first long says which of the following fields count. A window with just a close and a
    // minimise box gets functions 4 + 32 + 8 = 44 and decorations 2 + 8 + 16 + 32 = 58.
    const long hints[5] = {kMotifFunctions | kMotifDecorations, functions, decorations, 0, 0};
    const Atom motif = x.xlib.internAtom(x.display, "_MOTIF_WM_HINTS", False);
    // The property's type is the same atom as its name. The last argument counts elements of
    // format 32, not bytes.
    x.xlib.changeProperty(x.display, x.window, motif, motif, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(hints), 5);
}

void SetDialogType(const X11Window& x) {
    const Atom type = x.xlib.internAtom(x.display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = x.xlib.internAtom(x.display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    x.xlib.changeProperty(x.display, x.window, type, XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(&dialog), 1);
}

// The place is the program's (not the user's, which a window manager takes as the frame's),
// and static gravity makes it the client's own.
// A window without a sizing border keeps its size, as on the platform: the least and largest
// size are its size. A window of its own on the task bar (no owner, a caption) may still be
// made fullscreen, where the letterbox shows it, and a maximum equal to the minimum keeps
// the window manager's fullscreen state from filling the screen (openbox, mutter); there the
// base and least size are its size and the next size its steps allow lies beyond its
// largest: window managers resize and maximise in those steps, fullscreen ignores them.
constexpr int kLargestSide = 0x7FFF;
void SetClientPlace(const X11Window& x, int left, int top, const SurfaceSpec& setup, int width,
                    int height) {
    XSizeHints hints{};
    long supplied = 0;
    // Hints already on the window are the starting point, so that fields not touched below
    // survive. Without any, the flags start from zero and no unset field is taken as given.
    if (x.xlib.getNormalHints(x.display, x.window, &hints, &supplied) == 0) {
        hints.flags = 0;
    }
    // Flags are cleared before they are set again, so a second call with another setup keeps
    // nothing of the first. A sizable window ends up without a least or largest size.
    hints.flags &= ~(USPosition | PMinSize | PMaxSize);
    hints.flags |= PPosition | PWinGravity;
    hints.flags &= ~(PBaseSize | PResizeInc);
    if (!setup.sizable) {
        hints.flags |= PMinSize | PMaxSize;
        hints.min_width = hints.max_width = width;
        hints.min_height = hints.max_height = height;
    }
    if (!setup.sizable && setup.decorated && setup.owner == 0) {
        hints.flags |= PBaseSize | PResizeInc;
        hints.base_width = width;
        hints.base_height = height;
        // Replaces the largest size set just above, while the least size stays. For a width of 640
        // the next step would be 640 + 32767 = 33407, beyond the largest side of 32767, so 640 is
        // the one width the steps allow.
        hints.max_width = hints.max_height = kLargestSide;
        hints.width_inc = hints.height_inc = kLargestSide;
    }
    hints.x = left;
    hints.y = top;
    hints.win_gravity = StaticGravity;
    x.xlib.setNormalHints(x.display, x.window, &hints);
}

}  // namespace

void DescribeToWindowManager(SDL_Window* window, const SurfaceSpec& setup, int x, int y) {
    const std::optional<X11Window> x11 = X11Of(window);
    if (!x11) {
        return;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    SetClientPlace(*x11, x, y, setup, width, height);
    // An undecorated window gets no Motif hints from here; its size hints are set all the same.
    if (setup.decorated) {
        SetMotifHints(*x11, setup);
    }
    if (setup.owner != 0) {
        SetDialogType(*x11);
    }
}

void SetIconImages(SDL_Window* window, std::span<const IconPicture> images) {
    const std::optional<X11Window> x11 = X11Of(window);
    if (!x11 || images.empty()) {
        return;
    }
    // Format 32 properties are passed as longs, whatever their size: width, height, pixels.
    std::vector<long> data;
    for (const IconPicture& image : images) {
        const std::size_t count =
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
        // Readers find the next image by multiplying width and height, so one with the wrong
        // number of pixels would shift all that follow. Such an image is left out and the others
        // are kept.
        if (image.width <= 0 || image.height <= 0 || image.pixels.size() != count) {
            continue;
        }
        data.push_back(image.width);
        data.push_back(image.height);
        for (std::uint32_t pixel : image.pixels) {
            // One long per pixel even where long has 64 bits. Images of 16 by 16 and 32 by 32 make
            // 258 + 1026 = 1284 elements, each with its two sides in front.
            data.push_back(static_cast<long>(pixel));
        }
    }
    // With no usable image the property is not touched, so an icon set earlier stays.
    if (data.empty()) {
        return;
    }
    const Atom icon = x11->xlib.internAtom(x11->display, "_NET_WM_ICON", False);
    x11->xlib.changeProperty(x11->display, x11->window, icon, XA_CARDINAL, 32, PropModeReplace,
                             reinterpret_cast<const unsigned char*>(data.data()),
                             static_cast<int>(data.size()));
}

void JoinWindowGroup(SDL_Window* window, SDL_Window* leader) {
    const std::optional<X11Window> x11 = X11Of(window);
    const std::optional<X11Window> group = X11Of(leader);
    if (!x11 || !group) {
        return;
    }
    // XGetWMHints returns memory that the caller frees with XFree, or null when the window has no
    // hints. Working on a copy keeps the other hints, since XSetWMHints replaces the whole
    // property.
    XWMHints* given = x11->xlib.getWMHints(x11->display, x11->window);
    XWMHints hints = given != nullptr ? *given : XWMHints{};
    if (given != nullptr) {
        x11->xlib.free(given);
    }
    hints.flags |= WindowGroupHint;
    hints.window_group = group->window;
    x11->xlib.setWMHints(x11->display, x11->window, &hints);
}

bool MoveClientTo(SDL_Window* window, int x, int y) {
    const std::optional<X11Window> x11 = X11Of(window);
    if (!x11) {
        return false;
    }
    // With static gravity the request is the client's place, whatever frame goes round it.
    x11->xlib.moveWindow(x11->display, x11->window, x, y);
    return true;
}

std::optional<POINT> PointerOnScreen(SDL_Window* window) {
    const std::optional<X11Window> x11 = X11Of(window);
    if (!x11) {
        return std::nullopt;
    }
    ::Window root = 0;
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned buttons = 0;
    // Xlib writes through all of these pointers, so each needs a variable although only the root
    // coordinates are used. Those are relative to the root window, not to `window`.
    if (!x11->xlib.queryPointer(x11->display, x11->window, &root, &child, &rootX, &rootY, &windowX,
                                &windowY, &buttons)) {
        return std::nullopt;  // on another screen
    }
    return POINT{rootX, rootY};
}

std::string XResources() {
    if (!DriverIsX11()) {
        return {};
    }
    const Xlib* xlib = LoadedXlib();
    if (xlib == nullptr) {
        return {};
    }
    // A null name makes Xlib take the display from the DISPLAY environment variable.
    Display* display = xlib->openDisplay(nullptr);
    if (display == nullptr) {
        return {};
    }
    const char* resources = xlib->resourceManagerString(display);
    // The string belongs to the Display and is gone once that is closed, so it must be copied
    // first.
    std::string copy = resources != nullptr ? resources : "";
    xlib->closeDisplay(display);
    return copy;
}

#else

// Same answers as under another video driver, so callers need no build check of their own: a false
// from MoveClientTo sends them to SDL here too.
void DescribeToWindowManager(SDL_Window*, const SurfaceSpec&, int, int) {}
void SetIconImages(SDL_Window*, std::span<const IconPicture>) {}
void JoinWindowGroup(SDL_Window*, SDL_Window*) {}
bool MoveClientTo(SDL_Window*, int, int) {
    return false;
}
std::optional<POINT> PointerOnScreen(SDL_Window*) {
    return std::nullopt;
}
std::string XResources() {
    return {};
}

#endif

}  // namespace win32::host::sdl
