/*
 * Computes the chooser's fixed 480 by 420 layout: a caption band, the path text with Up beside it,
 * a list sized to whole rows, and a bottom band holding OK and Cancel. Right to left mirrors the
 * path, Up, OK and Cancel; the caption and list span the width symmetrically and are left as they
 * are.
 */
#include "Window/OwnFolderChooser.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 420;
constexpr int kCaptionHeight = 40;
constexpr int kMargin = 16;
constexpr int kPathTop = 48;
constexpr int kButtonHeight = 30;
constexpr int kUpWidth = 72;
constexpr int kButtonWidth = 96;
constexpr int kRowHeight = 26;
constexpr int kBandHeight = 56;

// Reflects a rectangle across the window's vertical centre: Up at 392 to 464 becomes 16 to 88.
RECT Mirrored(const RECT& rc, bool bRightToLeft) {
    return bRightToLeft ? RECT{kWidth - rc.right, rc.top, kWidth - rc.left, rc.bottom} : rc;
}

}  // namespace

OwnFolderChooserLayout LayoutOwnFolderChooser(bool bRightToLeft) {
    OwnFolderChooserLayout layout;
    layout.szWindow = SIZE{kWidth, kHeight};
    layout.rcCaption = RECT{0, 0, kWidth, kCaptionHeight};
    const int nUpLeft = kWidth - kMargin - kUpWidth;
    layout.rcUp = Mirrored(RECT{nUpLeft, kPathTop, nUpLeft + kUpWidth, kPathTop + kButtonHeight}, bRightToLeft);
    layout.rcPath = Mirrored(RECT{kMargin, kPathTop, nUpLeft - 8, kPathTop + kButtonHeight}, bRightToLeft);
    const int nListTop = kPathTop + kButtonHeight + 10;
    const int nBandTop = kHeight - kBandHeight;
    // The list takes whole rows between its top and 10 pixels above the band, less 2 for its
    // border: (364 - 10 - 88 - 2) / 26 = 10 rows, so the list is 262 pixels high.
    const int nRows = (nBandTop - 10 - nListTop - 2) / kRowHeight;
    layout.nRowHeight = kRowHeight;
    layout.rcList = RECT{kMargin, nListTop, kWidth - kMargin, nListTop + nRows * kRowHeight + 2};
    const int nButtonTop = nBandTop + (kBandHeight - kButtonHeight) / 2;
    const int nCancelLeft = kWidth - kMargin - kButtonWidth;
    // OK sits 10 pixels before Cancel: Cancel spans 368 to 464 and OK 262 to 358, both from 377
    // down, centred in the band.
    const int nOkLeft = nCancelLeft - 10 - kButtonWidth;
    layout.rcCancel = Mirrored(RECT{nCancelLeft, nButtonTop, nCancelLeft + kButtonWidth, nButtonTop + kButtonHeight},
                               bRightToLeft);
    layout.rcOk = Mirrored(RECT{nOkLeft, nButtonTop, nOkLeft + kButtonWidth, nButtonTop + kButtonHeight}, bRightToLeft);
    return layout;
}
