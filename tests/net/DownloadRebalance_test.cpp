#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "download/HttpDownload.h"
#include "download/RequestChoice.h"
#include "download/ResumeJournal.h"
#include "platform/Text.h"
#include "tests/net/DownloadWatch.h"
#include "tests/net/KilledDownload.h"
#include "tests/net/LocalSite.h"
#include "tests/support/Sandbox.h"
#include "tool/BaseRequest.h"

namespace {

using nettest::CountIn;
using std::chrono::milliseconds;

constexpr int kRanges = 5;
// 12 MiB and a little: five ranges of 2.4 MiB, each a fraction of a second at the site's rate.
constexpr std::int64_t kSize = 12 * 1024 * 1024 + 7;
constexpr std::int64_t kChunk = kSize / kRanges;
constexpr std::int64_t kSiteRate = 4000000;
constexpr std::int64_t kSlowRate = kSiteRate / 4;
// What a stopped transfer may have had on its way when it was closed: the server's pieces in
// flight (16 KiB each when paced) and the socket buffers between. Bytes beyond this would mean
// that a range was fetched twice.
constexpr std::int64_t kInFlightPerStop = 256 * 1024;

std::string PartRange(int i) {
    std::int64_t nFirst = i * kChunk;
    std::int64_t nLast = i == kRanges - 1 ? kSize - 1 : nFirst + kChunk - 1;
    return "bytes=" + std::to_string(nFirst) + "-" + std::to_string(nLast);
}

// The thread ids of the "beging" records: one per thread that fetched a range.
std::set<std::string> ThreadsThatFetched(const std::string& strLog) {
    std::set<std::string> threads;
    std::istringstream lines(strLog);
    std::string strLine;
    while (std::getline(lines, strLine)) {
        std::size_t nAt = strLine.find("[Thread][");
        if (nAt == std::string::npos || strLine.find("beging...") == std::string::npos) continue;
        nAt += 9;
        threads.insert(strLine.substr(nAt, strLine.find(']', nAt) - nAt));
    }
    return threads;
}

// More failures on the other back end steer every later attempt of this process to nType.
void SteerTo(int nType) {
    while (ChooseRequestType(0) != nType || ChooseRequestType(1) != nType) {
        AddRequestFailure(nType == kRequest_WinHttp ? kRequest_Internet : kRequest_WinHttp);
    }
}

struct PaceCase {
    const char* pszName;
    std::vector<std::pair<int, testsite::RangePace>> paces;  // by range number
    bool bSplits;
};

class RebalanceOnSite : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(nettest::StartSite(m_site, testsite::kFault_None, kSiteRate));
        m_strContent = nettest::MakeContent(kSize, 41);
        m_site.AddFile("/setup.exe", m_strContent);
    }

    int Run(const std::wstring& strSha256 = L"") {
        m_nLogBefore = nettest::ReadLog().size();
        m_progress.nLast = 0;
        m_progress.bBackwards = false;
        m_progress.nResult = 1;
        HttpDownloadParam param;
        param.nDownloadThread = kRanges;
        param.pUserData = &m_progress;
        param.strDownloadUrl = nettest::SiteUrl("/setup.exe");
        param.strSavePath = platform::Utf8ToWide(SavePath());
        param.strExpectedSha256 = strSha256;
        HttpDownload(param, nettest::WatchDownload);
        return m_progress.nResult;
    }
    std::string SavePath() const { return m_folder.File("setup.exe"); }
    // The records of the last Run only.
    std::string RunLog() const { return nettest::ReadLog().substr(m_nLogBefore); }
    std::vector<std::string> RangesAsked() const {
        std::vector<std::string> ranges;
        for (const auto& hit : m_site.Hits()) {
            if (hit.strMethod == "GET") ranges.push_back(hit.strRange);
        }
        return ranges;
    }
    void ExpectCompleteWithinBudget() {
        EXPECT_EQ(m_progress.nResult, kDownload_Complete);
        EXPECT_TRUE(testsupport::ReadWholeFile(SavePath()) == m_strContent) << "file differs";
        EXPECT_FALSE(m_progress.bBackwards);
        EXPECT_EQ(m_progress.nLast, kSize);
        std::string strLog = RunLog();
        EXPECT_EQ(CountIn(strLog, "Request fail"), 0) << "no attempt failed, so nothing may be fetched twice";
        int nStops = CountIn(strLog, "stops at its new end");
        EXPECT_LE(m_site.ServedBytes(), kSize + nStops * kInFlightPerStop) << nStops << " transfers stopped";
        EXPECT_LE(ThreadsThatFetched(strLog).size(), static_cast<std::size_t>(kRanges));
        std::vector<std::string> ranges = RangesAsked();
        ASSERT_GE(ranges.size(), static_cast<std::size_t>(kRanges));
        // The first five requests are always the equal ranges.
        std::set<std::string> first(ranges.begin(), ranges.begin() + kRanges);
        std::set<std::string> part;
        for (int i = 0; i < kRanges; ++i) part.insert(PartRange(i));
        EXPECT_EQ(first, part);
    }

    testsite::CTestSite m_site;
    testsupport::CTempDir m_folder;
    nettest::DownloadWatch m_progress;
    std::string m_strContent;
    std::size_t m_nLogBefore = 0;
};

