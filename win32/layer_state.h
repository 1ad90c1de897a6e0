// The layer's state, part by part: user/ (windows, classes, queues, timers, focus, controls,
// dialogs, icons; win32/user/user_state.h) and gdi/ (objects and device contexts;
// win32/gdi/gdi_state.h), which font each LOGFONT became with the host's font lookup
// (win32/gdi/font_instance.h), whether a sound plays (win32/winmm/winmm_state.h), and which
// troubles have been told (win32/report.h). Each part keeps its state in one struct with one reset.
//
// Not reset here: the host itself (win32/host/host.h), the resource file a test put in place
// (kernel's ScopedResourceFile undoes itself), and caches that only save time and give the same
// answers whatever happened before (loaded font faces, figures).
#pragma once

namespace win32 {

// Starts the layer afresh, as a new program would find it, without sending any message or
// calling the host. Installing or removing a host calls it, so a test or a second host starts
// from a clean layer. Handles from before stay refused: no handle is ever given out twice.
void ResetLayerState();

}  // namespace win32
