// Stands in for the folder chooser until it lands: every pick is cancelled.
#include "Window/FolderPicker.h"

bool PickFolder(platform::IWindowHost*, const std::wstring&, std::wstring&) { return false; }
