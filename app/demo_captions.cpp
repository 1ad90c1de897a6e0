// What the replays of recorded runs read in the main window's captions: the status line's level
// and score, read with the format that writes it.
#include "win32/demo/program_captions.h"

#include <cstdio>

#include "view/status_line.h"

bool ReadStatusCaption(const char* caption, int* level, int* score) {
    int progress = 0;
    return std::sscanf(caption, STATUS_FORMAT, level, score, &progress) >= 2;
}
