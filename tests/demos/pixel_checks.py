#!/usr/bin/env python3
"""Lists the pixel checks of a demo (docs/demo-format.md): for each, the window it was taken of,
by the order the windows were created in (1 the main window, then the dialogs and message boxes
as they opened), its size and its last caption. With --expect-window K (any number of times),
fails unless a check was taken of the K-th window created.

usage: pixel_checks.py DEMO [--expect-window K]...
"""
import argparse
import sys


class Demo:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def byte(self):
        if self.at >= len(self.data):
            raise ValueError("the demo ends inside a record")
        self.at += 1
        return self.data[self.at - 1]

    def varint(self):
        value = shift = 0
        while True:
            b = self.byte()
            value |= (b & 0x7F) << shift
            shift += 7
            if not b & 0x80:
                return value
            if shift > 70:
                raise ValueError("a number too long")

    def signed(self):
        v = self.varint()
        return (v >> 1) ^ -(v & 1)

    def text(self):
        n = self.varint()
        self.at += n
        return self.data[self.at - n:self.at].decode("utf-8", "replace")


def pixel_checks(data):
    if not data.startswith(b"KORVEL DEMO\n"):
        raise ValueError("not a demo")
    d = Demo(data)
    d.at = 12
    d.byte()
    d.text()
    d.text()
    created = []
    captions = {}
    checks = []
    while d.at < len(data):
        tag = d.byte()
        if tag >= 0x80 or tag in b"Wp":
            continue
        kind = chr(tag)
        if kind in "TN":
            value = d.varint()
            if kind == "N":
                created.append(value)
        elif kind in "CE":
            d.signed()
        elif kind == "I":
            event = d.byte()
            d.varint()
            if event in (0, 1, 2, 7):
                d.signed(), d.signed()
            elif event in (3, 4):
                d.varint(), d.byte()
        elif kind == "S":
            d.varint(), d.varint()
        elif kind == "P":
            d.signed(), d.signed()
        elif kind == "A":
            d.varint(), d.byte(), d.byte()
        elif kind == "U":
            d.byte(), d.text()
        elif kind == "K":
            surface = d.varint()
            captions[surface] = d.text()
        elif kind == "k":
            d.varint()
        elif kind == "H":
            surface, width, height = d.varint(), d.varint(), d.varint()
            d.at += 8
            order = created.index(surface) + 1 if surface in created else 0
            checks.append((order, width, height, captions.get(surface, "")))
        elif kind == "Y":
            d.at += 4
        else:
            raise ValueError(f"unknown tag {tag:#x} at byte {d.at - 1}")
    return checks


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("demo")
    parser.add_argument("--expect-window", type=int, action="append", default=[])
    args = parser.parse_args()
    with open(args.demo, "rb") as f:
        checks = pixel_checks(f.read())
    for order, width, height, caption in checks:
        print(f"window {order}, {width}x{height}, \"{caption}\"")
    missing = [k for k in args.expect_window if k not in {c[0] for c in checks}]
    if missing:
        sys.exit(f"{args.demo}: no pixel check of window {missing[0]} (by the order of creation)")


if __name__ == "__main__":
    main()
