// The headless host: a virtual clock, scripted input and in-memory screens for tests.
#include "win32/headless/headless_host.h"

#include <algorithm>
#include <deque>
#include <map>

namespace win32::host {
namespace {

// Runs the program against a script in virtual time, with no real screen, sound or clock. The
// ...At methods queue items by time; WaitForInput takes them out in order, moves the clock to
// them, and either returns an input event or runs a test's check. The surface methods keep a
// z-ordered list in the same State, and that list decides which surface an event reaches at the
// moment it is delivered. What the program creates, plays, titles or opens is logged with the
// virtual time for the test to read. The clock moves only in WaitForInput and Block.
struct ScriptItem {
    enum class Kind { Event, CloseTopmost, Check, Stop };
    Kind kind = Kind::Event;
    // For a CloseTopmost item this stays blank until WaitForInput reaches it and fills in the kind
    // and the surface.
    InputEvent event;
    std::function<void()> check;
};

struct SurfaceRecord {
    SurfaceId id = 0;
    SurfaceSpec setup;
    bool visible = false;
    // Keeps PresentedPixels at nullptr until the first Present, so a test can tell a surface never
    // drawn from a blank one.
    bool presentedOnce = false;
    Surface presented;
};

// Appends to a log; past the limit the older half goes.
template <typename Entry>
void Log(std::vector<Entry>& log, Entry entry, std::size_t limit) {
    // A limit of 0 means no limit. With a limit of 10 and 10 entries, the oldest 5 go and the new
    // one makes 6, so trimming does not happen on every call.
    if (limit != 0 && log.size() >= limit) {
        log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() - limit / 2));
    }
    log.push_back(std::move(entry));
}

bool IsMouse(InputEvent::Kind kind) {
    return kind == InputEvent::Kind::MouseMove || kind == InputEvent::Kind::MouseDown ||
           kind == InputEvent::Kind::MouseUp;
}

}  // namespace

struct HeadlessHost::State {
    HeadlessOptions options;
    Time now = 0;
    // Ordered by time; items of equal time keep the order in which they were scripted.
    std::multimap<Time, ScriptItem> script;
    std::deque<InputEvent> closing;  // the close requests of a reached StopAt, one per call
    bool stopReached = false;
    bool stoppedByLimit = false;
    POINT cursor{0, 0};
    std::vector<SurfaceRecord> surfaces;  // z-order, bottom first
    // Counts up and is never turned back, so the id of a destroyed surface finds nothing later. It
    // starts at 1 because 0 stands for no surface.
    SurfaceId nextSurface = 1;
    int surfacesAsked = 0;
    std::vector<SoundLogEntry> sounds;
    std::vector<CaptionLogEntry> captions;
    std::vector<UrlLogEntry> urls;
    std::vector<CreationLogEntry> creations;
    std::vector<IconLogEntry> icons;
    std::vector<ButtonsLogEntry> buttons;
    std::function<void(const SoundRequest&)> onSound;

