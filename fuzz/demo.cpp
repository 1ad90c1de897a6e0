// The demo reader: whatever the bytes, it stops with one status and a reason, consumes no byte
// it was not given, keeps every value inside the format's limits, and what it read comes back
// the same when written again. Seeds: the committed demos (tests/demos/).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/fuzz_support.h"
#include "win32/demo/demo_format.h"

namespace demo = win32::host::demo;

// Reads each .kdemo file of tests/demos whole and gives its raw bytes as one seed; the folder is
// found through KORVEL_SOURCE_DIR, so the working directory does not matter.
std::vector<fuzz::Bytes> fuzz::Seeds() {
    std::vector<Bytes> seeds;
    const std::filesystem::path folder = std::filesystem::path(KORVEL_SOURCE_DIR) / "tests/demos";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".kdemo") {
            files.push_back(entry.path());
        }
    }
    // A directory is listed in no specified order; sorting the paths keeps the order of the seeds
    // the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}

namespace {

// What one reading gave: the header's status, the status that ended the reading, and the records
// up to there. When the header is refused, both statuses are the same and there are no records.
struct Parsed {
    demo::ReadStatus header = demo::ReadStatus::Ok;
    demo::ReadStatus last = demo::ReadStatus::Ok;
    demo::Header fields;
    std::vector<demo::Record> records;
};

// Run on the raw input and again on the rewritten demo, so the writer's output has to pass the
// same checks.
Parsed Parse(const std::uint8_t* data, std::size_t size) {
    using fuzz::Require;
    demo::Reader reader(std::make_unique<demo::MemorySource>(data, size));
    Parsed parsed;
    parsed.header = reader.ReadHeader(parsed.fields);
    parsed.last = parsed.header;
    if (parsed.header == demo::ReadStatus::Ok) {
        demo::Record r;
        win32::host::Time lastTime = 0;
        while ((parsed.last = reader.Next(r)) == demo::ReadStatus::Ok) {
            // Tested before the record is added: 3 bytes allow three records, and a fourth fails
            // on 3 < 3. This also ends the loop if the reader returns Ok without consuming
            // anything.
            Require(parsed.records.size() < size, "each record takes at least one byte");
            // Only Time records are held to the order, and only they move lastTime on.
            Require(r.time >= lastTime || r.kind != demo::RecordKind::Time,
                    "times never run backwards");
            if (r.kind == demo::RecordKind::Time) {
                lastTime = r.time;
                Require(r.time <= demo::kMaxTimeUnits * demo::kTimeUnit, "times within the limit");
            }
            Require(r.text.size() <= demo::kMaxUrl, "texts within the limit");
            parsed.records.push_back(r);
        }
        demo::Record again;
        Require(reader.Next(again) == parsed.last, "after a stop every read gives the same");
    }
    Require(reader.Offset() <= size, "no byte read past the input");
    // The loop runs until the status is no longer Ok, so in effect only End may come without a
    // reason.
    const bool clean = parsed.last == demo::ReadStatus::Ok || parsed.last == demo::ReadStatus::End;
    Require(clean || !reader.Problem().empty(), "every stop has a reason");
    Require(parsed.last != demo::ReadStatus::End || reader.Offset() == size,
            "a clean end is the end of the input");
    return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::Require;
    const Parsed parsed = Parse(data, size);
    if (parsed.header != demo::ReadStatus::Ok) {
        return 0;
    }
    // Written again (the records before the stop, and the end when there was one), the demo
    // reads back record for record.
    char* buffer = nullptr;
    std::size_t length = 0;
    // open_memstream makes buffer and length valid only once the stream is flushed or closed, so
    // they are read after the writer's block. The buffer is malloc'ed, hence the free below.
    std::FILE* file = open_memstream(&buffer, &length);
    Require(file != nullptr, "a memory stream");
    {
        demo::Writer writer(file, parsed.fields);
        int exitCode = 0;
        bool ended = false;
        for (const demo::Record& r : parsed.records) {
            // The end is not added as a record: its value goes to Finish as the exit code, which
            // stays 0 when the input stopped without one.
            if (r.kind == demo::RecordKind::End) {
                exitCode = static_cast<int>(r.value);
                ended = true;
                break;
            }
            writer.Add(r);
        }
        Require(writer.Finish(exitCode), "the writer writes");
        (void)ended;
    }
    const Parsed again = Parse(reinterpret_cast<const std::uint8_t*>(buffer), length);
    Require(again.header == demo::ReadStatus::Ok && again.last == demo::ReadStatus::End,
            "a written demo reads to its end");
    std::size_t compared = 0;
    for (const demo::Record& r : parsed.records) {
        if (r.kind == demo::RecordKind::End) {
            break;
        }
        Require(compared < again.records.size(), "every record is written");
        const demo::Record& w = again.records[compared++];
        // Compared whatever the kind, so a field that a kind leaves unused must also match.
        Require(w.kind == r.kind && w.time == r.time && w.value == r.value && w.x == r.x &&
                    w.y == r.y && w.surface == r.surface && w.text == r.text && w.hash == r.hash &&
                    w.resourceId == r.resourceId && w.mode == r.mode &&
                    w.succeeded == r.succeeded && w.event.kind == r.event.kind &&
                    w.event.x == r.event.x && w.event.y == r.event.y &&
                    w.event.virtualKey == r.event.virtualKey && w.event.repeat == r.event.repeat &&
                    w.event.surface == r.event.surface,
                "a record reads back as it was");
    }
    std::free(buffer);
    return 0;
}
