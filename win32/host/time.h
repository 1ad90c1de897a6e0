// The host clock's unit, apart from the seam (host.h) so that the layer's parts that only count
// time (the clock, the WAV header's length) need nothing else of the host.
#pragma once

#include <cstdint>

namespace win32::host {

// Nanoseconds on the host's monotonic clock (virtual on the headless host).
using Time = std::int64_t;
constexpr Time kMillisecond = 1'000'000;

}  // namespace win32::host