    // The pointer leads into the vector: creating, destroying or raising a surface can leave it on
    // another record or on none, so look the id up again after such a call.
    SurfaceRecord* Find(SurfaceId id) {
        auto found = std::find_if(surfaces.begin(), surfaces.end(),
                                  [id](const SurfaceRecord& s) { return s.id == id; });
        return found == surfaces.end() ? nullptr : &*found;
    }
    const SurfaceRecord* Find(SurfaceId id) const { return const_cast<State*>(this)->Find(id); }
    // Moves one surface to the end and keeps the others in order: raising B in A, B, C, D gives A,
    // C, D, B. An unknown id changes nothing.
    void ToTop(SurfaceId id) {
        auto found = std::find_if(surfaces.begin(), surfaces.end(),
                                  [id](const SurfaceRecord& s) { return s.id == id; });
        if (found != surfaces.end()) {
            std::rotate(found, found + 1, surfaces.end());
        }
    }
    // Searches from the top down. The right and bottom edges are exclusive: a surface at x 10 with
    // width 100 takes x 10 to 109. Hidden surfaces let the point through to those below, and 0
    // means that none is hit.
    SurfaceId TopmostAt(int x, int y) const {
        for (auto it = surfaces.rbegin(); it != surfaces.rend(); ++it) {
            const SurfaceSpec& s = it->setup;
            if (it->visible && x >= s.clientX && y >= s.clientY && x < s.clientX + s.clientWidth &&
                y < s.clientY + s.clientHeight) {
                return it->id;
            }
        }
        return 0;
    }
    SurfaceId Topmost(bool decoratedOnly) const {
        for (auto it = surfaces.rbegin(); it != surfaces.rend(); ++it) {
            if (it->visible && (!decoratedOnly || it->setup.decorated)) {
                return it->id;
            }
        }
        return 0;
    }
    void Add(Time at, ScriptItem item) { script.emplace(at, std::move(item)); }
    // Leaves the event's surface open, because the surface on top is known only when the event is
    // delivered.
    void AddEvent(Time at, InputEvent::Kind kind, int x, int y, unsigned key, bool repeat) {
        ScriptItem item;
        item.event.kind = kind;
        item.event.x = x;
        item.event.y = y;
        item.event.virtualKey = key;
        item.event.repeat = repeat;
        Add(at, std::move(item));
    }
    // The program cannot end by itself any more: it gets WM_QUIT(0), as if the user gave up.
    void EndRun() {
        stoppedByLimit = true;
        PostQuitMessage(0);
    }
};

HeadlessHost::HeadlessHost(HeadlessOptions options) : state_(std::make_unique<State>()) {
    state_->options = options;
}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::MoveMouseAt(Time at, int x, int y) {
    state_->AddEvent(at, InputEvent::Kind::MouseMove, x, y, 0, false);
}

// The three items share one time and come out in this order, one per WaitForInput call. Each looks
// up its surface afresh, so a window that opens on the button press can receive the release.
void HeadlessHost::ClickAt(Time at, int x, int y) {
    state_->AddEvent(at, InputEvent::Kind::MouseMove, x, y, 0, false);
    state_->AddEvent(at, InputEvent::Kind::MouseDown, x, y, 0, false);
    state_->AddEvent(at, InputEvent::Kind::MouseUp, x, y, 0, false);
}

void HeadlessHost::KeyAt(Time at, unsigned virtualKey, bool repeat) {
    KeyDownAt(at, virtualKey, repeat);
    KeyUpAt(at, virtualKey);
}

void HeadlessHost::KeyDownAt(Time at, unsigned virtualKey, bool repeat) {
    state_->AddEvent(at, InputEvent::Kind::KeyDown, 0, 0, virtualKey, repeat);
}

void HeadlessHost::KeyUpAt(Time at, unsigned virtualKey) {
    state_->AddEvent(at, InputEvent::Kind::KeyUp, 0, 0, virtualKey, false);
}

void HeadlessHost::QuitRequestAt(Time at) {
    state_->AddEvent(at, InputEvent::Kind::QuitRequest, 0, 0, 0, false);
}

// Unlike the other events this one names its surface in advance; WaitForInput drops it if that
// surface is gone or hidden by then.
void HeadlessHost::FocusAt(Time at, SurfaceId surface) {
    ScriptItem item;
    item.event.kind = InputEvent::Kind::FocusGained;
    item.event.surface = surface;
    state_->Add(at, std::move(item));
}

void HeadlessHost::CloseAt(Time at) {
    ScriptItem item;
    item.kind = ScriptItem::Kind::CloseTopmost;
    state_->Add(at, std::move(item));
}

// The check runs inside WaitForInput, on the program's own call, so it sees the state the program
// has reached while waiting.
void HeadlessHost::At(Time at, std::function<void()> check) {
    ScriptItem item;
    item.kind = ScriptItem::Kind::Check;
    item.check = std::move(check);
    state_->Add(at, std::move(item));
}

void HeadlessHost::StopAt(Time at) {
    ScriptItem item;
    item.kind = ScriptItem::Kind::Stop;
    state_->Add(at, std::move(item));
}

bool HeadlessHost::StoppedByLimit() const {
    return state_->stoppedByLimit;
}

Time HeadlessHost::VirtualNow() const {
    return state_->now;
}

const std::vector<SoundLogEntry>& HeadlessHost::SoundLog() const {
    return state_->sounds;
}

