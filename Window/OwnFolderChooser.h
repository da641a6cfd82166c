#pragma once
// The installer's own modal folder chooser, for desktops without a chooser program: the
// current folder on top, the folders in it as a list, Up, OK and Cancel. OK answers the
// current folder. Keyboard: Tab and Shift+Tab move between list and buttons; in the list the
// arrow keys, Page Up/Down, Home and End select, Enter or Right opens the selected folder,
// Backspace or Left goes up; Enter and Space press a focused button; Escape cancels.
#include <string>

#include "platform/GraphicsTypes.h"

namespace platform {
class IWindowHost;
}

struct OwnFolderChooserParams {
    std::wstring strTitle;
    std::wstring strInitial;
    std::wstring strOk = L"OK";
    std::wstring strCancel = L"Cancel";
    std::wstring strUp = L"Up";
    bool bRightToLeft = false;
    platform::IWindowHost* pOwner = nullptr;  // centred on it and disabled while the chooser is up
};

// Where things are in the chooser's window (client coordinates), mirrored right to left.
struct OwnFolderChooserLayout {
    SIZE szWindow{};
    RECT rcCaption{};
    RECT rcPath{};
    RECT rcUp{};
    RECT rcList{};
    int nRowHeight = 0;
    RECT rcOk{};
    RECT rcCancel{};
};
OwnFolderChooserLayout LayoutOwnFolderChooser(bool bRightToLeft);

// Shows the chooser and waits for it; true with the folder when OK was chosen.
bool ShowOwnFolderChooser(const OwnFolderChooserParams& params, std::wstring& strChosen);
