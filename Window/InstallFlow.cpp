/*
 * Drives the installer window through its pages: choosing a path, downloading with rotating
 * banners, installing and finishing. UpdateWindowSate is the one way between states and calls
 * EnterState once per change. OnClickInstall checks the path, starts the check-and-download worker
 * and moves to the download page, while OnTimer rotates banners and reads the setup's progress
 * file. Workers get copies of the settings along with the services and the step queue; Shutdown
 * closes that queue and makes later state changes and timers do nothing.
 */
#include "Window/InstallFlow.h"

#include <cwchar>
#include <string>
#include <utility>

#include "Window/InstallFlowControls.h"
#include "Window/InstallPath.h"
#include "Window/InstallServices.h"
#include "Window/InstallWorkers.h"
#include "Window/SetupHandoff.h"
#include "Window/UiStepQueue.h"
#include "common/LanguageManager.h"
#include "common/UsageReporter.h"
#include "log/Log.h"
#include "platform/Text.h"

const char* WindowStateName(int nState) {
    switch (nState) {
        case kWindow_Init: return "kWindow_Init";
        case kWindow_Downloading: return "kWindow_Downloading";
        case kWindow_Installing: return "kWindow_Installing";
        case kWindow_Finish: return "kWindow_Finish";
        // Any value outside the four states is logged as kWindow_None.
        default: return "kWindow_None";
    }
}

CInstallFlow::CInstallFlow(CUIManager& pm, IInstallFlowWindow& window, const LanguageManager& language,
                           std::shared_ptr<IInstallServices> pServices, std::shared_ptr<CUiStepQueue> pSteps)
    : m_pm(pm), m_window(window), m_language(language), m_pServices(std::move(pServices)),
      m_pSteps(std::move(pSteps)) {}

CInstallFlow::~CInstallFlow() { Shutdown(); }

void CInstallFlow::Configure(const InstallFlowSettings& settings) {
    m_settings = settings;
    SetPathText(settings.strInstallPath);
    m_banners.SetFolder(m_language.GetFolder() + m_language.GetLanguageName() + L"/");
}

std::wstring CInstallFlow::SetupPath() const { return m_settings.strWorkFolder + kDownloadedSetupName; }

void CInstallFlow::UpdateWindowSate(WindowState state) {
    // A repeated change, or one after shutdown, is ignored; so is any change while the page switch
    // is missing, since EnterState uses the switch without checking it.
    if (m_bShutDown || state == m_nState) return;
    if (FindSwitch(m_pm) == nullptr) return;
    // The state is stored before EnterState runs, so anything EnterState starts already sees the
    // new state.
    m_nState = state;
    LOG_INFO("UpdateWindowSate:%s", WindowStateName(state));
    EnterState(state);
}

void CInstallFlow::EnterState(WindowState state) {
    CTabLayoutUI* pSwitch = FindSwitch(m_pm);
    switch (state) {
        case kWindow_Init:
            pSwitch->SelectItem(0);
            if (CControlUI* pStart = FindControl(m_pm, L"btn_start")) pStart->SetVisible(false);
            break;
        case kWindow_Downloading:
            // The fold box is unchecked with notification before the download page is shown.
            if (COptionUI* pFold = FindOption(m_pm, L"chk_fold")) pFold->SetSelected(false, true);
            pSwitch->SelectItem(1);
            SetProgress(0);
            // The first banner is shown at once; the timer then advances the banners through
            // Rotate.
            m_banners.ShowBanner(m_pm, 1);
            m_window.SetWindowTimer(kBannerTimerId, kBannerIntervalMs);
            break;
        case kWindow_Installing: StartInstallExe(); break;
        case kWindow_Finish:
            pSwitch->SelectItem(0);
            InstallExeFinish();
            break;
        default: break;
    }
}

