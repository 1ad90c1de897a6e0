// The desktop build's pixels at the moments the browser test compares: the program from WinMain
// on the headless host (the layer, GDI, FreeType and the full fonts of the Linux build), its
// main window written as PPM files:
//   title.ppm   the title screen, the pointer away from the entries
//   hover.ppm   the title screen with the pointer on the start entry (its hover frame)
//   help.ppm    the help dialog, opened by a click on its entry
//   intro.ppm   the intro board, 1 s after the click on the start entry (the ready stage)
//   game_over.ppm  the game-over dialog after the serpent has run into the top wall
#include <cstdio>
#include <string>

#include "win32/headless/headless_host.h"
#include "win32/win32.h"

namespace {

using win32::host::kMillisecond;
using win32::host::Time;

constexpr Time Ms(long long ms) {
    return ms * kMillisecond;
}
constexpr POINT kStartEntry = {395, 267};  // client points inside the entries' labels
constexpr POINT kHelpEntry = {395, 317};

bool WritePpm(const std::string& path, const win32::Surface& pixels) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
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
    // The main window, or with `top` the topmost window (a dialog).
    auto dump = [&](const char* name, bool top = false) {
        const auto surfaces = host.Surfaces();
        const win32::Surface* pixels =
            surfaces.empty() ? nullptr
                             : host.PresentedPixels(top ? surfaces.back() : surfaces.front());
        if (!pixels || !WritePpm(out + "/" + name, *pixels)) {
            std::fprintf(stderr, "reference_frames: cannot write %s\n", name);
            ok = false;
        }
    };
    bool gameOverSeen = false;
    host.At(0, [&] {
        const auto surfaces = host.Surfaces();
        if (surfaces.empty()) {
            return;
        }
        const RECT client = host.SurfaceRect(surfaces[0]);
        auto at = [&](POINT p) { return POINT{client.left + p.x, client.top + p.y}; };
        host.MoveMouseAt(Ms(100), client.left + 5, client.top + 5);
        host.At(Ms(400), [&] { dump("title.ppm"); });
        host.MoveMouseAt(Ms(500), at(kStartEntry).x, at(kStartEntry).y);
        host.At(Ms(900), [&] { dump("hover.ppm"); });
        host.ClickAt(Ms(1000), at(kHelpEntry).x, at(kHelpEntry).y);
        host.At(Ms(1500), [&] { dump("help.ppm", true); });
        host.KeyAt(Ms(1600), VK_RETURN);
        host.ClickAt(Ms(2000), at(kStartEntry).x, at(kStartEntry).y);
        host.At(Ms(3000), [&] { dump("intro.ppm"); });
        host.KeyAt(Ms(4500), VK_UP);  // play starts at 4200: up into the top wall
        for (int t = 5000; t < 20000; t += 250) {
            host.At(Ms(t), [&] {
                if (!gameOverSeen && host.Surfaces().size() == 2) {
                    gameOverSeen = true;
                    dump("game_over.ppm", true);
                }
            });
        }
    });
    host.StopAt(Ms(20000));
    WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
    if (!gameOverSeen) {
        std::fprintf(stderr, "reference_frames: no game-over dialog\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
