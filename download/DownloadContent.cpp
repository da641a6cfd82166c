#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "download/HttpDownload.h"
#include "download/RequestChoice.h"
#include "download/ResumeJournal.h"
#include "log/Log.h"
#include "platform/Text.h"
#include "platform/ThreadInfo.h"
#include "tool/BaseRequest.h"

namespace {

constexpr std::int32_t kMaxDownloadThreads = 64;
constexpr int kLastAttempt = 10;
constexpr auto kRetryPause = std::chrono::milliseconds(2000);
constexpr std::int32_t kReadBufferBytes = 102400;
constexpr std::int32_t kMaxConnsPerServer = 50;
// Making a request object fails only when memory is exhausted; retry that a little only.
constexpr int kMaxCreateRetries = 100;
// How often the bytes on disk are synced and recorded in the journal: a crash loses at most
// this much work, and the syncs stay off the ranges' threads.
constexpr auto kCheckpointInterval = std::chrono::milliseconds(250);
// Rebalancing (see HttpDownload.h): the least worth a new request, what the slow side keeps
// for the bytes already on their way to it, and how long a rate needs to be measured.
constexpr std::int64_t kMinSplitBytes = 1024 * 1024;
constexpr std::int64_t kMinKeptBytes = 256 * 1024;
constexpr double kMinSecondsLeftToSplit = 0.25;
constexpr double kMinSecondsForRate = 0.2;
// The hashing thread reads this much at a time and looks for new gap-free bytes this often.
constexpr std::int64_t kHashReadBytes = 256 * 1024;
constexpr auto kHashPollInterval = std::chrono::milliseconds(10);

// "bytes first-last/total" of a partial response; total is -1 when given as "*".
bool ParseContentRange(const std::string& strValue, std::int64_t& nFirst, std::int64_t& nLast, std::int64_t& nTotal) {
    char szTotal[32] = {};
    long long nFirstValue = 0;
    long long nLastValue = 0;
    if (std::sscanf(strValue.c_str(), " bytes %lld-%lld/%31s", &nFirstValue, &nLastValue, szTotal) != 3) return false;
    nFirst = nFirstValue;
    nLast = nLastValue;
    nTotal = szTotal[0] == '*' ? -1 : std::atoll(szTotal);
    return true;
}

long long AsLong(std::int64_t nValue) { return static_cast<long long>(nValue); }

// Bytes per second of the range's running attempt; 0 while not measured or between attempts.
double AttemptRate(const DownloadTask& task, std::chrono::steady_clock::time_point now) {
    if (task.nAskedEnd == 0) return 0;
    double dSeconds = std::chrono::duration<double>(now - task.attemptStart).count();
    if (dSeconds < kMinSecondsForRate || task.nAttemptBytes <= 0) return 0;
    return static_cast<double>(task.nAttemptBytes) / dSeconds;
}

}  // namespace

