/*
 * Drives UsageReporter against a local test site that acts as the collector, for both version-1
 * HEAD hits and current-protocol JSON posts. The suite setup runs once for all tests: it makes
 * certificates for the collector name, trusts their CA and maps the name to loopback inside the
 * sandbox. Each test then starts the site, optionally with a fault, sets a target on the reporter
 * and sends events. It then inspects what the site recorded: scheme, method, target, headers and
 * body. Further cases cover the fallback from HTTPS to HTTP, the event thread, refused hosts and a
 * collector that holds a request.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "common/UsageReporter.h"
#include "platform/HeadRequest.h"
#include "tests/support/Sandbox.h"
#include "tools/site/CertificateMaker.h"
#include "tools/site/SandboxTrust.h"
#include "tools/site/TestSite.h"

namespace {

const char* const kHost = "collect.norvane.test";
const wchar_t* const kQuery =
    L"collect?v=1&t=event&tid=UA-12345-6&cid=0A1B2C3D-0001-00ff-0A0B-0C0D0E0F1011"
    L"&ec=Norvane Vellumpod (Windows version)&el=0A1B2C3D-0001-00ff-0A0B-0C0D0E0F1011";
// The query as it arrives: a leading slash is added and each space becomes %20, and every event
// then appends its own &ea= action.
const std::string kTargetWithoutAction =
    "/collect?v=1&t=event&tid=UA-12345-6&cid=0A1B2C3D-0001-00ff-0A0B-0C0D0E0F1011"
    "&ec=Norvane%20Vellumpod%20(Windows%20version)&el=0A1B2C3D-0001-00ff-0A0B-0C0D0E0F1011";

class UsageHitsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Proxy variables are cleared so that requests go straight to the loopback site.
        for (const char* pszName : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            unsetenv(pszName);
        }
        s_pFolder = new testsupport::CTempDir();
        s_pCertificates = new testsite::TestCertificates();
        // Each step runs only if the one before succeeded; any failure leaves s_bReady false, and
        // every test then fails in SetUp with the message given there.
        s_bReady = testsite::MakeTestCertificates(s_pFolder->Path(), {kHost}, *s_pCertificates) &&
                   testsite::TrustCaInNamespace(s_pCertificates->strCaFile, s_pFolder->Path()) &&
                   testsite::MapHostsToLoopback({kHost}, s_pFolder->Path());
    }
    static void TearDownTestSuite() {
        delete s_pCertificates;
        delete s_pFolder;
    }
    void SetUp() override { ASSERT_TRUE(s_bReady) << "needs root: certificates, trust and hosts in the sandbox"; }
    void TearDown() override { m_site.Stop(); }

    bool StartCollector(testsite::SiteFault eFault = testsite::kFault_None, testsite::HitRecorder onHit = nullptr) {
        testsite::SiteOptions options;
        options.strCertFile = s_pCertificates->strCertFile;
        options.strKeyFile = s_pCertificates->strKeyFile;
        options.eFault = eFault;
        options.onHit = std::move(onHit);
        m_site.AddFile("/mp/collect", "accepted");
        if (!m_site.Start(options)) return false;
        // The site's Stop hangs when it comes before the listeners run; an answered request
        // (or a refused TLS handshake) on each port shows that they do.
        platform::SendHeadRequest(kHost, "probe", platform::kHeadHttps);
        platform::SendHeadRequest(kHost, "probe", platform::kHeadHttp);
        // Drops the two probe requests, so that hit counts in the tests start from the reporter's
        // own requests.
        m_site.ClearHits();
        return true;
    }
    std::vector<testsite::SiteHit> WaitForHits(std::size_t nCount) {
        // Polls every 10 ms for up to 10 seconds and returns whatever has arrived, so a short list
        // reaches the caller's size assertion instead of hanging.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_site.Hits().size() < nCount && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return m_site.Hits();
    }
    static std::string HeaderOf(const testsite::SiteHit& hit, const std::string& strName) {
        for (const auto& header : hit.headers) {
            if (strcasecmp(header.first.c_str(), strName.c_str()) == 0) return header.second;
        }
        return "<none>";
    }

    // Shared by the whole suite: created in SetUpTestSuite and deleted in TearDownTestSuite.
    static testsupport::CTempDir* s_pFolder;
    static testsite::TestCertificates* s_pCertificates;
    static bool s_bReady;
    testsite::CTestSite m_site;
    UsageReporter m_reporter;
};

testsupport::CTempDir* UsageHitsTest::s_pFolder = nullptr;
testsite::TestCertificates* UsageHitsTest::s_pCertificates = nullptr;
bool UsageHitsTest::s_bReady = false;

TEST_F(UsageHitsTest, NothingIsSentBeforeTheTargetIsSet) {
    ASSERT_TRUE(StartCollector());
    EXPECT_FALSE(m_reporter.SendStartInstall());
    EXPECT_FALSE(m_reporter.SendDownloaderInstalled());
    EXPECT_FALSE(m_reporter.SendInstalledSucceed());
    // An empty host counts as no target, even with a query set.
    m_reporter.SetTarget(L"", kQuery);
    EXPECT_FALSE(m_reporter.SendStartInstall());
    EXPECT_TRUE(m_site.Hits().empty());
}

TEST_F(UsageHitsTest, ThreeEventsOverHttpsWithTheExactQuery) {
    ASSERT_TRUE(StartCollector());
    m_reporter.SetTarget(L"collect.norvane.test", kQuery);
    EXPECT_TRUE(m_reporter.SendStartInstall());
    EXPECT_TRUE(m_reporter.SendDownloaderInstalled());
    EXPECT_TRUE(m_reporter.SendInstalledSucceed());

    std::vector<testsite::SiteHit> hits = m_site.Hits();
    ASSERT_EQ(3u, hits.size());
    const char* actions[] = {"&ea=Downloader_Start_Install", "&ea=Downloader_Installed", "&ea=Installed_Succeed"};
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ("https", hits[i].strScheme) << i;
        EXPECT_EQ("HEAD", hits[i].strMethod) << i;
        EXPECT_EQ(kTargetWithoutAction + actions[i], hits[i].strTarget) << i;
        EXPECT_EQ("*/*", HeaderOf(hits[i], "Accept")) << i;
        EXPECT_EQ("<none>", HeaderOf(hits[i], "User-Agent")) << i;
    }
}

