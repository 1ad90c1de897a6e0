// The program's compiled resource file (.res), embedded at build time.
#pragma once

#include <cstdint>
#include <span>

namespace win32 {

std::span<const std::uint8_t> EmbeddedResources();

}  // namespace win32
