#pragma once
// CHorizontalLayoutUI: children side by side, left to right. Fixed widths are kept, the
// rest of the width is shared among the others (the last one takes the remainder); across,
// each child spans the height up to its limits, aligned by the child vertical alignment. An
// optional separator strip on the left or right edge lets the user drag the layout's width.
#include "ui/controls/UIContainer.h"

class CHorizontalLayoutUI : public CContainerUI {
public:
    static constexpr uint32_t kStateDragging = 0x40;
    static constexpr uint32_t kDragThumbColor = 0xAA000000;

    const wchar_t* GetTypeName() const override;
    void* CastByName(const wchar_t* pName) override;
    uint32_t GetBehaviourFlags() const override;
    void PlaceAt(RECT rc, bool bInvalidate = true) override;
    void HandleEvent(UIEvent& event) override;
    void ApplyAttribute(const wchar_t* pName, const wchar_t* pValue) override;
    void AfterPaint(platform::CCanvas& canvas, const RECT& rcPaint) override;

    int GetSeparatorSize() const { return m_nSeparatorSize; }
    void SetSeparatorSize(int nSize) { m_nSeparatorSize = nSize; }
    bool IsSeparatorImmediate() const { return m_bImmediate; }
    void SetSeparatorImmediate(bool bImmediate);
    // The separator strip, from the drag rectangle during a drag.
    RECT GetThumbRect(bool bUseDragRect) const;

private:
    int m_nSeparatorSize = 0;
    uint32_t m_uButtonState = 0;
    POINT m_ptLastMouse{};
    RECT m_rcDrag{};
    bool m_bImmediate = false;
};
