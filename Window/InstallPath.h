#pragma once
// The install folder as the path box gives it, and whether the product can be installed there.
#include <string>

// The box's text with a separator at its end; an empty text stays empty (no folder chosen is
// not the root folder).
std::wstring InstallPathFromBox(const std::wstring& strBoxText);

// False for an empty or relative path, a path holding a double quote or a control character
// (the setup's command line quotes the folder), a path naming something that is not a folder,
// and a path whose parent folder does not exist. A missing last folder under an existing
// parent is fine: the setup creates it.
bool IsInstallPathUsable(const std::wstring& strInstallPath);
