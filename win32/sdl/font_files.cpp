#include "win32/gdi/font_files.h"

#include <fontconfig/fontconfig.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>

#include "win32/gdi/face_names.h"
#include "win32/kernel/clock.h"
#include "win32/report.h"

namespace win32::gdi {
namespace {

// The CJK serif families to try for the Song faces, best first, each only where installed
// under its name (fontconfig's "serif" can be any face, the sans too); the sans is the fallback.
// Constant arrays: nothing is allocated before main(), where running out could only abort.
constexpr std::array<const char*, 4> kSerifFamilies = {"AR PL UMing CN", "AR PL SungtiL GB",
                                                       "Noto Serif CJK SC", "Source Han Serif SC"};
constexpr std::array<const char*, 1> kSansFamilies = {"sans-serif"};
// Fixed-pitch faces of the same styles (Latin half an em, ideographs a full em), taken only when
// installed under that very name; without one the glyphs are laid out in such cells instead.
constexpr std::array<const char*, 1> kFixedSansFamilies = {"WenQuanYi Zen Hei Mono"};
constexpr std::array<const char*, 0> kFixedSerifFamilies = {};
using Families = std::span<const char* const>;

// Our own fontconfig configuration rather than the library's global one, loaded for a lookup
// and freed after it: the answers are kept, the program asks only a few distinct questions, and
// the configuration with its caches is half a megabyte (a load takes about 10 ms).
// fontconfig's reads of the calendar (its caches' ages) are its own, not the program's.
struct Config {
    SystemCalendarScope calendar;  // first: it lives through the whole lookup
    FcConfig* config = FcInitLoadConfigAndFonts();
    Config() = default;
    ~Config() {
        if (config) {
            FcConfigDestroy(config);
            malloc_trim(0);  // its many small blocks would otherwise stay with the program
        }
    }
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;
};

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// What a lookup found: a file, no installed match, or a fontconfig call that failed (no
// memory, say), which says nothing about the fonts installed.
struct Lookup {
    std::optional<FontFile> file;
    const char* failedCall = nullptr;
};

bool HasFamily(FcPattern* match, Families families) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        for (const char* family : families) {
            if (name && FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0) {
                return true;
            }
        }
    }
    return false;
}

// The best installed match for the families; with `needCjk` only a face that has Chinese
// characters counts, with `exactFamily` only one of the families by name, not fontconfig's
// substitute for them.
Lookup Match(FcConfig* config, Families families, int weight, bool italic, bool needCjk,
             bool exactFamily) {
    Pattern pattern(FcPatternCreate());
    if (!pattern) {
        return Lookup{std::nullopt, "FcPatternCreate"};
    }
    for (const char* family : families) {
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    }
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (weight > 0) {
        FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                            FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
    }
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) {
        return Lookup{std::nullopt, "FcConfigSubstitute"};
    }
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(config, pattern.get(), &result));
    if (!match || result != FcResultMatch) {
        return Lookup{};
    }
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) {
        return Lookup{};
    }
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    if (exactFamily && !HasFamily(match.get(), families)) {
        return Lookup{};
    }
    if (needCjk) {
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &charset) != FcResultMatch ||
            !FcCharSetHasChar(charset, 0x4E00) || !FcCharSetHasChar(charset, 0x5B8B)) {
            return Lookup{};
        }
    }
    return Lookup{FontFile{reinterpret_cast<const char*>(file), index}};
}

// The answers so far, until the layer's reset (ForgetFontFiles); what the player was told is
// the layer's report state's.
struct Lookups {
    std::map<std::tuple<std::string, int, bool>, std::optional<FontFile>> answers;
};
Lookups lookups;

// Without a Chinese font every label of the game is boxes: the player is told once what to
// install, and the game goes on with whatever font there is.
void WarnNoChineseFont() {
    Report(Trouble::NoChineseFont,
           "no font with Chinese characters (lang zh-cn) is installed, so the labels show as "
           "boxes; install fonts-wqy-zenhei or fonts-noto-cjk");
}

// A failed call is no answer about the fonts: it is asked again at the next use.
void WarnLookupFailed(const char* call) {
    Report(Trouble::FontLookupFailed, std::string("fontconfig could not look up a font (") + call +
                                          " failed); text is drawn as boxes until it can");
}

// The serif is recommended, not required: without it the Song faces (the game-over banner)
// are drawn in the sans, and the player is told once.
void SayNoSerif() {
    Report(Trouble::NoSerifFont,
           "no Chinese serif font is installed, so 宋体 text (the game-over banner) is drawn in "
           "the sans; install fonts-arphic-uming for it");
}

}  // namespace

std::optional<FontFile> FindFontFile(const std::string& faceUtf8, int weight, bool italic) {
    // fontconfig is asked once per distinct request: fonts are created on every paint.
    auto& cache = lookups.answers;
    bool song = IsSongFace(faceUtf8);
    bool fixed = IsFixedPitchFace(faceUtf8);
    auto key = std::make_tuple(std::string(song ? "song" : "sans") + (fixed ? "-fixed" : ""),
                               weight, italic);
    if (auto cached = cache.find(key); cached != cache.end()) {
        return cached->second;
    }
    const Config config;
    if (!config.config) {
        WarnLookupFailed("FcInitLoadConfigAndFonts");
        return std::nullopt;
    }
    Lookup found;
    const Families fixedFamilies =
        song ? Families(kFixedSerifFamilies) : Families(kFixedSansFamilies);
    if (fixed && !fixedFamilies.empty()) {
        found = Match(config.config, fixedFamilies, weight, italic, true, true);
    }
    if (!found.file && !found.failedCall && song) {
        found = Match(config.config, kSerifFamilies, weight, italic, true, true);
    }
    if (!found.file && !found.failedCall) {
        found = Match(config.config, kSansFamilies, weight, italic, true, false);
        if (found.file && song) {
            SayNoSerif();
        }
    }
    if (!found.file && !found.failedCall) {
        WarnNoChineseFont();
        found = Match(config.config, kSansFamilies, weight, italic, false, false);
    }
    if (found.failedCall) {
        WarnLookupFailed(found.failedCall);
        return std::nullopt;
    }
    const std::optional<FontFile>& file = found.file;
    cache.emplace(key, file);
    return file;
}

void ForgetFontFiles() {
    lookups = Lookups{};
}

// fontconfig's files are on the disk.
void AwaitFontFile(const std::string&) {}

}  // namespace win32::gdi
