// The flow's reactions to what its workers report, on the UI thread.
#include <algorithm>
#include <cstdio>
#include <string>

#include "Window/DownloadEnd.h"
#include "Window/InstallFlow.h"
#include "Window/InstallFlowControls.h"
#include "Window/InstallServices.h"
#include "Window/InstallWorkers.h"
#include "Window/SetupHandoff.h"
#include "Window/UiStepQueue.h"
#include "common/LanguageManager.h"
#include "common/SystemQueries.h"
#include "common/UsageReporter.h"
#include "download/HttpDownload.h"
#include "log/Log.h"
#include "platform/Text.h"

namespace {

// Texts the pack may lack: they were added after the first packs were made.
constexpr const wchar_t* kUnverifiedKey = L"STR_DOWNLOAD_UNVERIFIED";
constexpr const wchar_t* kUnverifiedText =
    L"The setup could not be downloaded securely, so it was not kept.";
constexpr const wchar_t* kSetupFailedKey = L"STR_SETUP_FAILED";
constexpr const wchar_t* kSetupFailedText = L"The installation could not be started. Please try again.";

// An empty text from the pack, whether the key is absent or left blank, is replaced by the
// built-in English fallback.
std::wstring TextOr(const LanguageManager& language, const wchar_t* pKey, const wchar_t* pFallback) {
    std::wstring strText = language.GetText(pKey);
    return strText.empty() ? std::wstring(pFallback) : strText;
}

}  // namespace

// Maps the bytes received onto the download's share of the bar, 0 to nDownloadRatio percent; the
// rest is left for the setup's progress file. With the ratio 80, 30 MB of 60 MB gives 40 percent.
// A report with no known total is dropped.
void CInstallFlow::OnDownloadProgress(std::int64_t nReceived, std::int64_t nTotal) {
    if (nTotal <= 0) return;
    // The bar never moves back while a range is fetched again; it creeps on instead.
    if (nReceived < m_nLastDownloadCount) nReceived = m_nLastDownloadCount + 10;
    // The creep of 10 bytes and any overshoot are capped at the total, so the bar stops at
    // nDownloadRatio; the capped figure becomes the floor for the next report.
    nReceived = std::min(nReceived, nTotal);
    m_nLastDownloadCount = nReceived;
    // The cast truncates, so 79.9 shows as 79.
    const double dPercent = static_cast<double>(nReceived) / static_cast<double>(nTotal) * m_settings.nDownloadRatio;
    SetProgress(static_cast<int>(dPercent));
}

void CInstallFlow::OnDownloadEnd(int nResult, std::int64_t nSetupSize) {
    // A late end of a download the user has already given up on (Ignore, storage message).
    if (m_nState != kWindow_Downloading) return;
    // ReactToDownloadEnd judges the result code together with the size the downloader reported;
    // anything but success goes to the Abort, Retry, Ignore question with the raw code.
    if (ReactToDownloadEnd(nResult, nSetupSize) == kDownloadEnd_Success) {
        DownloadSuccess();
    } else {
        DownloadFailed(nResult);
    }
}

void CInstallFlow::DownloadSuccess() {
    LOG_INFO("HttpDownloadEnd：Success");
    // The funnel event runs on its own thread, so this step does not wait for the collector.
    m_pServices->StartUsageEvent(kUsageDownloaderInstalled);
    UpdateWindowSate(kWindow_Installing);
    // StartInstallExe may have closed the window after the running-product question.
    if (m_nState == kWindow_Installing && !m_bShutDown) SetProgress(m_settings.nDownloadRatio);
}

std::wstring CInstallFlow::DownloadFailureText(int nResult) const {
    // An unverified download gets its own first paragraph, with a built-in fallback for packs that
    // lack it; every other code is reported as a network error. The operate tip follows after a
    // blank line.
    const std::wstring strFirst = nResult == kDownload_Unverified ? TextOr(m_language, kUnverifiedKey, kUnverifiedText)
                                                                  : m_language.GetText(L"STR_NETWORK_ERROR");
    return strFirst + L"\n\n" + m_language.GetText(L"STR_OPERATE_TIP");
}

void CInstallFlow::DownloadFailed(int nResult) {
    LOG_INFO("HttpDownloadEnd：Failed");
    if (nResult != kDownload_ContentFailed && nResult != kDownload_SizeProbeFailed) {
        LOG_INFO("ERR:download ended with %d", nResult);
    }
    // The taskbar shows the error state while the question is open.
    m_taskbar.SetState(kTaskbar_Error);
    const int nAnswer = AskUser(DownloadFailureText(nResult), platform::MessageBoxButtons::kAbortRetryIgnore,
                                platform::MessageBoxIcon::kWarning);
    // Worker steps wait while the box is open; if the window was shut down meanwhile, nothing more
    // is touched.
    if (m_bShutDown) return;
    switch (nAnswer) {
        case platform::kMessageBoxAbort: m_window.PostCloseWithoutQuestion(); break;
        case platform::kMessageBoxRetry:
            // The partial setup is removed first so the new download starts from nothing; if its
            // thread cannot start, a not-started end is posted, which brings the user back to this
            // question.
            CleanUpSetup();
            if (!StartDownload(m_settings.strDownloadUrl, SetupPath())) {
                PostDownloadNotStarted(InstallWorkerContext{m_pServices, m_pSteps, this});
            }
            break;
        case platform::kMessageBoxIgnore:
            // The download address is handed to the shell for a manual download, then the fetched
            // file is removed and the first page returns.
            m_pServices->ShellOpen(m_settings.strDownloadUrl);
            CleanUpSetup();
            ReturnHome();
            break;
        // Any other answer leaves the state as it is.
        default: break;
    }
}

