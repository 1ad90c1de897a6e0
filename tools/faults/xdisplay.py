"""The X server as the fault driver needs it, through libX11 and libXtst (ctypes): keys, the
pointer, the program's windows (where they are, what lies above what) and the screen's pixels.
"""
import ctypes
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from xlib import IS_VIEWABLE, XWindowAttributes, window_pixels, x11, xtst  # noqa: E402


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
        return window_pixels(self.handle, self.root, 0, 0, width, height)
