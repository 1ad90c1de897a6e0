// TextOutA, GetTextExtentPoint32A and GetTextMetricsA: code page 936 text in the DC's font.
// (x, y) is the top-left corner of the first character cell; each character advances by its
// glyph width plus the DC's character extra.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "win32/gdi/canvas.h"
#include "win32/gdi/font_instance.h"
#include "win32/kernel/codepage.h"

using namespace win32::gdi;

namespace {

struct TextRun {
    std::u32string characters;
    std::shared_ptr<FontInstance> font;
    std::int64_t width = 0;  // all advances and extras
};

bool PrepareRun(const DeviceContext& dc, LPCSTR text, int length, TextRun& run) {
    if (length < 0 || (!text && length > 0)) {
        return false;
    }
    run.characters =
        win32::Utf32FromGbk(std::string_view(text ? text : "", static_cast<std::size_t>(length)));
    run.font = RealiseFont(SelectedFont(dc).logFont);
    for (char32_t c : run.characters) {
        run.width += static_cast<std::int64_t>(run.font->GlyphFor(c).advance) + dc.characterExtra;
    }
    return true;
}

// Ink is kept to the rows of the character cell: a substitute face may reach a pixel above
// the em the program asked for, and the program relies on its text staying in its cells.
void DrawGlyph(Canvas& canvas, const Glyph& glyph, std::int64_t penX, std::int64_t cellTop,
               const FontMetrics& metrics, std::uint32_t pixel) {
    std::int64_t left = penX + glyph.left;
    std::int64_t top = cellTop + metrics.ascent - glyph.top;
    std::int64_t rowsFrom = std::max(canvas.ClipTop(), cellTop);
    std::int64_t rowsTo = std::min(canvas.ClipBottom(), cellTop + metrics.cellHeight);
    // Only the rows and columns inside the clip are visited.
    int firstRow = static_cast<int>(std::clamp<std::int64_t>(rowsFrom - top, 0, glyph.height));
    int endRow = static_cast<int>(std::clamp<std::int64_t>(rowsTo - top, 0, glyph.height));
    int firstColumn =
        static_cast<int>(std::clamp<std::int64_t>(canvas.ClipLeft() - left, 0, glyph.width));
    int endColumn =
        static_cast<int>(std::clamp<std::int64_t>(canvas.ClipRight() - left, 0, glyph.width));
    for (int row = firstRow; row < endRow; ++row) {
        const std::uint8_t* coverage = &glyph.coverage[static_cast<std::size_t>(row) * glyph.width];
        for (int column = firstColumn; column < endColumn; ++column) {
            canvas.Blend(left + column, top + row, pixel, coverage[column]);
        }
    }
}

// The stand-in for a glyph when there is no font: the outline of the character's cell.
void DrawBox(Canvas& canvas, std::int64_t left, std::int64_t top, int width, int height,
             std::uint32_t pixel) {
    if (width < 3 || height < 3) {
        canvas.FillBox(left, top, left + std::max(width - 1, 1), top + height, pixel);
        return;
    }
    std::int64_t right = left + width - 1;  // one pixel apart from the next box
    std::int64_t bottom = top + height;
    canvas.FillBox(left, top, right, top + 1, pixel);
    canvas.FillBox(left, bottom - 1, right, bottom, pixel);
    canvas.FillBox(left, top, left + 1, bottom, pixel);
    canvas.FillBox(right - 1, top, right, bottom, pixel);
}

}  // namespace

BOOL WINAPI TextOutA(HDC handle, int x, int y, LPCSTR text, int length) {
    DeviceContext* dc = FindDC(handle);
    TextRun run;
    if (!dc || !PrepareRun(*dc, text, length, run)) {
        return FALSE;
    }
    Canvas canvas(*dc);
    const FontMetrics& metrics = run.font->Metrics();
    if (dc->backgroundMode == OPAQUE) {
        std::int64_t end = static_cast<std::int64_t>(x) + run.width;
        canvas.FillBox(std::min<std::int64_t>(x, end), y, std::max<std::int64_t>(x, end),
                       static_cast<std::int64_t>(y) + metrics.cellHeight,
                       win32::PixelFromColorRef(dc->backgroundColour));
    }
    std::uint32_t pixel = win32::PixelFromColorRef(dc->textColour);
    std::int64_t penX = x;
    for (char32_t c : run.characters) {
        const Glyph& glyph = run.font->GlyphFor(c);
        if (run.font->Boxes()) {
            DrawBox(canvas, penX, y, glyph.advance, metrics.cellHeight, pixel);
        } else {
            DrawGlyph(canvas, glyph, penX, y, metrics, pixel);
        }
        penX += static_cast<std::int64_t>(glyph.advance) + dc->characterExtra;
    }
    return TRUE;
}

BOOL WINAPI GetTextExtentPoint32A(HDC handle, LPCSTR text, int length, LPSIZE size) {
    DeviceContext* dc = FindDC(handle);
    TextRun run;
    if (!dc || !size || !PrepareRun(*dc, text, length, run)) {
        return FALSE;
    }
    size->cx = static_cast<LONG>(std::clamp<std::int64_t>(run.width, 0, 0x7FFFFFFF));
    size->cy = run.font->Metrics().cellHeight;
    return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC handle, TEXTMETRICA* textMetrics) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || !textMetrics) {
        return FALSE;
    }
    const LOGFONTA& logFont = SelectedFont(*dc).logFont;
    // The instance is held here: a font that failed is not cached, so this may be its only owner.
    const std::shared_ptr<FontInstance> font = RealiseFont(logFont);
    const FontMetrics& metrics = font->Metrics();
    *textMetrics = TEXTMETRICA{};
    textMetrics->tmHeight = metrics.cellHeight;
    textMetrics->tmAscent = metrics.ascent;
    textMetrics->tmDescent = metrics.descent;
    textMetrics->tmInternalLeading = metrics.internalLeading;
    textMetrics->tmExternalLeading = 0;
    textMetrics->tmAveCharWidth = metrics.averageWidth;
    textMetrics->tmMaxCharWidth = metrics.maxWidth;
    textMetrics->tmWeight = metrics.weight;
    textMetrics->tmDigitizedAspectX = 96;
    textMetrics->tmDigitizedAspectY = 96;
    textMetrics->tmFirstChar = 0x20;
    textMetrics->tmLastChar = 0xFF;
    textMetrics->tmDefaultChar = 0x1F;
    textMetrics->tmBreakChar = 0x20;
    textMetrics->tmItalic = logFont.lfItalic;
    textMetrics->tmUnderlined = logFont.lfUnderline;
    textMetrics->tmStruckOut = logFont.lfStrikeOut;
    // TMPF_FIXED_PITCH set means variable pitch; outline and TrueType, and the asked family.
    textMetrics->tmPitchAndFamily =
        static_cast<BYTE>((metrics.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                          TMPF_TRUETYPE | (logFont.lfPitchAndFamily & 0xF0));
    textMetrics->tmCharSet = logFont.lfCharSet ? logFont.lfCharSet : GB2312_CHARSET;
    return TRUE;
}
