/*
 * Shows a window drawn in ordinary memory by copying it into memory shared with the Wayland
 * compositor. Of takes SDL's display and surface from the window and binds wl_shm; the caller then
 * draws into what Frame returns and passes the changed parts to Show, which copies the frame to a
 * buffer the compositor does not hold, attaches it and commits. State joins the two sides: a
 * buffer is busy from its commit until the compositor's release event is dispatched to Released.
 * In a build without Wayland support, Of gives nullptr.
 */
#include "win32/sdl/wayland_surface.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_WAYLAND) && defined(KORVEL_WAYLAND_CLIENT)
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <cstring>
#endif

namespace win32::host::sdl {

#if defined(SDL_VIDEO_DRIVER_WAYLAND) && defined(KORVEL_WAYLAND_CLIENT)

namespace {

// Buffers the compositor may hold at once; one more than it needs to show a frame while the
// next one is written.
constexpr std::size_t kBuffers = 3;

struct Buffer {
    wl_buffer* buffer = nullptr;
    void* data = nullptr;
    std::size_t size = 0;
    bool busy = false;  // the compositor has it and has not given it back
};

// `data` is the Buffer's address as Make registered it, so a Buffer must stay where it is while
// its wl_buffer lives; the array inside the heap-allocated State sees to that.
void Released(void* data, wl_buffer* /*buffer*/) {
    static_cast<Buffer*>(data)->busy = false;
}
const wl_buffer_listener kBufferListener{Released};

}  // namespace

// Everything of ours lives on an event queue of its own, which only this code dispatches:
// SDL's reading of the display sorts our events (buffer releases) into it.
struct WaylandSurface::State {
    SDL_Window* window = nullptr;
    wl_display* display = nullptr;
    wl_surface* surface = nullptr;
    wl_event_queue* queue = nullptr;
    wl_display* onQueue = nullptr;  // the display as a proxy on our queue
    wl_registry* registry = nullptr;
    wl_shm* shm = nullptr;
    std::array<Buffer, kBuffers> buffers;
    SDL_Surface* frame = nullptr;

    // The queue goes last because the proxies destroyed before it are assigned to it. The window,
    // display and surface belong to SDL and are left alone.
    ~State() {
        DropBuffers();
        SDL_FreeSurface(frame);
        if (shm != nullptr) {
            wl_proxy_destroy(reinterpret_cast<wl_proxy*>(shm));
        }
        if (registry != nullptr) {
            wl_registry_destroy(registry);
        }
        if (onQueue != nullptr) {
            wl_proxy_wrapper_destroy(onQueue);
        }
        if (queue != nullptr) {
            wl_event_queue_destroy(queue);
        }
    }

    void DropBuffers() {
        for (Buffer& buffer : buffers) {
            if (buffer.buffer != nullptr) {
                wl_buffer_destroy(buffer.buffer);
            }
            if (buffer.data != nullptr) {
                munmap(buffer.data, buffer.size);
            }
            // An emptied slot is what FreeBuffer looks for when it makes a new buffer, so the next
            // one gets the current frame's size.
            buffer = Buffer{};
        }
    }

    // A buffer the compositor does not hold, made when there is none; nullptr when all are
    // held or memory cannot be had.
    Buffer* FreeBuffer() {
        // Buffers already made come first; memory for another is taken only when those are all
        // held.
        for (Buffer& buffer : buffers) {
            if (buffer.buffer != nullptr && !buffer.busy) {
                return &buffer;
            }
        }
        for (Buffer& buffer : buffers) {
            if (buffer.buffer == nullptr) {
                return Make(buffer) ? &buffer : nullptr;
            }
        }
        return nullptr;
    }

    // Needs a frame, whose size and pitch the buffer copies: 800 by 600 at 4 bytes a pixel has a
    // pitch of 3200 and takes 1,920,000 bytes. On failure the slot stays empty, so a later
    // FreeBuffer tries again.
    bool Make(Buffer& buffer) {
        const std::size_t size = static_cast<std::size_t>(frame->pitch) * frame->h;
        const int fd = memfd_create("korvel-window", MFD_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        void* data = ftruncate(fd, static_cast<off_t>(size)) == 0
                         ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                         : MAP_FAILED;
        if (data == MAP_FAILED) {
            close(fd);
            return false;
        }
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size));
        buffer.buffer = wl_shm_pool_create_buffer(pool, 0, frame->w, frame->h, frame->pitch,
                                                  WL_SHM_FORMAT_XRGB8888);
        // The wl_buffer keeps the pool's memory alive on the compositor's side and the mapping
        // keeps it on ours, so neither the pool nor the descriptor is needed any longer.
        wl_shm_pool_destroy(pool);
        close(fd);
        buffer.data = data;
        buffer.size = size;
        buffer.busy = false;
        wl_buffer_add_listener(buffer.buffer, &kBufferListener, &buffer);
        return true;
    }
};

namespace {

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t /*version*/) {
    auto* state = static_cast<WaylandSurface::State*>(data);
    // Called once for each global the compositor announces; the first wl_shm is bound and the rest
    // are passed over.
    if (state->shm == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0) {
        state->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    }
}
void GlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener{Global, GlobalRemoved};

}  // namespace

