/*
 * Answers the program's host calls from a demo and compares what the program does with what was
 * recorded. Calls that return outside facts or carry a check go through Take, which uses up one
 * record each, so the program must make them in the recorded order. Window calls go on to the
 * inner host under translated ids. The program sees only recorded times; the inner clock just
 * slows a watched replay. A mismatch or reader failure ends in Stop, which does not return, so
 * code after a Take can rely on its record.
 */
#include "win32/host/demo/replaying_host.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "win32/report.h"

namespace win32::host::demo {
namespace {

// In the page, a call of the seam that can wait makes every function that calls it one that
// Asyncify must instrument (the build keeps that list exact): there only the waits wait. A stop
// ends the program (its windows stay on the page as they were, its line on the page's bar),
// and a paced replay keeps pace in the program's waits, not in each reading of the clock.
#if defined(__EMSCRIPTEN__)
constexpr bool kOnlyWaitsWait = true;
#else
// Outside the page, Now keeps pace itself, and a stopped watched replay waits for the close box.
constexpr bool kOnlyWaitsWait = false;
#endif

// Reads the decimal number right after `label` in `text`.
bool NumberAfter(const std::string& text, const std::string& label, int& out) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) {
        return false;
    }
    std::size_t i = at + label.size();
    // A digit must follow the label directly. A space, a sign or the end of the text gives false
    // and leaves the output untouched.
    if (i >= text.size() || text[i] < '0' || text[i] > '9') {
        return false;
    }
    long value = 0;
    // The bound is tested before each digit, so at most nine significant digits are taken and the
    // value fits an int: 1234567890 gives 123456789, and the last digit is ignored.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100'000'000; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    out = static_cast<int>(value);
    return true;
}

const char* EndingOf(const ReplayProgress& p) {
    // The last input has a default kind even when none came, so this test must be first.
    if (!p.inputSeen) {
        return "the program quit by itself";
    }
    switch (p.lastInput) {
        case InputEvent::Kind::CloseRequest:
            return "closed at the close box";
        case InputEvent::Kind::QuitRequest:
            return "ended by a quit request";
        default:
            return "the player quit";
    }
}

}  // namespace

bool ParseStatusLine(const std::string& captionUtf8, int& level, int& score) {
    // The level is stored before the score is looked for, so a false result can still have changed
    // it. Callers may use the two numbers only on true.
    return captionUtf8.starts_with("Korvel  ") && NumberAfter(captionUtf8, "第 ", level) &&
           NumberAfter(captionUtf8, "得分: ", score);
}

ReplayingHost::ReplayingHost(std::unique_ptr<Host> inner, std::unique_ptr<Reader> reader,
                             std::string demoName, ReplayPace pace)
    : inner_(std::move(inner)),
      reader_(std::move(reader)),
      demoName_(std::move(demoName)),
      pace_(pace) {}

std::string ReplayingHost::Where() const {
    char text[96];
    // Times count nanoseconds: 1,500,000,000 after the first recorded time prints as 1.500 s.
    // Before any time is read the span is 0.
    const double seconds =
        progress_.timeSeen ? double(progress_.lastTime - progress_.firstTime) / 1e9 : 0.0;
    std::snprintf(text, sizeof text, "step %" PRId64 " (%.3f s, record %" PRIu64 ")",
                  progress_.steps, seconds, reader_->RecordsRead());
    return text;
}

void ReplayingHost::Stop(const std::string& line, int exitCode) {
    // A verification ends at once, and so does either pace in the page. Only a watched replay
    // elsewhere goes on to the loop below, which drops all input but a close or quit request.
    if (pace_ == ReplayPace::AsFastAsItGoes || kOnlyWaitsWait) {
        EndProgram(demoName_ + ": " + line, exitCode);
    }
#if !defined(__EMSCRIPTEN__)
    Report(Trouble::DemoStopped, demoName_ + ": " + line);
    // The windows stay as they are until the player closes them.
    for (;;) {
        const std::optional<InputEvent> event = inner_->WaitForInput(std::nullopt);
        if (event && (event->kind == InputEvent::Kind::CloseRequest ||
                      event->kind == InputEvent::Kind::QuitRequest)) {
            std::exit(exitCode);
        }
    }
#endif
}

