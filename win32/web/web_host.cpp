#include "win32/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "win32/web/packed_resources.h"
#include "win32/web/page_data.h"

// What the page offers (korvel_host.js).
extern "C" {
int korvel_wait_input(double timeoutMs);  // Asyncify: returns at an event or the timeout
double korvel_now();  // the layer's clock, ms: the page's, stopped while the tab is hidden
int korvel_take_input(int* fields);  // 1 and the next queued event's six fields, or 0
void korvel_screen_size(int* size);
void korvel_pointer(int* point);  // where the last mouse event over a window was, screen pixels
int korvel_surface_create(const char* titleUtf8, int x, int y, int width, int height, int decorated,
                          int id);
void korvel_surface_destroy(int id);
void korvel_surface_show(int id, int visible);
void korvel_surface_move(int id, int x, int y);
void korvel_surface_title(int id, const char* titleUtf8);
void korvel_surface_icon(int id, int width, int height, const std::uint8_t* rgba);
void korvel_surface_raise(int id);
void korvel_surface_buttons(int id, int count, const int* rects);  // left, top, right, bottom
void korvel_surface_present(int id, int x, int y, int width, int height, const std::uint8_t* rgba);
void korvel_sound_stop();
int korvel_sound_play(int key, int mode, int channels, int rate, int bits, int frames,
                      const std::uint8_t* samples);
void korvel_open_url(const char* url);
}

namespace win32::host {
namespace {

enum Mode { kAsync = 0, kLoop = 1, kSync = 2 };

int Milliseconds(Time duration) {
    return static_cast<int>(std::max<Time>(0, (duration + kMillisecond - 1) / kMillisecond));
}

}  // namespace

Time WebHost::Now() {
    return static_cast<Time>(std::llround(korvel_now() * 1e6));
}

std::int64_t WebHost::WallClockSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<InputEvent> WebHost::TakeQueued() {
    int fields[6] = {};
    do {
        if (!korvel_take_input(fields)) {
            return std::nullopt;
        }
        // An event of a kind the layer does not know is dropped.
    } while (fields[0] < 0 || fields[0] > static_cast<int>(InputEvent::Kind::QuitRequest));
    InputEvent event;
    event.kind = static_cast<InputEvent::Kind>(fields[0]);
    event.surface = static_cast<SurfaceId>(fields[1]);
    event.x = fields[2];
    event.y = fields[3];
    event.virtualKey = static_cast<unsigned>(fields[4]);
    event.repeat = fields[5] != 0;
    return event;
}

std::optional<InputEvent> WebHost::WaitForInput(std::optional<Time> deadline) {
    for (;;) {
        if (std::optional<InputEvent> event = TakeQueued()) {
            return event;
        }
        const Time now = Now();
        if (deadline && now >= *deadline) {
            return std::nullopt;
        }
        // The browser runs (paints, takes input, plays sound) until an event or the deadline;
        // a wake a little early comes round here for the rest.
        double timeoutMs = deadline ? static_cast<double>(*deadline - now) / kMillisecond : -1.0;
        // Once the first pixels have had the browser's turn to be painted, the sounds still to
        // be made are made in the moments nothing waits, one a turn: input that comes meanwhile
        // waits for one sound at most, and the next is made only after the browser has run.
        if (paintedSincePresent_ && MakeOneWaitingSound()) {
            timeoutMs = 0;
        }
        korvel_wait_input(timeoutMs);
        paintedSincePresent_ = presented_;
    }
}

void WebHost::Block(Time duration) {
    // By the layer's clock: a block that began before the tab was hidden ends as long after it
    // is shown again as it had left.
    const Time end = Now() + duration;
    for (Time now = Now(); now < end; now = Now()) {
        emscripten_sleep(static_cast<unsigned>(Milliseconds(end - now)));
    }
}

SIZE WebHost::ScreenSize() {
    int size[2] = {};
    korvel_screen_size(size);
    return SIZE{size[0], size[1]};
}

POINT WebHost::CursorPosition() {
    int point[2] = {};
    korvel_pointer(point);
    return POINT{point[0], point[1]};
}

SurfaceId WebHost::CreateSurface(const SurfaceSpec& setup) {
    const SurfaceId id = nextSurface_++;
    korvel_surface_create(setup.titleUtf8.c_str(), setup.clientX, setup.clientY, setup.clientWidth,
                          setup.clientHeight, setup.decorated ? 1 : 0, static_cast<int>(id));
    return id;
}

void WebHost::DestroySurface(SurfaceId id) {
    korvel_surface_destroy(static_cast<int>(id));
}

void WebHost::ShowSurface(SurfaceId id, bool visible) {
    korvel_surface_show(static_cast<int>(id), visible ? 1 : 0);
}

void WebHost::MoveSurface(SurfaceId id, int clientX, int clientY) {
    korvel_surface_move(static_cast<int>(id), clientX, clientY);
}

void WebHost::SetSurfaceTitle(SurfaceId id, const std::string& titleUtf8) {
    korvel_surface_title(static_cast<int>(id), titleUtf8.c_str());
}

void WebHost::SetSurfaceIcon(SurfaceId id, int width, int height,
                             std::span<const std::uint32_t> pixels) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return;
    }
    std::vector<std::uint8_t> rgba(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t p = pixels[i];
        rgba[i * 4] = static_cast<std::uint8_t>(p >> 16);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(p >> 8);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(p);
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(p >> 24);
    }
    korvel_surface_icon(static_cast<int>(id), width, height, rgba.data());
}

void WebHost::RaiseSurface(SurfaceId id) {
    korvel_surface_raise(static_cast<int>(id));
}

void WebHost::SetSurfaceButtons(SurfaceId id, const RECT* buttons, std::size_t count) {
    std::vector<int> rects;
    rects.reserve(count * 4);
    for (const RECT& r : std::span(buttons, count)) {
        rects.insert(rects.end(), {static_cast<int>(r.left), static_cast<int>(r.top),
                                   static_cast<int>(r.right), static_cast<int>(r.bottom)});
    }
    korvel_surface_buttons(static_cast<int>(id), static_cast<int>(count), rects.data());
}

void WebHost::Present(SurfaceId id, const Surface& pixels, const RECT& part) {
    ToCanvasBytes(pixels, part, rgba_);
    korvel_surface_present(static_cast<int>(id), part.left, part.top, part.right - part.left,
                           part.bottom - part.top, rgba_.data());
    presented_ = true;
}

bool WebHost::PlaySound(const SoundRequest& request) {
    if (request.mode == SoundRequest::Mode::Stop) {
        korvel_sound_stop();
        return true;
    }
    const PcmSound& sound = request.sound;
    const int mode = request.mode == SoundRequest::Mode::Loop   ? kLoop
                     : request.mode == SoundRequest::Mode::Sync ? kSync
                                                                : kAsync;
    // The samples' address names the sound: the page converts each one once.
    const int key = static_cast<int>(reinterpret_cast<std::uintptr_t>(sound.samples.data()));
    const bool played =
        korvel_sound_play(key, mode, sound.channels, static_cast<int>(sound.sampleRate),
                          sound.bitsPerSample, static_cast<int>(sound.frames),
                          sound.samples.data()) != 0;
    if (mode == kSync) {
        // The program waits for the whole sound, heard or not (before the first click the
        // browser keeps the page silent): the cues after it keep their time.
        Block(request.length);
    }
    return played || mode == kSync;
}

// ShellExecuteA hands only http and https addresses this far.
bool WebHost::OpenUrl(const std::string& url) {
    korvel_open_url(url.c_str());
    return true;
}

}  // namespace win32::host
