// FreeType's options for the browser build: its own, less the Adobe Glyph List (56 KB), which
// maps glyph names to characters for fonts without a Unicode character map. The program's two
// TrueType fonts have one, so their glyphs are found and drawn as with the whole list.
#include <freetype/config/ftoption.h>
#undef FT_CONFIG_OPTION_ADOBE_GLYPH_LIST
