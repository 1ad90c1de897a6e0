// A preloaded library that makes one chosen external call fail at its k-th use, so that every
// failure path of the program can be tried under a real display:
//
//   LD_PRELOAD=libkorvel_faults.so KORVEL_FAULT=SDL_CreateWindow:2 korvel
//
// Every call listed in fault_calls.h, plus malloc and operator new, goes through here: the
// shim counts it and hands it to the real function (dlsym RTLD_NEXT), except the k-th use of
// the chosen call, which returns that call's documented failure value with its error set.
// Only the program's own calls count (those made from the executable), so that what fontconfig
// does with FreeType, or SDL with itself, does not shift k; malloc counts every caller in the
// process, as an allocation anywhere may be the one that runs out.
//
// Environment:
//   KORVEL_FAULT        NAME:K (the call as fault_calls.h names it, or malloc, operator_new):
//                       its k-th use fails; NAME:K+ : every use from the k-th on fails
//   KORVEL_FAULT_STATS  a file the shim keeps each call's count in while the program runs
//                       (mapped shared, read by the driver: the k range, progress, and whether
//                       the fault fired)
//   KORVEL_FAULT_DUMP   a folder: on SIGUSR2 the shim writes the pixels the layer last handed
//                       to each window (see DumpLayerPictures) as DUMP/layer.N, N counting up
//   KORVEL_FAULT_ERRNO  the error number for calls that return or set one (default per call)
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <iconv.h>
#include <link.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <unistd.h>
#include <unwind.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace {

// --- The calls, their counts and the one that fails ----------------------------------------

enum CallId {
#define FAULT_CALL(ret, name, params, args, failure, error) kCall_##name,
#include "fault_calls.h"
#undef FAULT_CALL
    kCall_malloc,
    kCall_operator_new,
    kCallCount
};

const char* const kCallNames[kCallCount] = {
#define FAULT_CALL(ret, name, params, args, failure, error) #name,
#include "fault_calls.h"
#undef FAULT_CALL
    "malloc",
    "operator_new",
};

// The statistics file: a header, then one record per call. Plain words, so that the driver
// reads it with Python's struct module while the program runs.
constexpr std::uint32_t kStatsMagic = 0x4b464c54;  // "KFLT"
constexpr int kNameBytes = 48;
struct CallRecord {
    char name[kNameBytes];
    std::uint64_t count;
};
struct Stats {
    std::uint32_t magic;
    std::uint32_t calls;
    std::int32_t failingCall;  // -1: none chosen
    std::uint32_t fired;       // 1 once the chosen use has been made to fail
    std::uint64_t failingUse;  // the first use that fails
    std::uint64_t persistent;  // 1: every use from failingUse on fails
    CallRecord record[kCallCount];
};

Stats localStats;  // used until (or without) the mapped file
Stats* stats = &localStats;
int failingCall = -1;
std::uint64_t failingUse = 0;
bool persistent = false;
int errnoOverride = 0;
std::atomic<bool> configured{false};

std::uintptr_t programStart = 0;  // the executable's mapped range: "the program's own calls"
std::uintptr_t programEnd = 0;

int FindProgramRange(dl_phdr_info* info, size_t, void*) {
    // The first object is the executable itself.
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD) {
            continue;
        }
        const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
        const std::uintptr_t end = start + header.p_memsz;
        if (programStart == 0 || start < programStart) {
            programStart = start;
        }
        if (end > programEnd) {
            programEnd = end;
        }
    }
    return 1;
}

void MapStats(const char* path) {
    const int file = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) {
        return;
    }
    if (ftruncate(file, sizeof(Stats)) == 0) {
        void* mapped = mmap(nullptr, sizeof(Stats), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        if (mapped != MAP_FAILED) {
            auto* shared = static_cast<Stats*>(mapped);
            std::memcpy(shared, &localStats, sizeof(Stats));
            stats = shared;
        }
    }
    close(file);
}

void DumpLayerPictures(int);
char dumpFolder[400];
void SayWhereItCrashed(int);

