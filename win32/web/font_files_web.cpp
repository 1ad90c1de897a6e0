// The browser has no fontconfig: the page ships the faces the desktop build resolves to, cut to
// the characters the program draws, and the face names map to them directly: 宋体 to the song,
// 黑体 (fixed-pitch) to the sans collection's Mono face, every other name to its proportional
// face, the desktop's sans-serif. A character outside the cut (none of the program's own texts:
// cmake/web/font_text.py lists them all) is drawn as the face's .notdef box, which the cut keeps
// (cmake/web/cut_sans.py checks it), where the desktop has the whole font.
//
// The program starts with the sans; the song face (the game-over banner only) is fetched after
// the wasm, off the first pixels' way, and a font made for it before it has come waits for it.
#include "win32/gdi/face_names.h"
#include "win32/gdi/font_files.h"
#include "win32/web/page_files.h"

// What the page offers (korvel_host.js). Asyncify: returns once page.js has the song face for the
// program (page_files.h), the program's clock stopped meanwhile. A song face that cannot be
// downloaded shows the page's load failure, and the program waits on behind it.
extern "C" void korvel_wait_song_face();

namespace win32::gdi {

// The page's names for the fonts it hands the program (page.js).
constexpr const char kSansFile[] = "/fonts/korvel-sans.ttf";  // WenQuanYi Zen Hei, both faces
constexpr int kSansFace = 0;
constexpr int kSansMonoFace = 1;
constexpr const char kSongFile[] = "/fonts/korvel-song.ttf";  // AR PL UMing CN

namespace {

// The page hands the sans over before the program starts, and the song face before any font for
// it is made (AwaitFontFile): one missing (never, as a page without its fonts shows its load
// failure instead) reads as an empty file.
std::span<const std::uint8_t> PageFont(const char* file) {
    return host::PageFile(file).value_or(std::span<const std::uint8_t>());
}

}  // namespace

std::optional<FontFile> FindFontFile(const std::string& faceUtf8, int, bool) {
    if (IsSongFace(faceUtf8)) {
        return FontFile{kSongFile, 0, PageFont(kSongFile)};
    }
    return FontFile{kSansFile, IsFixedPitchFace(faceUtf8) ? kSansMonoFace : kSansFace,
                    PageFont(kSansFile)};
}

void AwaitFontFile(const std::string& faceUtf8) {
    if (IsSongFace(faceUtf8) && !host::PageFile(kSongFile)) {
        korvel_wait_song_face();
    }
}

// Nothing to forget: the answer is always the same.
void ForgetFontFiles() {}

}  // namespace win32::gdi