void CInstallFlow::SetTip(const std::wstring& strText) {
    CControlUI* pTip = FindControl(m_pm, L"label_tip");
    if (pTip == nullptr) return;
    pTip->SetText(strText.c_str());
    pTip->SetVisible(!strText.empty());
    if (strText.empty()) return;
    if (COptionUI* pFold = FindOption(m_pm, L"chk_fold")) pFold->SetSelected(true, true);
}

void CInstallFlow::OnFoldChanged() {
    CControlUI* pBottom = FindControl(m_pm, L"bottomLayout");
    COptionUI* pFold = FindOption(m_pm, L"chk_fold");
    if (pBottom == nullptr || pFold == nullptr) return;
    const bool bUnfold = pFold->IsSelected();
    // Selecting the box again with notification must not grow the window twice.
    if (pBottom->IsVisible() == bUnfold) return;
    pBottom->ApplyAttribute(L"visible", bUnfold ? L"true" : L"false");
    // The window changes by exactly kCustomAreaHeight, up when the bottom area is shown and down
    // when it is hidden.
    m_window.ResizeClientHeightBy(bUnfold ? kCustomAreaHeight : -kCustomAreaHeight);
}

void CInstallFlow::OnAgreeChanged() {
    COptionUI* pAgree = FindOption(m_pm, L"chk_agree");
    CControlUI* pInstall = FindControl(m_pm, L"btn_install");
    if (pAgree == nullptr || pInstall == nullptr) return;
    // The install button follows the agreement box: it is enabled only while the box is checked.
    pInstall->SetEnabled(pAgree->IsSelected());
}

void CInstallFlow::SetPathText(const std::wstring& strFolder) {
    // The text is kept so that GetPathText still answers when there is no edit_path control.
    m_strPathText = strFolder;
    if (CControlUI* pEdit = FindControl(m_pm, L"edit_path")) pEdit->SetText(strFolder.c_str());
}

std::wstring CInstallFlow::GetPathText() const {
    if (CControlUI* pEdit = FindControl(m_pm, L"edit_path")) return pEdit->GetText().GetData();
    return m_strPathText;
}

void CInstallFlow::OnClickInstall() {
    // Clicks outside the first page are ignored, so a click after the download began starts
    // nothing.
    if (m_nState != kWindow_Init) return;
    LOG_INFO("OnClickInstall");
    SetTip(L"");
    m_settings.strInstallPath = InstallPathFromBox(GetPathText());
    LOG_INFOW(L"sel path:%s", m_settings.strInstallPath.c_str());
    // An unusable path shows STR_PATH_INVALID and leaves the window on the first page for another
    // try.
    if (!IsInstallPathUsable(m_settings.strInstallPath)) {
        SetTip(m_language.GetText(L"STR_PATH_INVALID"));
        return;
    }
    LOG_INFO("sel path end");
    StartInstallCheck();
    LOG_INFO("send ga begin");
    m_pServices->StartUsageEvent(kUsageStartInstall);
    LOG_INFO("send ga end");
    LOG_INFO("change page downloading begin");
    UpdateWindowSate(kWindow_Downloading);
    LOG_INFO("change page downloading end");
}

void CInstallFlow::StartInstallCheck() {
    const InstallWorkerContext context{m_pServices, m_pSteps, this};
    const DownloadRequest request{m_settings.strDownloadUrl, SetupPath(), m_settings.strExpectedSize,
                                  m_settings.strExpectedSha256};
    const std::wstring strInstallPath = m_settings.strInstallPath;
    if (!m_pServices->StartThread(
            [context, request, strInstallPath] { RunInstallCheck(context, request, strInstallPath); })) {
        PostDownloadNotStarted(context);
    }
}

bool CInstallFlow::StartDownload(const std::wstring& strUrl, const std::wstring& strSavePath) {
    const InstallWorkerContext context{m_pServices, m_pSteps, this};
    return LaunchDownloadThread(context,
                                DownloadRequest{strUrl, strSavePath, m_settings.strExpectedSize,
                                                m_settings.strExpectedSha256});
}

