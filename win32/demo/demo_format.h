// Demos: a run of the program kept as everything it read from the machine (times, input, the
// seconds that seed its random source, the screen and the cursor, what sounds and addresses the
// host managed), in the order it read them, with checks of what it showed (captions, a hash of
// the window's pixels now and then). docs/demo-format.md describes the bytes.
//
// The writer buffers records and hands them to its file at each flush, closing the flushed
// chunk with a sync record that carries the chunk's CRC-32. The reader takes the bytes from a
// source a little at a time (never an allocation sized from the file) and says exactly where
// and why it stopped: a clean end, a recording cut short, damage.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win32/host/host.h"

namespace win32::host::demo {

constexpr char kMagic[] = "KORVEL DEMO\n";  // 12 bytes, no terminator in the file
constexpr std::size_t kMagicSize = sizeof(kMagic) - 1;
constexpr std::uint8_t kFormatVersion = 1;
constexpr std::size_t kMaxVersionText = 32;
constexpr std::size_t kMaxHostName = 16;
constexpr std::size_t kMaxCaption = 1024;
constexpr std::size_t kMaxUrl = 2048;
// Limits that keep the program's own arithmetic on replayed values far from overflow.
constexpr std::int64_t kMaxTimeUnits = std::int64_t{1} << 40;  // milliseconds: about 35 years
constexpr std::int64_t kMaxWallClock = std::int64_t{1} << 40;
constexpr std::int64_t kMaxCoordinate = 1 << 20;
constexpr std::int64_t kMaxScreenSide = 1 << 16;

// The pixels are hashed at the first present after this much recorded time has passed.
constexpr std::uint8_t kShortTimeTag = 0x80;

constexpr Time kHashInterval = 5000 * kMillisecond;

enum class RecordKind : std::uint8_t {
    Time = 'T',  // what Now() returned: a step in milliseconds from the last time
    // A tag byte from 0x80 up is a Time record on its own: a step of (tag - 0x80) milliseconds.
    WallClock = 'C',       // what WallClockSeconds() returned
    NoInput = 'W',         // WaitForInput() returned nothing: the deadline came first
    Input = 'I',           // WaitForInput() returned this event
    ScreenSize = 'S',      // what ScreenSize() returned
    Cursor = 'P',          // what CursorPosition() returned
    SameCursor = 'p',      // CursorPosition() returned what it did the last time
    SurfaceCreated = 'N',  // the id CreateSurface() returned
    Sound = 'A',           // a PlaySound request (check) and whether it played
    Url = 'U',             // an OpenUrl request (check) and whether the opener took it
    Caption = 'K',         // check: a surface's title was set to this text
    SameCaption = 'k',     // check: set again to the text of the last Caption record
    PixelHash = 'H',       // check: the hash of a surface's pixels at a present
    Sync = 'Y',            // the CRC-32 of every byte since the last sync (or the file's start)
    End = 'E',             // the run ended: WinMain returned this exit code
};

struct Record {
    RecordKind kind = RecordKind::End;
    Time time = 0;              // Time: the absolute time, in nanoseconds
    std::int64_t value = 0;     // WallClock seconds; End exit code; SurfaceCreated id
    InputEvent event;           // Input
    int x = 0;                  // ScreenSize width, Cursor x
    int y = 0;                  // ScreenSize height, Cursor y
    SurfaceId surface = 0;      // Caption, SameCaption, PixelHash
    int resourceId = 0;         // Sound
    SoundRequest::Mode mode{};  // Sound
    bool succeeded = false;     // Sound, Url
    std::string text;           // Caption, Url
    int width = 0;              // PixelHash
    int height = 0;             // PixelHash
    std::uint64_t hash = 0;     // PixelHash
};

struct Header {
    std::uint8_t formatVersion = kFormatVersion;
    std::string programVersion;  // "1.0.0.1"
    std::string hostName;        // "sdl", "headless", "web"
};

std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size);
// The check of a surface's pixels: its size and every pixel.
std::uint64_t HashPixels(const Surface& pixels);
// Milliseconds: the unit in which times are kept. A recording host hands the program its times
// already rounded down to it, so that the replay gives back exactly what the run saw; every
// deadline the program sets is then on the same grid (its timers' periods are milliseconds).
constexpr Time kTimeUnit = kMillisecond;
inline Time ToRecordedTime(Time t) {
    return t / kTimeUnit * kTimeUnit;
}

// --- Writing

