// Opening a demo to replay: the file, then its header, with one line on stderr for each way it
// can fail (the desktop's --replay and --verify, and the page's replay).
#pragma once

#include <memory>
#include <string>

#include "win32/demo/demo_format.h"

namespace win32::host::demo {

// A reader past the demo's header (kept in `header` when given), or nullptr after one line on
// stderr naming `path`.
std::unique_ptr<Reader> OpenDemo(const std::string& path, Header* header = nullptr);
// The same for a demo whose bytes come from `source` (the page's copy of one), named `path`.
std::unique_ptr<Reader> OpenDemo(std::unique_ptr<ByteSource> source, const std::string& path,
                                 Header* header = nullptr);

}  // namespace win32::host::demo