bool CHttpDownload::DownLoadContent() {
    std::int32_t nThreads = std::min(std::max(m_param.nDownloadThread, 1), kMaxDownloadThreads);
    if (nThreads == m_param.nDownloadThread) {
        LOG_INFO("DownLoadContent: ThreadNum = %d", nThreads);
    } else {
        LOG_INFO("DownLoadContent: ThreadNum = %d (request thread num = %d)", nThreads, m_param.nDownloadThread);
    }
    PlanRanges(nThreads);
    bool bKept = KeepJournalledBytes(nThreads);
    // An old journal must never describe the bytes of a file that starts over.
    if (!bKept) RemoveJournal();
    // The root process runs this file later: no other user may change it in between.
    if (!m_file.Open(SavePath(), bKept)) {
        LOG_API_ERROR("open", static_cast<unsigned long>(m_file.LastError()), nullptr);
        LOG_INFOW(L"ERR:Open file fail! (%s)", m_param.strSavePath.c_str());
        return false;
    }
    CResumeJournal journal;
    m_pJournal = &journal;
    if (!StartJournal()) m_pJournal = nullptr;
    nDownloadedSize = 0;
    for (const DownloadTask& task : m_tasks) nDownloadedSize += task.nDone;

    m_bRangesDone = false;
    std::thread checkpoints;
    if (m_pJournal) checkpoints = std::thread(&CHttpDownload::RunCheckpoints, this);
    m_bStopHashing = false;
    std::thread hasher;
    if (!m_strExpectedSha256.empty()) {
        try {
            hasher = std::thread(&CHttpDownload::HashWhileFetching, this);
        } catch (const std::system_error&) {
            // The check at the end hashes the whole file then.
        }
    }
    std::vector<std::thread> threads;
    bool bAllStarted = true;
    // Every thread's own range is taken before the first thread may look for more work.
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (std::int32_t i = 0; i < nThreads; ++i) m_tasks[static_cast<std::size_t>(i)].bTaken = true;
    }
    for (std::int32_t i = 0; i < nThreads; ++i) {
        DownloadTask& task = m_tasks[static_cast<std::size_t>(i)];
        // Once its thread runs, another thread may shorten the range.
        std::int64_t nStart = task.nStart;
        std::int64_t nLength = task.nLength;
        try {
            threads.emplace_back(&CHttpDownload::DownloadThreadProc, &task);
        } catch (const std::system_error&) {
            // The ranges already started still use the file and the lock: wait for them below.
            LOG_INFO("ERR:start thread %d fail!", task.nIndex);
            bAllStarted = false;
            break;
        }
        DebugPrint("[%d] %lld ~ %lld,length = %lld\n", task.nIndex, AsLong(nStart), AsLong(nStart + nLength - 1),
                   AsLong(nLength));
    }
    // These records name the wait as readers of the log know it, though threads are joined here.
    LOG_INFO("WaitForMultipleObjects...\n");
    for (std::thread& thread : threads) thread.join();
    LOG_INFO("WaitForMultipleObjects end! WaitRet=%d\n", 0);

    bool bResult = bAllStarted;
    for (const DownloadTask& task : m_tasks) bResult = bResult && task.bResult;
    if (hasher.joinable()) {
        {
            std::lock_guard<std::mutex> guard(m_hashLock);
            m_bStopHashing = true;
        }
        m_hashWake.notify_all();
        hasher.join();
    }
    if (checkpoints.joinable()) {
        {
            std::lock_guard<std::mutex> guard(m_journalLock);
            m_bRangesDone = true;
        }
        m_checkpointWake.notify_all();
        checkpoints.join();
    }
    // A complete file loses its journal at once; an incomplete one keeps all it has for the next run.
    if (!bResult && m_pJournal) {
        std::lock_guard<std::mutex> guard(m_journalLock);
        Checkpoint();
    }
    journal.Close();
    m_pJournal = nullptr;
    m_file.Close();
    return bResult;
}

// The Part's equal ranges: the last one takes the remainder.
void CHttpDownload::PlanRanges(std::int32_t nThreads) {
    std::int64_t nChunk = nTotalSize / nThreads;
    m_tasks.clear();
    for (std::int32_t i = 0; i < nThreads; ++i) {
        DownloadTask& task = m_tasks.emplace_back();
        task.pOwner = this;
        task.nIndex = i;
        task.nStart = i * nChunk;
        task.nLength = i == nThreads - 1 ? nTotalSize - (nThreads - 1) * nChunk : nChunk;
        task.nDone = 0;
        task.pFile = &m_file;
        task.pLock = &m_lock;
    }
}

