// The demo writer: records as tag bytes and varints (LEB128, signed ones zigzagged), buffered
// and handed to the file at each flush behind a sync record with the chunk's CRC-32.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "win32/demo/demo_encoding.h"
#include "win32/demo/demo_format.h"

namespace win32::host::demo {

using namespace encoding;

// Takes over `file`, which Finish or the destructor closes. The header is only buffered here, so
// it reaches the file with the first Flush and is covered by that chunk's checksum.
Writer::Writer(std::FILE* file, const Header& header) : file_(file) {
    pending_.reserve(4096);
    for (std::size_t i = 0; i < kMagicSize; ++i) {
        Byte(static_cast<std::uint8_t>(kMagic[i]));
    }
    Byte(header.formatVersion);
    Text(header.programVersion, kMaxVersionText);
    Text(header.hostName, kMaxHostName);
}

// Without Finish the pending records are still written, but no End record, so a Reader reports the
// demo as cut short. After Finish file_ is null and nothing is left to do.
Writer::~Writer() {
    if (file_) {
        Flush();
        std::fclose(file_);
    }
}

// 300 becomes AC 02: the low seven bits with the top bit set to say that more follow, then 300 >>
// 7 = 2.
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

// A longer text is cut to `limit` bytes, as Reader::Text refuses a length above its limit.
void Writer::Text(const std::string& text, std::size_t limit) {
    const std::size_t size = std::min(text.size(), limit);
    Unsigned(size);
    pending_.insert(pending_.end(), text.begin(), text.begin() + static_cast<long>(size));
}

// Tries the short forms first, then writes the tag and the fields in the order ReadBody expects.
// lastTime_, lastCursor_ and lastCaption_ must change at the same records as the reader's own
// state, or the short forms would decode to something else.
void Writer::Add(const Record& r) {
    // After a failed write nothing more reaches the file: the records are not kept either.
    if (finished_ || failed_) {
        return;
    }
    // The caption is cut before comparing because lastCaption_ holds the cut text; an overlong one
    // would otherwise never match.
    if (r.kind == RecordKind::Caption && r.text.substr(0, kMaxCaption) == lastCaption_) {
        Byte(static_cast<std::uint8_t>(RecordKind::SameCaption));
        Unsigned(r.surface);
        return;
    }
    // Up to 127 units fit in the tag; 128 takes a full Time record of three bytes: the tag, 80 and
    // 01.
    if (r.kind == RecordKind::Time && (r.time - lastTime_) / kTimeUnit < 0x80) {
        Byte(static_cast<std::uint8_t>(kShortTimeTag + (r.time - lastTime_) / kTimeUnit));
        lastTime_ = r.time;
        return;
    }
    // cursorSeen_ keeps the first position from going out as SameCursor, which the reader refuses
    // before any Cursor.
    if (r.kind == RecordKind::Cursor && cursorSeen_ && r.x == lastCursor_.x &&
        r.y == lastCursor_.y) {
        Byte(static_cast<std::uint8_t>(RecordKind::SameCursor));
        return;
    }
    Byte(static_cast<std::uint8_t>(r.kind));
    switch (r.kind) {
        case RecordKind::Time:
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
            lastCaption_ = r.text.substr(0, kMaxCaption);
            break;
        case RecordKind::PixelHash:
            Unsigned(r.surface);
            Unsigned(static_cast<std::uint64_t>(r.width));
            Unsigned(static_cast<std::uint64_t>(r.height));
            for (int i = 0; i < 8; ++i) {
                Byte(static_cast<std::uint8_t>(r.hash >> (8 * i)));
            }
            break;
    }
}

bool Writer::Flush() {
    if (!file_ || failed_) {
        return false;
    }
    if (pending_.empty()) {
        return true;
    }
    // Taken before the sync tag is added, so the sum covers the chunk alone; Next likewise
    // compares with the sum from before the tag.
    const std::uint32_t crc = Crc32(0, pending_.data(), pending_.size());
    Byte(static_cast<std::uint8_t>(RecordKind::Sync));
    for (int i = 0; i < 4; ++i) {
        Byte(static_cast<std::uint8_t>(crc >> (8 * i)));
    }
    // Cleared so that Fail cannot report an error left over from an earlier call.
    errno = 0;
    if (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size() ||
        std::fflush(file_) != 0) {
        Fail();
    }
    pending_.clear();
    return !failed_;
}

void Writer::Fail() {
    failed_ = true;
    problem_ = errno != 0 ? std::strerror(errno) : "the write failed";
}

bool Writer::Finish(int exitCode) {
    if (finished_) {
        return !failed_;
    }
    Record end;
    end.kind = RecordKind::End;
    end.value = exitCode;
    Add(end);
    // Set after Add, which drops records once finished_ is true.
    finished_ = true;
    Flush();
    errno = 0;
    if (file_ && std::fclose(file_) != 0 && !failed_) {
        Fail();
    }
    // The stream is gone even when fclose fails, so the destructor must not close it again.
    file_ = nullptr;
    return !failed_;
}

}  // namespace win32::host::demo
