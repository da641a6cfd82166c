#pragma once
// CSeparatorLayoutUI: what the two box layouts share, an optional separator strip on one edge
// that lets the user drag the layout's extent along its axis. A positive separator size puts
// the strip on the far edge (right or bottom), a negative one on the near edge (left or top).
// While not "immediate", the drag shows a translucent thumb and the layout follows only at
// the release.
#include "platform/WindowHost.h"
#include "ui/controls/UIContainer.h"

class CSeparatorLayoutUI : public CContainerUI {
public:
    static constexpr uint32_t kStateDragging = 0x40;
    static constexpr uint32_t kDragThumbColor = 0xAA000000;

    uint32_t GetBehaviourFlags() const override;
    void HandleEvent(UIEvent& event) override;
    void AfterPaint(platform::CCanvas& canvas, const RECT& rcPaint) override;
    void ApplyAttribute(const wchar_t* pName, const wchar_t* pValue) override;

    int GetSeparatorSize() const { return m_nSeparatorSize; }
    void SetSeparatorSize(int nSize) { m_nSeparatorSize = nSize; }
    bool IsSeparatorImmediate() const { return m_bImmediate; }
    void SetSeparatorImmediate(bool bImmediate);
    // The separator strip, from the drag rectangle during a drag.
    virtual RECT GetThumbRect(bool bUseDragRect) const = 0;

protected:
    // The axis of the layout: the pointer's coordinate, the near and far edges, the limits
    // of the extent, and the pointer shape over the strip.
    virtual int AlongAxis(POINT pt) const = 0;
    virtual int32_t& NearEdge(RECT& rc) const = 0;
    virtual int32_t& FarEdge(RECT& rc) const = 0;
    virtual int MinExtent() const = 0;
    virtual int MaxExtent() const = 0;
    virtual void SetDraggedExtent(int nExtent) = 0;
    virtual platform::HostCursor SeparatorCursor() const = 0;
    // A step of nDelta that leaves the pointer where it should not move the edge yet.
    virtual bool IgnoresDragStep(int nDelta, int nPointer) const = 0;

    const RECT& DragRect() const { return m_rcDrag; }
    const RECT& ThumbSourceRect(bool bUseDragRect) const;

private:
    void BeginDrag(POINT pt);
    void EndDrag();
    void DragTo(POINT pt);
    // The drag rectangle moved by nDelta along the axis, held within the extent limits;
    // false when the drag already sits at the limit the step goes towards.
    bool MovedDragRect(int nDelta, RECT& rcMoved) const;
    void ShowDragStep(const RECT& rcOldThumb);

    int m_nSeparatorSize = 0;
    uint32_t m_uButtonState = 0;
    POINT m_ptLastMouse{};
    RECT m_rcDrag{};
    bool m_bImmediate = false;
};
