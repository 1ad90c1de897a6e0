"""The X server as the fault driver needs it, through libX11 and libXtst (ctypes): keys, the
pointer, the program's windows (where they are, what lies above what) and the screen's pixels.
"""
import ctypes
import ctypes.util

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("depth", ctypes.c_int), ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong),
                ("class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("screen", ctypes.c_void_p)]


x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                     ctypes.POINTER(XWindowAttributes)]
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                      ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.c_ulong)]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                      ctypes.c_ulong]

# Windows come and go under us: an error about a window that has gone is no error here.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_errors = ERROR_HANDLER(lambda display, error: 0)
x11.XSetErrorHandler(_ignore_errors)

ZPIXMAP, ALL_PLANES, IS_VIEWABLE = 2, 0xFFFFFFFF, 2


class Display:
    def __init__(self, name):
        self.handle = x11.XOpenDisplay(name.encode())
        if not self.handle:
            raise RuntimeError(f"cannot open display {name}")
        self.root = x11.XDefaultRootWindow(self.handle)

    def close(self):
        x11.XCloseDisplay(self.handle)

    def key(self, name):
        code = x11.XKeysymToKeycode(self.handle, x11.XStringToKeysym(name.encode()))
        xtst.XTestFakeKeyEvent(self.handle, code, 1, 0)
        xtst.XTestFakeKeyEvent(self.handle, code, 0, 0)
        x11.XSync(self.handle, 0)

    def move(self, x, y):
        xtst.XTestFakeMotionEvent(self.handle, -1, x, y, 0)
        x11.XSync(self.handle, 0)

    def click(self, x, y):
        self.move(x, y)
        xtst.XTestFakeButtonEvent(self.handle, 1, 1, 0)
        xtst.XTestFakeButtonEvent(self.handle, 1, 0, 0)
        x11.XSync(self.handle, 0)

    def children(self, window):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        kids = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_uint()
        if not x11.XQueryTree(self.handle, window, ctypes.byref(root), ctypes.byref(parent),
                              ctypes.byref(kids), ctypes.byref(count)):
            return None, []
        result = [kids[i] for i in range(count.value)]
        if kids:
            x11.XFree(kids)
        return parent.value, result

    def frame_of(self, window):
        """The child of the root that holds `window` (its window-manager frame, or itself)."""
        for _ in range(16):
            parent, _ = self.children(window)
            if parent is None:
                return None
            if parent == self.root:
                return window
            window = parent
        return None

    def attributes(self, window):
        attributes = XWindowAttributes()
        if not x11.XGetWindowAttributes(self.handle, window, ctypes.byref(attributes)):
            return None
        return attributes

    def viewable(self, window):
        attributes = self.attributes(window)
        return attributes is not None and attributes.map_state == IS_VIEWABLE

    def rectangle(self, window):
        """(x, y, width, height) of the window on the screen, or None when it is gone."""
        attributes = self.attributes(window)
        if attributes is None:
            return None
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        if not x11.XTranslateCoordinates(self.handle, window, self.root, 0, 0, ctypes.byref(x),
                                         ctypes.byref(y), ctypes.byref(child)):
            return None
        return (x.value, y.value, attributes.width, attributes.height)

    def outer_rectangle(self, window):
        """The rectangle of the window with its border (a frame's border included)."""
        attributes = self.attributes(window)
        if attributes is None:
            return None
        b = attributes.border_width
        x, y, w, h = self.rectangle(window) or (0, 0, 0, 0)
        return (x - b, y - b, w + 2 * b, h + 2 * b)

    def stacking(self):
        """The root's children, bottom first."""
        _, kids = self.children(self.root)
        return kids

    def screen(self, width, height):
        """The screen's pixels: (bytes, bytes per line), 4 bytes per pixel (B, G, R, pad)."""
        image = x11.XGetImage(self.handle, self.root, 0, 0, width, height, ALL_PLANES, ZPIXMAP)
        if not image:
            return None, 0
        pitch = image.contents.bytes_per_line
        data = ctypes.string_at(image.contents.data, pitch * height)
        x11.XDestroyImage(image)
        return data, pitch