// The category is the pack's product name as it is: nothing in it may cut the hit short or
// change its other fields.
TEST_F(UsageHitsTest, CategoryCharactersReachTheCollector) {
    struct Row {
        const char* name;
        const wchar_t* category;
        const char* sent;
    } rows[] = {
        {"number sign", L"Vellumpod #1", "Vellumpod%20%231"},
        {"dot segments", L"a/../b/./c", "a/../b/./c"},
        {"percent and plus go as they are", L"100% + more", "100%%20+%20more"},
        {"quote and braces go as they are", L"\"x\" {y} |z| ^ `w` <v>", "\"x\"%20{y}%20|z|%20^%20`w`%20<v>"},
        {"non-ASCII", L"Vell\u00fcmpod \u0634", "Vell%C3%BCmpod%20%D8%B4"},
    };
    ASSERT_TRUE(StartCollector());
    // Only spaces, the number sign and non-ASCII bytes are encoded; percent, plus, quotes, braces,
    // pipes, caret, backtick, angle brackets and dot segments reach the collector as written. For
    // example, "100% + more" arrives as 100%%20+%20more.
    for (const Row& row : rows) {
        // Cleared for each row, so that each row's single hit is checked on its own.
        m_site.ClearHits();
        m_reporter.SetTarget(L"collect.norvane.test",
                             std::wstring(L"collect?v=1&t=event&tid=UA-1-1&cid=c&ec=") + row.category +
                                 L" (Windows version)&el=c");
        EXPECT_TRUE(m_reporter.SendDownloaderInstalled()) << row.name;
        std::vector<testsite::SiteHit> hits = m_site.Hits();
        ASSERT_EQ(1u, hits.size()) << row.name;
        EXPECT_EQ(std::string("/collect?v=1&t=event&tid=UA-1-1&cid=c&ec=") + row.sent +
                      "%20(Windows%20version)&el=c&ea=Downloader_Installed",
                  hits[0].strTarget)
            << row.name;
    }
}

TEST_F(UsageHitsTest, HttpOnlyCollectorTakesTheStartOnItsSecondTryAndTheRestDirectly) {
    ASSERT_TRUE(StartCollector(testsite::kFault_OnlyHttp));
    m_reporter.SetTarget(L"collect.norvane.test", kQuery);
    EXPECT_TRUE(m_reporter.SendStartInstall());
    EXPECT_TRUE(m_reporter.SendDownloaderInstalled());
    EXPECT_TRUE(m_reporter.SendInstalledSucceed());

    std::vector<testsite::SiteHit> hits = m_site.Hits();
    ASSERT_EQ(3u, hits.size());
    for (const testsite::SiteHit& hit : hits) {
        EXPECT_EQ("http", hit.strScheme);
        EXPECT_EQ("HEAD", hit.strMethod);
        EXPECT_EQ("no-cache", HeaderOf(hit, "Pragma"));
    }
    EXPECT_EQ(kTargetWithoutAction + "&ea=Downloader_Start_Install", hits[0].strTarget);
    EXPECT_EQ(kTargetWithoutAction + "&ea=Installed_Succeed", hits[2].strTarget);
}