// Reads the environment once, on the first counted call (before main: static initialisers
// allocate). getenv and dl_iterate_phdr do not allocate.
void Configure() {
    bool expected = false;
    if (!configured.compare_exchange_strong(expected, true)) {
        return;
    }
    localStats.magic = kStatsMagic;
    localStats.calls = kCallCount;
    localStats.failingCall = -1;
    for (int i = 0; i < kCallCount; ++i) {
        std::strncpy(localStats.record[i].name, kCallNames[i], kNameBytes - 1);
    }
    dl_iterate_phdr(FindProgramRange, nullptr);
    if (const char* choice = std::getenv("KORVEL_FAULT")) {
        const char* colon = std::strrchr(choice, ':');
        if (colon != nullptr) {
            const std::size_t length = static_cast<std::size_t>(colon - choice);
            for (int i = 0; i < kCallCount; ++i) {
                if (std::strlen(kCallNames[i]) == length &&
                    std::strncmp(kCallNames[i], choice, length) == 0) {
                    failingCall = i;
                }
            }
            char* end = nullptr;
            failingUse = std::strtoull(colon + 1, &end, 10);
            persistent = end != nullptr && *end == '+';
            if (end == nullptr || *(persistent ? end + 1 : end) != '\0') {
                failingUse = 0;
            }
        }
        if (failingCall < 0 || failingUse == 0) {
            // A typo must not look like a run in which the fault never came.
            static const char kMessage[] =
                "fault shim: KORVEL_FAULT is not NAME:K or NAME:K+ with a known NAME\n";
            (void)!write(2, kMessage, sizeof kMessage - 1);
            _exit(125);
        }
        localStats.failingCall = failingCall;
        localStats.failingUse = failingUse;
        localStats.persistent = persistent ? 1 : 0;
    }
    if (const char* number = std::getenv("KORVEL_FAULT_ERRNO")) {
        errnoOverride = std::atoi(number);
    }
    // The handler first: the statistics file appearing tells the driver it may ask for dumps.
    if (std::getenv("KORVEL_FAULT_DUMP") != nullptr) {
        struct sigaction action {};
        action.sa_handler = DumpLayerPictures;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGUSR2, &action, nullptr);
    }
#ifndef KORVEL_FAULTS_NO_MALLOC
    // The plain build has no sanitizer to say where a crash was: the shim says it (the
    // sanitizer build keeps its own handler and report).
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) {
        struct sigaction action {};
        action.sa_handler = SayWhereItCrashed;
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
#endif
    if (const char* path = std::getenv("KORVEL_FAULT_STATS")) {
        MapStats(path);
    }
    if (const char* folder = std::getenv("KORVEL_FAULT_DUMP")) {
        std::strncpy(dumpFolder, folder, sizeof dumpFolder - 1);
    }
    // Only this process: a program it starts (xdg-open) runs without the shim. unsetenv
    // moves pointers and frees nothing.
    for (const char* name : {"LD_PRELOAD", "KORVEL_FAULT", "KORVEL_FAULT_STATS",
                             "KORVEL_FAULT_DUMP", "KORVEL_FAULT_ERRNO"}) {
        unsetenv(name);
    }
}

bool FromProgram(const void* caller) {
    const auto address = reinterpret_cast<std::uintptr_t>(caller);
    return address >= programStart && address < programEnd;
}

// Counts one use of `call`; true when this use is one to fail.
bool Fails(int call) {
    Configure();
    const std::uint64_t use = __atomic_add_fetch(&stats->record[call].count, 1, __ATOMIC_RELAXED);
    if (call == failingCall && (use == failingUse || (persistent && use > failingUse))) {
        __atomic_store_n(&stats->fired, 1, __ATOMIC_RELEASE);
        return true;
    }
    return false;
}

template <typename Function>
Function Real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int FaultErrno(int standard) {
    return errnoOverride != 0 ? errnoOverride : standard;
}

void SetSdlError(const char* call) {
    using SetError = int (*)(const char*, ...);
    static const auto setError = reinterpret_cast<SetError>(dlsym(RTLD_DEFAULT, "SDL_SetError"));
    if (setError != nullptr) {
        setError("%s failed (injected fault)", call);
    }
}

void CloseRwops(SDL_RWops* source, int freeSource) {
    using Close = int (*)(SDL_RWops*);
    static const auto close = reinterpret_cast<Close>(dlsym(RTLD_DEFAULT, "SDL_RWclose"));
    if (freeSource != 0 && source != nullptr && close != nullptr) {
        close(source);
    }
}

