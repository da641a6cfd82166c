/*
 * Runs downloads split into ranges against a local test site that injects faults, then checks the
 * result event, the bytes on disk, progress bounds and how many faulted requests the site saw.
 * CheckProgress is the progress callback for every test: it records the announced size, the
 * highest progress value, whether progress ever passed its total or disagreed with that size, and
 * the final result. Ranges report from several threads, so it updates these fields under a mutex.
 * Faults that clear are driven through a parameterized table, while lasting faults run side by
 * side and are checked afterwards against the retry records in the log.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "download/HttpDownload.h"
#include "platform/Text.h"
#include "tests/net/LocalSite.h"
#include "tests/support/Sandbox.h"

namespace {

struct ProgressCheck {
    std::mutex lock;
    // Starting at -1 means that a progress event arriving before the size is known sets bExceeded.
    std::int64_t nTotal = -1;
    std::int64_t nHighest = 0;
    bool bExceeded = false;
    int nResult = 1;
};

void CheckProgress(int nEvent, std::int64_t a, std::int64_t b, void* pUserData) {
    auto* check = static_cast<ProgressCheck*>(pUserData);
    std::lock_guard<std::mutex> guard(check->lock);
    if (nEvent == kDownload_SizeKnown) check->nTotal = a;
    if (nEvent == kDownload_Progress) {
        // Once set, bExceeded stays set for the rest of the download.
        check->bExceeded = check->bExceeded || a > b || b != check->nTotal;
        check->nHighest = std::max(check->nHighest, a);
    }
    if (nEvent == kDownload_End) check->nResult = a;
}

struct FaultCase {
    const char* pszName;
    testsite::SiteFault eFault;
    // A negative count keeps the fault on for every request, which the lasting cases rely on.
    int nFaultCount;
    int nRanges;
    int nExpected;
};

// Faults that hit a few requests only: the range concerned is fetched again and the file
// comes out whole.
const FaultCase kRecoveringCases[] = {
    {"CloseMidBodyOnce", testsite::kFault_CloseMidBody, 1, 5, kDownload_Complete},
    {"ShortBodyOnce", testsite::kFault_ShortBody, 1, 5, kDownload_Complete},
    {"LongBodyOnce", testsite::kFault_LongBody, 1, 5, kDownload_Complete},
    {"IgnoredRangeTwice", testsite::kFault_IgnoreRange, 2, 5, kDownload_Complete},
    {"WrongContentLengthOnce", testsite::kFault_WrongContentLength, 1, 5, kDownload_Complete},
    {"ErrorStatusOnce", testsite::kFault_ErrorStatus, 1, 5, kDownload_Complete},
    {"NoContentLengthOnRanges", testsite::kFault_NoContentLength, 3, 3, kDownload_Complete},
    {"IgnoredRangeWithOneRange", testsite::kFault_IgnoreRange, -1, 1, kDownload_Complete},
};

class RecoveringFault : public testing::TestWithParam<FaultCase> {};

TEST_P(RecoveringFault, FileComesOutWhole) {
    const FaultCase& item = GetParam();
    testsite::CTestSite site;
    ASSERT_TRUE(nettest::StartSite(site));
    // 400009 bytes does not divide by five, so the last of five ranges is longer than the others.
    std::string strContent = nettest::MakeContent(400009, 7);
    site.AddFile("/setup.exe", strContent);
    site.SetFault(item.eFault, item.nFaultCount);
    testsupport::CTempDir folder;
    ProgressCheck check;
    HttpDownloadParam param;
    param.nDownloadThread = item.nRanges;
    param.pUserData = &check;
    param.strDownloadUrl = nettest::SiteUrl("/setup.exe");
    param.strSavePath = platform::Utf8ToWide(folder.File("setup.exe"));
    // An error page on 443 sends the attempt on to plain HTTP: only the hash lets such a file pass.
    param.strExpectedSha256 = nettest::Sha256Of(strContent);
    EXPECT_TRUE(HttpDownload(param, CheckProgress));
    EXPECT_EQ(check.nResult, item.nExpected);
    EXPECT_EQ(testsupport::ReadWholeFile(folder.File("setup.exe")), strContent);
    EXPECT_FALSE(check.bExceeded);
    // The highest progress value must reach exactly the file size, neither short of it nor past
    // it.
    EXPECT_EQ(check.nHighest, 400009);
    int nFaultHits = 0;
    for (const auto& hit : site.Hits()) nFaultHits += hit.strMethod == "GET" && hit.eFault != testsite::kFault_None;
    // With a negative count only one faulted GET is expected; in the one-range case, the
    // whole-file answer to its single GET is what completes the download.
    EXPECT_EQ(nFaultHits, item.nFaultCount > 0 ? item.nFaultCount : 1);
}

INSTANTIATE_TEST_SUITE_P(Table, RecoveringFault, testing::ValuesIn(kRecoveringCases),
                         [](const testing::TestParamInfo<FaultCase>& info) { return info.param.pszName; });

// A length header that claims more than the range, with every byte of the range sent before
// the connection ends: the range is complete, as the length check alone decides.
TEST(LengthClaim, RangeThatArrivedWholeIsKeptDespiteALargerClaim) {
    testsite::CTestSite site;
    ASSERT_TRUE(nettest::StartSite(site));
    std::string strContent = nettest::MakeContent(300017, 12);
    site.AddFile("/setup.exe", strContent);
    // Five faulted requests over five ranges give every range an inflated length header.
    site.SetFault(testsite::kFault_WrongContentLength, 5);
    testsupport::CTempDir folder;
    ProgressCheck check;
    HttpDownloadParam param;
    param.nDownloadThread = 5;
    param.pUserData = &check;
    param.strDownloadUrl = nettest::SiteUrl("/setup.exe");
    param.strSavePath = platform::Utf8ToWide(folder.File("setup.exe"));
    EXPECT_TRUE(HttpDownload(param, CheckProgress));
    EXPECT_EQ(check.nResult, kDownload_Complete);
    EXPECT_EQ(testsupport::ReadWholeFile(folder.File("setup.exe")), strContent);
    int nGets = 0;
    for (const auto& hit : site.Hits()) nGets += hit.strMethod == "GET";
    // Exactly five GETs shows that no range was fetched again because of the larger claim.
    EXPECT_EQ(nGets, 5);
}

// Faults that never end: every range runs out of its eleven attempts (the probe fails at
// once for an error page). The cases run side by side, each on a file of its own. What did
// arrive stays on disk with its journal for the next attempt; a failed probe leaves no file.
const FaultCase kFailingCases[] = {
    {"IgnoredRange", testsite::kFault_IgnoreRange, -1, 5, kDownload_ContentFailed},
    {"CloseMidBody", testsite::kFault_CloseMidBody, -1, 5, kDownload_ContentFailed},
    {"ShortBody", testsite::kFault_ShortBody, -1, 5, kDownload_ContentFailed},
    {"LongBody", testsite::kFault_LongBody, -1, 5, kDownload_ContentFailed},
    {"ErrorStatus", testsite::kFault_ErrorStatus, -1, 5, kDownload_SizeProbeFailed},
    {"NoContentLength", testsite::kFault_NoContentLength, -1, 5, kDownload_SizeProbeFailed},
};

TEST(LastingFault, EveryRangeGivesUpAfterElevenAttemptsAndOnlyResumableFilesStay) {
    testsite::CTestSite site;
    ASSERT_TRUE(nettest::StartSite(site));
    testsupport::CTempDir folder;
    std::string strContent = nettest::MakeContent(200003, 8);
    // Checks and params are sized before any thread starts, so the addresses handed to each
    // download as pUserData stay put.
    std::vector<ProgressCheck> checks(std::size(kFailingCases));
    std::vector<HttpDownloadParam> params(std::size(kFailingCases));
    std::vector<std::thread> downloads;
    for (std::size_t i = 0; i < std::size(kFailingCases); ++i) {
        std::string strPath = std::string("/") + kFailingCases[i].pszName + ".exe";
        site.AddFile(strPath, strContent);
        // The fault is tied to this case's path, so the parallel downloads do not disturb one
        // another.
        site.SetFault(kFailingCases[i].eFault, -1, strPath);
        params[i].nDownloadThread = kFailingCases[i].nRanges;
        params[i].pUserData = &checks[i];
        params[i].strDownloadUrl = nettest::SiteUrl(strPath);
        params[i].strSavePath = platform::Utf8ToWide(folder.File(kFailingCases[i].pszName));
        downloads.emplace_back([&params, i] { HttpDownload(params[i], CheckProgress); });
    }
    for (std::thread& download : downloads) download.join();
    int nRangesGivenUp = 0;
    for (std::size_t i = 0; i < std::size(kFailingCases); ++i) {
        SCOPED_TRACE(kFailingCases[i].pszName);
        EXPECT_EQ(checks[i].nResult, kFailingCases[i].nExpected);
        EXPECT_FALSE(checks[i].bExceeded);
        // Only a content failure should leave both the partial file and its .resume journal; a
        // failed size probe leaves neither.
        bool bResumable = kFailingCases[i].nExpected == kDownload_ContentFailed;
        EXPECT_EQ(access(folder.File(kFailingCases[i].pszName).c_str(), F_OK) == 0, bResumable);
        EXPECT_EQ(access((folder.File(kFailingCases[i].pszName) + ".resume").c_str(), F_OK) == 0, bResumable);
        if (bResumable) nRangesGivenUp += kFailingCases[i].nRanges;
    }
    // Each range that gave up logs retry 0 through retry 10, eleven attempts, and never retry 11;
    // cases whose probe failed add no such lines.
    EXPECT_EQ(nettest::CountLogLines("Request fail,  retry 10..."), nRangesGivenUp);
    EXPECT_EQ(nettest::CountLogLines("Request fail,  retry 11..."), 0);
    EXPECT_EQ(nettest::CountLogLines("Request fail,  retry 0..."), nRangesGivenUp);
}

}  // namespace
