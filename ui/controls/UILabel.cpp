/*
 * A text control that keeps style flags, colours, font, padding and effect settings, draws its
 * text plain or as markup, and estimates its own size. Each setter stores its value and requests a
 * repaint. Setters that change the room the text needs also call MarkEstimateStale, and
 * MeasureSize measures again only when needed, caching the result. Painting fills in default
 * colours from the manager and hands over to PaintEffects when effects are on. The last helpers
 * serve derived controls: a one-line height, passing mouse events on, and leaving a hot state.
 */
#include "ui/controls/UILabel.h"

#include <cmath>
#include <cwchar>

#include "ui/core/RenderEngine.h"
#include "ui/core/UIManager.h"

namespace {
// kMeasureExtent bounds the open side of the measuring rectangle. kSingleLineExtra is added to the
// font height of a single-line label.
constexpr int kMeasureExtent = 9999;
constexpr int kSingleLineExtra = 8;

bool Contains(const wchar_t* pText, const wchar_t* pWord) { return std::wcsstr(pText, pWord) != nullptr; }
}  // namespace

CLabelUI::CLabelUI() = default;

CLabelUI::~CLabelUI() = default;

const wchar_t* CLabelUI::GetTypeName() const { return L"Label"; }

void* CLabelUI::CastByName(const wchar_t* pName)
{
    if (pName != nullptr && std::wcscmp(pName, L"Label") == 0) return this;
    return CControlUI::CastByName(pName);
}

void CLabelUI::SetText(const wchar_t* pText)
{
    CControlUI::SetText(pText);
    MarkEstimateStale();
}

void CLabelUI::SetFixedWidth(int cx)
{
    MarkEstimateStale();
    CControlUI::SetFixedWidth(cx);
}

void CLabelUI::SetFixedHeight(int cy)
{
    MarkEstimateStale();
    CControlUI::SetFixedHeight(cy);
}

void CLabelUI::HandleEvent(UIEvent& event)
{
    // A focus change only sets m_bFocused and stops here, so the base handler never sees it.
    if (event.nType == FocusGained) {
        m_bFocused = true;
        return;
    }
    if (event.nType == FocusLost) {
        m_bFocused = false;
        return;
    }
    CControlUI::HandleEvent(event);
}

void CLabelUI::SetTextStyle(uint32_t uStyle)
{
    m_uTextStyle = uStyle;
    Invalidate();
}

void CLabelUI::SetTextColor(uint32_t dwColor)
{
    m_dwTextColor = dwColor;
    Invalidate();
}

void CLabelUI::SetDisabledTextColor(uint32_t dwColor)
{
    m_dwDisabledTextColor = dwColor;
    Invalidate();
}

void CLabelUI::SetFont(int nFont)
{
    m_nFont = nFont;
    MarkEstimateStale();
    Invalidate();
}

void CLabelUI::SetTextPadding(RECT rc)
{
    m_rcTextPadding = rc;
    MarkEstimateStale();
    Invalidate();
}

void CLabelUI::SetShowHtml(bool bShowHtml)
{
    if (m_bShowHtml == bShowHtml) return;
    m_bShowHtml = bShowHtml;
    MarkEstimateStale();
    Invalidate();
}

void CLabelUI::SetMultiLine(bool bMultiLine)
{
    if (bMultiLine) {
        // Turning multi-line on clears single-line and sets word break. Turning it off sets
        // single-line but leaves word break as it was.
        m_uTextStyle = (m_uTextStyle & ~DT_SINGLELINE) | DT_WORDBREAK;
    } else {
        m_uTextStyle |= DT_SINGLELINE;
    }
    MarkEstimateStale();
}

void CLabelUI::SetEffectsOn(bool bOn)
{
    m_bEffects = bOn;
    Invalidate();
}

void CLabelUI::SetGlowOn(bool bOn)
{
    m_bGlow = bOn;
    Invalidate();
}

