#!/usr/bin/env python3
"""Plays Korvel in a real window as a person would, from what the window shows: it reads the
board's cells off the screen, steers the serpent to the food with the arrow keys until the
caption shows the wanted level, plays on a few seconds, then quits with Esc and Return just
after eating (the eat cue has the sound device open then). It times
the quit: from the Return (the choice in the confirmation box) to the box gone and to the main
window gone.

    window_autopilot.py WINDOW_ID [LEVEL, default 2] [SECONDS_AFTER, default 10]

Talks to the X server itself (libX11 and libXtst through ctypes): one row of pixels per row of
cells, read once the serpent has moved, and keys sent through XTest. Prints what happened, one
line per event, and the timings last. Exit code 0 when the level was reached and the window went.
"""
import collections
import ctypes
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from xlib import (CREATE_NOTIFY, DESTROY_NOTIFY, STRUCTURE_NOTIFY,  # noqa: E402
                  SUBSTRUCTURE_NOTIFY, UNMAP_NOTIFY, window_pixels, x11, xtst)

DEBUG = bool(os.environ.get("AUTOPILOT_DEBUG"))
CELL = 10
COLUMNS, ROWS = 80, 60  # the 801 x 601 client
SERPENT_FILL = (0, 255, 0)
FOOD_FILL = (255, 0, 0)
BRICK_COLOURS = {(192, 192, 192), (128, 128, 128)}

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")


def log(text):
    print(f"{time.monotonic():.3f} {text}", flush=True)


