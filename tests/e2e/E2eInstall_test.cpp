// The installer end to end, as a person uses it, against the demo site: each case starts its
// own site and installer run and keeps screenshots under the build folder's e2e-screens.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/E2eHarness.h"
#include "tests/e2e/E2eSkinPoints.h"
#include "tests/picker/PickerFixtures.h"
#include "tests/support/Sandbox.h"
#include "tests/x11host/XvfbSession.h"

namespace {

namespace fs = std::filesystem;
using e2e::CDemoSite;
using e2e::CInstallerRun;
using e2e::CLogWatch;
using e2e::Environment;

// Both registrations run during static initialisation, before googletest starts its environments,
// and in this order, so the private socket folder is in place before Xvfb starts.
const bool g_bPrivateX = e2e::RegisterPrivateXSockets();
const bool g_bXvfb = xvfbtest::RegisterXvfb();

// Up to 45 s for a window to appear, and up to 60 s for each logged step of the installer.
constexpr int kWindowMs = 45000;
constexpr int kStepMs = 60000;
const char kProductTitle[] = "Norvane Vellumpod";
const char kProductFile[] = "/opt/Norvane/Norvane Vellumpod/Vellumpod.exe";

// The two languages differ only in LC_ALL; the second entry of each is overridden by a later entry
// in DuringTheSetupAfterTheQuestion.
Environment English() { return {{"LC_ALL", "en_US.UTF-8"}, {"NORVANE_DEMO_SETUP_MS", "1500"}}; }
Environment Arabic() { return {{"LC_ALL", "ar_SA.UTF-8"}, {"NORVANE_DEMO_SETUP_MS", "1500"}}; }

// The records in this order, others between them allowed.
::testing::AssertionResult InOrder(const std::vector<std::string>& records, const std::vector<std::string>& wanted) {
    // A greedy match: each record can only satisfy the next wanted text, found as a substring.
    // With records a, x, b, wanted {a, b} succeeds; wanted {b, a} matches b at the third record,
    // never finds a, and the failure names a.
    std::size_t nNext = 0;
    for (const std::string& strRecord : records) {
        if (nNext < wanted.size() && strRecord.find(wanted[nNext]) != std::string::npos) ++nNext;
    }
    // An empty wanted list succeeds at once, so wanted[nNext] below is read only when some text is
    // still unmatched.
    if (nNext == wanted.size()) return ::testing::AssertionSuccess();
    std::string strAll;
    // The whole log goes into the failure message.
    for (const std::string& strRecord : records) strAll += strRecord + "\n";
    return ::testing::AssertionFailure() << "missing \"" << wanted[nNext] << "\" in order; log:\n" << strAll;
}

std::string Field(const std::string& strHit, const std::string& strName) {
    // The name must follow '&', so a field right after '?' is never found. In
    // "...&tid=UA-1-1&cid=c&ec=...", the value for "cid" starts the name's length plus two past
    // the '&' and ends at the next '&', giving "c".
    const std::size_t nAt = strHit.find("&" + strName + "=");
    if (nAt == std::string::npos) return "";
    const std::size_t nStart = nAt + strName.size() + 2;
    // The value ends at '&' or at the space before the status; with neither, npos makes substr
    // take the rest of the line.
    return strHit.substr(nStart, strHit.find_first_of("& ", nStart) - nStart);
}

class Install : public ::testing::Test {
protected:
    void SetUp() override {
        // googletest builds a new fixture, and so a new CDemoSite, for each test; a site that
        // failed to start fails the test here.
        ASSERT_TRUE(g_bPrivateX && g_bXvfb && xvfbtest::CXvfbEnvironment::Running()) << "these tests need Xvfb";
        ASSERT_TRUE(m_site.Started()) << "the demo site did not start";
    }
    void TearDown() override { xvfbtest::Xdotool("mousemove 1270 790"); }

    // Starts the installer and waits for its home page.
    void Open(CInstallerRun& run, const Environment& environment) {
        ASSERT_TRUE(run.Start(environment));
        // A run that exits before showing a window also gives 0 here.
        ASSERT_NE(run.WaitForWindow(kWindowMs), 0u) << "the installer window did not open";
    }

