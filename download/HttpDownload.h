#pragma once
// Downloads one URL into one file in equal byte ranges, each fetched on a thread of its own
// with up to eleven attempts two seconds apart. Progress, the learnt size and the result
// reach the caller through one callback. Sizes, offsets and counts are 64-bit.
//
// Resuming: a retried attempt asks only for the bytes its range still lacks. While the file is
// fetched, a journal beside it (save path + ".resume") records the bytes of each range that
// have reached the disk; a later download of the same URL to the same path keeps them when the
// server still gives the same size and validator (ETag, else Last-Modified), and fetches only
// the rest. A server without a validator gets no journal. The journal goes when the file is
// complete; a failed download keeps file and journal for the next attempt.
//
// Checking: with the expected SHA-256 given, the complete file is compared before the result
// is reported, and a mismatch removes file and journal and fails the download. Without it the
// log says that no check was made, and a file of which any byte came over plain HTTP, or after
// a server certificate was refused, is removed and reported as kDownload_Unverified.
//
// Rebalancing: the ranges start as the equal ranges asked for, one thread each. A thread whose
// range is complete takes over the far part of the range that will end last, so that a slow
// connection does not decide the end alone:
//   - the range chosen is the one, still being fetched by another thread, with the latest
//     estimated end (bytes left / its current attempt's rate; a range between attempts counts
//     as not moving at all);
//   - the bytes left are shared in proportion to the two connections' rates, so that both end
//     together (half each while a rate is not known yet); the slow side keeps at least 256 KiB;
//   - nothing is split off when the far part would be under 1 MiB, or when the range would end
//     within a quarter of a second anyway: ranges that run at similar speeds end within that
//     of each other, so they are not split and their requests stay exactly the equal ranges;
//   - a thread never holds more than one connection, so there are never more connections than
//     ranges asked for; a thread whose range failed for good takes no more work.
// The shortened range's request still names its old end: its thread writes up to the new end,
// drops the rest and closes that transfer, so what the server had already sent beyond the new
// end (at most what the socket buffers held) is never written. The far part is a range of its
// own from then on, with its own attempts, records and journal entry. Pieces left by an earlier
// run are taken by free threads before anything is split.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DataFile.h"
#include "platform/Sha256.h"

class CBaseRequest;
class CResumeJournal;
struct JournalState;

struct HttpDownloadParam {
    std::int32_t nDownloadThread = 0;  // ranges (and threads) wanted
    void* pUserData = nullptr;         // handed back unchanged to the callback
    std::wstring strDownloadUrl;
    std::wstring strSavePath;
    // What the product pack says the file is, as its texts stand; empty when it says nothing.
    // Size in decimal bytes; SHA-256 as 64 hexadecimal digits. A text of another form is a bad
    // parameter: the check the pack asks for cannot be skipped.
    std::wstring strExpectedSize;
    std::wstring strExpectedSha256;
};

// Events of the callback: the download starts (0, 0); the size is known (nTotalSize, 0);
// a chunk was written (nDownloadedSize, nTotalSize), on a range thread inside the
// download's lock, so keep it quick; the download ended (result code, whole seconds).
// The progress count never goes down, and counts the bytes kept from an earlier run too.
enum DownloadEvent {
    kDownload_Start = 0,
    kDownload_SizeKnown = 1,
    kDownload_Progress = 2,
    kDownload_End = 3,
};
using HttpDownloadCallback = void (*)(int nEvent, std::int64_t a, std::int64_t b, void* pUserData);

enum DownloadResult {
    kDownload_Complete = 0,
    kDownload_BadParam = -1,
    kDownload_SizeProbeFailed = -3,
    // A range failed, the file could not be opened, or the file is not the one the pack names
    // (size or SHA-256): the install flow offers Abort, Retry and Ignore.
    kDownload_ContentFailed = -4,
    // The file came wholly or partly over plain HTTP or after a refused server certificate,
    // and the pack gave no SHA-256 to prove it: it was removed and must never run. The install
    // flow treats this as a failed download and tells the user that the setup could not be
    // fetched securely (not the network-error text).
    kDownload_Unverified = -5,
};

// Runs a whole download on the calling thread; true exactly when the file is complete.
bool HttpDownload(HttpDownloadParam& param, HttpDownloadCallback callback);

// The remote file's size in bytes, 0 when neither back end can tell it.
std::int64_t GetRemoteFileSize(const std::wstring& strUrl);

