/*
 * Each service forwards to the program's own process, disk, download, setup and usage-reporting
 * functions; only thread starting and the bounded usage event add logic of their own. Threads are
 * started detached and nothing joins them, so each worker must carry what it needs in its own
 * copies and shared pointers.
 */
#include "Window/InstallServices.h"

#include <chrono>
#include <new>
#include <system_error>
#include <thread>

#include "Window/BoundedWait.h"
#include "Window/SetupHandoff.h"
#include "common/Processes.h"
#include "common/SystemQueries.h"
#include "common/UsageReporter.h"
#include "log/Log.h"


// std::thread throws system_error when the system refuses a thread and bad_alloc when the
// callable's state cannot be allocated; both become false so the caller can post its failure step.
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
    // The leading :: picks the free function of the same name, not this method, which would
    // otherwise call itself.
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
    UsageReporter* pReporter = GetUsageReporter();
    const auto start = std::chrono::steady_clock::now();
    // The reporter pointer and the event are captured by value, since the send may go on after
    // this call gives up waiting.
    if (RunWithin([pReporter, eventType] { return pReporter->SendEvent(eventType); }, nTimeoutMs)) return true;
    // The elapsed time tells a timeout from a fast failure, and only a timeout is logged: with
    // 3000 ms, a send refused after 200 ms returns false silently, while one still pending at 3000
    // ms is logged.
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(nTimeoutMs)) {
        LOG_INFO("ERR:usage event %d unanswered after %d ms, going on without it", static_cast<int>(eventType),
                 nTimeoutMs);
    }
    return false;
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
