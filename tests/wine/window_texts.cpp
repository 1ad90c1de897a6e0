// Run under Wine beside the game: prints, in UTF-8, the title of every visible top-level window
// whose title is the one given (UTF-8), and the text of each of its child windows, as the
// window system holds them:
//
//   window_texts.exe TITLE     ->   title<TAB>TITLE
//                                   child<TAB>TEXT      (one line per child with a text)
//   window_texts.exe --owned-by PREFIX  the same for the visible windows owned by a window
//                                       whose title begins with PREFIX (the main window's
//                                       dialogs)
//   window_texts.exe --code-page    the process's ANSI code page (GetACP), for instance 1252
//
// Exit code 0 when such a window was found, 1 when not, 2 on a wrong command line.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), NULL, 0, NULL, NULL);
    std::string result(size > 0 ? size : 0, '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), result.data(), size, NULL,
                            NULL);
    }
    return result;
}

// The window's text through WM_GETTEXT, which the system carries across processes.
std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) {
        return std::wstring();
    }
    std::vector<wchar_t> buffer(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), (LPARAM)buffer.data(), SMTO_ABORTIFHUNG,
                        2000, &copied);
    return std::wstring(buffer.data(), copied < buffer.size() ? copied : 0);
}

struct Search {
    std::wstring title;
    bool ofOwner = false;  // the title is the owner's
    int found = 0;
};

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
    std::wstring text = TextOf(child);
    if (!text.empty()) {
        std::printf("child\t%s\n", Utf8(text).c_str());
    }
    return TRUE;
}

BOOL CALLBACK PrintIfNamed(HWND window, LPARAM parameter) {
    Search* search = (Search*)parameter;
    bool matches = false;
    if (!search->ofOwner) {
        matches = TextOf(window) == search->title;
    } else if (HWND owner = GetWindow(window, GW_OWNER)) {
        matches = TextOf(owner).rfind(search->title, 0) == 0;
    }
    if (IsWindowVisible(window) && matches) {
        ++search->found;
        std::printf("title\t%s\n", Utf8(TextOf(window)).c_str());
        EnumChildWindows(window, PrintChild, 0);
    }
    return TRUE;
}

}  // namespace

int main() {
    // The narrow arguments come through the ANSI code page, which need not hold the title: it
    // is read from the wide command line.
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    Search search;
    search.ofOwner = count == 3 && std::wstring(arguments[1]) == L"--owned-by";
    if (arguments == NULL || count != (search.ofOwner ? 3 : 2)) {
        std::fprintf(stderr, "usage: window_texts.exe [--owned-by] TITLE | --code-page\n");
        return 2;
    }
    search.title = arguments[count - 1];
    if (search.title == L"--code-page") {
        LocalFree(arguments);
        std::printf("%u\n", GetACP());
        return 0;
    }
    LocalFree(arguments);
    EnumWindows(PrintIfNamed, (LPARAM)&search);
    std::fflush(stdout);
    return search.found > 0 ? 0 : 1;
}
