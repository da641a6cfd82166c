// Stands in for the folder chooser until it lands: every pick is cancelled. Weak, so that the
// real chooser's definition takes its place as soon as both are linked.
#include "Window/FolderPicker.h"
#include "platform/Portability.h"

NORVANE_WEAK bool PickFolder(platform::IWindowHost*, const std::wstring&, std::wstring&) { return false; }
