#!/usr/bin/env python3
"""The fault driver's verdict on a run (classify), which decides what fails `make test`: a table
of what runs leave behind and the outcome each must get. And its sample, which the seed alone
must pin.

    driver_test.py
"""
import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import argparse  # noqa: E402

from fault_driver import ONCE, PERSISTENT, SOURCE_TREE, classify, sample_jobs, shim_calls  # noqa


PROGRAM = "/build/korvel"
FONTCONFIG = "/usr/lib/x86_64-linux-gnu/libfontconfig.so.1"
LIBC = "/usr/lib/x86_64-linux-gnu/libc.so.6"
X11 = "/usr/lib/x86_64-linux-gnu/libX11.so.6"
SEGV, ABRT = -signal.SIGSEGV, -signal.SIGABRT


def shim_line(*objects):
    return "fault shim: signal 11 in " + " <- ".join(f"{o}+0x1f0" for o in objects) + "\n"


ASAN = "==7==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020\n"
LEAK_OURS = f"==7==ERROR: LeakSanitizer: detected memory leaks\n    #1 0x5 in Make {PROGRAM}+0x10\n"
LEAK_THEIRS = f"==7==ERROR: LeakSanitizer: detected memory leaks\n    #1 0x5 in dlopen {LIBC}\n"
OURS_ASSERT = f"korvel: {SOURCE_TREE}/win32/user/windows.cpp:40: Find: Assertion `id' failed.\n"
BLIND = ("korvel: a frame could not be shown (SDL_UpdateWindowSurfaceRects: refused); it is "
         "shown again whole at the next chance\nkorvel: no frame has reached the screen for 5 "
         "seconds (SDL_UpdateWindowSurfaceRects: refused)\n")
THEIRS_ASSERT = "korvel: ../../src/xcb_io.c:269: poll_for_event: Assertion `!xcb_xlib_x' failed.\n"

# (what, stderr, exit code, keyword arguments, outcome, library)
CASES = [
    ("a sanitizer's memory error", ASAN, 86, {}, "crash", None),
    ("undefined behaviour", "x.cpp:3:5: runtime error: signed integer overflow\n", 86, {},
     "crash", None),
    ("a leak through the program", LEAK_OURS, 86, {"ended_as_asked": True}, "leak", None),
    ("a leak wholly inside the libraries", LEAK_THEIRS, 86, {"ended_as_asked": True},
     "plays on", None),
    ("a crash inside a library", shim_line(FONTCONFIG, PROGRAM), SEGV, {}, "library crash",
     "libfontconfig.so.1"),
    ("a crash in the C library called by a library", shim_line(LIBC, X11, PROGRAM), SEGV, {},
     "library crash", "libX11.so.6"),
    ("a crash in one of our frames", shim_line(PROGRAM, LIBC), SEGV, {}, "crash", None),
    ("a crash in the C library called by ours", shim_line(LIBC, PROGRAM), SEGV, {}, "crash",
     None),
    ("a crash in an unknown frame", shim_line("?", PROGRAM), SEGV, {}, "crash", None),
    ("a crash nothing says where", "", SEGV, {}, "crash", None),
    ("an assertion in our tree", OURS_ASSERT, ABRT, {}, "abort", None),
    ("an assertion outside our tree", THEIRS_ASSERT, ABRT, {}, "library crash",
     "an assertion in ../../src/xcb_io.c"),
    ("an uncaught exception", "terminate called after throwing 'std::bad_alloc'\n", ABRT, {},
     "abort", None),
    ("a hang (the driver's SIGKILL)", "", -signal.SIGKILL, {"hung": True}, "hang", None),
    ("a hang that took SIGTERM at last", "", -signal.SIGTERM, {"hung": True}, "hang", None),
    ("a SIGKILL not the driver's", "", -signal.SIGKILL, {}, "crash", None),
    ("a wrong picture", "", 0, {"wrong": True, "ended_as_asked": True}, "wrong picture", None),
    ("ended as asked", "", 0, {"ended_as_asked": True}, "plays on", None),
    ("ended by the driver's SIGTERM", "", -signal.SIGTERM, {"ended_as_asked": True}, "plays on",
     None),
    ("one line and a failure code", "korvel: out of memory\n", 1, {}, "defined exit", None),
    ("its own lines, each once", "korvel: a\nkorvel: b\n", 1, {}, "defined exit", None),
    ("a line told twice", "korvel: a\nkorvel: a\n", 1, {}, "other exit", None),
    ("lines not its own", "korvel: a\nXIO: fatal error\n", 1, {}, "other exit", None),
    ("a picture it said it could not show, then its end", BLIND, 1, {"wrong": True},
     "defined exit", None),
    ("a wrong picture, then an end that says nothing of it", "korvel: out of memory\n", 1,
     {"wrong": True}, "wrong picture", None),
    ("a wrong picture it said, but played on", BLIND.splitlines()[0] + "\n", 0,
     {"wrong": True, "ended_as_asked": True}, "wrong picture", None),
    ("a wrong picture it said while the call failed for good, ended before its seconds",
     BLIND.splitlines()[0] + "\n", 0, {"wrong": True, "ended_as_asked": True, "persistent": True},
     "plays on", None),
    ("an assertion glibc could not print for want of memory", "Unexpected error.\n", ABRT, {},
     "library crash", "an assertion glibc could not print (no memory)"),
    ("code 0 early", "", 0, {}, "other exit", None),
    ("no line, a failure code", "", 1, {}, "other exit", None),
    ("the fault never fired", "", 0, {"ended_as_asked": True, "fault_fired": False},
     "not reached", None),
    ("a crash before the fault fired is still a crash", ASAN, 86, {"fault_fired": False},
     "crash", None),
]

failures = 0
for what, text, code, options, outcome, library in CASES:
    got, got_library, _ = classify(text, code, PROGRAM, **options)
    ok = got == outcome and got_library == library
    print(("ok: " if ok else "FAIL: ") + what + ("" if ok else f" (got {got}, {got_library})"))
    failures += 0 if ok else 1



def sample(seed, runs, calls=()):
    plain = {"calls": lambda name: name == "malloc"}
    asan = {"calls": lambda name: name != "malloc"}
    options = argparse.Namespace(seed=seed, calls=list(calls), modes=[ONCE, PERSISTENT],
                                 targets=[plain, asan])
    return sample_jobs(options, runs)


def check(what, ok, detail=""):
    global failures
    print(("ok: " if ok else "FAIL: ") + what + ("" if ok else f" ({detail})"))
    failures += 0 if ok else 1


first, again = sample(1, 120), sample(1, 120)
check("one seed, one sample", first == again)
check("another seed, another sample", sample(2, 120) != first)
check("a shorter budget takes the start of the same sample", sample(1, 30) == first[:30])
check("both modes and both endings are sampled",
      {j[3] for j in first} == {ONCE, PERSISTENT} and {j[4] for j in first} == {"esc", "quit"})
known = shim_calls()
check("every call the shim knows has its turn before any has a second",
      sorted({j[1] for j in first[:len(known)]}) == sorted(known), len(known))
check("malloc runs on the plain build, the rest on the sanitizer build",
      all((j[0] == 0) == (j[1] == "malloc") for j in first))
check("no (call, k, mode) twice", len({j[1:4] for j in first}) == len(first))
only = sample(1, 10, ["iconv", "SDL_PeepEvents"])
check("--calls keeps to those calls", {j[1] for j in only} == {"iconv", "SDL_PeepEvents"}, only)
sys.exit(1 if failures else 0)
