// The demo reader: a byte source taken 16 KB at a time, every number and text checked against
// its limit before it is used, each chunk's CRC-32 checked at its sync record.
#include <cstdio>
#include <cstring>

#include "win32/demo/demo_encoding.h"
#include "win32/demo/demo_format.h"

namespace win32::host::demo {

using namespace encoding;

// --- Sources

FileSource::~FileSource() {
    if (file_) {
        std::fclose(file_);
    }
}

// A null file reads as empty, and a read error looks like the end of the file, since only fread's
// count is passed on.
std::size_t FileSource::Read(std::uint8_t* out, std::size_t size) {
    return file_ ? std::fread(out, 1, size, file_) : 0;
}

std::size_t MemorySource::Read(std::uint8_t* out, std::size_t size) {
    const std::size_t n = std::min(size, size_ - offset_);
    if (n > 0) {
        std::memcpy(out, data_ + offset_, n);
    }
    offset_ += n;
    return n;
}

// --- Reader

Reader::Reader(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

// Takes the next byte for all the methods below, so crc_ and offset_ follow what was consumed, not
// what was buffered. The end of the file is returned but not recorded as a failure, since Next has
// to tell a proper end from a cut; Need is the form for bytes that must exist.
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

// Keeps the first failure and ignores later ones, so the original cause survives while callers
// unwind. The result is always false, which lets a bool method return the call directly.
bool Reader::Fail(ReadStatus status, const std::string& problem) {
    if (status_ == ReadStatus::Ok) {
        status_ = status;
        problem_ = problem;
    }
    return false;
}

bool Reader::Need(std::uint8_t& out) {
    if (Byte(out) == Get::Eof) {
        return Fail(ReadStatus::CutShort,
                    inRecord_ ? "the file ends inside a record" : "the file ends");
    }
    return true;
}

// Reads seven bits from each byte, lowest group first, until a byte without the top bit: AC 02
// gives 0x2C + (2 << 7) = 300. `limit` is the largest value accepted.
bool Reader::Unsigned(std::uint64_t& out, std::uint64_t limit) {
    out = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        std::uint8_t b = 0;
        if (!Need(b)) {
            return false;
        }
        const std::uint64_t bits = b & 0x7F;
        // The tenth byte has room for bit 63 alone; higher bits would be shifted out and lost, so
        // the number counts as too long.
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
    // Zigzag maps 0, -1, 1, -2 to 0, 1, 2, 3, so a limit of 255 becomes 510, and the extra one
    // lets through 511, which is -256. The range test after decoding turns that away.
    if (!Unsigned(raw, ZigZag(limit) + 1)) {
        return false;
    }
    out = UnZigZag(raw);
    if (out > limit || out < -limit) {
        return Fail(ReadStatus::Damaged, "a number out of range");
    }
    return true;
}

// The length, in bytes, is held to `limit` before anything is stored, so a damaged length cannot
// make the string grow without bound. If the file ends midway, `out` keeps the part already read.
bool Reader::Text(std::string& out, std::size_t limit) {
    std::uint64_t size = 0;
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

// Call once, before Next, as it leaves the reader at the first record. The header's bytes stay in
// crc_ because the writer's first chunk begins with them. On failure `header` may be partly
// filled.
ReadStatus Reader::ReadHeader(Header& header) {
    inRecord_ = true;
    for (std::size_t i = 0; i < kMagicSize; ++i) {
        std::uint8_t b = 0;
        if (Byte(b) == Get::Eof) {
            // No bytes at all means a foreign file, but an end after some matching magic bytes
            // means a demo cut short.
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
        // Need has already recorded its general wording, and Fail would not replace it, so
        // problem_ is set directly.
        problem_ = "the file ends inside its header";
        return status_;
    }
    header.formatVersion = version;
    if (version == 0) {
        Fail(ReadStatus::Damaged, "format version 0");
        return status_;
    }
    // Tested before the texts are read, since a newer format may lay out the rest differently.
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
    inRecord_ = false;
    return status_;
}

// Returns one record at a time and deals with sync records on the way. Once status_ has left Ok
// the loop no longer runs, so later calls repeat the same End or failure. A record is handed out
// before its chunk's checksum has been read; a mismatch shows only on a later call.
ReadStatus Reader::Next(Record& record) {
    while (status_ == ReadStatus::Ok) {
        inRecord_ = false;
        const std::uint32_t chunkCrc = crc_;  // of the bytes before this record's tag
        std::uint8_t tag = 0;
        if (Byte(tag) == Get::Eof) {
            // A whole demo closes with an End record and then a sync that covers it; with either
            // one absent it was cut short.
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
            // The next chunk starts here. The sync's own tag and sum belong to neither chunk, just
            // as in Writer::Flush.
            crc_ = 0;
            ++syncs_;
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

// Reads on, discarding records, until a sync has matched. Next goes past that sync to fetch a
// record, so the first record of the following chunk is used up too, and a failure in it is what
// gets returned. After the last chunk the answer is End, not Ok.
ReadStatus Reader::CheckRestOfChunk() {
    const std::uint64_t syncs = syncs_;
    Record ignored;
    while (syncs_ == syncs && Next(ignored) == ReadStatus::Ok) {
    }
    return syncs_ != syncs && status_ == ReadStatus::Ok ? ReadStatus::Ok : status_;
}

// Decodes the fields after `tag` in the order Writer::Add puts them, so the two must change
// together. Short forms come out as the full kind, which spares callers SameCursor and
// SameCaption. A failure is held in status_, so a plain break is enough to report it.
ReadStatus Reader::ReadBody(std::uint8_t tag, Record& r) {
    r = Record{};
    // A short time step carries its count in the tag itself: kShortTimeTag + 5 moves the clock on
    // by 5 units.
    if (tag >= kShortTimeTag) {
        r.kind = RecordKind::Time;
        const Time step = static_cast<Time>(tag - kShortTimeTag) * kTimeUnit;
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
            const std::uint64_t nowUnits = static_cast<std::uint64_t>(time_ / kTimeUnit);
            // The limit is what is left up to kMaxTimeUnits, so the sum cannot pass it: with 10
            // units gone, at most kMaxTimeUnits - 10 are accepted.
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
            // Checked before the cast, because HasPoint and HasKey decide from the kind which
            // fields follow.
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
        case RecordKind::SameCursor:
            // Without an earlier Cursor record, lastCursor_ holds no position from the demo.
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
            Text(r.text, kMaxUrl);
            break;
        case RecordKind::Caption:
            if (Unsigned(u, 0xFFFFFFFFu) && Text(r.text, kMaxCaption)) {
                r.surface = static_cast<SurfaceId>(u);
                lastCaption_ = r.text;
            }
            break;
        // One last caption serves all surfaces, so the id is still stored and the text may come
        // from another surface's record.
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
            // Lowest byte first. The break leaves only this loop; the failure is already in
            // status_.
            for (int i = 0; i < 8; ++i) {
                if (!Need(b)) {
                    break;
                }
                r.hash |= std::uint64_t(b) << (8 * i);
            }
            break;
        }
        default: {
            char problem[48];
            std::snprintf(problem, sizeof problem, "an unknown record 0x%02X", tag);
            Fail(ReadStatus::Damaged, problem);
            break;
        }
    }
    return status_;
}

}  // namespace win32::host::demo
