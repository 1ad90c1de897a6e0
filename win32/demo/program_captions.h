// What a replay needs to know of the program's own captions, which only the program knows: the
// program hands it in through its entry, and the layer holds none of its texts. A caption comes
// in the program's code page (936), as the program gave it to SetWindowTextA.
#pragma once

namespace win32::host::demo {

struct ProgramCaptions {
    // The level and score a status-line caption shows; false for any other caption.
    bool (*readStatusLine)(const char* caption, int* level, int* score) = nullptr;
};

}  // namespace win32::host::demo

// The program's answers (app/demo_captions.cpp), for its entry to hand in.
bool ReadStatusCaption(const char* caption, int* level, int* score);
