// Demos in the page: the page either hands the program a demo to replay (named by ?demo= or
// dropped on the page; page_files.h), or the run is recorded as it is played, the demo's bytes
// going to the page, which offers them as a download.
#pragma once

#include <functional>

#include "win32/demo/program_captions.h"

namespace win32::host::web {

// Installs the web host (replaying or recording), runs `runProgram` (WinMain) on it and returns
// its exit code, the host uninstalled. A replay reads the program's captions with `captions`.
int RunInPage(const std::function<int()>& runProgram, const demo::ProgramCaptions& captions);

}  // namespace win32::host::web