struct DownloadTask;

class CHttpDownload {
public:
    CHttpDownload(HttpDownloadParam& param, HttpDownloadCallback callback);
    ~CHttpDownload();

    // A DownloadResult code.
    int Download();
    int DownloadImp();
    bool CheckParam();
    bool GetDownloadFileSize();
    bool DownLoadContent();
    static unsigned DownloadThreadProc(DownloadTask* pTask);
    bool ReadUrlContent(CBaseRequest* pRequest, DownloadTask* pTask);
    // A range the calling thread may fetch next: one nobody has taken, else the far part of the
    // range that will end last (see the rule above); null when there is nothing worth taking.
    // dTakerRate: the calling thread's last rate in bytes per second, 0 when unknown.
    DownloadTask* TakeNextRange(double dTakerRate);

    std::int64_t nTotalSize = 0;
    std::int64_t nDownloadedSize = 0;

private:
    void Notify(int nEvent, std::int64_t a, std::int64_t b);
    bool ResponseFitsRange(CBaseRequest* pRequest, const DownloadTask* pTask, std::int64_t nFirst);
    bool SameValidator(CBaseRequest* pRequest) const;
    void NoteHowItArrived(const CBaseRequest* pRequest);
    bool FetchRange(DownloadTask* pTask, double& dRate);
    DownloadTask* SplitSlowestRange(double dTakerRate);
    void PlanRanges(std::int32_t nThreads);
    bool KeepJournalledBytes(std::int32_t nThreads);
    std::string WhyJournalDoesNotFit(const JournalState& state, std::int32_t nThreads) const;
    bool StartJournal();
    JournalState StateOfRanges() const;
    void RunCheckpoints();
    void Checkpoint();
    int CheckCompleteFile();
    bool HashMatches(const std::string& strExpected);
    void HashWhileFetching();
    std::int64_t ContiguousBytesOnDisk();
    void RemoveSavedFile();
    void RemoveJournal();
    bool CanResumeLater() const;
    std::string SavePath() const;
    std::string JournalPath() const;

    HttpDownloadParam& m_param;
    HttpDownloadCallback m_callback;
    std::int64_t m_nExpectedSize = -1;
    std::string m_strExpectedSha256;
    std::string m_strValidator;
    // Any byte of the file came over plain HTTP, or a certificate was refused on the way.
    std::atomic<bool> m_bInsecure{false};
    platform::CDataFile m_file;
    std::mutex m_lock;
    // Every range of the file; ranges split off are appended (a deque keeps the others in place).
    // Its shape changes only under m_lock.
    std::deque<DownloadTask> m_tasks;
    // The journal is written by one checkpoint thread at a time; the ranges never wait for it.
    std::mutex m_journalLock;
    std::condition_variable m_checkpointWake;
    bool m_bRangesDone = false;
    CResumeJournal* m_pJournal = nullptr;
    // The file's first m_nHashedUpTo bytes, hashed by a thread of their own while the rest is
    // still being fetched (read back as soon as they are on disk without a gap), so
    // that the check at the end reads only the rest back.
    platform::CSha256 m_prefixDigest;
    std::int64_t m_nHashedUpTo = 0;
    std::mutex m_hashLock;
    std::condition_variable m_hashWake;
    std::atomic<bool> m_bStopHashing{false};
};

// One range: the bytes [nStart, nStart + nLength) of the file, of which the first nDone are on
// disk. A range is split by shortening nLength and giving the cut-off tail to a new task with
// nDone 0. Everything but pOwner, pFile and pLock changes only under the download's lock.
struct DownloadTask {
    bool bResult = false;
    CHttpDownload* pOwner = nullptr;
    std::int64_t nStart = 0;
    std::int64_t nLength = 0;
    std::int32_t nIndex = 0;
    std::int64_t nDone = 0;
    platform::CDataFile* pFile = nullptr;
    std::mutex* pLock = nullptr;
    // A thread has taken the range; it waits between two attempts; it has ended with the range
    // (which can then no longer be split).
    bool bTaken = false;
    bool bPausing = false;
    bool bEnded = false;
    // The end (exclusive) named by the running attempt's request, 0 between attempts; and what
    // that attempt has written since it started, for its rate.
    std::int64_t nAskedEnd = 0;
    std::int64_t nAttemptBytes = 0;
    std::chrono::steady_clock::time_point attemptStart;
};