def cell_colours(window):
    """The colour at the centre of every cell: {(column, row): (r, g, b)}; None if unreadable."""
    colours = {}
    for row in range(ROWS):
        data, _ = window_pixels(display, window, 0, row * CELL + CELL // 2, COLUMNS * CELL, 1)
        if data is None:
            return None
        for column in range(COLUMNS):
            b, g, r = data[4 * (column * CELL + CELL // 2):4 * (column * CELL + CELL // 2) + 3]
            colours[(column, row)] = (r, g, b)
    return colours


def send_key(name):
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
    xtst.XTestFakeKeyEvent(display, code, 1, 0)
    xtst.XTestFakeKeyEvent(display, code, 0, 0)
    x11.XSync(display, 0)


def caption(window):
    out = subprocess.run(["xdotool", "getwindowname", str(window)], capture_output=True, text=True)
    return out.stdout.strip()


DIRECTIONS = {"Left": (-1, 0), "Right": (1, 0), "Up": (0, -1), "Down": (0, 1)}
OPPOSITE = {"Left": "Right", "Right": "Left", "Up": "Down", "Down": "Up"}


def first_move(head, food, blocked):
    """The first step of a shortest way from head to food over free cells (None: no way)."""
    seen = {head: None}
    queue = collections.deque([head])
    while queue:
        cell = queue.popleft()
        if cell == food:
            while seen[cell] is not None and seen[cell][0] != head:
                cell = seen[cell][0]
            return seen[cell][1] if seen[cell] else None
        for name, (dx, dy) in DIRECTIONS.items():
            nxt = (cell[0] + dx, cell[1] + dy)
            if nxt in seen or nxt in blocked:
                continue
            if not (1 <= nxt[0] <= COLUMNS - 3 and 1 <= nxt[1] <= ROWS - 3):
                continue  # the border, and what lies under it
            seen[nxt] = (cell, name)
            queue.append(nxt)
    return None


def safe_move(head, heading, blocked):
    """Any step that does not hit something, the present heading first (never back)."""
    names = [heading] + [n for n in DIRECTIONS if n not in (heading, OPPOSITE[heading])]
    for name in names:
        dx, dy = DIRECTIONS[name]
        nxt = (head[0] + dx, head[1] + dy)
        if nxt not in blocked and 1 <= nxt[0] <= COLUMNS - 3 and 1 <= nxt[1] <= ROWS - 3:
            return name
    return heading


def play(window, level, seconds_after):
    wanted = re.compile(rf"第 {level} 关")
    previous = None
    head, heading = None, "Right"
    reached_at = None
    blocked = set()
    eaten_caption = ""
    moved_at = time.monotonic()
    eaten_at = 0.0
    shown_expected = heading
    while True:
        colours = cell_colours(window)
        if colours is None:
            log("the window cannot be read")
            return False
        serpent = {c for c, rgb in colours.items() if rgb == SERPENT_FILL}
        if previous is not None and serpent != previous:
            new = serpent - previous
            shown_before = head
            if len(new) > 2 or (new and head is None):
                # A new board (or the first move seen): the serpent starts heading right.
                head, heading = max(new), "Right"
                shown_expected = heading
            elif new and head is not None:
                head = max(new, key=lambda c: abs(c[0] - head[0]) + abs(c[1] - head[1]))
                shown = (head[0] - shown_before[0], head[1] - shown_before[1])
                if shown in DIRECTIONS.values() and shown != DIRECTIONS[shown_expected]:
                    # The last key did not take (or came late): go by what the screen shows.
                    heading = next(n for n, d in DIRECTIONS.items() if d == shown)
            if new and head is not None:
                # The screen shows the serpent as the step before left it (it is drawn before
                # it moves): the game's head is one cell on, and a key turns the next move.
                dx, dy = DIRECTIONS[heading]
                ahead = (head[0] + dx, head[1] + dy)
                foods = [c for c, rgb in colours.items() if rgb == FOOD_FILL]
                blocked = {c for c, rgb in colours.items() if rgb in BRICK_COLOURS} | serpent
                blocked.discard(ahead)
                move = first_move(ahead, foods[0], blocked) if foods else None
                if move is None or move == OPPOSITE[heading]:
                    move = safe_move(ahead, heading, blocked)
                if DEBUG:
                    log(f"shown head {head} heading {heading} food {foods[:1]} move {move}")
                shown_expected = heading  # the next picture shows the move made this way
                if move != heading:
                    send_key(move)
                    heading = move
                title = caption(window)
                if title != eaten_caption:
                    eaten_caption = title
                    eaten_at = time.monotonic()
                    log(f"caption: {title}")
                    if reached_at is None and wanted.search(title):
                        reached_at = time.monotonic()
                        log(f"level {level} reached")
            moved_at = time.monotonic()
        previous = serpent
        if time.monotonic() - moved_at > 5:
            log("the serpent has stopped: the game is over")
            return False
        # Quit just after eating (the cue has the sound device open), where nothing is in the
        # way for a while: the game runs on under the confirmation box.
        if (reached_at is not None and time.monotonic() - reached_at > seconds_after and head
                and eaten_at > reached_at and time.monotonic() - eaten_at < 0.5):
            dx, dy = DIRECTIONS[heading]
            clear = all((head[0] + k * dx, head[1] + k * dy) not in blocked and
                        1 <= head[0] + k * dx <= COLUMNS - 3 and 1 <= head[1] + k * dy <= ROWS - 3
                        for k in range(1, 12))
            if clear:
                return True
        # The next move comes 200 ms after the last: look again shortly before it, so that the
        # reading costs the X server (and the game's own requests) as little as possible.
        time.sleep(max(0.01, moved_at + 0.17 - time.monotonic()))


def wait_gone(windows, limit):
    """Seconds from now until each window is unmapped or destroyed (None: not within limit)."""
    start = time.monotonic()
    gone = {}
    event = (ctypes.c_long * 24)()
    while len(gone) < len(windows) and time.monotonic() - start < limit:
        while x11.XPending(display):
            x11.XNextEvent(display, event)
            kind = ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[0]
            which = event[5]  # the window the event is about
            if kind in (UNMAP_NOTIFY, DESTROY_NOTIFY) and which in windows and which not in gone:
                gone[which] = time.monotonic()
        time.sleep(0.0005)
    return gone


def main():
    window = int(sys.argv[1])
    level = int(sys.argv[2]) if len(sys.argv) > 2 else 2
    seconds_after = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    if not play(window, level, seconds_after):
        return 1
    # The confirmation box is the window created after Esc (the root tells of new windows).
    root = x11.XDefaultRootWindow(display)
    x11.XSelectInput(display, root, SUBSTRUCTURE_NOTIFY)
    x11.XSelectInput(display, window, STRUCTURE_NOTIFY)
    x11.XSync(display, 0)
    send_key("Escape")
    created = set()
    event = (ctypes.c_long * 24)()
    until = time.monotonic() + 0.6
    while time.monotonic() < until:
        while x11.XPending(display):
            x11.XNextEvent(display, event)
            kind = ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[0]
            override = ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[17]
            if kind == CREATE_NOTIFY and not override:
                created.add(event[5])
                x11.XSelectInput(display, event[5], STRUCTURE_NOTIFY)
        time.sleep(0.001)
    x11.XSelectInput(display, root, 0)
    x11.XSync(display, 0)
    log(f"windows made after Esc: {sorted(created)}")
    chosen = time.monotonic()
    send_key("Return")
    gone = wait_gone({window} | created, 5.0)
    boxes = [gone[w] for w in created if w in gone]
    for name, at in (("confirmation box", min(boxes) if boxes else None),
                     ("main window", gone.get(window))):
        if at is not None:
            print(f"quit choice to {name} gone: {1000 * (at - chosen):.1f} ms")
        else:
            print(f"quit choice to {name} gone: not within 5 s")
    return 0 if window in gone else 1


if __name__ == "__main__":
    sys.exit(main())
