// PlaySoundA: the sound named by a resource of type "WAVE" (or given as a WAV image in memory)
// goes to the host, which plays one sound at a time. File names and aliases are not supported:
// the program reads no files, so those requests fail.
#include <cstring>
#include <limits>
#include <new>

#include "win32/host/host.h"
#include "win32/user/window_internal.h"
#include "win32/win32.h"
#include "win32/winmm/wav_format.h"
#include "win32/winmm/winmm_state.h"

namespace win32::winmm {

WinmmState& State() {
    static WinmmState state;
    return state;
}

void ResetWinmmState() {
    State() = WinmmState();
}

namespace {

bool SoundPlaying(host::Host& host) {
    return host.Now() < State().playingUntil;
}

std::span<const std::uint8_t> WaveResource(HMODULE module, LPCSTR name) {
    HRSRC resource = FindResourceA(module, name, "WAVE");
    if (resource == nullptr) {
        return {};
    }
    HGLOBAL loaded = LoadResource(module, resource);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    const DWORD size = SizeofResource(module, resource);
    if (data == nullptr || size == 0) {
        return {};
    }
    return {static_cast<const std::uint8_t*>(data), size};
}

// SND_MEMORY names no size: as on the platform, the image's own RIFF header says how long it is.
std::span<const std::uint8_t> MemoryImage(LPCSTR image) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(image);
    if (std::memcmp(bytes, "RIFF", 4) != 0) {
        return {};
    }
    const std::uint32_t riffSize =
        static_cast<std::uint32_t>(bytes[4] | bytes[5] << 8 | bytes[6] << 16) |
        static_cast<std::uint32_t>(bytes[7]) << 24;
    return {bytes, std::size_t{riffSize} + 8};
}

host::SoundRequest::Mode ModeFor(DWORD flags) {
    if ((flags & SND_ASYNC) == 0) {
        return host::SoundRequest::Mode::Sync;
    }
    return (flags & SND_LOOP) != 0 ? host::SoundRequest::Mode::Loop
                                   : host::SoundRequest::Mode::Async;
}

// The host plays it; with no memory for the sound's copy it is not played, as any sound that
// fails.
bool HandToHost(host::Host& host, const host::SoundRequest& request) {
    try {
        return host.PlaySound(request);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

BOOL Stop(host::Host& host, DWORD flags) {
    host::SoundRequest request;
    request.mode = host::SoundRequest::Mode::Stop;
    request.flags = flags;
    HandToHost(host, request);
    State().playingUntil = std::numeric_limits<host::Time>::min();
    return TRUE;
}

}  // namespace
}  // namespace win32::winmm

BOOL WINAPI PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags) {
    using namespace win32;
    using namespace win32::winmm;
    if (!host::Installed()) {
        return FALSE;
    }
    host::Host& host = host::Current();
    if (sound == nullptr) {
        return Stop(host, flags);
    }
    if ((flags & SND_NOSTOP) != 0 && SoundPlaying(host)) {
        return FALSE;
    }
    // A loop only ends when stopped, so it cannot be waited for.
    if ((flags & SND_LOOP) != 0 && (flags & SND_ASYNC) == 0) {
        return FALSE;
    }

    std::span<const std::uint8_t> bytes;
    int resourceId = 0;
    if ((flags & SND_RESOURCE) == SND_RESOURCE) {
        bytes = WaveResource(module, sound);
        if (IS_INTRESOURCE(sound)) {
            resourceId = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(sound));
        }
    } else if ((flags & SND_MEMORY) != 0) {
        bytes = MemoryImage(sound);
    } else {
        return FALSE;
    }
    const std::optional<WavInfo> wav = ParseWav(bytes);
    if (!wav) {
        return FALSE;
    }

    host::SoundRequest request;
    request.mode = ModeFor(flags);
    request.sound = PcmOf(*wav);
    request.length = wav->length;
    request.resourceId = resourceId;
    request.flags = flags;
    if (request.mode == host::SoundRequest::Mode::Sync) {
        // The thread is about to stop for the whole sound: show what has been drawn first.
        user::PresentChangedSurfaces();
    }
    const host::Time started = host.Now();
    const bool played = HandToHost(host, request);
    host::Time& playingUntil = State().playingUntil;
    switch (request.mode) {
        case host::SoundRequest::Mode::Loop:
            playingUntil = played ? std::numeric_limits<host::Time>::max()
                                  : std::numeric_limits<host::Time>::min();
            break;
        case host::SoundRequest::Mode::Async:
            playingUntil = played ? started + wav->length : std::numeric_limits<host::Time>::min();
            break;
        default:  // a synchronous sound has ended when the host returns
            playingUntil = std::numeric_limits<host::Time>::min();
            break;
    }
    return played ? TRUE : FALSE;
}
