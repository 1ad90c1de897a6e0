// The program's compiled resource file (.res), embedded at build time.
#pragma once

#include <cstdint>
#include <span>

namespace win32 {

std::span<const std::uint8_t> EmbeddedResources();

// Readies `part` of EmbeddedResources() before it is read. A build may keep a resource's data
// back, to be made only when wanted (the browser's makes its sounds so), never the entries'
// headers; the whole file is ready to read at once only where nothing is kept (the desktop).
void ReadyEmbeddedResources(std::span<const std::uint8_t> part);

}  // namespace win32
