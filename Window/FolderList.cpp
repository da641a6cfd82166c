/*
 * Lists a folder's sub-folders for the installer's own chooser and keeps the navigation state
 * around that list. Every move into another folder goes through Load, which replaces the path, the
 * names, the selection and the scroll position together, and only when the listing succeeded.
 * Selection changes go through Select, which clamps the index and then scrolls the selection into
 * view.
 */
#include "Window/FolderList.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "platform/Path.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

bool IsShowableName(const std::string& strName, std::wstring& strWide) {
    if (strName.empty() || strName[0] == '.') return false;
    strWide = platform::Utf8ToWide(strName);
    // Same test as for a chooser answer: a U+FFFD that does not survive the round trip back to the
    // name marks bytes that are not UTF-8.
    if (strWide.find(L'\xFFFD') != std::wstring::npos && platform::WideToUtf8(strWide) != strName) return false;
    return std::none_of(strWide.begin(), strWide.end(),
                        [](wchar_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); });
}

bool LessIgnoringCase(const std::wstring& a, const std::wstring& b) {
    // std::towlower follows the current C locale, so the case-blind order of non-ASCII names
    // depends on it.
    const auto lower = [](wchar_t ch) { return std::towlower(static_cast<wint_t>(ch)); };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](wchar_t x, wchar_t y) { return lower(x) < lower(y); });
}

bool IsFolder(const std::wstring& strPath) {
    std::error_code error;
    // The error_code overload does not throw; a missing or unreadable path counts as not a folder.
    return fs::is_directory(fs::path(platform::WideToUtf8(strPath)), error);
}

std::wstring ParentOf(const std::wstring& strFolder) {
    const std::size_t nLast = strFolder.find_last_of(platform::kPathSeparator);
    // No separator, or only the leading one, gives the root: "/a" gives "/", and "/a/b" gives
    // "/a".
    if (nLast == std::wstring::npos || nLast == 0) return std::wstring(1, platform::kPathSeparator);
    return strFolder.substr(0, nLast);
}

std::wstring WithoutTrailingSeparators(std::wstring strPath) {
    while (strPath.size() > 1 && strPath.back() == platform::kPathSeparator) strPath.pop_back();
    return strPath;
}

}  // namespace

bool ListSubFolders(const std::wstring& strFolder, std::vector<std::wstring>& names) {
    names.clear();
    std::error_code error;
    fs::directory_iterator it(fs::path(platform::WideToUtf8(strFolder)), fs::directory_options::skip_permission_denied,
                              error);
    if (error) return false;
    // The cap counts entries in the order the directory yields them, before sorting; an error
    // while stepping ends the listing, but what was gathered is still sorted and true is returned.
    for (const fs::directory_iterator end; it != end && names.size() < kMaxListedFolders; it.increment(error)) {
        if (error) break;
        std::error_code typeError;
        if (!it->is_directory(typeError)) continue;
        std::wstring strName;
        if (IsShowableName(it->path().filename().native(), strName)) names.push_back(strName);
    }
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return true;
}

CFolderList::CFolderList(const std::wstring& strStart, int nVisibleRows) : m_nVisibleRows(std::max(1, nVisibleRows)) {
    std::wstring strFolder = WithoutTrailingSeparators(strStart);
    // An empty or relative start is replaced by the root, then the path is cut back one segment at
    // a time to the nearest existing folder.
    if (strFolder.empty() || strFolder[0] != platform::kPathSeparator) strFolder = std::wstring(1, platform::kPathSeparator);
    while (!IsFolder(strFolder) && strFolder.size() > 1) strFolder = ParentOf(strFolder);
    if (!Load(strFolder)) Load(std::wstring(1, platform::kPathSeparator));
}

std::wstring CFolderList::PathOf(int nIndex) const {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_names.size())) return m_strCurrent;
    // At the root no separator is added, so index 0 named "usr" gives "/usr" rather than "//usr";
    // an index out of range gives the current folder itself.
    return m_strCurrent.size() > 1 ? m_strCurrent + platform::kPathSeparator + m_names[static_cast<std::size_t>(nIndex)]
                                   : m_strCurrent + m_names[static_cast<std::size_t>(nIndex)];
}

void CFolderList::Select(int nIndex) {
    if (m_names.empty()) {
        m_nSelection = -1;
        return;
    }
    m_nSelection = std::clamp(nIndex, 0, static_cast<int>(m_names.size()) - 1);
    KeepSelectionVisible();
}

void CFolderList::MoveSelection(int nStep) {
    if (m_names.empty()) return;
    // From no selection, a positive step selects the first row and any other step the last.
    Select(m_nSelection < 0 ? (nStep > 0 ? 0 : static_cast<int>(m_names.size()) - 1) : m_nSelection + nStep);
}

void CFolderList::Scroll(int nRows) {
    // With 10 names and 4 rows the first visible row stays within 0..6; a list no longer than the
    // rows keeps it at 0.
    const int nLast = std::max(0, static_cast<int>(m_names.size()) - m_nVisibleRows);
    m_nFirstVisible = std::clamp(m_nFirstVisible + nRows, 0, nLast);
}

bool CFolderList::OpenSelected() {
    if (m_nSelection < 0) return false;
    return Open(PathOf(m_nSelection));
}

bool CFolderList::GoUp() {
    if (!CanGoUp()) return false;
    // The name of the folder being left, such as "u" from "/home/u", is looked up in the parent's
    // list; it is not selected when it is missing there, as it is when hidden, not showable or
    // beyond the cap.
    const std::wstring strLeft = m_strCurrent.substr(m_strCurrent.find_last_of(platform::kPathSeparator) + 1);
    if (!Load(ParentOf(m_strCurrent))) return false;
    const auto it = std::find(m_names.begin(), m_names.end(), strLeft);
    if (it != m_names.end()) Select(static_cast<int>(it - m_names.begin()));
    return true;
}

bool CFolderList::Open(const std::wstring& strFolder) { return Load(WithoutTrailingSeparators(strFolder)); }

bool CFolderList::Load(const std::wstring& strFolder) {
    std::vector<std::wstring> names;
    if (!ListSubFolders(strFolder, names)) return false;
    m_strCurrent = strFolder;
    m_names = std::move(names);
    m_nSelection = -1;
    m_nFirstVisible = 0;
    return true;
}

void CFolderList::KeepSelectionVisible() {
    if (m_nSelection < m_nFirstVisible) m_nFirstVisible = m_nSelection;
    // Selection 7 with first row 0 and 4 rows moves the first row to 4; Scroll(0) then clamps it
    // to the list.
    if (m_nSelection >= m_nFirstVisible + m_nVisibleRows) m_nFirstVisible = m_nSelection - m_nVisibleRows + 1;
    Scroll(0);
}
