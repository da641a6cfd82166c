// The button's state image and text: one image and one text colour per state.
#include "ui/controls/UIButton.h"
#include "ui/core/RenderEngine.h"
#include "ui/core/UIManager.h"

namespace {
// Pixels left between each edge of the control and the dotted focus frame.
constexpr int kFocusMarkInset = 2;
}

// Copies focus and enablement into the focused and disabled bits and leaves the hot, pushed and
// captured bits as they were, so the painting code can read every state from m_uButtonState alone.
void CButtonUI::RefreshStateBits()
{
    m_uButtonState = IsFocused() ? (m_uButtonState | kStateFocused) : (m_uButtonState & ~kStateFocused);
    m_uButtonState = !IsEnabled() ? (m_uButtonState | kStateDisabled) : (m_uButtonState & ~kStateDisabled);
}

// The fade is stored in the descriptor itself and stays until the next call sets it. The result is
// whether DrawImageString drew, which the callers use to fall back to another image.
bool CButtonUI::DrawWithFade(platform::CCanvas& canvas, ImageDrawDesc& desc, uint8_t nFade)
{
    desc.nFade = nFade;
    return DrawImageString(&canvas, desc);
}

void CButtonUI::PaintStateImage(platform::CCanvas& canvas)
{
    CutFifths();
    RefreshStateBits();
    const uint32_t uState = m_uButtonState;
    bool bNormal = false;
    // Disabled and focused fall back to the normal image when their own image draws nothing.
    // Pushed and hot return early when a fore image draws, which skips m_diFore.
    if ((uState & kStateDisabled) != 0) {
        bNormal = !DrawWithFade(canvas, m_diDisabled, 255);
    } else if ((uState & kStatePushed) != 0) {
        if (!DrawWithFade(canvas, m_diPushed, 255)) DrawWithFade(canvas, m_diNormal, 255);
        if (DrawWithFade(canvas, m_diPushedFore, 255)) return;
    } else if ((uState & kStateHot) != 0) {
        // While a fade runs, normal is drawn at m_nFadeAlpha and hot over it at the complement:
        // alpha 200 gives normal 200 and hot 55, and alpha 0 draws hot alone.
        if (m_nFadeStep != 0) {
            if (m_nFadeAlpha == 0) {
                DrawWithFade(canvas, m_diHot, 255);
            } else {
                DrawWithFade(canvas, m_diNormal, m_nFadeAlpha);
                DrawWithFade(canvas, m_diHot, static_cast<uint8_t>(255 - m_nFadeAlpha));
            }
        } else if (!DrawWithFade(canvas, m_diHot, 255)) {
            DrawWithFade(canvas, m_diNormal, 255);
        }
        if (DrawWithFade(canvas, m_diHotFore, 255)) return;
        // A non-zero hot background colour is filled over the hot image and also skips m_diFore.
        if (m_dwHotBkColor != 0) {
            CRenderKit::FillColor(canvas, m_rcPaint, AdjustColor(m_dwHotBkColor));
            return;
        }
    } else if ((uState & kStateFocused) != 0) {
        bNormal = !DrawWithFade(canvas, m_diFocused, 255);
    } else {
        bNormal = true;
    }
    if (bNormal) {
        // When the hot state has ended mid-fade, hot is drawn at 255 minus alpha beneath normal at
        // alpha, so the hot image fades out.
        if (m_nFadeStep != 0 && m_nFadeAlpha < 255) {
            DrawWithFade(canvas, m_diHot, static_cast<uint8_t>(255 - m_nFadeAlpha));
        }
        DrawWithFade(canvas, m_diNormal, m_nFadeStep != 0 ? m_nFadeAlpha : static_cast<uint8_t>(255));
    }
    DrawImageString(&canvas, m_diFore);
}

void CButtonUI::DrawButtonText(platform::CCanvas& canvas, uint32_t dwColor)
{
    if (m_strText.IsEmpty()) return;
    DrawLabelText(canvas, TextRect(), dwColor);
}

void CButtonUI::PaintFocusMark(platform::CCanvas& canvas, uint32_t dwColor)
{
    // Draws only when focused and enabled, and only when no focused image already marks the focus.
    if ((m_uButtonState & (kStateFocused | kStateDisabled)) != kStateFocused || !m_diFocused.strDrawString.IsEmpty()) {
        return;
    }
    if (m_pManager == nullptr || !m_pManager->ShowsFocusCues()) {
        return;
    }
    const RECT rc{m_rcItem.left + kFocusMarkInset, m_rcItem.top + kFocusMarkInset, m_rcItem.right - kFocusMarkInset,
                  m_rcItem.bottom - kFocusMarkInset};
    // A control 5 pixels wide keeps 1 pixel after both insets and gets no frame.
    if (rc.right - rc.left < 2 || rc.bottom - rc.top < 2) return;
    CRenderKit::StrokeRect(canvas, rc, 1, dwColor, PS_DOT);
}

uint32_t CButtonUI::StateTextColor() const
{
    // The order is pushed, hot, focused. A zero colour counts as unset and passes to the next
    // state: pushed with no pushed colour but a hot colour set gives the hot colour.
    if ((m_uButtonState & kStatePushed) != 0 && m_dwPushedTextColor != 0) return m_dwPushedTextColor;
    if ((m_uButtonState & kStateHot) != 0 && m_dwHotTextColor != 0) return m_dwHotTextColor;
    if ((m_uButtonState & kStateFocused) != 0 && m_dwFocusedTextColor != 0) return m_dwFocusedTextColor;
    return m_dwTextColor;
}

void CButtonUI::PaintText(platform::CCanvas& canvas)
{
    // Refreshed first so that StateTextColor and PaintFocusMark see the current focus and disabled
    // bits.
    RefreshStateBits();
    TakeDefaultColors();
    // A disabled button keeps its disabled colour even while it still holds the focus.
    const uint32_t dwColor = IsEnabled() ? StateTextColor() : m_dwDisabledTextColor;
    DrawButtonText(canvas, dwColor);
    PaintFocusMark(canvas, dwColor);
}
