// The host clock as the layer reads it (0 without a host).
#pragma once

#include "win32/host/time.h"

namespace win32 {

host::Time HostNow();

}  // namespace win32
