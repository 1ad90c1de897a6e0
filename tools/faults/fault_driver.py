#!/usr/bin/env python3
"""Fault injection over a whole scripted game: for each (call, k) the program is started under
the fault shim (libkorvel_faults.so) with that call failing at its k-th use (mode "once") or at
every use from the k-th on (mode "from"), on an Xvfb with
openbox of its own, and played as a player would: the title, the web-page entry, the start,
steering, the Esc box answered "cancel", a crash, "play again", a crash, "main menu", and at the
end either the Esc box answered "OK" or a crash and "quit" (odd and even k). Each run gets one
outcome:

  plays on       the script ran to its end, the program ended when asked
  defined exit   the program ended early with a non-zero code and one line on stderr (or only
                 its own "korvel: " lines, each once: a frame it could not show, then its end
                 when none has reached the screen for seconds; the pictures it said it could
                 not show are then no wrong picture)
  other exit     it ended early otherwise (code 0, no line, several lines)
  crash          a signal other than SIGABRT, or a sanitizer's report of a memory error
  library crash  a crash signal in a library's own code (the shim's line "fault shim: signal N
                 in OBJECT+OFFSET <- ..." says where: past the C and C++ runtimes, the innermost
                 frame is the library's, not the program's): a failure of that library's the
                 program cannot prevent (fontconfig's parser on a NULL from malloc), or a failed
                 assertion in a library's source (libX11's on the same); named, and
                 not counted as failing
  abort          SIGABRT or "terminate called"
  hang           alive, but no pass through its event loop for 10 s while poked
  leak           LeakSanitizer's report (ASan build)
  wrong picture  once settled, the screen differs from what the layer holds for its windows
  not reached    the run never made the chosen use (the fault did not fire)

    fault_driver.py --program build/korvel --shim build/tools/faults/libkorvel_faults.so \
        [--sample SECONDS] [--workers N] [--table FILE] [--calls NAME,...] [--max-k N]
        [--modes once,from] [--seed N] [--one CALL:K[+][:esc|quit]]

Without --sample every (call, k) that the fault-free games reach is run in each mode (k from 1
to the count of the call in a fault-free game; above --max-k, an even spread of --max-k values).
With --sample, as many runs as fit SECONDS on the workers at --seconds-per-run each, chosen by
the seed alone (--seed), never by a count measured in a run, and printed before the runs: every
call the shim knows gets its turn in rotation, its k from a fixed ladder (small ones more
often), its mode and ending seeded too; a sampled run the fault-free games show cannot be
reached is counted "not reached" without being run. Exit code 1 when any run crashed, aborted,
hung, leaked or showed a wrong picture.
"""
import argparse
import collections
import json
import multiprocessing
import multiprocessing.util
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xdisplay  # noqa: E402

SCREEN_W, SCREEN_H = 1024, 768
# How the chosen call fails: at its k-th use only, or at every use from the k-th on.
ONCE, PERSISTENT = "once", "from"
OUTCOMES = ["plays on", "defined exit", "other exit", "crash", "library crash", "abort", "hang", "leak",
            "wrong picture", "not reached"]
FAILING = {"crash", "abort", "hang", "leak", "wrong picture"}
HANG_SECONDS = 10.0
# About a scripted game's length (its longer ending, 17 and 21 s), for the number of sample runs
# that fit a budget: a set figure, so that timing never changes which runs a seed picks.
NOMINAL_RUN_SECONDS = 21.0
# The calls the event loop makes each time round: their counts are the program's heartbeat.
HEARTBEAT = ("SDL_WaitEventTimeout", "SDL_PeepEvents")
# Client points inside the title's entries, from the screen facts the build writes from the
# menu's table (read_screen_facts).
START_ENTRY, WEB_ENTRY = None, None


def read_screen_facts(path):
    """The NAME=value lines of the build's tests/screen/screen_facts.sh, quotes removed."""
    facts = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            name, sep, value = line.strip().partition("=")
            if sep and not name.startswith("#"):
                facts[name] = value.strip('"')
    return facts

# --- The shim's statistics file --------------------------------------------------------------

STATS_MAGIC = 0x4b464c54
STATS_HEADER = struct.Struct("<IIiIQQ")
RECORD = struct.Struct("48sQ")


