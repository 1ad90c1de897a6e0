/*
 * Turns a path or a byte source into a Reader that stands just past the header, or into nullptr
 * and one reported line. The path form only opens the file and passes it to the source form, which
 * runs ReadHeader and picks the wording by its status. On failure the local reader is destroyed,
 * and its source with it.
 */
#include "win32/demo/demo_open.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "win32/report.h"

namespace win32::host::demo {

std::unique_ptr<Reader> OpenDemo(const std::string& path, Header* kept) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        Report(Trouble::DemoRefused,
               "cannot read the demo '" + path + "': " + std::strerror(errno));
        return nullptr;
    }
    // FileSource owns the handle from here and closes it in its destructor.
    return OpenDemo(std::make_unique<FileSource>(file), path, kept);
}

std::unique_ptr<Reader> OpenDemo(std::unique_ptr<ByteSource> source, const std::string& path,
                                 Header* kept) {
    auto reader = std::make_unique<Reader>(std::move(source));
    Header header;
    switch (reader->ReadHeader(header)) {
        case ReadStatus::Ok:
            if (kept) {
                *kept = header;
            }
            return reader;
        // The text compared below must stay equal to the one ReadHeader gives for wrong magic
        // bytes, or the line would say the same thing twice. An empty file gets the longer form.
        case ReadStatus::Foreign:
            // The reader's words for most foreign files are the line's own.
            if (reader->Problem() == "not a Korvel demo") {
                Report(Trouble::DemoRefused, "'" + path + "' is not a Korvel demo");
            } else {
                Report(Trouble::DemoRefused,
                       "'" + path + "' is not a Korvel demo (" + reader->Problem() + ")");
            }
            return nullptr;
        case ReadStatus::Newer:
            Report(Trouble::DemoRefused,
                   "'" + path + "' was recorded by a newer Korvel (" + reader->Problem() + ")");
            return nullptr;
        case ReadStatus::CutShort:
            Report(Trouble::DemoRefused, "'" + path + "' is truncated (" + reader->Problem() + ")");
            return nullptr;
        default:
            Report(Trouble::DemoRefused, "'" + path + "' is damaged (" + reader->Problem() + ")");
            return nullptr;
    }
}

}  // namespace win32::host::demo
