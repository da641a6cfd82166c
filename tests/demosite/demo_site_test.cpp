/*
 * Starts the demo site with its scripts, joins the site's network namespace from inside the test,
 * and checks the site end to end. The downloader fetches the served setup and verifies its size
 * and hash. Both usage-report protocols leave their expected lines in the site's analytics log.
 * stop.sh then ends every process, including one started with run-inside.sh, and removes the
 * namespace and the state folder. SetUp only prepares the environment the scripts read, and
 * TearDown leaves the namespace before it runs stop.sh again.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/UsageReporter.h"
#include "common/UsageSettings.h"
#include "download/HttpDownload.h"
#include "platform/Sha256.h"
#include "platform/Text.h"
#include "tests/support/Sandbox.h"

namespace {

using testsupport::BinaryPath;
using testsupport::ReadWholeFile;
using testsupport::SourcePath;

const char kSetupUrl[] = "https://dl.norvane.com/vellumpod/norvane-vellumpod_setup.exe";

class DemoSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The state folder lies inside the temporary folder, and the namespace name carries the
        // process id, so two test programs running at once with different pids get different
        // names.
        m_strState = m_folder.Path() + "/state";
        m_strNetns = "norvane-demo-test-" + std::to_string(getpid());
        setenv("NORVANE_DEMO_STATE", m_strState.c_str(), 1);
        setenv("NORVANE_DEMO_NETNS", m_strNetns.c_str(), 1);
        setenv("NORVANE_BUILD_DIR", BinaryPath("").c_str(), 1);
        setenv("NORVANE_DEMO_SKIP_BUILD", "1", 1);
        // Any proxy setting inherited from the caller's environment is removed so it cannot reach
        // the code under test.
        for (const char* pszName : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            unsetenv(pszName);
        }
        // Kept open so LeaveSite can return to the starting namespace; O_CLOEXEC keeps it out of
        // the scripts that std::system starts, and -1 marks a failed open, which LeaveSite and
        // TearDown check.
        m_nOwnNetns = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    }
    void TearDown() override {
        // Order matters: the test must be out of the site's namespace before stop.sh runs below.
        LeaveSite();
        if (m_nOwnNetns >= 0) close(m_nOwnNetns);
        // Runs even when the test already stopped the site, so a test that fails midway still has
        // its site stopped.
        Script("stop.sh --quiet");
    }
    // stop.sh ends every process in the site's namespace, this one too if it stayed there.
    void LeaveSite() {
        if (m_nOwnNetns >= 0) setns(m_nOwnNetns, CLONE_NEWNET);
    }

    static int Script(const std::string& strCommand) {
        // Script output is dropped; the result is the raw std::system status, which is 0 only when
        // the script exited with 0.
        std::string strLine = SourcePath("tools/demo-site/") + strCommand + " > /dev/null";
        return std::system(strLine.c_str());
    }
    // As run-inside.sh does for a program: the namespace, its host names and its authority.
    bool EnterSite() {
        // The handle under /run/netns is the one start.sh leaves; if it is missing, the site is
        // not up and the result is false.
        int nSite = open(("/run/netns/" + m_strNetns).c_str(), O_RDONLY | O_CLOEXEC);
        if (nSite < 0) return false;
        bool bEntered = setns(nSite, CLONE_NEWNET) == 0;
        // The handle is closed whether or not setns worked; a joined namespace stays joined.
        close(nSite);
        // Bind mounts lay the site's hosts file and certificate bundle over the system ones, so
        // the site's host names resolve to it and its authority is accepted; && stops at the first
        // step that fails.
        return bEntered && testsupport::BindFileOver(m_strState + "/hosts", "/etc/hosts") &&
               testsupport::BindFileOver(m_strState + "/ca-bundle.crt", "/etc/ssl/certs/ca-certificates.crt");
    }
    int Pid(const std::string& strName) {
        // atoi gives 0 for empty or non-numeric text, which the test's ASSERT_GT then rejects.
        return std::atoi(ReadWholeFile(m_strState + "/" + strName + ".pid").c_str());
    }

    testsupport::CTempDir m_folder;
    std::string m_strState;
    std::string m_strNetns;
    int m_nOwnNetns = -1;
};

// Has the shape of HttpDownload's progress callback and ignores every report.
void IgnoreProgress(int, std::int64_t, std::int64_t, void*) {}

TEST_F(DemoSiteTest, ServesTheSetupToTheDownloaderAndRecordsHitsThenStopsCleanly) {
    ASSERT_EQ(0, Script("start.sh"));
    int nSite = Pid("site");
    int nPages = Pid("pages");
    ASSERT_GT(nSite, 0);
    ASSERT_GT(nPages, 0);
    ASSERT_TRUE(EnterSite());

    HttpDownloadParam param;
    param.nDownloadThread = 5;
    param.strDownloadUrl = platform::Utf8ToWide(kSetupUrl);
    param.strSavePath = platform::Utf8ToWide(m_folder.File("norvane-download.exe"));
    // The pack names the demo setup's size and hash, so the demo's download is checked.
    std::string strSetup = ReadWholeFile(BinaryPath("tools/demo-setup/norvane-demo-setup.exe"));
    platform::CSha256 digest;
    digest.Update(strSetup.data(), strSetup.size());
    // The expected hash (as hex text) and size come from the built demo setup, so HttpDownload
    // checks the saved file against the very file the site serves.
    param.strExpectedSha256 = platform::Utf8ToWide(digest.FinishHex());
    param.strExpectedSize = std::to_wstring(strSetup.size());
    ASSERT_TRUE(HttpDownload(param, IgnoreProgress));
    EXPECT_EQ(ReadWholeFile(BinaryPath("tools/demo-setup/norvane-demo-setup.exe")),
              ReadWholeFile(m_folder.File("norvane-download.exe")));

    // The installer's own collection host, over HTTPS with the site's authority.
    UsageReporter reporter;
    // The category gains " (Windows version)" and is percent-encoded, as the expected HEAD line
    // shows: spaces become %20 and parentheses stay as they are.
    reporter.SetTarget(kAnalyticsHost, BuildUsageQuery(L"UA-1-1", L"c", L"Norvane Vellumpod"));
    EXPECT_TRUE(reporter.SendStartInstall());
    // Each hit is logged as scheme, method, path with query, and status; this HEAD hit is the
    // log's first line.
    EXPECT_EQ("https HEAD /collect?v=1&t=event&tid=UA-1-1&cid=c&ec=Norvane%20Vellumpod%20(Windows%20version)&el=c"
              "&ea=Downloader_Start_Install 200\n",
              ReadWholeFile(m_strState + "/analytics.log"));

    // A pack naming a property of the current protocol: the same three events as POSTs, all
    // under the machine's one client id.
    UsageSettings settings;
    settings.strHost = kAnalyticsHost;
    settings.strMeasurementId = L"G-DEMO1";
    settings.strApiSecret = L"demo secret&1";
    UsageReporter current;
    ASSERT_TRUE(ConfigureUsageReporter(current, settings, L"Norvane Vellumpod"));
    EXPECT_TRUE(current.SendStartInstall());
    EXPECT_TRUE(current.SendDownloaderInstalled());
    EXPECT_TRUE(current.SendInstalledSucceed());
    const std::string strClientId = platform::WideToUtf8(current.GetClientId());
    // The client id is 36 characters long, and the same id fills client_id and event_label in
    // every body below.
    ASSERT_EQ(36u, strClientId.size());
    std::string strExpected;
    for (const char* pszEvent : {"Downloader_Start_Install", "Downloader_Installed", "Installed_Succeed"}) {
        // The api secret "demo secret&1" reaches the query as "demo%20secret%261"; each POST logs
        // status 204 followed by its JSON body.
        strExpected += "https POST /mp/collect?measurement_id=G-DEMO1&api_secret=demo%20secret%261 204 "
                       "{\"client_id\":\"" + strClientId + "\",\"events\":[{\"name\":\"" + pszEvent +
                       "\",\"params\":{\"event_category\":\"Norvane Vellumpod (Windows version)\","
                       "\"event_label\":\"" + strClientId + "\"}}]}\n";
    }
    std::string strHits = ReadWholeFile(m_strState + "/analytics.log");
    ASSERT_NE(std::string::npos, strHits.find('\n'));
    // Skips the first reporter's HEAD line; the rest must be exactly the three POSTs, in this
    // order.
    EXPECT_EQ(strExpected, strHits.substr(strHits.find('\n') + 1));

    // A program still running against the site when it stops.
    std::string strLeftPid = m_folder.File("left.pid");
    // The shell writes its own pid and then execs sleep, so the file holds the pid of the sleeping
    // process; the & backgrounds it, so std::system returns without waiting.
    ASSERT_EQ(0, Script("run-inside.sh /bin/sh -c 'echo $$ > " + strLeftPid + "; exec sleep 60' &"));
    // Waits up to 3000 × 10 ms = 30 s for the pid file to have content.
    for (int nWait = 0; nWait < 3000 && ReadWholeFile(strLeftPid).empty(); ++nWait) usleep(10000);
    int nLeft = std::atoi(ReadWholeFile(strLeftPid).c_str());
    ASSERT_GT(nLeft, 0);

    // Must come before stop.sh, or stop.sh would end this test process too.
    LeaveSite();
    ASSERT_EQ(0, Script("stop.sh"));
    // Signal 0 only probes for the process: a non-zero return is taken as the process being gone.
    EXPECT_NE(0, kill(nSite, 0));
    EXPECT_NE(0, kill(nPages, 0));
    EXPECT_NE(0, kill(nLeft, 0));
    // stop.sh also removes the namespace handle and the state folder.
    EXPECT_FALSE(std::filesystem::exists("/run/netns/" + m_strNetns));
    EXPECT_FALSE(std::filesystem::exists(m_strState));
}

}  // namespace