def read_stats(path):
    """{call: count}, fired (bool); ({}, False) when the file is not there yet."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return {}, False
    if len(data) < STATS_HEADER.size:
        return {}, False
    magic, calls, _failing, fired, _use, _persistent = STATS_HEADER.unpack_from(data, 0)
    if magic != STATS_MAGIC:
        return {}, False
    counts = {}
    for i in range(calls):
        name, count = RECORD.unpack_from(data, STATS_HEADER.size + i * RECORD.size)
        counts[name.split(b"\0")[0].decode()] = count
    return counts, bool(fired)


def read_dump(path):
    """[(xid, width, height, pixel bytes)] from a layer dump."""
    with open(path, "rb") as f:
        data = f.read()
    windows, at = [], 0
    while at + 32 <= len(data):
        xid, width, height, _ = struct.unpack_from("<QQQQ", data, at)
        at += 32
        size = width * height * 4
        windows.append((xid, width, height, data[at:at + size]))
        at += size
    return windows


# --- A desktop per worker -----------------------------------------------------------------------

def _end_with_parent():
    # Xvfb and openbox end with the worker that started them, however it ends (SIGTERM from the
    # pool included): PR_SET_PDEATHSIG.
    import ctypes
    ctypes.CDLL(None).prctl(1, signal.SIGTERM)


class Desktop:
    """Xvfb on a display it picks itself, with openbox; ended by PID."""

    def __init__(self, work):
        self.work = work
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24",
             "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, preexec_fn=_end_with_parent)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number}"
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("WAYLAND_DISPLAY", None)
        for _ in range(3):
            # A loaded machine may keep openbox from taking charge in time: start it again.
            self.openbox = subprocess.Popen(["openbox"], env=self.env,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                            preexec_fn=_end_with_parent)
            if self.window_manager_up(15):
                break
            self.openbox.terminate()
            self.openbox.wait()
        else:
            self.xvfb.terminate()
            self.xvfb.wait()
            raise RuntimeError("openbox did not take charge of the display")
        self.x = xdisplay.Display(self.name)

    def window_manager_up(self, seconds):
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            if subprocess.run(["wmctrl", "-m"], env=self.env, capture_output=True).returncode == 0:
                return True
            time.sleep(0.1)
        return False

    def stop(self):
        self.x.close()
        for process in (self.openbox, self.xvfb):
            process.terminate()
        for process in (self.openbox, self.xvfb):
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


# --- One run ------------------------------------------------------------------------------------

def program_leaked(report, program):
    """True when a stack in LeakSanitizer's report passes through the program (its binary or
    its sources), so that the leak is the program's to fix."""
    tree = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    leaks = report[report.find("LeakSanitizer"):]
    return program in leaks or tree + "/" in leaks


# The C and C++ runtimes do what their caller asks (strlen of a NULL the caller passed): a crash
# in them is their caller's.
RUNTIMES = ("libc.so", "libstdc++.so", "libgcc_s.so", "libm.so")


def library_crashed_in(report, program):
    """The library a crash was in, when the shim's line shows that library's own code crashed:
    the innermost frame past the C and C++ runtimes is that library's (the program may be
    further out, having called it). None when that frame is the program's, or nothing says."""
    line = next((l for l in report.splitlines() if l.startswith("fault shim: signal ")), None)
    if line is None or " in " not in line:
        return None
    frames = [f.rsplit("+", 1)[0] for f in line.split(" in ", 1)[1].split(" <- ")]
    while frames and os.path.basename(frames[0]).startswith(RUNTIMES):
        frames.pop(0)
    if not frames or frames[0] == "?" or os.path.realpath(frames[0]) == os.path.realpath(program):
        return None
    return os.path.basename(frames[0])


SOURCE_TREE = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def library_assertion(report):
    """The source file of a failed assertion that is not the program's (glibc's line "PROGRAM:
    FILE:LINE: FUNCTION: Assertion `...' failed."): a library that aborts on a NULL it was handed
    by malloc, as libX11 does, stopped in its own code. None for the program's own assertions."""
    match = re.search(r": (\S+?):\d+: [^\n]*Assertion `.*' failed", report)
    if match is None:
        # glibc's whole word for an assertion whose message it could not allocate: only where
        # malloc keeps failing, which is the plain build's, whose own assertions are compiled out.
        if re.search(r"^Unexpected error\.$", report, re.M):
            return "an assertion glibc could not print (no memory)"
        return None
    path = match.group(1)
    if os.path.isabs(path) and os.path.realpath(path).startswith(SOURCE_TREE + os.sep):
        return None
    return "an assertion in " + path


def classify(text, code, program, hung=False, wrong=False, ended_as_asked=False,
             fault_fired=True, persistent=False):
    """A run's outcome from what it left: its standard error `text`, its exit `code` (negative:
    the signal that ended it; None: never ended), whether it was `hung` (the driver ended it
    with SIGKILL), showed a `wrong` picture, ended as the script asked, whether the chosen
    fault fired, and whether it fails from then on (`persistent`). Returns (outcome, the library a crash or assertion was in, whether a leak was
    only the libraries')."""
    lines = [line for line in text.splitlines() if line.strip()]
    # Ended early on its own, saying why in its own voice: one line, or its lines each told
    # once (a frame not shown, then the end when none has been shown for seconds).
    defined = code is not None and code > 0 and not ended_as_asked and (
        len(lines) == 1 or (lines and len(set(lines)) == len(lines) and
                            all(line.startswith("korvel: ") for line in lines)))
    # A picture the program said it could not show, before it ended for that or while the call
    # still failed for good (its end comes when none has been shown for seconds): no surprise.
    said_unshown = (defined or persistent) and any(
        "a frame could not be shown" in line for line in lines)
    library = None
    library_leak = False
    if "LeakSanitizer" in text and not program_leaked(text, program):
        # Every stack inside the libraries (Mesa's dlclosed driver, say): not the program's.
        library_leak = True
    if "LeakSanitizer" in text and not library_leak:
        outcome = "leak"
    elif code == -signal.SIGABRT and library_assertion(text):
        library = library_assertion(text)
        outcome = "library crash"
    elif "terminate called" in text or code == -signal.SIGABRT:
        outcome = "abort"
    elif "ERROR: AddressSanitizer" in text or "runtime error:" in text:
        outcome = "crash"
    elif code is not None and code < 0 and code != -signal.SIGTERM and \
            not (hung and code == -signal.SIGKILL):  # the driver's own SIGKILL: a hang
        library = library_crashed_in(text, program)
        outcome = "library crash" if library else "crash"
    elif hung:
        outcome = "hang"
    elif wrong and not said_unshown:
        outcome = "wrong picture"
    elif ended_as_asked:
        outcome = "plays on"
    elif defined:
        outcome = "defined exit"
    else:
        outcome = "other exit"
    if not fault_fired and outcome in ("plays on", "other exit"):
        outcome = "not reached"
    return outcome, library, library_leak


