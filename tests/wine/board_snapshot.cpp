// The screens our layer draws, compared with a screenshot of the Windows build under Wine.
//
//   korvel_wine_board SCENE OBSERVED.ppm OUT_PREFIX KNOWN_LIST
//
// SCENE is one of
//   title  the title screen with the pointer on the start entry, so the hover frame stands, with
//          the title's letters and the labels;
//   intro  the board of level 1 just after the click on the start entry; when the screenshot
//          shows the food, ours is drawn at the same cell, since its place depends on the time;
//   play   the board with the serpent during the first steps: the screenshot is taken at no
//          exact step, so it is compared with the step that matches it best.
// The program runs from WinMain on the headless host, as in the program tests. Writes
// OUT_PREFIX-reference.ppm and OUT_PREFIX-diff.ppm and prints a report of the differing regions.
// Exit code 0: alike, or differing only as KNOWN_LIST allows; 1: they differ; 2: bad input.
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "game/game_state.h"
#include "tests/wine/board_diff.h"
#include "win32/headless/headless_host.h"
#include "win32/win32.h"

namespace {

using win32::host::Time;
using wine_check::Box;
using wine_check::Image;
using wine_check::ShapeColour;

constexpr Time Ms(std::int64_t ms) {
    return ms * win32::host::kMillisecond;
}

constexpr POINT START_ENTRY = {395, 267};  // well inside the start entry's hit rectangle
constexpr Time HOVER = Ms(500);
constexpr Time CLICK = Ms(1000);
constexpr Time TITLE_SNAPSHOT = CLICK - Ms(100);  // the 60 ms hover timer has drawn the frame
constexpr Time INTRO_SNAPSHOT = CLICK + Ms(100);  // the board is painted, no food yet
constexpr Time READY = CLICK + Ms(500);           // the food is placed
constexpr Time FIRST_STEP = CLICK + Ms(2200);     // then one step every 200 ms
constexpr int PLAY_STEPS = 16;                    // the steps a play screenshot is matched with

struct TextBox {
    Box box;
    ShapeColour colour;
};

struct Scene {
    std::string name;
    std::vector<Time> snapshots;  // the candidates; the closest to the screenshot is compared
    bool clickStart;
    // The text, compared on its own: a difference inside one of these boxes is named after the
    // text alone (the edges of green letters hold the frame's darker green too).
    std::vector<TextBox> text;
    std::vector<ShapeColour> shapes;
};

Scene SceneNamed(const std::string& name, int width) {
    if (name == "title") {
        // Wine draws the text from other font files, so its strokes differ, each kind within its
        // bound; a letter out of its cell or a label moved shows as more pixels.
        std::vector<TextBox> text = {{{0, 40, width, 200}, {0x00AA00, "letters"}}};  // "Korvel"
        for (int labelTop : {250, 300, 350, 400}) {  // inside the hover frames' lines
            text.push_back({{339, labelTop - 6, 459, labelTop + 33}, {0xFFFFFF, "label"}});
        }
        return {name, {TITLE_SNAPSHOT}, false, text, {{0x008000, "frame"}}};
    }
    std::vector<Time> snapshots = {INTRO_SNAPSHOT};
    if (name == "play") {
        snapshots.clear();
        for (int step = 0; step < PLAY_STEPS; ++step) {
            snapshots.push_back(FIRST_STEP + step * Ms(200) + Ms(1));
        }
    }
    return {name,
            snapshots,
            true,
            {},
            {{0x808080, "brick"},
             {0xC0C0C0, "brick"},
             {0xFF0000, "food"},
             {0xFFFFFF, "food"},
             {0x00FF00, "serpent"},
             {0x008000, "serpent"}}};
}

// The food's cell in a screenshot: the grid cell holding the disc's first red pixel.
std::optional<POINT> FoodCell(const Image& image) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.At(x, y) == 0xFF0000) {
                return POINT{x - x % CELL_SIZE, y - y % CELL_SIZE};
            }
        }
    }
    return std::nullopt;
}

Image ClientPixels(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    const int width = static_cast<int>(client.right);
    const int height = static_cast<int>(client.bottom);
    Image image{width, height,
                std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    HDC dc = GetDC(window);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            image.pixels[static_cast<std::size_t>(y) * image.width + x] =
                (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    }
    ReleaseDC(window, dc);
    return image;
}

// The program from WinMain on the headless host, its client area at each of the scene's moments.
std::vector<Image> RenderScene(const Scene& scene, std::optional<POINT> food) {
    gameState = ProgramStartState();
    win32::host::HeadlessHost& host = win32::host::InstallHeadless();
    std::vector<Image> images;
    host.At(0, [&] {
        HWND window = GetActiveWindow();
        POINT origin = {0, 0};
        ClientToScreen(window, &origin);
        host.MoveMouseAt(HOVER, origin.x + START_ENTRY.x, origin.y + START_ENTRY.y);
        if (scene.clickStart) {
            host.ClickAt(CLICK, origin.x + START_ENTRY.x, origin.y + START_ENTRY.y);
        }
    });
    // The ready stage places the food; later moments take the screenshot's place instead, and
    // an earlier one (a screenshot after a repaint Wine made) draws it at once.
    if (food && scene.snapshots.front() > READY) {
        host.At(READY + Ms(1), [&] {
            gameState.food = {static_cast<int>(food->x), static_cast<int>(food->y)};
        });
    } else if (food) {
        host.At(scene.snapshots.front() - Ms(1), [&] {
            HWND window = GetActiveWindow();
            gameState.food = {static_cast<int>(food->x), static_cast<int>(food->y)};
            InvalidateRect(window, NULL, TRUE);
            UpdateWindow(window);
        });
    }
    for (Time at : scene.snapshots) {
        host.At(at, [&] { images.push_back(ClientPixels(GetActiveWindow())); });
    }
    host.StopAt(scene.snapshots.back() + Ms(100));
    WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
    win32::host::Uninstall();
    return images;
}

std::size_t DifferingPixels(const Image& a, const Image& b) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        count += a.pixels[i] != b.pixels[i] ? 1 : 0;
    }
    return count;
}

