// A LOGFONT made real: a FreeType face at the requested cell height and average width, its
// metrics, and its glyphs as coverage bitmaps. Without any usable font the instance draws boxes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "win32/win32.h"

namespace win32::gdi {

struct FontMetrics {
    int cellHeight = 0;  // tmHeight: ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;  // cell height minus the em
    int averageWidth = 0;     // tmAveCharWidth: lfWidth, or half an em for a CJK face
    int maxWidth = 0;
    int weight = FW_NORMAL;
    // 黑体, 宋体, 新宋体: single-byte characters advance by averageWidth, the others by twice it.
    bool fixedPitch = false;
};

struct Glyph {
    int advance = 0;  // pixels to the next character, before any character extra
    // The coverage bitmap, 0..255 per pixel, placed `left` right of the pen position and
    // `top` above the baseline; empty for blanks and for the box font.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

class FontInstance {
public:
    virtual ~FontInstance() = default;
    const FontMetrics& Metrics() const { return metrics_; }
    // Drawn as outlined boxes: there was no usable font.
    virtual bool Boxes() const = 0;
    // The glyph for a code point; the reference stays valid until the next call.
    virtual const Glyph& GlyphFor(char32_t codePoint) = 0;

protected:
    FontMetrics metrics_;
};

// Returns once the font file the LOGFONT's face stands for can be read (font_files.h's
// AwaitFontFile): CreateFontIndirectA calls it, before any text can be drawn with the font.
void AwaitFontFileFor(const LOGFONTA& logFont);

// The instance for a LOGFONT, shared between all HFONTs with the same request.
std::shared_ptr<FontInstance> RealiseFont(const LOGFONTA& logFont);

// Forgets which font each LOGFONT became, together with the host's font lookup (font_files.h):
// the layer's reset calls it, so a reset layer finds its fonts afresh. The loaded faces stay: a
// file gives the same face every time.
void ForgetFonts();

// Tests: pretend no font is installed (or stop pretending). Clears every cache (the warning is
// given again once the layer is reset).
void SetFontsUnavailableForTesting(bool unavailable);

// Tests: lay the fixed-pitch faces out from the proportional sans, as on a machine without a
// fixed-pitch face installed (or stop). Clears the instances.
void SetFixedPitchFacesMissingForTesting(bool missing);

}  // namespace win32::gdi
