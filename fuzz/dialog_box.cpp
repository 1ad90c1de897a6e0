// DialogBoxParamA from a fuzzed template on the headless host, with fuzzed keys and clicks: it
// returns what EndDialog was given (or -1 when no dialog could be made), and afterwards every
// GDI object, DC and window it made is gone.
#include "fuzz/dialog_events.h"
#include "win32/gdi/device_context.h"

namespace {

// Cuts each input into a length word, that many template bytes and four-byte events, then runs the
// template as a modal dialog from a one-entry resource file. The dialog procedure records in these
// three variables whether a dialog came up and how it ended, and the harness compares them with
// the call's result. The host is installed before the counts are taken and uninstalled last,
// because the checks still ask it for its state.
HWND dialogMade = nullptr;
bool ended = false;
INT_PTR endedWith = 0;

INT_PTR CALLBACK EndingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            dialogMade = dialog;
            return TRUE;
        case WM_COMMAND:
            // Only the first command or close ends the dialog, so a later message cannot replace
            // the value the result is compared with.
            if (!ended) {
                ended = true;
                // The low word is the control id; the notification code above it is dropped, so
                // 0x00010002 ends with 2.
                endedWith = LOWORD(wParam);
                EndDialog(dialog, endedWith);
            }
            return TRUE;
        case WM_CLOSE:
            if (!ended) {
                ended = true;
                endedWith = IDCANCEL;
                EndDialog(dialog, IDCANCEL);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

std::vector<fuzz::Bytes> fuzz::Seeds() {
    std::vector<Bytes> seeds;
    for (const Bytes& dialog : ProgramResourcesOfType(5)) {
        // ScriptEvents reads these as Tab then Return, Escape then a close, and clicks at (400,
        // 300) and (480, 360).
        for (const Bytes& events : {Bytes{0, 2, 0, 0, 0, 0, 0, 0}, Bytes{0, 1, 0, 0, 3, 0, 0, 0},
                                    Bytes{1, 100, 100, 0, 1, 120, 120, 0}}) {
            Bytes seed;
            PutWord(seed, static_cast<std::uint32_t>(dialog.size()));
            seed.insert(seed.end(), dialog.begin(), dialog.end());
            seed.insert(seed.end(), events.begin(), events.end());
            seeds.push_back(seed);
        }
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::Require;
    fuzz::Input input({data, size});
    const std::uint16_t templateSize = input.Word();
    // A length beyond the remaining bytes takes them all and leaves no events.
    const auto dialogTemplate = input.Take(templateSize);
    const fuzz::Bytes file =
        fuzz::ResFile({{fuzz::Ordinal(5), fuzz::Ordinal(1),
                        fuzz::Bytes(dialogTemplate.begin(), dialogTemplate.end())}});

    auto& host = win32::host::InstallHeadless();
    const int objects = win32::gdi::LiveObjectCount();
    const int dcs = win32::gdi::OpenDCCount();
    // Scripted before the call, which blocks until the dialog ends; the final stop gets a dialog
    // that nothing closes out of its loop.
    fuzz::ScriptEvents(host, input);
    // These outlive a run, so values from the previous input must be cleared.
    dialogMade = nullptr;
    ended = false;
    endedWith = 0;
    INT_PTR result = 0;
    {
        win32::kernel::ScopedResourceFile scope(file);
        result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1), nullptr,
                                 EndingDlgProc, 0);
    }
    fuzz::DrainQueue();
    if (ended) {
        Require(result == endedWith, "DialogBoxParamA returns what EndDialog was given");
    }
    if (!dialogMade) {
        Require(result == -1 || result == 0, "no dialog: -1 (or 0 when the run was stopped)");
    } else {
        Require(!IsWindow(dialogMade), "the dialog is gone afterwards");
        Require(ended || host.StoppedByLimit(), "only EndDialog or a stuck run ends the dialog");
    }
    // Compared with the count before the call, not with zero, so objects that already existed do
    // not matter.
    Require(win32::gdi::LiveObjectCount() == objects, "every GDI object is given back");
    Require(win32::gdi::OpenDCCount() == dcs, "every DC is given back");
    Require(host.Surfaces().empty(), "no window is left");
    win32::host::Uninstall();
    return 0;
}
