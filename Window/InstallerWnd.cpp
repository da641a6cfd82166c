/*
 * Implements the installer's main window. The constructor builds the step queue, whose wake-up
 * posts kRunStepsMessage to the host, and the install flow, which shares the window's paint
 * manager, language, services and queue. Once the skin is ready, InitWindow reads the work folder,
 * language and domain, configures the flow, binds texts to the named controls and attaches the
 * taskbar progress. Notifications are routed by sender name to the flow or to the browse and
 * licence handlers. Close, timer and destroy messages go to the flow, which calls back through the
 * IInstallFlowWindow methods for message boxes, timers, showing, resizing and closing.
 */
#include "Window/InstallerWnd.h"

#include <utility>

#include "Window/FolderPicker.h"
#include "Window/InstallServices.h"
#include "Window/SetupHandoff.h"
#include "Window/StartUp.h"
#include "Window/UiStepQueue.h"
#include "common/SystemQueries.h"
#include "common/UsageReporter.h"
#include "common/UsageSettings.h"
#include "log/Log.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "ui/controls/UIOption.h"
#include "ui/core/UIControl.h"

using namespace platform;

// A null services pointer is replaced by a CInstallServices instance, so m_pServices is set from
// here on; OnLicence calls through it without a check.
CInstallerWnd::CInstallerWnd(std::shared_ptr<IInstallServices> pServices)
    : m_pServices(pServices ? std::move(pServices) : std::make_shared<CInstallServices>()) {
    // The wake-up is called under the queue's lock, which Close takes before the window goes:
    // a worker never posts to a window that is being destroyed.
    m_pSteps = std::make_shared<CUiStepQueue>([this] {
        // When there is no host, before creation or after destruction, nothing is posted.
        if (IWindowHost* pHost = GetHost()) pHost->PostHostMessage(kRunStepsMessage, 0, 0);
    });
    // The flow is built last because it takes references to m_pm and m_language and shares
    // m_pServices and m_pSteps, which must exist first; its settings come later, in InitData.
    m_pFlow = std::make_unique<CInstallFlow>(m_pm, *this, m_language, m_pServices, m_pSteps);
}

CInstallerWnd::~CInstallerWnd() {
    // Shutdown runs here as well as in OnWmDestroy, so the flow is also told to stop when the
    // object is deleted without a destroy message.
    m_pFlow->Shutdown();
}

const NotifyMap& CInstallerWnd::InstallerNotifyMap() {
    // Built once on first call; each entry routes one notification type to a member handler, and
    // kNotifyMapEnd ends the list.
    static const NotifyMapEntry entries[] = {
        NotifyOnEvent<CInstallerWnd, &CInstallerWnd::OnButtonClick>(L"click", L""),
        NotifyOnEvent<CInstallerWnd, &CInstallerWnd::OnSelectChanged>(L"selectchanged", L""),
        NotifyOnEvent<CInstallerWnd, &CInstallerWnd::OnTextChanged>(L"textchanged", L""),
        kNotifyMapEnd,
    };
    // The base notify map is given as the parent of these entries.
    static const NotifyMap map{&CNotifyPump::kBaseNotifyMap, entries};
    return map;
}

const NotifyMap* CInstallerWnd::GetNotifyMap() const { return &InstallerNotifyMap(); }

CUIString CInstallerWnd::SkinFolder() const { return CUIString(); }

CUIString CInstallerWnd::SkinZipName() const { return CUIString(L"skin.zip"); }

// The work folder is prepared before InstallerLanguage is read, the same order InitData keeps.
CUIString CInstallerWnd::SkinFile() const {
    PrepareWorkFolder();
    return CUIString(InstallerLanguage().IsRightToLeft() ? L"skin_rtl.xml" : L"skin.xml");
}

intptr_t CInstallerWnd::OnMessage(const HostMessage& msg) {
    // Posted by the step queue's wake-up; the queued steps run here on the UI thread, and the
    // message is not passed on to the base class.
    if (msg.nMessage == kRunStepsMessage) {
        m_pSteps->RunPending();
        return 0;
    }
    return WindowImplBase::OnMessage(msg);
}

void CInstallerWnd::OnSkinReady() { InitWindow(); }

// Data and controls are set up before the taskbar progress; the IsCreated check keeps a second
// call from creating and attaching it again.
void CInstallerWnd::InitWindow() {
    SetIcon(kIconResourceId);
    InitData();
    CTaskbarProgress& taskbar = m_pFlow->Taskbar();
    if (!taskbar.IsCreated()) {
        taskbar.Create();
        taskbar.Attach(GetHost()->GetId());
        taskbar.SetState(kTaskbar_Normal);
    }
    ConfigureUsageReporter(*GetUsageReporter(), ReadUsageSettings(m_language), m_language.GetGaTitle());
}

