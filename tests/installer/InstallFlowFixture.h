#pragma once
// The install flow on the installer's real skin and product pack, on a window without a display,
// with the world outside scripted: threads run at once on the calling thread, downloads replay
// a list of events, message boxes answer from a list.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Window/InstallFlow.h"
#include "Window/InstallServices.h"
#include "Window/UiStepQueue.h"
#include "common/LanguageManager.h"
#include "platform/MessageBox.h"
#include "tests/support/FakeWindowHost.h"
#include "ui/core/UIManager.h"

namespace installtest {

struct DownloadEventRecord {
    int nEvent;
    std::int64_t a;
    std::int64_t b;
};

class CScriptedServices : public IInstallServices {
public:
    bool StartThread(std::function<void()> work) override;
    void Pause(int nMilliseconds) override { nPausedMs += nMilliseconds; }
    std::int64_t GetRemoteFileSize(const std::wstring&) override { return nRemoteSize; }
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
    void CleanUpSetup(const std::wstring&, const std::wstring&) override { ++nCleanUps; }

    // Script.
    int nThreadsThatStart = 1000;
    bool bDeferThreads = false;
    // Work runs on real detached threads, as in the program.
    bool bRealThreads = false;
    std::int64_t nRemoteSize = 150ll << 20;
    bool bFreeKnown = true;
    std::int64_t nFreeMB = 100000;
    // One list per download call; a call beyond the lists completes the whole file.
    std::deque<std::vector<DownloadEventRecord>> downloadScripts;
    bool bSetupStarts = true;
    std::function<void()> onSetupRun;
    bool bProductRunning = false;

    // Records.
    std::vector<std::function<void()>> deferredThreads;
    int nThreadsStarted = 0;
    int nPausedMs = 0;
    std::vector<std::wstring> freeSpaceFolders;
    std::vector<HttpDownloadParam> downloads;
    std::vector<std::wstring> setupRuns;
    std::vector<std::int32_t> startedEvents;
    std::vector<std::int32_t> sentEvents;
    std::vector<int> sentEventTimeouts;
    std::vector<std::uint32_t> killed;
    std::vector<std::wstring> opened;
    std::vector<std::wstring> launched;
    std::vector<bool> launchedThroughShell;
    std::vector<std::wstring> createdFolders;
    std::vector<std::wstring> domainFiles;
    int nCleanUps = 0;
};

class CScriptedWindow : public IInstallFlowWindow {
public:
    int ShowMessage(platform::MessageBoxParams& params) override;
    bool SetWindowTimer(std::uint32_t nTimerId, std::uint32_t nElapseMs) override;
    void KillWindowTimer(std::uint32_t nTimerId) override;
    void PostCloseWithoutQuestion() override { ++nClosesPosted; }
    void ShowIfHidden() override { ++nShowRequests; }
    void ResizeClientHeightBy(int nDelta) override { nHeight += nDelta; }

    std::deque<int> answers;
    // Runs while the box is open, before it is answered.
    std::function<void()> whileOpen;
    std::vector<platform::MessageBoxParams> boxes;
    std::map<std::uint32_t, std::uint32_t> timers;
    std::vector<std::uint32_t> killedTimers;
    int nClosesPosted = 0;
    int nShowRequests = 0;
    int nHeight = 360;
};

class InstallFlowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();

    void SetUp() override;
    void TearDown() override;
    // Builds the skin and the flow for a locale; done by SetUp for English.
    void Start(const char* pLocale);
    void Stop();

    // Runs the worker steps waiting for the UI thread.
    void RunSteps() { pSteps->RunPending(); }
    void ClickInstall(const std::wstring& strFolder);
    CControlUI* Control(const wchar_t* pName) const { return manager->FindByName(pName); }
    std::wstring TextOf(const wchar_t* pName) const;
    int BarValue() const;
    int SelectedPage() const;
    bool IsFolded() const;

    std::wstring strWorkFolder;
    std::unique_ptr<testsupport::CFakeWindowHost> host;
    std::unique_ptr<CUIManager> manager;
    std::unique_ptr<platform::IWindowHostSink> sink;
    LanguageManager language;
    std::shared_ptr<CScriptedServices> pServices;
    std::shared_ptr<CUiStepQueue> pSteps;
    CScriptedWindow window;
    std::unique_ptr<CInstallFlow> flow;
    std::unique_ptr<INotifyUI> notifier;
    std::atomic<int> nWakeUps{0};
};

}  // namespace installtest
