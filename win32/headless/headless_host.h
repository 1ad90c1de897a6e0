// The headless host: the machine as tests see it. A virtual clock that jumps to the next due
// timer when nothing else is pending, input scripted at virtual times, every window's pixels
// readable, and logs of captions, sounds and opened addresses.
//
//     auto& host = win32::host::InstallHeadless();
//     host.ClickAt(1000 * kMillisecond, 400, 300);        // screen pixels
//     host.At(1500 * kMillisecond, [&] { EXPECT_...; });  // runs inside the program's loop
//     host.StopAt(60'000 * kMillisecond);                 // then the main window gets WM_CLOSE
//     int code = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""),
//     SW_SHOWDEFAULT);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win32/host/host.h"

namespace win32::host {

struct HeadlessOptions {
    int screenWidth = 1024;
    int screenHeight = 768;
    std::int64_t wallClockSeconds = 1'700'000'000;  // what time() answers
    bool audioAvailable = true;                     // false: every PlaySound fails
    bool urlOpenerAvailable = true;                 // false: every OpenUrl fails (still logged)
    // Surfaces from this one on (counting from 1, the first window's) cannot be made:
    // CreateSurface answers 0, as a display that refuses a window. 0: every one can.
    int surfacesFailFrom = 0;
    // 0: the logs keep every entry. Otherwise each log keeps between logLimit / 2 and logLimit
    // of its latest entries, so a run of many virtual hours stays in flat memory.
    std::size_t logLimit = 0;
};

struct SoundLogEntry {
    Time at = 0;  // virtual time of the call
    int resourceId = 0;
    DWORD flags = 0;
    SoundRequest::Mode mode = SoundRequest::Mode::Stop;
    Time length = 0;
};

struct CaptionLogEntry {
    Time at = 0;
    SurfaceId surface = 0;
    std::string titleUtf8;
};

struct UrlLogEntry {
    Time at = 0;
    std::string url;
};

struct CreationLogEntry {
    Time at = 0;  // virtual time at which the surface was created
    SurfaceId surface = 0;
};

struct IconLogEntry {
    SurfaceId surface = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

struct ButtonsLogEntry {
    SurfaceId surface = 0;
    std::vector<RECT> buttons;  // surface pixels
};

class HeadlessHost final : public Host {
public:
    explicit HeadlessHost(HeadlessOptions options = {});
    ~HeadlessHost() override;

    // --- Scripting (times are absolute virtual times; events at equal times keep their order)
    void MoveMouseAt(Time at, int screenX, int screenY);
    void ClickAt(Time at, int screenX, int screenY);  // move there, left down, left up
    void KeyAt(Time at, unsigned virtualKey, bool repeat = false);  // key down then key up
    void KeyDownAt(Time at, unsigned virtualKey, bool repeat = false);
    void KeyUpAt(Time at, unsigned virtualKey);
    void CloseAt(Time at);        // the close box of the topmost decorated surface
    void QuitRequestAt(Time at);  // a signal or the session asks the program to end
    // The desktop brings `surface` to the top and activates it (a click on its taskbar entry).
    void FocusAt(Time at, SurfaceId surface);
    // Runs `check` on the program's thread once the virtual clock reaches `at`, between
    // messages (never in the middle of a handler). `check` may script more input.
    void At(Time at, std::function<void()> check);
    // At `at`, the close box of every remaining decorated surface is pressed; when no window
    // is left to close or nothing is pending, the host ends the run by posting WM_QUIT(0)
    // on behalf of a stuck program and records `StoppedByLimit()`.
    void StopAt(Time at);
    bool StoppedByLimit() const;

    // --- Inspection
    Time VirtualNow() const;
    const std::vector<SoundLogEntry>& SoundLog() const;
    const std::vector<CaptionLogEntry>& CaptionLog() const;
    const std::vector<UrlLogEntry>& UrlLog() const;
    const std::vector<CreationLogEntry>& CreationLog() const;
    const std::vector<IconLogEntry>& IconLog() const;
    const std::vector<ButtonsLogEntry>& ButtonsLog() const;  // each SetSurfaceButtons
    // Runs on every sound request before the host logs and plays it (nullptr: none).
    void OnSound(std::function<void(const SoundRequest&)> hook);
    // The surfaces the host knows, in z-order (bottom first); destroyed ones are gone.
    std::vector<SurfaceId> Surfaces() const;
    // The last pixels presented for a surface (what a player would see), or nullptr.
    const Surface* PresentedPixels(SurfaceId id) const;
    // Where a surface's client area lies on the screen, and whether it is shown.
    RECT SurfaceRect(SurfaceId id) const;
    bool SurfaceVisible(SurfaceId id) const;
    std::string SurfaceTitle(SurfaceId id) const;

    // --- Host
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
    // Logs each image.
    void SetSurfaceIcons(SurfaceId id, std::span<const IconPicture> images) override;
    void SetSurfaceButtons(SurfaceId id, const RECT* buttons, std::size_t count) override;
    void RaiseSurface(SurfaceId id) override;
    void Present(SurfaceId id, const Surface& pixels, const RECT& changed) override;
    bool PlaySound(const SoundRequest& request) override;
    bool OpenUrl(const std::string& url) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Installs a fresh headless host (replacing any host) and returns it.
HeadlessHost& InstallHeadless(HeadlessOptions options = {});

}  // namespace win32::host