// Order matters: the work folder comes before the language, and both come before the settings that
// take the download URL, size, hash, ratio and timeout from the language. The flow gets its
// settings before the initial window state and BindControls, which reads Settings().strInstallPath
// back from the flow.
void CInstallerWnd::InitData() {
    m_strWorkFolder = PrepareWorkFolder();
    m_language = InstallerLanguage();
    LoadDomainFile();

    InstallFlowSettings settings;
    settings.strWorkFolder = m_strWorkFolder;
    settings.strInstallPath = GetProgramFilesFolder();
    settings.strDownloadUrl = m_language.GetDownloadUrl();
    settings.strExpectedSize = m_language.GetDownloadSize();
    settings.strExpectedSha256 = m_language.GetDownloadSha256();
    // The file name is joined to the work folder with no separator added, as the tip image path in
    // BindControls is.
    settings.strProgressFile = m_strWorkFolder + kProgressFileName;
    settings.nDownloadRatio = m_language.GetDownloadRatio();
    settings.nReadFileTimeout = m_language.GetReadFileTimeout();
    m_pFlow->Configure(settings);
    m_pFlow->UpdateWindowSate(kWindow_Init);
    BindControls();

    LOG_INFOW(L"Windows Version:%s", GetWindowsProductName().c_str());
    LOG_INFOW(L"Windows Bit:%s", IsWindows64Bit() ? L"x64" : L"x86");
    LOG_INFOW(L"downloader version:%s", GetFileVersionText(GetModulePath()).c_str());
    GetHost()->SetTitle(m_language.GetText(L"STR_MESSAGEBOX_TITLE").c_str());
    LOG_INFO("DownloadRatio:%d  ==== ReadFileTimeout:%d", settings.nDownloadRatio, settings.nReadFileTimeout);
}

