#include "win32/gdi/font_instance.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "win32/gdi/face_names.h"
#include "win32/gdi/font_files.h"
#include "win32/kernel/codepage.h"
#include "win32/report.h"

namespace win32::gdi {
namespace {

constexpr int kDefaultCellHeight = 16;  // lfHeight 0: the system font's cell
// Heights and widths beyond this are taken as this: a glyph bitmap stays a few megabytes.
constexpr LONG kMaxSize = 2048;

LONG Limited(LONG size) {
    return size > kMaxSize ? kMaxSize : size;
}
// |size| limited, without overflowing on the most negative LONG.
LONG LimitedMagnitude(LONG size) {
    return size < -kMaxSize || size > kMaxSize ? kMaxSize : (size < 0 ? -size : size);
}
constexpr std::size_t kMaxGlyphsPerInstance = 2048;
constexpr std::size_t kMaxInstances = 64;

bool fontsUnavailableForTesting = false;
bool fixedPitchFacesMissingForTesting = false;

// ---- FreeType library and faces, one face per font file ----------------------------------

struct Library {
    FT_Library library = nullptr;
    Library() {
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
        }
    }
    ~Library() {
        if (library) {
            FT_Done_FreeType(library);
        }
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

// The font file is read with pread() as FreeType asks for parts of it, not mapped: the CJK
// faces are files of 10-20 MB, and a mapping keeps every page FreeType has touched (with the
// kernel's read-around, megabytes for a few dozen glyphs) in the program's resident memory.
unsigned long ReadFontFile(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                           unsigned long count) {
    if (count == 0) {
        return offset <= stream->size ? 0 : 1;  // a seek: 0 means it worked
    }
    const int fd = static_cast<int>(stream->descriptor.value);
    unsigned long done = 0;
    while (done < count) {
        const ssize_t got =
            pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<unsigned long>(got);
    }
    return done;
}

struct Face {
    std::shared_ptr<Library> library;  // outlives the face
    int fd = -1;
    FT_StreamRec stream{};  // FreeType keeps a pointer to it: a Face never moves
    FT_Face face = nullptr;
    std::string failure;  // why `face` is null
    Face(std::shared_ptr<Library> lib, const FontFile& file) : library(std::move(lib)) {
        if (file.bytes) {
            OpenFrom(*file.bytes, file.index);
            return;
        }
        fd = open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        if (fd < 0 || fstat(fd, &status) != 0) {
            failure = std::string(fd < 0 ? "open: " : "fstat: ") + std::strerror(errno);
            return;
        }
        if (status.st_size <= 0) {
            failure = "the file is empty";
            return;
        }
        stream.descriptor.value = fd;
        stream.size = static_cast<unsigned long>(status.st_size);
        stream.read = ReadFontFile;
        FT_Open_Args args{};
        args.flags = FT_OPEN_STREAM;
        args.stream = &stream;
        Open(args, file.index);
    }
    void OpenFrom(std::span<const std::uint8_t> bytes, int index) {
        if (bytes.empty()) {
            failure = "the file is empty";
            return;
        }
        FT_Open_Args args{};
        args.flags = FT_OPEN_MEMORY;
        args.memory_base = bytes.data();
        args.memory_size = static_cast<FT_Long>(bytes.size());
        Open(args, index);
    }
    void Open(const FT_Open_Args& args, int index) {
        if (const FT_Error error = FT_Open_Face(library->library, &args, index, &face);
            error != 0) {
            face = nullptr;
            failure = "FT_Open_Face: FreeType error " + std::to_string(error);
        }
    }
    ~Face() {
        if (face) {
            FT_Done_Face(face);
        }
        if (fd >= 0) {
            close(fd);
        }
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
};

// A fixed-pitch face's cell for a character: single-byte ones (ASCII in code page 936) half,
// double-byte ones a full em.
int CellWidth(const FontMetrics& metrics, char32_t codePoint) {
    return codePoint < 0x80 ? metrics.averageWidth : 2 * metrics.averageWidth;
}

// ---- A face at one size ------------------------------------------------------------------

class FreeTypeFont final : public FontInstance {
public:
    // Returns nullptr when the face cannot be set to the size.
    static std::unique_ptr<FreeTypeFont> Create(std::shared_ptr<Face> face, const LOGFONTA& lf,
                                                bool fixedPitch) {
        auto font = std::unique_ptr<FreeTypeFont>(new FreeTypeFont(std::move(face)));
        return font->Setup(lf, fixedPitch) ? std::move(font) : nullptr;
    }
    ~FreeTypeFont() override {
        if (size_) {
            FT_Done_Size(size_);
        }
    }

    bool Boxes() const override { return false; }

    const Glyph& GlyphFor(char32_t codePoint) override {
        auto found = glyphs_.find(codePoint);
        if (found != glyphs_.end()) {
            return found->second;
        }
        std::optional<Glyph> glyph = Render(codePoint);
        if (!glyph) {
            // Left out this time and rendered again at its next use, never kept as blank.
            failed_ = Glyph{};
            return failed_;
        }
        if (glyphs_.size() >= kMaxGlyphsPerInstance) {
            glyphs_.clear();
        }
        return glyphs_.emplace(codePoint, std::move(*glyph)).first->second;
    }

private:
    explicit FreeTypeFont(std::shared_ptr<Face> face) : face_(std::move(face)) {}

    bool Setup(const LOGFONTA& lf, bool fixedPitch) {
        FT_Face face = face_->face;
        if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || FT_New_Size(face, &size_) != 0) {
            return false;
        }
        // The cell is the face's typographic ascent plus descent: for the CJK faces that is one
        // em, as it is for the faces the program names (黑体, 宋体), so text keeps the size
        // the program was laid out for. The "win" metrics and hhea are the fallbacks.
        double unitsPerEm = face->units_per_EM;
        double ascender = face->ascender;
        double descender = -static_cast<double>(face->descender);
        double averageUnits = 0;
        if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
            os2 && os2->version != 0xFFFF) {
            averageUnits = os2->xAvgCharWidth;
            if (os2->sTypoAscender > 0 && os2->sTypoAscender - os2->sTypoDescender > 0) {
                ascender = os2->sTypoAscender;
                descender = -static_cast<double>(os2->sTypoDescender);
            } else if (os2->usWinAscent + os2->usWinDescent > 0) {
                ascender = os2->usWinAscent;
                descender = os2->usWinDescent;
            }
        }
        if (ascender + descender <= 0) {
            ascender = unitsPerEm * 0.86;
            descender = unitsPerEm * 0.14;
        }
        // lfHeight > 0 is the cell height, < 0 the em height, 0 the default cell.
        double em = 0;
        int cell = 0;
        LONG height = lf.lfHeight;
        if (height == 0) {
            height = kDefaultCellHeight;
        }
        if (height > 0) {
            cell = static_cast<int>(Limited(height));
            em = cell * unitsPerEm / (ascender + descender);
        } else {
            em = static_cast<double>(LimitedMagnitude(height));
            cell = std::max(
                1, static_cast<int>(std::lround(em * (ascender + descender) / unitsPerEm)));
        }
        if (em < 1) {
            em = 1;
        }
        // The natural average width: CJK faces count in half-width units (their Latin letters
        // are about half an em, their ideographs a full em), other faces by their OS/2 average.
        double naturalAverage = em / 2;
        if (FT_Get_Char_Index(face, 0x4E00) == 0 && averageUnits > 0) {
            naturalAverage = averageUnits * em / unitsPerEm;
        }
        double scaleX =
            lf.lfWidth > 0 ? static_cast<double>(Limited(lf.lfWidth)) / naturalAverage : 1;
        double emX = std::max(1.0, em * scaleX);
        if (FT_Activate_Size(size_) != 0 ||
            FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(emX * 64)),
                             static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) != 0) {
            return false;
        }
        metrics_.cellHeight = cell;
        metrics_.ascent = std::clamp(
            static_cast<int>(std::lround(ascender * cell / (ascender + descender))), 0, cell);
        metrics_.descent = cell - metrics_.ascent;
        metrics_.internalLeading = std::max(0, cell - static_cast<int>(std::lround(em)));
        metrics_.averageWidth = lf.lfWidth > 0
                                    ? static_cast<int>(Limited(lf.lfWidth))
                                    : std::max(1, static_cast<int>(std::lround(naturalAverage)));
        metrics_.maxWidth = fixedPitch ? 2 * metrics_.averageWidth
                                       : std::max(metrics_.averageWidth,
                                                  static_cast<int>(std::lround(
                                                      face->max_advance_width * emX / unitsPerEm)));
        metrics_.weight = lf.lfWeight > 0 ? static_cast<int>(lf.lfWeight) : FW_NORMAL;
        metrics_.fixedPitch = fixedPitch;
        return true;
    }

