// MessageBoxA with fuzzed text, caption, type and input on the headless host: the answer is one
// of the buttons the type offers (0 only for a type it does not offer or a run stopped from
// outside), and nothing it made is left afterwards.
#include "fuzz/dialog_events.h"
#include "win32/gdi/device_context.h"

std::vector<fuzz::Bytes> fuzz::Seeds() {
    std::vector<Bytes> seeds;
    const struct {
        std::uint32_t type;
        const char* text;
        const char* caption;
        Bytes events;
    } cases[] = {
        {MB_OKCANCEL | MB_ICONQUESTION,
         "\xC8\xB7\xB6\xA8\xD2\xAA\xCD\xCB\xB3\xF6\xC2\xF0?",
         "Korvel",
         {0, 0, 0, 0}},
        {MB_OK | MB_ICONINFORMATION,
         "A longer line of text that the box must wrap somewhere.\r\n"
         "And a second paragraph.",
         "",
         {0, 2, 0, 0, 0, 0, 0, 0}},
        {MB_OKCANCEL | MB_ICONWARNING, "Esc", "Caption", {0, 1, 0, 0}},
        {MB_OK | MB_ICONERROR, "", "Error", {1, 128, 128, 0, 3, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Bytes seed;
        PutDword(seed, c.type);
        const Bytes text = BytesOf(c.text);
        const Bytes caption = BytesOf(c.caption);
        seed.insert(seed.end(), text.begin(), text.end());
        seed.push_back(0);
        seed.insert(seed.end(), caption.begin(), caption.end());
        seed.push_back(0);
        seed.insert(seed.end(), c.events.begin(), c.events.end());
        seeds.push_back(seed);
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::Require;
    fuzz::Input input({data, size});
    const UINT type = input.Dword();
    const std::string text = input.Text();
    const std::string caption = input.Text();
    // Some runs give no caption at all: the box has its default one then.
    const bool noCaption = caption == "-";

    auto& host = win32::host::InstallHeadless();
    const int objects = win32::gdi::LiveObjectCount();
    const int dcs = win32::gdi::OpenDCCount();
    fuzz::ScriptEvents(host, input);
    const int answer =
        MessageBoxA(nullptr, text.c_str(), noCaption ? nullptr : caption.c_str(), type);
    fuzz::DrainQueue();

    const UINT buttons = type & 0xF;
    if (buttons != MB_OK && buttons != MB_OKCANCEL) {
        Require(answer == 0, "a button set that is not offered gives 0");
    } else if (answer == 0) {
        Require(host.StoppedByLimit(), "0 only when the run was stopped from outside");
    } else {
        Require(answer == IDOK || (buttons == MB_OKCANCEL && answer == IDCANCEL),
                "the answer is a button of the box");
    }
    Require(win32::gdi::LiveObjectCount() == objects, "every GDI object is given back");
    Require(win32::gdi::OpenDCCount() == dcs, "every DC is given back");
    Require(host.Surfaces().empty(), "no window is left");
    win32::host::Uninstall();
    return 0;
}
