#include "tests/installer/InstallFlowFixture.h"

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "Window/ResourcePack.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "tests/support/ManagerSink.h"
#include "tests/support/Sandbox.h"
#include "ui/controls/UIOption.h"
#include "ui/controls/UIProgress.h"
#include "ui/controls/UITabLayout.h"
#include "ui/core/SkinBuilder.h"
#include "ui/core/UIControl.h"

namespace installtest {

namespace {

// The window's part of the notifications the flow raises on its own controls.
class CFlowNotifier : public INotifyUI {
public:
    // Holds a reference to the fixture's pointer, not to the flow itself, so after Stop or a
    // restart it sees null or the new flow.
    explicit CFlowNotifier(std::unique_ptr<CInstallFlow>& flow) : m_flow(flow) {}
    void Notify(NotifyEvent& msg) override
    {
        if (m_flow == nullptr || msg.strType != L"selectchanged" || msg.pSender == nullptr) return;
        if (msg.pSender->GetName() == L"chk_fold") m_flow->OnFoldChanged();
        if (msg.pSender->GetName() == L"chk_agree") m_flow->OnAgreeChanged();
    }

private:
    std::unique_ptr<CInstallFlow>& m_flow;
};

}  // namespace

bool CScriptedServices::StartThread(std::function<void()> work)
{
    // The counter rises only for started threads. With nThreadsThatStart = 1, the first call runs
    // its work and the second returns false without running anything.
    if (nThreadsStarted >= nThreadsThatStart) return false;
    ++nThreadsStarted;
    // Work either runs on a detached thread, is kept for the test to run later, or runs inline
    // before this returns.
    if (bRealThreads) {
        std::thread(std::move(work)).detach();
    } else if (bDeferThreads) {
        deferredThreads.push_back(std::move(work));
    } else {
        work();
    }
    return true;
}

bool CScriptedServices::GetFreeSizeMB(const std::wstring& strFolder, std::int64_t& nFree)
{
    // The folder is recorded even when the answer is a failure.
    freeSpaceFolders.push_back(strFolder);
    if (!bFreeKnown) return false;
    nFree = nFreeMB;
    return true;
}

bool CScriptedServices::Download(HttpDownloadParam& param, HttpDownloadCallback callback)
{
    downloads.push_back(param);
    std::vector<DownloadEventRecord> script;
    // Queued scripts are used front first, one per download. With none left, a default run is
    // played. For nRemoteSize = 1000 it reports the size, then 500 of 1000, then 1000 of 1000,
    // then a complete end.
    if (!downloadScripts.empty()) {
        script = downloadScripts.front();
        downloadScripts.pop_front();
    } else {
        script = {{kDownload_Start, 0, 0},
                  {kDownload_SizeKnown, nRemoteSize, 0},
                  {kDownload_Progress, nRemoteSize / 2, nRemoteSize},
                  {kDownload_Progress, nRemoteSize, nRemoteSize},
                  {kDownload_End, kDownload_Complete, 1}};
    }
    bool bComplete = false;
    for (const DownloadEventRecord& event : script) {
        callback(event.nEvent, event.a, event.b, param.pUserData);
        // The result follows the last end event; a script with no end event gives false.
        if (event.nEvent == kDownload_End) bComplete = event.a == kDownload_Complete;
    }
    return bComplete;
}

bool CScriptedServices::RunSilentSetup(const std::wstring& strSetupPath, const std::wstring& strInstallPath,
                                       const std::wstring& strProgressFile)
{
    // The three paths are joined with '|' so a test can compare a whole run as one string.
    setupRuns.push_back(strSetupPath + L"|" + strInstallPath + L"|" + strProgressFile);
    // The hook runs before the result is returned, so it can change state the flow will see next.
    if (onSetupRun) onSetupRun();
    return bSetupStarts;
}

bool CScriptedServices::StartUsageEvent(std::int32_t eventType)
{
    startedEvents.push_back(eventType);
    return true;
}

bool CScriptedServices::SendUsageEventWithin(std::int32_t eventType, int nTimeoutMs)
{
    sentEvents.push_back(eventType);
    sentEventTimeouts.push_back(nTimeoutMs);
    return true;
}

bool CScriptedServices::FindProcess(const std::wstring&, std::uint32_t& nProcessId)
{
    if (!bProductRunning) return false;
    // A fixed id lets tests look for it among the processes passed to KillProcess.
    nProcessId = 4242;
    return true;
}

bool CScriptedServices::KillProcess(std::uint32_t nProcessId)
{
    killed.push_back(nProcessId);
    return true;
}

int CScriptedServices::ShellOpen(const std::wstring& strTarget)
{
    opened.push_back(strTarget);
    return 0;
}

void CScriptedServices::LaunchProgram(const std::wstring& strPath, bool bThroughShell)
{
    launched.push_back(strPath);
    launchedThroughShell.push_back(bThroughShell);
}

bool CScriptedServices::CreateFolderTree(const std::wstring& strFolder)
{
    createdFolders.push_back(strFolder);
    return true;
}

void CScriptedServices::WriteDomainFile(const std::wstring& strDomain, const std::wstring& strInstallPath,
                                        const std::wstring& strProductSubFolder)
{
    domainFiles.push_back(strInstallPath + strProductSubFolder + L"=" + strDomain);
}

int CScriptedWindow::ShowMessage(platform::MessageBoxParams& params)
{
    boxes.push_back(params);
    if (whileOpen) {
        // The callback is moved out and cleared before it runs, so a message box it opens does not
        // run it a second time.
        auto run = std::move(whileOpen);
        whileOpen = nullptr;
        run();
    }
    // With no scripted answers left, the box reports failure.
    if (answers.empty()) return platform::kMessageBoxFailed;
    const int nAnswer = answers.front();
    answers.pop_front();
    return nAnswer;
}

bool CScriptedWindow::SetWindowTimer(std::uint32_t nTimerId, std::uint32_t nElapseMs)
{
    // Setting a timer again with the same id overwrites its interval.
    timers[nTimerId] = nElapseMs;
    return true;
}

void CScriptedWindow::KillWindowTimer(std::uint32_t nTimerId)
{
    timers.erase(nTimerId);
    // Every kill is recorded, even for an id that was never set.
    killedTimers.push_back(nTimerId);
}

void InstallFlowTest::SetUpTestSuite()
{
    // The 1 overwrites any value already set, so every run uses the test fonts.
    setenv("FONTCONFIG_FILE", testsupport::SourcePath("tests/data/fonts/fonts.conf").c_str(), 1);
    const auto bytes = platform::FindResource(platform::kResourceType_Zip, 104);
    ASSERT_FALSE(bytes.empty());
    CUIManager::SetResourceZipData(bytes.data(), bytes.size());
}

void InstallFlowTest::SetUp() { Start("en_US.UTF-8"); }

void InstallFlowTest::TearDown() { Stop(); }

void InstallFlowTest::Start(const char* pLocale)
{
    // Stopping first lets a test call Start again mid-test with another locale.
    Stop();
    // These variables would take precedence over LANG, so clearing them leaves LANG alone to
    // choose the language.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANGUAGE");
    setenv("LANG", pLocale, 1);
    strWorkFolder = L"/opt/norvane_down/flowtest/";
    // The work folder is emptied on each start, so files from an earlier start cannot influence
    // this one.
    std::filesystem::remove_all(platform::WideToUtf8(strWorkFolder));
    std::filesystem::create_directories(platform::WideToUtf8(strWorkFolder));
    language = LanguageManager();
    PrepareLanguage(strWorkFolder, language);
    language.SetDomain(L"com_id");

    host = std::make_unique<testsupport::CFakeWindowHost>();
    manager = std::make_unique<CUIManager>();
    sink = std::make_unique<testsupport::CManagerSink>(*manager);
    host->SetSink(sink.get());
    manager->BindWindow(host.get(), L"InstallerMainFrame");
    notifier = std::make_unique<CFlowNotifier>(flow);
    manager->AddListener(notifier.get());
    CSkinBuilder builder;
    // A right-to-left language loads the mirrored skin.
    CControlUI* pRoot = builder.Create(language.IsRightToLeft() ? L"skin_rtl.xml" : L"skin.xml", nullptr, manager.get());
    ASSERT_NE(pRoot, nullptr);
    ASSERT_TRUE(manager->AttachRoot(pRoot));

    window = CScriptedWindow();
    pServices = std::make_shared<CScriptedServices>();
    nWakeUps = 0;
    // The queue's wake-up callback only counts calls, so tests can see how often the flow asked to
    // be woken.
    pSteps = std::make_shared<CUiStepQueue>([this] { ++nWakeUps; });
    // The flow is built last because it refers to the manager, window, language, services and
    // queue.
    flow = std::make_unique<CInstallFlow>(*manager, window, language, pServices, pSteps);
    InstallFlowSettings settings;
    settings.strWorkFolder = strWorkFolder;
    settings.strInstallPath = L"/opt/";
    settings.strDownloadUrl = language.GetDownloadUrl();
    settings.strProgressFile = strWorkFolder + L"temp.progress";
    flow->Configure(settings);
    flow->UpdateWindowSate(kWindow_Init);
    flow->Taskbar().Attach(host->GetId());
}

void InstallFlowTest::Stop()
{
    // Deferred work and waiting steps hold the services and the queue themselves: let go of
    // them, as a program's finished threads and closed window do.
    if (pServices) pServices->deferredThreads.clear();
    // Closing the queue and dropping deferred work releases the shared objects they hold before
    // the flow goes.
    if (pSteps) pSteps->Close();
    // The flow is released first, while the manager it refers to still exists. The manager goes
    // next, before the notifier and sink it was given.
    flow.reset();
    manager.reset();
    notifier.reset();
    sink.reset();
    host.reset();
}

void InstallFlowTest::ClickInstall(const std::wstring& strFolder)
{
    flow->SetPathText(strFolder);
    flow->OnClickInstall();
}

std::wstring InstallFlowTest::TextOf(const wchar_t* pName) const
{
    CControlUI* pControl = Control(pName);
    // A missing control gives an empty text.
    return pControl == nullptr ? std::wstring() : std::wstring(pControl->GetText().GetData());
}

int InstallFlowTest::BarValue() const
{
    CControlUI* pBar = Control(L"progress_download");
    // A missing bar gives -1, which no progress value takes.
    return pBar == nullptr ? -1 : static_cast<CProgressUI*>(pBar->CastByName(L"Progress"))->GetValue();
}

int InstallFlowTest::SelectedPage() const
{
    // Assumes the skin has a control named "switch".
    return static_cast<CTabLayoutUI*>(Control(L"switch")->CastByName(L"TabLayout"))->GetSelectedIndex();
}

bool InstallFlowTest::IsFolded() const
{
    // The content counts as folded while chk_fold is not selected.
    return !static_cast<COptionUI*>(Control(L"chk_fold")->CastByName(L"Option"))->IsSelected();
}

}  // namespace installtest
