// FreeType's options for the browser build: its own, less what the program's two TrueType
// fonts never reach, so that the linker leaves the code out. Their glyphs are found through
// their Unicode character maps and hinted by the auto-hinter (as on the desktop, where light
// hinting of these fonts gives the auto-hinter's pixels for every character the program draws),
// and drawn from outlines only.
#include <freetype/config/ftoption.h>
// Glyph names: the Adobe Glyph List (56 KB) maps them to characters for fonts without a Unicode
// map, and nothing asks for a glyph's name; the module that holds them (psnames) is left out too
// (korvel_ftmodule.h).
#undef FT_CONFIG_OPTION_ADOBE_GLYPH_LIST
#undef FT_CONFIG_OPTION_POSTSCRIPT_NAMES
#undef TT_CONFIG_OPTION_POSTSCRIPT_NAMES
#undef TT_CONFIG_OPTION_SFNT_NAMES
// The TrueType bytecode interpreter: the auto-hinter hints these glyphs.
#undef TT_CONFIG_OPTION_BYTECODE_INTERPRETER
#undef TT_CONFIG_OPTION_SUBPIXEL_HINTING
#undef TT_USE_BYTECODE_INTERPRETER  // what ftoption.h made of the two above
#undef TT_SUPPORT_SUBPIXEL_HINTING_INFINALITY
#undef TT_SUPPORT_SUBPIXEL_HINTING_MINIMAL
// Variation fonts, embedded bitmaps, colour layers, SVG glyphs, BDF properties, incremental
// loading: the fonts have none of them (the cuts drop their bitmap tables).
#undef TT_CONFIG_OPTION_GX_VAR_SUPPORT
#undef TT_CONFIG_OPTION_EMBEDDED_BITMAPS
#undef TT_CONFIG_OPTION_COLOR_LAYERS
#undef TT_SUPPORT_COLRV1
#undef FT_CONFIG_OPTION_SVG
#undef TT_CONFIG_OPTION_BDF
#undef FT_CONFIG_OPTION_INCREMENTAL
// Compressed fonts (zlib, for WOFF and gzip files): the fonts are plain TrueType files.
#undef FT_CONFIG_OPTION_USE_ZLIB
// Character maps: the fonts have formats 4 and 12 only.
#undef TT_CONFIG_CMAP_FORMAT_0
#undef TT_CONFIG_CMAP_FORMAT_2
#undef TT_CONFIG_CMAP_FORMAT_6
#undef TT_CONFIG_CMAP_FORMAT_8
#undef TT_CONFIG_CMAP_FORMAT_10
#undef TT_CONFIG_CMAP_FORMAT_13
#undef TT_CONFIG_CMAP_FORMAT_14
// The auto-hinter's Indic scripts: the program draws Latin and Chinese text.
#undef AF_CONFIG_OPTION_INDIC
// Mac resource-fork fonts, and driver settings from the FREETYPE_PROPERTIES variable, which the
// page has no way to set.
#undef FT_CONFIG_OPTION_MAC_FONTS
#undef FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK
#undef FT_CONFIG_OPTION_ENVIRONMENT_PROPERTIES
