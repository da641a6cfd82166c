/*
 * Drives one download from start to end: it checks the parameters, probes the remote size and
 * validator, hands the byte transfer to DownLoadContent, then decides whether the finished file
 * may stay. DownloadImp runs these steps in order, and each failure returns its own result code. A
 * failed probe or transfer removes the saved file unless a journal for this address could resume
 * it, while a size mismatch or a failed final check removes both the file and the journal. The
 * validator and the m_bInsecure flag set here are kept on the object for the content and final
 * checks. HashMatches continues the digest that hashing during the fetch left in m_prefixDigest.
 */
#include "download/HttpDownload.h"

#include <chrono>
#include <memory>

#include "common/SystemQueries.h"
#include "download/ResumeJournal.h"
#include "log/Log.h"
#include "platform/Path.h"
#include "platform/Sha256.h"
#include "platform/Text.h"
#include "tool/BaseRequest.h"

namespace {

// The final hash reads the part of the file not yet hashed in pieces of this size.
constexpr std::size_t kHashBufferBytes = 1024 * 1024;

// Wall-clock seconds are used only for the elapsed time in the log and the end event, so a clock
// change during the download skews that figure.
std::int64_t WallClockSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// What tells one version of the remote file from the next: a strong ETag, else Last-Modified.
// A weak ETag promises nothing about the bytes, so it does not count.
std::string ValidatorOf(const CBaseRequest& request) {
    std::string strValue;
    // The kind prefix keeps the two validators apart, and SameValidator relies on it: an ETag
    // "abc" is stored as ETag:"abc". A weak value such as W/"abc" falls through to Last-Modified.
    if (request.GetResponseHeader("ETag", strValue) && !strValue.empty() && strValue.compare(0, 2, "W/") != 0) {
        return "ETag:" + strValue;
    }
    if (request.GetResponseHeader("Last-Modified", strValue) && !strValue.empty()) return "Last-Modified:" + strValue;
    return {};
}

// bCertificateFailed accumulates over both probes, so a first back end that met a refused
// certificate still marks the download even when the second one succeeds.
struct ProbeOutcome {
    std::int64_t nSize = 0;
    std::string strValidator;
    bool bCertificateFailed = false;
};

// One size probe through one back end; the body is never read.
bool ProbeSize(int nRequestType, const wchar_t* pszVerb, const std::wstring& strUrl, ProbeOutcome& outcome) {
    std::unique_ptr<CBaseRequest> request(CBaseRequest::CreateInstance(nRequestType));
    // A request that cannot be created counts as a failed probe, so the second back end is tried.
    if (!request) return false;
    if (pszVerb) request->strVerb = pszVerb;
    bool bDone = request->RequestUrl(strUrl) && request->GetUrlFileSize(outcome.nSize);
    outcome.bCertificateFailed = outcome.bCertificateFailed || request->bCertificateFailed;
    // The validator is taken only from the probe whose size was read.
    if (bDone) outcome.strValidator = ValidatorOf(*request);
    return bDone;
}

// HEAD through the first back end, then the second back end's default GET.
bool ProbeRemoteSize(const std::wstring& strUrl, ProbeOutcome& outcome) {
    // The second probe runs only when the first fails. Both write into the same outcome, so the
    // size that counts is from the probe that succeeded.
    return ProbeSize(kRequest_WinHttp, L"HEAD", strUrl, outcome) || ProbeSize(kRequest_Internet, nullptr, strUrl, outcome);
}

bool ParseSize(const std::string& strText, std::int64_t& nSize) {
    // Only plain digits pass, which rejects an empty string, signs and spaces before
    // ParseContentLength converts the value.
    return !strText.empty() && strText.find_first_not_of("0123456789") == std::string::npos &&
           ParseContentLength(strText, nSize);
}

std::string LowerCase(std::string strText) {
    for (char& ch : strText) {
        // Only A to F are lowered, which is enough for text that has already passed IsSha256Hex:
        // "ABCDEF12" becomes "abcdef12".
        if (ch >= 'A' && ch <= 'F') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return strText;
}

}  // namespace

bool HttpDownload(HttpDownloadParam& param, HttpDownloadCallback callback) {
    CHttpDownload download(param, callback);
    // Only kDownload_Complete counts as success; an unverified file or any failure code gives
    // false.
    return download.Download() == kDownload_Complete;
}

std::int64_t GetRemoteFileSize(const std::wstring& strUrl) {
    ProbeOutcome outcome;
    // A failed probe and an empty remote file both give 0.
    return ProbeRemoteSize(strUrl, outcome) ? outcome.nSize : 0;
}

CHttpDownload::CHttpDownload(HttpDownloadParam& param, HttpDownloadCallback callback)
    : m_param(param), m_callback(callback) {}

CHttpDownload::~CHttpDownload() = default;

void CHttpDownload::Notify(int nEvent, std::int64_t a, std::int64_t b) {
    if (m_callback) m_callback(nEvent, a, b, m_param.pUserData);
}

int CHttpDownload::Download() {
    LOG_INFO("Download....");
    std::int64_t nStartSeconds = WallClockSeconds();
    Notify(kDownload_Start, 0, 0);
    int nResult = DownloadImp();
    auto nElapsed = static_cast<std::int32_t>(WallClockSeconds() - nStartSeconds);
    // The record's text, its last word (seconds) included, is what readers of the log expect.
    LOG_INFO("HttpDownload,ret = %d (time = %d \xE7\xA7\x92)", nResult, nElapsed);
    Notify(kDownload_End, nResult, nElapsed);
    return nResult;
}

int CHttpDownload::DownloadImp() {
    if (!CheckParam()) {
        LOG_INFO("ERR:CheckParam fail!");
        return kDownload_BadParam;
    }
    if (!GetDownloadFileSize()) {
        LOG_INFO("ERR:GetDownloadFileSize fail!");
        // No byte was fetched in this run, so a file left by an earlier run is kept only when its
        // journal can resume it.
        if (!CanResumeLater()) RemoveSavedFile();
        return kDownload_SizeProbeFailed;
    }
    Notify(kDownload_SizeKnown, nTotalSize, 0);
    // A server size that differs from the one the pack names cannot be the named file, so neither
    // the file nor the journal is kept.
    if (m_nExpectedSize >= 0 && m_nExpectedSize != nTotalSize) {
        LOG_INFO("ERR:server gives the setup as %lld bytes, the pack as %lld", static_cast<long long>(nTotalSize),
                 static_cast<long long>(m_nExpectedSize));
        LOG_INFO("ERR:DownLoadContent fail!");
        RemoveSavedFile();
        RemoveJournal();
        return kDownload_ContentFailed;
    }
    if (!DownLoadContent()) {
        LOG_INFO("ERR:DownLoadContent fail!");
        if (!CanResumeLater()) RemoveSavedFile();
        return kDownload_ContentFailed;
    }
    return CheckCompleteFile();
}

bool CHttpDownload::CheckParam() {
    // Zero or negative thread counts are refused here; DownLoadContent still caps large counts at
    // 64.
    if (m_param.nDownloadThread <= 0) {
        LOG_INFO("ERR:invalid param (nDownloadThread = %d)", m_param.nDownloadThread);
        return false;
    }
    if (m_param.strDownloadUrl.empty()) {
        LOG_INFO("ERR:invalid param (strDownloadUrl)");
        return false;
    }
    std::string strSize = platform::WideToUtf8(m_param.strExpectedSize);
    if (!strSize.empty() && !ParseSize(strSize, m_nExpectedSize)) {
        LOG_INFO("ERR:invalid param (expected size \"%s\" is not a decimal byte count)", strSize.c_str());
        return false;
    }
    std::string strSha256 = platform::WideToUtf8(m_param.strExpectedSha256);
    if (!strSha256.empty() && !platform::IsSha256Hex(strSha256)) {
        LOG_INFO("ERR:invalid param (expected SHA-256 \"%s\" is not 64 hexadecimal digits)", strSha256.c_str());
        return false;
    }
    // The hash is stored in lower case for the comparison with the computed digest in HashMatches.
    m_strExpectedSha256 = LowerCase(strSha256);
    NormalizePath(m_param.strSavePath);
    // With separator '/', "/tmp/a/setup.exe" gives the folder "/tmp/a", and "/setup.exe" gives
    // separator position 0 and an empty folder, which becomes the root below.
    std::size_t nSeparator = m_param.strSavePath.rfind(platform::kPathSeparator);
    std::wstring strFolder = nSeparator == std::wstring::npos ? std::wstring() : m_param.strSavePath.substr(0, nSeparator);
    // A file right under the root has the root as its folder, which always exists.
    std::wstring strFolderToCheck = strFolder.empty() && nSeparator == 0 ? std::wstring(1, platform::kPathSeparator) : strFolder;
    if (!PathExists(strFolderToCheck)) CreateFolderTree(strFolderToCheck);
    // The second check also catches a CreateFolderTree that failed.
    if (!PathExists(strFolderToCheck)) {
        LOG_INFOW(L"ERR:make dir (%s) fail!", strFolder.c_str());
        return false;
    }
    return true;
}

bool CHttpDownload::GetDownloadFileSize() {
    LOG_INFO("GetDownloadFileSize....");
    ProbeOutcome outcome;
    bool bKnown = ProbeRemoteSize(m_param.strDownloadUrl, outcome);
    // The certificate flag is recorded before the failure check, so it is never lost.
    if (outcome.bCertificateFailed) m_bInsecure = true;
    if (!bKnown) return false;
    nTotalSize = outcome.nSize;
    m_strValidator = outcome.strValidator;
    return true;
}

// The file is complete; it may be handed on only when it is the one the pack names, or, when
// the pack names none, when every byte came over a verified secure connection.
int CHttpDownload::CheckCompleteFile() {
    std::int64_t nOnDisk = platform::RegularFileSize(SavePath());
    // RegularFileSize gives a negative value for a missing file, so that case fails here too.
    if (nOnDisk != nTotalSize) {
        LOG_INFO("ERR:the file holds %lld bytes, not %lld", static_cast<long long>(nOnDisk),
                 static_cast<long long>(nTotalSize));
        RemoveSavedFile();
        RemoveJournal();
        return kDownload_ContentFailed;
    }
    if (!m_strExpectedSha256.empty()) {
        if (!HashMatches(m_strExpectedSha256)) {
            RemoveSavedFile();
            RemoveJournal();
            return kDownload_ContentFailed;
        }
        LOG_INFO("setup SHA-256 checked: %s", m_strExpectedSha256.c_str());
    } else if (m_bInsecure) {
        LOG_INFO("ERR:the setup came over plain HTTP or after a refused certificate and the pack gives no SHA-256 "
                 "to check it: removed, it will not run");
        RemoveSavedFile();
        RemoveJournal();
        return kDownload_Unverified;
    } else {
        LOG_INFO("no SHA-256 given for the setup: no check was made");
    }
    // The journal of a complete, accepted file has nothing left to resume.
    RemoveJournal();
    return kDownload_Complete;
}

bool CHttpDownload::HashMatches(const std::string& strExpected) {
    platform::CDataFile file;
    // Hashing resumes at m_nHashedUpTo; for example, with 30 MB hashed during the fetch, the reads
    // start at byte 30 MB.
    platform::CSha256& digest = m_prefixDigest;
    std::unique_ptr<char[]> buffer(new char[kHashBufferBytes]);
    bool bRead = file.Open(SavePath(), true);
    std::int64_t nOffset = m_nHashedUpTo;
    while (bRead) {
        std::int64_t nRead = file.ReadAt(nOffset, buffer.get(), kHashBufferBytes);
        if (nRead <= 0) {
            // A read of 0 is the end of the file. A negative read leaves strActual empty, which
            // never equals the non-empty expected hash.
            bRead = nRead == 0;
            break;
        }
        digest.Update(buffer.get(), static_cast<std::size_t>(nRead));
        nOffset += nRead;
    }
    std::string strActual = bRead && digest.IsReady() ? digest.FinishHex() : std::string();
    if (strActual == strExpected) return true;
    LOG_INFO("ERR:setup SHA-256 mismatch: expected %s, the file has %s; file removed", strExpected.c_str(),
             strActual.empty() ? "(unreadable)" : strActual.c_str());
    return false;
}

std::string CHttpDownload::SavePath() const { return platform::WideToUtf8(m_param.strSavePath); }

std::string CHttpDownload::JournalPath() const { return CResumeJournal::PathFor(SavePath()); }

// A failed download keeps its bytes only where a journal for this address can resume them.
bool CHttpDownload::CanResumeLater() const {
    JournalState state;
    std::string strReason;
    // Only a readable journal naming the same address counts here; the size and validator are
    // checked again when the next run resumes.
    return CResumeJournal::Load(JournalPath(), state, strReason) &&
           state.strUrl == platform::WideToUtf8(m_param.strDownloadUrl);
}

// A failed or partial file must not pass for the complete setup later. Only a file goes:
// a save path that names a folder is left alone.
void CHttpDownload::RemoveSavedFile() { platform::RemoveFile(SavePath()); }

void CHttpDownload::RemoveJournal() { CResumeJournal::Remove(JournalPath()); }
