// A host that replays a demo: the program gets back, call by call, what it got in the recorded
// run, and every check in the demo is compared with what it shows now. Whatever it shows goes to
// the host underneath: the headless host for a verification (virtual time, as fast as it goes),
// the real one for watching (paced at the recording's own speed; the player's input is dropped,
// apart from the close box, which ends the replay with exit code 0).
//
// A drift, damage or the end of a cut-short demo stops the replay: a verification says so in one
// line and exits with code 1; a watched replay says so on stderr and keeps its windows on the
// screen until the close box.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "win32/host/demo/demo_format.h"
#include "win32/host/host.h"

namespace win32::host::demo {

enum class ReplayPace {
    AsFastAsItGoes,  // a verification: no waiting at all
    AsRecorded,      // watching in a real window
};

// What the replay has seen so far, for its closing line.
struct ReplayProgress {
    std::int64_t steps = 0;  // status-line captions: one per game step
    int level = 0;           // from the last status line (0: none yet)
    int score = 0;
    Time firstTime = 0;
    Time lastTime = 0;
    bool timeSeen = false;
    InputEvent::Kind lastInput = InputEvent::Kind::MouseMove;
    bool inputSeen = false;
    int hashesCompared = 0;  // pixel checks compared with the window's pixels
};

// "Korvel  第 3 关  得分: 230  进度: 3/10" gives level 3, score 230; false for other captions.
bool ParseStatusLine(const std::string& captionUtf8, int& level, int& score);

class ReplayingHost final : public Host {
public:
    ReplayingHost(std::unique_ptr<Host> inner, std::unique_ptr<Reader> reader, std::string demoName,
                  ReplayPace pace);

    // WinMain returned `exitCode`: checks it against the demo's end, prints the closing line of
    // a verification, and returns the exit code the program should end with.
    int Finish(int exitCode);
    const ReplayProgress& Progress() const { return progress_; }

    Time Now() override;
    std::int64_t WallClockSeconds() override;
    std::optional<InputEvent> WaitForInput(std::optional<Time> deadline) override;
    void Block(Time duration) override;
    SIZE ScreenSize() override;
    POINT CursorPosition() override;
    SurfaceId CreateSurface(const SurfaceSpec& setup) override;
    void DestroySurface(SurfaceId id) override;
    void ShowSurface(SurfaceId id, bool visible) override;
    void MoveSurface(SurfaceId id, int clientX, int clientY) override;
    void SetSurfaceTitle(SurfaceId id, const std::string& titleUtf8) override;
    void SetSurfaceIcon(SurfaceId id, int width, int height,
                        std::span<const std::uint32_t> pixels) override;
    void RaiseSurface(SurfaceId id) override;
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
    void CheckPixels(SurfaceId id, const Surface& pixels);
    SurfaceId Inner(SurfaceId recorded) const;
    std::string Where() const;

    std::unique_ptr<Host> inner_;
    std::unique_ptr<Reader> reader_;
    std::string demoName_;
    ReplayPace pace_;
    std::map<SurfaceId, SurfaceId> surfaces_;  // recorded id -> the inner host's
    ReplayProgress progress_;
    Time nextPixelCheck_ = 0;
    Time realStart_ = 0;  // the inner clock when the first recorded time was given
    std::map<SurfaceId, std::string> captions_;  // recorded id -> its caption now
};

}  // namespace win32::host::demo