class Writer {
public:
    // Writes the header into the buffer; nothing reaches the file before the first Flush().
    Writer(std::FILE* file, const Header& header);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void Add(const Record& record);
    // Closes the chunk with a sync record and hands it to the file. False once a write failed.
    bool Flush();
    // Adds the end record, flushes and closes the file; false if any write failed.
    bool Finish(int exitCode);
    bool Failed() const { return failed_; }
    // Why the first failed write failed, in the system's words ("No space left on device").
    const std::string& Problem() const { return problem_; }

private:
    void Byte(std::uint8_t b) { pending_.push_back(b); }
    void Unsigned(std::uint64_t v);
    void Signed(std::int64_t v);
    void Text(const std::string& text, std::size_t limit);
    void Fail();  // from errno

    std::FILE* file_;
    std::vector<std::uint8_t> pending_;
    Time lastTime_ = 0;
    std::string lastCaption_;
    POINT lastCursor_{};
    bool cursorSeen_ = false;
    bool failed_ = false;
    std::string problem_;
    bool finished_ = false;
};

// --- Reading

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `out`; 0 at the end.
    virtual std::size_t Read(std::uint8_t* out, std::size_t size) = 0;
};

class FileSource final : public ByteSource {
public:
    explicit FileSource(std::FILE* file) : file_(file) {}
    ~FileSource() override;
    std::size_t Read(std::uint8_t* out, std::size_t size) override;

private:
    std::FILE* file_;
};

class MemorySource final : public ByteSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t Read(std::uint8_t* out, std::size_t size) override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

enum class ReadStatus {
    Ok,        // a record (or the header)
    End,       // the end record has been read and the file ends after its sync
    CutShort,  // the file stops without an end record (perhaps inside a record)
    Damaged,   // a byte that cannot be: `Reader::Problem()` says which and why
    Foreign,   // not a demo at all (header)
    Newer,     // a demo in a newer format (header)
};

class Reader {
public:
    explicit Reader(std::unique_ptr<ByteSource> source);

    ReadStatus ReadHeader(Header& header);
    // The next record, Sync records checked and passed over. After anything but Ok, every
    // further call gives the same status.
    ReadStatus Next(Record& record);

    // Reads on to the end of the current chunk: Ok when its checksum holds, otherwise what
    // stopped it. A replay that has drifted asks this to tell damage from a changed program.
    ReadStatus CheckRestOfChunk();

    // What was wrong (for Damaged, Foreign, Newer, CutShort), in a few words.
    const std::string& Problem() const { return problem_; }
    std::uint64_t Offset() const { return offset_; }  // bytes consumed so far
    std::uint64_t RecordsRead() const { return records_; }

private:
    enum class Get { Ok, Eof };
    Get Byte(std::uint8_t& out);
    // Each of these sets the status (CutShort at the end of the file, Damaged on a bad value)
    // and returns false.
    bool Need(std::uint8_t& out);
    bool Unsigned(std::uint64_t& out, std::uint64_t limit);
    bool Signed(std::int64_t& out, std::int64_t limit);
    bool Text(std::string& out, std::size_t limit);
    bool Fail(ReadStatus status, const std::string& problem);
    ReadStatus ReadBody(std::uint8_t tag, Record& record);

    std::unique_ptr<ByteSource> source_;
    std::uint8_t buffer_[16 * 1024];
    std::size_t bufferSize_ = 0;
    std::size_t bufferAt_ = 0;
    std::uint64_t offset_ = 0;
    std::uint64_t records_ = 0;
    std::uint64_t syncs_ = 0;
    std::uint32_t crc_ = 0;  // of the bytes since the last sync
    bool inRecord_ = false;  // the end of the file now cuts a record
    ReadStatus status_ = ReadStatus::Ok;
    std::string problem_;
    Time time_ = 0;
    std::string lastCaption_;
    POINT lastCursor_{};
    bool cursorSeen_ = false;
    bool ended_ = false;
    bool endSynced_ = false;
};

const char* KindName(RecordKind kind);
// A duration in seconds with `decimals` places (0 to 9), rounded half up: "107.5". Integer
// arithmetic: printf's %f would link floating-point formatting into the browser build for the
// few messages that show a time.
std::string SecondsText(Time duration, int decimals);
// A record in a few words, for a drift report ("the time 12.340 s", "key down 0x25").
std::string Describe(const Record& record);

}  // namespace win32::host::demo
