// Which of the two faces the program's font names stand for: the Song (serif) names, or the
// sans that every other name gets. Shared by the fontconfig lookup and the browser's fonts.
#pragma once

#include <string>

namespace win32::gdi {

// `faceUtf8` is the LOGFONT face name converted from code page 936; Latin letters in any case.
bool IsSongFace(const std::string& faceUtf8);

}  // namespace win32::gdi