void CLabelUI::SetGlowFuzziness(float fFuzziness)
{
    // Rejects values below 0.0001 and also NaN, since every comparison with NaN is false. Accepted
    // values below 1 are raised to 1, so 0.5 becomes 1.0.
    if (!(fFuzziness >= 0.0001F)) return;
    m_fGlowFuzziness = fFuzziness < 1.0F ? 1.0F : fFuzziness;
    Invalidate();
}

void CLabelUI::SetGradientAngle(int nAngle)
{
    m_nGradientAngle = nAngle;
    Invalidate();
}

void CLabelUI::SetGradientLength(int nLength)
{
    m_nGradientLength = nLength;
    Invalidate();
}

void CLabelUI::SetOutlineOn(bool bOn)
{
    m_bOutline = bOn;
    Invalidate();
}

void CLabelUI::SetShadowOn(bool bOn)
{
    m_bShadow = bOn;
    Invalidate();
}

void CLabelUI::SetShadowOffset(int nDistance, int nAngle)
{
    if (nAngle < -180 || nAngle > 180) return;
    // Converts a distance and an angle in degrees into whole-pixel x and y. y is negated so that
    // positive angles point up on a screen whose y grows downward. With distance 4, angle 0 gives
    // (4, 0) and angle 90 gives (0, -4). An angle outside -180..180 leaves the offset unchanged.
    const double dRadians = nAngle * 3.14159265358979323846 / 180.0;
    m_fShadowX = static_cast<float>(std::lround(nDistance * std::cos(dRadians)));
    m_fShadowY = static_cast<float>(std::lround(-nDistance * std::sin(dRadians)));
    Invalidate();
}

void CLabelUI::SetSecondTextColor(uint32_t dwColor)
{
    m_dwSecondTextColor = dwColor;
    Invalidate();
}

void CLabelUI::SetShadowColorA(uint32_t dwColor)
{
    m_dwShadowColorA = dwColor;
    Invalidate();
}

void CLabelUI::SetShadowColorB(uint32_t dwColor)
{
    m_dwShadowColorB = dwColor;
    Invalidate();
}

void CLabelUI::SetOutlineColor(uint32_t dwColor)
{
    m_dwOutlineColor = dwColor;
    Invalidate();
}

void CLabelUI::ApplyAttribute(const wchar_t* pName, const wchar_t* pValue)
{
    const auto Is = [pName](const wchar_t* pWant) { return std::wcscmp(pName, pWant) == 0; };
    if (Is(L"align")) {
        // Wanted words are found by substring and the three checks run in order, so a value naming
        // two alignments ends with the later one. valign needs "vcenter", because "center" alone
        // matches none of its words.
        if (Contains(pValue, L"left")) m_uTextStyle &= ~(DT_CENTER | DT_RIGHT);
        if (Contains(pValue, L"center")) m_uTextStyle = (m_uTextStyle & ~DT_RIGHT) | DT_CENTER;
        if (Contains(pValue, L"right")) m_uTextStyle = (m_uTextStyle & ~DT_CENTER) | DT_RIGHT;
    } else if (Is(L"valign")) {
        if (Contains(pValue, L"top")) m_uTextStyle &= ~(DT_VCENTER | DT_BOTTOM);
        if (Contains(pValue, L"vcenter")) m_uTextStyle = (m_uTextStyle & ~DT_BOTTOM) | DT_VCENTER;
        if (Contains(pValue, L"bottom")) m_uTextStyle = (m_uTextStyle & ~DT_VCENTER) | DT_BOTTOM;
    } else if (Is(L"endellipsis")) {
        m_uTextStyle = markup::IsTrue(pValue) ? (m_uTextStyle | DT_END_ELLIPSIS) : (m_uTextStyle & ~DT_END_ELLIPSIS);
    } else if (Is(L"font")) {
        SetFont(markup::ReadInt(pValue));
    } else if (Is(L"textcolor")) {
        SetTextColor(markup::ReadColor(pValue, false));
    } else if (Is(L"disabledtextcolor")) {
        SetDisabledTextColor(markup::ReadColor(pValue, false));
    } else if (Is(L"textpadding")) {
        SetTextPadding(markup::ReadRect(pValue));
    } else if (Is(L"multiline")) {
        SetMultiLine(markup::IsTrue(pValue));
    } else if (Is(L"showhtml")) {
        SetShowHtml(markup::IsTrue(pValue));
    } else if (Is(L"enabledeffect")) {
        SetEffectsOn(markup::IsTrue(pValue));
    } else if (Is(L"enabledluminous")) {
        SetGlowOn(markup::IsTrue(pValue));
    } else if (Is(L"luminousfuzzy")) {
        const wchar_t* pEnd = nullptr;
        SetGlowFuzziness(static_cast<float>(markup::ReadFraction(pValue, &pEnd)));
    } else if (Is(L"gradientangle")) {
        SetGradientAngle(markup::ReadInt(pValue));
    } else if (Is(L"enabledstroke")) {
        SetOutlineOn(markup::IsTrue(pValue));
    } else if (Is(L"enabledshadow")) {
        SetShadowOn(markup::IsTrue(pValue));
    } else if (Is(L"gradientlength")) {
        SetGradientLength(markup::ReadInt(pValue));
    } else if (Is(L"shadowoffset")) {
        const SIZE sz = markup::ReadSize(pValue);
        SetShadowOffset(sz.cx, sz.cy);
    } else if (Is(L"textcolor1")) {
        SetSecondTextColor(markup::ReadColor(pValue, false));
    } else if (Is(L"textshadowcolora")) {
        SetShadowColorA(markup::ReadColor(pValue, false));
    } else if (Is(L"textshadowcolorb")) {
        SetShadowColorB(markup::ReadColor(pValue, false));
    } else if (Is(L"strokecolor")) {
        SetOutlineColor(markup::ReadColor(pValue, false));
    } else {
        CControlUI::ApplyAttribute(pName, pValue);
    }
}

