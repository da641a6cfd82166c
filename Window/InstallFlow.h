#pragma once
// The install flow of the installer window: the window's states and their entry actions, the
// Install click with its path check, the install check, the download with its Abort, Retry,
// Ignore choice, the setup run with its progress file, the finished page, the close question
// and the window's two timers. It runs on the UI thread; its workers hand every step that
// touches the window back to it through a CUiStepQueue.
#include <cstdint>
#include <memory>
#include <string>

#include "Window/BannerCarousel.h"
#include "Window/TaskbarProgress.h"
#include "platform/MessageBox.h"

class CUIManager;
class CUiStepQueue;
class IInstallServices;
class LanguageManager;

enum WindowState {
    kWindow_None = -1,
    kWindow_Init = 0,
    kWindow_Downloading = 1,
    kWindow_Installing = 2,
    kWindow_Finish = 3,
};

const char* WindowStateName(int nState);

// What the flow needs of its window beyond the control tree.
class IInstallFlowWindow {
public:
    virtual ~IInstallFlowWindow() = default;
    // A modal message box owned by the window; answers one of platform::kMessageBox*.
    virtual int ShowMessage(platform::MessageBoxParams& params) = 0;
    virtual bool SetWindowTimer(std::uint32_t nTimerId, std::uint32_t nElapseMs) = 0;
    virtual void KillWindowTimer(std::uint32_t nTimerId) = 0;
    // Closes the window later, without the close question.
    virtual void PostCloseWithoutQuestion() = 0;
    // Shows the window again when it is hidden; a minimised window stays as it is.
    virtual void ShowIfHidden() = 0;
    // Keeps the width and changes the client area's height by nDelta pixels.
    virtual void ResizeClientHeightBy(int nDelta) = 0;
};

struct InstallFlowSettings {
    std::wstring strWorkFolder;    // ends in a separator
    std::wstring strInstallPath;   // the default folder, ends in a separator
    std::wstring strDownloadUrl;
    // What the product pack says the setup is (size in bytes, SHA-256), as it stands; may be empty.
    std::wstring strExpectedSize;
    std::wstring strExpectedSha256;
    std::wstring strProgressFile;
    int nDownloadRatio = 80;
    int nReadFileTimeout = 1500;
};

class CInstallFlow {
public:
    static constexpr std::uint32_t kBannerTimerId = 11;
    static constexpr std::uint32_t kProgressTimerId = 12;
    static constexpr std::uint32_t kBannerIntervalMs = 5000;
    // wParam of a close request that closes without the question.
    static constexpr std::uintptr_t kCloseWithoutQuestion = 1000;
    // The longest the finished page waits for the analytics collector.
    static constexpr int kFinishEventTimeoutMs = 3000;
    // The pause before the installed page is opened.
    static constexpr int kFinishPauseMs = 1000;
    // The custom area's height, added to the window when it unfolds.
    static constexpr int kCustomAreaHeight = 75;

    CInstallFlow(CUIManager& pm, IInstallFlowWindow& window, const LanguageManager& language,
                 std::shared_ptr<IInstallServices> pServices, std::shared_ptr<CUiStepQueue> pSteps);
    ~CInstallFlow();
    CInstallFlow(const CInstallFlow&) = delete;
    CInstallFlow& operator=(const CInstallFlow&) = delete;

    void Configure(const InstallFlowSettings& settings);
    const InstallFlowSettings& Settings() const { return m_settings; }

    int GetState() const { return m_nState; }
    void UpdateWindowSate(WindowState state);

    // Reactions on the UI thread.
    void OnClickInstall();
    void OnStartProduct();
    void SetTip(const std::wstring& strText);
    // "Customize Installation" folded or unfolded: the custom area and the window's height.
    void OnFoldChanged();
    // The agreement box enables Install.
    void OnAgreeChanged();
    // The folder shown in the path box (the box itself when the skin has one); the install
    // path is taken from it by the next Install click.
    void SetPathText(const std::wstring& strFolder);
    std::wstring GetPathText() const;
    // Timer 11 rotates the banners, 12 reads the setup's progress; false for any other id.
    bool OnTimer(std::uint32_t nTimerId);
    // True when the window may close now (after the question where one is asked).
    bool OnCloseRequest(std::uintptr_t wParam);
    // The window is closing for good: no timer or worker step reaches it afterwards.
    void Shutdown();

    // A message box with the window's caption and reading direction; worker steps wait while
    // it is open.
    int AskUser(const std::wstring& strText, platform::MessageBoxButtons buttons, platform::MessageBoxIcon icon);

    bool StartDownload(const std::wstring& strUrl, const std::wstring& strSavePath);
    void SetProgress(int nPercent);
    void ReadProgressFile();
    void CleanUpSetup();

    // Worker steps, carried out on the UI thread.
    void OnDownloadProgress(std::int64_t nReceived, std::int64_t nTotal);
    void OnDownloadEnd(int nResult, std::int64_t nSetupSize);
    void ShowStorageMessage(std::int64_t nRequiredMB);
    void OnSetupNotStarted();
    void OnSetupFinishedPause();

    std::int64_t LastDownloadCount() const { return m_nLastDownloadCount; }
    CTaskbarProgress& Taskbar() { return m_taskbar; }
    CBannerCarousel& Banners() { return m_banners; }
    std::wstring SetupPath() const;

private:
    void DownloadSuccess();
    void DownloadFailed(int nResult);
    void StartInstallExe();
    void InstallExeFinish();
    void EnterState(WindowState state);
    bool StopRunningProduct();
    void StartInstallCheck();
    void ReturnHome();
    std::wstring DownloadFailureText(int nResult) const;

    CUIManager& m_pm;
    IInstallFlowWindow& m_window;
    const LanguageManager& m_language;
    std::shared_ptr<IInstallServices> m_pServices;
    std::shared_ptr<CUiStepQueue> m_pSteps;
    InstallFlowSettings m_settings;
    std::wstring m_strPathText;
    int m_nState = kWindow_None;
    std::int64_t m_nLastDownloadCount = 0;
    bool m_bCloseQuestionOpen = false;
    bool m_bShutDown = false;
    CTaskbarProgress m_taskbar;
    CBannerCarousel m_banners;
};