void CInstallFlow::ReturnHome() {
    SetProgress(0);
    // Without this reset, a new download's first reports, lower than the old count, would be
    // bumped up by the creep rule in OnDownloadProgress.
    m_nLastDownloadCount = 0;
    UpdateWindowSate(kWindow_Init);
}

void CInstallFlow::ShowStorageMessage(std::int64_t nRequiredMB) {
    std::wstring strUnit = m_language.GetText(L"STR_MB");
    if (strUnit.empty()) strUnit = L"MB";
    // The message is the storage text, the required figure and the unit, e.g. "<storage text> 350
    // MB"; only an OK answer returns to the first page.
    const std::wstring strText = platform::FormatWide(L"%s %lld %s", m_language.GetText(L"STR_STORAGE").c_str(),
                                                      static_cast<long long>(nRequiredMB), strUnit.c_str());
    const int nAnswer = AskUser(strText, platform::MessageBoxButtons::kOk, platform::MessageBoxIcon::kNone);
    if (m_bShutDown || nAnswer != platform::kMessageBoxOk) return;
    ReturnHome();
}

// True means the setup may go on: the pack names no exe, none is running, or the user agreed and
// the process was killed. Cancel closes the window without the close question and gives false.
bool CInstallFlow::StopRunningProduct() {
    const std::wstring strExeName = m_language.GetExeName();
    std::uint32_t nProcessId = 0;
    if (strExeName.empty() || !m_pServices->FindProcess(strExeName, nProcessId)) return true;
    LOG_INFO("StartInstallExe：FindProcess");
    m_taskbar.SetState(kTaskbar_Paused);
    const int nAnswer = AskUser(m_language.GetText(L"STR_SOFT_RUN"), platform::MessageBoxButtons::kOkCancel,
                                platform::MessageBoxIcon::kWarning);
    // The window may have been closed while the question was open.
    if (m_bShutDown) return false;
    if (nAnswer != platform::kMessageBoxOk) {
        m_window.PostCloseWithoutQuestion();
        return false;
    }
    m_pServices->KillProcess(nProcessId);
    m_taskbar.SetState(kTaskbar_Normal);
    return true;
}

// Creates the product folder and writes the domain file before the setup runs, then hands the
// setup to a worker thread with its own copies of the paths. The progress timer is armed only once
// the thread exists; a failed start posts OnSetupNotStarted instead.
void CInstallFlow::StartInstallExe() {
    if (!StopRunningProduct() || m_bShutDown) return;
    const std::wstring strSubFolder = m_language.GetProductSubFolder();
    m_pServices->CreateFolderTree(m_settings.strInstallPath + strSubFolder);
    m_pServices->WriteDomainFile(m_language.GetDomain(), m_settings.strInstallPath, strSubFolder);
    // A stale file goes before the setup starts, so its first report is never lost.
    if (FileCanBeRead(m_settings.strProgressFile)) {
        std::remove(platform::WideToUtf8(m_settings.strProgressFile).c_str());
    }
    const InstallWorkerContext context{m_pServices, m_pSteps, this};
    const std::wstring strSetup = SetupPath();
    const std::wstring strInstallPath = m_settings.strInstallPath;
    const std::wstring strProgressFile = m_settings.strProgressFile;
    if (!m_pServices->StartThread([context, strSetup, strInstallPath, strProgressFile] {
            RunSetupWorker(context, strSetup, strInstallPath, strProgressFile);
        })) {
        m_pSteps->Post([this] { OnSetupNotStarted(); });
        return;
    }
    m_window.SetWindowTimer(kProgressTimerId, static_cast<std::uint32_t>(m_settings.nReadFileTimeout));
}

// Reached both when no thread started and when the worker could not start the setup, so the
// progress timer is killed even though it may never have been armed.
void CInstallFlow::OnSetupNotStarted() {
    LOG_INFO("ERR:StartInstallExe：the setup could not be started");
    m_window.KillWindowTimer(kProgressTimerId);
    m_taskbar.SetState(kTaskbar_Error);
    AskUser(TextOr(m_language, kSetupFailedKey, kSetupFailedText), platform::MessageBoxButtons::kOk,
            platform::MessageBoxIcon::kError);
    if (m_bShutDown) return;
    CleanUpSetup();
    ReturnHome();
}

// Stops both timers so no banner turn or progress read runs on the finished page, then swaps
// Install for Start, hides the path and custom areas and the tip, fills the taskbar bar and shows
// a hidden window again.
void CInstallFlow::InstallExeFinish() {
    LOG_INFO("InstallExeFinish");
    m_window.KillWindowTimer(kBannerTimerId);
    m_window.KillWindowTimer(kProgressTimerId);
    if (CControlUI* pStart = FindControl(m_pm, L"btn_start")) pStart->SetVisible(true);
    if (CControlUI* pInstall = FindControl(m_pm, L"btn_install")) pInstall->SetVisible(false);
    for (const wchar_t* pName : {L"lineLayout", L"customLayout"}) {
        if (CControlUI* pControl = FindControl(m_pm, pName)) pControl->ApplyAttribute(L"visible", L"false");
    }
    if (CControlUI* pTip = FindControl(m_pm, L"control_tip")) pTip->SetVisible(false);
    m_taskbar.SetState(kTaskbar_Normal);
    m_taskbar.SetValue(100, 100);
    m_window.ShowIfHidden();
    CleanUpSetup();
}

// Posted by the setup worker after its pause; the installed page opens only when the pack names
// one.
void CInstallFlow::OnSetupFinishedPause() {
    m_taskbar.SetState(kTaskbar_NoProgress);
    const std::wstring strUrl = m_language.GetInstalledUrl();
    if (!strUrl.empty()) m_pServices->ShellOpen(strUrl);
}