// Takes over the ranges of an earlier run when its journal is intact, names this address,
// and the server still gives the same size and validator, and the file holds what it claims.
bool CHttpDownload::KeepJournalledBytes(std::int32_t nThreads) {
    std::string strJournal = JournalPath();
    if (platform::RegularFileSize(strJournal) < 0) return false;
    JournalState state;
    std::string strReason;
    if (CResumeJournal::Load(strJournal, state, strReason)) strReason = WhyJournalDoesNotFit(state, nThreads);
    if (!strReason.empty()) {
        LOG_INFO("ERR:resume journal %s ignored, starting over: %s", strJournal.c_str(), strReason.c_str());
        return false;
    }
    // The earlier run may have split its ranges: every piece is a range of this run, the
    // first ones for the threads, the others for whichever thread is free first.
    std::int64_t nKept = 0;
    m_tasks.clear();
    for (const JournalPiece& piece : state.pieces) {
        DownloadTask& task = m_tasks.emplace_back();
        task.pOwner = this;
        task.nIndex = static_cast<std::int32_t>(m_tasks.size() - 1);
        task.nStart = piece.nStart;
        task.nLength = piece.nLength;
        task.nDone = piece.nDone;
        task.pFile = &m_file;
        task.pLock = &m_lock;
        nKept += task.nDone;
    }
    if (state.bInsecure) m_bInsecure = true;
    LOG_INFO("resume: keeping %lld of %lld bytes already on disk", AsLong(nKept), AsLong(nTotalSize));
    return true;
}

// Empty when an intact journal may be resumed by this download; otherwise why not.
std::string CHttpDownload::WhyJournalDoesNotFit(const JournalState& state, std::int32_t nThreads) const {
    if (state.strUrl != platform::WideToUtf8(m_param.strDownloadUrl)) return "it belongs to another address";
    if (m_strValidator.empty()) return "the server gives no ETag or Last-Modified to tell whether the file changed";
    if (state.nTotalSize != nTotalSize || state.strValidator != m_strValidator) {
        return "the file changed on the server (size " + std::to_string(nTotalSize) + ", " + m_strValidator + ")";
    }
    // More pieces than ranges are ranges split while they ran; fewer belong to another plan.
    if (state.pieces.size() < static_cast<std::size_t>(nThreads)) {
        return "it has " + std::to_string(state.pieces.size()) + " ranges, not " + std::to_string(nThreads);
    }
    std::int64_t nClaimedEnd = 0;
    for (const JournalPiece& piece : state.pieces) {
        if (piece.nDone > 0) nClaimedEnd = std::max(nClaimedEnd, piece.nStart + piece.nDone);
    }
    if (platform::RegularFileSize(SavePath()) < nClaimedEnd) return "it claims more bytes than the file holds";
    return {};
}

bool CHttpDownload::StartJournal() {
    if (m_strValidator.empty()) {
        LOG_INFO("server gives no ETag or Last-Modified: this download cannot resume in a later run");
        return false;
    }
    JournalState state = StateOfRanges();
    if (m_pJournal->Create(JournalPath(), state)) return true;
    LOG_INFO("ERR:resume journal %s cannot be written: this download cannot resume in a later run",
             JournalPath().c_str());
    return false;
}

void CHttpDownload::RunCheckpoints() {
    std::unique_lock<std::mutex> guard(m_journalLock);
    while (!m_checkpointWake.wait_for(guard, kCheckpointInterval, [this] { return m_bRangesDone; })) Checkpoint();
}

// The ranges in file order, as the journal keeps them. Called under the lock, or before the
// range threads start.
JournalState CHttpDownload::StateOfRanges() const {
    JournalState state;
    state.strUrl = platform::WideToUtf8(m_param.strDownloadUrl);
    state.nTotalSize = nTotalSize;
    state.strValidator = m_strValidator;
    state.bInsecure = m_bInsecure;
    for (const DownloadTask& task : m_tasks) state.pieces.push_back({task.nStart, task.nLength, task.nDone});
    std::sort(state.pieces.begin(), state.pieces.end(),
              [](const JournalPiece& a, const JournalPiece& b) { return a.nStart < b.nStart; });
    return state;
}

// Called under the journal lock. The counts are taken first and synced second, so the record
// never claims a byte that had not reached the file before the sync.
void CHttpDownload::Checkpoint() {
    JournalState state;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        state = StateOfRanges();
    }
    if (!m_file.Sync()) {
        LOG_INFO("ERR:sync of the download fail! errno %d", m_file.LastError());
        return;
    }
    m_pJournal->Write(state);
}