void ReplayingHost::Drift(const std::string& what) {
    // A drift inside a chunk whose checksum fails is damage, not a change of the program.
    const std::string where = Where();
    // The place was noted before this check, so the report names the point of the drift even if
    // the reader moves on. Only a damaged chunk changes the verdict; any other status leaves it a
    // drift.
    if (const ReadStatus status = reader_->CheckRestOfChunk(); status == ReadStatus::Damaged) {
        StopAtReaderProblem(status);
    }
    Stop("drifted at " + where + ": " + what, 1);
}

void ReplayingHost::StopAtReaderProblem(ReadStatus status) {
    char summary[96] = "no game step yet";
    if (progress_.steps > 0) {
        std::snprintf(summary, sizeof summary, "%" PRId64 " steps, level %d, score %d",
                      progress_.steps, progress_.level, progress_.score);
    }
    // A cut-short demo is still worth watching, so a watched replay ends with 0, but a
    // verification has not seen the whole run and ends with 1.
    if (status == ReadStatus::CutShort) {
        Stop("cut short (" + reader_->Problem() + "): replayed to its last complete record, " +
                 Where() + ": " + summary,
             pace_ == ReplayPace::AsRecorded ? 0 : 1);
    }
    // Every status other than CutShort is reported as damage and ends with 1 at either pace.
    char offset[48];
    std::snprintf(offset, sizeof offset, " at byte %" PRIu64, reader_->Offset());
    Stop("damaged" + std::string(offset) + " (" + reader_->Problem() + "), after " + Where(), 1);
}

Record ReplayingHost::Take(RecordKind kind, const char* asked) {
    Record record;
    const ReadStatus status = reader_->Next(record);
    if (status != ReadStatus::Ok) {
        StopAtReaderProblem(status);
    }
    // A wait asks for NoInput, yet the recorded wait may have ended with an event, so Input is
    // accepted as well. No other kind has such an alternative.
    const bool either = kind == RecordKind::NoInput && record.kind == RecordKind::Input;
    if (record.kind != kind && !either) {
        if (record.kind == RecordKind::End) {
            Drift(std::string("the program ") + asked + " where the recorded run ended");
        }
        Drift(std::string("the program ") + asked + " where the recording has " + Describe(record));
    }
    return record;
}

void ReplayingHost::PaceTo(Time recorded) {
    if (pace_ != ReplayPace::AsRecorded) {
        return;
    }
    // Carries the recorded offset over to the inner clock: with a first time of 1000, a real start
    // of 5000 and a recorded time of 1400, the target is 5400. Being absolute, it lets a late
    // replay catch up instead of adding delays. The first time must have been read already.
    const Time target = realStart_ + (recorded - progress_.firstTime);
    // An input event can end the wait early, so the clock is asked again. Events other than a
    // close or quit request are dropped.
    while (inner_->Now() < target) {
        const std::optional<InputEvent> event = inner_->WaitForInput(target);
        if (event && (event->kind == InputEvent::Kind::CloseRequest ||
                      event->kind == InputEvent::Kind::QuitRequest)) {
            std::exit(0);
        }
    }
}

Time ReplayingHost::Now() {
    const Record r = Take(RecordKind::Time, "asked for the time");
    // The first recorded time fixes both ends of the pacing and makes a pixel check due at once.
    // Until then there is no base to pace from, which is why the waits test timeSeen.
    if (!progress_.timeSeen) {
        progress_.timeSeen = true;
        progress_.firstTime = r.time;
        nextPixelCheck_ = r.time;
        realStart_ = inner_->Now();
    }
    progress_.lastTime = r.time;
    if (!kOnlyWaitsWait) {
        PaceTo(r.time);
    }
    return r.time;
}

std::int64_t ReplayingHost::WallClockSeconds() {
    return Take(RecordKind::WallClock, "asked for the calendar time").value;
}

std::optional<InputEvent> ReplayingHost::WaitForInput(std::optional<Time> deadline) {
    const Record r = Take(RecordKind::NoInput, "waited for input");
    if (kOnlyWaitsWait && progress_.timeSeen) {
        // The wait ended at its deadline, or at the event, which came after the last time read.
        PaceTo(r.kind == RecordKind::NoInput && deadline ? *deadline : progress_.lastTime);
    }
    // The answer comes from the record alone, so the player's live input never reaches the
    // program.
    if (r.kind == RecordKind::NoInput) {
        return std::nullopt;
    }
    progress_.lastInput = r.event.kind;
    progress_.inputSeen = true;
    return r.event;
}