class Ended(Exception):
    """The program ended (or hung) mid-script."""


class Run:
    def __init__(self, desktop, target, call, k, mode, ending):
        self.desktop, self.x = desktop, desktop.x
        self.target, self.call, self.k, self.mode, self.ending = target, call, k, mode, ending
        self.work = tempfile.mkdtemp(prefix="run.", dir=desktop.work)
        self.stats = os.path.join(self.work, "stats")
        self.dumps = os.path.join(self.work, "dumps")
        os.mkdir(self.dumps)
        self.dump_seen = 0
        self.heartbeat, self.beat_at = -1, time.monotonic()
        self.hung = False
        self.wrong = []  # (checkpoint, differing pixels)
        self.steps = []
        self.main = None
        self.origin = (0, 0)

    # -- the process ---------------------------------------------------------------------------

    def start(self):
        bin_dir = os.path.join(self.work, "bin")
        os.mkdir(bin_dir)
        opener = os.path.join(bin_dir, "xdg-open")
        with open(opener, "w") as f:
            # A stand-in: no browser runs; the address it was given is kept.
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{self.work}/opened"\nexit 0\n')
        os.chmod(opener, 0o755)
        env = dict(self.desktop.env)
        env.update({
            "PATH": bin_dir + ":" + env.get("PATH", "/usr/bin:/bin"),
            "LD_PRELOAD": self.target["shim"],
            "KORVEL_FAULT_STATS": self.stats,
            "KORVEL_FAULT_DUMP": self.dumps,
            "KORVEL_SCALE": "1",
            "SDL_AUDIODRIVER": "dummy",
            # The shim comes before the sanitizer's runtime; its report goes to stderr.
            "ASAN_OPTIONS": "verify_asan_link_order=0:detect_leaks=1:exitcode=86",
            "UBSAN_OPTIONS": "print_stacktrace=1:exitcode=86",
            "LSAN_OPTIONS": "print_suppressions=0",
        })
        if self.call:
            env["KORVEL_FAULT"] = fault_setting(self.call, self.k, self.mode)
        self.stderr = open(os.path.join(self.work, "stderr"), "wb")
        self.process = subprocess.Popen([self.target["program"]], env=env, cwd=self.work,
                                        stdout=subprocess.DEVNULL, stderr=self.stderr,
                                        start_new_session=True)

    def alive(self):
        return self.process.poll() is None

    def beat(self):
        """True while the program's event loop has turned within HANG_SECONDS."""
        counts, _ = read_stats(self.stats)
        now = sum(counts.get(name, 0) for name in HEARTBEAT)
        limit = HANG_SECONDS
        if now == 0:
            # Not yet in the event loop: starting up is progress while any call is made, and
            # a loaded machine's window manager may take its time to map the first window.
            now, limit = -sum(counts.values()) - 1, 2 * HANG_SECONDS
        if now != self.heartbeat:
            self.heartbeat, self.beat_at = now, time.monotonic()
        return time.monotonic() - self.beat_at < limit

    def poke(self):
        # A pointer motion wakes the event loop, whatever screen is up; the board ignores it,
        # and off the entries the title does too.
        x, y = self.origin
        self.x.move(x + 30 + int(time.monotonic() * 10) % 5, y + 560)

    def wait(self, seconds, condition):
        """Polls `condition` for up to `seconds`; raises Ended when the program ends or hangs."""
        until = time.monotonic() + seconds
        last_poke = time.monotonic()
        while True:
            if not self.alive():
                raise Ended()
            if condition():
                return True
            if not self.beat():
                self.hung = True
                raise Ended()
            if time.monotonic() - self.beat_at > 1.5 and time.monotonic() - last_poke > 1.0:
                self.poke()
                last_poke = time.monotonic()
            if time.monotonic() >= until:
                return False
            time.sleep(0.1)

    def pause(self, seconds):
        self.wait(seconds, lambda: False)

    # -- the windows ---------------------------------------------------------------------------

    def dump(self):
        """The layer's pictures now: [(xid, width, height, pixels)], or None."""
        if not os.path.exists(self.stats):
            return None  # the shim has not yet taken SIGUSR2
        before = self.dump_seen + 1
        path = os.path.join(self.dumps, f"layer.{before}")
        try:
            os.kill(self.process.pid, signal.SIGUSR2)
        except ProcessLookupError:
            return None
        self.dump_seen = before
        until = time.monotonic() + 2.0
        while time.monotonic() < until:
            if os.path.exists(path):
                windows = read_dump(path)
                os.unlink(path)
                return windows
            if not self.alive():
                return None
            time.sleep(0.01)
        return None

    def windows(self):
        """The program's viewable windows with pixels in the layer, bottom first."""
        pictures = self.dump() or []
        order = {frame: i for i, frame in enumerate(self.x.stacking())}
        shown = []
        for xid, width, height, _ in pictures:
            if xid and self.x.viewable(xid):
                frame = self.x.frame_of(xid)
                shown.append((order.get(frame, -1), xid))
        return [xid for _, xid in sorted(shown)]

    def find_main(self):
        def found():
            ids = self.windows()
            if ids:
                self.main = ids[0]
                rect = self.x.rectangle(self.main)
                self.origin = rect[:2] if rect else (0, 0)
                return True
            return False
        return self.wait(2 * HANG_SECONDS, found)

    def others(self):
        return [w for w in self.windows() if w != self.main]

    def caption(self):
        out = subprocess.run(["xdotool", "getwindowname", str(self.main)], env=self.desktop.env,
                             capture_output=True, text=True)
        return out.stdout.strip()

    def click(self, point):
        self.x.click(self.origin[0] + point[0], self.origin[1] + point[1])

    def focus(self, window):
        subprocess.run(["xdotool", "windowactivate", "--sync", str(window)],
                       env=self.desktop.env, capture_output=True, timeout=5)

    # -- the picture -----------------------------------------------------------------------------

    def differing_pixels(self):
        """Pixels of the program's windows that differ from the layer's: None when the layer's
        pictures changed while the screen was read (try again)."""
        first = self.dump()
        if first is None:
            return None
        screen, pitch = self.x.screen(SCREEN_W, SCREEN_H)
        second = self.dump()
        if screen is None or second is None or first != second:
            return None
        order = {frame: i for i, frame in enumerate(self.x.stacking())}
        placed = []
        for xid, width, height, pixels in first:
            if not xid or not self.x.viewable(xid):
                continue
            rect = self.x.rectangle(xid)
            frame = self.x.frame_of(xid)
            if rect is None or frame is None:
                continue
            placed.append((order.get(frame, -1), rect, self.x.outer_rectangle(frame), width,
                           height, pixels))
        placed.sort(key=lambda p: p[0])
        differing = 0
        for index, (_, (wx, wy, ww, wh), _, width, height, pixels) in enumerate(placed):
            covers = [p[2] for p in placed[index + 1:] if p[2]]
            if width == 0:
                # On the screen, but the layer's pixels never reached it whole.
                differing += ww * wh
                continue
            for row in range(min(wh, height)):
                sy = wy + row
                if not 0 <= sy < SCREEN_H:
                    continue
                spans = [(max(wx, 0), min(wx + min(ww, width), SCREEN_W))]
                for cx, cy, cw, ch in covers:
                    if cy <= sy < cy + ch:
                        spans = [piece for a, b in spans
                                 for piece in ((a, min(b, cx)), (max(a, cx + cw), b))
                                 if piece[0] < piece[1]]
                for a, b in spans:
                    shown = screen[sy * pitch + a * 4: sy * pitch + b * 4]
                    drawn = pixels[(row * width + a - wx) * 4: (row * width + b - wx) * 4]
                    if shown != drawn:
                        differing += sum(1 for i in range(0, len(shown), 4)
                                         if shown[i:i + 3] != drawn[i:i + 3])
        return differing

    def checkpoint(self, name):
        """The screen must show what the layer drew once it settles (2 s)."""
        until = time.monotonic() + 2.0
        worst = None
        while time.monotonic() < until:
            if not self.alive():
                raise Ended()
            differing = self.differing_pixels()
            if differing == 0:
                return
            if differing is not None:
                worst = differing
            time.sleep(0.15)
        if worst:
            self.wrong.append((name, worst))
            # What the player saw, for whoever looks into the run.
            subprocess.run(["import", "-window", "root",
                            os.path.join(self.work, f"wrong-{name.replace(' ', '-')}.png")],
                           env=self.desktop.env, capture_output=True)

    # -- the game --------------------------------------------------------------------------------

    def playing(self):
        return self.caption().startswith("Korvel  ")

    def start_game(self):
        self.click(START_ENTRY)
        self.x.move(self.origin[0] + 30, self.origin[1] + 560)
        return self.wait(8, self.playing)

    def crash_into_top(self):
        """Up into the top border; the game-over dialog, or None."""
        self.focus(self.main)
        self.wait_moving()
        self.x.key("Up")
        box = []
        if self.wait(10, lambda: box.extend(self.others()) or bool(box)):
            return box[0]
        return None

    def main_picture(self):
        for xid, _, _, pixels in self.dump() or []:
            if xid == self.main:
                return pixels
        return None

    def wait_moving(self):
        """Until the serpent moves: keys are ignored while the intro shows."""
        last = [self.main_picture()]

        def moved():
            time.sleep(0.25)
            now = self.main_picture()
            changed = now is not None and last[0] is not None and now != last[0]
            last[0] = now
            return changed
        return self.wait(6, moved)

    def answer(self, box, keys):
        self.focus(box)
        for key in keys:
            self.x.key(key)
        self.wait(5, lambda: box not in self.others())

    def script(self):
        self.steps.append("start")
        if not self.find_main():
            return
        self.pause(0.5)
        self.checkpoint("title")
        self.steps.append("title")
        self.click(WEB_ENTRY)
        self.wait(3, lambda: os.path.exists(os.path.join(self.work, "opened")))
        self.steps.append("web page")
        if not self.start_game():
            return
        self.wait_moving()
        self.checkpoint("board")
        self.steps.append("play")
        for key in ("Down", "Right"):
            self.x.key(key)
            self.pause(0.4)
        self.steps.append("steering")
        self.x.key("Escape")
        box = []
        if self.wait(3, lambda: box.extend(self.others()) or bool(box)):
            self.checkpoint("Esc box")
            self.answer(box[0], ["Escape"])  # cancel: the game runs on
        self.steps.append("Esc box cancelled")
        box = self.crash_into_top()
        if box is None:
            return
        self.checkpoint("game over")
        self.answer(box, ["Return"])  # the default: play again
        self.steps.append("play again")
        if not self.wait(8, self.playing):
            return
        box = self.crash_into_top()
        if box is None:
            return
        self.answer(box, ["Tab", "Return"])  # main menu
        self.steps.append("main menu")
        if not self.wait(5, lambda: self.caption() == "Korvel"):
            return
        self.pause(0.3)
        self.checkpoint("title again")
        if not self.start_game():
            return
        self.steps.append("play once more")
        if self.ending == "esc":
            self.focus(self.main)
            self.x.key("Escape")
            box = []
            if self.wait(3, lambda: box.extend(self.others()) or bool(box)):
                self.answer(box[0], ["Return"])  # OK: the program ends
                self.steps.append("Esc box OK")
        else:
            box = self.crash_into_top()
            if box is not None:
                self.answer(box, ["Tab", "Tab", "Return"])  # quit
                self.steps.append("quit")

    def finish(self):
        """Ends what is left: the close box, then SIGTERM, then SIGKILL (a hang)."""
        asked = False
        if self.alive() and not self.hung:
            asked = True
            for box in self.others():
                self.answer_quietly(box)
            if self.main:
                subprocess.run(["wmctrl", "-i", "-c", str(self.main)], env=self.desktop.env,
                               capture_output=True)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.terminate()
                try:
                    self.process.wait(5)
                except subprocess.TimeoutExpired:
                    self.hung = True
        if self.alive():
            self.hung = True
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        self.stderr.close()
        return asked

    def answer_quietly(self, box):
        try:
            self.focus(box)
            self.x.key("Escape")
            time.sleep(0.3)
        except Exception:  # the box may go meanwhile
            pass

    def classify(self, asked_to_end, script_done):
        with open(os.path.join(self.work, "stderr"), "rb") as f:
            text = f.read().decode("utf-8", "replace")
        lines = [line for line in text.splitlines() if line.strip()]
        code = self.process.returncode
        counts, fired = read_stats(self.stats)
        outcome, library, library_leak = classify(
            text, code, program=self.target["program"], hung=self.hung, wrong=bool(self.wrong),
            ended_as_asked=script_done or asked_to_end, fault_fired=not self.call or fired,
            persistent=self.mode == PERSISTENT)
        return {"call": self.call, "k": self.k, "mode": self.mode, "ending": self.ending,
                "outcome": outcome,
                "build": self.target["name"],
                "code": code, "stderr": lines if os.environ.get("FAULT_DRIVER_DEBUG") else lines[:6], "steps": self.steps if os.environ.get("FAULT_DRIVER_DEBUG") else self.steps[-1:],
                "wrong": self.wrong, "counts": counts, "fired": fired,
                "library leak": library_leak, "library": library}

    def play(self):
        self.start()
        script_done = False
        try:
            self.script()
            script_done = self.steps[-1] in ("Esc box OK", "quit")
            if script_done:
                try:
                    self.process.wait(5)
                except subprocess.TimeoutExpired:
                    script_done = False
        except Ended:
            pass
        asked = self.finish() if not script_done else False
        result = self.classify(asked, script_done)
        if self.target["keep"] is None or result["outcome"] not in FAILING | set(self.target["keep"]):
            shutil.rmtree(self.work, ignore_errors=True)
        else:
            result["work"] = self.work
        return result


