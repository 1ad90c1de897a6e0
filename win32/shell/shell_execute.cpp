// ShellExecuteA: the "open" verb hands a web address to the desktop's opener through the host.
// Only http and https addresses are opened, which is all the program opens: the hosts open
// what they are given (a browser's window.open, xdg-open's one argument), so script, data and
// file addresses, or one an opener would read as an option, stop here.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "win32/host/host.h"
#include "win32/kernel/codepage.h"
#include "win32/win32.h"

namespace {

// The platform's results: above 32 is success; these two are its failure codes.
constexpr INT_PTR kSuccess = 42;
constexpr INT_PTR kFileNotFound = 2;    // SE_ERR_FNF
constexpr INT_PTR kNoAssociation = 31;  // SE_ERR_NOASSOC

HINSTANCE Result(INT_PTR code) {
    return reinterpret_cast<HINSTANCE>(code);
}

bool IsOpenVerb(LPCSTR operation) {
    if (!operation) {
        return true;  // the default verb is "open"
    }
    std::string_view verb(operation);
    constexpr std::string_view open = "open";
    if (verb.size() != open.size()) {
        return false;
    }
    for (std::size_t i = 0; i < open.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(verb[i])) != open[i]) {
            return false;
        }
    }
    return true;
}

// "http://" or "https://" in any case, with something after it.
bool IsWebAddress(std::string_view address) {
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (address.size() > scheme.size() &&
            std::equal(scheme.begin(), scheme.end(), address.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return true;
        }
    }
    return false;
}

}  // namespace

HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR, int) {
    if (!file || !*file) {
        return Result(kFileNotFound);
    }
    if (!IsOpenVerb(operation) || !win32::host::Installed()) {
        return Result(kNoAssociation);
    }
    std::string address = win32::Utf8FromGbk(file);
    if (!IsWebAddress(address)) {
        return Result(kNoAssociation);  // as for a scheme nothing is registered for
    }
    return Result(win32::host::Current().OpenUrl(address) ? kSuccess : kNoAssociation);
}
