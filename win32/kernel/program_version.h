// The program's version as its version resource gives it.
#pragma once

#include <string>

namespace win32::kernel {

// The file version of the program's version resource, "major.minor.build.revision", or "" when
// the resource is missing or malformed.
std::string ProgramVersion();

}  // namespace win32::kernel
