/*
 * Sizes and places every part of the box from its text, caption and button captions, measured with
 * the box's own fonts. The width is the largest of what the text, the button row and the caption
 * need, clamped to 320..720. The height stacks the caption band, padding, the taller of icon and
 * text, padding and the button band. Positions are worked out left to right and mirrored at the
 * end for right-to-left boxes.
 */
#include <algorithm>

#include "platform/MessageBoxParts.h"
#include "platform/SystemInfo.h"
#include "platform/TextLayout.h"

namespace platform::messagebox {

namespace {

constexpr int kTextFontPx = 14;
constexpr int kCaptionFontPx = 13;
constexpr int kButtonFontPx = 13;

constexpr int kCaptionHeight = 32;
constexpr int kCaptionPadX = 12;
constexpr int kCloseWidth = 46;
constexpr int kPadX = 24;
constexpr int kPadTop = 20;
constexpr int kPadBottom = 24;
constexpr int kIconSize = 32;
constexpr int kIconGap = 16;
constexpr int kTextMaxWidth = 440;
constexpr int kButtonHeight = 30;
constexpr int kButtonMinWidth = 92;
constexpr int kButtonPadX = 18;
constexpr int kButtonGap = 10;
constexpr int kBandPadX = 16;
constexpr int kBandPadY = 13;
constexpr int kMinWidth = 320;
constexpr int kMaxWidth = 720;

RECT Mirrored(const RECT& rc, int nWidth) {
    return RECT{nWidth - rc.right, rc.top, nWidth - rc.left, rc.bottom};
}

}  // namespace

// The three fonts share the stock interface face and differ only in pixel size; each handle is
// deleted once in the destructor, which is why copying is forbidden.
CBoxFonts::CBoxFonts() {
    const std::wstring strFace = GetStockGuiFontDesc().strFace;
    m_hText = CreateFontHandle(strFace.c_str(), kTextFontPx, false, false, false);
    m_hCaption = CreateFontHandle(strFace.c_str(), kCaptionFontPx, false, false, false);
    m_hButton = CreateFontHandle(strFace.c_str(), kButtonFontPx, false, false, false);
}

CBoxFonts::~CBoxFonts() {
    DeleteFontHandle(m_hText);
    DeleteFontHandle(m_hCaption);
    DeleteFontHandle(m_hButton);
}

int ResolveLanguage(const MessageBoxParams& params) {
    return params.nLanguageId ? params.nLanguageId : UserInterfaceLanguageId();
}

// CR LF and lone CR both become one LF, and trailing line breaks are dropped so they add no empty
// lines to the measured height: a, CR, LF, b, CR, LF becomes a, LF, b.
std::wstring NormalizedText(const std::wstring& strText) {
    std::wstring out;
    out.reserve(strText.size());
    for (size_t i = 0; i < strText.size(); ++i) {
        if (strText[i] == L'\r') {
            if (i + 1 < strText.size() && strText[i + 1] == L'\n') continue;
            out.push_back(L'\n');
            continue;
        }
        out.push_back(strText[i]);
    }
    while (!out.empty() && out.back() == L'\n') out.pop_back();
    return out;
}

MessageBoxLayout Layout(const MessageBoxParams& params, const CBoxFonts& fonts) {
    MessageBoxLayout layout;
    const int nLanguage = ResolveLanguage(params);
    const uint32_t dwReading = params.bRightToLeft ? DT_RTLREADING : 0;

    const std::wstring strText = NormalizedText(params.strText);
    // Word breaking wraps at 440 px and CalcTextRect fills in the height; the resulting width is
    // then capped at kMaxWidth - 2 * kPadX = 672. Empty text takes no room at all.
    RECT rcTextSize{0, 0, kTextMaxWidth, 0};
    if (!strText.empty()) {
        CalcTextRect(fonts.Text(), strText.c_str(), static_cast<int>(strText.size()), rcTextSize,
                     DT_WORDBREAK | DT_NOPREFIX | dwReading);
    } else {
        rcTextSize = RECT{};
    }
    const int nTextWidth = std::min(RectWidth(rcTextSize), kMaxWidth - 2 * kPadX);
    const int nTextHeight = RectHeight(rcTextSize);
    const bool bIcon = params.icon != MessageBoxIcon::kNone;
    const int nTextLeft = kPadX + (bIcon ? kIconSize + kIconGap : 0);

    const std::vector<int> answers = MessageBoxAnswers(params.buttons);
    std::vector<int> buttonWidths;
    int nButtonsWidth = 0;
    for (int nAnswer : answers) {
        const std::wstring strCaption = MessageBoxButtonCaption(nLanguage, nAnswer);
        const SIZE sz = MeasureTextLine(fonts.Button(), strCaption.c_str(), static_cast<int>(strCaption.size()));
        // Each button is its caption plus 18 px a side, never narrower than 92: a 40 px caption
        // gives 92, a 70 px one gives 106.
        buttonWidths.push_back(std::max(kButtonMinWidth, sz.cx + 2 * kButtonPadX));
        nButtonsWidth += buttonWidths.back();
    }
    // MessageBoxAnswers never returns an empty list, so the gap count cannot wrap.
    nButtonsWidth += kButtonGap * static_cast<int>(answers.size() - 1);

    const SIZE szCaption =
        MeasureTextLine(fonts.Caption(), params.strCaption.c_str(), static_cast<int>(params.strCaption.size()));
    const int nWidth = std::clamp(std::max({nTextLeft + nTextWidth + kPadX, nButtonsWidth + 2 * kBandPadX,
                                            kCaptionPadX + static_cast<int>(szCaption.cx) + kCloseWidth + kCaptionPadX}),
                                  kMinWidth, kMaxWidth);

    const int nContentTop = kCaptionHeight + kPadTop;
    const int nContentHeight = std::max(bIcon ? kIconSize : 0, nTextHeight);
    const int nBandTop = nContentTop + nContentHeight + kPadBottom;
    // E.g. with an icon and 17 px of text: content height 32, band top 32 + 20 + 32 + 24 = 108,
    // height 108 + 26 + 30 = 164; the text is centred beside the icon at 52 + 7 = 59.
    const int nHeight = nBandTop + 2 * kBandPadY + kButtonHeight;
    layout.szWindow = SIZE{nWidth, nHeight};

    // The 1 px insets keep the caption and band off the border Paint strokes round the whole box.
    layout.rcCaption = RECT{1, 1, nWidth - 1, kCaptionHeight};
    if (MessageBoxCancelAnswer(params.buttons)) layout.rcClose = RECT{nWidth - 1 - kCloseWidth, 1, nWidth - 1, kCaptionHeight};
    if (bIcon) {
        const int nIconTop = nContentTop;
        layout.rcIcon = RECT{kPadX, nIconTop, kPadX + kIconSize, nIconTop + kIconSize};
    }
    const int nTextTop = nContentTop + std::max(0, (nContentHeight - nTextHeight) / 2);
    layout.rcText = RECT{nTextLeft, nTextTop, nTextLeft + nTextWidth, nTextTop + nTextHeight};

    layout.rcButtonBand = RECT{1, nBandTop, nWidth - 1, nHeight - 1};
    // The row is right-aligned, 16 px from the right edge; mirroring later moves it to the left.
    int nX = nWidth - kBandPadX - nButtonsWidth;
    const int nButtonTop = nBandTop + kBandPadY;
    for (int nButtonWidth : buttonWidths) {
        layout.buttons.push_back(RECT{nX, nButtonTop, nX + nButtonWidth, nButtonTop + kButtonHeight});
        nX += nButtonWidth + kButtonGap;
    }

    // Mirroring maps x to width - x: in a 400 px box an icon at 24..56 moves to 344..376. The band
    // spans the width symmetrically, so it is left alone; an empty close rect stays empty.
    if (params.bRightToLeft) {
        layout.rcCaption = Mirrored(layout.rcCaption, nWidth);
        if (!IsRectEmpty(layout.rcClose)) layout.rcClose = Mirrored(layout.rcClose, nWidth);
        if (bIcon) layout.rcIcon = Mirrored(layout.rcIcon, nWidth);
        layout.rcText = Mirrored(layout.rcText, nWidth);
        for (RECT& rc : layout.buttons) rc = Mirrored(rc, nWidth);
    }
    return layout;
}

}  // namespace platform::messagebox

namespace platform {

// Builds temporary fonts so callers get the same measurements the window itself uses.
MessageBoxLayout LayoutMessageBox(const MessageBoxParams& params) {
    messagebox::CBoxFonts fonts;
    return messagebox::Layout(params, fonts);
}

}  // namespace platform
