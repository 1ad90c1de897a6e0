/*
 * Tests a face name against fixed lists of whole names after lowering its ASCII letters, so
 * "SimSun" matches "simsun" and an unlisted name gives false.
 */
#include "win32/gdi/face_names.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace win32::gdi {
namespace {

std::string AsciiLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        // Bytes from 0x80 up belong to multi-byte UTF-8 characters and pass unchanged, so the
        // Chinese names still compare equal.
        return static_cast<char>(c < 0x80 ? std::tolower(c) : c);
    });
    return text;
}

}  // namespace

bool IsSongFace(const std::string& faceUtf8) {
    static const std::vector<std::string> names = {"宋体", "新宋体", "simsun", "nsimsun"};
    return std::find(names.begin(), names.end(), AsciiLower(faceUtf8)) != names.end();
}

bool IsFixedPitchFace(const std::string& faceUtf8) {
    static const std::vector<std::string> names = {"黑体",   "宋体",   "新宋体",
                                                   "simhei", "simsun", "nsimsun"};
    return std::find(names.begin(), names.end(), AsciiLower(faceUtf8)) != names.end();
}

}  // namespace win32::gdi
