#!/usr/bin/env python3
"""A click on the start entry at the moment the program's window is mapped.

    first_click.py LAUNCHES KORVEL [ARG...]

On DISPLAY (a desktop with a window manager), starts the program LAUNCHES times; each time it
waits for the X server to say the window named Korvel is mapped, at once moves the pointer onto
the title menu's start entry and clicks, then waits up to 5 s for the caption to become the
status line (the game started). With KORVEL_FIRST_CLICK_REST=1 the pointer is put on the entry
before the program starts (where a centred 801x601 window will have it) and the click comes
without a move. Prints one line per launch and a last "started N of M"; exits 0 only when every
launch started a game.
"""
import ctypes
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from xlib import CREATE_NOTIFY, STRUCTURE_NOTIFY, SUBSTRUCTURE_NOTIFY, x11, xtst  # noqa: E402

MAP_NOTIFY = 19
# The start entry's hit rectangle is (340, 251)-(450, 284) in the client.
START_X, START_Y = 390, 268
STATUS_MARK = "\u5173".encode("utf-8")  # the "level" of the status line's "第 1 关"


class XAnyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong),
                ("window", ctypes.c_ulong)]


class XEvent(ctypes.Union):
    _fields_ = [("any", XAnyEvent), ("pad", ctypes.c_long * 24)]


x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
    ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_void_p)]


def window_name(display, window):
    """The window's _NET_WM_NAME as UTF-8 bytes (the program sets it with SDL), or b""."""
    atom = x11.XInternAtom(display, b"_NET_WM_NAME", 0)
    actual, fmt = ctypes.c_ulong(), ctypes.c_int()
    count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    if x11.XGetWindowProperty(display, window, atom, 0, 1024, 0, 0, ctypes.byref(actual),
                              ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                              ctypes.byref(data)) != 0 or not data.value:
        return b""
    name = ctypes.string_at(data.value, count.value)
    x11.XFree(data)
    return name


def client_origin(display, window):
    x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
    x11.XTranslateCoordinates(display, window, x11.XDefaultRootWindow(display), 0, 0,
                              ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
    return x.value, y.value


def wait_for_map(display, deadline):
    """The window named Korvel, as soon as it is mapped; None when none is by the deadline."""
    event = XEvent()
    watched = set()
    while time.monotonic() < deadline:
        if not x11.XPending(display):
            time.sleep(0.0005)
            continue
        x11.XNextEvent(display, ctypes.byref(event))
        if event.any.type == CREATE_NOTIFY:
            # CreateNotify's window is the field after `parent`: read it from the raw words.
            created = ctypes.cast(ctypes.byref(event), ctypes.POINTER(ctypes.c_ulong))[5]
            x11.XSelectInput(display, created, STRUCTURE_NOTIFY)
            watched.add(created)
        elif event.any.type == MAP_NOTIFY and event.any.window in watched:
            if window_name(display, event.any.window) == b"Korvel":
                return event.any.window
    return None


def click(display, x, y=None, move=True):
    if move:
        xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    x11.XFlush(display)


def launch(display, command, rest):
    root = x11.XDefaultRootWindow(display)
    x11.XSelectInput(display, root, SUBSTRUCTURE_NOTIFY)
    x11.XSync(display, 1)  # drop what came before this launch
    started_at = time.monotonic()
    program = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        window = wait_for_map(display, started_at + 10)
        if window is None:
            return "no window named Korvel was mapped within 10 s", False
        mapped_ms = (time.monotonic() - started_at) * 1000
        if rest:
            click(display, 0, move=False)
        else:
            ox, oy = client_origin(display, window)
            click(display, ox + START_X, oy + START_Y)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            if STATUS_MARK in window_name(display, window):
                return "mapped at %.0f ms, the click started the game" % mapped_ms, True
            time.sleep(0.05)
        return "mapped at %.0f ms, the click was lost (caption %r)" % (
            mapped_ms, window_name(display, window).decode("utf-8", "replace")), False
    finally:
        program.send_signal(signal.SIGTERM)
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    launches, command = int(sys.argv[1]), sys.argv[2:]
    rest = os.environ.get("KORVEL_FIRST_CLICK_REST") == "1"
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("first_click: cannot open the display")
    if rest:
        # Where a window centred on the screen will have its start entry (as the program
        # places it); the pointer rests there before the window appears.
        screen_w = x11.XDisplayWidth(display, 0)
        screen_h = x11.XDisplayHeight(display, 0)
        xtst.XTestFakeMotionEvent(display, -1, (screen_w - 801) // 2 + START_X,
                                  (screen_h - 601) // 2 + START_Y, 0)
        x11.XFlush(display)
    started = 0
    for number in range(1, launches + 1):
        line, ok = launch(display, command, rest)
        started += ok
        print("launch %d: %s" % (number, line), flush=True)
    print("started %d of %d" % (started, launches))
    sys.exit(0 if started == launches else 1)


if __name__ == "__main__":
    main()