# --- Workers ------------------------------------------------------------------------------------

_desktop = None
_options = None


def _worker_start(options, work):
    global _desktop, _options
    _options = options
    _desktop = Desktop(work)
    # Run when the worker leaves normally (close and join); atexit is not, in a pool's worker.
    multiprocessing.util.Finalize(None, _desktop.stop, exitpriority=10)


def _worker_run(job):
    target, call, k, mode, ending = job
    started = time.monotonic()
    try:
        result = Run(_desktop, _options.targets[target], call, k, mode, ending).play()
    except Exception as error:  # the driver's own trouble: said, never taken for an outcome
        result = {"call": call, "k": k, "mode": mode, "ending": ending, "outcome": "driver error",
                  "build": _options.targets[target]["name"], "stderr": [repr(error)],
                  "counts": {}}
    result["seconds"] = time.monotonic() - started
    return result


def run_jobs(jobs, options, work, progress=True):
    results = []
    pool = multiprocessing.Pool(options.workers, initializer=_worker_start,
                                initargs=(options, work))
    try:
        for result in pool.imap_unordered(_worker_run, jobs):
            results.append(result)
            if progress:
                detail = f" {result['stderr'][:1]}" if result["outcome"] != "plays on" else ""
                print(f"[{len(results)}/{len(jobs)}] {job_name(result)} "
                      f"{result['ending']}: {result['outcome']} ({result['seconds']:.0f} s)"
                      f"{detail}", flush=True)
    finally:
        pool.close()  # the workers end their desktops as they leave
        pool.join()
    return results


