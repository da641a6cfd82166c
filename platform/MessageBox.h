#pragma once
// Our own modal message box, drawn with the render code: a caption, an icon, the text and a
// row of buttons. It blocks the calling thread until answered; the owner (a window of the same
// thread) takes no input meanwhile. Usable by keyboard: Tab, Shift+Tab and the arrow keys move
// the focus among the buttons, Enter and Space answer with the focused one, Escape answers
// Cancel where a cancel-like answer exists.
#include <string>
#include <vector>

#include "platform/GraphicsTypes.h"

namespace platform {

class IWindowHost;

enum class MessageBoxButtons { kOk, kOkCancel, kYesNo, kAbortRetryIgnore };

enum class MessageBoxIcon { kNone, kError, kWarning, kInformation, kQuestion };

// The answers, with the classic values.
constexpr int kMessageBoxFailed = 0;  // the box could not be shown
constexpr int kMessageBoxOk = 1;
constexpr int kMessageBoxCancel = 2;
constexpr int kMessageBoxAbort = 3;
constexpr int kMessageBoxRetry = 4;
constexpr int kMessageBoxIgnore = 5;
constexpr int kMessageBoxYes = 6;
constexpr int kMessageBoxNo = 7;

struct MessageBoxParams {
    std::wstring strText;     // lines separated by LF or CR LF
    std::wstring strCaption;
    MessageBoxButtons buttons = MessageBoxButtons::kOk;
    MessageBoxIcon icon = MessageBoxIcon::kNone;
    bool bRightToLeft = false;       // right-to-left reading, mirrored layout
    int nLanguageId = 0;             // button captions; 0 = the user interface language
    int nDefaultButton = 0;          // index of the button focused first
    IWindowHost* pOwner = nullptr;   // centred on it and disabled while the box is up
};

// Shows the box and waits for the answer (one of kMessageBox*).
int ShowMessageBox(const MessageBoxParams& params);

// The answers of a button set, in reading order.
std::vector<int> MessageBoxAnswers(MessageBoxButtons buttons);
// What Escape and the window's close button answer; 0 when the set has no cancel-like answer.
int MessageBoxCancelAnswer(MessageBoxButtons buttons);
// The caption of an answer's button in a language (a language id as the pack names them:
// 1033 English, 1025 Arabic, 1028 Chinese (Traditional), 1043 Dutch, 1036 French, 1031 German,
// 1045 Polish, 2070 / 1046 Portuguese, 3082 Spanish, 1053 Swedish; other ids of the same
// language share its captions; unknown languages get English).
std::wstring MessageBoxButtonCaption(int nLanguageId, int nAnswer);

// Where things go in a box, in client coordinates; mirrored for right-to-left.
struct MessageBoxLayout {
    SIZE szWindow;
    RECT rcCaption;               // the caption band, also the handle to move the box
    RECT rcClose;                 // the close button in the caption band; empty without a cancel-like answer
    RECT rcIcon;                  // empty without an icon
    RECT rcText;
    RECT rcButtonBand;            // the band that holds the buttons
    std::vector<RECT> buttons;    // one per answer of MessageBoxAnswers, in reading order
};
MessageBoxLayout LayoutMessageBox(const MessageBoxParams& params);

}  // namespace platform
