#include "win32/gdi/font_files.h"

#include <fontconfig/fontconfig.h>
#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "win32/gdi/face_names.h"

namespace win32::gdi {
namespace {

// The CJK serif families to try for the Song faces, best first; the sans is the fallback.
const std::vector<std::string> kSerifFamilies = {
    "AR PL UMing CN", "AR PL SungtiL GB", "Noto Serif CJK SC", "Source Han Serif SC", "serif"};
const std::vector<std::string> kSansFamilies = {"sans-serif"};

// Our own fontconfig configuration rather than the library's global one, loaded for a lookup
// and freed after it: the answers are kept, the program asks only a few distinct questions, and
// the configuration with its caches is half a megabyte (a load takes about 10 ms).
struct Config {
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

// The best installed match for the families, or nullopt; with `needCjk` only a face that has
// Chinese characters counts.
std::optional<FontFile> Match(FcConfig* config, const std::vector<std::string>& families,
                              int weight, bool italic, bool needCjk) {
    Pattern pattern(FcPatternCreate());
    if (!config || !pattern) {
        return std::nullopt;
    }
    for (const std::string& family : families) {
        FcPatternAddString(pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (weight > 0) {
        FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                            FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
    }
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) {
        return std::nullopt;
    }
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(config, pattern.get(), &result));
    if (!match || result != FcResultMatch) {
        return std::nullopt;
    }
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) {
        return std::nullopt;
    }
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    if (needCjk) {
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &charset) != FcResultMatch ||
            !FcCharSetHasChar(charset, 0x4E00) || !FcCharSetHasChar(charset, 0x5B8B)) {
            return std::nullopt;
        }
    }
    return FontFile{reinterpret_cast<const char*>(file), index};
}

// The answers so far, and whether the player was told that no Chinese font is installed; until
// the layer's reset (ForgetFontFiles).
struct Lookups {
    std::map<std::tuple<std::string, int, bool>, std::optional<FontFile>> answers;
    bool warned = false;
};
Lookups lookups;

// Without a Chinese font every label of the game is boxes: the player is told once what to
// install, and the game goes on with whatever font there is.
void WarnNoChineseFont() {
    if (!lookups.warned) {
        lookups.warned = true;
        std::fputs(
            "Korvel: no font with Chinese characters (lang zh-cn) is installed, so the labels show "
            "as boxes; install fonts-wqy-zenhei or fonts-noto-cjk\n",
            stderr);
    }
}

}  // namespace

std::optional<FontFile> FindFontFile(const std::string& faceUtf8, int weight, bool italic) {
    // fontconfig is asked once per distinct request: fonts are created on every paint.
    auto& cache = lookups.answers;
    bool song = IsSongFace(faceUtf8);
    auto key = std::make_tuple(song ? "song" : "sans", weight, italic);
    auto found = cache.find(key);
    if (found != cache.end()) {
        return found->second;
    }
    const Config config;
    std::optional<FontFile> file;
    if (song) {
        file = Match(config.config, kSerifFamilies, weight, italic, true);
    }
    if (!file) {
        file = Match(config.config, kSansFamilies, weight, italic, true);
    }
    if (!file) {
        WarnNoChineseFont();
        file = Match(config.config, kSansFamilies, weight, italic, false);
    }
    cache.emplace(key, file);
    return file;
}

void ForgetFontFiles() {
    lookups = Lookups{};
}

}  // namespace win32::gdi
