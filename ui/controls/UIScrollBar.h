#pragma once
// CScrollBarUI: the least a scrolling container needs: a range, a position, a line size, a
// thumb that is drawn and can be dragged, and the "scroll" notification.
#include <cstdint>

#include "ui/core/UIControl.h"

class CContainerUI;

class CScrollBarUI : public CControlUI {
public:
    static constexpr int kDefaultThickness = 16;
    static constexpr int kMinThumbLength = 8;

    CScrollBarUI();

    const wchar_t* GetTypeName() const override;
    void* CastByName(const wchar_t* pName) override;
    void HandleEvent(UIEvent& event) override;
    void ApplyAttribute(const wchar_t* pName, const wchar_t* pValue) override;
    void PaintStateImage(platform::CCanvas& canvas) override;

    CContainerUI* GetOwner() const { return m_pOwner; }
    void SetOwner(CContainerUI* pOwner) { m_pOwner = pOwner; }
    bool IsHorizontal() const { return m_bHorizontal; }
    // Swaps the fixed thickness over to the other axis.
    void SetHorizontal(bool bHorizontal = true);
    int GetScrollRange() const { return m_nRange; }
    // Never negative; the position follows a shrinking range.
    void SetScrollRange(int nRange);
    int GetScrollPos() const { return m_nPosition; }
    // Clamped into 0..range, snapped down to a multiple of the scroll unit; raises "scroll"
    // when it changed and bNotify is set.
    void SetScrollPos(int nPosition, bool bNotify = true);
    int GetLineSize() const { return m_nLineSize; }
    void SetLineSize(int nSize) { m_nLineSize = nSize; }
    int GetScrollUnit() const { return m_nScrollUnit; }
    void SetScrollUnit(int nUnit) { m_nScrollUnit = nUnit > 1 ? nUnit : 1; }
    uint32_t GetThumbColor() const { return m_dwThumbColor; }
    // The thumb in window coordinates (empty while there is nothing to scroll).
    RECT GetThumbRect() const;
    bool IsDragging() const { return m_bDragging; }

private:
    int TrackLength() const;
    int ThumbLength() const;
    // Asks the owner to scroll this bar's axis to nPosition (or moves only the bar without one).
    void ScrollTo(int nPosition);

    CContainerUI* m_pOwner = nullptr;
    bool m_bHorizontal = false;
    int m_nRange = 0;
    int m_nPosition = 0;
    int m_nLineSize = 8;
    int m_nScrollUnit = 1;
    uint32_t m_dwTrackColor = 0x20000000;
    uint32_t m_dwThumbColor = 0x80000000;
    bool m_bDragging = false;
    POINT m_ptDragStart{};
    int m_nDragStartPosition = 0;
};
