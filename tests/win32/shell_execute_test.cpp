// ShellExecuteA hands the address to the host, only for the "open" verb and only a web address.
#include <gtest/gtest.h>

#include <string>

#include "win32/headless/headless_host.h"
#include "win32/host/host.h"
#include "win32/win32.h"

namespace {

INT_PTR Code(HINSTANCE result) {
    return reinterpret_cast<INT_PTR>(result);
}

struct ShellCase {
    const char* operation;
    const char* file;
    INT_PTR code;  // 0: success, a value above 32
};

TEST(ShellExecute, OpenHandsTheAddressToTheHost) {
    const ShellCase cases[] = {
        {"open", "https://korvel.example.org/", 0},
        {nullptr, "https://korvel.example.org/a", 0},
        {"OPEN", "https://korvel.example.org/b", 0},
        {"print", "https://korvel.example.org/", 31},
        {"edit", "https://korvel.example.org/", 31},
        {"open", "HTTP://example.com/korvel", 0},
        {"open", "http://example.com/", 0},
        {"open", "", 2},
        {"open", nullptr, 2},
        // Nothing but http and https reaches a host: no script, data or file address, nothing
        // an opener would take for an option, no scheme alone.
        {"open", "http://", 31},
        {"open", "https:/korvel.example.org/", 31},
        {"open", "javascript:alert(1)", 31},
        {"open", "data:text/html,<b>x</b>", 31},
        {"open", "file:///etc/passwd", 31},
        {"open", "/etc/passwd", 31},
        {"open", " https://korvel.example.org/", 31},
        {"open", "-h", 31},
        {"open", "--manual", 31},
    };
    for (const auto& c : cases) {
        auto& host = win32::host::InstallHeadless();
        INT_PTR code = Code(ShellExecuteA(nullptr, c.operation, c.file, nullptr, nullptr, SW_SHOW));
        std::string what =
            std::string(c.operation ? c.operation : "(null)") + " " + (c.file ? c.file : "(null)");
        if (c.code == 0) {
            EXPECT_GT(code, 32) << what;
            ASSERT_EQ(host.UrlLog().size(), 1u) << what;
            EXPECT_EQ(host.UrlLog()[0].url, c.file);
        } else {
            EXPECT_EQ(code, c.code) << what;
            EXPECT_TRUE(host.UrlLog().empty()) << what;
        }
        win32::host::Uninstall();
    }
}

// A desktop with nothing that opens web addresses.
TEST(ShellExecute, NothingToOpenWithMeansNoAssociation) {
    auto& host = win32::host::InstallHeadless({.urlOpenerAvailable = false});
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "https://korvel.example.org/", nullptr, nullptr,
                                 SW_SHOW)),
              31);
    EXPECT_EQ(host.UrlLog().size(), 1u);
    win32::host::Uninstall();
}

TEST(ShellExecute, NoHostMeansNoAssociation) {
    win32::host::Uninstall();
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "https://korvel.example.org/", nullptr, nullptr,
                                 SW_SHOW)),
              31);
}

}  // namespace