    void ExpectExit(CInstallerRun& run, int nExpected, const char* pszWhen) {
        int nExitCode = 0;
        // On a timeout, the exit code is not compared.
        ASSERT_TRUE(run.WaitForExit(kStepMs, nExitCode)) << pszWhen << ": the installer did not end";
        EXPECT_EQ(nExitCode, nExpected) << pszWhen;
    }

    // Install, banner page, finished page, Start: the product runs and the installer ends with 0.
    void InstallAndStart(const Environment& environment, const e2e::SkinPoints& points, const std::string& strPrefix) {
        // Built before the run, so its mark lies before every record of this install.
        CLogWatch log;
        CInstallerRun run;
        Open(run, environment);
        run.Screenshot(strPrefix + "-1-home");
        run.Click(points.ptInstall.x, points.ptInstall.y);
        // Downloading is awaited before Installing, and each wait has its own 60 s.
        ASSERT_TRUE(log.WaitFor("UpdateWindowSate:kWindow_Downloading", kStepMs));
        ASSERT_TRUE(log.WaitFor("UpdateWindowSate:kWindow_Installing", kStepMs));
        run.Screenshot(strPrefix + "-2-banner");
        ASSERT_TRUE(log.WaitFor("UpdateWindowSate:kWindow_Finish", kStepMs));
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        run.Screenshot(strPrefix + "-3-finished");
        run.Click(points.ptInstall.x, points.ptInstall.y);  // Start takes Install's place
        // The installer must exit with 0 after Start, before the product's window is looked up by
        // its exact title.
        ExpectExit(run, 0, "after Start");
        const unsigned long nProduct = e2e::WaitForWindowNamed(kProductTitle, kWindowMs);
        EXPECT_NE(nProduct, 0u) << "the product did not start";
        CInstallerRun::ScreenshotOf(nProduct, strPrefix + "-4-product");
        EXPECT_TRUE(fs::exists(kProductFile));

        // Three separate orders: each list must keep its own order, but records of different lists
        // may interleave freely.
        EXPECT_TRUE(InOrder(log.Records(), {"OnClickInstall", "sel path:/opt/", "sel path end", "send ga begin",
                                            "send ga end", "change page downloading begin",
                                            "UpdateWindowSate:kWindow_Downloading", "change page downloading end"}));
        EXPECT_TRUE(InOrder(log.Records(), {"get file size begin", "get file size end", "get disk size begin",
                                            "get disk size end"}));
        EXPECT_TRUE(InOrder(log.Records(), {"HttpDownloadEnd", "UpdateWindowSate:kWindow_Installing",
                                            "StartInstallExe", "UpdateWindowSate:kWindow_Finish", "InstallExeFinish"}));
        ExpectThreeEventsOfOneClient();
    }