// The shapes outside the text boxes, then each box alone with its text's colour.
wine_check::Comparison CompareWithText(const Image& reference, const Image& observed,
                                       const std::vector<TextBox>& text,
                                       const std::vector<ShapeColour>& shapes) {
    std::vector<Box> textBoxes;
    for (const TextBox& t : text) {
        textBoxes.push_back(t.box);
    }
    wine_check::Comparison all = wine_check::CompareImages(reference, observed, textBoxes, shapes);
    const int w = reference.width;
    const int h = reference.height;
    for (const TextBox& t : text) {
        const Box& b = t.box;
        const std::vector<Box> outside = {{0, 0, w, b.top},
                                          {0, b.bottom, w, h},
                                          {0, b.top, b.left, b.bottom},
                                          {b.right, b.top, w, b.bottom}};
        wine_check::Comparison inside =
            wine_check::CompareImages(reference, observed, outside, {t.colour});
        all.regions.insert(all.regions.end(), inside.regions.begin(), inside.regions.end());
        all.differingPixels += inside.differingPixels;
        all.comparedPixels += inside.comparedPixels;
    }
    return all;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string sceneName = argc == 5 ? argv[1] : "";
    if (sceneName != "title" && sceneName != "intro" && sceneName != "play") {
        std::fprintf(stderr, "usage: %s title|intro|play OBSERVED.ppm OUT_PREFIX KNOWN_LIST\n",
                     argv[0]);
        return 2;
    }
    std::string error;
    std::optional<Image> observed = wine_check::ReadPpm(argv[2], &error);
    if (!observed) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 2;
    }
    const Scene scene = SceneNamed(sceneName, observed->width);
    std::optional<POINT> food = scene.clickStart ? FoodCell(*observed) : std::nullopt;
    const std::vector<Image> candidates = RenderScene(scene, food);
    if (candidates.size() != scene.snapshots.size()) {
        std::printf("%s: the program ended before the moment to compare\n", scene.name.c_str());
        return 1;
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        if (DifferingPixels(candidates[i], *observed) <
            DifferingPixels(candidates[best], *observed)) {
            best = i;
        }
    }
    const Image& reference = candidates[best];
    if (candidates.size() > 1) {
        std::printf("%s: the screenshot matches step %zu of 0..%zu best\n", scene.name.c_str(),
                    best, candidates.size() - 1);
    }
    const std::string prefix = argv[3];
    wine_check::WritePpm(prefix + "-reference.ppm", reference);
    if (reference.width != observed->width || reference.height != observed->height) {
        std::printf("%s: the client areas differ in size: ours %dx%d, observed %dx%d\n",
                    scene.name.c_str(), reference.width, reference.height, observed->width,
                    observed->height);
        return 1;
    }

    wine_check::Comparison comparison =
        CompareWithText(reference, *observed, scene.text, scene.shapes);
    wine_check::WritePpm(prefix + "-diff.ppm", wine_check::DiffImage(reference, *observed, {}));
    std::printf("%s (%dx%d%s%s): %s", scene.name.c_str(), reference.width, reference.height,
                scene.text.empty() ? "" : ", text compared by itself",
                food ? ", food drawn where the screenshot has it" : "",
                wine_check::FormatReport(comparison, 20).c_str());

    const std::string listPath = argv[4];
    std::string listError;
    const auto known = wine_check::KnownDifferences(FileText(listPath), scene.name, &listError);
    if (!known) {
        std::fprintf(stderr, "%s: %s\n", listPath.c_str(), listError.c_str());
        return 2;
    }
    wine_check::Verdict verdict = wine_check::Judge(comparison, *known);
    for (const std::string& kind : verdict.unexpectedKinds) {
        std::printf("%s: unexpected difference near %s\n", scene.name.c_str(), kind.c_str());
    }
    for (const std::string& kind : verdict.staleKinds) {
        std::printf("%s: '%s %s' is listed in %s but no longer differs: remove that line\n",
                    scene.name.c_str(), scene.name.c_str(), kind.c_str(), listPath.c_str());
    }
    for (const wine_check::OverBound& over : verdict.overBound) {
        std::printf("%s: %s differs in %d pixels, more than the %d that '%s %s %d' in %s allows\n",
                    scene.name.c_str(), over.kind.c_str(), over.pixels, over.maxPixels,
                    scene.name.c_str(), over.kind.c_str(), over.maxPixels, listPath.c_str());
    }
    if (verdict.passed && !comparison.regions.empty()) {
        std::printf("%s: every difference is listed as known in %s\n", scene.name.c_str(),
                    listPath.c_str());
    }
    return verdict.passed ? 0 : 1;
}