# --- Which (call, k) ----------------------------------------------------------------------------

def spread(count, most):
    """k from 1 to count, or `most` of them spread evenly, 1 and count included."""
    if count <= most:
        return list(range(1, count + 1))
    return sorted({1 + round(i * (count - 1) / (most - 1)) for i in range(most)})


def reference_counts(options, work, games=2):
    """{call: (target, largest count)}: each call's uses in fault-free games (both endings,
    `games` of each), on the build that runs it: malloc on the plain build (the sanitizer's allocator
    is not to be interposed), the rest on the sanitizer build when there is one."""
    jobs = [(t, None, 0, ONCE, ending) for t in range(len(options.targets))
            for ending in ("esc", "quit") for _ in range(games)]
    results = run_jobs(jobs, options, work, progress=False)
    names = [t["name"] for t in options.targets]
    for _ in range(2):
        # A game that did not play through is tried again (a loaded machine); a third time,
        # and it is the program's fault.
        again = [(names.index(r["build"]), None, 0, ONCE, r["ending"]) for r in results
                 if r["outcome"] != "plays on"]
        if not again:
            break
        results = [r for r in results if r["outcome"] == "plays on"]
        results += run_jobs(again, options, work, progress=False)
    counts = {}
    for result in results:
        if result["outcome"] != "plays on":
            sys.exit(f"fault_driver: a fault-free game did not play through: {result}")
        target = next(i for i, t in enumerate(options.targets) if t["name"] == result["build"])
        for name, count in result["counts"].items():
            if not options.targets[target]["calls"](name):
                continue
            _, before = counts.get(name, (target, 0))
            counts[name] = (target, max(before, count))
    return counts


