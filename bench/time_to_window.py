#!/usr/bin/env python3
"""Starts a program and tells how long it took to show a window: from just before the start to
the window manager mapping the program's first top-level window (the root window's MapNotify).

    time_to_window.py PROGRAM [ARGUMENTS...]

Prints "PID MILLISECONDS" and leaves the program running (end it by its PID). Exit code 1 when
no window shows within 10 s.
"""
import ctypes
import ctypes.util
import subprocess
import sys
import time

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
SUBSTRUCTURE_NOTIFY, MAP_NOTIFY = 1 << 19, 19

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
x11.XSelectInput(display, x11.XDefaultRootWindow(display), SUBSTRUCTURE_NOTIFY)
x11.XSync(display, 0)
start = time.monotonic()
program = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
event = (ctypes.c_long * 24)()
while time.monotonic() - start < 10:
    while x11.XPending(display):
        x11.XNextEvent(display, event)
        override = ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[12]
        if ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[0] == MAP_NOTIFY and not override:
            print(program.pid, f"{1000 * (time.monotonic() - start):.0f}")
            sys.exit(0)
    time.sleep(0.0005)
print(program.pid, "none")
sys.exit(1)
