// ShellExecuteA hands the address to the host, and only for the "open" verb.
#include <gtest/gtest.h>

#include <string>

#include "win32/host/headless/headless_host.h"
#include "win32/host/host.h"
#include "win32/win32.h"

namespace {

// A host whose desktop has nothing that opens web addresses.
class NoOpener final : public win32::host::Host {
public:
    // Tells a host that was asked and refused from a request that never reached the host, since
    // ShellExecuteA answers 31 in both cases.
    int asked = 0;

    win32::host::Time Now() override { return 0; }
    std::int64_t WallClockSeconds() override { return 0; }
    std::optional<win32::host::InputEvent> WaitForInput(std::optional<win32::host::Time>) override {
        return std::nullopt;
    }
    void Block(win32::host::Time) override {}
    SIZE ScreenSize() override { return {1024, 768}; }
    POINT CursorPosition() override { return {0, 0}; }
    win32::host::SurfaceId CreateSurface(const win32::host::SurfaceSpec&) override { return 1; }
    void DestroySurface(win32::host::SurfaceId) override {}
    void ShowSurface(win32::host::SurfaceId, bool) override {}
    void MoveSurface(win32::host::SurfaceId, int, int) override {}
    void SetSurfaceTitle(win32::host::SurfaceId, const std::string&) override {}
    void SetSurfaceIcon(win32::host::SurfaceId, int, int, std::span<const std::uint32_t>) override {
    }
    void RaiseSurface(win32::host::SurfaceId) override {}
    void Present(win32::host::SurfaceId, const win32::Surface&, const RECT&) override {}
    bool PlaySound(const win32::host::SoundRequest&) override { return false; }
    bool OpenUrl(const std::string&) override {
        ++asked;
        return false;
    }
};

// ShellExecuteA returns a number dressed as a handle: above 32 means success, anything lower is an
// error code. The cast lets the tests compare it as an integer.
INT_PTR Code(HINSTANCE result) {
    return reinterpret_cast<INT_PTR>(result);
}

struct ShellCase {
    const char* operation;
    const char* file;
    INT_PTR code;  // 0: success, a value above 32
};

// A null verb counts as "open" and letter case is ignored. Another verb gives 31 even with a good
// address, while "open" with an empty or null file gives 2.
TEST(GdiShell, OpenHandsTheAddressToTheHost) {
    const ShellCase cases[] = {
        {"open", "https://korvel.example.org/", 0},
        {nullptr, "https://korvel.example.org/a", 0},
        {"OPEN", "https://korvel.example.org/b", 0},
        {"print", "https://korvel.example.org/", 31},
        {"edit", "https://korvel.example.org/", 31},
        {"open", "", 2},
        {"open", nullptr, 2},
    };
    for (const auto& c : cases) {
        // Each row gets its own host, so the log holds only what this row's call handed over.
        auto& host = win32::host::InstallHeadless();
        INT_PTR code = Code(ShellExecuteA(nullptr, c.operation, c.file, nullptr, nullptr, SW_SHOW));
        // A std::string can't be built from a null pointer, so null fields are spelled out for the
        // failure message.
        std::string what =
            std::string(c.operation ? c.operation : "(null)") + " " + (c.file ? c.file : "(null)");
        if (c.code == 0) {
            EXPECT_GT(code, 32) << what;
            // Must stop the test on failure, because the next line reads the first log entry.
            ASSERT_EQ(host.UrlLog().size(), 1u) << what;
            EXPECT_EQ(host.UrlLog()[0].url, c.file);
        } else {
            EXPECT_EQ(code, c.code) << what;
            EXPECT_TRUE(host.UrlLog().empty()) << what;
        }
        win32::host::Uninstall();
    }
}

TEST(GdiShell, NothingToOpenWithMeansNoAssociation) {
    auto host = std::make_unique<NoOpener>();
    // The reference is taken before the move leaves the pointer null. The count is read through it
    // before Uninstall, while the host is still installed.
    NoOpener& opener = *host;
    win32::host::Install(std::move(host));
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "https://korvel.example.org/", nullptr, nullptr,
                                 SW_SHOW)),
              31);
    EXPECT_EQ(opener.asked, 1);
    win32::host::Uninstall();
}

TEST(GdiShell, NoHostMeansNoAssociation) {
    // Clears whatever host an earlier test may have left, so the result doesn't depend on test
    // order.
    win32::host::Uninstall();
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "https://korvel.example.org/", nullptr, nullptr,
                                 SW_SHOW)),
              31);
}

}  // namespace
