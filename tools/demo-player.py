#!/usr/bin/env python3
"""A scripted player for recording demos: it reads the game's window from the X server (the
serpent in green, the food in red, anything else but black in the way), steers the serpent
towards the food by the shortest free path with xdotool, and stops once the caption shows
`--until`, or gives up after `--seconds`.

    demo-player.py WINDOW_ID CLIENT_X CLIENT_Y WIDTH HEIGHT --until '第 2 关' [--seconds 120]
"""
import argparse
import collections
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xlib import window_pixels, x11  # noqa: E402

CELL = 10
KEYS = {(0, -1): "Up", (0, 1): "Down", (-1, 0): "Left", (1, 0): "Right"}


def main():
    parser = argparse.ArgumentParser()
    for name in ("window", "x", "y", "width", "height"):
        parser.add_argument(name, type=int)
    parser.add_argument("--until", required=True)
    parser.add_argument("--seconds", type=float, default=120)
    args = parser.parse_args()

    display = x11.XOpenDisplay(None)
    root = x11.XDefaultRootWindow(display)
    columns, rows = args.width // CELL, args.height // CELL

    def look():
        data, stride = window_pixels(display, root, args.x, args.y, args.width, args.height)
        serpent, food, blocked = set(), None, set()
        for row in range(rows):
            for column in range(columns):
                at = (row * CELL + 5) * stride + (column * CELL + 5) * 4
                b, g, r = data[at], data[at + 1], data[at + 2]
                if g > 200 and r < 60 and b < 60:
                    serpent.add((column, row))
                elif r > 200 and g < 60 and b < 60:
                    food = (column, row)
                elif r + g + b > 60:
                    blocked.add((column, row))
        return serpent, food, blocked

    def path_step(head, food, avoid):
        queue, first = collections.deque([head]), {head: None}
        while queue:
            cell = queue.popleft()
            if cell == food:
                while first[cell] != head and first[cell] is not None:
                    cell = first[cell]
                return (cell[0] - head[0], cell[1] - head[1])
            for dx, dy in KEYS:
                nxt = (cell[0] + dx, cell[1] + dy)
                if (0 <= nxt[0] < columns and 0 <= nxt[1] < rows and nxt not in first
                        and nxt not in avoid):
                    first[nxt] = cell
                    queue.append(nxt)
        return None

    end = time.monotonic() + args.seconds
    previous, head, heading, looks = set(), None, None, 0
    while time.monotonic() < end:
        serpent, food, blocked = look()
        grown = serpent - previous
        if len(grown) == 1 and previous:
            new_head = next(iter(grown))
            if head is not None and abs(new_head[0] - head[0]) + abs(new_head[1] - head[1]) == 1:
                heading = (new_head[0] - head[0], new_head[1] - head[1])
            head = new_head
            # A key pressed now turns the serpent one step later: plan from the next cell.
            ahead = head if heading is None else (head[0] + heading[0], head[1] + heading[1])
            avoid = blocked | serpent
            if food is not None and ahead != food and ahead not in avoid:
                step = path_step(ahead, food, avoid)
                if step is None:  # no way to the food: any free cell after the next
                    step = next((d for d in KEYS if (ahead[0] + d[0], ahead[1] + d[1])
                                 not in avoid), heading)
                if step is not None and step != heading:
                    subprocess.run(["xdotool", "key", KEYS[step]], check=False)
            looks += 1
            if looks % 5 == 0:
                name = subprocess.run(["xdotool", "getwindowname", str(args.window)],
                                      capture_output=True, text=True).stdout
                if args.until in name:
                    return 0
        previous = serpent
        time.sleep(0.02)
    return 1


if __name__ == "__main__":
    raise SystemExit(main())
