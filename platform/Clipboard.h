#pragma once
// Text exchanged with other programs through the desktop's clipboard. The desktop keeps two
// selections: the clipboard proper (copy, cut, paste) and the primary selection (whatever
// text was last selected, pasted with the middle button). Offered text stays available to
// others until another program takes the selection over. Without a desktop the text is kept
// within this program only.
//
// Threading: the UI thread only.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

enum class ClipboardSelection { kClipboard, kPrimary };

// At most this long is waited for another program's answer.
constexpr uint32_t kClipboardWaitMs = 1000;
// Larger answers are refused whole (no piecewise transfers).
constexpr size_t kClipboardMaxBytes = 1024 * 1024;

// Offers the text; false when the selection could not be taken.
bool OfferClipboardText(ClipboardSelection selection, const std::wstring& strText);

// The selection's text as its holder gives it; false (and an empty text) when nobody holds
// it, it holds no text, the answer does not come in time, or it is too large or malformed.
bool FetchClipboardText(ClipboardSelection selection, std::wstring& strText, uint32_t nWaitMs = kClipboardWaitMs,
                        size_t nMaxBytes = kClipboardMaxBytes);

// True while this program holds the selection.
bool OwnsClipboardSelection(ClipboardSelection selection);

}  // namespace platform
