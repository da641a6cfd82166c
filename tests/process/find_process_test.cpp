/*
 * Tests that FindProcess and KillProcess find and stop the right process on Linux, using sleeper
 * programs started from a temporary folder. FindProcess must match only the whole, exact name,
 * even past the 15 characters the kernel keeps as a command name. It must report the lowest id
 * first, skip processes that have ended but were not reaped, and leave its output alone when it
 * fails. KillProcess must refuse ids that are gone, special or given to another process, and must
 * never make a call that waits. Every id started through the fixture is stopped in TearDown.
 */
#include <gtest/gtest.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

#include "common/Processes.h"
#include "tests/process/ProcessFixtures.h"

namespace {

using processtest::MakeSleeper;
using processtest::StartProgram;
using processtest::StopProgram;

// Each program started through Start is recorded in m_started and stopped in TearDown. A test that
// stops or reaps a program itself clears the list, so TearDown does not act on an id that may
// already belong to someone else.
class FindProcessTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (int nId : m_started) StopProgram(nId);
    }
    int Start(const std::string& strName) {
        int nId = StartProgram(MakeSleeper(m_folder, strName));
        m_started.push_back(nId);
        return nId;
    }

    testsupport::CTempDir m_folder;
    std::vector<int> m_started;
};

TEST_F(FindProcessTest, FindsByExactNameOnly) {
    // The name has 20 characters, so the kernel's command name holds only its first 15,
    // "NorvaneCaseProb". The "cut as comm is" row below checks that this short form does not count
    // as a match.
    int nId = Start("NorvaneCaseProbe.bin");
    ASSERT_GT(nId, 0);
    std::uint32_t found = 0;
    ASSERT_TRUE(FindProcess(L"NorvaneCaseProbe.bin", found));
    EXPECT_EQ(static_cast<std::uint32_t>(nId), found);

    struct Row {
        const char* name;
        const wchar_t* query;
    } rows[] = {
        {"lower case", L"norvanecaseprobe.bin"},
        {"upper case", L"NORVANECASEPROBE.BIN"},
        {"without extension", L"NorvaneCaseProbe"},
        {"cut as comm is", L"NorvaneCaseProb"},
        {"with folder", L"/NorvaneCaseProbe.bin"},
        {"empty", L""},
    };
    for (const Row& row : rows) {
        // A value no real lookup would return: each failed lookup must leave the output as it was,
        // so 4242 must survive every row.
        std::uint32_t untouched = 4242;
        EXPECT_FALSE(FindProcess(row.query, untouched)) << row.name;
        EXPECT_EQ(4242u, untouched) << row.name;
    }
}

TEST_F(FindProcessTest, NameLongerThanCommIsMatchedWhole) {
    // The name has 21 characters, 6 past the command name. The 16-character prefix and the name
    // with one extra character must both fail, so a prefix match in either direction would break
    // this test.
    int nId = Start("norvane-long-name.tmp");
    ASSERT_GT(nId, 0);
    std::uint32_t found = 0;
    ASSERT_TRUE(FindProcess(L"norvane-long-name.tmp", found));
    EXPECT_EQ(static_cast<std::uint32_t>(nId), found);
    EXPECT_FALSE(FindProcess(L"norvane-long-nam", found));
    EXPECT_FALSE(FindProcess(L"norvane-long-name.tmpx", found));
}

TEST_F(FindProcessTest, DeletedExecutableIsStillFound) {
    std::string strPath = MakeSleeper(m_folder, "norvane-gone.bin");
    int nId = StartProgram(strPath);
    m_started.push_back(nId);
    ASSERT_GT(nId, 0);
    // The file is removed while the program runs; the lookup by name must still succeed without
    // it.
    unlink(strPath.c_str());
    std::uint32_t found = 0;
    ASSERT_TRUE(FindProcess(L"norvane-gone.bin", found));
    EXPECT_EQ(static_cast<std::uint32_t>(nId), found);
}

TEST_F(FindProcessTest, TwoInstancesAreFoundAndStoppedOneAtATime) {
    int nFirst = Start("norvane-twin.bin");
    int nSecond = Start("norvane-twin.bin");
    ASSERT_GT(nFirst, 0);
    ASSERT_GT(nSecond, 0);
    std::uint32_t found = 0;
    ASSERT_TRUE(FindProcess(L"norvane-twin.bin", found));
    // With two matches, the lower id is expected first, whatever order the programs were started
    // in.
    std::uint32_t expectedFirst = static_cast<std::uint32_t>(std::min(nFirst, nSecond));
    std::uint32_t expectedSecond = static_cast<std::uint32_t>(std::max(nFirst, nSecond));
    EXPECT_EQ(expectedFirst, found);

    // The killed twin stays unreaped until TearDown, so the next lookup succeeds only because
    // ended processes are skipped, as the zombie test checks directly.
    ASSERT_TRUE(KillProcess(found));
    std::uint32_t next = 0;
    ASSERT_TRUE(FindProcess(L"norvane-twin.bin", next));
    EXPECT_EQ(expectedSecond, next);

    ASSERT_TRUE(KillProcess(next));
    EXPECT_FALSE(FindProcess(L"norvane-twin.bin", next));
}

