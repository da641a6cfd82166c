#pragma once
// What the installer's own folder chooser shows: the current folder and the folders in it,
// with a selection and the first row on view. Kept apart from drawing so that it can be
// tested without a display.
#include <cstddef>
#include <string>
#include <vector>

// More folders than this in one folder are not listed (the rest stay reachable by their parent path).
constexpr std::size_t kMaxListedFolders = 5000;

class CFolderList {
public:
    // Opens strStart, or its nearest existing parent, or the root.
    explicit CFolderList(const std::wstring& strStart, int nVisibleRows);

    const std::wstring& Current() const { return m_strCurrent; }
    const std::vector<std::wstring>& Names() const { return m_names; }
    int Selection() const { return m_nSelection; }   // -1: none
    int FirstVisible() const { return m_nFirstVisible; }
    int VisibleRows() const { return m_nVisibleRows; }
    bool CanGoUp() const { return m_strCurrent.size() > 1; }

    // The full path of a listed folder.
    std::wstring PathOf(int nIndex) const;

    void Select(int nIndex);              // clamped to the list; keeps the selection on view
    void MoveSelection(int nStep);        // from no selection, a step down selects the first row
    void Scroll(int nRows);
    bool OpenSelected();                  // into the selected folder; false when none or unreadable
    bool GoUp();                          // to the parent; the folder left is selected there
    bool Open(const std::wstring& strFolder);

private:
    bool Load(const std::wstring& strFolder);
    void KeepSelectionVisible();

    std::wstring m_strCurrent;
    std::vector<std::wstring> m_names;
    int m_nSelection = -1;
    int m_nFirstVisible = 0;
    int m_nVisibleRows = 1;
};

// The folder's sub-folders whose names can be shown: valid UTF-8 without control characters,
// not hidden (no leading dot), sorted ignoring case. False when the folder cannot be read.
bool ListSubFolders(const std::wstring& strFolder, std::vector<std::wstring>& names);
