#pragma once
// CInstallerWnd, the installer's only window: a fixed-size skinned window drawn by the framework
// from the skin archive compiled into the program. It binds the product's texts to the skin,
// answers the buttons, asks before it closes, and hosts the install flow.
#include <cstdint>
#include <memory>
#include <string>

#include "Window/InstallFlow.h"
#include "common/LanguageManager.h"
#include "ui/core/WindowImplBase.h"

class CUiStepQueue;
class IInstallServices;

class CInstallerWnd : public WindowImplBase, public IInstallFlowWindow {
public:
    // The private message that runs the workers' steps on the UI thread.
    static constexpr std::uint32_t kRunStepsMessage = platform::kMsgApp + 0x20;
    static constexpr int kIconResourceId = 101;
    static constexpr int kSkinResourceId = 104;
    static constexpr int kDomainResourceId = 106;
    // The exit code the window's destruction asks the loop for.
    static constexpr int kQuitCode = 18;

    explicit CInstallerWnd(std::shared_ptr<IInstallServices> pServices = nullptr);
    ~CInstallerWnd() override;

    CInstallFlow& Flow() { return *m_pFlow; }
    const LanguageManager& Language() const { return m_language; }

    void Notify(NotifyEvent& msg) override;
    const NotifyMap* GetNotifyMap() const override;
    static const NotifyMap& InstallerNotifyMap();

    // IInstallFlowWindow.
    int ShowMessage(platform::MessageBoxParams& params) override;
    bool SetWindowTimer(std::uint32_t nTimerId, std::uint32_t nElapseMs) override;
    void KillWindowTimer(std::uint32_t nTimerId) override;
    void PostCloseWithoutQuestion() override;
    void ShowIfHidden() override;
    void ResizeClientHeightBy(int nDelta) override;

protected:
    const wchar_t* ClassName() const override { return L"InstallerMainFrame"; }
    intptr_t OnMessage(const platform::HostMessage& msg) override;
    void OnSkinReady() override;
    void OnButtonClick(NotifyEvent& msg) override;
    CUIString SkinFolder() const override;
    CUIString SkinFile() const override;
    SkinSourceType SkinSourceKind() const override { return kSkinFromZipResource; }
    CUIString SkinZipName() const override;
    int SkinResourceId() const override { return kSkinResourceId; }
    intptr_t OnWmClose(const platform::HostMessage& msg, bool& bHandled) override;
    intptr_t OnWmDestroy(const platform::HostMessage& msg, bool& bHandled) override;
    intptr_t OnOtherMessage(const platform::HostMessage& msg, bool& bHandled) override;

    void OnSelectChanged(NotifyEvent& msg);
    void OnTextChanged(NotifyEvent& msg);

private:
    void InitWindow();
    void InitData();
    void LoadDomainFile();
    void BindControls();
    void OnBrowse();
    void OnLicence();

    std::shared_ptr<IInstallServices> m_pServices;
    std::shared_ptr<CUiStepQueue> m_pSteps;
    LanguageManager m_language;
    std::wstring m_strWorkFolder;
    std::unique_ptr<CInstallFlow> m_pFlow;
};