// A process that has ended but is not yet reaped by its parent no longer runs.
TEST_F(FindProcessTest, EndedButUnreapedProcessIsNotFound) {
    int nId = Start("norvane-zombie.tmp");
    ASSERT_GT(nId, 0);
    ASSERT_EQ(0, kill(nId, SIGKILL));
    siginfo_t info {};
    // WNOWAIT waits for the exit but does not reap, so the process stays behind as an ended,
    // unreaped entry when FindProcess looks.
    ASSERT_EQ(0, waitid(P_PID, static_cast<id_t>(nId), &info, WEXITED | WNOWAIT));
    std::uint32_t found = 0;
    EXPECT_FALSE(FindProcess(L"norvane-zombie.tmp", found));
}

TEST_F(FindProcessTest, KillOfMissingProcessFails) {
    int nId = Start("norvane-short.bin");
    ASSERT_GT(nId, 0);
    StopProgram(nId);
    // The program is already stopped and reaped; clearing the list keeps TearDown from stopping
    // the id a second time.
    m_started.clear();
    EXPECT_FALSE(KillProcess(static_cast<std::uint32_t>(nId)));
    // As a signed pid, 0 and 0xFFFFFFFF are 0 and -1, which kill() treats as the caller's process
    // group and as every process it may signal. Both must be refused.
    EXPECT_FALSE(KillProcess(0));
    EXPECT_FALSE(KillProcess(0xFFFFFFFFu));
}

// The user is asked before a running product is stopped; meanwhile it may end and its id go to
// another process, which must not be the one stopped.
TEST_F(FindProcessTest, IdGivenToAnotherProcessSinceItWasFoundIsNotStopped) {
    const int nFound = Start("norvane-reused.bin");
    ASSERT_GT(nFound, 0);
    std::uint32_t found = 0;
    ASSERT_TRUE(FindProcess(L"norvane-reused.bin", found));
    ASSERT_EQ(static_cast<std::uint32_t>(nFound), found);
    StopProgram(nFound);
    m_started.clear();

    // The helper returns a negative value when it cannot get that exact id for the new program,
    // and the test then has nothing to check.
    const int nOther = processtest::StartProgramWithId(MakeSleeper(m_folder, "norvane-bystander.bin"), nFound);
    if (nOther < 0) GTEST_SKIP() << "the id could not be given out again";
    m_started.push_back(nOther);
    EXPECT_FALSE(KillProcess(found));
    // waitpid with WNOHANG returns 0 while the child still runs, so 0 means the bystander was left
    // alone.
    EXPECT_EQ(0, waitpid(nOther, nullptr, WNOHANG)) << "the process that took the id over was stopped";
}

// Stopping runs on the window's thread: it sends the end and returns, waiting for nothing. A
// filter ends the caller if it makes a call that waits.
TEST_F(FindProcessTest, StoppingAProcessNeverWaitsForIt) {
    const int nId = Start("norvane-slow-end.bin");
    ASSERT_GT(nId, 0);
    // The filter goes into a forked child, so only the caller of FindProcess and KillProcess is
    // restricted and the test process can still wait afterwards.
    const pid_t caller = fork();
    if (caller == 0) {
        const bool bFiltered = processtest::FilterSystemCalls(
            {SYS_ppoll, SYS_select, SYS_pselect6, SYS_nanosleep, SYS_clock_nanosleep, SYS_epoll_wait, SYS_epoll_pwait,
             SYS_wait4, SYS_waitid},
            {SYS_poll}, SECCOMP_RET_KILL_PROCESS);
        std::uint32_t found = 0;
        // The exit status is 0 only if the filter was installed, the program was found and the
        // kill succeeded. Any listed waiting call ends the child by signal instead, which the
        // parent reports apart from a plain failure.
        _exit(bFiltered && FindProcess(L"norvane-slow-end.bin", found) && KillProcess(found) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(caller, waitpid(caller, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "the caller waited (ended by signal " + std::to_string(WTERMSIG(status)) + ")"
                                : "the process was not found and stopped");
    int programStatus = 0;
    // The sleeper is a child of the test process, not of the forked caller, so it is reaped here
    // and must have ended by SIGKILL. The list is then cleared because the id is gone.
    ASSERT_EQ(nId, waitpid(nId, &programStatus, 0));
    EXPECT_TRUE(WIFSIGNALED(programStatus) && WTERMSIG(programStatus) == SIGKILL);
    m_started.clear();
}

}  // namespace