const std::vector<CaptionLogEntry>& HeadlessHost::CaptionLog() const {
    return state_->captions;
}

const std::vector<CreationLogEntry>& HeadlessHost::CreationLog() const {
    return state_->creations;
}

const std::vector<IconLogEntry>& HeadlessHost::IconLog() const {
    return state_->icons;
}

const std::vector<ButtonsLogEntry>& HeadlessHost::ButtonsLog() const {
    return state_->buttons;
}

void HeadlessHost::OnSound(std::function<void(const SoundRequest&)> hook) {
    state_->onSound = std::move(hook);
}

const std::vector<UrlLogEntry>& HeadlessHost::UrlLog() const {
    return state_->urls;
}

// Bottom first, hidden surfaces included.
std::vector<SurfaceId> HeadlessHost::Surfaces() const {
    std::vector<SurfaceId> ids;
    for (const SurfaceRecord& surface : state_->surfaces) {
        ids.push_back(surface.id);
    }
    return ids;
}

// The pointer leads into the surface's record, so it holds only until surfaces are created,
// destroyed or reordered.
const Surface* HeadlessHost::PresentedPixels(SurfaceId id) const {
    const SurfaceRecord* surface = state_->Find(id);
    return surface && surface->presentedOnce ? &surface->presented : nullptr;
}

RECT HeadlessHost::SurfaceRect(SurfaceId id) const {
    const SurfaceRecord* surface = state_->Find(id);
    if (!surface) {
        return RECT{0, 0, 0, 0};
    }
    const SurfaceSpec& s = surface->setup;
    return RECT{s.clientX, s.clientY, s.clientX + s.clientWidth, s.clientY + s.clientHeight};
}

bool HeadlessHost::SurfaceVisible(SurfaceId id) const {
    const SurfaceRecord* surface = state_->Find(id);
    return surface && surface->visible;
}

std::string HeadlessHost::SurfaceTitle(SurfaceId id) const {
    const SurfaceRecord* surface = state_->Find(id);
    return surface ? surface->setup.titleUtf8 : std::string{};
}

Time HeadlessHost::Now() {
    return state_->now;
}

std::int64_t HeadlessHost::WallClockSeconds() {
    return state_->options.wallClockSeconds;  // a fixed second: runs repeat exactly
}

