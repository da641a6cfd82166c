/*
 * Runs the flow's background work: the install check measures the setup and the free space, then
 * posts the storage message or starts the download thread; the setup worker runs the setup and
 * posts the finishing steps. Each download shares one DownloadRun among its thread, the
 * downloader's callback and the posted steps, kept alive by shared pointers. The flow is reached
 * only through posted steps.
 */
#include "Window/InstallWorkers.h"

#include <atomic>

#include "Window/InstallFlow.h"
#include "Window/InstallServices.h"
#include "Window/UiStepQueue.h"
#include "common/SystemQueries.h"
#include "common/UsageReporter.h"
#include "download/HttpDownload.h"
#include "log/Log.h"

namespace {

// Given to the downloader as nDownloadThread.
constexpr std::int32_t kDownloadRanges = 5;

// One download, shared by its thread, the downloader's callback and the steps it posts.
struct DownloadRun {
    InstallWorkerContext context;
    HttpDownloadParam param;
    // -1 until the downloader reports the size; the end step carries whatever value it holds then.
    std::atomic<std::int64_t> nSetupSize{-1};
    // Progress reports come for every chunk; the window needs only the latest, so one step at a
    // time carries it.
    std::atomic<std::int64_t> nReceived{0};
    std::atomic<std::int64_t> nTotal{0};
    std::atomic<bool> bProgressPosted{false};
};

void PostProgress(const std::shared_ptr<DownloadRun>& pRun) {
    // exchange sets the flag and returns its old value, so while a step is queued, new reports
    // only update the figures. The step clears the flag before reading them, so a report arriving
    // during the read posts a fresh step and is not lost.
    if (pRun->bProgressPosted.exchange(true)) return;
    pRun->context.pSteps->Post([pRun] {
        pRun->bProgressPosted = false;
        pRun->context.pFlow->OnDownloadProgress(pRun->nReceived.load(), pRun->nTotal.load());
    });
}

// Runs on the downloader's side; the meaning of a and b depends on the event: the size, the
// received and total bytes, or the result code in a.
void OnDownloadEvent(int nEvent, std::int64_t a, std::int64_t b, void* pUserData) {
    auto& pRun = *static_cast<std::shared_ptr<DownloadRun>*>(pUserData);
    switch (nEvent) {
        case kDownload_SizeKnown: pRun->nSetupSize = a; break;
        case kDownload_Progress:
            if (b <= 0) break;
            pRun->nReceived = a;
            pRun->nTotal = b;
            PostProgress(pRun);
            break;
        case kDownload_End: {
            // The result and the size are copied into the step; OnDownloadEnd drops it if the user
            // has already moved on.
            const int nResult = static_cast<int>(a);
            const std::int64_t nSetupSize = pRun->nSetupSize.load();
            pRun->context.pSteps->Post(
                [pRun, nResult, nSetupSize] { pRun->context.pFlow->OnDownloadEnd(nResult, nSetupSize); });
            break;
        }
        default: break;
    }
}

// The copy held here keeps the run alive until Download returns.
void RunDownload(std::shared_ptr<DownloadRun> pRun) {
    pRun->context.pServices->Download(pRun->param, OnDownloadEvent);
}

}  // namespace

bool LaunchDownloadThread(const InstallWorkerContext& context, const DownloadRequest& request) {
    if (request.strUrl.empty() || request.strSavePath.empty()) {
        LOG_INFO("ERR:download not started: %s", request.strUrl.empty() ? "no download address" : "no save path");
        return false;
    }
    auto pRun = std::make_shared<DownloadRun>();
    pRun->context = context;
    pRun->param.nDownloadThread = kDownloadRanges;
    pRun->param.strDownloadUrl = request.strUrl;
    pRun->param.strSavePath = request.strSavePath;
    pRun->param.strExpectedSize = request.strExpectedSize;
    pRun->param.strExpectedSha256 = request.strExpectedSha256;
    // The callback's user data points at the thread's own reference, which outlives the download.
    auto pHolder = std::make_shared<std::shared_ptr<DownloadRun>>(pRun);
    pRun->param.pUserData = pHolder.get();
    // The lambda owns pHolder, so the pointer in pUserData stays valid while the thread runs; when
    // the thread cannot start, the holders are released and false is returned.
    return context.pServices->StartThread([pHolder] { RunDownload(*pHolder); });
}

void PostDownloadNotStarted(const InstallWorkerContext& context) {
    CInstallFlow* pFlow = context.pFlow;
    // A download that never ran is reported as kDownload_BadParam with no known size (-1).
    context.pSteps->Post([pFlow] { pFlow->OnDownloadEnd(kDownload_BadParam, -1); });
}

void RunInstallCheck(const InstallWorkerContext& context, const DownloadRequest& request,
                     const std::wstring& strInstallPath) {
    IInstallServices& services = *context.pServices;
    LOG_INFO("get file size begin");
    const std::int64_t nSize = services.GetRemoteFileSize(request.strUrl);
    LOG_INFO("get file size end");
    LOG_INFO("get disk size begin");
    std::int64_t nFreeMB = 0;
    const bool bFreeKnown = services.GetFreeSizeMB(strInstallPath, nFreeMB);
    LOG_INFO("get disk size end");
    const std::int64_t nRequiredMB = RequiredFreeSizeMB(nSize);
    if (!bFreeKnown) {
        // Without the figure the download goes ahead: a full disk then fails the download,
        // which offers Abort, Retry and Ignore, instead of leaving the user waiting for nothing.
        LOG_INFO("OnClickInstall：GetFreeSize Failed");
    } else if (nFreeMB < nRequiredMB) {
        // nSize >> 20 turns bytes into whole megabytes for the log, e.g. 157286400 bytes gives
        // 150.
        LOG_INFO("OnClickInstall：filesize:%lldMB--FreeSize:%lldMB", static_cast<long long>(nSize >> 20),
                 static_cast<long long>(nFreeMB));
        CInstallFlow* pFlow = context.pFlow;
        context.pSteps->Post([pFlow, nRequiredMB] { pFlow->ShowStorageMessage(nRequiredMB); });
        return;
    }
    // A download that cannot be launched goes the same way as a failed one, to the Abort, Retry,
    // Ignore question.
    if (!LaunchDownloadThread(context, request)) PostDownloadNotStarted(context);
}

void RunSetupWorker(const InstallWorkerContext& context, const std::wstring& strSetupPath,
                    const std::wstring& strInstallPath, const std::wstring& strProgressFile) {
    IInstallServices& services = *context.pServices;
    CInstallFlow* pFlow = context.pFlow;
    // RunSilentSetup returns only after the setup has ended, so this thread lives through the
    // whole installation.
    if (!services.RunSilentSetup(strSetupPath, strInstallPath, strProgressFile)) {
        context.pSteps->Post([pFlow] { pFlow->OnSetupNotStarted(); });
        return;
    }
    // The funnel event is waited for at most kFinishEventTimeoutMs (3000 ms), and its outcome does
    // not change what follows.
    services.SendUsageEventWithin(kUsageInstalledSucceed, CInstallFlow::kFinishEventTimeoutMs);
    LOG_INFO("StartInstallExe：SilentInstallation");
    // A false from Post stops the worker before its pause and the installed-page step.
    if (!context.pSteps->Post([pFlow] { pFlow->UpdateWindowSate(kWindow_Finish); })) return;
    // The 1000 ms pause runs on this thread, so the UI stays free while the finished page shows.
    services.Pause(CInstallFlow::kFinishPauseMs);
    context.pSteps->Post([pFlow] { pFlow->OnSetupFinishedPause(); });
}
