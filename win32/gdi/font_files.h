// Which font file a LOGFONT face name stands for: "黑体" and every other name a CJK sans, "宋体" a
// CJK serif when one is installed. Each host answers it: the desktop through fontconfig with
// lang=zh-cn (win32/sdl/font_files.cpp), the browser with the page's two fonts
// (win32/web/font_files_web.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace win32::gdi {

struct FontFile {
    std::string path;
    int index = 0;  // the face inside a collection (.ttc)
    // The file's bytes when the host holds them in memory (the page's fonts), read from there
    // instead of from `path`; they outlive the program's fonts.
    std::optional<std::span<const std::uint8_t>> bytes = std::nullopt;
    bool operator<(const FontFile& other) const {
        return path < other.path || (path == other.path && index < other.index);
    }
};

// `faceUtf8` is the LOGFONT face name already converted from code page 936. Answers are cached.
std::optional<FontFile> FindFontFile(const std::string& faceUtf8, int weight, bool italic);

// Returns once the font file the face stands for can be read. The desktop's fonts are installed
// and this returns at once; the page fetches the song face after the program has started, and a
// font made for it waits here for its arrival (as the program waits for input, with its clock
// stopped), so that no text is ever drawn before its face is there. CreateFontIndirectA calls
// it (through font_instance.h): every font the program draws with is made there first.
void AwaitFontFile(const std::string& faceUtf8);

// Forgets the answers (what the player was told is the layer's report state's): the layer's
// reset calls it, so a reset layer looks the fonts up afresh (under the fontconfig setup then).
void ForgetFontFiles();

}  // namespace win32::gdi