// An empty result does not always mean that the deadline has come: it also follows a check that
// ran, a poll held back by a check, and the end of the run. Callers must look at the clock and
// their message queue again.
std::optional<InputEvent> HeadlessHost::WaitForInput(std::optional<Time> deadline) {
    State& s = *state_;
    for (;;) {
        // Closing one window may have destroyed or hidden others that were queued with it; their
        // requests are dropped here.
        while (!s.closing.empty()) {
            InputEvent close = s.closing.front();
            s.closing.pop_front();
            if (const SurfaceRecord* surface = s.Find(close.surface); surface && surface->visible) {
                return close;
            }
        }
        // A check waits for the program to be idle (it has shown what it drew by then); a poll
        // for input that is already due does not get past it.
        const bool polling = deadline && *deadline <= s.now;
        // With the clock and the deadline both at 200, a check due at 200 stays queued; a later
        // call with deadline 300, or with none, runs it.
        if (polling && !s.script.empty() && s.script.begin()->first <= s.now &&
            s.script.begin()->second.kind == ScriptItem::Kind::Check) {
            return std::nullopt;
        }
        // An item due exactly at the deadline still comes before the timeout. Without a deadline
        // the next item is taken however far ahead it lies.
        if (!s.script.empty() && (!deadline || s.script.begin()->first <= *deadline)) {
            // The item leaves the script before it is handled, so a check may add new items
            // without disturbing it, and the node keeps it alive until the end of this pass.
            auto node = s.script.extract(s.script.begin());
            // The clock never runs backwards: an item scripted for 50 that is reached at 80, after
            // a Block, is delivered at 80.
            s.now = std::max(s.now, node.key());
            ScriptItem& item = node.mapped();
            switch (item.kind) {
                case ScriptItem::Kind::Check:
                    // Back to the program after a check: it may have posted, closed or ended
                    // something that the program must see before the clock moves on.
                    item.check();
                    return std::nullopt;
                case ScriptItem::Kind::Stop:
                    s.stopReached = true;
                    // Queues the requests topmost first; going round the loop again then hands
                    // them out one per call.
                    for (auto it = s.surfaces.rbegin(); it != s.surfaces.rend(); ++it) {
                        if (it->visible && it->setup.decorated) {
                            InputEvent close;
                            close.kind = InputEvent::Kind::CloseRequest;
                            close.surface = it->id;
                            s.closing.push_back(close);
                        }
                    }
                    continue;
                case ScriptItem::Kind::CloseTopmost:
                    item.event.kind = InputEvent::Kind::CloseRequest;
                    item.event.surface = s.Topmost(true);
                    // With no visible decorated surface there is nothing to close, so the item is
                    // used up and the wait goes on.
                    if (item.event.surface == 0) {
                        continue;
                    }
                    return item.event;
                case ScriptItem::Kind::Event:
                    // Mouse events go by position and also move the cursor that CursorPosition
                    // reports. Over no surface they are still returned, with surface 0.
                    if (IsMouse(item.event.kind)) {
                        s.cursor = POINT{item.event.x, item.event.y};
                        item.event.surface = s.TopmostAt(item.event.x, item.event.y);
                    } else if (item.event.kind == InputEvent::Kind::FocusGained) {
                        const SurfaceRecord* target = s.Find(item.event.surface);
                        if (!target || !target->visible) {
                            continue;  // gone or hidden meanwhile: nothing to bring up
                        }
                        // Raised before the event is returned, so key events that follow go to
                        // this surface.
                        s.ToTop(item.event.surface);
                    } else {
                        // Keys and quit requests go to the highest visible surface, decorated or
                        // not.
                        item.event.surface = s.Topmost(false);
                    }
                    return item.event;
            }
        }
        // Tested ahead of the deadline, so a program that keeps a timer running is ended too.
        if (s.stopReached) {
            // Everything StopAt closes has been delivered and the program still waits: stuck.
            s.EndRun();
            return std::nullopt;
        }
        // Nothing is due before the deadline, so the clock jumps straight to it: from 100 to 250
        // in one step. A deadline already past leaves the clock alone.
        if (deadline) {
            s.now = std::max(s.now, *deadline);
            return std::nullopt;
        }
        s.EndRun();  // no timer, no script: nothing can ever happen again
        return std::nullopt;
    }
}

// Script items whose time passes meanwhile stay queued and are delivered late by the next waits. A
// negative duration counts as 0.
void HeadlessHost::Block(Time duration) {
    state_->now += std::max<Time>(duration, 0);
}

SIZE HeadlessHost::ScreenSize() {
    return SIZE{state_->options.screenWidth, state_->options.screenHeight};
}

POINT HeadlessHost::CursorPosition() {
    return state_->cursor;
}

SurfaceId HeadlessHost::CreateSurface(const SurfaceSpec& setup) {
    const int failFrom = state_->options.surfacesFailFrom;
    // With surfacesFailFrom at 3, two requests succeed and the third and all later ones return 0.
    // A refused request uses up no id and is not logged.
    if (failFrom > 0 && ++state_->surfacesAsked >= failFrom) {
        return 0;
    }
    SurfaceRecord surface;
    surface.id = state_->nextSurface++;
    surface.setup = setup;
    // The new surface takes the top place but stays invisible, and so receives no mouse or key
    // events, until ShowSurface.
    state_->surfaces.push_back(std::move(surface));
    Log(state_->creations, CreationLogEntry{state_->now, state_->surfaces.back().id},
        state_->options.logLimit);
    return state_->surfaces.back().id;
}

void HeadlessHost::DestroySurface(SurfaceId id) {
    std::erase_if(state_->surfaces, [id](const SurfaceRecord& s) { return s.id == id; });
}

// Showing also raises, even when the surface was visible already; hiding keeps its place in the
// order.
void HeadlessHost::ShowSurface(SurfaceId id, bool visible) {
    if (SurfaceRecord* surface = state_->Find(id)) {
        surface->visible = visible;
        if (visible) {
            state_->ToTop(id);
        }
    }
}