// The thread's own range first, then whatever TakeNextRange gives it, until nothing is left
// worth taking or one of its ranges failed for good.
unsigned CHttpDownload::DownloadThreadProc(DownloadTask* pTask) {
    CHttpDownload* pOwner = pTask->pOwner;
    double dRate = 0;
    bool bDone = pOwner->FetchRange(pTask, dRate);
    while (bDone) {
        DownloadTask* pNext = pOwner->TakeNextRange(dRate);
        if (!pNext) break;
        bDone = pOwner->FetchRange(pNext, dRate);
    }
    return 0;
}

// One range with its attempts; dRate becomes the rate of its last attempt (unchanged when no
// byte was fetched).
bool CHttpDownload::FetchRange(DownloadTask* pTask, double& dRate) {
    long nThreadId = platform::CurrentThreadId();
    std::wstring strRange;
    {
        std::lock_guard<std::mutex> guard(*pTask->pLock);
        strRange = platform::FormatWide(L"Range:bytes=%lld-%lld", AsLong(pTask->nStart),
                                        AsLong(pTask->nStart + pTask->nLength - 1));
    }
    // "beging" as spelt is what readers of the log search for.
    LOG_INFOW(L"[Thread][%ld][%d][%s] beging...", nThreadId, pTask->nIndex, strRange.c_str());

    int nCreateRetries = 0;
    bool bDone = false;
    for (int i = 0;;) {
        std::int64_t nFirst = 0;
        std::int64_t nEnd = 0;
        {
            std::lock_guard<std::mutex> guard(*pTask->pLock);
            nFirst = pTask->nStart + pTask->nDone;
            nEnd = pTask->nStart + pTask->nLength;
        }
        // A range without bytes left is complete as it stands; no server answers an empty range.
        if (nFirst >= nEnd) {
            bDone = true;
            break;
        }
        int nType = ChooseRequestType(i);
        std::unique_ptr<CBaseRequest> request(CBaseRequest::CreateInstance(nType));
        if (!request && ++nCreateRetries < kMaxCreateRetries) {
            LOG_INFO("ERR:CBaseRequest::CreateInstance fail!");
            continue;
        }
        if (request) {
            request->nMaxConns = kMaxConnsPerServer;
            // Only the bytes still missing are asked for; the first attempt asks for the whole range.
            request->strHeaders = platform::FormatWide(L"Range:bytes=%lld-%lld", AsLong(nFirst), AsLong(nEnd - 1));
            {
                std::lock_guard<std::mutex> guard(*pTask->pLock);
                pTask->nAskedEnd = nEnd;
                pTask->nAttemptBytes = 0;
                pTask->attemptStart = std::chrono::steady_clock::now();
            }
            bool bSent = request->RequestUrl(m_param.strDownloadUrl);
            if (request->bCertificateFailed) m_bInsecure = true;
            bool bRead = bSent && ReadUrlContent(request.get(), pTask);
            {
                std::lock_guard<std::mutex> guard(*pTask->pLock);
                double dAttemptRate = AttemptRate(*pTask, std::chrono::steady_clock::now());
                if (dAttemptRate > 0) dRate = dAttemptRate;
                pTask->nAskedEnd = 0;
            }
            if (bRead) {
                bDone = true;
                break;
            }
        }
        AddRequestFailure(nType);
        LOG_INFO("[Thread][%ld][%d][%s] Request fail,  retry %d...(WinHttp fail:%d, Internet fail:%d)", nThreadId,
                 pTask->nIndex, request ? request->GetRequestName() : "", i, WinHttpFailCount(), InternetFailCount());
        request.reset();
        if (i >= kLastAttempt) break;
        {
            std::lock_guard<std::mutex> guard(*pTask->pLock);
            pTask->bPausing = true;
        }
        std::this_thread::sleep_for(kRetryPause);
        {
            std::lock_guard<std::mutex> guard(*pTask->pLock);
            pTask->bPausing = false;
        }
        ++i;
    }
    {
        std::lock_guard<std::mutex> guard(*pTask->pLock);
        pTask->bResult = bDone;
        pTask->bEnded = true;
    }
    LOG_INFOW(L"[Thread][%ld][%d] SUCCCESS!", nThreadId, pTask->nIndex);
    return bDone;
}

