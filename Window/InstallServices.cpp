#include "Window/InstallServices.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "Window/SetupHandoff.h"
#include "common/Processes.h"
#include "common/SystemQueries.h"
#include "common/UsageReporter.h"
#include "log/Log.h"

namespace {

// What a bounded wait for an event shares with the thread that sends it; whichever ends last
// frees it.
struct SentEvent {
    std::mutex lock;
    std::condition_variable done;
    bool bDone = false;
    bool bResult = false;
};

}  // namespace

bool CInstallServices::StartThread(std::function<void()> work) {
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error& error) {
        LOG_INFO("ERR:thread could not start: %s", error.what());
        return false;
    } catch (const std::bad_alloc&) {
        LOG_INFO("ERR:thread could not start: out of memory");
        return false;
    }
    return true;
}

void CInstallServices::Pause(int nMilliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(nMilliseconds));
}

std::int64_t CInstallServices::GetRemoteFileSize(const std::wstring& strUrl) {
    return ::GetRemoteFileSize(strUrl);
}

bool CInstallServices::GetFreeSizeMB(const std::wstring& strFolder, std::int64_t& nFreeMB) {
    return GetDiskFreeSizeMB(strFolder, nFreeMB);
}

bool CInstallServices::Download(HttpDownloadParam& param, HttpDownloadCallback callback) {
    return HttpDownload(param, callback);
}

bool CInstallServices::RunSilentSetup(const std::wstring& strSetupPath, const std::wstring& strInstallPath,
                                      const std::wstring& strProgressFile) {
    return ::RunSilentSetup(strSetupPath, strInstallPath, strProgressFile);
}

bool CInstallServices::StartUsageEvent(std::int32_t eventType) {
    return StartUsageEventThread(GetUsageReporter(), eventType);
}

bool CInstallServices::SendUsageEventWithin(std::int32_t eventType, int nTimeoutMs) {
    auto pShared = std::make_shared<SentEvent>();
    UsageReporter* pReporter = GetUsageReporter();
    const bool bStarted = StartThread([pShared, pReporter, eventType] {
        const bool bResult = pReporter->SendEvent(eventType);
        std::lock_guard<std::mutex> guard(pShared->lock);
        pShared->bResult = bResult;
        pShared->bDone = true;
        pShared->done.notify_all();
    });
    if (!bStarted) return false;
    std::unique_lock<std::mutex> wait(pShared->lock);
    if (!pShared->done.wait_for(wait, std::chrono::milliseconds(nTimeoutMs), [&] { return pShared->bDone; })) {
        LOG_INFO("ERR:usage event %d unanswered after %d ms, going on without it", static_cast<int>(eventType),
                 nTimeoutMs);
        return false;
    }
    return pShared->bResult;
}

bool CInstallServices::FindProcess(const std::wstring& strExeName, std::uint32_t& nProcessId) {
    return ::FindProcess(strExeName, nProcessId);
}

bool CInstallServices::KillProcess(std::uint32_t nProcessId) {
    return ::KillProcess(nProcessId);
}

int CInstallServices::ShellOpen(const std::wstring& strTarget) {
    return ::ShellOpen(nullptr, strTarget);
}

void CInstallServices::LaunchProgram(const std::wstring& strPath, bool bThroughShell) {
    ::LaunchProgram(strPath, bThroughShell);
}

bool CInstallServices::CreateFolderTree(const std::wstring& strFolder) {
    return ::CreateFolderTree(strFolder);
}

void CInstallServices::WriteDomainFile(const std::wstring& strDomain, const std::wstring& strInstallPath,
                                       const std::wstring& strProductSubFolder) {
    ::WriteDomainFile(strDomain, strInstallPath, strProductSubFolder);
}

void CInstallServices::CleanUpSetup(const std::wstring& strWorkFolder, const std::wstring& strProgressFile) {
    ::CleanUpSetup(strWorkFolder, strProgressFile);
}