void CInstallerWnd::LoadDomainFile() {
    // The domain text is read from an RC data resource and passed to LoadDomainValue as a narrow
    // string view over the resource bytes, with no copy made first.
    const std::span<const std::uint8_t> bytes = FindResource(kResourceType_RcData, kDomainResourceId);
    m_language.SetDomain(
        LoadDomainValue(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

void CInstallerWnd::BindControls() {
    struct TextBinding {
        const wchar_t* pControl;
        const wchar_t* pKey;
    };
    // Each pair gives a skin control name and the language key for its text; names the skin lacks
    // are skipped.
    static constexpr TextBinding kTexts[] = {
        {L"btn_install", L"STR_INSTALL"},      {L"btn_hide", L"STR_HIDE"},
        {L"btn_start", L"STR_START"},          {L"label_path", L"STR_INSTALL_PATH"},
        {L"btn_browse", L"STR_BROWSE"},        {L"btn_lisence", L"STR_LISENCE"},
        {L"label_install", L"STR_INSTALLING"}, {L"chk_fold", L"STR_CUSTOMIZE_INSTALL"},
    };
    for (const TextBinding& binding : kTexts) {
        if (CControlUI* pControl = m_pm.FindByName(binding.pControl)) {
            pControl->SetText(m_language.GetText(binding.pKey).c_str());
        }
    }
    if (CControlUI* pTip = m_pm.FindByName(L"control_tip")) {
        // The tip image comes from the language's own folder under the work folder and is set only
        // when that file can be read; otherwise the control is left unchanged.
        const std::wstring strTip = m_strWorkFolder + L"language/" + m_language.GetLanguageName() + L"/install_tips.png";
        if (FileCanBeRead(strTip)) pTip->SetBkImage(strTip.c_str());
    }
    // The path box is read-only; the path changes only through the picker, which Notify opens when
    // the box takes focus.
    if (CControlUI* pEdit = m_pm.FindByName(L"edit_path")) pEdit->ApplyAttribute(L"readonly", L"true");
    m_pFlow->SetPathText(m_pFlow->Settings().strInstallPath);
    // The agreement box starts ticked and the customise box unticked.
    if (CControlUI* pAgree = m_pm.FindByName(L"chk_agree")) {
        if (auto* pOption = static_cast<COptionUI*>(pAgree->CastByName(L"Option"))) pOption->SetSelected(true, true);
    }
    if (CControlUI* pFold = m_pm.FindByName(L"chk_fold")) {
        if (auto* pOption = static_cast<COptionUI*>(pFold->CastByName(L"Option"))) pOption->SetSelected(false, true);
    }
}

void CInstallerWnd::Notify(NotifyEvent& msg) {
    // On focus entering edit_path the picker opens; the base Notify still runs afterwards for
    // every event.
    if (msg.strType == L"setfocus" && std::wstring(GetNotifySenderName(msg)) == L"edit_path") {
        OnBrowse();
        // The read-only path box must not keep the focus, or it would open the picker again.
        if (CControlUI* pBrowse = m_pm.FindByName(L"btn_browse")) m_pm.FocusControl(pBrowse);
    }
    WindowImplBase::Notify(msg);
}

// The base handler still runs after each click, whichever branch was taken.
void CInstallerWnd::OnButtonClick(NotifyEvent& msg) {
    const std::wstring strName = GetNotifySenderName(msg);
    if (strName == L"btn_install") {
        m_pFlow->OnClickInstall();
    } else if (strName == L"btn_browse") {
        OnBrowse();
    } else if (strName == L"btn_hide") {
        SendMsg(kMsgSysCommand, kSysCommandMinimize, 0);
    } else if (strName == L"btn_start") {
        m_pFlow->OnStartProduct();
    } else if (strName == L"btn_lisence") {
        OnLicence();
    }
    WindowImplBase::OnButtonClick(msg);
}

void CInstallerWnd::OnSelectChanged(NotifyEvent& msg) {
    const std::wstring strName = GetNotifySenderName(msg);
    // Both names are checked independently; any other sender is ignored.
    if (strName == L"chk_fold") m_pFlow->OnFoldChanged();
    if (strName == L"chk_agree") m_pFlow->OnAgreeChanged();
}

void CInstallerWnd::OnTextChanged(NotifyEvent& msg) {
    // Any edit of the path clears the flow's tip text.
    if (std::wstring(GetNotifySenderName(msg)) == L"edit_path") m_pFlow->SetTip(L"");
}

void CInstallerWnd::OnBrowse() {
    std::wstring strChosen;
    // The hold on the step queue spans the whole picker call and ends when OnBrowse returns, on
    // either path.
    CUiStepHold hold(*m_pSteps);
    // A cancelled picker leaves the path and the tip as they were.
    if (!PickFolder(GetHost(), m_pFlow->GetPathText(), strChosen)) return;
    // An empty answer stays empty: Install then names the path invalid.
    m_pFlow->SetPathText(strChosen);
    m_pFlow->SetTip(L"");
}

void CInstallerWnd::OnLicence() { m_pServices->ShellOpen(m_language.GetLicenceUrl()); }

// A true answer from OnCloseRequest lets the close go on; false marks the message handled and the
// window stays.
intptr_t CInstallerWnd::OnWmClose(const HostMessage& msg, bool& bHandled) {
    // Not handled lets the default processing destroy the window.
    bHandled = !m_pFlow->OnCloseRequest(msg.wParam);
    return 0;
}

// The flow is shut down before the quit is posted; bHandled stays false so the framework's own
// destroy handling also runs.
intptr_t CInstallerWnd::OnWmDestroy(const HostMessage&, bool& bHandled) {
    m_pFlow->Shutdown();
    GetMessageLoop().PostQuit(kQuitCode);
    bHandled = false;
    return 0;
}

intptr_t CInstallerWnd::OnOtherMessage(const HostMessage& msg, bool& bHandled) {
    // Only the window's own two timers are taken; the framework's go on to the manager.
    bHandled = msg.nMessage == kMsgTimer && m_pFlow->OnTimer(msg.nTimerId);
    return 0;
}

int CInstallerWnd::ShowMessage(MessageBoxParams& params) {
    // Every message box is owned by the host window, whatever owner the caller set.
    params.pOwner = GetHost();
    return ShowMessageBox(params);
}

// Returns false when there is no host, so the flow can tell that the timer was not started.
bool CInstallerWnd::SetWindowTimer(std::uint32_t nTimerId, std::uint32_t nElapseMs) {
    IWindowHost* pHost = GetHost();
    return pHost != nullptr && pHost->SetHostTimer(nTimerId, nElapseMs);
}

void CInstallerWnd::KillWindowTimer(std::uint32_t nTimerId) {
    if (IWindowHost* pHost = GetHost()) pHost->KillHostTimer(nTimerId);
}

void CInstallerWnd::PostCloseWithoutQuestion() { Close(CInstallFlow::kCloseWithoutQuestion); }

// Only a hidden window is shown; on a visible one the call changes nothing.
void CInstallerWnd::ShowIfHidden() {
    IWindowHost* pHost = GetHost();
    if (pHost != nullptr && !pHost->IsVisible()) ShowWindow(true, true);
}

// Width is kept and height changes by nDelta: a 400 by 300 client with nDelta -120 becomes 400 by
// 180.
void CInstallerWnd::ResizeClientHeightBy(int nDelta) {
    IWindowHost* pHost = GetHost();
    if (pHost == nullptr) return;
    const RECT rc = pHost->GetClientArea();
    ResizeClient(rc.right - rc.left, rc.bottom - rc.top + nDelta);
}
