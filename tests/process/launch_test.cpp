/*
 * Tests who the launched programs run as when the installer runs as root. The invoking desktop
 * user is taken from SUDO_UID or PKEXEC_UID. A recorder script stands in for the program: it
 * writes its user id and arguments to ran.txt, and the test polls for that file. Launching through
 * the shell keeps root, launching directly uses the invoking user, and ShellOpen hands the address
 * to xdg-open found on PATH. A missing, malformed or root id must launch nothing and fail with
 * EPERM. The fixture saves PATH and clears both user variables around each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "common/Processes.h"
#include "platform/Process.h"
#include "platform/Text.h"
#include "tests/process/ProcessFixtures.h"
#include "tests/support/Sandbox.h"

namespace {

// The id of the unprivileged "nobody" account, used as the invoking user.
constexpr const char* kNobodyUid = "65534";

// Launched programs write who they ran as into a folder that every user may write.
class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder may run as the nobody user, so the folder must let any user create ran.txt
        // in it.
        chmod(m_folder.Path().c_str(), 0777);
        // PATH is saved here because the ShellOpen tests replace it, and TearDown puts it back.
        m_strOldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // Both variables are cleared so a value inherited from the environment running the tests
        // cannot choose the user.
        unsetenv("SUDO_UID");
        unsetenv("PKEXEC_UID");
    }
    void TearDown() override {
        setenv("PATH", m_strOldPath.c_str(), 1);
        unsetenv("SUDO_UID");
        unsetenv("PKEXEC_UID");
    }
    std::string MakeRecorder(const std::string& strName) {
        std::string strPath = m_folder.File(strName);
        // The script writes to a .part file and then renames it, so ran.txt only appears complete
        // and WaitForRecord never reads half a line. With user 65534 and one argument "a", the
        // record reads "65534 a\n".
        processtest::WriteScript(strPath, "echo \"$(id -u) $*\" > '" + m_folder.File("ran.txt.part") + "'\nmv '" +
                                              m_folder.File("ran.txt.part") + "' '" + m_folder.File("ran.txt") + "'\n",
                                 true);
        return strPath;
    }
    std::string WaitForRecord(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
        auto deadline = std::chrono::steady_clock::now() + wait;
        // Polls every 10 ms until the record appears or the deadline passes.
        while (!std::filesystem::exists(m_folder.File("ran.txt")) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The file is read even when the deadline passed without it; the tests that expect no
        // launch compare the result with an empty string.
        return testsupport::ReadWholeFile(m_folder.File("ran.txt"));
    }

    testsupport::CTempDir m_folder;
    std::string m_strOldPath;
};

TEST_F(LaunchTest, ThroughShellRunsWithTheInstallersRights) {
    setenv("SUDO_UID", kNobodyUid, 1);
    // Through the shell, the program keeps the installer's root rights even though SUDO_UID names
    // another user. It records "0", a space for the empty argument list, and a newline.
    LaunchProgram(platform::Utf8ToWide(MakeRecorder("Vellumpod.exe")), true);
    EXPECT_EQ("0 \n", WaitForRecord());
}

TEST_F(LaunchTest, NotThroughShellRunsAsTheInvokingUser) {
    setenv("PKEXEC_UID", kNobodyUid, 1);
    // Not through the shell, the program runs as the user PKEXEC_UID names, so the record starts
    // with 65534.
    LaunchProgram(platform::Utf8ToWide(MakeRecorder("Vellumpod.exe")), false);
    EXPECT_EQ(std::string(kNobodyUid) + " \n", WaitForRecord());
}

TEST_F(LaunchTest, UnknownInvokingUserLaunchesNothingAsRoot) {
    // SetUp cleared both variables, so no desktop user is known. Nothing may start, and half a
    // second with no record is taken as proof.
    LaunchProgram(platform::Utf8ToWide(MakeRecorder("Vellumpod.exe")), false);
    EXPECT_EQ("", WaitForRecord(std::chrono::milliseconds(500)));
}

TEST_F(LaunchTest, ShellOpenHandsTheAddressToXdgOpenAsTheInvokingUser) {
    MakeRecorder("xdg-open");
    // The recorder named xdg-open is put first on PATH, so ShellOpen runs it instead of any system
    // opener. Its record shows both the user and the address it received.
    setenv("PATH", (m_folder.Path() + ":" + m_strOldPath).c_str(), 1);
    setenv("SUDO_UID", kNobodyUid, 1);
    EXPECT_EQ(0, ShellOpen(nullptr, L"https://www.norvane.com/producturl?key=installed&pid=169&custom=com_id"));
    EXPECT_EQ(std::string(kNobodyUid) + " https://www.norvane.com/producturl?key=installed&pid=169&custom=com_id\n",
              WaitForRecord());
}

TEST_F(LaunchTest, ShellOpenWithoutAnOpenerFails) {
    // PATH holds only the temporary folder, which has no xdg-open in it, so ShellOpen must report
    // failure with a negative value.
    setenv("PATH", m_folder.Path().c_str(), 1);
    EXPECT_LT(ShellOpen(nullptr, L"https://www.norvane.com/"), 0);
}

// Values that wrap to uid 0 on their way to uid_t, or are padded, signed or out of range, must
// not start the product as root (or as anyone): only a plain user id names the desktop user.
TEST_F(LaunchTest, MalformedInvokingUserIdLaunchesNothing) {
    struct Row {
        const char* name;
        const char* variable;
        const char* value;
    } rows[] = {
        {"2^32 wraps to 0", "PKEXEC_UID", "4294967296"},
        {"2^32 through sudo", "SUDO_UID", "4294967296"},
        {"negative 2^32 wraps to 0", "PKEXEC_UID", "-4294967296"},
        {"leading blank", "PKEXEC_UID", " 4294967296"},
        {"plus sign", "SUDO_UID", "+4294967296"},
        {"root", "PKEXEC_UID", "0"},
        {"root padded", "SUDO_UID", "0000"},
        {"user padded with zeros", "PKEXEC_UID", "065534"},
        {"signed user", "PKEXEC_UID", "+65534"},
        {"user with trailing text", "SUDO_UID", "65534x"},
        {"no user", "PKEXEC_UID", "4294967295"},
        {"beyond 64 bits", "PKEXEC_UID", "18446744073709551616"},
    };
    // Both variables are cleared before each row, so only the row's own value is seen.
    for (const Row& row : rows) {
        unsetenv("SUDO_UID");
        unsetenv("PKEXEC_UID");
        setenv(row.variable, row.value, 1);
        platform::CDesktopUser user;
        EXPECT_FALSE(platform::GetInvokingDesktopUser(user)) << row.name << " gave uid " << user.nUid;
        unsigned long nError = 0;
        // The same recorder script is rewritten for every row. Starting it as the desktop user
        // must fail and set EPERM as the error.
        EXPECT_FALSE(platform::StartDetachedProgram(MakeRecorder("Vellumpod.exe"), {}, platform::kRunAsDesktopUser, nError))
            << row.name;
        EXPECT_EQ(static_cast<unsigned long>(EPERM), nError) << row.name;
    }
    // A single short wait after all rows covers every row: none of them may have produced a
    // record.
    EXPECT_EQ("", WaitForRecord(std::chrono::milliseconds(300)));
}

TEST_F(LaunchTest, PlainUserIdStillNamesTheDesktopUser) {
    setenv("SUDO_UID", kNobodyUid, 1);
    // A plain user id in SUDO_UID names the desktop user just as one in PKEXEC_UID does.
    LaunchProgram(platform::Utf8ToWide(MakeRecorder("Vellumpod.exe")), false);
    EXPECT_EQ(std::string(kNobodyUid) + " \n", WaitForRecord());
}

}  // namespace
