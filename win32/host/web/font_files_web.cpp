// The browser has no fontconfig: the page ships the two faces the desktop build resolves to,
// cut to the characters the program draws, and the face names map to them directly.
#include "win32/gdi/face_names.h"
#include "win32/gdi/font_files.h"

namespace win32::gdi {

// Where the page puts the fonts before the program starts (page.js).
constexpr const char kSansFile[] = "/fonts/korvel-sans.ttf";  // WenQuanYi Zen Hei Mono
constexpr const char kSongFile[] = "/fonts/korvel-song.ttf";  // AR PL UMing CN

std::optional<FontFile> FindFontFile(const std::string& faceUtf8, int, bool) {
    return FontFile{IsSongFace(faceUtf8) ? kSongFile : kSansFile, 0};
}

// Nothing to forget: the answer is always the same.
void ForgetFontFiles() {}

}  // namespace win32::gdi
