/*
 * Fills a LOGFONTA and returns it by value; no GDI font exists until a caller creates one from it.
 */
#include "view/fonts.h"

#include <cstring>

LOGFONTA GameFont(LONG height, LONG width, BYTE pitchAndFamily, const char* faceName) {
    LOGFONTA font;
    std::memset(&font, 0, sizeof font);
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = GB2312_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = pitchAndFamily;
    // Stops a byte short, so the zeroed last byte ends even an overlong name.
    std::strncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
    return font;
}