void HeadlessHost::MoveSurface(SurfaceId id, int clientX, int clientY) {
    if (SurfaceRecord* surface = state_->Find(id)) {
        surface->setup.clientX = clientX;
        surface->setup.clientY = clientY;
    }
}

void HeadlessHost::SetSurfaceTitle(SurfaceId id, const std::string& titleUtf8) {
    // A title for an unknown surface is neither kept nor logged.
    if (SurfaceRecord* surface = state_->Find(id)) {
        surface->setup.titleUtf8 = titleUtf8;
        Log(state_->captions, CaptionLogEntry{state_->now, id, titleUtf8},
            state_->options.logLimit);
    }
}

void HeadlessHost::SetSurfaceIcon(SurfaceId id, int width, int height,
                                  std::span<const std::uint32_t> pixels) {
    state_->icons.push_back(IconLogEntry{id, width, height, {pixels.begin(), pixels.end()}});
}

void HeadlessHost::SetSurfaceIcons(SurfaceId id, std::span<const IconPicture> images) {
    for (const IconPicture& image : images) {
        SetSurfaceIcon(id, image.width, image.height, image.pixels);
    }
}

void HeadlessHost::SetSurfaceButtons(SurfaceId id, const RECT* buttons, std::size_t count) {
    Log(state_->buttons, ButtonsLogEntry{id, {buttons, buttons + count}}, state_->options.logLimit);
}

void HeadlessHost::RaiseSurface(SurfaceId id) {
    state_->ToTop(id);
}

void HeadlessHost::Present(SurfaceId id, const Surface& pixels, const RECT& changed) {
    SurfaceRecord* surface = state_->Find(id);
    if (!surface) {
        return;
    }
    Surface& shown = surface->presented;
    RECT area = changed;
    // After a change of size the fresh buffer holds nothing of the earlier picture, so the whole
    // picture is copied whatever the caller marked as changed.
    if (shown.width != pixels.width || shown.height != pixels.height) {
        shown = Surface(pixels.width, pixels.height);
        area = RECT{0, 0, pixels.width, pixels.height};
    }
    surface->presentedOnce = true;
    // Only the changed part is copied, as a real screen would take it.
    for (int y = area.top; y < area.bottom; ++y) {
        // The rectangle is used as given and must lie inside the picture. With width 100, left 10
        // and right 20, row 3 copies pixels 310 to 319.
        std::copy(&pixels.pixels[static_cast<std::size_t>(y) * pixels.width + area.left],
                  &pixels.pixels[static_cast<std::size_t>(y) * pixels.width + area.right],
                  &shown.pixels[static_cast<std::size_t>(y) * shown.width + area.left]);
    }
}

bool HeadlessHost::PlaySound(const SoundRequest& request) {
    // The hook runs before the entry is logged and before a synchronous sound moves the clock, so
    // it sees the time at which the sound starts.
    if (state_->onSound) {
        state_->onSound(request);
    }
    Log(state_->sounds,
        SoundLogEntry{state_->now, request.resourceId, request.flags, request.mode, request.length},
        state_->options.logLimit);
    // Without audio the request is still logged, but it fails at once and takes no virtual time.
    if (!state_->options.audioAvailable) {
        return false;
    }
    // The program waits out a synchronous sound: one of length 500 started at 1000 returns at
    // 1500. Other modes return with the clock unchanged.
    if (request.mode == SoundRequest::Mode::Sync) {
        Block(request.length);
    }
    return true;
}

bool HeadlessHost::OpenUrl(const std::string& url) {
    // Logged first, so a test sees the attempt even when the opener is set to be unavailable.
    Log(state_->urls, UrlLogEntry{state_->now, url}, state_->options.logLimit);
    return state_->options.urlOpenerAvailable;
}

HeadlessHost& InstallHeadless(HeadlessOptions options) {
    auto host = std::make_unique<HeadlessHost>(options);
    // Taken before the pointer is moved into Install. The host itself stays where it is on the
    // heap, so the reference holds for as long as the installed host lives.
    HeadlessHost& installed = *host;
    Install(std::move(host));
    return installed;
}

}  // namespace win32::host