TEST_F(RebalanceOnSite, EvenRangesSendExactlyTheEqualRanges) {
    ASSERT_EQ(Run(), kDownload_Complete);
    ExpectCompleteWithinBudget();
    EXPECT_EQ(RangesAsked().size(), static_cast<std::size_t>(kRanges));
    EXPECT_EQ(m_site.ServedBytes(), kSize);
    EXPECT_EQ(CountIn(RunLog(), "rebalance:"), 0);
    EXPECT_EQ(CountIn(RunLog(), "beging..."), kRanges);
}

const PaceCase kPaceCases[] = {
    {"one range at a quarter of the others' rate", {{0, {kSlowRate, -1, milliseconds(0)}}}, true},
    {"two ranges at a quarter of the others' rate",
     {{0, {kSlowRate, -1, milliseconds(0)}}, {3, {kSlowRate, -1, milliseconds(0)}}},
     true},
    {"last range at a quarter of the others' rate", {{4, {kSlowRate, -1, milliseconds(0)}}}, true},
    {"a range that stalls for two seconds and recovers", {{1, {0, 256 * 1024, milliseconds(2000)}}}, true},
    {"a slow range that also stalls", {{2, {kSlowRate, 128 * 1024, milliseconds(1000)}}}, true},
};

class RebalanceCases : public RebalanceOnSite, public testing::WithParamInterface<PaceCase> {};

TEST_P(RebalanceCases, FileIsIdenticalAndNoRangeIsFetchedTwice) {
    for (const auto& pace : GetParam().paces) m_site.SetRangePace(pace.first * kChunk, pace.second);
    ASSERT_EQ(Run(nettest::Sha256Of(m_strContent)), kDownload_Complete);
    ExpectCompleteWithinBudget();
    std::string strLog = RunLog();
    if (GetParam().bSplits) {
        EXPECT_GE(CountIn(strLog, "rebalance:"), 1);
        EXPECT_GT(RangesAsked().size(), static_cast<std::size_t>(kRanges));
    }
    // Every range split off was asked for once, at its own first byte.
    std::vector<std::string> ranges = RangesAsked();
    std::set<std::string> unique(ranges.begin(), ranges.end());
    EXPECT_EQ(unique.size(), ranges.size());
}

INSTANTIATE_TEST_SUITE_P(Paces, RebalanceCases, testing::ValuesIn(kPaceCases),
                         [](const testing::TestParamInfo<PaceCase>& info) { return "Case" + std::to_string(info.index); });

// Both back ends stop a transfer at a range's new end and close it.
TEST_F(RebalanceOnSite, BothBackEndsStopAtTheNewEnd) {
    m_site.SetRangePace(0, {kSlowRate, -1, milliseconds(0)});
    for (int nType : {kRequest_WinHttp, kRequest_Internet}) {
        SCOPED_TRACE(nType == kRequest_WinHttp ? "first back end" : "second back end");
        SteerTo(nType);
        m_site.ClearHits();
        ASSERT_EQ(Run(), kDownload_Complete);
        ExpectCompleteWithinBudget();
        EXPECT_GE(CountIn(RunLog(), "stops at its new end"), 1);
        std::string strName = nType == kRequest_WinHttp ? "[WinHttp] range" : "[Internet] range";
        EXPECT_GE(CountIn(RunLog(), strName), 1);
    }
}

