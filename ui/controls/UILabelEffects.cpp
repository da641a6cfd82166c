// The label's effects mode: the text filled with gradients, with an optional glow under it,
// an outline round it and a shadow behind it.
#include <algorithm>
#include <cmath>

#include "ui/controls/UILabel.h"
#include "ui/core/RenderEngine.h"
#include "ui/core/UIManager.h"

namespace {
RECT Shifted(const RECT& rc, int dx, int dy) { return RECT{rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy}; }
POINT Shifted(POINT pt, int dx, int dy) { return POINT{pt.x + dx, pt.y + dy}; }
}  // namespace

void CLabelUI::PaintEffects(platform::CCanvas& canvas, const RECT& rcText)
{
    if (m_strText.IsEmpty() || m_pManager == nullptr) return;
    const platform::FontHandle hFont = m_pManager->GetFont(m_nFont);
    const wchar_t* pText = m_strText.GetData();
    const int nLength = m_strText.GetLength();
    const int nGradientLength = m_nGradientLength != 0 ? m_nGradientLength : rcText.bottom - rcText.top;
    // The brushes run from (angle, 0) to (0, length), taken from the text rectangle's corner.
    const POINT ptFrom{rcText.left + m_nGradientAngle, rcText.top};
    const POINT ptTo{rcText.left, rcText.top + nGradientLength};
    const uint32_t dwSecond = m_dwSecondTextColor == kSameColor ? m_dwTextColor : m_dwSecondTextColor;
    const int dx = static_cast<int>(m_fShadowX);
    const int dy = static_cast<int>(m_fShadowY);

    if (m_bGlow) PaintGlow(canvas, rcText, ptFrom, ptTo);
    if (m_bOutline && m_dwOutlineColor != 0) {
        const POINT ptOutlineTo{rcText.left, rcText.top + m_pManager->GetFontRecord(m_nFont)->tm.nHeight + 2};
        static constexpr POINT kShifts[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const POINT& shift : kShifts) {
            canvas.DrawTextGradient(pText, nLength, Shifted(rcText, shift.x, shift.y), hFont, m_dwOutlineColor,
                                    m_dwOutlineColor, ptFrom, ptOutlineTo, m_uTextStyle);
        }
    }
    if (m_bShadow && (m_dwShadowColorA != 0 || m_dwShadowColorB != 0)) {
        const uint32_t dwShadowB = m_dwShadowColorB == kSameColor ? m_dwShadowColorA : m_dwShadowColorB;
        canvas.DrawTextGradient(pText, nLength, Shifted(rcText, dx, dy), hFont, m_dwShadowColorA, dwShadowB,
                                Shifted(ptFrom, dx, dy), Shifted(ptTo, dx, dy), m_uTextStyle);
    }
    canvas.DrawTextGradient(pText, nLength, rcText, hFont, m_dwTextColor, dwSecond, ptFrom, ptTo, m_uTextStyle);
}

// The text is drawn into an image of the text rectangle's size, shrunk by the fuzziness and
// drawn back at full size, which blurs it; the fuzziness is never below 1, so the shrunk
// image is never larger than the text rectangle.
void CLabelUI::PaintGlow(platform::CCanvas& canvas, const RECT& rcText, POINT ptFrom, POINT ptTo)
{
    const int nWidth = rcText.right - rcText.left;
    const int nHeight = rcText.bottom - rcText.top;
    if (nWidth <= 0 || nHeight <= 0) return;
    const float fFuzziness = std::max(1.0F, m_fGlowFuzziness);
    const int nSmallWidth = std::clamp(static_cast<int>(static_cast<float>(nWidth) / fFuzziness), 1, nWidth);
    const int nSmallHeight = std::clamp(static_cast<int>(static_cast<float>(nHeight) / fFuzziness), 1, nHeight);
    auto pSharp = CRenderKit::MakeDibSection32(nWidth, nHeight);
    auto pSmall = CRenderKit::MakeDibSection32(nSmallWidth, nSmallHeight);
    if (!pSharp || !pSmall) return;
    const uint32_t dwSecond = m_dwSecondTextColor == kSameColor ? m_dwTextColor : m_dwSecondTextColor;
    {
        platform::CCanvas sharp(*pSharp);
        sharp.Clear(RECT{0, 0, nWidth, nHeight});
        sharp.DrawTextGradient(m_strText.GetData(), m_strText.GetLength(), RECT{0, 0, nWidth, nHeight},
                               m_pManager->GetFont(m_nFont), m_dwTextColor, dwSecond,
                               Shifted(ptFrom, -rcText.left, -rcText.top), Shifted(ptTo, -rcText.left, -rcText.top),
                               m_uTextStyle);
    }
    {
        platform::CCanvas small(*pSmall);
        small.Clear(RECT{0, 0, nSmallWidth, nSmallHeight});
        small.DrawBitmapSmooth(*pSharp, RECT{0, 0, nWidth, nHeight}, RECT{0, 0, nSmallWidth, nSmallHeight}, 255);
    }
    canvas.DrawBitmapSmooth(*pSmall, RECT{0, 0, nSmallWidth, nSmallHeight},
                            Shifted(rcText, static_cast<int>(m_fShadowX), static_cast<int>(m_fShadowY)), 255);
}
