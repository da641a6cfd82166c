#include <algorithm>

#include "ui/core/RenderEngine.h"
#include "ui/core/UIControl.h"
#include "ui/controls/UIContainer.h"

namespace {

constexpr int kUpperGradientSteps = 8;
constexpr int kFullGradientSteps = 16;

}  // namespace

bool CControlUI::Render(platform::CCanvas& canvas, const RECT& rcPaint, CControlUI* pStopControl)
{
    if (pStopControl == this) {
        return false;
    }
    if (!IntersectRect(m_rcPaint, rcPaint, m_rcItem)) {
        return true;
    }
    if (!OnPaint(this)) {
        return true;
    }
    if (!PaintContent(canvas, rcPaint, pStopControl)) {
        return false;
    }
    if (m_pCover != nullptr) {
        return m_pCover->Render(canvas, rcPaint, pStopControl);
    }
    return true;
}

bool CControlUI::PaintContent(platform::CCanvas& canvas, const RECT& rcPaint, CControlUI*)
{
    platform::ClipRecord clip;
    const bool bRound = m_szBorderRound.cx > 0 || m_szBorderRound.cy > 0;
    if (bRound) {
        CRenderKit::ClipToRoundRect(canvas, rcPaint, m_rcItem, m_szBorderRound.cx, m_szBorderRound.cy, clip);
    }
    PaintBackgroundColor(canvas);
    PaintBackgroundImage(canvas);
    PaintStateImage(canvas);
    PaintText(canvas);
    PaintBorder(canvas);
    if (bRound) {
        CRenderKit::RestoreClip(canvas, clip);
    }
    return true;
}

void CControlUI::PaintBackgroundColor(platform::CCanvas& canvas)
{
    if (m_dwBackColor == 0) {
        return;
    }
    if (m_dwBackColor2 == 0) {
        // A translucent colour covers the whole control so that it blends the same wherever a
        // paint starts; the canvas clip keeps it inside the paint rectangle.
        const RECT& rcFill = ColorAlpha(m_dwBackColor) == 0xFF ? m_rcPaint : m_rcItem;
        CRenderKit::FillColor(canvas, rcFill, AdjustColor(m_dwBackColor));
        return;
    }
    if (m_dwBackColor3 != 0) {
        RECT rcUpper = m_rcItem;
        rcUpper.bottom = (m_rcItem.top + m_rcItem.bottom) / 2;
        CRenderKit::FillGradient(canvas, rcUpper, AdjustColor(m_dwBackColor), AdjustColor(m_dwBackColor2), true,
                                 kUpperGradientSteps);
        RECT rcLower = m_rcItem;
        rcLower.top = rcUpper.bottom;
        CRenderKit::FillGradient(canvas, rcLower, AdjustColor(m_dwBackColor2), AdjustColor(m_dwBackColor3), true,
                                 kUpperGradientSteps);
        return;
    }
    CRenderKit::FillGradient(canvas, m_rcItem, AdjustColor(m_dwBackColor), AdjustColor(m_dwBackColor2), true,
                             kFullGradientSteps);
}

void CControlUI::PaintBackgroundImage(platform::CCanvas& canvas)
{
    if (!m_diBack.strDrawString.IsEmpty()) {
        DrawImageString(&canvas, m_diBack);
    }
}

void CControlUI::PaintStateImage(platform::CCanvas&) {}

void CControlUI::PaintText(platform::CCanvas&) {}

void CControlUI::PaintBorder(platform::CCanvas& canvas)
{
    if (m_rcBorderSize.left <= 0 || (m_dwBorderColor == 0 && m_dwFocusBorderColor == 0)) {
        return;
    }
    const uint32_t dwColor =
        AdjustColor((m_bFocused && m_dwFocusBorderColor != 0) ? m_dwFocusBorderColor : m_dwBorderColor);
    const RECT& b = m_rcBorderSize;
    if (m_szBorderRound.cx > 0 || m_szBorderRound.cy > 0) {
        CRenderKit::StrokeRoundRect(canvas, m_rcItem, b.left, m_szBorderRound.cx, m_szBorderRound.cy, dwColor,
                                    m_nBorderStyle);
        return;
    }
    if (b.left == b.top && b.left == b.right && b.left == b.bottom) {
        CRenderKit::StrokeRect(canvas, m_rcItem, b.left, dwColor, m_nBorderStyle);
        return;
    }
    const RECT& rc = m_rcItem;
    const int xLeft = rc.left + b.left / 2;
    CRenderKit::StrokeLine(canvas, RECT{xLeft, rc.top, xLeft, rc.bottom}, b.left, dwColor, m_nBorderStyle);
    if (b.top > 0) {
        const int y = rc.top + b.top / 2;
        CRenderKit::StrokeLine(canvas, RECT{rc.left + b.left, y, rc.right - b.right, y}, b.top, dwColor,
                               m_nBorderStyle);
    }
    if (b.right > 0) {
        const int x = rc.right - b.right / 2;
        CRenderKit::StrokeLine(canvas, RECT{x, rc.top, x, rc.bottom}, b.right, dwColor, m_nBorderStyle);
    }
    if (b.bottom >= 1) {
        const int y = rc.bottom - b.bottom / 2;
        CRenderKit::StrokeLine(canvas, RECT{rc.left + b.left, y, rc.right - b.right, y}, b.bottom, dwColor,
                               m_nBorderStyle);
    }
}

void CControlUI::AfterPaint(platform::CCanvas&, const RECT&)
{
    OnPostPaint(this);
}