SIZE CLabelUI::MeasureSize(SIZE szAvailable)
{
    if (m_cxFixed > 0 && m_cyFixed > 0) return SIZE{m_cxFixed, m_cyFixed};
    const bool bSingleLine = (m_uTextStyle & DT_SINGLELINE) != 0;
    // Wrapped text depends on the room it gets, so a new available size forces a fresh estimate. A
    // single-line estimate is kept whatever the available size.
    if (!bSingleLine && (szAvailable.cx != m_szEstimateAvailable.cx || szAvailable.cy != m_szEstimateAvailable.cy)) {
        m_bEstimateNeeded = true;
    }
    // Without a manager there are no fonts, so the cached size is returned and the flag stays set
    // until the label is attached.
    if (!m_bEstimateNeeded || m_pManager == nullptr) return m_szEstimate;
    m_szEstimateAvailable = szAvailable;
    m_szEstimate = SIZE{m_cxFixed, m_cyFixed};
    m_bEstimateNeeded = false;
    // Alignment bits are dropped and DT_CALCRECT is added. The draw calls below get no canvas and
    // report the extent of the text back in rc.
    const uint32_t uStyle = (m_uTextStyle & ~(DT_CENTER | DT_RIGHT)) | DT_CALCRECT;
    int nLinks = 0;
    const RECT& pad = m_rcTextPadding;
    if (bSingleLine) {
        if (m_szEstimate.cy == 0) {
            // A height that is not fixed is the font height plus vertical padding plus
            // kSingleLineExtra, for example 2 + 16 + 2 + 8 = 28 for a 16-pixel font with padding
            // 2.
            m_szEstimate.cy = pad.top + m_pManager->GetFontRecord(m_nFont)->tm.nHeight + pad.bottom + kSingleLineExtra;
        }
        if (m_szEstimate.cx == 0) {
            RECT rc{0, 0, kMeasureExtent, m_szEstimate.cy};
            if (m_bShowHtml) {
                CRenderKit::DrawMarkupText(nullptr, m_pManager, rc, m_strText.GetData(), 0, nullptr, nullptr, nLinks,
                                           m_nFont, uStyle);
            } else {
                CRenderKit::DrawPlainText(nullptr, m_pManager, rc, m_strText.GetData(), 0, m_nFont, uStyle);
            }
            m_szEstimate.cx = (rc.right - rc.left) + pad.left + pad.right;
        }
    } else {
        // Multi-line text wraps in the fixed width, or in the available width when none is set,
        // between the horizontal paddings. The measured height plus vertical padding becomes the
        // height of the estimate.
        if (m_szEstimate.cx == 0) m_szEstimate.cx = szAvailable.cx;
        RECT rc{pad.left, 0, m_szEstimate.cx - pad.right, kMeasureExtent};
        if (m_bShowHtml) {
            CRenderKit::DrawMarkupText(nullptr, m_pManager, rc, m_strText.GetData(), 0, nullptr, nullptr, nLinks,
                                       m_nFont, uStyle);
        } else {
            CRenderKit::DrawPlainText(nullptr, m_pManager, rc, m_strText.GetData(), 0, m_nFont, uStyle);
        }
        m_szEstimate.cy = (rc.bottom - rc.top) + pad.top + pad.bottom;
    }
    return m_szEstimate;
}

