// FreeType's options for the browser build: its own, less glyph names. The Adobe Glyph List
// (56 KB) maps glyph names to characters for fonts without a Unicode character map, and the
// names of the fonts' glyphs are asked for by nothing in the program; its two TrueType fonts
// have a Unicode map, so their glyphs are found and drawn as with the names. The module that
// holds them (psnames) is left out too (korvel_ftmodule.h).
#include <freetype/config/ftoption.h>
#undef FT_CONFIG_OPTION_ADOBE_GLYPH_LIST
#undef FT_CONFIG_OPTION_POSTSCRIPT_NAMES
#undef TT_CONFIG_OPTION_POSTSCRIPT_NAMES
