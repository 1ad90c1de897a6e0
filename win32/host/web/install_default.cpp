// main() starts here in the browser: the web host.
#include "win32/host/web/web_host.h"

namespace win32::host {

void InstallDefault() {
    Install(std::make_unique<WebHost>());
}

}  // namespace win32::host
