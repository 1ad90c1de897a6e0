// The host in force. Replacing or removing it also resets the layer (win32/layer_state.h): the
// windows, timers, queued messages and GDI objects belonged to the old host's screen.
#include "win32/host/host.h"

#include <cstdlib>

#include "win32/layer_state.h"
#include "win32/report.h"

namespace win32::host {
namespace {

std::unique_ptr<Host>& Slot() {
    static std::unique_ptr<Host> host;
    return host;
}

}  // namespace

Host& Current() {
    if (!Slot()) {
        Report(Trouble::NoHost, "no host installed (install one before using windows)");
        std::abort();
    }
    return *Slot();
}

bool Installed() {
    return Slot() != nullptr;
}

void Install(std::unique_ptr<Host> host) {
    ResetLayerState();
    Slot() = std::move(host);
}

void Uninstall() {
    ResetLayerState();
    Slot().reset();
}

}  // namespace win32::host
