#pragma once
// CLabelUI: one text inside the control's rectangle, plain or formatted, with a font from the
// window's font table, colours, alignment, wrapping and padding, an estimate of its own size
// and an optional effects mode (gradient fill, glow, outline, shadow).
#include <cstdint>

#include "ui/core/UIControl.h"

class CLabelUI : public CControlUI {
public:
    static constexpr uint32_t kDefaultTextStyle = DT_VCENTER | DT_SINGLELINE;
    static constexpr uint32_t kSameColor = 0xFFFFFFFF;  // "textcolor1"/"textshadowcolorb" unset

    CLabelUI();
    ~CLabelUI() override;

    const wchar_t* GetTypeName() const override;
    void* CastByName(const wchar_t* pName) override;
    void SetText(const wchar_t* pText) override;
    void SetFixedWidth(int cx) override;
    void SetFixedHeight(int cy) override;
    void HandleEvent(UIEvent& event) override;
    void ApplyAttribute(const wchar_t* pName, const wchar_t* pValue) override;
    SIZE MeasureSize(SIZE szAvailable) override;
    void PaintText(platform::CCanvas& canvas) override;

    uint32_t GetTextStyle() const { return m_uTextStyle; }
    void SetTextStyle(uint32_t uStyle);
    uint32_t GetTextColor() const { return m_dwTextColor; }
    void SetTextColor(uint32_t dwColor);
    uint32_t GetDisabledTextColor() const { return m_dwDisabledTextColor; }
    void SetDisabledTextColor(uint32_t dwColor);
    int GetFont() const { return m_nFont; }
    void SetFont(int nFont);
    RECT GetTextPadding() const { return m_rcTextPadding; }
    void SetTextPadding(RECT rc);
    bool IsShowHtml() const { return m_bShowHtml; }
    void SetShowHtml(bool bShowHtml = true);
    void SetMultiLine(bool bMultiLine);

    bool IsEffectsOn() const { return m_bEffects; }
    void SetEffectsOn(bool bOn);
    void SetGlowOn(bool bOn);
    float GetGlowFuzziness() const { return m_fGlowFuzziness; }
    // Values below 0.0001 are ignored; the glow never enlarges, so below 1 counts as 1.
    void SetGlowFuzziness(float fFuzziness);
    void SetGradientAngle(int nAngle);
    void SetGradientLength(int nLength);
    void SetOutlineOn(bool bOn);
    void SetShadowOn(bool bOn);
    // The shadow (and glow) moves by distance d towards angle a, counter-clockwise from the
    // right in degrees: the shift is (d·cos a, −d·sin a). Angles outside −180..180 are ignored.
    void SetShadowOffset(int nDistance, int nAngle);
    float GetShadowShiftX() const { return m_fShadowX; }
    float GetShadowShiftY() const { return m_fShadowY; }
    void SetSecondTextColor(uint32_t dwColor);
    void SetShadowColorA(uint32_t dwColor);
    void SetShadowColorB(uint32_t dwColor);
    void SetOutlineColor(uint32_t dwColor);

protected:
    // A one-line control's size: fixed when set, else one line of its font plus a margin.
    SIZE MeasureOneLine(SIZE szAvailable);
    // The pointer leaving a control with a hot state: false while it is still over the control
    // (the manager is asked to report the real leave); else the hot bit is cleared and true.
    bool LeaveHotState(const UIEvent& event, uint32_t& uState, uint32_t uHotBit);
    // A control that takes no mouse input hands mouse events on to its parent (or to the
    // label's own handling when it has none). Answers whether the event was handed on.
    bool PassOnWhenMouseDisabled(UIEvent& event);
    // Fills the default colours in from the manager (kept in the fields).
    void TakeDefaultColors();
    RECT TextRect() const;
    // Plain or formatted text without link collection.
    void DrawLabelText(platform::CCanvas& canvas, RECT rc, uint32_t dwColor);
    void PaintEffects(platform::CCanvas& canvas, const RECT& rcText);
    void PaintGlow(platform::CCanvas& canvas, const RECT& rcText, POINT ptFrom, POINT ptTo);
    void MarkEstimateStale() { m_bEstimateNeeded = true; }

    uint32_t m_dwTextColor = 0;
    uint32_t m_dwDisabledTextColor = 0;
    int m_nFont = -1;
    uint32_t m_uTextStyle = kDefaultTextStyle;
    RECT m_rcTextPadding{};
    bool m_bShowHtml = false;
    SIZE m_szEstimateAvailable{};
    SIZE m_szEstimate{};
    bool m_bEstimateNeeded = true;
    float m_fGlowFuzziness = 3.0F;
    int m_nGradientLength = 0;
    int m_nGradientAngle = 0;
    bool m_bEffects = false;
    bool m_bGlow = false;
    bool m_bOutline = false;
    bool m_bShadow = false;
    uint32_t m_dwSecondTextColor = kSameColor;
    uint32_t m_dwShadowColorA = 0xFF000000;
    uint32_t m_dwShadowColorB = kSameColor;
    uint32_t m_dwOutlineColor = 0;
    float m_fShadowX = 0;
    float m_fShadowY = 0;
};
