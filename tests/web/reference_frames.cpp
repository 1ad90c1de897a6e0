// The desktop build's pixels at the moments the browser test compares: the program from WinMain
// on the headless host (the layer, GDI, FreeType and the full fonts of the Linux build), its
// main window written as PPM files:
//   title.ppm   the title screen, the pointer away from the entries
//   hover.ppm   the title screen with the pointer on the start entry (its hover frame)
//   intro.ppm   the intro board, 1 s after the click on the start entry (the ready stage)
#include <cstdio>
#include <string>

#include "win32/host/headless/headless_host.h"
#include "win32/win32.h"

namespace {

using win32::host::kMillisecond;
using win32::host::Time;

constexpr Time Ms(long long ms) {
    return ms * kMillisecond;
}
constexpr POINT kStartEntry = {395, 267};  // a client point inside the start entry's label

bool WritePpm(const std::string& path, const win32::Surface& pixels) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", pixels.width, pixels.height);
    for (std::uint32_t p : pixels.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                      static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, file);
    }
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    auto& host = win32::host::InstallHeadless();
    bool ok = true;
    auto dump = [&](const char* name) {
        const auto surfaces = host.Surfaces();
        const win32::Surface* pixels =
            surfaces.empty() ? nullptr : host.PresentedPixels(surfaces[0]);
        if (!pixels || !WritePpm(out + "/" + name, *pixels)) {
            std::fprintf(stderr, "reference_frames: cannot write %s\n", name);
            ok = false;
        }
    };
    host.At(0, [&] {
        const auto surfaces = host.Surfaces();
        if (surfaces.empty())
            return;
        const RECT client = host.SurfaceRect(surfaces[0]);
        const int x = client.left + kStartEntry.x;
        const int y = client.top + kStartEntry.y;
        host.MoveMouseAt(Ms(100), client.left + 5, client.top + 5);
        host.At(Ms(400), [&] { dump("title.ppm"); });
        host.MoveMouseAt(Ms(500), x, y);
        host.At(Ms(900), [&] { dump("hover.ppm"); });
        host.ClickAt(Ms(1000), x, y);
        host.At(Ms(2000), [&] { dump("intro.ppm"); });
    });
    host.StopAt(Ms(2100));
    WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
    return ok ? 0 : 1;
}