// --- Where a crash was ----------------------------------------------------------------------
// On a crash signal: one line on stderr, "fault shim: signal N in OBJECT+OFFSET <- ...", the
// objects of the stack from the innermost frame out (the shim's own handler frames left out),
// so that the driver can tell a crash with the program on the stack from one wholly inside a
// library. No allocation: the unwinder and dladdr only; then the signal's default action.

void WriteAllTo(int file, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(file, data, size);
        if (written <= 0) {
            return;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

struct CrashLine {
    char text[4096];
    std::size_t used = 0;
    void Add(const char* part) {
        while (*part != '\0' && used + 1 < sizeof text) {
            text[used++] = *part++;
        }
    }
    void AddHex(std::uintptr_t value) {
        char digits[2 + 16 + 1] = "0x";
        char reversed[16];
        int n = 0;
        do {
            reversed[n++] = "0123456789abcdef"[value & 0xF];
            value >>= 4;
        } while (value != 0 && n < 16);
        int at = 2;
        while (n > 0) {
            digits[at++] = reversed[--n];
        }
        digits[at] = '\0';
        Add(digits);
    }
};

struct CrashWalk {
    CrashLine* line;
    int frames;
    bool pastHandler;
};

_Unwind_Reason_Code AddFrame(_Unwind_Context* context, void* data) {
    auto* walk = static_cast<CrashWalk*>(data);
    const std::uintptr_t ip = _Unwind_GetIP(context);
    if (ip == 0 || walk->frames >= 64) {
        return _URC_END_OF_STACK;
    }
    Dl_info info{};
    const bool known = dladdr(reinterpret_cast<void*>(ip - 1), &info) != 0 && info.dli_fname;
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&SayWhereItCrashed), &self);
    if (!walk->pastHandler) {
        // The handler's own frames and the signal trampoline (libc's) come first.
        if (known && self.dli_fname && std::strcmp(info.dli_fname, self.dli_fname) == 0) {
            return _URC_NO_REASON;
        }
        walk->pastHandler = true;
        if (known && std::strstr(info.dli_fname, "libc.so") != nullptr && info.dli_sname &&
            std::strcmp(info.dli_sname, "__restore_rt") == 0) {
            return _URC_NO_REASON;
        }
    }
    walk->line->Add(walk->frames == 0 ? " in " : " <- ");
    walk->line->Add(known ? info.dli_fname : "?");
    walk->line->Add("+");
    walk->line->AddHex(ip - (known ? reinterpret_cast<std::uintptr_t>(info.dli_fbase) : 0));
    ++walk->frames;
    return _URC_NO_REASON;
}

void SayWhereItCrashed(int signal) {
    static CrashLine line;
    line.Add("fault shim: signal ");
    char number[4] = {static_cast<char>('0' + signal / 10 % 10),
                      static_cast<char>('0' + signal % 10), '\0', '\0'};
    line.Add(signal >= 10 ? number : number + 1);
    CrashWalk walk{&line, 0, false};
    _Unwind_Backtrace(AddFrame, &walk);
    line.Add("\n");
    WriteAllTo(2, line.text, line.used);
    raise(signal);  // SA_RESETHAND: the default action now
}

// --- What the layer drew, for comparison with the screen -----------------------------------
// The SDL host copies the layer's window pixels to each window surface with SDL_ConvertPixels;
// a copy of the whole client onto the start of the window surface tells where the layer keeps
// that window's pixels. The shim remembers that place (not a copy), so that a dump shows what
// the layer holds now, whether or not it reached the screen.

struct WindowRecord {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    std::uint64_t xid = 0;
    const void* layerPixels = nullptr;
    int layerPitch = 0;
    int width = 0;
    int height = 0;
};
constexpr int kWindows = 16;
WindowRecord windows[kWindows];
volatile sig_atomic_t dumpBusy = 0;
std::atomic<unsigned> dumpNumber{0};