DownloadTask* CHttpDownload::TakeNextRange(double dTakerRate) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (DownloadTask& task : m_tasks) {
        if (task.bTaken) continue;
        task.bTaken = true;
        // A piece an earlier run completed needs no thread.
        if (task.nDone == task.nLength) {
            task.bResult = true;
            task.bEnded = true;
            continue;
        }
        return &task;
    }
    return SplitSlowestRange(dTakerRate);
}

// Called under the lock. The rule is the one in HttpDownload.h.
DownloadTask* CHttpDownload::SplitSlowestRange(double dTakerRate) {
    if (m_tasks.size() >= kMaxJournalPieces) return nullptr;
    auto now = std::chrono::steady_clock::now();
    DownloadTask* pSlowest = nullptr;
    double dSlowestRate = 0;
    double dLatestEnd = -1;
    std::int64_t nSlowestLeft = 0;
    for (DownloadTask& task : m_tasks) {
        std::int64_t nLeft = task.nLength - task.nDone;
        if (!task.bTaken || task.bEnded || nLeft < kMinKeptBytes + kMinSplitBytes) continue;
        double dRate = AttemptRate(task, now);
        // Between attempts a range does not move; a rate not measured yet is taken as the taker's.
        double dGuess = task.bPausing ? 0 : (dRate > 0 ? dRate : dTakerRate);
        double dEnd = dGuess > 0 ? static_cast<double>(nLeft) / dGuess : std::numeric_limits<double>::infinity();
        if (dEnd > dLatestEnd || (dEnd == dLatestEnd && nLeft > nSlowestLeft)) {
            dLatestEnd = dEnd;
            nSlowestLeft = nLeft;
            pSlowest = &task;
            dSlowestRate = dRate;
        }
    }
    if (!pSlowest || dLatestEnd < kMinSecondsLeftToSplit) return nullptr;
    std::int64_t nLeft = pSlowest->nLength - pSlowest->nDone;
    double dTakerShare = 0.5;
    if (pSlowest->bPausing) {
        dTakerShare = 1;
    } else if (dSlowestRate > 0 && dTakerRate > 0) {
        dTakerShare = dTakerRate / (dTakerRate + dSlowestRate);
    }
    std::int64_t nKept = std::max(kMinKeptBytes, nLeft - static_cast<std::int64_t>(static_cast<double>(nLeft) * dTakerShare));
    std::int64_t nTaken = nLeft - nKept;
    if (nTaken < kMinSplitBytes) return nullptr;

    std::int64_t nCut = pSlowest->nStart + pSlowest->nDone + nKept;
    DownloadTask& far = m_tasks.emplace_back();
    far.pOwner = this;
    far.nIndex = static_cast<std::int32_t>(m_tasks.size() - 1);
    far.nStart = nCut;
    far.nLength = nTaken;
    far.pFile = &m_file;
    far.pLock = &m_lock;
    far.bTaken = true;
    pSlowest->nLength = nCut - pSlowest->nStart;
    LOG_INFO("rebalance: range %d ends at byte %lld now (%lld bytes left); range %d takes %lld-%lld", pSlowest->nIndex,
             AsLong(nCut - 1), AsLong(nKept), far.nIndex, AsLong(far.nStart), AsLong(far.nStart + far.nLength - 1));
    return &far;
}