def all_jobs(counts, options):
    """Every call reached, k spread over its range, in both modes."""
    jobs = []
    for call in sorted(counts):
        target, count = counts[call]
        if options.calls and call not in options.calls:
            continue
        for mode in options.modes:
            for k in spread(count, options.max_k):
                jobs.append((target, call, k, mode, "esc" if k % 2 else "quit"))
    return jobs


def shim_calls():
    """Every call the shim can make fail, as fault_calls.h lists them, then malloc and new."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "fault_calls.h")) as f:
        names = re.findall(r"^FAULT_CALL\([^,]+,\s*(\w+)", f.read(), re.M)
    return names + ["malloc", "operator_new"]


# The k a sample draws from: the same for every call, small ones first (a call made three times
# a game has only those), and never a count measured in a run, which moves with timing.
LADDER = [1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 256, 512, 1024, 4096, 16384,
          65536, 262144, 1048576]


def sample_jobs(options, runs):
    """`runs` (call, k, mode, ending), the seed's alone: rounds over every call the shim knows
    (in a seeded order), one pick per call a round, its k from LADDER (small more often), its
    mode and ending seeded too."""
    rng = random.Random(options.seed)
    calls = [c for c in shim_calls() if not options.calls or c in options.calls]
    targets = {c: next((i for i, t in enumerate(options.targets) if t["calls"](c)), None)
               for c in calls}
    calls = [c for c in calls if targets[c] is not None]
    rng.shuffle(calls)
    picked = {c: set() for c in calls}
    jobs = []
    while len(jobs) < runs and calls:
        for call in calls:
            if len(jobs) >= runs:
                break
            for _ in range(20):  # a pair not drawn yet for this call
                k = LADDER[min(int(rng.expovariate(0.4)), len(LADDER) - 1)]
                mode = rng.choice(options.modes)
                if (k, mode) not in picked[call]:
                    break
            picked[call].add((k, mode))
            jobs.append((targets[call], call, k, mode, rng.choice(["esc", "quit"])))
    return jobs


def beyond_reach(job, counts):
    """A sampled job the fault-free games show it cannot reach: the call was never made, or
    made far fewer times than k. Said so without a run."""
    _, call, k, _, _ = job
    count = counts.get(call, (0, 0))[1]
    return count == 0 or k > 2 * count + 10


def fault_setting(call, k, mode):
    """KORVEL_FAULT for the shim: CALL:K (that use fails) or CALL:K+ (every use from it on)."""
    return f"{call}:{k}{'+' if mode == PERSISTENT else ''}"


def job_name(result):
    return fault_setting(result["call"], result["k"], result.get("mode", ONCE)) \
        if result["call"] else "no fault"


# --- The table --------------------------------------------------------------------------------

def table(results, counts):
    rows = collections.OrderedDict()
    order = (lambda r: (r["call"], r.get("mode", ONCE) != ONCE, r["k"]))
    for result in sorted(results, key=order):
        mode = result.get("mode", ONCE)
        row = rows.setdefault((result["call"], mode), {"ks": [], **{o: 0 for o in OUTCOMES},
                                                       "driver error": 0})
        row["ks"].append(result["k"])
        row["build"] = result.get("build", "")
        row[result["outcome"]] = row.get(result["outcome"], 0) + 1
    heads = ["call", "fails", "build", "k range", "runs"] + OUTCOMES
    lines = ["| " + " | ".join(heads) + " |", "|" + "---|" * len(heads)]
    totals = collections.Counter()
    for (call, mode), row in rows.items():
        ks = row["ks"]
        reach = counts.get(call, (0, 0))[1]
        cells = [call, "at k" if mode == ONCE else "from k on", row["build"],
                 f"{min(ks)}-{max(ks)} of {reach}", str(len(ks))]
        cells += [str(row[o]) if row[o] else "" for o in OUTCOMES]
        lines.append("| " + " | ".join(cells) + " |")
        totals["runs"] += len(ks)
        for o in OUTCOMES:
            totals[o] += row[o]
    lines.append("| all | | | | " + str(totals["runs"]) + " | " +
                 " | ".join(str(totals[o]) for o in OUTCOMES) + " |")
    return "\n".join(lines)


# --- The headless host ------------------------------------------------------------------------
# The same shim under a test binary of the headless host (tests/program: the whole program from
# WinMain in virtual time). No display: SDL is not called, so fontconfig, FreeType and iconv
# are what fail. A run's checks may fail with the fault (that is the
# fault's doing); what counts is how it ends: through (the test binary's own exit, 0 or 1),
# crash, abort, hang (60 s) or leak.

def headless_run(job):
    binary, shim, test_filter, call, k, mode = job
    with tempfile.TemporaryDirectory(prefix="headless.") as work:
        stats = os.path.join(work, "stats")
        env = dict(os.environ, LD_PRELOAD=shim, KORVEL_FAULT_STATS=stats,
                   ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=1:exitcode=86",
                   LSAN_OPTIONS="print_suppressions=0", UBSAN_OPTIONS="exitcode=86")
        env.pop("DISPLAY", None)
        if call:
            env["KORVEL_FAULT"] = fault_setting(call, k, mode)
        try:
            done = subprocess.run([binary, f"--gtest_filter={test_filter}"], env=env, cwd=work,
                                  capture_output=True, timeout=60)
            code, text = done.returncode, done.stderr.decode("utf-8", "replace") + \
                done.stdout.decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            code, text = None, ""
        counts, fired = read_stats(stats)
    if code is None:
        outcome = "hang"
    elif "LeakSanitizer" in text:
        outcome = "leak"
    elif "terminate called" in text or code == -signal.SIGABRT:
        outcome = "abort"
    elif code < 0 or "ERROR: AddressSanitizer" in text or "runtime error:" in text:
        outcome = "crash"
    elif call and not fired:
        outcome = "not reached"
    else:
        outcome = "plays on"  # the test binary ran to its own end
    return {"call": call, "k": k, "mode": mode, "ending": "headless", "outcome": outcome,
            "build": "headless",
            "code": code, "stderr": [l for l in text.splitlines() if "ERROR" in l][:2],
            "counts": counts}


def run_headless(options):
    binary, shim = os.path.abspath(options.headless), os.path.abspath(options.headless_shim)
    reference = headless_run((binary, shim, options.filter, None, 0, ONCE))
    if reference["outcome"] != "plays on" or reference["code"] != 0:
        sys.exit(f"fault_driver: the headless tests fail without a fault: {reference}")
    # malloc and operator new are left to the real program's runs: here the test binary's own
    # harness (gtest) allocates through them too, and would take most failures.
    counts = {name: (0, count) for name, count in reference["counts"].items()
              if count and not name.startswith("SDL_") and name not in ("malloc", "operator_new")}
    jobs = [(binary, shim, options.filter, call, k, mode)
            for _, call, k, mode, _ in all_jobs(counts, options)]
    with multiprocessing.Pool(options.workers) as pool:
        results = pool.map(headless_run, jobs)
    text = table(results, counts)
    failing = [r for r in results if r["outcome"] in FAILING]
    text += "\n\n" + "\n".join(f"  {job_name(r)}: {r['outcome']} {r['stderr']}"
                                for r in failing)
    library = [r for r in results if r.get("library leak")]
    if library:
        text += "\n\nLeaks only inside the libraries (not counted):\n" + "\n".join(
            f"  {job_name(r)} ({r['build']})" for r in library)
    print(text)
    if options.table:
        with open(options.table, "w") as f:
            f.write(text + "\n")
    return 1 if failing else 0


def run_one(options, work):
    call, k, *ending = options.one.split(":")
    mode = PERSISTENT if k.endswith("+") else ONCE
    k = k.rstrip("+")
    target = next(i for i, t in enumerate(options.targets) if t["calls"](call)) if call else 0
    for t in options.targets:
        t["keep"] = OUTCOMES
    os.environ["FAULT_DRIVER_DEBUG"] = "1"
    _worker_start(options, work)
    result = _worker_run((target, call or None, int(k), mode, ending[0] if ending else "esc"))
    result.pop("counts", None)
    print(json.dumps(result, ensure_ascii=False, indent=1))
    return 1 if result["outcome"] in FAILING else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", help="the plain build's korvel")
    parser.add_argument("--shim", help="the shim with malloc")
    parser.add_argument("--asan-program", help="the sanitizer build's korvel (leaks)")
    parser.add_argument("--asan-shim", help="the shim without malloc, for the sanitizer build")
    parser.add_argument("--workers", type=int, default=0,
                        help="parallel runs, each on its own Xvfb (default: from nproc)")
    parser.add_argument("--sample", type=float, default=0,
                        help="seconds: run a spread sample that fits them")
    parser.add_argument("--seconds-per-run", type=float, default=NOMINAL_RUN_SECONDS,
                        help="for --sample: a run's length, for the number of runs that fit "
                        "(a set figure, not measured: the seed alone picks the sample)")
    parser.add_argument("--max-k", type=int, default=40,
                        help="at most this many k per call, spread over its range")
    parser.add_argument("--calls", default="", help="only these calls (comma-separated)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--headless", metavar="TEST_BINARY",
                        help="a headless test binary instead of the real window")
    parser.add_argument("--headless-shim", help="the shim for it (malloc: the plain one)")
    parser.add_argument("--filter", default="FlowTest.*", help="its gtest filter")
    parser.add_argument("--modes", default=f"{ONCE},{PERSISTENT}",
                        help="how the call fails: once (at its k-th use), from (every use "
                        "from the k-th on), or both (comma-separated)")
    parser.add_argument("--one", metavar="CALL:K[+][:esc|quit]",
                        help="one run, its folder kept, everything about it printed")
    parser.add_argument("--table", help="write the table here too")
    parser.add_argument("--results", help="write every run's result here (JSON lines)")
    parser.add_argument("--keep", nargs="*", default=None,
                        help="keep the folders of failing runs (and of these outcomes)")
    options = parser.parse_args()
    options.calls = [c for c in options.calls.split(",") if c]
    options.modes = [m for m in options.modes.split(",") if m]
    if not options.modes or set(options.modes) - {ONCE, PERSISTENT}:
        parser.error(f"--modes takes {ONCE} and {PERSISTENT}")
    if options.workers <= 0:
        # A run mostly waits on the game's timers: two per core keep the cores busy.
        options.workers = max(2, 2 * len(os.sched_getaffinity(0)))
    if options.headless:
        return run_headless(options)
    if not options.program or not options.shim:
        parser.error("--program and --shim are needed (or --headless)")
    plain = {"name": "plain", "program": os.path.abspath(options.program),
             "shim": os.path.abspath(options.shim), "keep": options.keep}
    options.targets = [plain]
    if options.asan_program:
        asan = {"name": "asan", "program": os.path.abspath(options.asan_program),
                "shim": os.path.abspath(options.asan_shim), "keep": options.keep}
        plain["calls"] = lambda name: name == "malloc"
        asan["calls"] = lambda name: name != "malloc"
        options.targets.append(asan)
    else:
        plain["calls"] = lambda name: True
    for target in options.targets:
        for path in (target["program"], target["shim"]):
            if not os.access(path, os.R_OK):
                sys.exit(f"fault_driver: {path} is not there")
    facts_path = os.path.join(os.path.dirname(plain["program"]), "tests", "screen",
                              "screen_facts.sh")
    try:
        facts = read_screen_facts(facts_path)
        global START_ENTRY, WEB_ENTRY
        START_ENTRY = (int(facts["START_X"]), int(facts["START_Y"]))
        WEB_ENTRY = (int(facts["WEB_PAGE_X"]), int(facts["WEB_PAGE_Y"]))
    except (OSError, KeyError, ValueError) as error:
        sys.exit(f"fault_driver: no menu points in {facts_path} ({error!r}; build the program)")
    for tool in ("Xvfb", "openbox", "wmctrl", "xdotool"):
        if shutil.which(tool) is None:
            print(f"fault_driver: {tool} is not installed (tools/install-deps.sh test): skipped")
            return 77
    work = tempfile.mkdtemp(prefix="korvel-faults.")
    if options.one:
        return run_one(options, work)
    began = time.monotonic()
    try:
        if options.sample:
            # The list comes first, from the seed and the budget alone: the same every time.
            runs = max(1, int(options.sample * options.workers / options.seconds_per_run))
            jobs = sample_jobs(options, runs)
            print(f"fault_driver: the sample of seed {options.seed}, {len(jobs)} runs: " +
                  " ".join(f"{fault_setting(c, k, m)}:{e}" for _, c, k, m, e in jobs), flush=True)
        counts = reference_counts(options, work, 1 if options.sample else 2)
        reference_seconds = time.monotonic() - began
        skipped = []
        if options.sample:
            skipped = [j for j in jobs if beyond_reach(j, counts)]
            jobs = [j for j in jobs if not beyond_reach(j, counts)]
        else:
            jobs = all_jobs(counts, options)
        print(f"fault_driver: {len(jobs)} runs on {options.workers} workers "
              f"(a fault-free game: {reference_seconds:.0f} s)"
              f"{f'; {len(skipped)} beyond what a game reaches' if skipped else ''}", flush=True)
        results = run_jobs(jobs, options, work)
        results += [{"call": c, "k": k, "mode": m, "ending": e, "outcome": "not reached",
                     "build": options.targets[t]["name"], "seconds": 0}
                    for t, c, k, m, e in skipped]
    finally:
        if options.keep is None:
            shutil.rmtree(work, ignore_errors=True)
    text = table(results, counts)
    text += f"\n\n{len(results)} runs in {time.monotonic() - began:.0f} s on {options.workers} workers"
    failing = [r for r in results if r["outcome"] in FAILING | {"driver error"}]
    if failing:
        text += "\n\nFailing runs:\n" + "\n".join(
            f"  {job_name(r)} ({r['build']}, {r['ending']}): {r['outcome']}"
            f"{' at ' + ', '.join(f'{n} ({p} px)' for n, p in r.get('wrong', [])) if r.get('wrong') else ''}"
            f"{' ' + repr(r['stderr'][:2]) if r.get('stderr') else ''}"
            f"{' in ' + r['work'] if r.get('work') else ''}"
            for r in sorted(failing, key=lambda r: (r["call"], r["k"])))
    library = [r for r in results if r.get("library leak")]
    if library:
        text += "\n\nLeaks only inside the libraries (not counted):\n" + "\n".join(
            f"  {job_name(r)} ({r['build']})" for r in library)
    inside = [r for r in results if r["outcome"] == "library crash"]
    if inside:
        text += "\n\nCrashes wholly inside a library (not counted):\n" + "\n".join(
            f"  {job_name(r)} ({r['build']}): in {r['library']}"
            for r in sorted(inside, key=lambda r: (r["call"], r["k"])))
    print(text)
    if options.table:
        with open(options.table, "w") as f:
            f.write(text + "\n")
    if options.results:
        with open(options.results, "w") as f:
            for r in results:
                f.write(json.dumps({k: v for k, v in r.items() if k != "counts"},
                                   ensure_ascii=False) + "\n")
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main())
