/*
 * Runs the built installer as a child process without a display and checks what its start leaves
 * behind. It covers the work folder and log under /opt, the single-instance rule keyed on the
 * program's file base name, the file creation mask, refusal of unusable names, and how the
 * installer asks for administrator rights when started unprivileged. Most tests need root, since
 * they write under /opt and drop to user 65534. StartUpTest clears the work folder before each
 * test, and CNameHolder keeps an instance name held by another process while the installer runs.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/SingleInstance.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

// This is the installer's file name, which is also the instance name that a running copy holds.
const std::string kInstaller = "norvane-web-setup";

constexpr uid_t kNobody = 65534;

// These tests run the installer without a display: it sets itself up, finds it cannot open its
// window and ends with this code.
constexpr int kExitWithoutDisplay = 1;

int RunProgram(const std::string& path, const std::string& prefix = "") {
    // DISPLAY is unset in the shell so the program cannot open a window. prefix is shell text
    // placed before the quoted path, such as "umask 000; ". Output is thrown away, and a death by
    // signal gives -1.
    const int status = std::system(("unset DISPLAY; " + prefix + "'" + path + "' >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a shell command line ending in the program's path; collects standard output and error.
int RunProgramFor(const std::string& path, const std::string& prefix, std::string& output) {
    // Standard error goes into the same pipe, so output holds both streams in the order the
    // program wrote them.
    FILE* pipe = popen(("unset DISPLAY; " + prefix + "'" + path + "' 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe)) output += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Holds an instance name in a child process until destroyed (or until the child is killed).
class CNameHolder {
public:
    explicit CNameHolder(const std::string& name) {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        m_pid = fork();
        if (m_pid == 0) {
            // The child takes the name and then pauses, so the name stays held for exactly the
            // child's lifetime.
            const char held = platform::AcquireInstanceName(name) ? 'y' : 'n';
            (void)!write(ready[1], &held, 1);
            pause();
            _exit(0);
        }
        char held = 0;
        (void)!read(ready[0], &held, 1);
        close(ready[0]);
        close(ready[1]);
        EXPECT_EQ(held, 'y');
    }
    ~CNameHolder() { Kill(); }
    void Kill() {
        // m_pid becomes -1 after the first kill, so the destructor does nothing after an explicit
        // Kill.
        if (m_pid <= 0) return;
        // SIGKILL gives the child no chance to let go of the name itself, just as a crash would.
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override { fs::remove_all("/opt/norvane_down"); }
    // Copies the binary to a path under the temporary folder, making its parent folders. The
    // copy's base name is what the tests compare against the held name.
    std::string CopyInstallerAs(const std::string& relative) {
        const std::string target = m_temp.File(relative);
        fs::create_directories(fs::path(target).parent_path());
        fs::copy_file(testsupport::BinaryPath(kInstaller), target);
        return target;
    }
    testsupport::CTempDir m_temp;
};

TEST_F(StartUpTest, StartCreatesWorkFolderAndLogWithStartRecords) {
    std::string output;
    EXPECT_EQ(RunProgramFor(testsupport::BinaryPath(kInstaller), "", output), kExitWithoutDisplay);
    EXPECT_NE(output.find("needs a graphical display"), std::string::npos) << output;
    const std::string log = testsupport::ReadWholeFile("/opt/norvane_down/norvane-web-setup/Log/norvane_down.log");
    // The leading blank in each text looked for is the one that follows the time stamp in every
    // record.
    EXPECT_NE(log.find(" LoadResZipFile\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" Language Code:"), std::string::npos) << log;
    EXPECT_NE(log.find(" ERR:the installer window could not be made"), std::string::npos) << log;
}

TEST_F(StartUpTest, SecondCopyWithTheSameNameEndsAtOnceWithoutLog) {
    CNameHolder holder(kInstaller);
    // An exit of 255 with no work folder means the copy ended before making anything, although it
    // lives in another folder.
    EXPECT_EQ(RunProgram(CopyInstallerAs("elsewhere/" + kInstaller)), 255);
    EXPECT_FALSE(fs::exists("/opt/norvane_down"));
}

TEST_F(StartUpTest, CopiesNamedDifferentlyRunSideBySide) {
    CNameHolder holder(kInstaller);
    EXPECT_EQ(RunProgram(CopyInstallerAs("other-setup")), kExitWithoutDisplay);
    EXPECT_TRUE(fs::exists("/opt/norvane_down/other-setup/Log/norvane_down.log"));
}

TEST_F(StartUpTest, CrashedCopyDoesNotBlockTheNext) {
    CNameHolder holder(kInstaller);
    // Killing the holder frees the name, as the next run starting normally shows.
    holder.Kill();
    EXPECT_EQ(RunProgram(testsupport::BinaryPath(kInstaller)), kExitWithoutDisplay);
}

// The process's file creation mask, read when it ends while a tracer holds it at its exit.
std::string MaskAtExitOf(const std::string& path, mode_t inheritedMask) {
    // Under PTRACE_TRACEME the exec stops the child with SIGTRAP, and the first waitpid must see
    // that stop before tracing options can be set.
    const pid_t child = fork();
    if (child == 0) {
        umask(inheritedMask);
        unsetenv("DISPLAY");
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execl(path.c_str(), path.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return "not started";
    // PTRACE_O_TRACEEXIT stops the child as it exits, while /proc still shows its status.
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT);
    ptrace(PTRACE_CONT, child, nullptr, nullptr);
    std::string mask = "never ended";
    while (waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
        int signal = WSTOPSIG(status);
        // The exit event appears as SIGTRAP with PTRACE_EVENT_EXIT in the bits above the signal.
        // Its trap is swallowed by continuing with signal 0, while other stops pass their own
        // signal on.
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            std::istringstream lines(testsupport::ReadWholeFile("/proc/" + std::to_string(child) + "/status"));
            for (std::string line; std::getline(lines, line);) {
                // A line such as "Umask:" followed by a tab and 0022 gives 0022.
                if (line.rfind("Umask:", 0) == 0) mask = line.substr(line.find_first_not_of(" \t", 6));
            }
            signal = 0;
        }
        ptrace(PTRACE_CONT, child, nullptr, signal);
    }
    return mask;
}

TEST_F(StartUpTest, InheritedMaskIsFixedAtStartAndNothingIsWritableByOthers) {
    // An inherited mask of 0 must have become 0022 by the time the program ends.
    EXPECT_EQ(MaskAtExitOf(testsupport::BinaryPath(kInstaller), 0), "0022");
    fs::remove_all("/opt/norvane_down");
    ASSERT_EQ(RunProgram(testsupport::BinaryPath(kInstaller), "umask 000; "), kExitWithoutDisplay);
    int nChecked = 0;
    // lstat judges each entry itself rather than what a link points to. The iterator leaves out
    // the top folder, which is checked separately below.
    for (const auto& entry : fs::recursive_directory_iterator("/opt/norvane_down")) {
        struct stat info {};
        ASSERT_EQ(lstat(entry.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & (S_IWGRP | S_IWOTH), 0u) << entry.path() << " mode " << std::oct << info.st_mode;
        ++nChecked;
    }
    EXPECT_GT(nChecked, 4) << "the log and the unpacked pack are there";
    struct stat top {};
    ASSERT_EQ(stat("/opt/norvane_down", &top), 0);
    EXPECT_EQ(top.st_mode & (S_IWGRP | S_IWOTH), 0u) << std::oct << top.st_mode;
}

TEST_F(StartUpTest, BaseNamesThatNameNoFolderAreRefusedClearly) {
    // Each of these names begins with a dot, so the text before its first dot is empty.
    for (const char* name : {"...", "...setup", ".setup", "..exe"}) {
        // Leftovers from one name are removed so they cannot count against the next.
        fs::remove_all("/opt/norvane_down");
        fs::remove_all("/opt/Log");
        fs::remove_all("/opt/language");
        std::string output;
        EXPECT_EQ(RunProgramFor(CopyInstallerAs(std::string("odd/") + name), "", output), 1) << name;
        EXPECT_NE(output.find("cannot run under the file name"), std::string::npos) << name << ": " << output;
        for (const char* place : {"/opt/Log", "/opt/language", "/opt/norvane_down/Log", "/opt/norvane_down/language"}) {
            EXPECT_FALSE(fs::exists(place)) << name << " made " << place;
        }
        fs::remove(m_temp.File(std::string("odd/") + name));
    }
}

// A local user who runs first must not keep the administrator's installer from starting.
TEST_F(StartUpTest, LocalUserCannotTakeTheNameFirst) {
    ASSERT_EQ(RunProgram(testsupport::BinaryPath(kInstaller)), kExitWithoutDisplay) << "the lock file exists from an earlier run";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t squatter = fork();
    if (squatter == 0) {
        // The group is changed first, because after setuid to an unprivileged user the process
        // could no longer change it.
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(1);
        // Every way in: the platform call, the lock file itself and the old abstract socket name.
        bool bTook = platform::AcquireInstanceName(kInstaller);
        const int fd = open(("/run/norvane_down/" + kInstaller).c_str(), O_RDONLY);
        bTook = bTook || (fd >= 0 && flock(fd, LOCK_SH | LOCK_NB) == 0);
        const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string key = "norvane-instance/" + kInstaller;
        // sun_path starts zeroed, so its first byte stays 0 and the name lies in Linux's abstract
        // socket space; the length covers that byte and the key, with no terminator.
        std::memcpy(address.sun_path + 1, key.data(), key.size());
        (void)!bind(sock, reinterpret_cast<const sockaddr*>(&address),
                    static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + key.size()));
        const char held = bTook ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        pause();
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    close(ready[1]);
    // 'n' means none of the three ways took the name, and the installer still starts normally
    // rather than ending with 255.
    EXPECT_EQ(held, 'n');
    EXPECT_EQ(RunProgram(testsupport::BinaryPath(kInstaller)), kExitWithoutDisplay);
    kill(squatter, SIGKILL);
    waitpid(squatter, nullptr, 0);
}

TEST(SingleInstance, NameIsTakenOnceAndFreedWithItsHolder) {
    EXPECT_TRUE(platform::AcquireInstanceName("single-instance-test"));
    // Even the process that holds the name cannot take it a second time.
    EXPECT_FALSE(platform::AcquireInstanceName("single-instance-test"));
    EXPECT_TRUE(platform::AcquireInstanceName("Single-Instance-Test")) << "names are case-sensitive";
}

}  // namespace

namespace {

TEST(Rights, WithoutRootTheInstallerSaysItNeedsAdministratorRights) {
    if (std::system("command -v pkexec >/dev/null") == 0) GTEST_SKIP() << "pkexec present: it would ask for a password";
    fs::remove_all("/opt/norvane_down");
    // setpriv drops to user and group 65534 with no extra groups, so the installer starts without
    // root.
    const std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups '" +
                                testsupport::BinaryPath(kInstaller) + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe)) output += buffer;
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(output.find("needs administrator rights"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists("/opt/norvane_down/norvane-web-setup/Log/norvane_down.log"));
}

}  // namespace

namespace {

// Runs copies of the installer as an unprivileged user, with a stand-in for pkexec first in PATH
// that records each call and (once) runs what it was asked to run, still without root.
class UnelevatedStartTest : public StartUpTest {
protected:
    void SetUp() override {
        StartUpTest::SetUp();
        chmod(m_temp.Path().c_str(), 0755);
        fs::create_directories(m_temp.File("bin"));
        fs::create_directories(m_temp.File("record"));
        chmod(m_temp.File("record").c_str(), 0777);
        const std::string script = "#!/bin/sh\necho \"$*\" >> '" + Record() + "'\n" +
                                   "[ \"$(wc -l < '" + Record() + "')\" -ge 2 ] && exit 0\nexec \"$@\"\n";
        ASSERT_TRUE(testsupport::WriteWholeFile(m_temp.File("bin/pkexec"), script));
        chmod(m_temp.File("bin/pkexec").c_str(), 0755);
    }
    std::string Record() const { return m_temp.File("record/pkexec-calls"); }
    int RunUnelevated(const std::string& path, std::string& output) {
        return RunProgramFor(
            path, "PATH='" + m_temp.File("bin") + ":/usr/bin:/bin' setpriv --reuid=65534 --regid=65534 --clear-groups ",
            output);
    }
    std::vector<std::string> PkexecCalls() const {
        std::vector<std::string> calls;
        std::istringstream in(testsupport::ReadWholeFile(Record()));
        std::string line;
        while (std::getline(in, line)) calls.push_back(line);
        return calls;
    }
};

TEST_F(UnelevatedStartTest, SecondCopyEndsAtOnceWithoutAskingForAPassword) {
    CNameHolder holder(kInstaller);
    std::string output;
    // An exit of 255 with no recorded call means the instance check comes before any request for
    // rights.
    EXPECT_EQ(RunUnelevated(CopyInstallerAs("pub/" + kInstaller), output), 255) << output;
    // The message, and so front(), is only evaluated when the check fails, which is when calls
    // exist.
    EXPECT_TRUE(PkexecCalls().empty()) << "pkexec was asked: " << PkexecCalls().front();
}

TEST_F(UnelevatedStartTest, FirstCopyStillAsksForRights) {
    std::string output;
    // The exit code is not checked; only the request for rights counts.
    RunUnelevated(CopyInstallerAs("pub/" + kInstaller), output);
    EXPECT_FALSE(PkexecCalls().empty()) << output;
}

// env reads every word with "=" before its program as a variable.
TEST_F(UnelevatedStartTest, RelaunchRunsAnInstallerWhosePathHoldsAnEqualsSign) {
    const std::string path = CopyInstallerAs("a=b/" + kInstaller);
    std::string output;
    RunUnelevated(path, output);
    const std::vector<std::string> calls = PkexecCalls();
    // Two calls mean the first one ran the relaunched installer, which asked again because it
    // still lacked root.
    ASSERT_EQ(calls.size(), 2u) << "the relaunched installer did not run (it would ask again here): " << output;
    EXPECT_NE(calls[0].find(path), std::string::npos) << calls[0];
}

}  // namespace
