#pragma once
// The install flow's worker threads: the install check, the download thread and the setup
// worker. They talk to the world through the services and to the window only by posting steps;
// the flow pointer is touched inside those steps alone, which run on the UI thread while the
// window lives.
#include <cstdint>
#include <memory>
#include <string>

class CInstallFlow;
class CUiStepQueue;
class IInstallServices;

struct InstallWorkerContext {
    std::shared_ptr<IInstallServices> pServices;
    std::shared_ptr<CUiStepQueue> pSteps;
    CInstallFlow* pFlow = nullptr;
};

struct DownloadRequest {
    std::wstring strUrl;
    std::wstring strSavePath;
    std::wstring strExpectedSize;
    std::wstring strExpectedSha256;
};

// Starts the download thread. False when the URL or the save path is empty or the thread
// could not start; the caller then reports the failed download.
bool LaunchDownloadThread(const InstallWorkerContext& context, const DownloadRequest& request);

// Posts the end of a download that never ran: the window offers Abort, Retry, Ignore.
void PostDownloadNotStarted(const InstallWorkerContext& context);

// The install check: the setup's size, the free space below the install folder, then the
// download or the storage message.
void RunInstallCheck(const InstallWorkerContext& context, const DownloadRequest& request,
                     const std::wstring& strInstallPath);

// The setup worker: runs the setup and waits for it, sends the last funnel event (waiting a
// bounded time), then the finished page, and after a pause the installed page.
void RunSetupWorker(const InstallWorkerContext& context, const std::wstring& strSetupPath,
                    const std::wstring& strInstallPath, const std::wstring& strProgressFile);