// A journal of a run whose ranges were split is resumed piece by piece: only the missing bytes
// are fetched, the pieces beyond the five by whichever thread is free first.
TEST_F(RebalanceOnSite, JournalWithSplitRangesResumes) {
    JournalState state;
    state.strUrl = platform::WideToUtf8(nettest::SiteUrl("/setup.exe"));
    state.nTotalSize = kSize;
    state.strValidator = "ETag:" + m_site.ETagOf("/setup.exe");
    // Range 0 split twice, range 3 once; what each piece has on disk.
    std::int64_t nMiB = 1024 * 1024;
    state.pieces = {{0, nMiB, nMiB / 2},
                    {nMiB, kChunk - nMiB - nMiB / 2, 1000},
                    {kChunk - nMiB / 2, nMiB / 2, 0},
                    {kChunk, kChunk, kChunk},
                    {2 * kChunk, kChunk, 3},
                    {3 * kChunk, nMiB, nMiB},
                    {3 * kChunk + nMiB, kChunk - nMiB, 77777},
                    {4 * kChunk, kSize - 4 * kChunk, 0}};
    std::string strFile(static_cast<std::size_t>(kSize), '\0');
    std::int64_t nClaimed = 0;
    for (const JournalPiece& piece : state.pieces) {
        strFile.replace(piece.nStart, piece.nDone, m_strContent, piece.nStart, piece.nDone);
        nClaimed += piece.nDone;
    }
    ASSERT_TRUE(testsupport::WriteWholeFile(SavePath(), strFile));
    CResumeJournal journal;
    ASSERT_TRUE(journal.Create(CResumeJournal::PathFor(SavePath()), state));
    journal.Close();

    ASSERT_EQ(Run(nettest::Sha256Of(m_strContent)), kDownload_Complete);
    EXPECT_TRUE(testsupport::ReadWholeFile(SavePath()) == m_strContent) << "file differs";
    EXPECT_FALSE(m_progress.bBackwards);
    std::string strLog = RunLog();
    EXPECT_LE(m_site.ServedBytes(), kSize - nClaimed + CountIn(strLog, "stops at its new end") * kInFlightPerStop);
    EXPECT_EQ(CountIn(strLog, "Request fail"), 0) << strLog;
    // Each missing piece is asked for from its first missing byte; pieces may be split again.
    std::vector<std::string> ranges = RangesAsked();
    std::size_t nMissing = 0;
    for (const JournalPiece& piece : state.pieces) {
        if (piece.nDone == piece.nLength) continue;
        ++nMissing;
        std::string strFirst = "bytes=" + std::to_string(piece.nStart + piece.nDone) + "-";
        EXPECT_EQ(std::count_if(ranges.begin(), ranges.end(),
                                [&](const std::string& strRange) { return strRange.rfind(strFirst, 0) == 0; }),
                  1)
            << strFirst;
    }
    EXPECT_EQ(ranges.size(), nMissing + static_cast<std::size_t>(CountIn(strLog, "rebalance:")));
    EXPECT_EQ(CountIn(strLog, "resume: keeping"), 1);
}

// A process killed after its ranges were split leaves a journal with the split pieces that claims
// only bytes in the file; the next run fetches only what it does not claim.
TEST_F(RebalanceOnSite, KilledAfterASplitResumesThePieces) {
    std::string strUrl = platform::WideToUtf8(nettest::SiteUrl("/setup.exe"));
    std::string strSave = SavePath();
    m_site.SetRateLimit(kSiteRate / 2);
    m_site.SetRangePace(0, {kSlowRate / 8, -1, milliseconds(0)});
    const pid_t pid = nettest::StartDownloadChild(strUrl, strSave, kRanges, m_folder.Path());
    ASSERT_GT(pid, 0);
    // The four fast ranges are done: the slow one is split now. The pieces then go slowly enough
    // for the journal to record them before the kill.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (m_site.ServedBytes() < (kRanges - 1) * kChunk && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(2));
    }
    m_site.SetRateLimit(kSiteRate / 8);
    std::this_thread::sleep_for(milliseconds(800));
    ASSERT_TRUE(nettest::KillDownloadChild(pid)) << "the download ended before it could be killed";

    JournalState state;
    std::string strReason;
    ASSERT_TRUE(CResumeJournal::Load(CResumeJournal::PathFor(strSave), state, strReason)) << strReason;
    EXPECT_GT(state.pieces.size(), static_cast<std::size_t>(kRanges));
    std::string strOnDisk = testsupport::ReadWholeFile(strSave);
    const std::int64_t nClaimed = nettest::CheckedClaimedBytes(state, strOnDisk, m_strContent);
    ASSERT_GE(nClaimed, 0);

    m_site.SetRateLimit(kSiteRate);
    m_site.ClearHits();
    ASSERT_EQ(Run(nettest::Sha256Of(m_strContent)), kDownload_Complete);
    EXPECT_TRUE(testsupport::ReadWholeFile(SavePath()) == m_strContent) << "file differs";
    std::string strLog = RunLog();
    EXPECT_EQ(CountIn(strLog, "Request fail"), 0);
    EXPECT_LE(m_site.ServedBytes(), kSize - nClaimed + CountIn(strLog, "stops at its new end") * kInFlightPerStop);
}

}  // namespace