    // The glyph, or nullopt when FreeType failed to make it (as it may when memory is short).
    std::optional<Glyph> Render(char32_t codePoint) {
        Glyph glyph;
        FT_Face face = face_->face;
        if (const FT_Error error = FT_Activate_Size(size_); error != 0) {
            return GlyphFailed("FT_Activate_Size", error);
        }
        FT_UInt index = FT_Get_Char_Index(face, codePoint);
        if (const FT_Error error =
                FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT);
            error != 0) {
            return GlyphFailed("FT_Load_Glyph", error);
        }
        FT_GlyphSlot slot = face->glyph;
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        const int naturalAdvance = glyph.advance;
        if (metrics_.fixedPitch) {
            glyph.advance = CellWidth(metrics_, codePoint);
            NarrowToCell(slot, naturalAdvance, glyph.advance);
        }
        if (slot->format != FT_GLYPH_FORMAT_BITMAP) {
            if (const FT_Error error = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL); error != 0) {
                return GlyphFailed("FT_Render_Glyph", error);
            }
        }
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) {
            return glyph;
        }
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        // A proportional face standing in for a fixed-pitch one: a glyph not drawn for its cell
        // has its ink centred in it. One drawn for that cell keeps its place.
        if (metrics_.fixedPitch && std::abs(naturalAdvance - glyph.advance) > 1) {
            glyph.left = (glyph.advance - glyph.width) / 2;
        }
        glyph.height = static_cast<int>(bitmap.rows);
        glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
        for (int row = 0; row < glyph.height; ++row) {
            const unsigned char* source =
                bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            std::memcpy(&glyph.coverage[static_cast<std::size_t>(row) * glyph.width], source,
                        static_cast<std::size_t>(glyph.width));
        }
        return glyph;
    }

    // A proportional face standing in for a fixed-pitch one: a glyph wider than its cell (by
    // its advance or its ink) is narrowed to fit it.
    static void NarrowToCell(FT_GlyphSlot slot, int naturalAdvance, int cell) {
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE || cell <= 0) {
            return;
        }
        FT_BBox box{};
        FT_Outline_Get_CBox(&slot->outline, &box);
        const double widest = std::max<double>(naturalAdvance, (box.xMax - box.xMin) / 64.0);
        if (widest <= cell + 1) {
            return;
        }
        FT_Matrix narrow{static_cast<FT_Fixed>(std::lround(65536.0 * cell / widest)), 0, 0,
                         0x10000};
        FT_Outline_Transform(&slot->outline, &narrow);
    }

    static std::nullopt_t GlyphFailed(const char* call, FT_Error error) {
        Report(Trouble::GlyphFailed, std::string("a character could not be drawn (") + call +
                                         ": FreeType error " + std::to_string(error) +
                                         "); it is drawn again at its next use");
        return std::nullopt;
    }

    std::shared_ptr<Face> face_;
    FT_Size size_ = nullptr;
    std::unordered_map<char32_t, Glyph> glyphs_;
    Glyph failed_;  // what a glyph that failed shows this once: nothing
};

