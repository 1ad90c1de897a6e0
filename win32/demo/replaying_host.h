// A host that replays a demo: the program gets back, call by call, what it got in the recorded
// run, and every check in the demo is compared with what it shows now. Whatever it shows goes to
// the host underneath: the headless host for a verification (virtual time, as fast as it goes),
// the real one for watching (paced at the recording's own speed; the player's input is dropped,
// apart from the close box, which ends the replay with exit code 0, and the replay's controls).
//
// The controls of a watched replay: Space pauses and resumes, + and - step the speed through
// 1/4x to 8x, and . runs one game step while paused. They change only the pace: the program
// gets the same answers and every check is compared as in a straight replay. The speed and a
// pause are shown after the main window's caption on the host (the checked caption is the
// program's own), or where the host's owner chooses (ShowControlsWith).
//
// A drift, damage or the end of a cut-short demo stops the replay: a verification says so in one
// line and exits with code 1; a watched replay says so on stderr and keeps its windows on the
// screen until the close box.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "win32/demo/demo_format.h"
#include "win32/demo/forwarding_host.h"
#include "win32/demo/program_captions.h"

namespace win32::host::demo {

enum class ReplayPace {
    AsFastAsItGoes,  // a verification: no waiting at all
    AsRecorded,      // watching in a real window
};

// The speeds of a watched replay, in quarters of the recorded speed: 1/4x to 8x.
constexpr int kReplaySpeeds[] = {1, 2, 4, 8, 16, 32};
constexpr int kRecordedSpeed = 4;
// "1/4x", "1/2x", "1x", "2x", "4x", "8x".
std::string ReplaySpeedText(int quarters);

// What the replay has seen so far, for its closing line.
struct ReplayProgress {
    std::int64_t steps = 0;  // status-line captions: one per game step (ProgramCaptions)
    int level = 0;           // from the last status line (0: none yet)
    int score = 0;
    Time firstTime = 0;
    Time lastTime = 0;
    bool timeSeen = false;
    InputEvent::Kind lastInput = InputEvent::Kind::MouseMove;
    bool inputSeen = false;
    int captionsMatched = 0;
    int hashesMatched = 0;  // pixel checks compared with the window's pixels, all matched
};

class ReplayingHost final : public ForwardingHost {
public:
    // `captions` reads the program's captions for the closing line's steps, level and score
    // (none read without it).
    ReplayingHost(std::unique_ptr<Host> inner, std::unique_ptr<Reader> reader, std::string demoName,
                  ReplayPace pace, ProgramCaptions captions = {});

    // WinMain returned `exitCode`: checks it against the demo's end, prints the closing line of
    // a verification, and returns the exit code the program should end with.
    int Finish(int exitCode);
    const ReplayProgress& Progress() const { return progress_; }
    // The host the demo was recorded on (its header's `hostName`), whose answers the replay
    // gives where a call is a property of the host rather than a recorded read.
    void RecordedOn(const std::string& hostName) { recordedOn_ = hostName; }
    // The speed a watched replay starts at, one of kReplaySpeeds (0: as recorded).
    void StartAtSpeed(int quarters);
    // Hands the state of the controls ("2x", "paused, 1x") to `show` at each change, instead of
    // adding it to the main window's caption.
    void ShowControlsWith(std::function<void(const std::string& state)> show);

    Time Now() override;
    std::int64_t WallClockSeconds() override;
    std::optional<InputEvent> WaitForInput(std::optional<Time> deadline) override;
    void Block(Time duration) override;
    SIZE ScreenSize() override;
    POINT CursorPosition() override;
    bool ScreenLimitsWindows() override;
    SurfaceId CreateSurface(const SurfaceSpec& setup) override;
    void DestroySurface(SurfaceId id) override;
    void SetSurfaceTitle(SurfaceId id, const std::string& titleUtf8) override;
    void Present(SurfaceId id, const Surface& pixels, const RECT& changed) override;
    void PresentParts(SurfaceId id, const Surface& pixels, std::span<const RECT> parts) override;
    bool PlaySound(const SoundRequest& request) override;
    bool OpenUrl(const std::string& url) override;

private:
    // The next record, which must be of `kind` (or, for an input wait, either answer);
    // `asked` names what the program did, for a drift report. Stops the replay otherwise.
    Record Take(RecordKind kind, const char* asked);
    [[noreturn]] void Drift(const std::string& what);
    [[noreturn]] void Stop(const std::string& line, int exitCode);
    [[noreturn]] void StopAtReaderProblem(ReadStatus status);
    void PaceTo(Time recorded);
    // One of the player's events while a replay is watched: the close box or a control.
    void Control(const InputEvent& event);
    void WaitForControl(std::optional<Time> deadline);
    // At the program's first real wait (until `until`, recorded) after a step run with '.', its
    // frame shown: the replay pauses again.
    void HoldAfterStep(std::optional<Time> until);
    Time RecordedNow();  // where the pace has reached on the recorded clock
    void ShowControls();
    std::string CaptionShown(SurfaceId id) const;
    void CheckPixels(SurfaceId id, const Surface& pixels);
    // The inner host's surface for a recorded id (0: none).
    SurfaceId InnerSurface(SurfaceId recorded) override;
    std::string Where() const;
    Time PlayedTime() const;  // from the first time handed to the program to the last

    std::unique_ptr<Reader> reader_;
    std::string demoName_;
    ReplayPace pace_;
    std::map<SurfaceId, SurfaceId> surfaces_;  // recorded id -> the inner host's
    ReplayProgress progress_;
    Time nextPixelCheck_ = 0;
    // The pace: the recorded time `recordedAnchor_` was due at `realAnchor_` on the inner clock,
    // and the replay runs from there at `speed_` quarters of the recorded speed.
    Time realAnchor_ = 0;
    Time recordedAnchor_ = 0;
    Time pacingTo_ = 0;  // the recorded time the pace is waiting for
    int speed_ = kRecordedSpeed;
    enum class Hold {
        Playing,
        Paused,
        Stepping,   // paused, running to the status line of step `stepTarget_`
        StepShown,  // paused once the program waits
    };
    Hold hold_ = Hold::Playing;
    std::int64_t stepTarget_ = 0;
    SurfaceId mainSurface_ = 0;  // the first window the program opened
    std::function<void(const std::string&)> showControls_;
    ProgramCaptions captions_;
    std::string recordedOn_;
    std::map<SurfaceId, std::string> shownCaptions_;  // recorded id -> its caption now (UTF-8)
};

}  // namespace win32::host::demo