void CInstallFlow::SetProgress(int nPercent) {
    if (CProgressUI* pBar = FindProgress(m_pm, L"progress_download")) {
        // The right-to-left skin draws the bar mirrored.
        pBar->SetValue(m_language.IsRightToLeft() ? 100 - nPercent : nPercent);
    }
    if (CControlUI* pLabel = FindControl(m_pm, L"label_progress")) {
        pLabel->SetText(platform::FormatWide(L"%d %%", nPercent).c_str());
    }
    m_taskbar.SetState(kTaskbar_Normal);
    m_taskbar.SetValue(nPercent, 100);
}

void CInstallFlow::ReadProgressFile() {
    int nSetupPercent = 0;
    // The free ReadProgressFile is called with :: because this member hides its name; an
    // unreadable file leaves the progress as it was.
    if (!::ReadProgressFile(m_settings.strProgressFile, nSetupPercent)) return;
    SetProgress(MapSetupProgress(nSetupPercent, m_settings.nDownloadRatio));
}

void CInstallFlow::CleanUpSetup() { m_pServices->CleanUpSetup(m_settings.strWorkFolder, m_settings.strProgressFile); }

bool CInstallFlow::OnTimer(std::uint32_t nTimerId) {
    // False lets the caller handle timers this flow does not own, and every timer after shutdown.
    if (m_bShutDown) return false;
    switch (nTimerId) {
        case kBannerTimerId: m_banners.Rotate(m_pm); return true;
        case kProgressTimerId: ReadProgressFile(); return true;
        default: return false;
    }
}

int CInstallFlow::AskUser(const std::wstring& strText, platform::MessageBoxButtons buttons,
                          platform::MessageBoxIcon icon) {
    platform::MessageBoxParams params;
    params.strText = strText;
    params.strCaption = m_language.GetText(L"STR_MESSAGEBOX_TITLE");
    params.buttons = buttons;
    params.icon = icon;
    params.bRightToLeft = m_language.IsRightToLeft();
    // The language code is read as a decimal number; a code with no leading digits gives 0.
    params.nLanguageId = std::wcstol(m_language.GetLanguageCode().c_str(), nullptr, 10);
    // The hold on the step queue lasts exactly as long as the message box is shown.
    CUiStepHold hold(*m_pSteps);
    return m_window.ShowMessage(params);
}

void CInstallFlow::OnStartProduct() {
    // The language's product executable path is appended to the install path, and the program is
    // started as administrator when the language asks for it.
    m_pServices->LaunchProgram(m_settings.strInstallPath + m_language.GetProductExePath(), m_language.IsRunAsAdmin());
    m_window.PostCloseWithoutQuestion();
}

bool CInstallFlow::OnCloseRequest(std::uintptr_t wParam) {
    // True lets the window close; the setup is cleaned up on every path that returns true.
    if (wParam == kCloseWithoutQuestion) {
        CleanUpSetup();
        return true;
    }
    CControlUI* pStart = FindControl(m_pm, L"btn_start");
    if (pStart != nullptr && pStart->IsVisible()) {
        CleanUpSetup();
        return true;
    }
    CTabLayoutUI* pSwitch = FindSwitch(m_pm);
    // While a close question is already open, a further request is refused rather than opening a
    // second message box.
    if (pSwitch == nullptr || m_bCloseQuestionOpen) return false;
    m_bCloseQuestionOpen = true;
    const std::wstring strText =
        m_language.GetText(pSwitch->GetSelectedIndex() == 1 ? L"STR_CLOSE_TIP2" : L"STR_CLOSE_TIP1");
    const int nAnswer = AskUser(strText, platform::MessageBoxButtons::kYesNo, platform::MessageBoxIcon::kQuestion);
    m_bCloseQuestionOpen = false;
    if (nAnswer != platform::kMessageBoxYes) return false;
    CleanUpSetup();
    return true;
}

void CInstallFlow::Shutdown() {
    // A second call does nothing; the destructor also calls it.
    if (m_bShutDown) return;
    m_bShutDown = true;
    m_pSteps->Close();
}