    void ExpectThreeEventsOfOneClient() {
        std::vector<std::string> actions;
        std::set<std::string> clients;
        // The hits may still be on their way when the installer has ended.
        for (int i = 0; i < 50; ++i) {
            actions.clear();
            clients.clear();
            for (const std::string& strHit : m_site.AnalyticsHits()) {
                // Only lines containing "collect" count; the event and the client come from the ea
                // and cid query fields.
                if (strHit.find("collect") == std::string::npos) continue;
                actions.push_back(Field(strHit, "ea"));
                clients.insert(Field(strHit, "cid"));
            }
            // Three hits end the wait; more than three then fails the exact comparison below.
            if (actions.size() >= 3) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // Sorted, so the three events may arrive in any order.
        std::sort(actions.begin(), actions.end());
        EXPECT_EQ(actions, (std::vector<std::string>{"Downloader_Installed", "Downloader_Start_Install",
                                                     "Installed_Succeed"}));
        // All hits must share one non-empty client id; with no hits the set is empty and both
        // checks fail.
        EXPECT_EQ(clients.size(), 1u);
        EXPECT_FALSE(clients.empty() || clients.begin()->empty());
    }

    CDemoSite m_site;
};

TEST_F(Install, FullInstallInEnglishEndsWithTheProductStarted) {
    InstallAndStart(English(), e2e::LeftToRightPoints(), "english");
}

TEST_F(Install, FullInstallInArabicEndsWithTheProductStarted) {
    // The same steps with the right-to-left points and their own screenshot prefix.
    InstallAndStart(Arabic(), e2e::RightToLeftPoints(), "arabic");
}

TEST_F(Install, ASecondInstanceEndsAtOnceWithMinusOne) {
    CInstallerRun first;
    Open(first, English());
    CInstallerRun second;
    ASSERT_TRUE(second.Start(English()));
    // An exit code of -1 arrives as 255, and Running reads it back as -1.
    ExpectExit(second, -1, "second instance");
    EXPECT_TRUE(first.Running());
    first.Click(e2e::LeftToRightPoints().ptClose.x, e2e::LeftToRightPoints().ptClose.y);
    ASSERT_NE(first.WaitForOtherWindow(kWindowMs), 0u) << "no close question";
    // Keys names no window, so Return goes to whichever has the focus, here the close question
    // that just appeared.
    CInstallerRun::Keys("Return");
    ExpectExit(first, 0, "closed after the second instance");
}

}  // namespace

namespace {

using pickertest::CFakePrograms;

// The desktop's chooser stand-in answers strFolder; it runs as the desktop user "nobody".
Environment WithChooser(const CFakePrograms& programs, Environment environment) {
    const char* pszPath = std::getenv("PATH");
    // The fake programs' folder comes first in PATH so its zenity is found before any other;
    // without a PATH, /usr/bin:/bin follows it.
    environment.push_back({"PATH", programs.Folder() + ":" + (pszPath ? pszPath : "/usr/bin:/bin")});
    environment.push_back({"SUDO_UID", std::to_string(pickertest::kNobodyUid)});
    environment.push_back({"XDG_CURRENT_DESKTOP", "GNOME"});
    return environment;
}

class InstallRefused : public Install {
protected:
    // Unfolds the custom area, picks the folder with the chooser and clicks Install.
    void PickAndInstall(CInstallerRun& run, const std::string& strFolder, const std::string& strShot) {
        // The fake zenity only prints strFolder, so Browse picks exactly that path.
        m_programs.Add("zenity", "echo '" + strFolder + "'");
        Open(run, WithChooser(m_programs, English()));
        const e2e::SkinPoints points = e2e::LeftToRightPoints();
        run.Click(points.ptFold.x, points.ptFold.y);
        // A height of 435 means the custom area is unfolded.
        EXPECT_EQ(run.WindowHeight(), 435);
        run.Click(points.ptBrowse.x, points.ptBrowse.y);
        run.Screenshot(strShot + "-1-picked");
        // Install is the last click; the caller checks what follows it.
        run.Click(points.ptInstall.x, points.ptInstall.y);
    }
    void CloseAsked(CInstallerRun& run, const char* pszWhen) {
        run.Click(e2e::LeftToRightPoints().ptClose.x, e2e::LeftToRightPoints().ptClose.y);
        // Closing raises a question window; Return answers it, and the run must then exit with 0.
        const unsigned long nQuestion = run.WaitForOtherWindow(kWindowMs);
        ASSERT_NE(nQuestion, 0u) << pszWhen << ": no close question";
        run.KeysTo(nQuestion, "Return");
        ExpectExit(run, 0, pszWhen);
    }
    CFakePrograms m_programs;
};

TEST_F(InstallRefused, AFolderThatCannotBeUsedShowsTheTipAndStaysHome) {
    CLogWatch log;
    CInstallerRun run;
    // Its parent folders do not exist, so the installer cannot use the picked path.
    PickAndInstall(run, "/nonexistent/deeper/folder", "unusable-folder");
    // The logged path gains a trailing '/'.
    ASSERT_TRUE(log.WaitFor("sel path:/nonexistent/deeper/folder/", kStepMs));
    run.Screenshot("unusable-folder-2-tip");
    EXPECT_TRUE(run.Running());
    // No Downloading record within 1 s means Install was refused.
    EXPECT_FALSE(log.WaitFor("UpdateWindowSate:kWindow_Downloading", 1000));
    EXPECT_EQ(run.WindowHeight(), 435);  // the tip is shown in the unfolded area
    CloseAsked(run, "closed after the tip");
}

TEST_F(InstallRefused, TooLittleFreeSpaceAsksAndReturnsHome) {
    testsupport::CTempDir small;
    // A tmpfs of 2 MiB becomes the picked folder.
    ASSERT_EQ(mount("tmpfs", small.Path().c_str(), "tmpfs", 0, "size=2m"), 0);
    // A setup of 3 MiB needs 9 MiB free.
    ASSERT_TRUE(testsupport::WriteWholeFile(m_site.SetupFile(), std::string(3 << 20, 'x')));
    CLogWatch log;
    CInstallerRun run;
    PickAndInstall(run, small.Path(), "no-space");
    // The storage message comes as a second window of the run.
    const unsigned long nBox = run.WaitForOtherWindow(kStepMs);
    ASSERT_NE(nBox, 0u) << "no storage message";
    CInstallerRun::ScreenshotOf(nBox, "no-space-2-message");
    EXPECT_TRUE(log.WaitFor("FreeSize", kStepMs));
    run.KeysTo(nBox, "Return");
    // After Return the installer is back on its home page, which is logged as kWindow_Init.
    ASSERT_TRUE(log.WaitFor("UpdateWindowSate:kWindow_Init", kStepMs));
    run.Screenshot("no-space-3-home-again");
    // It did enter Downloading before returning to Init, and no HttpDownloadEnd may follow within
    // 0.5 s.
    EXPECT_TRUE(InOrder(log.Records(), {"UpdateWindowSate:kWindow_Downloading", "UpdateWindowSate:kWindow_Init"}));
    EXPECT_FALSE(log.WaitFor("HttpDownloadEnd", 500));
    CloseAsked(run, "closed after the storage message");
    umount(small.Path().c_str());
}

class DownloadFails : public Install {
protected:
    // Install with the setup missing from the site: the download fails and the box asks.
    unsigned long InstallUntilTheBox(CInstallerRun& run, const std::string& strShot) {
        // The served setup is kept in memory and removed from the site, so the download has
        // nothing to fetch.
        m_strSetup = testsupport::ReadWholeFile(m_site.SetupFile());
        fs::remove(m_site.SetupFile());
        Open(run, English());
        run.Click(e2e::LeftToRightPoints().ptInstall.x, e2e::LeftToRightPoints().ptInstall.y);
        // Up to 180 s for the failure message, three times kStepMs; a 0 result means no box
        // appeared and no screenshot is taken.
        const unsigned long nBox = run.WaitForOtherWindow(180000);
        if (nBox) CInstallerRun::ScreenshotOf(nBox, strShot);
        return nBox;
    }
    // Writes the kept bytes back to the same served path.
    void PutTheSetupBack() { testsupport::WriteWholeFile(m_site.SetupFile(), m_strSetup); }
    std::string m_strSetup;
};

TEST_F(DownloadFails, AbortClosesWithZero) {
    CLogWatch log;
    CInstallerRun run;
    const unsigned long nBox = InstallUntilTheBox(run, "download-failed-message");
    ASSERT_NE(nBox, 0u) << "no Abort, Retry, Ignore message";
    // HttpDownloadEnd must be logged within 1 s of the box being up.
    EXPECT_TRUE(log.WaitFor("HttpDownloadEnd", 1000));
    run.KeysTo(nBox, "Return");  // Abort has the focus
    ExpectExit(run, 0, "after Abort");
}

TEST_F(DownloadFails, RetryThatSucceedsGoesOnToTheEnd) {
    CLogWatch log;
    CInstallerRun run;
    const unsigned long nBox = InstallUntilTheBox(run, "download-retry-message");
    ASSERT_NE(nBox, 0u) << "no Abort, Retry, Ignore message";
    PutTheSetupBack();
    // One Tab moves the focus from Abort to Retry; the setup is already back before the retry
    // starts.
    run.KeysTo(nBox, "Tab Return");  // Retry
    ASSERT_TRUE(log.WaitFor("UpdateWindowSate:kWindow_Finish", kStepMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    run.Screenshot("download-retry-finished");
    run.Click(e2e::LeftToRightPoints().ptInstall.x, e2e::LeftToRightPoints().ptInstall.y);
    ExpectExit(run, 0, "after Start");
    EXPECT_NE(e2e::WaitForWindowNamed(kProductTitle, kWindowMs), 0u) << "the product did not start";
}

TEST_F(DownloadFails, IgnoreReturnsHome) {
    CLogWatch log;
    CInstallerRun run;
    const unsigned long nBox = InstallUntilTheBox(run, "download-ignore-message");
    ASSERT_NE(nBox, 0u) << "no Abort, Retry, Ignore message";
    // Two Tabs move the focus from Abort to Ignore.
    run.KeysTo(nBox, "Tab Tab Return");  // Ignore
    ASSERT_TRUE(log.WaitFor("UpdateWindowSate:kWindow_Init", kStepMs));
    // The message box must be gone, leaving only the main window.
    EXPECT_TRUE(run.WaitForNoOtherWindow(kWindowMs));
    run.Screenshot("download-ignore-home");
    EXPECT_TRUE(run.Running());
    run.Click(e2e::LeftToRightPoints().ptClose.x, e2e::LeftToRightPoints().ptClose.y);
    const unsigned long nQuestion = run.WaitForOtherWindow(kWindowMs);
    ASSERT_NE(nQuestion, 0u);
    run.KeysTo(nQuestion, "Return");
    ExpectExit(run, 0, "closed after Ignore");
}

TEST_F(Install, TheRunningProductIsStoppedAfterTheQuestion) {
    testsupport::CTempDir folder;
    const std::string strFake = folder.File("Vellumpod.exe");
    // A copy of /bin/sleep under the product program's file name, so a process with that name is
    // running when Install is clicked.
    fs::copy_file("/bin/sleep", strFake);
    const pid_t nProduct = fork();
    if (nProduct == 0) {
        // Runs for 600 s; the _exit(127) below is reached only if execl failed.
        execl(strFake.c_str(), strFake.c_str(), "600", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(nProduct, 0);
    CLogWatch log;
    CInstallerRun run;
    Open(run, English());
    run.Click(e2e::LeftToRightPoints().ptInstall.x, e2e::LeftToRightPoints().ptInstall.y);
    // The installer asks about the running product in a second window.
    const unsigned long nQuestion = run.WaitForOtherWindow(kStepMs);
    ASSERT_NE(nQuestion, 0u) << "no question about the running product";
    CInstallerRun::ScreenshotOf(nQuestion, "product-running-question");
    run.KeysTo(nQuestion, "Return");  // OK
    int nStatus = 0;
    // Up to 100 × 50 ms = 5 s for the copy to end; WNOHANG returns 0 while it still runs.
    for (int i = 0; i < 100 && waitpid(nProduct, &nStatus, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A signal must have ended it; if it was never reaped, nStatus stays 0 and this check fails.
    EXPECT_TRUE(WIFSIGNALED(nStatus)) << "the running product was not stopped";
    // Otherwise it is killed and reaped here, so it does not outlive the test.
    if (!WIFSIGNALED(nStatus)) {
        kill(nProduct, SIGKILL);
        waitpid(nProduct, nullptr, 0);
    }
    // The install then reaches the finished page, and Start ends the installer with 0.
    ASSERT_TRUE(log.WaitFor("UpdateWindowSate:kWindow_Finish", kStepMs));
    run.Click(e2e::LeftToRightPoints().ptInstall.x, e2e::LeftToRightPoints().ptInstall.y);
    ExpectExit(run, 0, "after Start");
}

// Only groups the closing tests; the setup and checks are Install's.
class Closing : public Install {};

TEST_F(Closing, OnTheHomePageAfterTheQuestion) {
    CInstallerRun run;
    Open(run, English());
    // Closing from the home page raises a question window.
    run.Click(e2e::LeftToRightPoints().ptClose.x, e2e::LeftToRightPoints().ptClose.y);
    const unsigned long nQuestion = run.WaitForOtherWindow(kWindowMs);
    ASSERT_NE(nQuestion, 0u);
    CInstallerRun::ScreenshotOf(nQuestion, "close-home-question");
    run.KeysTo(nQuestion, "Return");  // Yes
    ExpectExit(run, 0, "home page");
}

TEST_F(Closing, DuringTheSetupAfterTheQuestion) {
    CLogWatch log;
    CInstallerRun run;
    Environment environment = English();
    // Added after English's entry for the same name, so Start's in-order setenv leaves 60000 in
    // effect.
    environment.push_back({"NORVANE_DEMO_SETUP_MS", "60000"});
    Open(run, environment);
    run.Click(e2e::LeftToRightPoints().ptInstall.x, e2e::LeftToRightPoints().ptInstall.y);
    ASSERT_TRUE(log.WaitFor("UpdateWindowSate:kWindow_Installing", kStepMs));
    // A window of 0 sends Escape to the main window, which raises the same question as the close
    // button.
    run.KeysTo(0, "Escape");
    const unsigned long nQuestion = run.WaitForOtherWindow(kWindowMs);
    ASSERT_NE(nQuestion, 0u);
    CInstallerRun::ScreenshotOf(nQuestion, "close-setup-question");
    run.KeysTo(nQuestion, "Return");
    ExpectExit(run, 0, "during the setup");
}

TEST_F(Closing, OnTheFinishedPageWithoutAQuestion) {
    CLogWatch log;
    CInstallerRun run;
    Open(run, English());
    run.Click(e2e::LeftToRightPoints().ptInstall.x, e2e::LeftToRightPoints().ptInstall.y);
    ASSERT_TRUE(log.WaitFor("UpdateWindowSate:kWindow_Finish", kStepMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    // On the finished page, the close click ends the run with 0 and no question window is waited
    // for.
    run.Click(e2e::LeftToRightPoints().ptClose.x, e2e::LeftToRightPoints().ptClose.y);
    ExpectExit(run, 0, "finished page");
}

// Not derived from Install, so Install's Xvfb check is skipped; it builds its own slowed site,
// which the test checks first.
class ClosingWhileDownloading : public ::testing::Test {
protected:
    // Each of five connections gets 20 KB/s: the download takes several seconds.
    CDemoSite m_site{"--rate 20000"};
};

TEST_F(ClosingWhileDownloading, AfterTheQuestion) {
    ASSERT_TRUE(m_site.Started());
    CLogWatch log;
    CInstallerRun run;
    // Start and WaitForWindow are called directly, since Open belongs to Install.
    ASSERT_TRUE(run.Start(English()));
    ASSERT_NE(run.WaitForWindow(kWindowMs), 0u);
    run.Click(e2e::LeftToRightPoints().ptInstall.x, e2e::LeftToRightPoints().ptInstall.y);
    ASSERT_TRUE(log.WaitFor("UpdateWindowSate:kWindow_Downloading", kStepMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    run.Screenshot("close-download-banner");
    run.KeysTo(0, "Escape");
    const unsigned long nQuestion = run.WaitForOtherWindow(kWindowMs);
    ASSERT_NE(nQuestion, 0u);
    CInstallerRun::ScreenshotOf(nQuestion, "close-download-question");
    // Even a 10 ms wait reads the log once, so this checks that HttpDownloadEnd is absent while
    // the question is up.
    EXPECT_FALSE(log.WaitFor("HttpDownloadEnd", 10)) << "the download ended before the question";
    run.KeysTo(nQuestion, "Return");
    int nExitCode = 0;
    ASSERT_TRUE(run.WaitForExit(kStepMs, nExitCode));
    // Answering Yes during the download still ends the run with 0.
    EXPECT_EQ(nExitCode, 0);
}

}  // namespace
