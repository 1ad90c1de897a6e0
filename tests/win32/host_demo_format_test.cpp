// The demo file: every kind of record comes back as written, and each way a file can be wrong
// is told apart (cut short, damaged, foreign, newer) without reading past it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "win32/demo/demo_format.h"

namespace win32::host::demo {
namespace {

// Fields not set here keep the defaults of Record. The round trip compares nearly every field of
// each record, so a value that leaks into a kind that does not use it shows up as a difference.
Record Make(RecordKind kind) {
    Record r;
    r.kind = kind;
    return r;
}

// Eighteen records, so the flushes in Demo fall after indexes 4, 9 and 14, and the last three
// records are covered by the final sync alone. Adding or moving records here shifts what the cases
// that cut or change bytes hit.
std::vector<Record> EveryKind() {
    std::vector<Record> records;
    Record t = Make(RecordKind::Time);
    // The times never go back. The steps between them are 5 ms, 127 ms and 899,868 ms, so both
    // short and long steps are written.
    for (Time at : {Time{0}, 5 * kMillisecond, 132 * kMillisecond, 900'000 * kMillisecond}) {
        t.time = at;
        records.push_back(t);
    }
    Record c = Make(RecordKind::WallClock);
    c.value = 1'766'000'000;
    records.push_back(c);
    records.push_back(Make(RecordKind::NoInput));
    Record key = Make(RecordKind::Input);
    key.event = {InputEvent::Kind::KeyDown, 7, 0, 0, VK_LEFT, true};
    records.push_back(key);
    Record move = Make(RecordKind::Input);
    // A negative x checks that the sign of a coordinate survives; the cursor below does the same
    // with -3.
    move.event = {InputEvent::Kind::MouseMove, 0, -40, 1000, 0, false};
    records.push_back(move);
    Record quit = Make(RecordKind::Input);
    quit.event.kind = InputEvent::Kind::QuitRequest;
    records.push_back(quit);
    Record screen = Make(RecordKind::ScreenSize);
    screen.x = 1920;
    screen.y = 1080;
    records.push_back(screen);
    Record cursor = Make(RecordKind::Cursor);
    cursor.x = -3;
    cursor.y = 700;
    records.push_back(cursor);
    records.push_back(cursor);  // kept as "the same again"
    Record created = Make(RecordKind::SurfaceCreated);
    // 4,294,967,280 lies above the signed 32-bit range, so an id narrowed to a signed int on the
    // way would come back changed.
    created.value = 0xFFFFFFF0;
    records.push_back(created);
    Record sound = Make(RecordKind::Sound);
    sound.resourceId = 107;
    sound.mode = SoundRequest::Mode::Sync;
    sound.succeeded = true;
    records.push_back(sound);
    Record url = Make(RecordKind::Url);
    url.text = "https://korvel.example.org/";
    records.push_back(url);
    Record caption = Make(RecordKind::Caption);
    caption.surface = 7;
    caption.text = "Korvel  第 1 关  得分: 0  进度: 0/10";
    records.push_back(caption);
    records.push_back(caption);  // kept as "the same again"
    Record hash = Make(RecordKind::PixelHash);
    hash.surface = 7;
    hash.width = 800;
    hash.height = 600;
    hash.hash = 0x0123456789ABCDEFull;
    records.push_back(hash);
    return records;
}

// header is the status of reading the header alone; last is the status that ended the whole read.
// When the header fails, the two are equal and records stays empty.
struct Read {
    ReadStatus header;
    ReadStatus last;
    std::vector<Record> records;
    std::string problem;
};

// The bytes are handed over as pointer and size, and the caller's vector outlives the reader,
// which is local to this call.
Read ReadAll(const std::vector<std::uint8_t>& bytes) {
    Reader reader(std::make_unique<MemorySource>(bytes.data(), bytes.size()));
    Read result;
    Header header;
    result.header = reader.ReadHeader(header);
    result.last = result.header;
    if (result.header == ReadStatus::Ok) {
        // One Record is reused for every call of Next, so a field left over from the record before
        // would be stored with the next one and fail the round trip.
        Record r;
        // The status is stored before the count is tested, so last holds what stopped the loop.
        // The cap of 10,000 keeps a reader that never ends from hanging the test; last is then
        // still Ok.
        while ((result.last = reader.Next(r)) == ReadStatus::Ok && result.records.size() < 10000) {
            result.records.push_back(r);
        }
    }
    result.problem = reader.Problem();
    return result;
}

// A whole demo as the recording host leaves it: records, the end, the last sync.
std::vector<std::uint8_t> Demo(const std::vector<Record>& records, int exitCode = 0) {
    // mkstemp writes the chosen name into this array, so it has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/korvel-demo-test-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    {
        // The inner scope destroys the writer before the file is opened again for reading.
        Writer writer(fdopen(fd, "wb"), Header{kFormatVersion, "1.0.0.1", "headless"});
        for (std::size_t i = 0; i < records.size(); ++i) {
            writer.Add(records[i]);
            // Flushes after the 5th, 10th, 15th record and so on. The size bound in the test of
            // repeated captions counts on this interval.
            if (i % 5 == 4) {
                writer.Flush();
            }
        }
        EXPECT_TRUE(writer.Finish(exitCode));
    }
    std::vector<std::uint8_t> bytes;
    if (std::FILE* in = std::fopen(name, "rb")) {
        // c is an int so that a 0xFF byte in the file is not taken for EOF.
        for (int c; (c = std::fgetc(in)) != EOF;) {
            bytes.push_back(static_cast<std::uint8_t>(c));
        }
        std::fclose(in);
    }
    std::remove(name);
    return bytes;
}

TEST(DemoFormatTest, EveryKindOfRecordComesBackAsWritten) {
    const std::vector<Record> written = EveryKind();
    const Read read = ReadAll(Demo(written, 3));
    ASSERT_EQ(read.header, ReadStatus::Ok);
    EXPECT_EQ(read.last, ReadStatus::End) << read.problem;
    // One more than was written: the reader hands out the end record with Ok, and only the call
    // after it returns End.
    ASSERT_EQ(read.records.size(), written.size() + 1);
    for (std::size_t i = 0; i < written.size(); ++i) {
        const Record& w = written[i];
        const Record& r = read.records[i];
        SCOPED_TRACE("record " + std::to_string(i) + ": " + Describe(w));
        EXPECT_EQ(r.kind, w.kind);
        EXPECT_EQ(r.time, w.time);
        EXPECT_EQ(r.value, w.value);
        EXPECT_EQ(r.event.kind, w.event.kind);
        EXPECT_EQ(r.event.surface, w.event.surface);
        EXPECT_EQ(r.event.x, w.event.x);
        EXPECT_EQ(r.event.y, w.event.y);
        EXPECT_EQ(r.event.virtualKey, w.event.virtualKey);
        EXPECT_EQ(r.event.repeat, w.event.repeat);
        EXPECT_EQ(r.x, w.x);
        EXPECT_EQ(r.y, w.y);
        EXPECT_EQ(r.surface, w.surface);
        EXPECT_EQ(r.resourceId, w.resourceId);
        EXPECT_EQ(r.mode, w.mode);
        EXPECT_EQ(r.succeeded, w.succeeded);
        EXPECT_EQ(r.text, w.text);
        EXPECT_EQ(r.hash, w.hash);
    }
    EXPECT_EQ(read.records.back().kind, RecordKind::End);
    EXPECT_EQ(read.records.back().value, 3);
}

TEST(DemoFormatTest, RepeatedCaptionsCursorsAndShortStepsTakeOneOrTwoBytes) {
    Record caption = Make(RecordKind::Caption);
    caption.surface = 1;
    caption.text = "Korvel  第 1 关  得分: 0  进度: 0/10";
    Record t = Make(RecordKind::Time);
    // The base already pays for the header, the full caption text, the end record and the final
    // sync, so only the added records count against the bound.
    const std::size_t base = Demo({caption, t}).size();
    std::vector<Record> many = {caption, t};
    for (int i = 1; i <= 100; ++i) {
        t.time = i * kMillisecond;  // 1 ms steps
        many.push_back(t);
        many.push_back(caption);
    }
    // 100 one-byte times, 100 two-byte captions, and the sync of every fifth record.
    EXPECT_LE(Demo(many).size(), base + 300 + 41 * 5);
}

// breakIt edits a copy of a good demo in place. problem is a part of the expected message, not the
// whole of it.
struct BrokenCase {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> breakIt;
    ReadStatus header;
    ReadStatus last;
    const char* problem;
};

TEST(DemoFormatTest, EachWayAFileCanBeWrongIsToldApart) {
    // With exit code 0 the file ends in a two-byte end record and a five-byte sync. Dropping five
    // bytes thus leaves every record whole but unchecked, and the byte at size - 10 lies in the
    // pixel hash record, where only the checksum can tell.
    const std::vector<std::uint8_t> good = Demo(EveryKind());
    const BrokenCase cases[] = {
        {"empty", [](auto& b) { b.clear(); }, ReadStatus::Foreign, ReadStatus::Foreign, "empty"},
        {"foreign", [](auto& b) { b[0] = 'R'; }, ReadStatus::Foreign, ReadStatus::Foreign,
         "not a Korvel demo"},
        {"truncated header", [](auto& b) { b.resize(6); }, ReadStatus::CutShort,
         ReadStatus::CutShort, "header"},
        {"truncated version text", [](auto& b) { b.resize(kMagicSize + 3); }, ReadStatus::CutShort,
         ReadStatus::CutShort, "header"},
        {"newer format", [](auto& b) { b[kMagicSize] = kFormatVersion + 1; }, ReadStatus::Newer,
         ReadStatus::Newer, "newer"},
        {"format 0", [](auto& b) { b[kMagicSize] = 0; }, ReadStatus::Damaged, ReadStatus::Damaged,
         "version 0"},
        {"cut inside a record", [](auto& b) { b.resize(b.size() / 2); }, ReadStatus::Ok,
         ReadStatus::CutShort, ""},
        {"cut before the last sync", [](auto& b) { b.resize(b.size() - 5); }, ReadStatus::Ok,
         ReadStatus::CutShort, "checksum"},
        {"a byte changed", [](auto& b) { b[b.size() - 10] ^= 0x01; }, ReadStatus::Ok,
         ReadStatus::Damaged, "checksum"},
        {"bytes after the end", [](auto& b) { b.push_back('W'); }, ReadStatus::Ok,
         ReadStatus::Damaged, "after the end"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = good;
        c.breakIt(bytes);
        const Read read = ReadAll(bytes);
        EXPECT_EQ(read.header, c.header) << read.problem;
        EXPECT_EQ(read.last, c.last) << read.problem;
        EXPECT_NE(read.problem.find(c.problem), std::string::npos) << read.problem;
    }
}

TEST(DemoFormatTest, ValuesOutOfRangeAndUnknownRecordsAreDamage) {
    const std::vector<std::uint8_t> header = [] {
        std::vector<std::uint8_t> h = Demo({});
        h.resize(h.size() - 2 - 5);  // drop the end record and its sync
        return h;
    }();
    // Numbers take seven bits a byte, lowest first, with the high bit set while more follow: 0x80,
    // 0x02 is 256 and 0x80, 0x04 is 512. The caption gives a length of 65,535 and no text, so the
    // length must be refused before the text is read, or the result would be CutShort.
    const std::vector<std::vector<std::uint8_t>> bodies = {
        {'Q'},                                                        // no such record
        {'T', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},  // beyond the time limit
        {'T', 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01},  // too long
        {'I', 42, 0},                                                             // no such input
        {'I', 3, 0, 0x80, 0x02, 0},  // a virtual key above 0xFF
        {'I', 3, 0, 0x25, 2},        // a repeat flag of 2
        {'S', 0x80, 0x80, 0x08, 1},  // a screen wider than any
        {'N', 0},                    // window id 0
        {'A', 103, 9, 1},            // no such sound mode
        {'K', 1, 0xFF, 0xFF, 0x03},  // a caption longer than the limit
        {'p'},                       // the same cursor before any
        {'E', 0x80, 0x04},           // an exit code beyond 255
    };
    for (const auto& body : bodies) {
        std::vector<std::uint8_t> bytes = header;
        bytes.insert(bytes.end(), body.begin(), body.end());
        const Read read = ReadAll(bytes);
        SCOPED_TRACE("record " + std::string(1, static_cast<char>(body[0])) + " " + read.problem);
        ASSERT_EQ(read.header, ReadStatus::Ok);
        // No sync follows the body, so the damage has to be found from the record's own values,
        // and the bad record must not be handed out.
        EXPECT_EQ(read.last, ReadStatus::Damaged);
        EXPECT_TRUE(read.records.empty());
    }
}

// Halves go away from zero: 0.15 s gives 0.2 and -1.25 s gives -1.3. A negative time that rounds
// to zero loses its minus sign. INT64_MIN is included because negating it overflows.
TEST(DemoFormatTest, SecondsAreWrittenRoundedHalfUp) {
    constexpr Time kNanosecond = 1;
    const struct {
        Time duration;
        int decimals;
        const char* text;
    } cases[] = {
        {0, 1, "0.0"},
        {107'500 * kMillisecond, 1, "107.5"},
        {107'500 * kMillisecond, 0, "108"},
        {12'340 * kMillisecond, 3, "12.340"},
        {149'999'999 * kNanosecond, 1, "0.1"},
        {150'000'000 * kNanosecond, 1, "0.2"},
        {1 * kNanosecond, 9, "0.000000001"},
        {-1'250 * kMillisecond, 1, "-1.3"},
        {-1 * kNanosecond, 3, "0.000"},
        {INT64_MAX, 0, "9223372037"},
        {INT64_MIN, 0, "-9223372037"},
        {5 * kMillisecond, 12, "0.005000000"},  // at most nine places
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SecondsText(c.duration, c.decimals), c.text) << c.duration << " " << c.decimals;
    }
}

}  // namespace
}  // namespace win32::host::demo
