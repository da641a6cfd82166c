// Opens the sample window and runs it until it is closed. The language comes from the
// environment (LC_ALL, LC_MESSAGES, LANG); Arabic gives the mirrored skin and message box.
#include <cstdio>
#include <string>

#include "SampleWindow.h"
#include "platform/SystemInfo.h"
#include "platform/x11/X11Diagnostics.h"
#include "ui/core/UIManager.h"

namespace {

// Arabic is the one right-to-left language of the pack; its primary language number is 1.
bool IsRightToLeftLanguage(int nLanguageId)
{
    return (nLanguageId & 0x3FF) == 0x01;
}

const char kModuleTag = 0;

}  // namespace

int main()
{
    CUIManager::SetInstance(&kModuleTag);
    CSampleWindow window(IsRightToLeftLanguage(platform::UserInterfaceLanguageId()));
    const uint32_t dwStyle = kWindowStylePopup | kWindowStyleClipSiblings | kWindowStyleClipChildren |
                             kWindowStyleCaption | kWindowStyleSysMenu;
    if (window.Create(nullptr, CSampleWindow::kTitle, dwStyle, 0) == nullptr) {
        std::fprintf(stderr, "sample_window: the window cannot be made (is DISPLAY set?)\n");
        return 2;
    }
    window.SetIcon(101);
    window.CenterWindow();
    const intptr_t nResult = window.ShowModal();
    std::printf("closed %ld\n", static_cast<long>(nResult));
    // A protocol error means a wrong request somewhere in the framework: say so and fail.
    for (const std::string& strError : platform::x11::X11ErrorTexts()) {
        std::fprintf(stderr, "X error: %s\n", strError.c_str());
    }
    return platform::x11::X11ErrorCount() == 0 ? 0 : 3;
}
