#pragma once
// CVerticalLayoutUI: children stacked top to bottom. Fixed and measured heights are kept,
// the rest of the height is shared among the others (the last one takes the remainder);
// across, each child spans the width up to its limits, aligned by the child alignment. An
// optional separator strip on the top or bottom edge lets the user drag the layout's height.
#include "ui/controls/UISeparatorLayout.h"

class CVerticalLayoutUI : public CSeparatorLayoutUI {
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
