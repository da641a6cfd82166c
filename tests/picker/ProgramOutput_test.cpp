#include "platform/ProgramOutput.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "tests/picker/PickerFixtures.h"

namespace {

using namespace std::chrono_literals;
using pickertest::CEnvironmentValue;
using pickertest::CFakePrograms;

platform::ProgramOutputLimits Limits(std::size_t nMaxBytes, unsigned int nTimeoutMs) {
    platform::ProgramOutputLimits limits;
    limits.nMaxBytes = nMaxBytes;
    limits.nTimeoutMs = nTimeoutMs;
    return limits;
}

bool RunFor(const std::string& strPath, platform::ERunAs eRunAs, const platform::ProgramOutputLimits& limits,
         platform::ProgramOutput& output, const std::atomic<bool>* pCancel = nullptr) {
    unsigned long nError = 0;
    return platform::RunProgramForOutput(strPath, {}, eRunAs, limits, pCancel, output, nError);
}

// A process that is gone, or only waits to be reaped (orphans come to the test's own process).
bool Ended(int nPid) {
    const std::string strStat = testsupport::ReadWholeFile("/proc/" + std::to_string(nPid) + "/stat");
    const std::size_t nClose = strStat.rfind(')');
    return strStat.empty() || (nClose != std::string::npos && strStat.compare(nClose, 4, ") Z ") == 0);
}

TEST(ProgramOutput, ReadsWhatTheProgramPrintsAndHowItEnded) {
    CFakePrograms programs;
    struct Row {
        const char* pName;
        std::string strScript;
        std::string strOutput;
        int nExitCode;
    } rows[] = {
        {"answer", "echo /opt/apps", "/opt/apps\n", 0},
        {"exit code", "printf partial; exit 3", "partial", 3},
        {"errors are not output", "echo noise >&2; echo kept", "kept\n", 0},
        {"no input", "cat; echo done", "done\n", 0},
        {"killed by a signal", "kill -9 $$", "", -1},
    };
    for (const Row& row : rows) {
        platform::ProgramOutput output;
        ASSERT_TRUE(RunFor(programs.Add("p", row.strScript), platform::kRunAsCurrentUser, Limits(4096, 10000), output))
            << row.pName;
        EXPECT_TRUE(output.bExited) << row.pName;
        EXPECT_FALSE(output.bCut) << row.pName;
        EXPECT_EQ(output.strOutput, row.strOutput) << row.pName;
        EXPECT_EQ(output.nExitCode, row.nExitCode) << row.pName;
    }
}

TEST(ProgramOutput, KeepsAtMostTheLimitAndStopsAProgramThatPrintsMore) {
    CFakePrograms programs;
    platform::ProgramOutput output;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunFor(programs.Add("big", "yes a | tr -d '\\n'"), platform::kRunAsCurrentUser, Limits(100, 20000),
                       output));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_FALSE(output.bExited);
    EXPECT_TRUE(output.bCut);
    EXPECT_EQ(output.strOutput, std::string(100, 'a'));
}

TEST(ProgramOutput, StopsAProgramThatRunsTooLongWithItsChildren) {
    CFakePrograms programs;
    const std::string strPidFile = programs.Shared("child.pid");
    platform::ProgramOutput output;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunFor(programs.Add("slow", "sleep 60 & echo $! > " + strPidFile + "; echo started; wait"),
                    platform::kRunAsCurrentUser, Limits(4096, 500), output));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_FALSE(output.bExited);
    const int nChild = std::atoi(testsupport::ReadWholeFile(strPidFile).c_str());
    ASSERT_GT(nChild, 0);
    for (int i = 0; i < 100 && !Ended(nChild); ++i) std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(Ended(nChild)) << "the chooser's own child outlived it";
}

TEST(ProgramOutput, AProgramThatClosesItsOutputButStaysIsStoppedInTime) {
    CFakePrograms programs;
    platform::ProgramOutput output;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunFor(programs.Add("quiet", "exec >&-; sleep 60"), platform::kRunAsCurrentUser, Limits(4096, 500),
                    output));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_FALSE(output.bExited);
}

TEST(ProgramOutput, ACancelStopsTheProgramAtOnce) {
    CFakePrograms programs;
    std::atomic<bool> bCancel{false};
    std::thread canceller([&] {
        std::this_thread::sleep_for(300ms);
        bCancel = true;
    });
    platform::ProgramOutput output;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunFor(programs.Add("slow", "sleep 60"), platform::kRunAsCurrentUser, Limits(4096, 60000), output,
                    &bCancel));
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_FALSE(output.bExited);
}

TEST(ProgramOutput, AMissingProgramIsNotStarted) {
    platform::ProgramOutput output;
    unsigned long nError = 0;
    EXPECT_FALSE(platform::RunProgramForOutput("/nonexistent/zenity", {}, platform::kRunAsCurrentUser,
                                               Limits(4096, 1000), nullptr, output, nError));
    EXPECT_EQ(nError, static_cast<unsigned long>(ENOENT));
}

TEST(ProgramOutput, RunsAsTheInvokingDesktopUserWithTheirDisplay) {
    ASSERT_EQ(geteuid(), 0u) << "runs in the root sandbox";
    CFakePrograms programs;
    const std::string strProgram = programs.Add("who", "echo \"$(id -u) $(id -g) $DISPLAY $XAUTHORITY\"");
    CEnvironmentValue display("DISPLAY", ":77");
    CEnvironmentValue authority("XAUTHORITY", "/run/user/65534/xauth");
    struct Row {
        const char* pName;
        const char* pszPkexec;
        const char* pszSudo;
        bool bStarts;
        std::string strOutput;
    } rows[] = {
        {"sudo", nullptr, "65534", true, "65534 65534 :77 /run/user/65534/xauth\n"},
        {"pkexec decides", "65534", "0", true, "65534 65534 :77 /run/user/65534/xauth\n"},
        {"unknown user refused", nullptr, "4000000", false, ""},
        {"root by number refused", nullptr, "0", false, ""},
        {"signed number refused", nullptr, "+65534", false, ""},
        {"no invoking user refused", nullptr, nullptr, false, ""},
    };
    for (const Row& row : rows) {
        CEnvironmentValue pkexec("PKEXEC_UID", row.pszPkexec);
        CEnvironmentValue sudo("SUDO_UID", row.pszSudo);
        platform::ProgramOutput output;
        unsigned long nError = 0;
        const bool bStarted = platform::RunProgramForOutput(strProgram, {}, platform::kRunAsDesktopUser,
                                                            Limits(4096, 10000), nullptr, output, nError);
        EXPECT_EQ(bStarted, row.bStarts) << row.pName;
        if (!row.bStarts) EXPECT_EQ(nError, static_cast<unsigned long>(EPERM)) << row.pName;
        EXPECT_EQ(output.strOutput, row.strOutput) << row.pName;
    }
}

}  // namespace
