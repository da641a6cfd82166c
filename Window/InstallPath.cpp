/*
 * InstallPathFromBox only adds a trailing separator to a non-empty text. IsInstallPathUsable
 * checks the leading separator and the characters first, then strips trailing separators, converts
 * the folder to UTF-8 for the file system calls, and checks the folder itself or, when it does not
 * exist, its parent.
 */
#include "Window/InstallPath.h"

#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Text.h"

namespace {

bool HoldsUnsafeCharacter(const std::wstring& strPath) {
    for (wchar_t ch : strPath) {
        // Everything below 0x20 and 0x7F count as control characters.
        if (ch == L'"' || ch < 0x20 || ch == 0x7F) return true;
    }
    return false;
}

std::wstring WithoutTrailingSeparators(std::wstring strPath) {
    while (strPath.size() > 1 && platform::IsPathSeparator(strPath.back())) strPath.pop_back();
    return strPath;
}

// Both separators count; a path with none has no parent (empty), and "/x" has the root "/" as its
// parent.
std::wstring ParentOf(const std::wstring& strPath) {
    const std::size_t nLast = strPath.find_last_of(L"/\\");
    if (nLast == std::wstring::npos) return {};
    if (nLast == 0) return strPath.substr(0, 1);
    return strPath.substr(0, nLast);
}

}  // namespace

std::wstring InstallPathFromBox(const std::wstring& strBoxText) {
    if (strBoxText.empty()) return {};
    return platform::WithTrailingSeparator(strBoxText);
}

bool IsInstallPathUsable(const std::wstring& strInstallPath) {
    // A separator at the front is what makes a path absolute here.
    if (strInstallPath.empty() || strInstallPath.front() != platform::kPathSeparator) return false;
    if (HoldsUnsafeCharacter(strInstallPath)) return false;
    const std::wstring strFolder = WithoutTrailingSeparators(strInstallPath);
    const std::string strNarrow = platform::WideToUtf8(strFolder);
    if (platform::Exists(strNarrow)) return platform::IsFolder(strNarrow);
    const std::wstring strParent = ParentOf(strFolder);
    return !strParent.empty() && platform::IsFolder(platform::WideToUtf8(strParent));
}