TEST_F(UsageHitsTest, BrokenTlsFallsBackToHttp) {
    ASSERT_TRUE(StartCollector(testsite::kFault_HttpsRefused));
    m_reporter.SetTarget(L"collect.norvane.test", kQuery);
    EXPECT_TRUE(m_reporter.SendStartInstall());
    EXPECT_TRUE(m_reporter.SendDownloaderInstalled());
    std::vector<testsite::SiteHit> hits = m_site.Hits();
    ASSERT_FALSE(hits.empty());
    // Refused TLS still ends in delivered events; the last hit shows that the second event went
    // over plain HTTP.
    EXPECT_EQ("http", hits.back().strScheme);
    EXPECT_EQ(kTargetWithoutAction + "&ea=Downloader_Installed", hits.back().strTarget);
}

TEST_F(UsageHitsTest, NoCollectorAtAllFails) {
    // No site was started, so both schemes fail and each send reports false.
    m_reporter.SetTarget(L"collect.norvane.test", kQuery);
    EXPECT_FALSE(m_reporter.SendStartInstall());
    EXPECT_FALSE(m_reporter.SendDownloaderInstalled());
}

TEST_F(UsageHitsTest, EventThreadSendsAndUnknownTypeIsTheStartEvent) {
    ASSERT_TRUE(StartCollector());
    m_reporter.SetTarget(L"collect.norvane.test", kQuery);
    // 7 is not a known type, so the thread sends the start event; the thread runs apart from the
    // test, hence the wait.
    ASSERT_TRUE(StartUsageEventThread(&m_reporter, 7));
    std::vector<testsite::SiteHit> hits = WaitForHits(1);
    ASSERT_EQ(1u, hits.size());
    EXPECT_EQ(kTargetWithoutAction + "&ea=Downloader_Start_Install", hits[0].strTarget);

    auto* task = new UsageEventTask{false, &m_reporter, kUsageInstalledSucceed};
    // Called directly, the thread body sends on the calling thread, so the hit is already there
    // without waiting.
    SendUsageEventThread(task);
    hits = m_site.Hits();
    ASSERT_EQ(2u, hits.size());
    EXPECT_EQ(kTargetWithoutAction + "&ea=Installed_Succeed", hits[1].strTarget);
}

const wchar_t* const kClientId = L"0A1B2C3D-0001-00ff-0A0B-0C0D0E0F1011";
// The secret "s3cr&t=x y+#" encodes to s3cr%26t%3Dx%20y%2B%23, so none of its characters can start
// a new query field.
const char* const kCollectTarget = "/mp/collect?measurement_id=G-TEST42&api_secret=s3cr%26t%3Dx%20y%2B%23";

// The expected body for one event; the quotes in the category appear escaped as \".
std::string CollectBody(const char* pszEvent) {
    return std::string("{\"client_id\":\"0A1B2C3D-0001-00ff-0A0B-0C0D0E0F1011\",\"events\":[{\"name\":\"") + pszEvent +
           "\",\"params\":{\"event_category\":\"Norvane \\\"Vellumpod\\\" (Windows version)\","
           "\"event_label\":\"0A1B2C3D-0001-00ff-0A0B-0C0D0E0F1011\"}}]}";
}

TEST_F(UsageHitsTest, CurrentProtocolPostsEachEventWithTheExactQueryAndBody) {
    ASSERT_TRUE(StartCollector());
    m_reporter.SetCollectTarget(L"collect.norvane.test", L"G-TEST42", L"s3cr&t=x y+#", kClientId,
                                L"Norvane \"Vellumpod\"");
    EXPECT_TRUE(m_reporter.SendStartInstall());
    EXPECT_TRUE(m_reporter.SendDownloaderInstalled());
    EXPECT_TRUE(m_reporter.SendInstalledSucceed());

    std::vector<testsite::SiteHit> hits = m_site.Hits();
    ASSERT_EQ(3u, hits.size());
    const char* events[] = {"Downloader_Start_Install", "Downloader_Installed", "Installed_Succeed"};
    // Current-protocol events go out as POST to the same target and differ only in the event name
    // in the body; each has a JSON content type and neither an Expect nor a User-Agent header.
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ("https", hits[i].strScheme) << i;
        EXPECT_EQ("POST", hits[i].strMethod) << i;
        EXPECT_EQ(kCollectTarget, hits[i].strTarget) << i;
        EXPECT_EQ(CollectBody(events[i]), hits[i].strBody) << i;
        EXPECT_EQ("application/json", HeaderOf(hits[i], "Content-Type")) << i;
        EXPECT_EQ("<none>", HeaderOf(hits[i], "Expect")) << i;
        EXPECT_EQ("<none>", HeaderOf(hits[i], "User-Agent")) << i;
    }
}

