#!/usr/bin/env python3
"""Copies C++ sources with their narrow string and character literals in code page 936.

The game's sources are UTF-8 and its strings must be GBK bytes, as on a Chinese-locale Windows.
GCC does that with -fexec-charset=GBK; clang (and so emscripten) knows only UTF-8. This writes
each non-ASCII character inside a plain "..." or '...' literal as octal escapes of its GBK bytes
(octal, because a \\x escape would swallow a hex digit that follows). Comments, wide and UTF
literals, and everything else are copied unchanged, so line numbers stay.

usage: gbk_literals.py SOURCE_ROOT OUTPUT_ROOT CHARS_FILE FILE...
  FILE is relative to SOURCE_ROOT; the copy goes to the same place under OUTPUT_ROOT. Every
  character the literals use is added to CHARS_FILE (UTF-8), for cutting the fonts.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from iconv936 import gbk_bytes  # noqa: E402


def escape(ch, path, line):
    encoded = gbk_bytes(ch)  # as GCC's -fexec-charset=GBK converts: through iconv
    if not encoded:
        sys.exit(f"{path}:{line}: {ch!r} (U+{ord(ch):04X}) has no code page 936 form")
    return "".join(f"\\{b:03o}" for b in encoded)


def convert(text, path, used):
    out = []
    i = 0
    n = len(text)
    line = 1
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(text[i:end])
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(text[i:end])
            line += text.count("\n", i, end)
            i = end
        elif c in "\"'":
            # A prefix (L, u, U, u8) or a raw string: copy unchanged up to the literal's end.
            j = i - 1
            while j >= 0 and (text[j].isalnum() or text[j] == "_"):
                j -= 1
            prefix = text[j + 1:i]
            if c == "'" and prefix[:1].isdigit():
                out.append(c)  # a digit separator (1'000), not a literal
                i += 1
                continue
            if prefix.endswith("R") and c == '"':
                close = text.find("(", i)
                delimiter = ")" + text[i + 1:close] + '"'
                end = text.find(delimiter, close) + len(delimiter)
                if any(ord(ch) >= 0x80 for ch in text[i:end]):
                    # Escapes mean nothing in a raw string: its text cannot be rewritten.
                    sys.exit(f"{path}:{line}: a raw string with non-ASCII text")
                out.append(text[i:end])
                line += text.count("\n", i, end)
                i = end
                continue
            # u8"..." stays UTF-8 and L"...", u"...", U"..." stay wide.
            plain = prefix not in ("L", "u", "U", "u8")
            out.append(c)
            i += 1
            while i < n and text[i] != c:
                ch = text[i]
                if ch == "\\" and i + 1 < n:
                    out.append(text[i:i + 2])
                    i += 2
                    continue
                if ch == "\n":
                    sys.exit(f"{path}:{line}: unterminated literal")
                if ord(ch) >= 0x80 and plain:
                    used.add(ch)
                    out.append(escape(ch, path, line))
                else:
                    out.append(ch)
                i += 1
            out.append(c)
            i += 1
        else:
            if c == "\n":
                line += 1
            out.append(c)
            i += 1
    return "".join(out)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    source_root, output_root, chars_file = sys.argv[1:4]
    used = set()
    for relative in sys.argv[4:]:
        source = os.path.join(source_root, relative)
        with open(source, encoding="utf-8") as f:
            text = f.read()
        converted = convert(text, source, used)
        target = os.path.join(output_root, relative)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        body = f'#line 1 "{source}"\n' + converted
        old = None
        if os.path.exists(target):
            with open(target, encoding="utf-8") as f:
                old = f.read()
        if old != body:  # unchanged copies keep their time: nothing recompiles for nothing
            with open(target, "w", encoding="utf-8") as f:
                f.write(body)
    with open(chars_file, "w", encoding="utf-8") as f:
        f.write("".join(sorted(used)))


if __name__ == "__main__":
    main()
