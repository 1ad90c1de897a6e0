// The browser build's resource file travels packed (cmake/web/pack_resources.js): the samples
// of its sounds coded by linear prediction, every other byte as it is. Unpacking gives back the
// compiled resource file byte for byte, so the layer reads it exactly as on the desktop.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace win32::host {

// The unpacked bytes, or nullopt for a packed file that is damaged (a bad header, a run or
// predictor that does not fit, a sample out of its range, a size that disagrees). Never reads
// outside `packed`.
std::optional<std::vector<std::uint8_t>> UnpackResources(std::span<const std::uint8_t> packed);

}  // namespace win32::host