void ReplayingHost::Block(Time duration) {
    // The recorded times already hold the wait (the page keeps pace here, see above).
    if (kOnlyWaitsWait && progress_.timeSeen) {
        PaceTo(progress_.lastTime + duration);
    }
}

// The recorded size is given whatever screen the inner host has, so the program works from the
// same numbers as in the recorded run.
SIZE ReplayingHost::ScreenSize() {
    const Record r = Take(RecordKind::ScreenSize, "asked for the screen size");
    return SIZE{r.x, r.y};
}

POINT ReplayingHost::CursorPosition() {
    const Record r = Take(RecordKind::Cursor, "asked for the cursor position");
    return POINT{r.x, r.y};
}

SurfaceId ReplayingHost::Inner(SurfaceId recorded) const {
    const auto found = surfaces_.find(recorded);
    // Zero means that no inner window is known for the id. Callers then skip the inner call, but
    // their checks against the recording still run.
    return found == surfaces_.end() ? 0 : found->second;
}

SurfaceId ReplayingHost::CreateSurface(const SurfaceSpec& setup) {
    const Record r = Take(RecordKind::SurfaceCreated, "opened a window");
    const SurfaceId recorded = static_cast<SurfaceId>(r.value);
    // Only ids in use count as duplicates, since DestroySurface erases its entry and so frees the
    // id.
    if (surfaces_.contains(recorded)) {
        Stop("damaged: window id " + std::to_string(recorded) + " given out twice", 1);
    }
    // The program gets the recorded id, because later records name windows by it. If the demo says
    // 3 and the inner host gives 1, the map holds 3 -> 1 and the program sees 3.
    surfaces_[recorded] = inner_->CreateSurface(setup);
    captions_[recorded] = setup.titleUtf8;
    return recorded;
}

// Like showing, moving, raising and setting an icon, this takes no record, so the demo does not
// check when it happens.
void ReplayingHost::DestroySurface(SurfaceId id) {
    if (const SurfaceId inner = Inner(id)) {
        inner_->DestroySurface(inner);
    }
    surfaces_.erase(id);
    captions_.erase(id);
}

void ReplayingHost::ShowSurface(SurfaceId id, bool visible) {
    if (const SurfaceId inner = Inner(id)) {
        inner_->ShowSurface(inner, visible);
    }
}

void ReplayingHost::MoveSurface(SurfaceId id, int clientX, int clientY) {
    if (const SurfaceId inner = Inner(id)) {
        inner_->MoveSurface(inner, clientX, clientY);
    }
}

void ReplayingHost::SetSurfaceTitle(SurfaceId id, const std::string& titleUtf8) {
    const Record r = Take(RecordKind::Caption, "set a caption");
    // Only the first kMaxCaption bytes are compared, though the inner window gets the full
    // caption. The right text on the wrong window is a drift too.
    if (r.text != titleUtf8.substr(0, kMaxCaption) || r.surface != id) {
        Drift("the caption \"" + titleUtf8 + "\" where the recording has \"" + r.text + "\"");
    }
    captions_[id] = titleUtf8;
    int level = 0, score = 0;
    if (ParseStatusLine(titleUtf8, level, score)) {
        // Every status line counts, even one that repeats the last. The caption was checked first,
        // so a drifting one is not counted as a step.
        ++progress_.steps;
        progress_.level = level;
        progress_.score = score;
    }
    if (const SurfaceId inner = Inner(id)) {
        inner_->SetSurfaceTitle(inner, titleUtf8);
    }
}

void ReplayingHost::SetSurfaceIcon(SurfaceId id, int width, int height,
                                   std::span<const std::uint32_t> pixels) {
    if (const SurfaceId inner = Inner(id)) {
        inner_->SetSurfaceIcon(inner, width, height, pixels);
    }
}

void ReplayingHost::RaiseSurface(SurfaceId id) {
    if (const SurfaceId inner = Inner(id)) {
        inner_->RaiseSurface(inner);
    }
}

