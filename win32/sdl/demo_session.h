// The three ways main() runs the program with a demo: recording a run as it is played, watching
// a demo in a real window, verifying one on the headless host. Each takes the program as
// `runProgram` (WinMain) and returns the process's exit code; a replay reads the program's
// captions with `captions`.
#pragma once

#include <functional>
#include <string>

#include "win32/demo/program_captions.h"

namespace win32::host::demo {

// Creates `path` before any window opens (exit code 2 with one line when it cannot be written),
// then plays on the real host and records.
int RecordRun(const std::string& path, const std::function<int()>& runProgram);
// Watches the demo in a window, starting at `speed` quarters of its recorded speed (0: as
// recorded).
int ReplayRun(const std::string& path, int speed, const std::function<int()>& runProgram,
              const ProgramCaptions& captions);
int VerifyRun(const std::string& path, const std::function<int()>& runProgram,
              const ProgramCaptions& captions);

}  // namespace win32::host::demo
