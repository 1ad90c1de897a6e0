#!/usr/bin/env python3
"""Writes the characters the web build's fonts are cut to, one UTF-8 text file each.

The sans (黑体, every window's text) gets them all. They are: printable ASCII (numbers and Latin text the program formats at run time), every
character of the game's literals (from gbk_literals.py), of the resource script, and of the
layer's own code page 936 strings (written as \\x escapes); and the reference characters of
FreeType's auto-hinter for the Latin and CJK scripts. The hinter measures a face by those
characters (its blue zones and standard stems): without them in the cut font, the same glyph
would be hinted differently from the full font that the desktop build draws with.

The song (宋体) draws one text, the game-over banner "GAME OVER !": its file gets printable
ASCII and the auto-hinter's Latin reference characters, which is a sixth of the bytes. The
browser test compares the banner's pixels with the desktop's, which draws from the full font.

usage: font_text.py SANS_OUTPUT SONG_OUTPUT LITERAL_CHARS RC_FILE FREETYPE_SOURCE LAYER_FILE...
"""
import re
import sys


def table_bytes(table):
    """The bytes of a C array of character literals (comments and directives skipped)."""
    table = re.sub(r"/\*.*?\*/", "", table, flags=re.S)
    table = re.sub(r"^#.*$", "", table, flags=re.M)
    data = bytearray()
    for m in re.finditer(r"'(\\x[0-9A-Fa-f]{2}|\\0|\\'|\\\\|[^'\\])'", table):
        token = m.group(1)
        if token.startswith("\\x"):
            data.append(int(token[2:], 16))
        elif token == "\\0":
            data.append(0)
        else:
            data.append(ord(token[-1]))
    return bytes(data)


def autohinter_characters(freetype, scripts=("latn", "hani")):
    chars = set()
    with open(f"{freetype}/src/autofit/afblue.h", encoding="utf-8") as f:
        offsets = {m.group(1): int(m.group(2)) for m in
                   re.finditer(r"AF_BLUE_STRING_(\w+) = (\d+)", f.read())}
    with open(f"{freetype}/src/autofit/afblue.c", encoding="utf-8") as f:
        source = f.read()
    table = source[source.index("af_blue_strings[] ="):]
    table = table[:table.index("};")]
    # The CJK strings sit in their own #ifdef block, counted from a label of their own.
    cjk_start = table.index("#ifdef AF_CONFIG_OPTION_CJK")
    cjk_end = table.index("#endif", table.index("#endif", cjk_start) + 1)
    if "hani" in scripts:
        chars.update(table_bytes(table[cjk_start:cjk_end]).replace(b"\0", b"").decode("utf-8"))
    data = table_bytes(table[:cjk_start])
    for name, offset in offsets.items():
        if name.startswith("LATIN_"):
            end = data.index(0, offset)
            chars.update(data[offset:end].decode("utf-8"))
    with open(f"{freetype}/src/autofit/afscript.h", encoding="utf-8") as f:
        script_table = f.read()
    for tag in scripts:
        m = re.search(r"SCRIPT\( %s,.*?\"([^\"]*)\" \)" % tag, script_table, flags=re.S)
        if not m:
            sys.exit(f"font_text.py: no standard characters for {tag} in afscript.h")
        chars.update(bytes(m.group(1), "latin-1").decode("unicode_escape")
                     .encode("latin-1").decode("utf-8"))
    chars.discard(" ")
    if "hani" in scripts and not any("\u4e00" <= c <= "\u9fff" for c in chars):
        sys.exit("font_text.py: no CJK reference characters found in FreeType's source")
    return chars


def layer_characters(paths):
    chars = set()
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for literal in re.findall(r'"((?:\\x[0-9A-Fa-f]{2})+)"', f.read()):
                raw = bytes(int(h, 16) for h in re.findall(r"\\x([0-9A-Fa-f]{2})", literal))
                try:
                    chars.update(raw.decode("gbk"))
                except UnicodeDecodeError:
                    pass  # not a text literal
    return chars


def main():
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    sans_output, song_output, literal_chars, rc_file, freetype = sys.argv[1:6]
    ascii_chars = {chr(c) for c in range(0x20, 0x7F)}
    chars = set(ascii_chars)
    with open(literal_chars, encoding="utf-8") as f:
        chars.update(f.read())
    with open(rc_file, encoding="utf-8") as f:
        chars.update(c for c in f.read() if ord(c) >= 0x80)
    chars.update(layer_characters(sys.argv[6:]))
    chars.update(autohinter_characters(freetype))
    chars.discard("\n")
    write_characters(sans_output, chars)
    write_characters(song_output, ascii_chars | autohinter_characters(freetype, ("latn",)))


def write_characters(path, chars):
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(sorted(chars)))


if __name__ == "__main__":
    main()
