#!/usr/bin/python3
"""Cuts the sans collection (WenQuanYi Zen Hei) to the program's characters, keeping both of its
faces, as one collection: face 0 the proportional face (the desktop's sans-serif, for every face
name but the fixed-pitch ones), face 1 the fixed-pitch Mono (黑体). The two faces share their
outlines and metrics and differ in their character maps (Mono maps Latin to half-width
glyphs): both cuts keep the same glyphs, the union of what either face's characters reach, so
the outline, location and metric tables come out byte for byte the same and are stored once.

As for the other cut, the hinting tables stay and the text holds the auto-hinter's reference
characters (font_text.py), so glyphs are hinted as from the full font; embedded bitmaps and the
tables fonttools cannot cut go.

usage: cut_sans.py SOURCE_TTC TEXT_FILE OUTPUT
"""
import sys

from fontTools import subset
from fontTools.ttLib.ttCollection import TTCollection

FACES = (0, 1)


def options():
    o = subset.Options()
    o.layout_features = ["*"]
    o.notdef_outline = True
    o.name_IDs = ["*"]
    o.name_languages = ["*"]
    o.hinting = True
    o.drop_tables += ["BDF", "FFTM"]
    return o


def load(path, face):
    """The face as pyftsubset loads it: its glyphs' bounds kept as they are, not recomputed
    (hinting reads them)."""
    o = options()
    o.font_number = face
    return subset.load_font(path, o)


def reached_glyph_ids(path, face, unicodes):
    """The glyph ids a cut of `face` to `unicodes` keeps (the cmap's and their closure)."""
    font = load(path, face)
    subsetter = subset.Subsetter(options())
    subsetter.populate(unicodes=unicodes)
    subsetter._closure_glyphs(font)
    return {font.getGlyphID(name) for name in subsetter.glyphs_retained}


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, text_file, output = sys.argv[1:]
    with open(text_file, encoding="utf-8") as f:
        unicodes = sorted({ord(c) for c in f.read()})
    glyph_ids = set()
    for face in FACES:
        glyph_ids |= reached_glyph_ids(source, face, unicodes)
    collection = TTCollection()
    for face in FACES:
        font = load(source, face)
        subsetter = subset.Subsetter(options())
        subsetter.populate(gids=sorted(glyph_ids), unicodes=unicodes)
        subsetter.subset(font)
        collection.fonts.append(font)
    collection.save(output, shareTables=True)
    # Read back: both faces must hold the one outline table, a glyph for every listed character
    # the full face has (the game's own texts among them: font_text.py lists them), and the
    # outlined box a character outside the list gets: FreeType's glyph 0, the face's .notdef.
    saved = TTCollection(output)
    glyphs = {font.reader.tables["glyf"].offset for font in saved.fonts}
    if len(glyphs) != 1:
        sys.exit(f"cut_sans.py: the two faces' cuts keep different glyphs "
                 f"({[len(font.getGlyphOrder()) for font in saved.fonts]})")
    for face, font in zip(FACES, saved.fonts):
        cmap = font.getBestCmap()
        full = load(source, face).getBestCmap()
        missing = [c for c in unicodes if c in full and c not in cmap]
        if missing:
            sys.exit(f"cut_sans.py: face {face} has no glyph for U+{missing[0]:04X}")
        notdef = font["glyf"][font.getGlyphOrder()[0]]
        if notdef.numberOfContours == 0:
            sys.exit(f"cut_sans.py: face {face}'s .notdef has no outline")


if __name__ == "__main__":
    main()