// ---- Boxes, when there is no font at all --------------------------------------------------

class BoxFont final : public FontInstance {
public:
    BoxFont(const LOGFONTA& lf, bool fixedPitch) {
        int cell = lf.lfHeight > 0   ? static_cast<int>(Limited(lf.lfHeight))
                   : lf.lfHeight < 0 ? static_cast<int>(LimitedMagnitude(lf.lfHeight) * 8 / 7)
                                     : kDefaultCellHeight;
        cell = std::max(cell, 2);
        metrics_.cellHeight = cell;
        metrics_.ascent = cell * 4 / 5;
        metrics_.descent = cell - metrics_.ascent;
        metrics_.internalLeading = cell / 8;
        metrics_.averageWidth =
            lf.lfWidth > 0 ? static_cast<int>(Limited(lf.lfWidth)) : std::max(1, cell / 2);
        metrics_.maxWidth = 2 * metrics_.averageWidth;
        metrics_.weight = lf.lfWeight > 0 ? static_cast<int>(lf.lfWeight) : FW_NORMAL;
        metrics_.fixedPitch = fixedPitch;
    }
    bool Boxes() const override { return true; }
    const Glyph& GlyphFor(char32_t codePoint) override {
        // Half-width cells for ASCII, full-width for everything else, as a CJK font has them.
        glyph_.advance = CellWidth(metrics_, codePoint);
        return glyph_;
    }

private:
    Glyph glyph_;
};

// ---- Caches ---------------------------------------------------------------------------------