void ReplayingHost::CheckPixels(SurfaceId id, const Surface& pixels) {
    // This decides whether a record is taken at all, so it must agree with the recording's own
    // rhythm, or the next Take meets the wrong kind. One due time serves all windows.
    if (!progress_.timeSeen || progress_.lastTime < nextPixelCheck_) {
        return;
    }
    // The next check counts from this one, not from when it was due: with an interval of 100, a
    // check due at 100 but made at 130 puts the next at 230.
    nextPixelCheck_ = progress_.lastTime + kHashInterval;
    const Record r = Take(RecordKind::PixelHash, "showed its window");
    const std::uint64_t hash = HashPixels(pixels);
    if (r.surface != id || r.width != pixels.width || r.height != pixels.height || r.hash != hash) {
        // Starting from the recorded record keeps both descriptions in the same form, so the
        // report differs only where the pixels do.
        Record now = r;
        now.width = pixels.width;
        now.height = pixels.height;
        now.hash = hash;
        Drift("the window's " + Describe(now) + " where the recording has " + Describe(r));
    }
    ++progress_.hashesCompared;
}

void ReplayingHost::Present(SurfaceId id, const Surface& pixels, const RECT& changed) {
    // The check comes first, so a frame that drifts is never passed to the inner host.
    CheckPixels(id, pixels);
    if (const SurfaceId inner = Inner(id)) {
        inner_->Present(inner, pixels, changed);
    }
}

void ReplayingHost::PresentParts(SurfaceId id, const Surface& pixels, std::span<const RECT> parts) {
    CheckPixels(id, pixels);
    if (const SurfaceId inner = Inner(id)) {
        inner_->PresentParts(inner, pixels, parts);
    }
}

bool ReplayingHost::PlaySound(const SoundRequest& request) {
    const Record r = Take(RecordKind::Sound, "played a sound");
    Record now = r;
    now.resourceId = request.resourceId;
    now.mode = request.mode;
    if (r.resourceId != request.resourceId || r.mode != request.mode) {
        Drift(Describe(now) + " where the recording has " + Describe(r));
    }
    inner_->PlaySound(request);
    // The program gets the recorded result, not the inner host's, so it takes the same branch even
    // where the sound plays differently.
    return r.succeeded;
}

bool ReplayingHost::OpenUrl(const std::string& url) {
    const Record r = Take(RecordKind::Url, "opened a web address");
    // Only the first kMaxUrl bytes are compared, as with captions.
    if (r.text != url.substr(0, kMaxUrl)) {
        Drift("the address " + url + " where the recording has " + r.text);
    }
    // A replay shows the run; it does not open the player's browser again.
    if (pace_ == ReplayPace::AsFastAsItGoes) {
        inner_->OpenUrl(url);
    }
    return r.succeeded;
}

int ReplayingHost::Finish(int exitCode) {
    Record end;
    // The end is read without Take, so that a mismatch can name the exit code the program ended
    // with.
    ReadStatus status = reader_->Next(end);
    if (status != ReadStatus::Ok) {
        StopAtReaderProblem(status);
    }
    if (end.kind != RecordKind::End) {
        Drift("the program ended (exit code " + std::to_string(exitCode) +
              ") where the recording has " + Describe(end));
    }
    if (end.value != exitCode) {
        Drift("the program ended with exit code " + std::to_string(exitCode) +
              " where the recording has " + std::to_string(end.value));
    }
    Record after;
    // One more read confirms that nothing follows the end record. The reader must now answer End,
    // so damage or a cut after that record still fails the replay.
    status = reader_->Next(after);
    if (status == ReadStatus::Ok) {
        Drift("the recording goes on after its end");  // never: the reader refuses it
    }
    if (status != ReadStatus::End) {
        StopAtReaderProblem(status);
    }
    // Only a verification prints this line, and only after every check has passed. A watched
    // replay ends silently with the same exit code.
    if (pace_ == ReplayPace::AsFastAsItGoes) {
        const double seconds =
            progress_.timeSeen ? double(progress_.lastTime - progress_.firstTime) / 1e9 : 0.0;
        std::printf("korvel: %s: verified: %" PRId64
                    " steps, level %d, score %d, %.1f s of play; %s (exit code %d); %d pixel "
                    "checks matched\n",
                    demoName_.c_str(), progress_.steps, progress_.level, progress_.score, seconds,
                    EndingOf(progress_), exitCode, progress_.hashesCompared);
        std::fflush(stdout);
    }
    return exitCode;
}

}  // namespace win32::host::demo
