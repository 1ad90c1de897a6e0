// The demo file's bytes: varints (LEB128, signed ones zigzagged), one tag byte per record, a
// sync record with a CRC-32 at each flush. docs/demo-format.md is the description.
#include "win32/host/demo/demo_format.h"

#include <array>
#include <cinttypes>
#include <cstring>

namespace win32::host::demo {
namespace {

// Turns a recorded run into bytes and back. Writer delta-codes each Record against the last time,
// caption and cursor into a memory buffer, and Flush closes that buffer with a checksum and hands
// it to the file. Reader pulls bytes from a ByteSource through one method that keeps a running
// checksum, and rebuilds the same Records from its own copy of that last-value state. The two
// sides must therefore change together: a field added, reordered or skipped on one side shifts
// everything after it. Call ReadHeader once, then Next until its status is no longer Ok.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        // Eight right shifts carry one byte through the low-bit-first form of CRC-32. Crc32 must
        // match it by shifting right and indexing with the low byte.
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Relies on QuitRequest being the last enumerator. Reader rejects kinds from this count up, and
// the name table in Describe has this many entries.
constexpr int kInputKinds = static_cast<int>(InputEvent::Kind::QuitRequest) + 1;

// Decides for both Writer and Reader whether an input record carries coordinates, so changing the
// answer for a kind changes the file layout and makes existing recordings unreadable.
bool HasPoint(InputEvent::Kind kind) {
    using K = InputEvent::Kind;
    return kind == K::MouseMove || kind == K::MouseDown || kind == K::MouseUp || kind == K::Moved;
}

// Like HasPoint, part of the layout: a key release also carries the repeat byte, although only a
// press has a use for it in the scripting calls.
bool HasKey(InputEvent::Kind kind) {
    return kind == InputEvent::Kind::KeyDown || kind == InputEvent::Kind::KeyUp;
}

// Folds the sign into the lowest bit so that small negative numbers stay short as varints: 3
// becomes 6 and -3 becomes 5. Without it -3 would have its top bits set and take ten bytes.
std::uint64_t ZigZag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

// Undoes ZigZag: for 5, the halved value 2 is XORed with -1 because the low bit is set, giving -3.
std::int64_t UnZigZag(std::uint64_t v) {
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

// Accepts plain ASCII only; control characters and bytes of multi-byte UTF-8 sequences both fail.
// An empty text passes.
bool Printable(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Inverting on the way in and on the way out lets calls be chained: passing the previous result
// continues the same checksum. Writer sums a whole chunk in one call starting from 0, Reader adds
// one byte at a time, and both reach the same value.
std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc = kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

// The size is mixed into the seed, so the same pixel sequence laid out as 2x3 and as 3x2 starts
// from different values. The result is stored in recordings, so altering a constant or a shift
// makes old pixel records stop matching.
std::uint64_t HashPixels(const Surface& pixels) {
    // A multiply-and-rotate over 64-bit words: quick on a whole window, and any changed
    // pixel changes it.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (std::uint64_t(std::uint32_t(pixels.width)) << 32) ^
                      std::uint32_t(pixels.height);
    const std::size_t count = pixels.pixels.size();
    std::size_t i = 0;
    // Written as i + 1 < count because count - 1 would wrap around for an empty surface. With 5
    // pixels the loop takes pairs 0-1 and 2-3 and leaves pixel 4 for the step below.
    for (; i + 1 < count; i += 2) {
        const std::uint64_t word = pixels.pixels[i] | std::uint64_t(pixels.pixels[i + 1]) << 32;
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    if (i < count) {
        h = (h ^ pixels.pixels[i]) * 0xC4CEB9FE1A85EC53ull;
    }
    // Multiplication only carries changes upwards, so the high bits are folded back into the low
    // ones at the end.
    h ^= h >> 33;
    return h;
}

// --- Writer

Writer::Writer(std::FILE* file, const Header& header) : file_(file) {
    // The header is only buffered here. It reaches the file with the first Flush and is covered by
    // that chunk's checksum, together with the records that follow it.
    pending_.reserve(4096);
    for (std::size_t i = 0; i < kMagicSize; ++i) {
        Byte(static_cast<std::uint8_t>(kMagic[i]));
    }
    Byte(header.formatVersion);
    Text(header.programVersion, kMaxVersionText);
    Text(header.hostName, kMaxHostName);
}

// A run that never reached Finish still keeps its buffered records, but gets no End record, so
// Reader reports such a file as cut short. After Finish the file pointer is null and nothing
// happens here.
Writer::~Writer() {
    if (file_) {
        Flush();
        std::fclose(file_);
    }
}

// Writes seven bits per byte, lowest first, with the top bit set on every byte but the last. For
// 300 the first byte is 0xAC (the low bits 0x2C plus the flag) and the second is 0x02.
void Writer::Unsigned(std::uint64_t v) {
    while (v >= 0x80) {
        Byte(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    Byte(static_cast<std::uint8_t>(v));
}

void Writer::Signed(std::int64_t v) {
    Unsigned(ZigZag(v));
}

// Cuts the text to the limit in bytes, not characters, and writes the length after cutting. Reader
// refuses longer lengths, so both sides must use the same limit for a field.
void Writer::Text(const std::string& text, std::size_t limit) {
    const std::size_t size = std::min(text.size(), limit);
    Unsigned(size);
    pending_.insert(pending_.end(), text.begin(), text.begin() + static_cast<long>(size));
}

// Tries the short forms first, then writes the tag and the fields in the order ReadBody expects.
// Bytes are only buffered; Flush decides when they reach the file.
void Writer::Add(const Record& r) {
    // Reader treats anything but a sync after the End record as damage, so nothing may be added
    // once Finish has run.
    if (finished_) {
        return;
    }
    // Compares the caption as it would be stored, cut to kMaxCaption, so two captions that differ
    // only beyond the limit count as the same. The last caption is shared by all surfaces, which
    // is why the short form still names its surface.
    if (r.kind == RecordKind::Caption && r.text.substr(0, kMaxCaption) == lastCaption_) {
        Byte(static_cast<std::uint8_t>(RecordKind::SameCaption));
        Unsigned(r.surface);
        return;
    }
    // A step below 128 units fits in the tag itself: 5 units become the single byte kShortTimeTag
    // + 5. This needs 128 byte values from kShortTimeTag up that no RecordKind uses.
    if (r.kind == RecordKind::Time && (r.time - lastTime_) / kTimeUnit < 0x80) {
        Byte(static_cast<std::uint8_t>(kShortTimeTag + (r.time - lastTime_) / kTimeUnit));
        lastTime_ = r.time;
        return;
    }
    // The flag keeps a first position that happens to equal the initial lastCursor_ from being
    // written as a repeat, which Reader would reject.
    if (r.kind == RecordKind::Cursor && cursorSeen_ && r.x == lastCursor_.x &&
        r.y == lastCursor_.y) {
        Byte(static_cast<std::uint8_t>(RecordKind::SameCursor));
        return;
    }
    Byte(static_cast<std::uint8_t>(r.kind));
    switch (r.kind) {
        case RecordKind::Time:
            // Times are stored as the distance from the previous time record in kTimeUnit steps,
            // so lastTime_ must move in both the short and the long form.
            Unsigned(static_cast<std::uint64_t>((r.time - lastTime_) / kTimeUnit));
            lastTime_ = r.time;
            break;
        case RecordKind::WallClock:
        case RecordKind::End:
            Signed(r.value);
            break;
        case RecordKind::SurfaceCreated:
            Unsigned(static_cast<std::uint64_t>(r.value));
            break;
        // These kinds are a bare tag here. The checksum bytes of a sync come from Flush, which
        // writes them itself.
        case RecordKind::NoInput:
        case RecordKind::Sync:
        case RecordKind::SameCaption:
        case RecordKind::SameCursor:
            break;
        case RecordKind::Input:
            Byte(static_cast<std::uint8_t>(r.event.kind));
            Unsigned(r.event.surface);
            if (HasPoint(r.event.kind)) {
                Signed(r.event.x);
                Signed(r.event.y);
            }
            if (HasKey(r.event.kind)) {
                Unsigned(r.event.virtualKey);
                Byte(r.event.repeat ? 1 : 0);
            }
            break;
        case RecordKind::ScreenSize:
            Unsigned(static_cast<std::uint64_t>(r.x));
            Unsigned(static_cast<std::uint64_t>(r.y));
            break;
        case RecordKind::Cursor:
            Signed(r.x);
            Signed(r.y);
            lastCursor_ = POINT{r.x, r.y};
            cursorSeen_ = true;
            break;
        case RecordKind::Sound:
            Unsigned(static_cast<std::uint64_t>(r.resourceId));
            Byte(static_cast<std::uint8_t>(r.mode));
            Byte(r.succeeded ? 1 : 0);
            break;
        case RecordKind::Url:
            Byte(r.succeeded ? 1 : 0);
            Text(r.text, kMaxUrl);
            break;
        case RecordKind::Caption:
            Unsigned(r.surface);
            Text(r.text, kMaxCaption);
            // Remembers the shortened text because that is what Reader will have in its own
            // lastCaption_ when a SameCaption refers to it.
            lastCaption_ = r.text.substr(0, kMaxCaption);
            break;
        case RecordKind::PixelHash:
            Unsigned(r.surface);
            Unsigned(static_cast<std::uint64_t>(r.width));
            Unsigned(static_cast<std::uint64_t>(r.height));
            // The hash has a fixed width of eight bytes, low byte first. Its bits are spread over
            // the whole word, so a varint would usually be longer.
            for (int i = 0; i < 8; ++i) {
                Byte(static_cast<std::uint8_t>(r.hash >> (8 * i)));
            }
            break;
    }
}

// Ends a chunk: appends a sync with the checksum of the buffered bytes and pushes it out to the
// file. With nothing buffered it succeeds without writing a sync.
bool Writer::Flush() {
    if (!file_ || failed_) {
        return false;
    }
    if (pending_.empty()) {
        return true;
    }
    // Computed before the sync tag is appended, so the tag and the four checksum bytes are not
    // covered. Reader::Next takes its own sum at the same point.
    const std::uint32_t crc = Crc32(0, pending_.data(), pending_.size());
    Byte(static_cast<std::uint8_t>(RecordKind::Sync));
    for (int i = 0; i < 4; ++i) {
        Byte(static_cast<std::uint8_t>(crc >> (8 * i)));
    }
    if (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size() ||
        std::fflush(file_) != 0) {
        // The failure sticks: later calls return false at once, so no further chunk is written
        // after an incomplete one.
        failed_ = true;
    }
    pending_.clear();
    return !failed_;
}

// Writes the End record and its sync, closes the file and tells whether everything was written. A
// second call changes nothing and repeats the first verdict.
bool Writer::Finish(int exitCode) {
    if (finished_) {
        return !failed_;
    }
    Record end;
    end.kind = RecordKind::End;
    end.value = exitCode;
    Add(end);
    // Must come after Add, which ignores records once this is set.
    finished_ = true;
    Flush();
    // fclose can still report a write error, so its result counts towards success.
    if (file_ && std::fclose(file_) != 0) {
        failed_ = true;
    }
    // Keeps the destructor from closing the file a second time.
    file_ = nullptr;
    return !failed_;
}

// --- Sources

FileSource::~FileSource() {
    if (file_) {
        std::fclose(file_);
    }
}

std::size_t FileSource::Read(std::uint8_t* out, std::size_t size) {
    // A null file reads as an empty one; Reader takes a count of 0 as the end of the data.
    return file_ ? std::fread(out, 1, size, file_) : 0;
}

std::size_t MemorySource::Read(std::uint8_t* out, std::size_t size) {
    // offset_ never passes size_, so the subtraction cannot wrap. At the end n is 0, which Reader
    // takes as end of file.
    const std::size_t n = std::min(size, size_ - offset_);
    if (n > 0) {
        std::memcpy(out, data_ + offset_, n);
    }
    offset_ += n;
    return n;
}

// --- Reader

Reader::Reader(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

// The single way in for bytes: it refills the buffer when used up and adds each byte to crc_ and
// offset_. Reading past it would make the next sync fail its check.
Reader::Get Reader::Byte(std::uint8_t& out) {
    if (bufferAt_ == bufferSize_) {
        bufferSize_ = source_->Read(buffer_, sizeof buffer_);
        bufferAt_ = 0;
        if (bufferSize_ == 0) {
            return Get::Eof;
        }
    }
    out = buffer_[bufferAt_++];
    crc_ = Crc32(crc_, &out, 1);
    ++offset_;
    return Get::Ok;
}

// Keeps the first problem only, since later ones are usually its consequences. Returns false so
// that callers can report and leave in one statement.
bool Reader::Fail(ReadStatus status, const std::string& problem) {
    if (status_ == ReadStatus::Ok) {
        status_ = status;
        problem_ = problem;
    }
    return false;
}

// For bytes that must be there, where the end of the data is an error. Next calls Byte directly
// for a tag, because the data may properly end there.
bool Reader::Need(std::uint8_t& out) {
    if (Byte(out) == Get::Eof) {
        return Fail(ReadStatus::CutShort,
                    inRecord_ ? "the file ends inside a record" : "the file ends");
    }
    return true;
}

// Reads a varint and refuses values above limit, so callers can narrow the result without losing
// bits.
bool Reader::Unsigned(std::uint64_t& out, std::uint64_t limit) {
    out = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        std::uint8_t b = 0;
        if (!Need(b)) {
            return false;
        }
        const std::uint64_t bits = b & 0x7F;
        // Nine bytes supply 63 bits, so a tenth may add only one more. Larger bits would be
        // shifted out unnoticed; here they end in the failure below, as does a tenth byte that
        // announces an eleventh.
        if (shift == 63 && bits > 1) {
            break;
        }
        out |= bits << shift;
        if (!(b & 0x80)) {
            if (out > limit) {
                return Fail(ReadStatus::Damaged, "a number out of range");
            }
            return true;
        }
    }
    return Fail(ReadStatus::Damaged, "a number too long");
}

bool Reader::Signed(std::int64_t& out, std::int64_t limit) {
    std::uint64_t raw = 0;
    // The raw bound lets one value too many through: with limit 255 it is 511, which decodes to
    // -256. The check on the decoded value below turns that one away.
    if (!Unsigned(raw, ZigZag(limit) + 1)) {
        return false;
    }
    out = UnZigZag(raw);
    if (out > limit || out < -limit) {
        return Fail(ReadStatus::Damaged, "a number out of range");
    }
    return true;
}

bool Reader::Text(std::string& out, std::size_t limit) {
    std::uint64_t size = 0;
    // The length is checked against the limit before any byte is stored, so a damaged length
    // cannot make the string grow beyond it.
    if (!Unsigned(size, limit)) {
        return false;
    }
    out.clear();
    for (std::uint64_t i = 0; i < size; ++i) {
        std::uint8_t c = 0;
        if (!Need(c)) {
            return false;
        }
        out.push_back(static_cast<char>(c));
    }
    return true;
}

// Checks magic, version and texts in that order and stops at the first problem.
// header.formatVersion is filled in before the version is judged, so a caller can still read it
// after a refusal.
ReadStatus Reader::ReadHeader(Header& header) {
    inRecord_ = true;
    for (std::size_t i = 0; i < kMagicSize; ++i) {
        std::uint8_t b = 0;
        // Uses Byte instead of Need to tell an empty file, which is foreign, from one that starts
        // correctly and then breaks off.
        if (Byte(b) == Get::Eof) {
            Fail(i == 0 ? ReadStatus::Foreign : ReadStatus::CutShort,
                 i == 0 ? "the file is empty" : "the file ends inside its header");
            return status_;
        }
        if (b != static_cast<std::uint8_t>(kMagic[i])) {
            Fail(ReadStatus::Foreign, "not a Korvel demo");
            return status_;
        }
    }
    std::uint8_t version = 0;
    if (!Need(version)) {
        // Need has already set the CutShort status. Fail would keep the earlier wording, so the
        // text is replaced directly.
        problem_ = "the file ends inside its header";
        return status_;
    }
    header.formatVersion = version;
    if (version == 0) {
        Fail(ReadStatus::Damaged, "format version 0");
        return status_;
    }
    // Stops before the texts, since a newer format may lay out the rest differently.
    if (version > kFormatVersion) {
        Fail(ReadStatus::Newer, "demo format " + std::to_string(version) +
                                    ", newer than this Korvel's format " +
                                    std::to_string(kFormatVersion));
        return status_;
    }
    if (!Text(header.programVersion, kMaxVersionText) || !Text(header.hostName, kMaxHostName)) {
        if (status_ == ReadStatus::CutShort) {
            problem_ = "the file ends inside its header";
        }
        return status_;
    }
    if (!Printable(header.programVersion) || !Printable(header.hostName)) {
        Fail(ReadStatus::Damaged, "unreadable text in the header");
        return status_;
    }
    // crc_ is deliberately carried on: the first sync covers the header bytes as well.
    inRecord_ = false;
    return status_;
}

// Returns Ok with one record, or a final status that later calls repeat. Syncs are checked on the
// way and never returned. A record is handed out before the sync covering it has been read;
// CheckRestOfChunk is the way to learn whether its chunk holds up.
ReadStatus Reader::Next(Record& record) {
    while (status_ == ReadStatus::Ok) {
        inRecord_ = false;
        // Must be taken before Byte reads the tag, which adds the tag to crc_. If the tag is a
        // sync, this is the sum Writer computed.
        const std::uint32_t chunkCrc = crc_;  // of the bytes before this record's tag
        std::uint8_t tag = 0;
        if (Byte(tag) == Get::Eof) {
            // A complete file needs both the End record and a sync after it; without that sync the
            // last chunk is unverified.
            if (ended_ && endSynced_) {
                status_ = ReadStatus::End;
            } else if (ended_) {
                Fail(ReadStatus::CutShort, "the file ends before its last checksum");
            } else {
                Fail(ReadStatus::CutShort, "the file ends without an end record");
            }
            break;
        }
        if (ended_ && tag != static_cast<std::uint8_t>(RecordKind::Sync)) {
            Fail(ReadStatus::Damaged, "bytes after the end record");
            break;
        }
        inRecord_ = true;
        if (tag == static_cast<std::uint8_t>(RecordKind::Sync)) {
            std::uint32_t stored = 0;
            for (int i = 0; i < 4; ++i) {
                std::uint8_t b = 0;
                if (!Need(b)) {
                    return status_;
                }
                stored |= std::uint32_t(b) << (8 * i);
            }
            if (stored != chunkCrc) {
                Fail(ReadStatus::Damaged, "a checksum that does not match its bytes");
                break;
            }
            // Drops the sync's own bytes, which Byte has just added, so the next chunk starts from
            // 0 as in Writer::Flush.
            crc_ = 0;
            ++syncs_;
            // Stays false for syncs that come before the End record.
            endSynced_ = ended_;
            continue;
        }
        const ReadStatus status = ReadBody(tag, record);
        if (status != ReadStatus::Ok) {
            break;
        }
        ++records_;
        if (record.kind == RecordKind::End) {
            ended_ = true;
        }
        return ReadStatus::Ok;
    }
    return status_;
}

// Reads and discards records until a checksum has matched or reading stops. Next does not return
// at a sync, so the first record of the following chunk is consumed too, and its problem, if it
// has one, is what gets reported. After the last chunk the result is End rather than Ok.
ReadStatus Reader::CheckRestOfChunk() {
    const std::uint64_t syncs = syncs_;
    Record ignored;
    while (syncs_ == syncs && Next(ignored) == ReadStatus::Ok) {
    }
    return syncs_ != syncs && status_ == ReadStatus::Ok ? ReadStatus::Ok : status_;
}

// Decodes the fields that follow a tag, in the order Writer::Add wrote them. Failed reads leave
// their reason in status_, so the cases simply break and the shared return reports it.
ReadStatus Reader::ReadBody(std::uint8_t tag, Record& r) {
    r = Record{};
    if (tag >= kShortTimeTag) {
        r.kind = RecordKind::Time;
        const Time step = static_cast<Time>(tag - kShortTimeTag) * kTimeUnit;
        // Tested before time_ moves, so the clock stays within range even on a failure.
        if (time_ + step > kMaxTimeUnits * kTimeUnit) {
            Fail(ReadStatus::Damaged, "a time out of range");
            return status_;
        }
        time_ += step;
        r.time = time_;
        return status_;
    }
    r.kind = static_cast<RecordKind>(tag);
    std::uint64_t u = 0;
    std::int64_t s = 0;
    std::uint8_t b = 0;
    switch (r.kind) {
        case RecordKind::Time: {
            // The limit is what remains up to kMaxTimeUnits: with 10 units left, a step of 11 is
            // refused. The addition below therefore cannot pass the maximum.
            const std::uint64_t nowUnits = static_cast<std::uint64_t>(time_ / kTimeUnit);
            if (!Unsigned(u, static_cast<std::uint64_t>(kMaxTimeUnits) - nowUnits)) {
                break;
            }
            time_ += static_cast<Time>(u) * kTimeUnit;
            r.time = time_;
            break;
        }
        case RecordKind::WallClock:
            if (Signed(s, kMaxWallClock)) {
                r.value = s;
            }
            break;
        case RecordKind::End:
            if (Signed(s, 255)) {
                r.value = s;
            }
            break;
        case RecordKind::SurfaceCreated:
            if (Unsigned(u, 0xFFFFFFFFu) && u == 0) {
                Fail(ReadStatus::Damaged, "surface id 0");
            }
            r.value = static_cast<std::int64_t>(u);
            break;
        case RecordKind::NoInput:
            break;
        case RecordKind::Input: {
            if (!Need(b)) {
                break;
            }
            // Checked before the cast, so r.event.kind always holds a real enumerator and can
            // index the names in Describe.
            if (b >= kInputKinds) {
                Fail(ReadStatus::Damaged, "an unknown kind of input");
                break;
            }
            r.event.kind = static_cast<InputEvent::Kind>(b);
            if (!Unsigned(u, 0xFFFFFFFFu)) {
                break;
            }
            r.event.surface = static_cast<SurfaceId>(u);
            if (HasPoint(r.event.kind)) {
                std::int64_t x = 0, y = 0;
                if (!Signed(x, kMaxCoordinate) || !Signed(y, kMaxCoordinate)) {
                    break;
                }
                r.event.x = static_cast<int>(x);
                r.event.y = static_cast<int>(y);
            }
            if (HasKey(r.event.kind)) {
                if (!Unsigned(u, 0xFF) || !Need(b)) {
                    break;
                }
                if (b > 1) {
                    Fail(ReadStatus::Damaged, "a key repeat flag that is neither 0 nor 1");
                    break;
                }
                r.event.virtualKey = static_cast<unsigned>(u);
                r.event.repeat = b == 1;
            }
            break;
        }
        case RecordKind::ScreenSize: {
            std::uint64_t w = 0, h = 0;
            if (Unsigned(w, kMaxScreenSide) && Unsigned(h, kMaxScreenSide)) {
                r.x = static_cast<int>(w);
                r.y = static_cast<int>(h);
            }
            break;
        }
        case RecordKind::Cursor: {
            std::int64_t x = 0, y = 0;
            if (Signed(x, kMaxCoordinate) && Signed(y, kMaxCoordinate)) {
                r.x = static_cast<int>(x);
                r.y = static_cast<int>(y);
                lastCursor_ = POINT{r.x, r.y};
                cursorSeen_ = true;
            }
            break;
        }
        // Short forms are expanded here: the caller sees an ordinary Cursor record and need not
        // know how it was stored.
        case RecordKind::SameCursor:
            if (!cursorSeen_) {
                Fail(ReadStatus::Damaged, "the same cursor position before any");
                break;
            }
            r.kind = RecordKind::Cursor;
            r.x = lastCursor_.x;
            r.y = lastCursor_.y;
            break;
        case RecordKind::Sound:
            if (!Unsigned(u, 0xFFFF) || !Need(b)) {
                break;
            }
            r.resourceId = static_cast<int>(u);
            // Relies on Stop being the last sound mode.
            if (b > static_cast<std::uint8_t>(SoundRequest::Mode::Stop)) {
                Fail(ReadStatus::Damaged, "an unknown sound mode");
                break;
            }
            r.mode = static_cast<SoundRequest::Mode>(b);
            if (Need(b) && b > 1) {
                Fail(ReadStatus::Damaged, "a sound result that is neither 0 nor 1");
            }
            r.succeeded = b == 1;
            break;
        case RecordKind::Url:
            if (!Need(b)) {
                break;
            }
            if (b > 1) {
                Fail(ReadStatus::Damaged, "an address result that is neither 0 nor 1");
                break;
            }
            r.succeeded = b == 1;
            // The result can be ignored because a failure is already in status_, which is returned
            // below.
            Text(r.text, kMaxUrl);
            break;
        case RecordKind::Caption:
            if (Unsigned(u, 0xFFFFFFFFu) && Text(r.text, kMaxCaption)) {
                r.surface = static_cast<SurfaceId>(u);
                // Only updated once both fields were read, so SameCaption refers to a complete
                // caption.
                lastCaption_ = r.text;
            }
            break;
        case RecordKind::SameCaption:
            if (Unsigned(u, 0xFFFFFFFFu)) {
                r.kind = RecordKind::Caption;
                r.surface = static_cast<SurfaceId>(u);
                r.text = lastCaption_;
            }
            break;
        case RecordKind::PixelHash: {
            std::uint64_t w = 0, h = 0;
            if (!Unsigned(u, 0xFFFFFFFFu) || !Unsigned(w, kMaxScreenSide) ||
                !Unsigned(h, kMaxScreenSide)) {
                break;
            }
            r.surface = static_cast<SurfaceId>(u);
            r.width = static_cast<int>(w);
            r.height = static_cast<int>(h);
            for (int i = 0; i < 8; ++i) {
                if (!Need(b)) {
                    // Leaves only the inner loop; status_ then carries the failure out.
                    break;
                }
                r.hash |= std::uint64_t(b) << (8 * i);
            }
            break;
        }
        // Sync does not arrive here because Next handles it first, so what remains are tags
        // without a meaning in this format.
        default: {
            char problem[48];
            std::snprintf(problem, sizeof problem, "an unknown record 0x%02X", tag);
            Fail(ReadStatus::Damaged, problem);
            break;
        }
    }
    return status_;
}

// Names a kind for messages. The short forms share the name of the record they stand for.
const char* KindName(RecordKind kind) {
    switch (kind) {
        case RecordKind::Time:
            return "the time";
        case RecordKind::WallClock:
            return "the calendar time";
        case RecordKind::NoInput:
            return "no input before the deadline";
        case RecordKind::Input:
            return "an input event";
        case RecordKind::ScreenSize:
            return "the screen size";
        case RecordKind::Cursor:
        case RecordKind::SameCursor:
            return "the cursor position";
        case RecordKind::SurfaceCreated:
            return "a new window";
        case RecordKind::Sound:
            return "a sound";
        case RecordKind::Url:
            return "a web address";
        case RecordKind::Caption:
        case RecordKind::SameCaption:
            return "a caption";
        case RecordKind::PixelHash:
            return "the window's pixels";
        case RecordKind::Sync:
            return "a sync";
        case RecordKind::End:
            return "the end of the run";
    }
    return "an unknown record";
}

// Adds the details that tell two records of one kind apart, and falls back to KindName where there
// are none. Captions and addresses vary in length and are joined as strings; the fixed buffer
// serves only the numeric forms, the longest of which needs about 60 characters.
std::string Describe(const Record& r) {
    char text[96];
    switch (r.kind) {
        case RecordKind::Caption:
            return "the caption \"" + r.text + "\"";
        case RecordKind::Url:
            return "the address " + r.text;
        case RecordKind::Sound:
            std::snprintf(text, sizeof text, "sound %d (mode %d)", r.resourceId,
                          static_cast<int>(r.mode));
            return text;
        case RecordKind::PixelHash:
            std::snprintf(text, sizeof text, "pixels of %dx%d hashing to %016" PRIx64, r.width,
                          r.height, r.hash);
            return text;
        case RecordKind::End:
            std::snprintf(text, sizeof text, "the end of the run (exit code %" PRId64 ")", r.value);
            return text;
        case RecordKind::Input: {
            // Indexed by the value of InputEvent::Kind, so the order must follow that enum and a
            // new kind needs an entry here.
            static const char* const kInputNames[kInputKinds] = {
                "a mouse move",      "a button press", "a button release", "a key press",
                "a key release",     "the close box",  "an exposure",      "a window move",
                "a change of focus", "a quit request"};
            const int kind = static_cast<int>(r.event.kind);
            if (HasKey(r.event.kind)) {
                std::snprintf(text, sizeof text, "%s (key 0x%02X)", kInputNames[kind],
                              r.event.virtualKey);
                return text;
            }
            // The range test covers records built elsewhere than in Reader, whose kind has not
            // been checked.
            return kind >= 0 && kind < kInputKinds ? kInputNames[kind] : "an input event";
        }
        default:
            return KindName(r.kind);
    }
}

}  // namespace win32::host::demo