struct FontCaches {
    std::shared_ptr<Library> library;
    std::map<FontFile, std::shared_ptr<Face>> faces;
    std::map<std::tuple<std::string, LONG, LONG, LONG, bool>, std::shared_ptr<FontInstance>>
        instances;
};

FontCaches& Caches() {
    static FontCaches caches;
    return caches;
}

void WarnNoFont(const std::string& why) {
    Report(Trouble::NoFont, why + "; text is drawn as boxes");
}

std::shared_ptr<FontInstance> Realise(const LOGFONTA& lf, const std::string& faceUtf8) {
    auto& caches = Caches();
    const bool fixedPitch = IsFixedPitchFace(faceUtf8);
    if (fontsUnavailableForTesting) {
        WarnNoFont("no usable font (fonts switched off)");
        return std::make_shared<BoxFont>(lf, fixedPitch);
    }
    const std::string lookedUp =
        fixedPitch && fixedPitchFacesMissingForTesting && !IsSongFace(faceUtf8)
            ? std::string("sans-serif")
            : faceUtf8;
    std::optional<FontFile> file = FindFontFile(lookedUp, lf.lfWeight, lf.lfItalic != 0);
    if (!file) {
        // The lookup has told the player already which fonts to install.
        return std::make_shared<BoxFont>(lf, fixedPitch);
    }
    // FreeType, a face and a size that failed are tried again at the next use: only what
    // worked is kept.
    if (!caches.library || !caches.library->library) {
        caches.library = std::make_shared<Library>();
    }
    if (!caches.library->library) {
        caches.library.reset();
        WarnNoFont("FreeType could not be started (FT_Init_FreeType)");
        return std::make_shared<BoxFont>(lf, fixedPitch);
    }
    auto face = caches.faces.find(*file);
    if (face == caches.faces.end()) {
        auto opened = std::make_shared<Face>(caches.library, *file);
        if (!opened->face) {
            // A failure of the moment (memory) is mended by a second try, and then nothing
            // was drawn as boxes: only a face that fails twice is said.
            opened = std::make_shared<Face>(caches.library, *file);
        }
        if (!opened->face) {
            Report(Trouble::NoFont, "the font file " + file->path + " could not be opened (" +
                                        opened->failure +
                                        "); text is drawn as boxes until it opens");
            return std::make_shared<BoxFont>(lf, fixedPitch);
        }
        face = caches.faces.emplace(*file, std::move(opened)).first;
    }
    std::unique_ptr<FreeTypeFont> font = FreeTypeFont::Create(face->second, lf, fixedPitch);
    if (!font) {
        WarnNoFont("the font file " + file->path + " could not be set to a size");
        return std::make_shared<BoxFont>(lf, fixedPitch);
    }
    return font;
}

}  // namespace

void ForgetFonts() {
    Caches().instances.clear();
    ForgetFontFiles();
}

namespace {

std::string FaceUtf8(const LOGFONTA& logFont) {
    return Utf8FromGbk(
        std::string_view(logFont.lfFaceName, strnlen(logFont.lfFaceName, LF_FACESIZE)));
}

}  // namespace

void AwaitFontFileFor(const LOGFONTA& logFont) {
    AwaitFontFile(FaceUtf8(logFont));
}

std::shared_ptr<FontInstance> RealiseFont(const LOGFONTA& logFont) {
    auto& caches = Caches();
    std::string faceUtf8 = FaceUtf8(logFont);
    auto key = std::make_tuple(faceUtf8, logFont.lfHeight, logFont.lfWidth, logFont.lfWeight,
                               logFont.lfItalic != 0);
    auto found = caches.instances.find(key);
    if (found != caches.instances.end()) {
        return found->second;
    }
    if (caches.instances.size() >= kMaxInstances) {
        caches.instances.clear();  // instances in use live on in their shared pointers
    }
    auto instance = Realise(logFont, faceUtf8);
    // Boxes are never kept: the font they stand for is looked for again at the next use (the
    // lookup keeps its own answers).
    if (!instance->Boxes()) {
        caches.instances.emplace(key, instance);
    }
    return instance;
}

void SetFontsUnavailableForTesting(bool unavailable) {
    auto& caches = Caches();
    fontsUnavailableForTesting = unavailable;
    caches.instances.clear();
    caches.faces.clear();
}

void SetFixedPitchFacesMissingForTesting(bool missing) {
    fixedPitchFacesMissingForTesting = missing;
    Caches().instances.clear();
}

}  // namespace win32::gdi