// Only the bytes asked for may reach the file: a full file sent for one range of several,
// or a range other than the one asked for, would overwrite the other ranges.
bool CHttpDownload::ResponseFitsRange(CBaseRequest* pRequest, const DownloadTask* pTask, std::int64_t nFirst) {
    int nStatus = pRequest->GetStatusCode();
    std::int64_t nLastWanted = 0;
    bool bWholeFile = false;
    {
        std::lock_guard<std::mutex> guard(*pTask->pLock);
        nLastWanted = pTask->nAskedEnd - 1;
        bWholeFile = pTask->nStart == 0 && pTask->nAskedEnd == nTotalSize;
    }
    if (nStatus == 200 && bWholeFile) return true;
    std::string strContentRange;
    std::int64_t nFirstSent = 0;
    std::int64_t nLastSent = 0;
    std::int64_t nTotal = 0;
    if (nStatus == 206 && pRequest->GetResponseHeader("Content-Range", strContentRange) &&
        ParseContentRange(strContentRange, nFirstSent, nLastSent, nTotal) && nFirstSent == nFirst &&
        nLastSent == nLastWanted && (nTotal == -1 || nTotal == nTotalSize)) {
        return true;
    }
    LOG_INFO("ERR:[%s] response does not fit range %lld-%lld (status %d, Content-Range: %s)", pRequest->GetRequestName(),
             AsLong(nFirst), AsLong(nLastWanted), nStatus, strContentRange.c_str());
    return false;
}

// A response from another version of the file than the probe saw must not mix into it.
bool CHttpDownload::SameValidator(CBaseRequest* pRequest) const {
    if (m_strValidator.empty()) return true;
    const char* pszName = m_strValidator.compare(0, 5, "ETag:") == 0 ? "ETag" : "Last-Modified";
    std::string strValue;
    if (!pRequest->GetResponseHeader(pszName, strValue)) return true;
    if (std::string(pszName) + ":" + strValue == m_strValidator) return true;
    LOG_INFO("ERR:[%s] the file changed on the server during the download (%s: %s, was %s)", pRequest->GetRequestName(),
             pszName, strValue.c_str(), m_strValidator.c_str());
    return false;
}

void CHttpDownload::NoteHowItArrived(const CBaseRequest* pRequest) {
    if (!pRequest->bPlainHttp && !pRequest->bCertificateFailed) return;
    if (!m_bInsecure.exchange(true)) {
        LOG_INFO("ERR:[%s] part of the setup comes over %s", const_cast<CBaseRequest*>(pRequest)->GetRequestName(),
                 pRequest->bPlainHttp ? "plain HTTP" : "a connection after a refused certificate");
    }
}