void NoteWindowSurface(SDL_Window* window, SDL_Surface* surface) {
    if (window == nullptr || surface == nullptr) {
        return;
    }
    WindowRecord* free = nullptr;
    for (WindowRecord& record : windows) {
        if (record.window == window) {
            record.surface = surface;
            return;
        }
        if (record.window == nullptr && free == nullptr) {
            free = &record;
        }
    }
    if (free == nullptr) {
        return;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    static const auto getInfo =
        Real<SDL_bool (*)(SDL_Window*, SDL_SysWMinfo*)>("SDL_GetWindowWMInfo");
    std::uint64_t xid = 0;
    if (getInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        xid = info.info.x11.window;
    }
    free->surface = surface;
    free->xid = xid;
    free->layerPixels = nullptr;
    free->window = window;
}

void NoteConversion(int width, int height, const void* source, int pitch, void* target) {
    for (WindowRecord& record : windows) {
        if (record.window != nullptr && record.surface != nullptr &&
            record.surface->pixels == target && record.surface->w == width &&
            record.surface->h == height) {
            record.layerPixels = source;
            record.layerPitch = pitch;
            record.width = width;
            record.height = height;
        }
    }
}

void ForgetWindow(SDL_Window* window) {
    for (WindowRecord& record : windows) {
        if (record.window == window) {
            record = WindowRecord{};
        }
    }
}

void WriteAll(int file, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(file, bytes, size);
        if (written <= 0) {
            return;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// On SIGUSR2: DUMP/layer.N holds, per window, a header of four 64-bit words (X window id,
// width, height, 0) and then width x height 0x00RRGGBB words; width and height are 0 for a
// window the layer has never handed whole to its surface. Written to a temporary name and
// renamed, so that the driver never reads half a file. Only async-signal-safe calls.
void DumpLayerPictures(int) {
    if (dumpBusy) {
        return;
    }
    dumpBusy = 1;
    const int saved = errno;
    const char* folder = dumpFolder;
    char path[512];
    char temporary[520];
    const unsigned number = dumpNumber.fetch_add(1) + 1;
    // No snprintf in a signal handler: the number by hand.
    char digits[16];
    int length = 0;
    for (unsigned n = number; n > 0 || length == 0; n /= 10) {
        digits[length++] = char('0' + n % 10);
    }
    std::size_t at = 0;
    for (const char* c = folder; *c != '\0' && at < 480; ++c) {
        path[at++] = *c;
    }
    for (const char* c = "/layer."; *c != '\0'; ++c) {
        path[at++] = *c;
    }
    while (length > 0) {
        path[at++] = digits[--length];
    }
    path[at] = '\0';
    std::memcpy(temporary, path, at);
    std::memcpy(temporary + at, ".tmp", 5);
    const int file = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file >= 0) {
        static std::uint32_t row[8192];
        for (const WindowRecord& record : windows) {
            if (record.window == nullptr || record.width > 8192) {
                continue;
            }
            const bool known = record.layerPixels != nullptr;
            const std::uint64_t header[4] = {
                record.xid, static_cast<std::uint64_t>(known ? record.width : 0),
                static_cast<std::uint64_t>(known ? record.height : 0), 0};
            WriteAll(file, header, sizeof header);
            if (!known) {
                continue;
            }
            for (int y = 0; y < record.height; ++y) {
                const auto* from = reinterpret_cast<const volatile std::uint32_t*>(
                    static_cast<const char*>(record.layerPixels) +
                    static_cast<std::size_t>(y) * record.layerPitch);
                for (int x = 0; x < record.width; ++x) {
                    row[x] = from[x] & 0xFFFFFFu;
                }
                WriteAll(file, row, static_cast<std::size_t>(record.width) * 4);
            }
        }
        close(file);
        rename(temporary, path);
    }
    errno = saved;
    dumpBusy = 0;
}

}  // namespace

// --- The interposed calls ----------------------------------------------------------------------

#define SDL_ERROR SetSdlError(__func__)
#define SDL_ERROR_FREEING_SOURCE (CloseRwops(src, freesrc), SetSdlError(__func__))
#define NO_ERROR (void)0
#define ERRNO(e) (errno = FaultErrno(e))
#define RESULT(where, value) (where != nullptr ? (void)(*where = value) : (void)0)

// The layer's bookkeeping for pictures rides on three of them.
#define BEFORE_SDL_ConvertPixels NoteConversion(width, height, src, src_pitch, dst)
#define AFTER_SDL_GetWindowSurface(result) NoteWindowSurface(window, result)

#define FAULT_CALL(ret, name, params, args, failure, error)  \
    extern "C" ret name params {                             \
        static const auto real = Real<ret(*) params>(#name); \
        if (FromProgram(__builtin_return_address(0))) {      \
            BEFORE_##name;                                   \
            if (Fails(kCall_##name)) {                       \
                error;                                       \
                return failure;                              \
            }                                                \
            ret answer = real args;                          \
            AFTER_##name(answer);                            \
            return answer;                                   \
        }                                                    \
        return real args;                                    \
    }

// Most calls have nothing to do before or after.
#define BEFORE_SDL_Init (void)0
#define BEFORE_SDL_InitSubSystem (void)0
#define BEFORE_SDL_UpdateWindowSurfaceRects (void)0
#define BEFORE_SDL_LockSurface (void)0
#define BEFORE_SDL_FillRect (void)0
#define BEFORE_SDL_GetDisplayBounds (void)0
#define BEFORE_SDL_GetDesktopDisplayMode (void)0
#define BEFORE_SDL_SetWindowModalFor (void)0
#define BEFORE_SDL_PeepEvents (void)0
#define BEFORE_SDL_PushEvent (void)0
#define BEFORE_SDL_WaitEventTimeout (void)0
#define BEFORE_SDL_AudioStreamPut (void)0
#define BEFORE_SDL_AudioStreamGet (void)0
#define BEFORE_SDL_AudioStreamFlush (void)0
#define BEFORE_SDL_CreateWindow (void)0
#define BEFORE_SDL_GetWindowSurface (void)0
#define BEFORE_SDL_CreateRGBSurfaceWithFormat (void)0
#define BEFORE_SDL_CreateRGBSurfaceWithFormatFrom (void)0
#define BEFORE_SDL_RWFromConstMem (void)0
#define BEFORE_SDL_LoadWAV_RW (void)0
#define BEFORE_SDL_NewAudioStream (void)0
#define BEFORE_SDL_OpenAudioDevice (void)0
#define BEFORE_SDL_GetCurrentVideoDriver (void)0
#define BEFORE_SDL_GetCurrentAudioDriver (void)0
#define BEFORE_SDL_GetWindowWMInfo (void)0
#define BEFORE_SDL_GetWindowID (void)0
#define BEFORE_SDL_SetHint (void)0
#define BEFORE_SDL_GameControllerOpen (void)0
#define BEFORE_SDL_GameControllerGetJoystick (void)0
#define BEFORE_SDL_JoystickInstanceID (void)0
#define BEFORE_FcInitLoadConfigAndFonts (void)0
#define BEFORE_FcPatternCreate (void)0
#define BEFORE_FcPatternAddString (void)0
#define BEFORE_FcPatternAddInteger (void)0
#define BEFORE_FcPatternAddBool (void)0
#define BEFORE_FcConfigSubstitute (void)0
#define BEFORE_FcFontMatch (void)0
#define BEFORE_FcPatternGetString (void)0
#define BEFORE_FcPatternGetInteger (void)0
#define BEFORE_FcPatternGetCharSet (void)0
#define BEFORE_FT_Init_FreeType (void)0
#define BEFORE_FT_Open_Face (void)0
#define BEFORE_FT_New_Size (void)0
#define BEFORE_FT_Activate_Size (void)0
#define BEFORE_FT_Set_Char_Size (void)0
#define BEFORE_FT_Load_Glyph (void)0
#define BEFORE_FT_Render_Glyph (void)0
#define BEFORE_FT_Get_Sfnt_Table (void)0
#define BEFORE_iconv_open (void)0
#define BEFORE_iconv (void)0
#define BEFORE_posix_spawnp (void)0

#define AFTER_SDL_Init(result) (void)0
#define AFTER_SDL_InitSubSystem(result) (void)0
#define AFTER_SDL_ConvertPixels(result) (void)0
#define AFTER_SDL_UpdateWindowSurfaceRects(result) (void)0
#define AFTER_SDL_LockSurface(result) (void)0
#define AFTER_SDL_FillRect(result) (void)0
#define AFTER_SDL_GetDisplayBounds(result) (void)0
#define AFTER_SDL_GetDesktopDisplayMode(result) (void)0
#define AFTER_SDL_SetWindowModalFor(result) (void)0
#define AFTER_SDL_PeepEvents(result) (void)0
#define AFTER_SDL_PushEvent(result) (void)0
#define AFTER_SDL_WaitEventTimeout(result) (void)0
#define AFTER_SDL_AudioStreamPut(result) (void)0
#define AFTER_SDL_AudioStreamGet(result) (void)0
#define AFTER_SDL_AudioStreamFlush(result) (void)0
#define AFTER_SDL_CreateWindow(result) (void)0
#define AFTER_SDL_CreateRGBSurfaceWithFormat(result) (void)0
#define AFTER_SDL_CreateRGBSurfaceWithFormatFrom(result) (void)0
#define AFTER_SDL_RWFromConstMem(result) (void)0
#define AFTER_SDL_LoadWAV_RW(result) (void)0
#define AFTER_SDL_NewAudioStream(result) (void)0
#define AFTER_SDL_OpenAudioDevice(result) (void)0
#define AFTER_SDL_GetCurrentVideoDriver(result) (void)0
#define AFTER_SDL_GetCurrentAudioDriver(result) (void)0
#define AFTER_SDL_GetWindowWMInfo(result) (void)0
#define AFTER_SDL_GetWindowID(result) (void)0
#define AFTER_SDL_SetHint(result) (void)0
#define AFTER_SDL_GameControllerOpen(result) (void)0
#define AFTER_SDL_GameControllerGetJoystick(result) (void)0
#define AFTER_SDL_JoystickInstanceID(result) (void)0
#define AFTER_FcInitLoadConfigAndFonts(result) (void)0
#define AFTER_FcPatternCreate(result) (void)0
#define AFTER_FcPatternAddString(result) (void)0
#define AFTER_FcPatternAddInteger(result) (void)0
#define AFTER_FcPatternAddBool(result) (void)0
#define AFTER_FcConfigSubstitute(result) (void)0
#define AFTER_FcFontMatch(result) (void)0
#define AFTER_FcPatternGetString(result) (void)0
#define AFTER_FcPatternGetInteger(result) (void)0
#define AFTER_FcPatternGetCharSet(result) (void)0
#define AFTER_FT_Init_FreeType(result) (void)0
#define AFTER_FT_Open_Face(result) (void)0
#define AFTER_FT_New_Size(result) (void)0
#define AFTER_FT_Activate_Size(result) (void)0
#define AFTER_FT_Set_Char_Size(result) (void)0
#define AFTER_FT_Load_Glyph(result) (void)0
#define AFTER_FT_Render_Glyph(result) (void)0
#define AFTER_FT_Get_Sfnt_Table(result) (void)0
#define AFTER_iconv_open(result) (void)0
#define AFTER_iconv(result) (void)0
#define AFTER_posix_spawnp(result) (void)0

#include "fault_calls.h"
#undef FAULT_CALL

// A window that goes stops being dumped before its pixels go.
extern "C" void SDL_DestroyWindow(SDL_Window* window) {
    static const auto real = Real<void (*)(SDL_Window*)>("SDL_DestroyWindow");
    ForgetWindow(window);
    real(window);
}

#ifndef KORVEL_FAULTS_NO_MALLOC
// malloc: every caller counts. dlsym may allocate while it looks up the real malloc; those
// few early requests are served from a small arena that free() never sees (they are not
// freed by glibc's dlsym, which keeps them).
namespace {
alignas(16) char bootArena[4096];
std::size_t bootUsed = 0;
thread_local bool resolving = false;
}  // namespace

extern "C" void* malloc(size_t size) {
    using Malloc = void* (*)(size_t);
    static Malloc real = nullptr;
    if (real == nullptr) {
        if (resolving) {
            const std::size_t rounded = (size + 15) & ~std::size_t{15};
            if (bootUsed + rounded > sizeof bootArena) {
                return nullptr;
            }
            void* block = bootArena + bootUsed;
            bootUsed += rounded;
            return block;
        }
        resolving = true;
        real = Real<Malloc>("malloc");
        resolving = false;
    }
    if (configured.load(std::memory_order_relaxed) && Fails(kCall_malloc)) {
        errno = ENOMEM;
        return nullptr;
    }
    return real(size);
}

#endif

// operator new: the program's own uses. A failure throws, as the real one does.
void* operator new(std::size_t size) {
    using New = void* (*)(std::size_t);
    static const auto real = Real<New>("_Znwm");
    if (FromProgram(__builtin_return_address(0)) && Fails(kCall_operator_new)) {
        throw std::bad_alloc();
    }
    return real(size);
}

// The counts start before main: static initialisers allocate too.
__attribute__((constructor(101))) static void StartCounting() {
    Configure();
}
