#pragma once
// CHorizontalLayoutUI: children side by side, left to right. Fixed widths are kept, the
// rest of the width is shared among the others (the last one takes the remainder); across,
// each child spans the height up to its limits, aligned by the child vertical alignment. An
// optional separator strip on the left or right edge lets the user drag the layout's width.
#include "ui/controls/UISeparatorLayout.h"

class CHorizontalLayoutUI : public CSeparatorLayoutUI {
public:
    const wchar_t* GetTypeName() const override;
    void* CastByName(const wchar_t* pName) override;
    void PlaceAt(RECT rc, bool bInvalidate = true) override;
    void ApplyAttribute(const wchar_t* pName, const wchar_t* pValue) override;
    RECT GetThumbRect(bool bUseDragRect) const override;

protected:
    int AlongAxis(POINT pt) const override;
    int32_t& NearEdge(RECT& rc) const override;
    int32_t& FarEdge(RECT& rc) const override;
    int MinExtent() const override;
    int MaxExtent() const override;
    void SetDraggedExtent(int nExtent) override;
    platform::HostCursor SeparatorCursor() const override;
    bool IgnoresDragStep(int nDelta, int nPointer) const override;
};
