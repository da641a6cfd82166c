// The installer's pages in each of its ten languages, as shown on screen: the home page, the
// unfolded custom area, the banner page and the finished page. The screenshots were looked at
// and are kept as references under tests/e2e/reference; a change of look shows up here.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/E2eHarness.h"
#include "tests/e2e/E2eSkinPoints.h"
#include "tests/support/Sandbox.h"
#include "tests/x11host/XvfbSession.h"

namespace {

namespace fs = std::filesystem;
using e2e::CDemoSite;
using e2e::CInstallerRun;
using e2e::CLogWatch;

// Both registrations run during static initialization, before any test, and SetUp only checks the
// results they returned.
const bool g_bPrivateX = e2e::RegisterPrivateXSockets();
const bool g_bXvfb = xvfbtest::RegisterXvfb();

// These are the milliseconds allowed for the installer window to appear; kStepMs bounds each later
// wait for a log record and for the exit.
constexpr int kWindowMs = 45000;
constexpr int kStepMs = 60000;

// pName names the screenshots and the trace, pszLocale becomes LC_ALL of the run, and bRightToLeft
// picks the mirrored click points.
struct Language {
    const char* pName;
    const char* pszLocale;
    bool bRightToLeft;
};

const Language kLanguages[] = {
    {"english", "en_US.UTF-8", false}, {"arabic", "ar_SA.UTF-8", true},  {"chinese-tw", "zh_TW.UTF-8", false},
    {"dutch", "nl_NL.UTF-8", false},   {"french", "fr_FR.UTF-8", false}, {"german", "de_DE.UTF-8", false},
    {"polish", "pl_PL.UTF-8", false},  {"portuguese", "pt_PT.UTF-8", false}, {"spanish", "es_ES.UTF-8", false},
    {"swedish", "sv_SE.UTF-8", false},
};

// The banner page holds a moving bar and percentage: it may differ a little more.
void ExpectAsReviewed(const std::string& strName, double dShare) {
    // An ASSERT here leaves only this helper and not the test, so a missing screenshot still lets
    // the other pages and languages be compared.
    const std::string strShot = e2e::ScreenPath(strName);
    const std::string strReference = testsupport::SourcePath("tests/e2e/reference/" + strName + ".png");
    ASSERT_TRUE(fs::exists(strShot)) << strName;
    // A missing reference is a non-fatal failure that names both paths, so a new page can be
    // looked at and kept as its reference.
    if (!fs::exists(strReference)) {
        ADD_FAILURE() << strName << ": look at " << strShot << " and keep it as " << strReference;
        return;
    }
    EXPECT_LT(xvfbtest::PngDifference(strShot, strReference, 48), dShare) << strName << ": see " << strShot;
}

class Languages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_bPrivateX && g_bXvfb && xvfbtest::CXvfbEnvironment::Running()) << "these tests need Xvfb";
        ASSERT_TRUE(m_site.Started()) << "the demo site did not start";
    }
    CDemoSite m_site;
};

// Each language passes through home, unfolded, banner and finished in one installer run. An ASSERT
// failure ends the whole loop, so later languages are then not tried.
TEST_F(Languages, EveryPageInEveryLanguageLooksAsReviewed) {
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.pName);
        const std::string strName = language.pName;
        const e2e::SkinPoints points = language.bRightToLeft ? e2e::RightToLeftPoints() : e2e::LeftToRightPoints();
        CLogWatch log;
        CInstallerRun run;
        ASSERT_TRUE(run.Start({{"LC_ALL", language.pszLocale}, {"NORVANE_DEMO_SETUP_MS", "2500"}}));
        ASSERT_NE(run.WaitForWindow(kWindowMs), 0u);
        // The pointer is moved to the same fixed spot before each shot, so every run shows it in
        // one place.
        xvfbtest::Xdotool("mousemove 1270 790");
        run.Screenshot(strName + "-home");
        run.Click(points.ptFold.x, points.ptFold.y);
        xvfbtest::Xdotool("mousemove 1270 790");
        // The fold click must have unfolded the custom area, which makes the window 435 tall.
        EXPECT_EQ(run.WindowHeight(), 435);
        run.Screenshot(strName + "-unfolded");
        run.Click(points.ptInstall.x, points.ptInstall.y);
        xvfbtest::Xdotool("mousemove 1270 790");
        ASSERT_TRUE(log.WaitFor("UpdateWindowSate:kWindow_Installing", kStepMs));
        run.Screenshot(strName + "-banner");
        ASSERT_TRUE(log.WaitFor("UpdateWindowSate:kWindow_Finish", kStepMs));
        // The shot comes a fixed 1200 ms after the finish record rather than the moment the record
        // appears.
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        run.Screenshot(strName + "-finished");
        run.Click(points.ptClose.x, points.ptClose.y);  // the finished page closes without asking
        // It starts nonzero, so an exit code that is never filled in cannot pass as 0.
        int nExitCode = 1;
        ASSERT_TRUE(run.WaitForExit(kStepMs, nExitCode));
        EXPECT_EQ(nExitCode, 0);
        // Pictures are judged only after the installer has exited; the banner, with its moving
        // bar, is allowed 0.03 where the others get 0.005.
        ExpectAsReviewed(strName + "-home", 0.005);
        ExpectAsReviewed(strName + "-unfolded", 0.005);
        ExpectAsReviewed(strName + "-banner", 0.03);
        ExpectAsReviewed(strName + "-finished", 0.005);
    }
}

}  // namespace
