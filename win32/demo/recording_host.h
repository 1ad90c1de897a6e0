// A host that records: it wraps the real host, hands the program whatever the real host answers
// (times rounded down to milliseconds, the unit a demo keeps) and writes each answer to the
// demo, with checks of what the program shows: each caption, the window's pixels now and then.
// Every other call goes to the real host as it is.
//
// A write that fails (a full disk) is told once, when the flush that met it happens, with the
// system's reason; the program plays on and the demo keeps what was written before.
#pragma once

#include <memory>
#include <string>

#include "win32/demo/demo_format.h"
#include "win32/demo/forwarding_host.h"

namespace win32::host::demo {

class RecordingHost final : public ForwardingHost {
public:
    // `demoName` names the demo in the line that tells of a failed write ("the demo 'run.kdemo'").
    RecordingHost(std::unique_ptr<Host> inner, std::unique_ptr<Writer> writer,
                  std::string demoName = "the demo");

    // The run is over (WinMain returned `exitCode`): the end record, the last flush. False
    // when the demo could not be written in full (then told already).
    bool Finish(int exitCode);
    // Hands what is recorded so far to the file (before a test harness ends the process).
    void Flush();

    Time Now() override;
    std::int64_t WallClockSeconds() override;
    std::optional<InputEvent> WaitForInput(std::optional<Time> deadline) override;
    void Block(Time duration) override;
    SIZE ScreenSize() override;
    POINT CursorPosition() override;
    SurfaceId CreateSurface(const SurfaceSpec& setup) override;
    void SetSurfaceTitle(SurfaceId id, const std::string& titleUtf8) override;
    void Present(SurfaceId id, const Surface& pixels, const RECT& changed) override;
    void PresentParts(SurfaceId id, const Surface& pixels, std::span<const RECT> parts) override;
    bool PlaySound(const SoundRequest& request) override;
    bool OpenUrl(const std::string& url) override;

private:
    // Flushes when the last flush is a second old, or when the coming wait might make it so.
    void FlushBeforeWaiting(std::optional<Time> until);
    void CheckPixels(SurfaceId id, const Surface& pixels);
    // Says once, on the first failed write, how much of the run the demo holds, and why.
    void TellOfFailedWrite();

    std::unique_ptr<Writer> writer_;
    std::string demoName_;
    Time firstTime_ = 0;  // the first time handed to the program
    bool failureTold_ = false;
    Time lastFlush_ = 0;  // on the inner host's clock
    Time lastTime_ = 0;   // the last time handed to the program
    Time nextPixelCheck_ = 0;
    bool timeSeen_ = false;
};

}  // namespace win32::host::demo
