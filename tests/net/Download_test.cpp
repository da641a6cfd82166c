/*
 * Runs HttpDownload against the local HTTPS test site and checks the saved file, the Range headers
 * the site received, the order of events and the log lines. Each DownloadOnSite test starts a site
 * in SetUp, adds files to it, then calls Run, which fills m_param and records every callback event
 * in m_events. RangesAsked and ExpectProgressWithinTotal read those records afterwards, so Run
 * must come first. The bad-parameter cases run through one parameterised test built on the same
 * fixture.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "download/HttpDownload.h"
#include "platform/Text.h"
#include "tests/net/LocalSite.h"
#include "tests/support/Sandbox.h"

namespace {

// One callback call as it arrived: its event code and its two values.
struct Event {
    int nEvent;
    std::int64_t a;
    std::int64_t b;
};

struct EventLog {
    std::mutex lock;
    std::vector<Event> events;
};

// The downloader's callback for these tests; the lock serialises calls that arrive together so
// that pushes onto the vector do not interleave.
void RecordEvent(int nEvent, std::int64_t a, std::int64_t b, void* pUserData) {
    auto* log = static_cast<EventLog*>(pUserData);
    std::lock_guard<std::mutex> guard(log->lock);
    log->events.push_back({nEvent, a, b});
}

class DownloadOnSite : public testing::Test {
protected:
    // A site that fails to start ends the test before its body runs.
    void SetUp() override { ASSERT_TRUE(nettest::StartSite(m_site)); }

    // m_param lives across calls, so fields a test set earlier, such as strExpectedSha256, carry
    // into later runs. The URL and save path are rebuilt each time from strPath and from
    // strSaveName inside the temp folder.
    bool Run(const std::string& strPath, int nThreads, const std::string& strSaveName = "out/setup.exe") {
        m_param.nDownloadThread = nThreads;
        m_param.pUserData = &m_events;
        m_param.strDownloadUrl = nettest::SiteUrl(strPath);
        m_strSavePath = m_folder.File(strSaveName);
        m_param.strSavePath = platform::Utf8ToWide(m_strSavePath);
        return HttpDownload(m_param, RecordEvent);
    }
    // Only the distinct Range headers of GET requests are collected, so other requests to the site
    // do not count and a repeated range appears once.
    std::set<std::string> RangesAsked() const {
        std::set<std::string> ranges;
        for (const auto& hit : m_site.Hits()) {
            if (hit.strMethod == "GET") ranges.insert(hit.strRange);
        }
        return ranges;
    }
    // Checks the order Start, then SizeKnown with the total, then progress reports that never
    // exceed the total and each carry it, then End. The size check makes the reads of the second
    // and last events valid.
    void ExpectProgressWithinTotal(std::int64_t nTotal) {
        ASSERT_GE(m_events.events.size(), 3u);
        EXPECT_EQ(m_events.events.front().nEvent, kDownload_Start);
        EXPECT_EQ(m_events.events[1].nEvent, kDownload_SizeKnown);
        EXPECT_EQ(m_events.events[1].a, nTotal);
        for (const Event& event : m_events.events) {
            if (event.nEvent != kDownload_Progress) continue;
            EXPECT_LE(event.a, nTotal);
            EXPECT_EQ(event.b, nTotal);
        }
        EXPECT_EQ(m_events.events.back().nEvent, kDownload_End);
    }

    testsite::CTestSite m_site;
    testsupport::CTempDir m_folder;
    HttpDownloadParam m_param;
    EventLog m_events;
    std::string m_strSavePath;
};

TEST_F(DownloadOnSite, ExampleOfFiveRanges) {
    // 1000003 bytes over 5 ranges: 1000003 / 5 is 200000, so four ranges take 200000 bytes each
    // and the last takes the rest, 800000 to 1000002, which is 200003 bytes.
    std::string strContent = nettest::MakeContent(1000003, 3);
    m_site.AddFile("/example.exe", strContent);
    ASSERT_TRUE(Run("/example.exe", 5));
    EXPECT_EQ(testsupport::ReadWholeFile(m_strSavePath), strContent);
    EXPECT_EQ(RangesAsked(), (std::set<std::string>{"bytes=0-199999", "bytes=200000-399999", "bytes=400000-599999",
                                                    "bytes=600000-799999", "bytes=800000-1000002"}));
    ExpectProgressWithinTotal(1000003);
    // The event just before End is the last progress report, and it must reach the full size.
    const Event& last = m_events.events[m_events.events.size() - 2];
    EXPECT_EQ(last.nEvent, kDownload_Progress);
    EXPECT_EQ(last.a, 1000003);
    EXPECT_EQ(m_events.events.back().a, kDownload_Complete);
}

TEST_F(DownloadOnSite, OneRangeIsTheWholeFile) {
    std::string strContent = nettest::MakeContent(250001, 4);
    m_site.AddFile("/one.exe", strContent);
    ASSERT_TRUE(Run("/one.exe", 1));
    EXPECT_EQ(testsupport::ReadWholeFile(m_strSavePath), strContent);
    // One range covers the whole file, bytes 0 through size minus one.
    EXPECT_EQ(RangesAsked(), (std::set<std::string>{"bytes=0-250000"}));
}

TEST_F(DownloadOnSite, HundredRangesAreCutToSixtyFour) {
    std::string strContent = nettest::MakeContent(640037, 5);
    m_site.AddFile("/many.exe", strContent);
    // 100 requested ranges are capped at 64. The log is shared by the whole process, so the
    // expected count of one also covers lines written by earlier tests.
    ASSERT_TRUE(Run("/many.exe", 100));
    EXPECT_EQ(testsupport::ReadWholeFile(m_strSavePath), strContent);
    EXPECT_EQ(RangesAsked().size(), 64u);
    EXPECT_EQ(nettest::CountLogLines("DownLoadContent: ThreadNum = 64 (request thread num = 100)"), 1);
    ExpectProgressWithinTotal(640037);
}

TEST_F(DownloadOnSite, FileSmallerThanRangeCountNeedsNoEmptyRanges) {
    m_site.AddFile("/tiny.exe", "abc");
    ASSERT_TRUE(Run("/tiny.exe", 5));
    EXPECT_EQ(testsupport::ReadWholeFile(m_strSavePath), "abc");
    // With 3 bytes and 5 ranges, only one range is asked for and none is empty.
    EXPECT_EQ(RangesAsked(), (std::set<std::string>{"bytes=0-2"}));
}

// Over plain HTTP anyone on the path could have written the file: it is handed on only when
// the pack's SHA-256 proves it, and otherwise removed with a result of its own.
TEST_F(DownloadOnSite, PlainHttpServerDeliversOnlyWhatTheHashProves) {
    // The fixture's site is stopped; each fault then gets a site of its own, which is stopped at
    // the end of its pass.
    m_site.Stop();
    for (testsite::SiteFault eFault : {testsite::kFault_OnlyHttp, testsite::kFault_HttpsRefused}) {
        SCOPED_TRACE(testsite::SiteFaultName(eFault));
        testsite::CTestSite plain;
        ASSERT_TRUE(nettest::StartSite(plain, eFault));
        std::string strContent = nettest::MakeContent(100000, 6);
        plain.AddFile("/plain.exe", strContent);

        // Without a hash the download must fail as unverified and leave neither the file nor its
        // .resume file behind.
        m_param.strExpectedSha256.clear();
        // Events are cleared before each run so that back() is this run's end event.
        m_events.events.clear();
        EXPECT_FALSE(Run("/plain.exe", 5));
        EXPECT_EQ(m_events.events.back().a, kDownload_Unverified);
        EXPECT_NE(access(m_strSavePath.c_str(), F_OK), 0);
        EXPECT_NE(access((m_strSavePath + ".resume").c_str(), F_OK), 0);
        EXPECT_GE(nettest::CountLogLines("ERR:the setup came over plain HTTP or after a refused certificate"), 1);

        // With the content's own hash, the same plain transfer is accepted, and every request the
        // site saw must have used http.
        m_param.strExpectedSha256 = nettest::Sha256Of(strContent);
        m_events.events.clear();
        ASSERT_TRUE(Run("/plain.exe", 5));
        EXPECT_EQ(testsupport::ReadWholeFile(m_strSavePath), strContent);
        for (const auto& hit : plain.Hits()) EXPECT_EQ(hit.strScheme, "http");
        plain.Stop();
    }
    m_param.strExpectedSha256.clear();
}

TEST_F(DownloadOnSite, SecureDownloadWithoutHashSaysNoCheckWasMade) {
    std::string strContent = nettest::MakeContent(30001, 9);
    m_site.AddFile("/nohash.exe", strContent);
    // Over HTTPS a missing hash still succeeds, but the log must say no check was made, and no
    // .resume file may remain.
    ASSERT_TRUE(Run("/nohash.exe", 5));
    EXPECT_EQ(testsupport::ReadWholeFile(m_strSavePath), strContent);
    EXPECT_GE(nettest::CountLogLines("no SHA-256 given for the setup: no check was made"), 1);
    EXPECT_NE(access((m_strSavePath + ".resume").c_str(), F_OK), 0);
}

// One bad-parameter case: the thread count, whether to send an empty URL, and the log text that
// must appear.
struct BadParamCase {
    const char* pszName;
    int nThreads;
    bool bEmptyUrl;
    const char* pszLogText;
};

class DownloadBadParam : public DownloadOnSite, public testing::WithParamInterface<BadParamCase> {};

TEST_P(DownloadBadParam, EndsWithMinusOne) {
    const BadParamCase& item = GetParam();
    m_site.AddFile("/bad.exe", "x");
    // Run always builds the URL from a path. For the empty-URL case its result is discarded, and
    // the download is repeated on the same m_param with the URL cleared.
    bool bResult = Run("/bad.exe", item.nThreads);
    if (item.bEmptyUrl) {
        m_events.events.clear();
        m_param.strDownloadUrl.clear();
        bResult = HttpDownload(m_param, RecordEvent);
    }
    EXPECT_FALSE(bResult);
    ASSERT_FALSE(m_events.events.empty());
    // Whatever the bad parameter, the last event must be End, carrying kDownload_BadParam.
    EXPECT_EQ(m_events.events.back().nEvent, kDownload_End);
    EXPECT_EQ(m_events.events.back().a, kDownload_BadParam);
    EXPECT_GE(nettest::CountLogLines(item.pszLogText), 1);
}

const BadParamCase kBadParamCases[] = {
    {"ZeroThreads", 0, false, "ERR:invalid param (nDownloadThread = 0)"},
    {"NegativeThreads", -3, false, "ERR:invalid param (nDownloadThread = -3)"},
    {"EmptyUrl", 5, true, "ERR:invalid param (strDownloadUrl)"},
};

// Each case's pszName becomes its test name.
INSTANTIATE_TEST_SUITE_P(Table, DownloadBadParam, testing::ValuesIn(kBadParamCases),
                         [](const testing::TestParamInfo<BadParamCase>& info) { return info.param.pszName; });

TEST_F(DownloadOnSite, FolderThatCannotBeMadeIsBadParam) {
    m_site.AddFile("/f.exe", "x");
    // A plain file named blocker makes blocker/sub impossible to create, and that is reported as a
    // bad parameter.
    testsupport::WriteWholeFile(m_folder.File("blocker"), "a file, not a folder");
    EXPECT_FALSE(Run("/f.exe", 5, "blocker/sub/setup.exe"));
    EXPECT_EQ(m_events.events.back().a, kDownload_BadParam);
    EXPECT_GE(nettest::CountLogLines("ERR:make dir (" + m_folder.File("blocker/sub") + ") fail!"), 1);
}

TEST_F(DownloadOnSite, FailedProbeLeavesNoFile) {
    // A stale file already at the save path must be removed, not left in place, when the size
    // probe of a missing path fails.
    testsupport::WriteWholeFile(m_folder.File("old.exe"), "stale");
    EXPECT_FALSE(Run("/missing.exe", 5, "old.exe"));
    EXPECT_EQ(m_events.events.back().a, kDownload_SizeProbeFailed);
    EXPECT_FALSE(testsupport::ReadWholeFile(m_strSavePath) == "stale");
    EXPECT_NE(access(m_strSavePath.c_str(), F_OK), 0);
}

TEST_F(DownloadOnSite, SavePathNamingAFolderFailsAndKeepsTheFolder) {
    m_site.AddFile("/f.exe", "x");
    // A folder at the save path makes the content step fail, and the folder itself must survive.
    ASSERT_EQ(mkdir(m_folder.File("setup.exe").c_str(), 0755), 0);
    EXPECT_FALSE(Run("/f.exe", 5, "setup.exe"));
    EXPECT_EQ(m_events.events.back().a, kDownload_ContentFailed);
    EXPECT_EQ(access(m_folder.File("setup.exe").c_str(), F_OK), 0);
}

}  // namespace
