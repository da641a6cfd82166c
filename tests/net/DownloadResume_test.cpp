/*
 * Runs the downloader against a local test site to check resuming: ranges that break mid-transfer,
 * journals planted as if by an earlier run (valid, stale or damaged), servers that ignore Range,
 * expected SHA-256 and size values, servers without validators, and a child process killed
 * mid-download. ResumeOnSite starts the site for each test. PlantEarlierRun writes a file and a
 * matching journal at the save path that Run then uses, so a test plants before it runs. The tests
 * check the saved bytes, the bytes the site served and the log records, and many also check that
 * no journal is left once the download ends.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "download/HttpDownload.h"
#include "download/ResumeJournal.h"
#include "platform/Text.h"
#include "tests/net/DownloadWatch.h"
#include "tests/net/KilledDownload.h"
#include "tests/net/LocalSite.h"
#include "tests/support/Sandbox.h"

namespace {

// The downloader's read size: the most a range may fetch beyond what it lacks.
constexpr std::int64_t kReadChunk = 102400;
constexpr int kRanges = 5;

// Each piece is nSize / nRanges long with nothing done, and the last takes the remainder. For
// 1000003 bytes in 5 ranges that gives pieces of 200000 at 0, 200000, 400000 and 600000, and one
// of 200003 at 800000.
std::vector<JournalPiece> PartRanges(std::int64_t nSize, int nRanges) {
    std::vector<JournalPiece> pieces;
    std::int64_t nChunk = nSize / nRanges;
    for (int i = 0; i < nRanges; ++i) {
        std::int64_t nLength = i == nRanges - 1 ? nSize - (nRanges - 1) * nChunk : nChunk;
        pieces.push_back({i * nChunk, nLength, 0});
    }
    return pieces;
}

// Checks existence only, through access with F_OK, so a dangling link counts as absent.
bool Exists(const std::string& strPath) { return access(strPath.c_str(), F_OK) == 0; }

class ResumeOnSite : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(nettest::StartSite(m_site)); }

    std::string SavePath() const { return m_folder.File("setup.exe"); }
    std::string JournalPath() const { return SavePath() + ".resume"; }

    // Only the progress watch is reset, so a test that runs twice must account for the site's
    // earlier hits and served bytes itself. nRanges becomes the download's thread count.
    int Run(const std::string& strPath, int nRanges, const std::wstring& strSha256 = L"",
            const std::wstring& strSize = L"") {
        m_progress.nLast = 0;
        m_progress.bBackwards = false;
        HttpDownloadParam param;
        param.nDownloadThread = nRanges;
        param.pUserData = &m_progress;
        param.strDownloadUrl = nettest::SiteUrl(strPath);
        param.strSavePath = platform::Utf8ToWide(SavePath());
        param.strExpectedSha256 = strSha256;
        param.strExpectedSize = strSize;
        HttpDownload(param, nettest::WatchDownload);
        // The result is whatever the watch callback recorded, not HttpDownload's return value.
        return m_progress.nResult;
    }

    // What an earlier run leaves: the file with the first keep[i] bytes of each range (the rest
    // zero, as a sparse file reads) and the journal that records them.
    void PlantEarlierRun(const std::string& strContent, const std::string& strUrlPath, const std::string& strValidator,
                         const std::vector<std::int64_t>& keep) {
        JournalState state;
        state.strUrl = platform::WideToUtf8(nettest::SiteUrl(strUrlPath));
        state.nTotalSize = static_cast<std::int64_t>(strContent.size());
        state.strValidator = strValidator;
        // The pieces come from PartRanges over keep.size() ranges, so keep needs one entry per
        // range, and no entry may be longer than its piece.
        state.pieces = PartRanges(state.nTotalSize, static_cast<int>(keep.size()));
        std::string strFile(strContent.size(), '\0');
        for (std::size_t i = 0; i < keep.size(); ++i) {
            state.pieces[i].nDone = keep[i];
            // Copies the same offsets from strContent, so a test that plants a corrupted copy gets
            // the corrupted bytes claimed as done.
            strFile.replace(state.pieces[i].nStart, keep[i], strContent, state.pieces[i].nStart, keep[i]);
            // The entries of keep add up across calls, so each test plants only once.
            m_nClaimed += keep[i];
        }
        ASSERT_TRUE(testsupport::WriteWholeFile(SavePath(), strFile));
        CResumeJournal journal;
        ASSERT_TRUE(journal.Create(JournalPath(), state));
        journal.Close();
    }

    testsite::CTestSite m_site;
    testsupport::CTempDir m_folder;
    nettest::DownloadWatch m_progress;
    std::int64_t m_nClaimed = 0;
};

TEST_F(ResumeOnSite, RangeThatBreaksAtNinetyPercentRefetchesOnlyItsLastTenth) {
    std::string strContent = nettest::MakeContent(2000000, 21);
    m_site.AddFile("/setup.exe", strContent);
    // Makes one transfer break short of its end. The checks below expect exactly one retry of that
    // range.
    m_site.SetFault(testsite::kFault_CloseNearEnd, 1);
    EXPECT_EQ(Run("/setup.exe", kRanges), kDownload_Complete);
    EXPECT_EQ(testsupport::ReadWholeFile(SavePath()), strContent);
    EXPECT_FALSE(m_progress.bBackwards);
    // Only the tail of the broken range may be fetched twice, and it is at most one read size.
    EXPECT_LE(m_site.ServedBytes(), 2000000 + kReadChunk);
    std::vector<std::string> ranges;
    for (const auto& hit : m_site.Hits()) {
        if (hit.strMethod == "GET") ranges.push_back(hit.strRange);
    }
    // Five range requests plus one retry.
    ASSERT_EQ(ranges.size(), 6u);
    // The first requests are the Part's; the retry asks from where the break left off.
    for (int i = 0; i < kRanges; ++i) {
        std::string strPart = "bytes=" + std::to_string(i * 400000) + "-" + std::to_string(i * 400000 + 399999);
        EXPECT_NE(std::find(ranges.begin(), ranges.begin() + kRanges, strPart), ranges.begin() + kRanges) << strPart;
    }
    // substr(6) skips the six characters of "bytes=", and stoll stops at the dash. A retry at
    // 360000 into its 400000-byte range means that 90 percent of the range was kept, for example
    // 1560000 for the range that starts at 1200000.
    std::int64_t nRetryFirst = std::stoll(ranges.back().substr(6));
    EXPECT_EQ(nRetryFirst % 400000, 360000) << ranges.back();
    EXPECT_FALSE(Exists(JournalPath()));
}

// Ways the server or the files differ from what PlantEarlierRun recorded. Except for kChange_None,
// each one is a reason to start over.
enum EarlierRunChange {
    kChange_None,
    kChange_Content,
    kChange_Size,
    kChange_NoValidator,
    kChange_DamagedJournal,
    kChange_TruncatedJournal,
    kChange_ForeignJournal,
    kChange_GarbageJournal,
    kChange_FileShorterThanClaims,
};

// bKeeps says whether the planted bytes count as already fetched. pszRecord is text that some log
// line must contain.
struct EarlierRunCase {
    const char* pszName;
    EarlierRunChange eChange;
    bool bKeeps;
    const char* pszRecord;
};

const EarlierRunCase kEarlierRunCases[] = {
    {"SameFileResumes", kChange_None, true, "resume: keeping 523457 of 1000003 bytes already on disk"},
    {"ChangedContentStartsOver", kChange_Content, false, "the file changed on the server"},
    {"ChangedSizeStartsOver", kChange_Size, false, "the file changed on the server (size 1000004"},
    {"NoValidatorStartsOver", kChange_NoValidator, false, "the server gives no ETag or Last-Modified"},
    {"DamagedJournalIsIgnored", kChange_DamagedJournal, false, "ignored, starting over: it is damaged"},
    {"TruncatedJournalIsIgnored", kChange_TruncatedJournal, false, "ignored, starting over: it is damaged"},
    {"ForeignJournalIsIgnored", kChange_ForeignJournal, false, "ignored, starting over: it belongs to another address"},
    {"GarbageJournalIsIgnored", kChange_GarbageJournal, false, "ignored, starting over: it is not a download journal"},
    {"JournalClaimingMoreThanTheFileIsIgnored", kChange_FileShorterThanClaims, false,
     "ignored, starting over: it claims more bytes than the file holds"},
};

class EarlierRun : public ResumeOnSite, public testing::WithParamInterface<EarlierRunCase> {};

TEST_P(EarlierRun, KeepsOnlyWhatIsProvenAndEndsWithTheServersFile) {
    const EarlierRunCase& item = GetParam();
    std::string strContent = nettest::MakeContent(1000003, 22);
    m_site.AddFile("/setup.exe", strContent);
    std::string strValidator = "ETag:" + m_site.ETagOf("/setup.exe");
    // The kept bytes add up to 523457 of 1000003, the figures in the SameFileResumes record. The
    // foreign case records /other.exe while the run asks for /setup.exe.
    PlantEarlierRun(strContent, item.eChange == kChange_ForeignJournal ? "/other.exe" : "/setup.exe", strValidator,
                    {150000, 0, 200000, 50000, 123457});
    std::string strExpected = strContent;
    switch (item.eChange) {
        // Replacing the file after planting leaves the journal describing old content. strExpected
        // follows the change, because the run must end with the new bytes.
        case kChange_Content:
            strExpected = nettest::MakeContent(1000003, 23);
            m_site.AddFile("/setup.exe", strExpected);
            break;
        // One byte longer: 1000004 against the journal's 1000003.
        case kChange_Size:
            strExpected = nettest::MakeContent(1000004, 24);
            m_site.AddFile("/setup.exe", strExpected);
            break;
        // Turns off both the ETag and the Last-Modified validator of the file.
        case kChange_NoValidator: m_site.SetValidators("/setup.exe", false, false); break;
        case kChange_DamagedJournal: {
            std::string strJournal = testsupport::ReadWholeFile(JournalPath());
            // Flips one bit 40 bytes past offset 8192 in the planted journal. The case expects the
            // run to report the journal as damaged.
            strJournal[8192 + 40] ^= 0x01;
            testsupport::WriteWholeFile(JournalPath(), strJournal);
            break;
        }
        case kChange_TruncatedJournal:
            // Cuts the journal to its first 8192 + 60 bytes.
            testsupport::WriteWholeFile(JournalPath(), testsupport::ReadWholeFile(JournalPath()).substr(0, 8192 + 60));
            break;
        case kChange_GarbageJournal: testsupport::WriteWholeFile(JournalPath(), "ranges: all of them, trust me\n"); break;
        // Leaves 100 bytes on disk while the journal claims 150000 in the first range alone.
        case kChange_FileShorterThanClaims: testsupport::WriteWholeFile(SavePath(), strContent.substr(0, 100)); break;
        default: break;
    }
    EXPECT_EQ(Run("/setup.exe", kRanges), kDownload_Complete);
    EXPECT_EQ(testsupport::ReadWholeFile(SavePath()), strExpected);
    EXPECT_FALSE(m_progress.bBackwards);
    EXPECT_EQ(m_progress.nLast, static_cast<std::int64_t>(strExpected.size()));
    // A resume serves only what was not kept: 1000003 - 523457 = 476546 bytes. Every start-over
    // case serves the whole file.
    auto nExpectedServed = static_cast<std::int64_t>(strExpected.size()) - (item.bKeeps ? m_nClaimed : 0);
    EXPECT_EQ(m_site.ServedBytes(), nExpectedServed);
    EXPECT_GE(nettest::CountLogLines(item.pszRecord), 1) << item.pszRecord;
    EXPECT_FALSE(Exists(JournalPath()));
}

INSTANTIATE_TEST_SUITE_P(Table, EarlierRun, testing::ValuesIn(kEarlierRunCases),
                         [](const testing::TestParamInfo<EarlierRunCase>& info) { return info.param.pszName; });

// A server that answers the resumed request of a single range with the whole file: the bytes
// already on disk are passed over, the rest written, and nothing goes backwards.
TEST_F(ResumeOnSite, WholeFileAnswerToAResumedRangeCompletesTheFile) {
    std::string strContent = nettest::MakeContent(500009, 25);
    m_site.AddFile("/setup.exe", strContent);
    // A single range of 500009 bytes with the first 400000 kept, so the resumed request starts at
    // 400000.
    PlantEarlierRun(strContent, "/setup.exe", "ETag:" + m_site.ETagOf("/setup.exe"), {400000});
    m_site.SetFault(testsite::kFault_IgnoreRange);
    EXPECT_EQ(Run("/setup.exe", 1), kDownload_Complete);
    EXPECT_EQ(testsupport::ReadWholeFile(SavePath()), strContent);
    EXPECT_FALSE(m_progress.bBackwards);
}

// With several ranges a whole-file answer cannot be placed: it is refused and asked again.
TEST_F(ResumeOnSite, WholeFileAnswerAmongSeveralRangesIsRefusedAndRetried) {
    std::string strContent = nettest::MakeContent(500009, 26);
    m_site.AddFile("/setup.exe", strContent);
    // 500009 / 5 gives 100001 per range, and 100005 in the last. Each range keeps 40000, so every
    // range resumes in its middle.
    PlantEarlierRun(strContent, "/setup.exe", "ETag:" + m_site.ETagOf("/setup.exe"), {40000, 40000, 40000, 40000, 40000});
    m_site.SetFault(testsite::kFault_IgnoreRange, 1);
    EXPECT_EQ(Run("/setup.exe", kRanges), kDownload_Complete);
    EXPECT_EQ(testsupport::ReadWholeFile(SavePath()), strContent);
    EXPECT_GE(nettest::CountLogLines("response does not fit range"), 1);
}

TEST_F(ResumeOnSite, CorruptedByteFailsTheHashRemovesTheFileAndARetrySucceeds) {
    std::string strContent = nettest::MakeContent(700001, 27);
    m_site.AddFile("/setup.exe", strContent);
    std::string strCorrupt = strContent;
    // Flips a bit inside the first 100000 bytes, which the journal claims as done. The resumed
    // file therefore cannot match the hash of the clean content.
    strCorrupt[12345] = static_cast<char>(strCorrupt[12345] ^ 0x40);
    PlantEarlierRun(strCorrupt, "/setup.exe", "ETag:" + m_site.ETagOf("/setup.exe"), {100000, 0, 0, 0, 0});
    std::wstring strSha256 = nettest::Sha256Of(strContent);
    EXPECT_EQ(Run("/setup.exe", kRanges, strSha256), kDownload_ContentFailed);
    // The failed check removes both the file and the journal, so the second Run has nothing to
    // resume and fetches everything.
    EXPECT_FALSE(Exists(SavePath()));
    EXPECT_FALSE(Exists(JournalPath()));
    EXPECT_GE(nettest::CountLogLines("ERR:setup SHA-256 mismatch: expected " + platform::WideToUtf8(strSha256)), 1);

    EXPECT_EQ(Run("/setup.exe", kRanges, strSha256), kDownload_Complete);
    EXPECT_EQ(testsupport::ReadWholeFile(SavePath()), strContent);
    EXPECT_GE(nettest::CountLogLines("setup SHA-256 checked: " + platform::WideToUtf8(strSha256)), 1);
}

struct PackKeyCase {
    const char* pszName;
    const wchar_t* pszSha256;  // "=" stands for the content's own hash
    const wchar_t* pszSize;    // "=" stands for the content's own size
    int nResult;
    const char* pszRecord;
};

// UPPER stands for the content's own hash in capital letters, which must still be accepted. An
// empty string passes no value.
const PackKeyCase kPackKeyCases[] = {
    {"BothRight", L"=", L"=", kDownload_Complete, "setup SHA-256 checked"},
    {"UpperCaseHash", L"UPPER", L"", kDownload_Complete, "setup SHA-256 checked"},
    {"HashTooShort", L"0123abcd", L"", kDownload_BadParam, "is not 64 hexadecimal digits"},
    {"HashWithForeignLetter", L"g123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", L"",
     kDownload_BadParam, "is not 64 hexadecimal digits"},
    {"SizeNotANumber", L"", L"12a", kDownload_BadParam, "is not a decimal byte count"},
    {"SizeDiffers", L"=", L"300000", kDownload_ContentFailed, "the pack as 300000"},
    {"HashOfAnotherFile", L"0000000000000000000000000000000000000000000000000000000000000000", L"",
     kDownload_ContentFailed, "ERR:setup SHA-256 mismatch"},
};

class PackKeys : public ResumeOnSite, public testing::WithParamInterface<PackKeyCase> {};

TEST_P(PackKeys, CheckTheFileOrRefuseTheDownload) {
    const PackKeyCase& item = GetParam();
    std::string strContent = nettest::MakeContent(300001, 28);
    m_site.AddFile("/setup.exe", strContent);
    std::wstring strOwnHash = nettest::Sha256Of(strContent);
    std::wstring strSha256 = item.pszSha256;
    if (strSha256 == L"=") strSha256 = strOwnHash;
    if (strSha256 == L"UPPER") {
        strSha256 = strOwnHash;
        for (wchar_t& ch : strSha256) ch = static_cast<wchar_t>(std::towupper(ch));
    }
    std::wstring strSize = item.pszSize;
    if (strSize == L"=") strSize = std::to_wstring(strContent.size());
    EXPECT_EQ(Run("/setup.exe", kRanges, strSha256, strSize), item.nResult);
    // Only a complete download leaves a file at the save path; a refused or failed one leaves
    // none.
    EXPECT_EQ(Exists(SavePath()), item.nResult == kDownload_Complete);
    if (item.nResult == kDownload_Complete) EXPECT_EQ(testsupport::ReadWholeFile(SavePath()), strContent);
    EXPECT_FALSE(Exists(JournalPath()));
    EXPECT_GE(nettest::CountLogLines(item.pszRecord), 1) << item.pszRecord;
}

INSTANTIATE_TEST_SUITE_P(Table, PackKeys, testing::ValuesIn(kPackKeyCases),
                         [](const testing::TestParamInfo<PackKeyCase>& info) { return info.param.pszName; });

TEST_F(ResumeOnSite, ServerWithoutValidatorGetsNoJournal) {
    std::string strContent = nettest::MakeContent(2000000, 29);
    m_site.AddFile("/setup.exe", strContent);
    m_site.SetValidators("/setup.exe", false, false);
    // Slows the 2000000-byte download so that the watcher's sampling window falls while ranges are
    // still in flight.
    m_site.SetRateLimit(1000000);
    bool bJournalSeen = false;
    // Waits up to 100 × 5 ms for the save file to appear, then looks for the journal 40 times, 10
    // ms apart. The join below orders the watcher's writes to bJournalSeen before the check reads
    // it.
    std::thread watcher([&] {
        for (int i = 0; i < 100 && !Exists(SavePath()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (int i = 0; i < 40; ++i) {
            bJournalSeen = bJournalSeen || Exists(JournalPath());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    EXPECT_EQ(Run("/setup.exe", kRanges), kDownload_Complete);
    watcher.join();
    EXPECT_FALSE(bJournalSeen);
    EXPECT_EQ(testsupport::ReadWholeFile(SavePath()), strContent);
    EXPECT_GE(nettest::CountLogLines("this download cannot resume in a later run"), 1);
}

// The journal a killed process leaves claims only bytes that are in the file, and a second run
// fetches only what it does not claim (plus at most the chunk each range had in hand).
TEST_F(ResumeOnSite, KilledDownloadFinishesInASecondRunWithOnlyTheMissingBytes) {
    constexpr std::int64_t kSize = 6000011;
    std::string strContent = nettest::MakeContent(kSize, 30);
    m_site.AddFile("/setup.exe", strContent);
    std::string strUrl = platform::WideToUtf8(nettest::SiteUrl("/setup.exe"));
    for (double dFraction : {0.15, 0.5, 0.85}) {
        SCOPED_TRACE(dFraction);
        // Each fraction saves to its own file, so no journal carries over from one kill to the
        // next.
        std::string strSave = m_folder.File("killed-" + std::to_string(static_cast<int>(dFraction * 100)) + ".exe");
        m_site.SetRateLimit(1000000);
        m_site.ClearHits();
        const pid_t pid = nettest::StartDownloadChild(strUrl, strSave, 5, m_folder.Path());
        ASSERT_GT(pid, 0);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Waits until the site has served that fraction of the file, for example 0.5 × 6000011
        // truncated to 3000005 bytes, or until 60 seconds pass. If the child has already finished,
        // the kill assertion fails.
        while (m_site.ServedBytes() < static_cast<std::int64_t>(dFraction * kSize) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(nettest::KillDownloadChild(pid)) << "the download ended before it could be killed";

        JournalState state;
        std::string strReason;
        ASSERT_TRUE(CResumeJournal::Load(strSave + ".resume", state, strReason)) << strReason;
        std::string strOnDisk = testsupport::ReadWholeFile(strSave);
        // A negative claimed count fails the test at the next line.
        const std::int64_t nClaimed = nettest::CheckedClaimedBytes(state, strOnDisk, strContent);
        ASSERT_GE(nClaimed, 0);
        std::printf("killed after %lld served bytes: the journal claims %lld\n", static_cast<long long>(m_site.ServedBytes()),
                    static_cast<long long>(nClaimed));

        m_site.SetRateLimit(0);
        m_site.ClearHits();
        HttpDownloadParam param;
        param.nDownloadThread = 5;
        param.pUserData = &m_progress;
        param.strDownloadUrl = nettest::SiteUrl("/setup.exe");
        param.strSavePath = platform::Utf8ToWide(strSave);
        param.strExpectedSha256 = nettest::Sha256Of(strContent);
        // Only nLast is reset here. This run calls HttpDownload directly and checks its return
        // value.
        m_progress.nLast = 0;
        ASSERT_TRUE(HttpDownload(param, nettest::WatchDownload));
        EXPECT_EQ(testsupport::ReadWholeFile(strSave), strContent);
        // Each of the five ranges may refetch the one read it had in hand at the kill: at most 5 ×
        // 102400 = 512000 bytes beyond what the journal did not claim.
        EXPECT_LE(m_site.ServedBytes(), kSize - nClaimed + kRanges * kReadChunk);
        EXPECT_FALSE(Exists(strSave + ".resume"));
    }
}

}  // namespace
