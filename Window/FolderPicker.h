#pragma once
// The folder chooser behind the Browse button: the desktop's own chooser, run as the desktop user
// who started the installer, when one is present; otherwise a small modal chooser of our own.
#include <string>

namespace platform {
class IWindowHost;
}

// Shows the chooser over pOwner, starting at strInitial. True with the chosen folder in
// strChosen; false when the user cancelled (strChosen is then left as it was).
bool PickFolder(platform::IWindowHost* pOwner, const std::wstring& strInitial, std::wstring& strChosen);