void CLabelUI::TakeDefaultColors()
{
    if (m_pManager == nullptr) return;
    // A colour of zero counts as unset and takes the manager's default when painting.
    if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
    if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
}

RECT CLabelUI::TextRect() const
{
    return RECT{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
                m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
}

void CLabelUI::DrawLabelText(platform::CCanvas& canvas, RECT rc, uint32_t dwColor)
{
    if (m_bShowHtml) {
        int nLinks = 0;
        CRenderKit::DrawMarkupText(&canvas, m_pManager, rc, m_strText.GetData(), dwColor, nullptr, nullptr, nLinks,
                                   m_nFont, m_uTextStyle);
    } else {
        CRenderKit::DrawPlainText(&canvas, m_pManager, rc, m_strText.GetData(), dwColor, m_nFont, m_uTextStyle);
    }
}

void CLabelUI::PaintText(platform::CCanvas& canvas)
{
    TakeDefaultColors();
    const RECT rcText = TextRect();
    // Effects take over before the empty-text check, so PaintEffects runs even when there is no
    // text.
    if (m_bEffects) {
        PaintEffects(canvas, rcText);
        return;
    }
    if (m_strText.IsEmpty()) return;
    DrawLabelText(canvas, rcText, IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor);
}

SIZE CLabelUI::MeasureOneLine(SIZE szAvailable)
{
    // With a fixed height, the fixed size is returned as is, with width zero if none is set.
    // Otherwise the height is one font line plus kSingleLineExtra. The qualified call uses this
    // class's MeasureSize, not an override.
    if (m_cyFixed != 0) return SIZE{m_cxFixed, m_cyFixed};
    if (m_pManager == nullptr) return CLabelUI::MeasureSize(szAvailable);
    return SIZE{m_cxFixed, m_pManager->GetFontRecord(m_nFont)->tm.nHeight + kSingleLineExtra};
}

bool CLabelUI::PassOnWhenMouseDisabled(UIEvent& event)
{
    // Does nothing and returns false unless the mouse is disabled and this is a mouse event. In
    // that case the event goes to the parent, or to this class's own handler when there is no
    // parent, and true tells the caller to stop.
    if (IsMouseEnabled() || !IsMouseEvent(event.nType)) return false;
    if (m_pParent != nullptr) {
        m_pParent->HandleEvent(event);
    } else {
        CLabelUI::HandleEvent(event);
    }
    return true;
}

bool CLabelUI::LeaveHotState(const UIEvent& event, uint32_t& uState, uint32_t uHotBit)
{
    // While the pointer is still over the item, the control stays hot, registers for a leave
    // notice and returns false.
    if (PtInRect(m_rcItem, event.ptMouse)) {
        if (m_pManager != nullptr) m_pManager->AddLeaveWatcher(this);
        return false;
    }
    // Once the pointer is outside, an enabled control drops uHotBit and repaints if the bit was
    // set, then the leave watcher is removed and true is returned.
    if (IsEnabled() && (uState & uHotBit) != 0) {
        uState &= ~uHotBit;
        Invalidate();
    }
    if (m_pManager != nullptr) m_pManager->RemoveLeaveWatcher(this);
    return true;
}