bool CHttpDownload::ReadUrlContent(CBaseRequest* pRequest, DownloadTask* pTask) {
    std::int64_t nFirst = 0;
    std::int64_t nWanted = 0;
    {
        std::lock_guard<std::mutex> guard(*pTask->pLock);
        nFirst = pTask->nStart + pTask->nDone;
        nWanted = pTask->nLength - pTask->nDone;
    }
    if (!ResponseFitsRange(pRequest, pTask, nFirst) || !SameValidator(pRequest)) {
        // Nothing of it was written; the attempt ends as any of the wrong length does.
        LOG_INFO("ERR:[%s] download Fail ,dstSize: %lld !=  downloadingSize: %d)", pRequest->GetRequestName(),
                 AsLong(nWanted), 0);
        return false;
    }
    NoteHowItArrived(pRequest);
    // A whole-file answer to a resumed request starts at byte 0: what is on disk is passed over.
    std::int64_t nSkip = pRequest->GetStatusCode() == 200 ? nFirst : 0;
    std::unique_ptr<char[]> buffer(new char[kReadBufferBytes]);
    std::int64_t nWritten = 0;
    std::int32_t nRead = 0;
    bool bRefused = false;
    while ((nRead = pRequest->HttpRead(buffer.get(), kReadBufferBytes)) > 0) {
        const char* pBytes = buffer.get();
        std::int64_t nCount = nRead;
        std::int64_t nPassed = std::min(nSkip, nCount);
        nSkip -= nPassed;
        pBytes += nPassed;
        nCount -= nPassed;
        if (nCount == 0) continue;
        std::lock_guard<std::mutex> guard(*pTask->pLock);
        std::int64_t nAt = pTask->nStart + pTask->nDone;
        std::int64_t nEnd = pTask->nStart + pTask->nLength;
        bool bShortened = nEnd < pTask->nAskedEnd;
        if (nCount > nEnd - nAt) {
            // A body longer than the range would spill into the next range's bytes.
            if (!bShortened) {
                LOG_INFO("ERR:[%s] body longer than range %d", pRequest->GetRequestName(), pTask->nIndex);
                bRefused = true;
                break;
            }
            // The rest is another thread's now.
            nCount = nEnd - nAt;
        }
        if (nCount > 0 && !pTask->pFile->WriteAt(nAt, pBytes, static_cast<std::size_t>(nCount))) {
            // A full disk must fail the range, not report bytes that are not there.
            LOG_INFO("ERR:write range %d fail! errno %d", pTask->nIndex, pTask->pFile->LastError());
            bRefused = true;
            break;
        }
        if (nCount > 0) {
            pTask->nDone += nCount;
            pTask->nAttemptBytes += nCount;
            nDownloadedSize += nCount;
            Notify(kDownload_Progress, nDownloadedSize, nTotalSize);
            nWritten += nCount;
        }
        // The transfer ends here; closing it drops whatever the server still sends.
        if (bShortened && pTask->nDone == pTask->nLength) {
            LOG_INFO("[%s] range %d stops at its new end, byte %lld", pRequest->GetRequestName(), pTask->nIndex,
                     AsLong(nEnd - 1));
            break;
        }
    }
    bool bComplete = false;
    {
        std::lock_guard<std::mutex> guard(*pTask->pLock);
        bComplete = pTask->nDone == pTask->nLength;
    }
    // A read that fails after every byte of the range arrived (a server that claimed more
    // and closed) leaves the range complete; only a body running past it is refused.
    if (bComplete && !bRefused) return true;
    // The bytes this attempt wrote stay: the next attempt asks for the rest only.
    LOG_INFO("ERR:[%s] download Fail ,dstSize: %lld !=  downloadingSize: %lld)", pRequest->GetRequestName(),
             AsLong(nWanted), AsLong(nWritten));
    return false;
}

// The bytes from the file's start up to its first byte not yet on disk.
std::int64_t CHttpDownload::ContiguousBytesOnDisk() {
    std::vector<JournalPiece> pieces;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const DownloadTask& task : m_tasks) pieces.push_back({task.nStart, task.nLength, task.nDone});
    }
    std::sort(pieces.begin(), pieces.end(), [](const JournalPiece& a, const JournalPiece& b) { return a.nStart < b.nStart; });
    std::int64_t nEnd = 0;
    for (const JournalPiece& piece : pieces) {
        if (piece.nStart != nEnd) break;
        nEnd += piece.nDone;
        if (piece.nDone < piece.nLength) break;
    }
    return nEnd;
}

// SHA-256 is sequential, so only the file's gap-free beginning can be hashed before the end;
// doing it here leaves the check at the end only what arrived last. A failed read leaves the
// rest to that check.
void CHttpDownload::HashWhileFetching() {
    platform::CDataFile file;
    if (!file.Open(SavePath(), true)) return;
    std::unique_ptr<char[]> buffer(new char[kHashReadBytes]);
    std::unique_lock<std::mutex> guard(m_hashLock);
    while (!m_bStopHashing) {
        guard.unlock();
        std::int64_t nEnd = ContiguousBytesOnDisk();
        bool bFailed = false;
        while (m_nHashedUpTo < nEnd && !m_bStopHashing) {
            auto nWant = static_cast<std::size_t>(std::min<std::int64_t>(kHashReadBytes, nEnd - m_nHashedUpTo));
            std::int64_t nRead = file.ReadAt(m_nHashedUpTo, buffer.get(), nWant);
            if (nRead <= 0) {
                bFailed = true;
                break;
            }
            m_prefixDigest.Update(buffer.get(), static_cast<std::size_t>(nRead));
            m_nHashedUpTo += nRead;
        }
        guard.lock();
        if (bFailed) break;
        m_hashWake.wait_for(guard, kHashPollInterval, [this] { return m_bStopHashing.load(); });
    }
}