std::unique_ptr<WaylandSurface> WaylandSurface::Of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_WAYLAND || info.info.wl.display == nullptr ||
        info.info.wl.surface == nullptr) {
        return nullptr;
    }
    // From here on an early return lets State's destructor free whatever has been made so far,
    // which is why it tests each pointer.
    auto state = std::make_unique<State>();
    state->window = window;
    state->display = info.info.wl.display;
    state->surface = info.info.wl.surface;
    state->queue = wl_display_create_queue(state->display);
    if (state->queue == nullptr) {
        return nullptr;
    }
    state->onQueue = static_cast<wl_display*>(wl_proxy_create_wrapper(state->display));
    if (state->onQueue == nullptr) {
        return nullptr;
    }
    // New proxies inherit the queue of the object that creates them. The registry made through
    // this wrapper is thus on our queue from birth, and so are wl_shm, the pools and the buffers
    // after it; SDL's own objects stay on theirs.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(state->onQueue), state->queue);
    state->registry = wl_display_get_registry(state->onQueue);
    if (state->registry == nullptr) {
        return nullptr;
    }
    wl_registry_add_listener(state->registry, &kRegistryListener, state.get());
    // The roundtrip returns once the compositor has answered the registry request, so Global has
    // run for the globals present by then. The listener must be in place before it.
    if (wl_display_roundtrip_queue(state->display, state->queue) < 0 || state->shm == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<WaylandSurface>(new WaylandSurface(std::move(state)));
}

WaylandSurface::WaylandSurface(std::unique_ptr<State> state) : state_(std::move(state)) {}
WaylandSurface::~WaylandSurface() = default;

SDL_Surface* WaylandSurface::Frame() {
    State& s = *state_;
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(s.window, &width, &height);
    if (s.frame != nullptr && s.frame->w == width && s.frame->h == height) {
        return s.frame;
    }
    // The old buffers have the old size and pitch, and Show copies by the buffer's size; they must
    // go together with the frame. The pointer returned earlier is invalid from here on.
    s.DropBuffers();
    SDL_FreeSurface(s.frame);
    s.frame = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                             SDL_PIXELFORMAT_XRGB8888);
    return s.frame;
}

void WaylandSurface::Show(std::span<const SDL_Rect> changed) {
    State& s = *state_;
    if (s.frame == nullptr || (SDL_GetWindowFlags(s.window) & SDL_WINDOW_SHOWN) == 0) {
        return;
    }
    // Buffers given back since SDL last read the display.
    wl_display_dispatch_queue_pending(s.display, s.queue);
    Buffer* buffer = s.FreeBuffer();
    if (buffer == nullptr) {
        // All held: ask the compositor, which gives back what it no longer shows first.
        wl_display_roundtrip_queue(s.display, s.queue);
        buffer = s.FreeBuffer();
        if (buffer == nullptr) {
            return;
        }
    }
    // The whole frame: a buffer given back holds an older one.
    std::memcpy(buffer->data, s.frame->pixels, buffer->size);
    int points = 0;
    int unused = 0;
    SDL_GetWindowSize(s.window, &points, &unused);
    // Pixels per window unit: a frame 1600 wide in a window 800 wide gives 2. A width of 0 would
    // divide by zero and counts as 1.
    const int scale = points > 0 ? std::max(1, s.frame->w / points) : 1;
    wl_surface_set_buffer_scale(s.surface, scale);
    // Scale, buffer and damage are pending state on the surface; the commit below makes them take
    // effect together.
    wl_surface_attach(s.surface, buffer->buffer, 0, 0);
    // Older surfaces lack wl_surface_damage_buffer, and the older request counts in surface units
    // rather than buffer pixels: at scale 2, an x of 10 becomes 5.
    const bool inPixels = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(s.surface)) >=
                          WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
    for (const SDL_Rect& part : changed) {
        if (inPixels) {
            wl_surface_damage_buffer(s.surface, part.x, part.y, part.w, part.h);
        } else {
            wl_surface_damage(s.surface, part.x / scale, part.y / scale, part.w / scale + 1,
                              part.h / scale + 1);
        }
    }
    wl_surface_commit(s.surface);
    // From now on the memory is the compositor's to read, and FreeBuffer passes this buffer over
    // until Released runs.
    buffer->busy = true;
    // Nothing here waits for an answer, so the queued requests must be pushed out now or they
    // could sit in the client's output buffer.
    wl_display_flush(s.display);
}

#else

// unique_ptr needs a complete State to destroy, even an empty one. As Of hands out no object here,
// Frame and Show exist just to satisfy the linker.
struct WaylandSurface::State {};
std::unique_ptr<WaylandSurface> WaylandSurface::Of(SDL_Window*) {
    return nullptr;
}
WaylandSurface::WaylandSurface(std::unique_ptr<State> state) : state_(std::move(state)) {}
WaylandSurface::~WaylandSurface() = default;
SDL_Surface* WaylandSurface::Frame() {
    return nullptr;
}
void WaylandSurface::Show(std::span<const SDL_Rect>) {}

#endif

}  // namespace win32::host::sdl
