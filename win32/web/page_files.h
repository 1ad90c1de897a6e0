// The files the page hands the program (its fonts, a demo to replay), by the names page.js gives
// them. The page build has no file system: each file's bytes are copied into the program once,
// at the first ask, and kept for the program's life.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace win32::host {

// The bytes of the page's file `name`, or nullopt when the page has none by that name (or not
// yet: a file the page is still fetching is copied at an ask after it has come).
std::optional<std::span<const std::uint8_t>> PageFile(const std::string& name);

}  // namespace win32::host
