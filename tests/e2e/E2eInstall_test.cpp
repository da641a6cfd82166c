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
#include "tests/support/Sandbox.h"
#include "tests/x11host/XvfbSession.h"

namespace {

namespace fs = std::filesystem;
using e2e::CDemoSite;
using e2e::CInstallerRun;
using e2e::CLogWatch;
using e2e::Environment;

const bool g_bXvfb = xvfbtest::RegisterXvfb();

constexpr int kWindowMs = 20000;
constexpr int kStepMs = 60000;
const char kProductTitle[] = "Norvane Vellumpod";
const char kProductFile[] = "/opt/Norvane/Norvane Vellumpod/Vellumpod.exe";

Environment English() { return {{"LC_ALL", "en_US.UTF-8"}, {"NORVANE_DEMO_SETUP_MS", "1500"}}; }
Environment Arabic() { return {{"LC_ALL", "ar_SA.UTF-8"}, {"NORVANE_DEMO_SETUP_MS", "1500"}}; }

// The records in this order, others between them allowed.
::testing::AssertionResult InOrder(const std::vector<std::string>& records, const std::vector<std::string>& wanted) {
    std::size_t nNext = 0;
    for (const std::string& strRecord : records) {
        if (nNext < wanted.size() && strRecord.find(wanted[nNext]) != std::string::npos) ++nNext;
    }
    if (nNext == wanted.size()) return ::testing::AssertionSuccess();
    std::string strAll;
    for (const std::string& strRecord : records) strAll += strRecord + "\n";
    return ::testing::AssertionFailure() << "missing \"" << wanted[nNext] << "\" in order; log:\n" << strAll;
}

std::string Field(const std::string& strHit, const std::string& strName) {
    const std::size_t nAt = strHit.find("&" + strName + "=");
    if (nAt == std::string::npos) return "";
    const std::size_t nStart = nAt + strName.size() + 2;
    return strHit.substr(nStart, strHit.find_first_of("& ", nStart) - nStart);
}

class Install : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_bXvfb && xvfbtest::CXvfbEnvironment::Running()) << "these tests need Xvfb";
        ASSERT_TRUE(m_site.Started()) << "the demo site did not start";
    }
    void TearDown() override { xvfbtest::Xdotool("mousemove 1270 790"); }

    // Starts the installer and waits for its home page.
    void Open(CInstallerRun& run, const Environment& environment) {
        ASSERT_TRUE(run.Start(environment));
        ASSERT_NE(run.WaitForWindow(kWindowMs), 0u) << "the installer window did not open";
    }

    void ExpectExit(CInstallerRun& run, int nExpected, const char* pszWhen) {
        int nExitCode = 0;
        ASSERT_TRUE(run.WaitForExit(kStepMs, nExitCode)) << pszWhen << ": the installer did not end";
        EXPECT_EQ(nExitCode, nExpected) << pszWhen;
    }

    // Install, banner page, finished page, Start: the product runs and the installer ends with 0.
    void InstallAndStart(const Environment& environment, const e2e::SkinPoints& points, const std::string& strPrefix) {
        CLogWatch log;
        CInstallerRun run;
        Open(run, environment);
        run.Screenshot(strPrefix + "-1-home");
        run.Click(points.ptInstall.x, points.ptInstall.y);
        ASSERT_TRUE(log.WaitFor("UpdateWindowSate:kWindow_Downloading", kStepMs));
        ASSERT_TRUE(log.WaitFor("UpdateWindowSate:kWindow_Installing", kStepMs));
        run.Screenshot(strPrefix + "-2-banner");
        ASSERT_TRUE(log.WaitFor("UpdateWindowSate:kWindow_Finish", kStepMs));
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        run.Screenshot(strPrefix + "-3-finished");
        run.Click(points.ptInstall.x, points.ptInstall.y);  // Start takes Install's place
        ExpectExit(run, 0, "after Start");
        const unsigned long nProduct = e2e::WaitForWindowNamed(kProductTitle, kWindowMs);
        EXPECT_NE(nProduct, 0u) << "the product did not start";
        CInstallerRun::ScreenshotOf(nProduct, strPrefix + "-4-product");
        EXPECT_TRUE(fs::exists(kProductFile));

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
                if (strHit.find("collect") == std::string::npos) continue;
                actions.push_back(Field(strHit, "ea"));
                clients.insert(Field(strHit, "cid"));
            }
            if (actions.size() >= 3) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::sort(actions.begin(), actions.end());
        EXPECT_EQ(actions, (std::vector<std::string>{"Downloader_Installed", "Downloader_Start_Install",
                                                     "Installed_Succeed"}));
        EXPECT_EQ(clients.size(), 1u);
        EXPECT_FALSE(clients.empty() || clients.begin()->empty());
    }

    CDemoSite m_site;
};

TEST_F(Install, FullInstallInEnglishEndsWithTheProductStarted) {
    InstallAndStart(English(), e2e::LeftToRightPoints(), "english");
}

TEST_F(Install, FullInstallInArabicEndsWithTheProductStarted) {
    InstallAndStart(Arabic(), e2e::RightToLeftPoints(), "arabic");
}

TEST_F(Install, ASecondInstanceEndsAtOnceWithMinusOne) {
    CInstallerRun first;
    Open(first, English());
    CInstallerRun second;
    ASSERT_TRUE(second.Start(English()));
    ExpectExit(second, -1, "second instance");
    EXPECT_TRUE(first.Running());
    first.Click(e2e::LeftToRightPoints().ptClose.x, e2e::LeftToRightPoints().ptClose.y);
    ASSERT_NE(first.WaitForOtherWindow(kWindowMs), 0u) << "no close question";
    CInstallerRun::Keys("Return");
    ExpectExit(first, 0, "closed after the second instance");
}

}  // namespace
