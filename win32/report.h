// The program's one voice on standard error: every line starts "korvel: ", each kind of trouble
// is told once (until the layer is reset: win32/layer_state.h), and a line is written in one
// piece, without allocating, so that it can still be said when memory has run out.
#pragma once

#include <new>
#include <string_view>

namespace win32 {

// What went wrong, one entry per line the player may read. A kind told once is not told again
// until ResetLayerState().
enum class Trouble {
    NoHost,
    ScaleRefused,
    WindowNotMade,
    FrameNotShown,
    NoConverter,
    ConversionFailed,
    FontLookupFailed,
    NoChineseFont,
    NoSerifFont,
    NoFont,
    GlyphFailed,
    NoResourceHandles,
    NoSoundThread,
    NoSoundDevice,
    PageNotOpened,
    PageOpenerFailed,
    DemoStopped,     // a watched replay drifted, was cut short or met damage
    DemoRefused,     // a demo to replay could not be read
    DemoNotWritten,  // a write of the demo being recorded failed
    NoGamepads,
    kCount,
};

// Writes "korvel: <line>" on standard error if `kind` has not been told since the last reset.
// Returns whether it wrote. Safe from any thread.
bool Report(Trouble kind, std::string_view line);

// The end of the program where nothing can go on: "korvel: <line>" and `exitCode` (1 unless a
// command line was refused). `AtOnce`
// ends without running exit handlers (from a display library's fatal-error callback, where
// they would call back into it).
[[noreturn]] void EndProgram(std::string_view line, int exitCode = 1);
[[noreturn]] void EndProgramAtOnce(std::string_view line);
// Out of memory where nothing can go on.
[[noreturn]] void EndOutOfMemory();

// Runs `body` (the program, or a thread's work): memory running out anywhere in it that no
// call could answer with its failure ends the program with one line, never an abort.
template <typename Body>
decltype(auto) EndingOnOutOfMemory(Body&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        EndOutOfMemory();
    }
}

// Forgets which kinds were told (ResetLayerState calls it).
void ResetReports();

}  // namespace win32