// The current protocol has no plain-HTTP form: a collector without HTTPS gets nothing.
TEST_F(UsageHitsTest, CurrentProtocolNeverFallsBackToHttp) {
    ASSERT_TRUE(StartCollector(testsite::kFault_OnlyHttp));
    m_reporter.SetCollectTarget(L"collect.norvane.test", L"G-1", L"s", kClientId, L"P");
    EXPECT_FALSE(m_reporter.SendStartInstall());
    EXPECT_FALSE(m_reporter.SendDownloaderInstalled());
    // The empty hit list shows that the reporter made no request over HTTP.
    EXPECT_TRUE(m_site.Hits().empty());
}

// Only the status counts: a reply body is never waited for, however slowly it comes.
TEST_F(UsageHitsTest, CurrentProtocolCollectorFaults) {
    struct Row {
        const char* name;
        testsite::SiteFault eFault;
        bool bDelivered;
    } rows[] = {
        {"error status with a page", testsite::kFault_ErrorStatus, false},
        {"reply body that stalls", testsite::kFault_Stall, true},
        {"reply body cut short", testsite::kFault_CloseMidBody, true},
        {"TLS refused", testsite::kFault_HttpsRefused, false},
    };
    for (const Row& row : rows) {
        // Each row starts its own site with one fault and stops it after the send, so rows share
        // no site state.
        ASSERT_TRUE(StartCollector(row.eFault)) << row.name;
        m_reporter.SetCollectTarget(L"collect.norvane.test", L"G-1", L"s", kClientId, L"P");
        EXPECT_EQ(row.bDelivered, m_reporter.SendDownloaderInstalled()) << row.name;
        m_site.Stop();
    }
}

TEST_F(UsageHitsTest, CurrentProtocolRefusesAHostThatIsNotAPlainName) {
    ASSERT_TRUE(StartCollector());
    // A path, user info, a port, a space and an empty string are each refused before any request
    // is made.
    for (const wchar_t* host : {L"collect.norvane.test/x?", L"user@collect.norvane.test", L"collect.norvane.test:443",
                                L"collect norvane", L""}) {
        m_reporter.SetCollectTarget(host, L"G-1", L"s", kClientId, L"P");
        EXPECT_FALSE(m_reporter.SendStartInstall());
    }
    EXPECT_TRUE(m_site.Hits().empty());
}

// The event thread holds the request while the collector sits on it; the caller has long
// returned by then.
TEST_F(UsageHitsTest, SlowCollectorNeverHoldsTheCaller) {
    struct Gate {
        std::mutex lock;
        std::condition_variable changed;
        bool bArrived = false;
        bool bReleased = false;
    };
    // The gate is held through a shared pointer, so it stays alive even if the site's callback
    // outlives this test.
    auto gate = std::make_shared<Gate>();
    // The callback runs on the site's side for each hit. For the POST it flags the arrival, then
    // holds the reply until the test releases it or 30 seconds pass. Probe HEADs return at once.
    ASSERT_TRUE(StartCollector(testsite::kFault_None, [gate](const testsite::SiteHit& hit) {
        if (hit.strMethod != "POST") return;
        std::unique_lock<std::mutex> guard(gate->lock);
        gate->bArrived = true;
        gate->changed.notify_all();
        gate->changed.wait_for(guard, std::chrono::seconds(30), [&gate] { return gate->bReleased; });
    }));
    // Event threads outlive the test, as they outlive the window: the reporter must too.
    static UsageReporter* s_pReporter = new UsageReporter();
    s_pReporter->SetCollectTarget(L"collect.norvane.test", L"G-1", L"s", kClientId, L"P");

    // StartUsageEventThread must return while the POST is still held; the wait below can only
    // begin once the call is back.
    ASSERT_TRUE(StartUsageEventThread(s_pReporter, kUsageDownloaderInstalled));
    bool bArrivedWhileHeld = false;
    {
        std::unique_lock<std::mutex> guard(gate->lock);
        // Waits up to 10 seconds for the POST to reach the site, then releases it so the collector
        // can answer and the site can stop.
        bArrivedWhileHeld = gate->changed.wait_for(guard, std::chrono::seconds(10), [&gate] { return gate->bArrived; });
        gate->bReleased = true;
        gate->changed.notify_all();
    }
    EXPECT_TRUE(bArrivedWhileHeld);
    std::vector<testsite::SiteHit> hits = m_site.Hits();
    ASSERT_EQ(1u, hits.size());
    EXPECT_EQ("POST", hits[0].strMethod);
}

TEST_F(UsageHitsTest, OneReporterPerProcess) {
    EXPECT_NE(nullptr, GetUsageReporter());
    EXPECT_EQ(GetUsageReporter(), GetUsageReporter());
}

}  // namespace
