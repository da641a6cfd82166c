#include "Window/StartUp.h"

#include <cstdint>
#include <cstdio>
#include <mutex>

#include "Window/InstallerWnd.h"
#include "Window/ResourcePack.h"
#include "common/LanguageManager.h"
#include "common/SystemQueries.h"
#include "log/Log.h"
#include "platform/BrokenPipe.h"
#include "platform/Elevation.h"
#include "platform/FileCreationMask.h"
#include "platform/SingleInstance.h"
#include "platform/Text.h"

namespace {

constexpr int kExitAnotherInstance = -1;
constexpr int kExitNoRights = 1;
constexpr int kExitUnusableName = 1;
constexpr int kExitNoWindow = 1;
constexpr const wchar_t* kLogFileName = L"norvane_down.log";

constexpr std::uint32_t kInstallerWindowStyle = kWindowStylePopup | kWindowStyleVisible | kWindowStyleClipSiblings |
                                                kWindowStyleClipChildren | kWindowStyleCaption | kWindowStyleSysMenu;

// Creates the window, centres it and runs the program's main loop until the window is gone.
int RunInstallerWindow() {
    // The framework's handle of the program; only its presence matters here.
    static const char kModule = 0;
    CUIManager::SetInstance(&kModule);
    CUIManager::SetResourcePath(CUIManager::GetInstancePath());
    CInstallerWnd window;
    if (window.Create(nullptr, L"", kInstallerWindowStyle, 0) == nullptr) {
        LOG_INFO("ERR:the installer window could not be made (no display?)");
        std::fputs("Norvane Vellumpod Setup needs a graphical display to show its window.\n", stderr);
        return kExitNoWindow;
    }
    window.CenterWindow();
    // The loop's own code is not the program's: a window that is gone after a normal run ends
    // the program with 0.
    window.ShowModal();
    return 0;
}

}  // namespace

std::wstring InstanceNameOfPath(const std::wstring& modulePath) {
    return GetBaseNameOfPath(modulePath);
}

LanguageManager& InstallerLanguage() {
    static LanguageManager languages;
    return languages;
}

const std::wstring& PrepareWorkFolder() {
    static std::wstring workFolder;
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        workFolder = GetWorkFolder();
        if (workFolder.empty()) return;  // refused by RunInstaller; never a relative "Log" or "language"
        InitLog(kLogFileName, (workFolder + L"Log").c_str());
        PrepareLanguage(workFolder, InstallerLanguage());
    });
    return workFolder;
}

int RunInstaller() {
    // Before the first file is made and before any thread runs.
    platform::FixFileCreationMask();
    platform::IgnoreBrokenPipes();
    UseMessageBoxForAsserts();
    const std::wstring modulePath = GetModulePath();
    // An empty base name or "." or ".." would make the work folder a shared folder such as /opt.
    if (GetWorkFolder().empty()) {
        std::fprintf(stderr,
                     "Norvane Vellumpod Setup cannot run under the file name \"%s\": the name gives no folder of "
                     "its own.\nRename the file, for example to norvane-setup, and start it again.\n",
                     platform::WideToUtf8(GetFileNameOfPath(modulePath)).c_str());
        return kExitUnusableName;
    }
    const std::string instanceName = platform::WideToUtf8(InstanceNameOfPath(modulePath));
    if (!platform::IsElevated()) {
        // A second copy ends at once, as it would once elevated, without asking for a password first.
        if (platform::IsInstanceNameHeld(instanceName)) return kExitAnotherInstance;
        platform::RelaunchElevated(platform::WideToUtf8(modulePath));
        std::fputs("Norvane Vellumpod Setup needs administrator rights to install for all users.\n"
                   "Start it again with sudo, or as root.\n",
                   stderr);
        return kExitNoRights;
    }
    if (!platform::AcquireInstanceName(instanceName)) return kExitAnotherInstance;
    const std::wstring& workFolder = PrepareWorkFolder();
    std::printf("log: %s\n", platform::WideToUtf8(workFolder + L"Log/" + kLogFileName).c_str());
    std::fflush(stdout);
    return RunInstallerWindow();
}
