#pragma once
// CProgressUI: a value inside a range, shown by drawing the foreground image over the
// value's share of the rectangle (from the leading edge, or from the bottom up).
#include "ui/controls/UILabel.h"

class CProgressUI : public CLabelUI {
public:
    static constexpr int kDefaultHeight = 12;

    CProgressUI();
    ~CProgressUI() override;

    const wchar_t* GetTypeName() const override;
    void* CastByName(const wchar_t* pName) override;
    void ApplyAttribute(const wchar_t* pName, const wchar_t* pValue) override;
    void PaintStateImage(platform::CCanvas& canvas) override;

    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool bHorizontal = true);
    // With right to left the horizontal bar fills from the right edge.
    bool IsRightToLeft() const { return m_bRightToLeft; }
    void SetRightToLeft(bool bRightToLeft = true);
    int GetMinValue() const { return m_nMin; }
    void SetMinValue(int nMin);
    int GetMaxValue() const { return m_nMax; }
    void SetMaxValue(int nMax);
    int GetValue() const { return m_nValue; }
    // Clamped to the maximum, then to the minimum.
    void SetValue(int nValue);
    const CUIString& GetForeImage() const { return m_diFore.strDrawString; }
    void SetForeImage(const wchar_t* pImage);
    // The filled part, relative to the control's top-left; empty when nothing shows.
    RECT FillRect();

private:
    bool m_bHorizontal = true;
    bool m_bRightToLeft = false;
    int m_nMax = 100;
    int m_nMin = 0;
    int m_nValue = 0;
    ImageDrawDesc m_diFore;
};
