/*
 * Passes the program's calls to the wrapped host and adds the answers to the demo in the order
 * they were asked for, which is the order a replay takes them back in. Now() keeps the last time
 * it handed out, and that time, not a fresh look at the clock, decides when a shown window gets a
 * pixel check. Records are flushed at the start, at the end and ahead of calls that may wait, and
 * a failed write is noticed at those points.
 */
#include "win32/demo/recording_host.h"

#include <cstdio>

#include "win32/report.h"

namespace win32::host::demo {
namespace {

constexpr Time kFlushInterval = 1000 * kMillisecond;

Record Of(RecordKind kind) {
    Record r;
    r.kind = kind;
    return r;
}

}  // namespace

RecordingHost::RecordingHost(std::unique_ptr<Host> inner, std::unique_ptr<Writer> writer,
                             std::string demoName)
    : ForwardingHost(std::move(inner)), writer_(std::move(writer)), demoName_(std::move(demoName)) {
    Flush();  // the header is in the file before the window opens
    // Read from the inner host, since this class's own Now() would add a time record the program
    // never asked for.
    lastFlush_ = Inner().Now();
}

bool RecordingHost::Finish(int exitCode) {
    const bool written = writer_->Finish(exitCode);
    TellOfFailedWrite();
    return written;
}

void RecordingHost::Flush() {
    writer_->Flush();
    TellOfFailedWrite();
}

void RecordingHost::TellOfFailedWrite() {
    if (!writer_->Failed() || failureTold_) {
        return;
    }
    failureTold_ = true;
    // The span between the first and last time handed out: 2 s and 14.5 s give 12.5 s. Without any
    // reading yet it is 0.
    const std::string played = SecondsText(timeSeen_ ? lastTime_ - firstTime_ : 0, 1) + " s";
    Report(Trouble::DemoNotWritten, "cannot write " + demoName_ + " after " + played +
                                        " of play: " + writer_->Problem() +
                                        "; the game goes on, the demo keeps the run until then");
}

// `until` is on the inner clock, and nullopt means a wait without end, which always flushes. With
// the last flush at 10.0 s the next is due at 11.0 s: at 10.4 s a wait until 10.9 s does not
// flush, one until 11.2 s flushes before it starts.
void RecordingHost::FlushBeforeWaiting(std::optional<Time> until) {
    const Time now = Inner().Now();
    const Time due = lastFlush_ + kFlushInterval;
    if (now >= due || !until || *until > due) {
        Flush();
        lastFlush_ = now;
    }
}

Time RecordingHost::Now() {
    Time now = ToRecordedTime(Inner().Now());
    // A demo's times never run backwards, whatever the clock underneath does.
    if (timeSeen_ && now < lastTime_) {
        now = lastTime_;
    }
    if (!timeSeen_) {
        // Makes the first window shown after the first reading due for a check; the replay starts
        // its own schedule the same way.
        nextPixelCheck_ = now;
        firstTime_ = now;
    }
    timeSeen_ = true;
    lastTime_ = now;
    Record r = Of(RecordKind::Time);
    r.time = now;
    writer_->Add(r);
    return now;
}

std::int64_t RecordingHost::WallClockSeconds() {
    Record r = Of(RecordKind::WallClock);
    r.value = Inner().WallClockSeconds();
    writer_->Add(r);
    return r.value;
}

std::optional<InputEvent> RecordingHost::WaitForInput(std::optional<Time> deadline) {
    FlushBeforeWaiting(deadline);
    std::optional<InputEvent> event = Inner().WaitForInput(deadline);
    if (!event) {
        writer_->Add(Of(RecordKind::NoInput));
        return event;
    }
    Record r = Of(RecordKind::Input);
    r.event = *event;
    writer_->Add(r);
    return event;
}

void RecordingHost::Block(Time duration) {
    // A block adds no record of its own: the replay sees its length in the times read afterwards.
    FlushBeforeWaiting(Inner().Now() + duration);
    Inner().Block(duration);
}

SIZE RecordingHost::ScreenSize() {
    const SIZE size = Inner().ScreenSize();
    Record r = Of(RecordKind::ScreenSize);
    r.x = size.cx;
    r.y = size.cy;
    writer_->Add(r);
    return size;
}

POINT RecordingHost::CursorPosition() {
    const POINT point = Inner().CursorPosition();
    Record r = Of(RecordKind::Cursor);
    r.x = point.x;
    r.y = point.y;
    writer_->Add(r);
    return point;
}

SurfaceId RecordingHost::CreateSurface(const SurfaceSpec& setup) {
    const SurfaceId id = Inner().CreateSurface(setup);
    Record r = Of(RecordKind::SurfaceCreated);
    r.value = id;
    writer_->Add(r);
    return id;
}

void RecordingHost::SetSurfaceTitle(SurfaceId id, const std::string& titleUtf8) {
    Record r = Of(RecordKind::Caption);
    r.surface = id;
    r.text = titleUtf8;
    writer_->Add(r);
    Inner().SetSurfaceTitle(id, titleUtf8);
}

void RecordingHost::CheckPixels(SurfaceId id, const Surface& pixels) {
    // Depends only on recorded times, so that the replay, making the same test, expects a hash at
    // the same call.
    if (!timeSeen_ || lastTime_ < nextPixelCheck_) {
        return;
    }
    nextPixelCheck_ = lastTime_ + kHashInterval;
    Record r = Of(RecordKind::PixelHash);
    r.surface = id;
    r.width = pixels.width;
    r.height = pixels.height;
    r.hash = HashPixels(pixels);
    writer_->Add(r);
}

void RecordingHost::Present(SurfaceId id, const Surface& pixels, const RECT& changed) {
    CheckPixels(id, pixels);
    Inner().Present(id, pixels, changed);
}

void RecordingHost::PresentParts(SurfaceId id, const Surface& pixels, std::span<const RECT> parts) {
    CheckPixels(id, pixels);
    Inner().PresentParts(id, pixels, parts);
}

bool RecordingHost::PlaySound(const SoundRequest& request) {
    Record r = Of(RecordKind::Sound);
    r.resourceId = request.resourceId;
    r.mode = request.mode;
    if (request.mode == SoundRequest::Mode::Sync) {
        // A synchronous sound holds the program for its length, so it counts as a wait.
        FlushBeforeWaiting(Inner().Now() + request.length);
    }
    r.succeeded = Inner().PlaySound(request);
    writer_->Add(r);
    return r.succeeded;
}

bool RecordingHost::OpenUrl(const std::string& url) {
    Record r = Of(RecordKind::Url);
    r.text = url;
    r.succeeded = Inner().OpenUrl(url);
    writer_->Add(r);
    return r.succeeded;
}

}  // namespace win32::host::demo
