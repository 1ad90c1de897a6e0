// The host clock as the layer reads it (0 without a host).
#pragma once

#include "win32/host/time.h"

namespace win32 {

host::Time HostNow();

// While one lives on a thread, time() there reads the system's clock rather than the host's.
// For a library's own reads of the calendar (fontconfig checks the age of its caches): they are
// not the program's, they differ from host to host, and a demo must hold only the program's.
class SystemCalendarScope {
public:
    SystemCalendarScope();
    ~SystemCalendarScope();
    SystemCalendarScope(const SystemCalendarScope&) = delete;
    SystemCalendarScope& operator=(const SystemCalendarScope&) = delete;
};

}  // namespace win32
