// Opening a web address: xdg-open gets the address as one argument, no shell in between, the
// program does not wait for it, and the finished opener does not stay behind as a zombie.
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/failing_calls.h"
#include "tests/win32/sdl_test_support.h"

namespace {

using namespace sdl_test;

class SdlUrlTest : public testing::Test {
protected:
    void SetUp() override {
        // A stand-in opener first on PATH: it records its arguments and its process id.
        ASSERT_EQ(mkdir(bin_.c_str(), 0700), 0);
        const std::string opener = bin_ + "/xdg-open";
        std::ofstream(opener) << "#!/bin/sh\n"
                                 "printf '%s\\n' \"$$\" \"$#\" \"$@\" > '"
                              << log_
                              << ".part'\n"
                                 "mv '"
                              << log_ << ".part' '" << log_ << "'\n";
        ASSERT_EQ(chmod(opener.c_str(), 0700), 0);
        setenv("PATH", (bin_ + ":" + getenv("PATH")).c_str(), 1);
        host_ = OpenHost("dummy");
        ASSERT_NE(host_, nullptr);
    }
    void TearDown() override {
        std::remove((bin_ + "/xdg-open").c_str());
        std::remove(log_.c_str());
        rmdir(bin_.c_str());
    }
    // The opener's record, once it has written it: process id, argument count, arguments.
    std::vector<std::string> OpenerLog() {
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(log_);
            if (in) {
                std::vector<std::string> lines;
                for (std::string line; std::getline(in, line);) {
                    lines.push_back(line);
                }
                return lines;
            }
            host_->Block(10 * kMillisecond);
        }
        return {};
    }
    const std::string bin_ = TempPath("bin");
    const std::string log_ = TempPath("opener.log");
    std::unique_ptr<SdlHost> host_;
};

TEST_F(SdlUrlTest, AddressIsOneArgumentAndTheOpenerIsReaped) {
    const std::string url = "https://korvel.example.org/a b?x=1&y='$(touch /tmp/no)';z";
    ASSERT_TRUE(host_->OpenUrl(url));
    const std::vector<std::string> log = OpenerLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "1");
    EXPECT_EQ(log[2], url);

    // Once it has ended, the host's next wait collects it: nothing is left to wait for.
    const pid_t opener = std::stoi(log[0]);
    host_->Block(200 * kMillisecond);
    host_->WaitForInput(host_->Now());
    errno = 0;
    EXPECT_EQ(waitpid(opener, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// The opener could not be started for a moment (no process to be had): the line names the
// call and its error, asks for no package, and the next try opens the page.
TEST_F(SdlUrlTest, AnOpenerThatCouldNotBeStartedSaysWhyAndIsTriedAgain) {
    failing_calls::Fail(failing_calls::Call::PosixSpawnp);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(host_->OpenUrl("https://korvel.example.org/"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "korvel: cannot open the web page: xdg-open could not be started (posix_spawnp: "
              "Resource temporarily unavailable)\n");
    ASSERT_TRUE(host_->OpenUrl("https://korvel.example.org/"));
    EXPECT_EQ(OpenerLog().size(), 3u);
}

// No opener on PATH, or one that fails: one line on standard error says what to do, once a run,
// and the game goes on.
TEST(SdlUrlFailure, AMissingOrFailingOpenerIsToldOnceOnOneLine) {
    const std::string bin = TempPath("failing-bin");
    ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
    const std::string path = getenv("PATH");
    auto host = OpenHost("dummy");
    ASSERT_NE(host, nullptr);

    setenv("PATH", bin.c_str(), 1);  // no xdg-open anywhere
    testing::internal::CaptureStderr();
    EXPECT_FALSE(host->OpenUrl("https://korvel.example.org/"));
    EXPECT_FALSE(host->OpenUrl("https://korvel.example.org/"));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("xdg-utils"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    const std::string opener = bin + "/xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nexit 3\n";
    ASSERT_EQ(chmod(opener.c_str(), 0700), 0);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(host->OpenUrl("https://korvel.example.org/"));
        host->Block(300 * kMillisecond);
        host->WaitForInput(host->Now());
    }
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("exit status 3"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    setenv("PATH", path.c_str(), 1);
    std::remove(opener.c_str());
    rmdir(bin.c_str());
}

}  // namespace
