/*
 * Resizes the container by dragging its separator strip; a non-zero m_nSeparatorSize turns this
 * on, and its sign picks the edge that moves (the far edge when positive, the near edge
 * otherwise). A drag runs BeginDrag, then DragTo on each move, then EndDrag, with m_rcDrag holding
 * the dragged rectangle meanwhile. In immediate mode each step is copied into m_rcItem and a
 * relayout is requested. Otherwise the control is registered for post-painting, AfterPaint draws
 * the thumb at the dragged place, and EndDrag commits the rectangle.
 */
#include "ui/controls/UISeparatorLayout.h"

#include <algorithm>
#include <cwchar>

#include "ui/core/RenderEngine.h"
#include "ui/core/UIManager.h"

namespace {

RECT UnionOf(const RECT& a, const RECT& b)
{
    // An empty rectangle counts as absent, so an empty thumb such as RECT{} does not stretch the
    // union out to its own coordinates.
    if (IsRectEmpty(a)) return b;
    if (IsRectEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace

uint32_t CSeparatorLayoutUI::GetBehaviourFlags() const
{
    // The cursor behaviour is asked for only while the separator is enabled and present.
    return (IsEnabled() && m_nSeparatorSize != 0) ? kBehaviourSetCursor : 0;
}

const RECT& CSeparatorLayoutUI::ThumbSourceRect(bool bUseDragRect) const
{
    // The drag rectangle is used only when the caller asks for it and a drag is in progress;
    // otherwise the item rectangle is used.
    return (bUseDragRect && (m_uButtonState & kStateDragging) != 0) ? m_rcDrag : m_rcItem;
}

void CSeparatorLayoutUI::SetSeparatorImmediate(bool bImmediate)
{
    if (m_bImmediate == bImmediate) {
        return;
    }
    // A deferred drag that is in progress is removed from post-painting before the mode changes,
    // so the manager no longer paints it.
    if ((m_uButtonState & kStateDragging) != 0 && !m_bImmediate && m_pManager != nullptr) {
        m_pManager->RemovePostPaint(this);
    }
    m_bImmediate = bImmediate;
}

void CSeparatorLayoutUI::HandleEvent(UIEvent& event)
{
    if (m_nSeparatorSize == 0) {
        CContainerUI::HandleEvent(event);
        return;
    }
    const bool bDragging = (m_uButtonState & kStateDragging) != 0;
    // The hit test always uses the thumb of the committed item rectangle, not the dragged one.
    const bool bOverThumb = IsEnabled() && PtInRect(GetThumbRect(false), event.ptMouse);
    if (event.nType == ButtonDown && bOverThumb) {
        BeginDrag(event.ptMouse);
    } else if (event.nType == ButtonUp && bDragging) {
        EndDrag();
    } else if (event.nType == MouseMove && bDragging) {
        DragTo(event.ptMouse);
    } else if (event.nType == CursorQuery && bOverThumb) {
        if (m_pManager != nullptr && m_pManager->GetHost() != nullptr) {
            m_pManager->GetHost()->SetCursorShape(SeparatorCursor());
        }
    } else {
        CContainerUI::HandleEvent(event);
    }
}

void CSeparatorLayoutUI::BeginDrag(POINT pt)
{
    m_uButtonState |= kStateDragging;
    m_ptLastMouse = pt;
    // The drag rectangle starts equal to the item rectangle, and each step then moves it.
    m_rcDrag = m_rcItem;
    if (!m_bImmediate && m_pManager != nullptr) {
        m_pManager->AddPostPaint(this);
    }
}

void CSeparatorLayoutUI::EndDrag()
{
    m_uButtonState &= ~kStateDragging;
    // On release the dragged rectangle is committed into the item and the parent lays out again,
    // in both modes.
    m_rcItem = m_rcDrag;
    if (!m_bImmediate && m_pManager != nullptr) {
        m_pManager->RemovePostPaint(this);
    }
    NeedParentRelayout();
}

void CSeparatorLayoutUI::DragTo(POINT pt)
{
    // Each step is measured from the previous pointer, and the pointer is stored before any
    // rejection, so motion in a rejected step is lost rather than saved up.
    const int nDelta = AlongAxis(pt) - AlongAxis(m_ptLastMouse);
    m_ptLastMouse = pt;
    RECT rcMoved{};
    if (IgnoresDragStep(nDelta, AlongAxis(pt)) || !MovedDragRect(nDelta, rcMoved)) {
        return;
    }
    const RECT rcOldThumb = GetThumbRect(true);
    m_rcDrag = rcMoved;
    SetDraggedExtent(FarEdge(rcMoved) - NearEdge(rcMoved));
    ShowDragStep(rcOldThumb);
}

bool CSeparatorLayoutUI::MovedDragRect(int nDelta, RECT& rcMoved) const
{
    RECT rcOld = m_rcDrag;
    const int nOldExtent = FarEdge(rcOld) - NearEdge(rcOld);
    rcMoved = m_rcDrag;
    const bool bFar = m_nSeparatorSize > 0;
    // A reference to the moving edge, so that the pinning below rewrites that same edge.
    int32_t& nEdge = bFar ? FarEdge(rcMoved) : NearEdge(rcMoved);
    nEdge += nDelta;
    const int nMin = MinExtent();
    const int nMax = MaxExtent();
    // Example: near 0, far 100, minimum 50 and a far-edge delta of −70 give an extent of 30; the
    // old extent of 100 is above the minimum, so the far edge is pinned to 50. Had the old extent
    // already been at the minimum, the step would be refused.
    if (FarEdge(rcMoved) - NearEdge(rcMoved) <= nMin) {
        if (nOldExtent <= nMin) {
            return false;
        }
        nEdge = bFar ? NearEdge(rcMoved) + nMin : FarEdge(rcMoved) - nMin;
    }
    if (FarEdge(rcMoved) - NearEdge(rcMoved) >= nMax) {
        if (nOldExtent >= nMax) {
            return false;
        }
        nEdge = bFar ? NearEdge(rcMoved) + nMax : FarEdge(rcMoved) - nMax;
    }
    return true;
}

void CSeparatorLayoutUI::ShowDragStep(const RECT& rcOldThumb)
{
    // Immediate mode commits every step; deferred mode repaints the union of the old dragged
    // thumb, the new dragged thumb and the committed thumb, so the previous mark is erased.
    if (m_bImmediate) {
        m_rcItem = m_rcDrag;
        NeedParentRelayout();
    } else if (m_pManager != nullptr) {
        RECT rcInvalidate = UnionOf(rcOldThumb, GetThumbRect(true));
        rcInvalidate = UnionOf(rcInvalidate, GetThumbRect(false));
        m_pManager->InvalidateArea(rcInvalidate);
    }
}

void CSeparatorLayoutUI::ApplyAttribute(const wchar_t* pName, const wchar_t* pValue)
{
    if (pName != nullptr && std::wcscmp(pName, L"sepimm") == 0) {
        SetSeparatorImmediate(markup::IsTrue(pValue));
    } else {
        CContainerUI::ApplyAttribute(pName, pValue);
    }
}

void CSeparatorLayoutUI::AfterPaint(platform::CCanvas& canvas, const RECT& rcPaint)
{
    // The drag mark is drawn only during a deferred drag, before the container's own
    // after-painting.
    if ((m_uButtonState & kStateDragging) != 0 && !m_bImmediate && m_nSeparatorSize != 0) {
        CRenderKit::FillColor(canvas, GetThumbRect(true), kDragThumbColor);
    }
    CContainerUI::AfterPaint(canvas, rcPaint);
}
