// The wraps of the layer's own library calls (iconv, fontconfig, FreeType, posix_spawnp).
#include "tests/support/failing_calls.h"

#include <fontconfig/fontconfig.h>
#include <iconv.h>
#include <spawn.h>

#include <ft2build.h>
#include <array>
#include <cerrno>
#include FT_FREETYPE_H

namespace failing_calls {
namespace {

// Keeps a use counter and one window of failing uses for each Call, and passes the wrapped library
// calls through NextFails, which decides whether a wrap calls the __real_ function or returns the
// error that library would give. A test arms a window with Fail, runs the code under test and
// reads Uses. The state belongs to the whole process, so counts and windows carry over into the
// next test until Reset.
struct Plan {
    int uses = 0;
    int failFrom = 0;  // the first use (counting from 1) that fails; 0: none
    // The first use after the window, which is half-open: 6 and 8 fail uses 6 and 7.
    int failUntil = 0;
};

// Built on first use, so a wrap called during static initialisation finds it ready. kCount must
// stay last in Call, since it sizes the array.
std::array<Plan, static_cast<std::size_t>(Call::kCount)>& Plans() {
    static std::array<Plan, static_cast<std::size_t>(Call::kCount)> plans{};
    return plans;
}

}  // namespace

void Fail(Call call, int times, int first) {
    Plan& plan = Plans()[static_cast<std::size_t>(call)];
    // Counts from the uses already made: after 4 uses, Fail(call, 2, 1) gives failFrom 6 and
    // failUntil 8, so use 5 goes through. A second Fail for the same call replaces the window.
    plan.failFrom = plan.uses + first + 1;
    plan.failUntil = plan.failFrom + times;
}

void Reset() {
    Plans() = {};
    UpdatedRects().clear();
}

int Uses(Call call) {
    return Plans()[static_cast<std::size_t>(call)].uses;
}

bool NextFails(Call call) {
    Plan& plan = Plans()[static_cast<std::size_t>(call)];
    // Counted before the comparison, so the first use is number 1 and failing uses count too.
    ++plan.uses;
    return plan.failFrom != 0 && plan.uses >= plan.failFrom && plan.uses < plan.failUntil;
}

std::vector<std::vector<Rect>>& UpdatedRects() {
    static std::vector<std::vector<Rect>> rects;
    return rects;
}

}  // namespace failing_calls

using failing_calls::Call;
using failing_calls::NextFails;

extern "C" {

// With --wrap the linker sends calls of iconv_open to __wrap_iconv_open and resolves
// __real_iconv_open to the library's function; extern "C" keeps both names unmangled so that they
// match.
iconv_t __real_iconv_open(const char* to, const char* from);
iconv_t __wrap_iconv_open(const char* to, const char* from) {
    if (NextFails(Call::IconvOpen)) {
        errno = ENOMEM;
        return reinterpret_cast<iconv_t>(-1);
    }
    return __real_iconv_open(to, from);
}

size_t __real_iconv(iconv_t cd, char** in, size_t* inLeft, char** out, size_t* outLeft);
size_t __wrap_iconv(iconv_t cd, char** in, size_t* inLeft, char** out, size_t* outLeft) {
    if (NextFails(Call::Iconv)) {
        // The pointers and remaining sizes stay untouched, so the caller sees a failure with no
        // input consumed.
        errno = EILSEQ;
        return static_cast<size_t>(-1);
    }
    return __real_iconv(cd, in, inLeft, out, outLeft);
}

FcConfig* __real_FcInitLoadConfigAndFonts();
FcConfig* __wrap_FcInitLoadConfigAndFonts() {
    return NextFails(Call::FcInitLoadConfigAndFonts) ? nullptr : __real_FcInitLoadConfigAndFonts();
}

FT_Error __real_FT_Open_Face(FT_Library library, const FT_Open_Args* args, FT_Long index,
                             FT_Face* face);
FT_Error __wrap_FT_Open_Face(FT_Library library, const FT_Open_Args* args, FT_Long index,
                             FT_Face* face) {
    if (NextFails(Call::FtOpenFace)) {
        return FT_Err_Out_Of_Memory;
    }
    return __real_FT_Open_Face(library, args, index, face);
}

FT_Error __real_FT_Load_Glyph(FT_Face face, FT_UInt index, FT_Int32 flags);
FT_Error __wrap_FT_Load_Glyph(FT_Face face, FT_UInt index, FT_Int32 flags) {
    return NextFails(Call::FtLoadGlyph) ? FT_Err_Out_Of_Memory
                                        : __real_FT_Load_Glyph(face, index, flags);
}

FT_Error __real_FT_Render_Glyph(FT_GlyphSlot slot, FT_Render_Mode mode);
FT_Error __wrap_FT_Render_Glyph(FT_GlyphSlot slot, FT_Render_Mode mode) {
    return NextFails(Call::FtRenderGlyph) ? FT_Err_Out_Of_Memory
                                          : __real_FT_Render_Glyph(slot, mode);
}

int __real_posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                        const posix_spawnattr_t* attributes, char* const argv[],
                        char* const envp[]);
int __wrap_posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                        const posix_spawnattr_t* attributes, char* const argv[],
                        char* const envp[]) {
    if (NextFails(Call::PosixSpawnp)) {
        // posix_spawnp returns its error number instead of setting errno; pid is not written.
        return EAGAIN;
    }
    return __real_posix_spawnp(pid, file, actions, attributes, argv, envp);
}

}  // extern "C"
