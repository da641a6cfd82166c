#pragma once
// Everything the install flow asks of the world outside its window: the network, the disk, the
// analytics collector, other processes and threads. The window uses CInstallServices; the
// flow's tests put a scripted one in its place.
#include <cstdint>
#include <functional>
#include <string>

#include "download/HttpDownload.h"

class IInstallServices {
public:
    virtual ~IInstallServices() = default;

    // Runs work on a new detached thread; false when no thread could be started.
    virtual bool StartThread(std::function<void()> work) = 0;
    // Blocks the calling worker.
    virtual void Pause(int nMilliseconds) = 0;

    virtual std::int64_t GetRemoteFileSize(const std::wstring& strUrl) = 0;
    // Free megabytes of the volume that holds the folder, or its nearest existing parent.
    virtual bool GetFreeSizeMB(const std::wstring& strFolder, std::int64_t& nFreeMB) = 0;
    virtual bool Download(HttpDownloadParam& param, HttpDownloadCallback callback) = 0;
    // False when the setup could not be started; otherwise after it has ended.
    virtual bool RunSilentSetup(const std::wstring& strSetupPath, const std::wstring& strInstallPath,
                                const std::wstring& strProgressFile) = 0;

    // Sends one funnel event on a thread of its own; nobody waits for it.
    virtual bool StartUsageEvent(std::int32_t eventType) = 0;
    // Sends one funnel event and waits for its answer at most nTimeoutMs; false when it failed
    // or did not answer in time (it may still be sent later).
    virtual bool SendUsageEventWithin(std::int32_t eventType, int nTimeoutMs) = 0;

    virtual bool FindProcess(const std::wstring& strExeName, std::uint32_t& nProcessId) = 0;
    virtual bool KillProcess(std::uint32_t nProcessId) = 0;
    virtual int ShellOpen(const std::wstring& strTarget) = 0;
    virtual void LaunchProgram(const std::wstring& strPath, bool bThroughShell) = 0;
    virtual bool CreateFolderTree(const std::wstring& strFolder) = 0;
    virtual void WriteDomainFile(const std::wstring& strDomain, const std::wstring& strInstallPath,
                                 const std::wstring& strProductSubFolder) = 0;
    virtual void CleanUpSetup(const std::wstring& strWorkFolder, const std::wstring& strProgressFile) = 0;
};

class CInstallServices : public IInstallServices {
public:
    bool StartThread(std::function<void()> work) override;
    void Pause(int nMilliseconds) override;
    std::int64_t GetRemoteFileSize(const std::wstring& strUrl) override;
    bool GetFreeSizeMB(const std::wstring& strFolder, std::int64_t& nFreeMB) override;
    bool Download(HttpDownloadParam& param, HttpDownloadCallback callback) override;
    bool RunSilentSetup(const std::wstring& strSetupPath, const std::wstring& strInstallPath,
                        const std::wstring& strProgressFile) override;
    bool StartUsageEvent(std::int32_t eventType) override;
    bool SendUsageEventWithin(std::int32_t eventType, int nTimeoutMs) override;
    bool FindProcess(const std::wstring& strExeName, std::uint32_t& nProcessId) override;
    bool KillProcess(std::uint32_t nProcessId) override;
    int ShellOpen(const std::wstring& strTarget) override;
    void LaunchProgram(const std::wstring& strPath, bool bThroughShell) override;
    bool CreateFolderTree(const std::wstring& strFolder) override;
    void WriteDomainFile(const std::wstring& strDomain, const std::wstring& strInstallPath,
                         const std::wstring& strProductSubFolder) override;
    void CleanUpSetup(const std::wstring& strWorkFolder, const std::wstring& strProgressFile) override;
};
