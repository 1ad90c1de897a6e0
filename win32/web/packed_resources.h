// The browser build's resource file travels packed (cmake/web/pack_resources.js): each sound
// the program can make itself as its name, the samples of any other coded by linear prediction,
// every other byte as it is. Unpacking gives back the compiled resource file byte for byte, so
// the layer reads it exactly as on the desktop.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The WAV file tools/make_sounds.cpp writes as `file` ("eat.wav"), made by that same code (built
// into the program with KORVEL_SOUNDS_ONLY); empty for a name it does not make.
std::string KorvelSynthesizedSound(const std::string& file);

namespace win32::host {

// The unpacked bytes, or nullopt for a packed file that is damaged (a bad header, a run or
// predictor that does not fit, a sample out of its range, a size that disagrees, a sound the
// program does not make as the file has it). Never reads outside `packed`.
std::optional<std::vector<std::uint8_t>> UnpackResources(std::span<const std::uint8_t> packed);

}  // namespace win32::host
