/*
 * Answers the program from the records of a demo, taken in order: a call that has a record goes
 * through Take(), which stops the replay when the next record is of another kind. What the program
 * shows is compared with the demo and then passed to the inner host under that host's own window
 * ids. The last recorded time decides when pixel checks fall due. In a watched replay PaceTo()
 * holds the program back against the inner clock, and the player's keys change only the anchors,
 * speed and hold state it works from. Finish() comes last, as it expects the demo to be used up.
 */
#include "win32/demo/replaying_host.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "win32/kernel/codepage.h"
#include "win32/report.h"
#include "win32/win32.h"

namespace win32::host::demo {
namespace {

// In the page, a call of the seam that can wait makes every function that calls it one that
// Asyncify must instrument (the build keeps that list exact): there only the waits wait. A stop
// ends the program (its windows stay on the page as they were, its line on the page's bar),
// and a paced replay keeps pace in the program's waits, not in each reading of the clock.
#if defined(__EMSCRIPTEN__)
constexpr bool kOnlyWaitsWait = true;
#else
constexpr bool kOnlyWaitsWait = false;
#endif

// Finds the first speed in the table that is at least `quarters`, then moves `by` entries and
// stays inside the table. FasterThan(4, 1) gives 8, FasterThan(3, 0) gives 4, FasterThan(1, -1)
// stays at 1 and FasterThan(100, 0) gives 32.
int FasterThan(int quarters, int by) {
    int at = 0;
    while (at + 1 < static_cast<int>(std::size(kReplaySpeeds)) && kReplaySpeeds[at] < quarters) {
        ++at;
    }
    at = std::clamp(at + by, 0, static_cast<int>(std::size(kReplaySpeeds)) - 1);
    return kReplaySpeeds[at];
}

const char* EndingOf(const ReplayProgress& p) {
    // Tested first because lastInput holds a default kind until an event has been replayed.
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

// Takes an entry of kReplaySpeeds: 16 quarters give "4x", 2 give "1/2x" and 1 gives "1/4x".
std::string ReplaySpeedText(int quarters) {
    if (quarters % kRecordedSpeed == 0) {
        return std::to_string(quarters / kRecordedSpeed) + "x";
    }
    return quarters == 2 ? "1/2x" : "1/4x";
}

ReplayingHost::ReplayingHost(std::unique_ptr<Host> inner, std::unique_ptr<Reader> reader,
                             std::string demoName, ReplayPace pace, ProgramCaptions captions)
    : ForwardingHost(std::move(inner)),
      reader_(std::move(reader)),
      demoName_(std::move(demoName)),
      pace_(pace),
      captions_(captions) {}

Time ReplayingHost::PlayedTime() const {
    return progress_.timeSeen ? progress_.lastTime - progress_.firstTime : 0;
}

std::string ReplayingHost::Where() const {
    char text[96];
    std::snprintf(text, sizeof text, "step %" PRId64 " (%s s, record %" PRIu64 ")", progress_.steps,
                  SecondsText(PlayedTime(), 3).c_str(), reader_->RecordsRead());
    return text;
}

// Callers rely on this not returning, as they go on to use the record they checked. A
// verification, and any replay in the page, ends at once; elsewhere a watched replay drops all
// input but a close or quit request and then exits with `exitCode`.
void ReplayingHost::Stop(const std::string& line, int exitCode) {
    if (pace_ == ReplayPace::AsFastAsItGoes || kOnlyWaitsWait) {
        EndProgram(demoName_ + ": " + line, exitCode);
    }
#if !defined(__EMSCRIPTEN__)
    Report(Trouble::DemoStopped, demoName_ + ": " + line);
    // The windows stay as they are until the player closes them.
    for (;;) {
        const std::optional<InputEvent> event = Inner().WaitForInput(std::nullopt);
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
    // Where() was taken before this call, so the line names the place of the drift whatever the
    // check does to the reader. A status other than Damaged still counts as a drift.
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
    // A demo that was cut short is still worth watching, so a watched replay ends with 0 here,
    // while a verification fails with 1.
    if (status == ReadStatus::CutShort) {
        Stop("cut short (" + reader_->Problem() + "): replayed to its last complete record, " +
                 Where() + ": " + summary,
             pace_ == ReplayPace::AsRecorded ? 0 : 1);
    }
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
    // An input wait is asked for as NoInput but may have been answered by an event, so the caller
    // must look at the kind of the record it gets. No other call accepts two kinds.
    const bool either = kind == RecordKind::NoInput && record.kind == RecordKind::Input;
    if (record.kind != kind && !either) {
        if (record.kind == RecordKind::End) {
            Drift(std::string("the program ") + asked + " where the recorded run ended");
        }
        Drift(std::string("the program ") + asked + " where the recording has " + Describe(record));
    }
    return record;
}

// Zero or less keeps the recorded speed, and a value between two entries goes up to the next one.
// The anchors are not moved, so this belongs before the first reading of the clock.
void ReplayingHost::StartAtSpeed(int quarters) {
    if (quarters > 0) {
        speed_ = FasterThan(quarters, 0);
    }
}

void ReplayingHost::ShowControlsWith(std::function<void(const std::string& state)> show) {
    showControls_ = std::move(show);
}

// Turns real time since the anchor into recorded time. With anchors at 10 s recorded and 100 s
// real and a speed of 8 quarters, an inner clock of 103 s gives 10 + 3 * 8 / 4 = 16 s. Multiplying
// first keeps the whole-number division from losing the slower speeds.
Time ReplayingHost::RecordedNow() {
    if (hold_ != Hold::Playing) {
        return recordedAnchor_;
    }
    // Never past the time waited for: a replay that fell behind does not race on after it.
    return std::min(pacingTo_,
                    recordedAnchor_ + (Inner().Now() - realAnchor_) * speed_ / kRecordedSpeed);
}

void ReplayingHost::PaceTo(Time recorded) {
    if (pace_ != ReplayPace::AsRecorded) {
        return;
    }
    // The goal never moves back, so a later call with an earlier time cannot pull RecordedNow()
    // behind what was already reached.
    pacingTo_ = std::max(pacingTo_, recorded);
    for (;;) {
        switch (hold_) {
            case Hold::Stepping:
            case Hold::StepShown:
                return;  // as fast as it goes to the step's end
            case Hold::Paused:
                WaitForControl(std::nullopt);
                continue;
            case Hold::Playing:
                break;
        }
        // The reverse of RecordedNow(): 6 s of recording at 2 quarters take 6 * 4 / 2 = 12 s of
        // real time. It is worked out anew on each turn, because a key handled during the wait may
        // have changed the anchors or the speed.
        const Time target = realAnchor_ + (recorded - recordedAnchor_) * kRecordedSpeed / speed_;
        if (Inner().Now() >= target) {
            return;
        }
        WaitForControl(target);
    }
}

void ReplayingHost::WaitForControl(std::optional<Time> deadline) {
    if (const std::optional<InputEvent> event = Inner().WaitForInput(deadline)) {
        Control(*event);
    }
}

void ReplayingHost::Control(const InputEvent& event) {
    if (event.kind == InputEvent::Kind::CloseRequest ||
        event.kind == InputEvent::Kind::QuitRequest) {
        std::exit(0);
    }
    if (event.kind != InputEvent::Kind::KeyDown) {
        return;
    }
    const unsigned key = event.virtualKey;
    const Time now = Inner().Now();
    if (key == VK_SPACE) {
        if (hold_ == Hold::Playing) {
            // Must come before hold_ changes: once the replay is not playing, RecordedNow() only
            // returns the old anchor.
            recordedAnchor_ = RecordedNow();
            hold_ = Hold::Paused;
        } else {
            // A step under way is left to end first: the replay goes on from there.
            if (hold_ == Hold::Stepping || hold_ == Hold::StepShown) {
                // Stepping ran ahead without moving the anchor, so the anchor is brought up to the
                // time already reached; otherwise the replay would wait for that stretch again.
                recordedAnchor_ = pacingTo_;
            }
            hold_ = Hold::Playing;
            realAnchor_ = now;
        }
    } else if (key == VK_OEM_PLUS || key == VK_ADD || key == VK_OEM_MINUS || key == VK_SUBTRACT) {
        const bool faster = key == VK_OEM_PLUS || key == VK_ADD;
        // Time played so far is settled at the old speed before the new one applies. Going from 1x
        // to 2x after 10 s without this would count those 10 s as 20. While paused, the recorded
        // anchor keeps its value.
        recordedAnchor_ = RecordedNow();
        realAnchor_ = now;
        speed_ = FasterThan(speed_, faster ? 1 : -1);
    } else if ((key == VK_OEM_PERIOD || key == VK_DECIMAL) && hold_ == Hold::Paused) {
        // Counted from the steps already seen: after 41 steps, the replay runs until the 42nd
        // status line.
        stepTarget_ = progress_.steps + 1;
        hold_ = Hold::Stepping;
        return;  // the caption still says paused
    } else {
        return;
    }
    ShowControls();
}

void ReplayingHost::HoldAfterStep(std::optional<Time> until) {
    // A look for input that waits for nothing comes before the step is painted.
    if (hold_ != Hold::StepShown || (until && *until <= progress_.lastTime)) {
        return;
    }
    hold_ = Hold::Paused;
    // No pace was kept during the step, so both values are set to where the program now stands,
    // and resuming starts from there.
    recordedAnchor_ = pacingTo_ = progress_.lastTime;
    // Space leaves this loop by playing on, and '.' leaves it by starting another step; a change
    // of speed stays in it.
    while (hold_ == Hold::Paused) {
        WaitForControl(std::nullopt);
    }
}

// The program's own caption, with the state added only for the main window when it is paused or
// off the recorded speed: "Level 3" at 2x while paused becomes "Level 3  [replay paused, 2x]".
// With showControls_ set, the caption stays plain.
std::string ReplayingHost::CaptionShown(SurfaceId id) const {
    const auto found = shownCaptions_.find(id);
    const std::string caption = found == shownCaptions_.end() ? "" : found->second;
    if (id != mainSurface_ || showControls_ ||
        (hold_ == Hold::Playing && speed_ == kRecordedSpeed)) {
        return caption;
    }
    return caption + "  [replay " + (hold_ == Hold::Playing ? "" : "paused, ") +
           ReplaySpeedText(speed_) + "]";
}

void ReplayingHost::ShowControls() {
    if (showControls_) {
        showControls_((hold_ == Hold::Playing ? "" : "paused, ") + ReplaySpeedText(speed_));
        return;
    }
    // Zero before the main window opens or after it is destroyed, and then there is nothing to
    // label. The title goes straight to the inner host, since SetSurfaceTitle() would take a
    // caption record.
    if (const SurfaceId inner = InnerSurface(mainSurface_)) {
        Inner().SetSurfaceTitle(inner, CaptionShown(mainSurface_));
    }
}

Time ReplayingHost::Now() {
    const Record r = Take(RecordKind::Time, "asked for the time");
    if (!progress_.timeSeen) {
        progress_.timeSeen = true;
        progress_.firstTime = r.time;
        nextPixelCheck_ = r.time;
        // The first recorded time is tied to the present moment, so time spent before it, such as
        // loading, does not count as lag.
        realAnchor_ = Inner().Now();
        recordedAnchor_ = pacingTo_ = r.time;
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
    // Comes before the next record is taken, so a finished step stays on the screen while the
    // replay is paused.
    HoldAfterStep(deadline);
    const Record r = Take(RecordKind::NoInput, "waited for input");
    if (kOnlyWaitsWait && progress_.timeSeen) {
        // The wait ended at its deadline, or at the event, which came after the last time read.
        PaceTo(r.kind == RecordKind::NoInput && deadline ? *deadline : progress_.lastTime);
    }
    if (r.kind == RecordKind::NoInput) {
        return std::nullopt;
    }
    progress_.lastInput = r.event.kind;
    progress_.inputSeen = true;
    // The program gets the recorded event; the player's real input goes to Control() and never
    // comes this way.
    return r.event;
}

void ReplayingHost::Block(Time duration) {
    // Takes no record, to match the recorder, which writes none for a block.
    HoldAfterStep(progress_.lastTime + duration);
    // The recorded times already hold the wait (the page keeps pace here, see above).
    if (kOnlyWaitsWait && progress_.timeSeen) {
        PaceTo(progress_.lastTime + duration);
    }
}

SIZE ReplayingHost::ScreenSize() {
    const Record r = Take(RecordKind::ScreenSize, "asked for the screen size");
    return SIZE{r.x, r.y};
}

POINT ReplayingHost::CursorPosition() {
    const Record r = Take(RecordKind::Cursor, "asked for the cursor position");
    return POINT{r.x, r.y};
}

// The page scales its desktop to the window; every other host's screen limits it.
bool ReplayingHost::ScreenLimitsWindows() {
    return recordedOn_ != "web";
}

SurfaceId ReplayingHost::InnerSurface(SurfaceId recorded) {
    const auto found = surfaces_.find(recorded);
    return found == surfaces_.end() ? 0 : found->second;
}

SurfaceId ReplayingHost::CreateSurface(const SurfaceSpec& setup) {
    const Record r = Take(RecordKind::SurfaceCreated, "opened a window");
    const SurfaceId recorded = static_cast<SurfaceId>(r.value);
    // A second entry would replace the first window's mapping. An id may come back after
    // DestroySurface() has removed it.
    if (surfaces_.contains(recorded)) {
        Stop("damaged: window id " + std::to_string(recorded) + " given out twice", 1);
    }
    if (mainSurface_ == 0) {
        mainSurface_ = recorded;
    }
    // Stored before CaptionShown() is called, which looks the caption up here.
    shownCaptions_[recorded] = setup.titleUtf8;
    SurfaceSpec shown = setup;
    shown.titleUtf8 = CaptionShown(recorded);
    surfaces_[recorded] = Inner().CreateSurface(shown);
    // The program works with the recorded id, so later caption and pixel records can be compared
    // by id; surfaces_ leads from it to the real window.
    return recorded;
}

void ReplayingHost::DestroySurface(SurfaceId id) {
    // Forwarded before the entries are erased, so that InnerSurface() can still translate the id
    // during the call.
    ForwardingHost::DestroySurface(id);
    surfaces_.erase(id);
    shownCaptions_.erase(id);
}

void ReplayingHost::SetSurfaceTitle(SurfaceId id, const std::string& titleUtf8) {
    const Record r = Take(RecordKind::Caption, "set a caption");
    // Compares at most kMaxCaption bytes of the caption, and the program's own text, without the
    // replay's addition.
    if (r.text != titleUtf8.substr(0, kMaxCaption) || r.surface != id) {
        Drift("the caption \"" + titleUtf8 + "\" where the recording has \"" + r.text + "\"");
    }
    ++progress_.captionsMatched;
    shownCaptions_[id] = titleUtf8;
    int level = 0, score = 0;
    // The caption reader gets GBK text, so the UTF-8 caption is converted first. A caption it does
    // not recognise counts as matched but not as a step.
    if (captions_.readStatusLine &&
        captions_.readStatusLine(GbkFromUtf8(titleUtf8).c_str(), &level, &score)) {
        ++progress_.steps;
        progress_.level = level;
        progress_.score = score;
        if (hold_ == Hold::Stepping && progress_.steps >= stepTarget_) {
            // Not paused yet: the status line is set before the frame is painted, so the pause
            // waits for the program's next real wait in HoldAfterStep().
            hold_ = Hold::StepShown;
        }
    }
    ForwardingHost::SetSurfaceTitle(id, CaptionShown(id));
}

void ReplayingHost::CheckPixels(SurfaceId id, const Surface& pixels) {
    // This test and the step to the next check must stay the same as in
    // RecordingHost::CheckPixels(). If one side checked at a different call, the next record would
    // be of the wrong kind and the replay would report a drift.
    if (!progress_.timeSeen || progress_.lastTime < nextPixelCheck_) {
        return;
    }
    nextPixelCheck_ = progress_.lastTime + kHashInterval;
    const Record r = Take(RecordKind::PixelHash, "showed its window");
    const std::uint64_t hash = HashPixels(pixels);
    if (r.surface != id || r.width != pixels.width || r.height != pixels.height || r.hash != hash) {
        // Starts as a copy of the recorded check, so both descriptions in the message have the
        // same form and differ in the size or hash that changed.
        Record now = r;
        now.width = pixels.width;
        now.height = pixels.height;
        now.hash = hash;
        Drift("the window's " + Describe(now) + " where the recording has " + Describe(r));
    }
    ++progress_.hashesMatched;
}

void ReplayingHost::Present(SurfaceId id, const Surface& pixels, const RECT& changed) {
    CheckPixels(id, pixels);
    ForwardingHost::Present(id, pixels, changed);
}

void ReplayingHost::PresentParts(SurfaceId id, const Surface& pixels, std::span<const RECT> parts) {
    CheckPixels(id, pixels);
    ForwardingHost::PresentParts(id, pixels, parts);
}

bool ReplayingHost::PlaySound(const SoundRequest& request) {
    const Record r = Take(RecordKind::Sound, "played a sound");
    Record now = r;
    now.resourceId = request.resourceId;
    now.mode = request.mode;
    if (r.resourceId != request.resourceId || r.mode != request.mode) {
        Drift(Describe(now) + " where the recording has " + Describe(r));
    }
    Inner().PlaySound(request);
    // The program gets the recorded outcome, whatever the inner host made of the sound, so that it
    // takes the same path as in the recorded run.
    return r.succeeded;
}

bool ReplayingHost::OpenUrl(const std::string& url) {
    const Record r = Take(RecordKind::Url, "opened a web address");
    if (r.text != url.substr(0, kMaxUrl)) {
        Drift("the address " + url + " where the recording has " + r.text);
    }
    // A replay shows the run; it does not open the player's browser again.
    if (pace_ == ReplayPace::AsFastAsItGoes) {
        Inner().OpenUrl(url);
    }
    return r.succeeded;
}

// Expects two things in turn: an End record with the same exit code, then the reader's End status,
// which says that nothing follows. Only a verification prints the closing line.
int ReplayingHost::Finish(int exitCode) {
    Record end;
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
    status = reader_->Next(after);
    if (status == ReadStatus::Ok) {
        Drift("the recording goes on after its end");  // never: the reader refuses it
    }
    if (status != ReadStatus::End) {
        StopAtReaderProblem(status);
    }
    if (pace_ == ReplayPace::AsFastAsItGoes) {
        std::printf("korvel: %s: verified: %" PRId64
                    " steps, level %d, score %d, %s s of play; %s (exit code %d); %d pixel "
                    "checks matched\n",
                    demoName_.c_str(), progress_.steps, progress_.level, progress_.score,
                    SecondsText(PlayedTime(), 1).c_str(), EndingOf(progress_), exitCode,
                    progress_.hashesMatched);
        std::fflush(stdout);
    }
    return exitCode;
}

}  // namespace win32::host::demo
