/*
 * Opens a demo and reads its header before handing anything out, so a caller gets either a reader
 * whose header was accepted or null. Each failure prints one line on stderr here, worded by its
 * cause, which leaves callers only an exit code to choose.
 */
#include "win32/host/demo/demo_open.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace win32::host::demo {

std::unique_ptr<Reader> OpenDemo(const std::string& path, Header* kept) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::fprintf(stderr, "korvel: cannot read the demo '%s': %s\n", path.c_str(),
                     std::strerror(errno));
        return nullptr;
    }
    auto reader = std::make_unique<Reader>(std::make_unique<FileSource>(file));
    Header header;
    switch (reader->ReadHeader(header)) {
        case ReadStatus::Ok:
            // The caller's header is written only on success, and a null pointer is fine for a
            // caller that wants just the check.
            if (kept) {
                *kept = header;
            }
            return reader;
        case ReadStatus::Foreign:
            // The reader's words for most foreign files are the line's own.
            if (reader->Problem() == "not a Korvel demo") {
                std::fprintf(stderr, "korvel: '%s' is not a Korvel demo\n", path.c_str());
            } else {
                std::fprintf(stderr, "korvel: '%s' is not a Korvel demo (%s)\n", path.c_str(),
                             reader->Problem().c_str());
            }
            return nullptr;
        case ReadStatus::Newer:
            std::fprintf(stderr, "korvel: '%s' was recorded by a newer Korvel (%s)\n", path.c_str(),
                         reader->Problem().c_str());
            return nullptr;
        case ReadStatus::CutShort:
            std::fprintf(stderr, "korvel: '%s' is truncated (%s)\n", path.c_str(),
                         reader->Problem().c_str());
            return nullptr;
        // Any status not named above is reported as damage, so no outcome but Ok can let a reader
        // through.
        default:
            std::fprintf(stderr, "korvel: '%s' is damaged (%s)\n", path.c_str(),
                         reader->Problem().c_str());
            return nullptr;
    }
}

}  // namespace win32::host::demo
