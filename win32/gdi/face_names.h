// Which of the two faces the program's font names stand for: the Song (serif) names, or the
// sans that every other name gets; and which names are fixed-pitch. Shared by the fontconfig lookup
// and the browser's fonts.
#pragma once

#include <string>

namespace win32::gdi {

// `faceUtf8` is the LOGFONT face name converted from code page 936; Latin letters in any case.
bool IsSongFace(const std::string& faceUtf8);

// The platform's fixed-pitch Chinese faces (黑体, 宋体, 新宋体): each single-byte character is
// half an em wide, each double-byte one a full em.
bool IsFixedPitchFace(const std::string& faceUtf8);

}  // namespace win32::gdi
