/*
 * Draws the whole box into a bitmap in one pass: background, caption text and close button, icon,
 * message text, button band and buttons, then the outer border last so nothing covers it.
 * Rectangles come from the layout, and the hover, press, focus and active looks from BoxState, so
 * painting decides nothing about position. Icons are built from shape tests rendered by a
 * 16-sample coverage fill, with glyphs drawn on top in a bold interface font.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/MessageBoxParts.h"

namespace platform::messagebox {

namespace {

constexpr uint32_t kBackground = 0xFFFFFFFF;
constexpr uint32_t kBorderActive = 0xFF6E6E6E;
constexpr uint32_t kBorderInactive = 0xFFAAAAAA;
constexpr uint32_t kTextColor = 0xFF1B1B1B;
constexpr uint32_t kCaptionInactive = 0xFF8A8A8A;
constexpr uint32_t kBand = 0xFFF3F3F3;
constexpr uint32_t kBandLine = 0xFFE1E1E1;
constexpr uint32_t kCloseHover = 0xFFE81123;
constexpr uint32_t kClosePressed = 0xFFF1707A;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kButtonFace = 0xFFFDFDFD;
constexpr uint32_t kButtonBorder = 0xFFC4C4C4;
constexpr uint32_t kButtonHoverFace = 0xFFE5F1FB;
constexpr uint32_t kButtonPressedFace = 0xFFCCE4F7;
constexpr uint32_t kAccent = 0xFF0067C0;
constexpr uint32_t kAccentDark = 0xFF004E92;

constexpr uint32_t kErrorRed = 0xFFD13438;
constexpr uint32_t kWarningAmber = 0xFFF7B500;
constexpr uint32_t kInfoBlue = 0xFF0067C0;

// Coverage-weighted OVER of a colour onto premultiplied pixels, sampled 4 × 4 per pixel so
// that round edges come out smooth.
void FillSmooth(CBitmap& bitmap, const RECT& rc, uint32_t dwColor, const std::function<bool(double, double)>& inside) {
    // inside gets coordinates relative to rc's top-left, sampled at sub-pixel centres 0.125,
    // 0.375, 0.625 and 0.875; the loops clip rc to the bitmap.
    constexpr int kSamples = 4;
    bitmap.BeginPixelAccess();
    uint32_t* pPixels = bitmap.Pixels();
    const int nStride = bitmap.StridePixels();
    const double dAlpha = ColorAlpha(dwColor) / 255.0;
    for (int y = std::max(0, rc.top); y < std::min(bitmap.Height(), static_cast<int>(rc.bottom)); ++y) {
        for (int x = std::max(0, rc.left); x < std::min(bitmap.Width(), static_cast<int>(rc.right)); ++x) {
            int nHits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double dx = x - rc.left + (sx + 0.5) / kSamples;
                    const double dy = y - rc.top + (sy + 0.5) / kSamples;
                    if (inside(dx, dy)) ++nHits;
                }
            }
            if (!nHits) continue;
            // Coverage scales the colour's alpha: 8 of 16 hits with an opaque colour gives 0.5, so
            // a red channel of 209 over white becomes round(104.5 + 127.5) = 232.
            const double dCover = dAlpha * nHits / (kSamples * kSamples);
            uint32_t& dwPixel = pPixels[y * nStride + x];
            auto blend = [&](int nShift, uint32_t nSource) {
                const double dDest = (dwPixel >> nShift) & 0xFF;
                return static_cast<uint32_t>(std::lround(nSource * dCover + dDest * (1.0 - dCover))) << nShift;
            };
            // The alpha channel blends toward 255, so covered pixels grow more opaque as the
            // colour channels are mixed in.
            dwPixel = blend(24, 0xFF) | blend(16, ColorRed(dwColor)) | blend(8, ColorGreen(dwColor)) |
                      blend(0, ColorBlue(dwColor));
        }
    }
    bitmap.EndPixelAccess();
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    // The projection onto the segment is clamped to its ends, so points past an end measure their
    // distance to that endpoint.
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const double ex = ax + t * dx - px, ey = ay + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

void PaintGlyph(CCanvas& canvas, const wchar_t* pGlyph, const RECT& rc, uint32_t dwColor, int nOffsetY) {
    // A bold font at five eighths of the rect height, 20 px for a 32 px icon, is made and deleted
    // on each call; nOffsetY shifts the centred glyph down.
    FontHandle hFont = CreateFontHandle(GetStockGuiFontDesc().strFace.c_str(), RectHeight(rc) * 5 / 8, true, false, false);
    RECT rcGlyph{rc.left, rc.top + nOffsetY, rc.right, rc.bottom + nOffsetY};
    canvas.DrawText(pGlyph, -1, rcGlyph, hFont, dwColor, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    DeleteFontHandle(hFont);
}

void PaintButton(CCanvas& canvas, const RECT& rc, const std::wstring& strCaption, FontHandle hFont, bool bFocus,
                 bool bHover, bool bPressed, bool bRightToLeft) {
    // Pressed wins over hover for the face colour.
    const uint32_t dwFace = bPressed ? kButtonPressedFace : bHover ? kButtonHoverFace : kButtonFace;
    canvas.FillRect(rc, dwFace);
    // Focused or pressed buttons get a 2 px accent frame, darker while pressed; the others get a 1
    // px border that turns accent on hover.
    if (bFocus || bPressed) {
        canvas.StrokeRect(rc, 2, bPressed ? kAccentDark : kAccent, PS_SOLID);
        // The dotted mark shows where Enter and Space go even when the colours are not seen.
        const RECT rcMark{rc.left + 4, rc.top + 4, rc.right - 4, rc.bottom - 4};
        canvas.StrokeRect(rcMark, 1, kTextColor, PS_DOT);
    } else {
        canvas.StrokeRect(rc, 1, bHover ? kAccent : kButtonBorder, PS_SOLID);
    }
    RECT rcText = rc;
    canvas.DrawText(strCaption.c_str(), static_cast<int>(strCaption.size()), rcText, hFont, kTextColor,
                    DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | (bRightToLeft ? DT_RTLREADING : 0));
}

void PaintClose(CCanvas& canvas, const RECT& rc, const BoxState& state) {
    // Hover and press fill the close rect red and turn the mark white; otherwise there is no fill
    // and the mark follows the active state.
    uint32_t dwMark = state.bActive ? kTextColor : kCaptionInactive;
    if (state.bPressedClose) {
        canvas.FillRect(rc, kClosePressed);
        dwMark = kWhite;
    } else if (state.bHoverClose) {
        canvas.FillRect(rc, kCloseHover);
        dwMark = kWhite;
    }
    const int cx = (rc.left + rc.right) / 2;
    const int cy = (rc.top + rc.bottom) / 2;
    constexpr int kHalf = 5;
    // The two diagonals cross at the rect's centre, reaching about 5 px out from it each way.
    canvas.DrawLine(POINT{cx - kHalf, cy - kHalf}, POINT{cx + kHalf + 1, cy + kHalf + 1}, 1, dwMark, PS_SOLID);
    canvas.DrawLine(POINT{cx + kHalf, cy - kHalf}, POINT{cx - kHalf - 1, cy + kHalf + 1}, 1, dwMark, PS_SOLID);
}

}  // namespace

void PaintIcon(CCanvas& canvas, MessageBoxIcon icon, const RECT& rc) {
    CBitmap& bitmap = canvas.Target();
    const double dSize = RectWidth(rc);
    // The disc is inset half a pixel: a 32 px icon gets radius 15.5 around (16, 16), so the shape
    // stays inside the rect.
    const double dRadius = dSize / 2 - 0.5;
    auto disc = [dSize, dRadius](double x, double y) {
        const double dx = x - dSize / 2, dy = y - dSize / 2;
        return dx * dx + dy * dy <= dRadius * dRadius;
    };
    switch (icon) {
        case MessageBoxIcon::kNone:
            return;
        case MessageBoxIcon::kError: {
            FillSmooth(bitmap, rc, kErrorRed, disc);
            // The white cross runs between 0.34 and 0.66 of the size, about 11 to 21 px on 32,
            // with a stroke a tenth of the size wide.
            const double a = dSize * 0.34, b = dSize * 0.66, dHalfWidth = dSize * 0.05;
            FillSmooth(bitmap, rc, kWhite, [=](double x, double y) {
                return SegmentDistance(x, y, a, a, b, b) <= dHalfWidth || SegmentDistance(x, y, b, a, a, b) <= dHalfWidth;
            });
            return;
        }
        case MessageBoxIcon::kWarning: {
            // The triangle's half-width grows linearly from 0 at the apex to size / 2 - 0.5 at the
            // base, 1.92 and 29.44 px down on 32; the exclamation mark is lowered by a tenth of
            // the height toward the wider part.
            const double dTop = dSize * 0.06, dBottom = dSize * 0.92;
            FillSmooth(bitmap, rc, kWarningAmber, [=](double x, double y) {
                if (y < dTop || y > dBottom) return false;
                const double dHalf = (y - dTop) / (dBottom - dTop) * (dSize / 2 - 0.5);
                return std::abs(x - dSize / 2) <= dHalf;
            });
            PaintGlyph(canvas, L"!", rc, kTextColor, RectHeight(rc) / 10);
            return;
        }
        case MessageBoxIcon::kInformation:
            FillSmooth(bitmap, rc, kInfoBlue, disc);
            PaintGlyph(canvas, L"i", rc, kWhite, 0);
            return;
        case MessageBoxIcon::kQuestion:
            FillSmooth(bitmap, rc, kInfoBlue, disc);
            PaintGlyph(canvas, L"?", rc, kWhite, 0);
            return;
    }
}

void Paint(CBitmap& bitmap, const MessageBoxParams& params, const MessageBoxLayout& layout, const CBoxFonts& fonts,
           const BoxState& state) {
    CCanvas canvas(bitmap);
    const int nWidth = layout.szWindow.cx;
    const int nHeight = layout.szWindow.cy;
    // Right-to-left text is both read and aligned from the right.
    const uint32_t dwReading = params.bRightToLeft ? (DT_RTLREADING | DT_RIGHT) : 0;
    canvas.FillRect(RECT{0, 0, nWidth, nHeight}, kBackground);

    RECT rcCaptionText = layout.rcCaption;
    // The caption text keeps 12 px from the outer edge and 8 px from the close button, on
    // whichever side the layout put it.
    if (params.bRightToLeft) {
        rcCaptionText.right -= 12;
        if (!IsRectEmpty(layout.rcClose)) rcCaptionText.left = layout.rcClose.right + 8;
    } else {
        rcCaptionText.left += 12;
        if (!IsRectEmpty(layout.rcClose)) rcCaptionText.right = layout.rcClose.left - 8;
    }
    canvas.DrawText(params.strCaption.c_str(), static_cast<int>(params.strCaption.size()), rcCaptionText,
                    fonts.Caption(), state.bActive ? kTextColor : kCaptionInactive,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | dwReading);
    if (!IsRectEmpty(layout.rcClose)) PaintClose(canvas, layout.rcClose, state);

    if (!IsRectEmpty(layout.rcIcon)) PaintIcon(canvas, params.icon, layout.rcIcon);
    // Normalized exactly as in Layout, so the drawn lines match the measured rect.
    const std::wstring strText = NormalizedText(params.strText);
    RECT rcText = layout.rcText;
    canvas.DrawText(strText.c_str(), static_cast<int>(strText.size()), rcText, fonts.Text(), kTextColor,
                    DT_WORDBREAK | DT_NOPREFIX | dwReading);

    const RECT& rcBand = layout.rcButtonBand;
    canvas.FillRect(rcBand, kBand);
    // A 1 px line marks the band's top edge.
    canvas.FillRect(RECT{rcBand.left, rcBand.top, rcBand.right, rcBand.top + 1}, kBandLine);
    const int nLanguage = ResolveLanguage(params);
    const std::vector<int> answers = MessageBoxAnswers(params.buttons);
    // Bounded by both lists; Layout gives one rect per answer, so they line up.
    for (size_t i = 0; i < answers.size() && i < layout.buttons.size(); ++i) {
        const int nIndex = static_cast<int>(i);
        // Each button's index is compared with the state's focus, hover and pressed indices, where
        // -1 in the last two means none.
        PaintButton(canvas, layout.buttons[i], MessageBoxButtonCaption(nLanguage, answers[i]), fonts.Button(),
                    nIndex == state.nFocus, nIndex == state.nHover, nIndex == state.nPressed, params.bRightToLeft);
    }
    // The border is stroked over the 1 px margin Layout left free, in a lighter grey while the box
    // is inactive.
    canvas.StrokeRect(RECT{0, 0, nWidth, nHeight}, 1, state.bActive ? kBorderActive : kBorderInactive, PS_SOLID);
}

}  // namespace platform::messagebox
