/*
 * Keeps a range and a position and derives the thumb's length and offset from the track (the
 * item's width or height) on every call. A press on the thumb starts a drag, a move turns the
 * pixels dragged into position units, and a press on the track pages towards the pointer. Each of
 * these goes through ScrollTo, which changes the owner container's scroll offset when there is an
 * owner and the bar's own position only when there is none. Wheel events are handed to the owner.
 */
#include "ui/controls/UIScrollBar.h"

#include <algorithm>
#include <cwchar>

#include "ui/controls/UIContainer.h"
#include "ui/core/RenderEngine.h"
#include "ui/core/UIManager.h"

CScrollBarUI::CScrollBarUI()
{
    // The bar starts out vertical, so its thickness is held as the fixed width.
    m_cxFixed = kDefaultThickness;
}

const wchar_t* CScrollBarUI::GetTypeName() const { return L"ScrollBar"; }

void* CScrollBarUI::CastByName(const wchar_t* pName)
{
    if (pName != nullptr && std::wcscmp(pName, L"ScrollBar") == 0) {
        return this;
    }
    return CControlUI::CastByName(pName);
}

void CScrollBarUI::SetHorizontal(bool bHorizontal)
{
    if (m_bHorizontal == bHorizontal) {
        return;
    }
    m_bHorizontal = bHorizontal;
    // Swapping keeps the thickness across the bar whichever way it runs, and the parent is asked
    // to lay out again.
    std::swap(m_cxFixed, m_cyFixed);
    NeedParentRelayout();
}

void CScrollBarUI::SetScrollRange(int nRange)
{
    // A negative range becomes 0, and the position is pulled down to the new end.
    m_nRange = std::max(nRange, 0);
    if (m_nPosition > m_nRange) {
        m_nPosition = m_nRange;
    }
    Invalidate();
}

void CScrollBarUI::SetScrollPos(int nPosition, bool bNotify)
{
    // Clamping comes before snapping: with unit 10 a request of 57 gives 50, and with range 95 a
    // request of 200 gives 95 and then 90. The change test follows the snap, so a move inside one
    // unit raises nothing.
    nPosition = std::clamp(nPosition, 0, m_nRange);
    nPosition -= nPosition % m_nScrollUnit;
    if (nPosition == m_nPosition) {
        return;
    }
    m_nPosition = nPosition;
    Invalidate();
    if (bNotify && m_pManager != nullptr) {
        m_pManager->RaiseNotify(this, L"scroll", static_cast<uintptr_t>(m_nPosition));
    }
}

int CScrollBarUI::TrackLength() const
{
    return m_bHorizontal ? GetWidth() : GetHeight();
}

int CScrollBarUI::ThumbLength() const
{
    const int nTrack = TrackLength();
    if (nTrack <= 0) {
        return 0;
    }
    // The thumb is track²/(track + range), worked in 64 bits because track² can overflow int:
    // track 200 with range 200 gives 100, and range 0 fills the track. The result is at least 8
    // pixels, or the whole track when the track is shorter.
    const long long nLength = static_cast<long long>(nTrack) * nTrack / (static_cast<long long>(nTrack) + m_nRange);
    return std::clamp(static_cast<int>(nLength), std::min(kMinThumbLength, nTrack), nTrack);
}

RECT CScrollBarUI::GetThumbRect() const
{
    // With nothing to scroll the rectangle is empty, so it is neither painted nor hit by a press.
    if (m_nRange <= 0) {
        return RECT{};
    }
    const int nFree = TrackLength() - ThumbLength();
    // The offset is the position's share of the free track: 100 free pixels at position 100 of 200
    // give an offset of 50.
    const int nOffset = static_cast<int>(static_cast<long long>(nFree) * m_nPosition / m_nRange);
    RECT rc = m_rcItem;
    if (m_bHorizontal) {
        rc.left += nOffset;
        rc.right = rc.left + ThumbLength();
    } else {
        rc.top += nOffset;
        rc.bottom = rc.top + ThumbLength();
    }
    return rc;
}

void CScrollBarUI::ScrollTo(int nPosition)
{
    // Without an owner the bar moves itself, notifying and clamping; with one, only this axis's
    // component of the owner's offset is replaced.
    if (m_pOwner == nullptr) {
        SetScrollPos(nPosition);
        return;
    }
    SIZE szOffset = m_pOwner->GetScrollOffset();
    (m_bHorizontal ? szOffset.cx : szOffset.cy) = nPosition;
    m_pOwner->SetScrollOffset(szOffset);
}

void CScrollBarUI::HandleEvent(UIEvent& event)
{
    // The pointer coordinate along the bar's axis is used for paging and dragging.
    const int nAlong = m_bHorizontal ? event.ptMouse.x : event.ptMouse.y;
    switch (event.nType) {
    case ButtonDown:
    case DoubleClick: {
        // Only presses are refused while disabled; a move or a release still reaches the drag
        // handling below.
        if (!IsEnabled()) {
            return;
        }
        const RECT rcThumb = GetThumbRect();
        if (PtInRect(rcThumb, event.ptMouse)) {
            // The start point and start position are recorded so that each move is measured from
            // the press rather than added up step by step.
            m_bDragging = true;
            m_ptDragStart = event.ptMouse;
            m_nDragStartPosition = m_nPosition;
            return;
        }
        // A press on the track pages towards the pointer.
        const int nPage = std::max(TrackLength(), 1);
        const bool bBefore = m_bHorizontal ? nAlong < rcThumb.left : nAlong < rcThumb.top;
        ScrollTo(m_nPosition + (bBefore ? -nPage : nPage));
        return;
    }
    case MouseMove:
        if (m_bDragging) {
            // Pixels are turned into units as moved·range/free: 30 pixels with 100 free and range
            // 200 give +60. When the thumb fills the track, nFree is 0 and nothing moves, which
            // also avoids dividing by zero.
            const int nFree = TrackLength() - ThumbLength();
            const int nMoved = nAlong - (m_bHorizontal ? m_ptDragStart.x : m_ptDragStart.y);
            if (nFree > 0) {
                ScrollTo(m_nDragStartPosition +
                         static_cast<int>(static_cast<long long>(nMoved) * m_nRange / nFree));
            }
        }
        return;
    case ButtonUp:
        // Any release ends the drag, even when no drag was in progress.
        m_bDragging = false;
        return;
    case ScrollWheel:
        // Without an owner the wheel event is dropped.
        if (m_pOwner != nullptr) {
            m_pOwner->HandleEvent(event);
        }
        return;
    default:
        CControlUI::HandleEvent(event);
        return;
    }
}

void CScrollBarUI::ApplyAttribute(const wchar_t* pName, const wchar_t* pValue)
{
    // A null name or value is ignored altogether and not handed to the base class.
    if (pName == nullptr || pValue == nullptr) {
        return;
    }
    const CUIString strName(pName);
    if (strName == L"linesize") {
        SetLineSize(markup::ReadInt(pValue));
    } else if (strName == L"range") {
        SetScrollRange(markup::ReadInt(pValue));
    } else if (strName == L"value") {
        // A value from markup sets the position without raising "scroll".
        SetScrollPos(markup::ReadInt(pValue), false);
    } else if (strName == L"scrollunit") {
        SetScrollUnit(markup::ReadInt(pValue));
    } else if (strName == L"hor") {
        SetHorizontal(markup::IsTrue(pValue));
    } else if (strName == L"thumbcolor") {
        m_dwThumbColor = markup::ReadColor(pValue, true);
    } else if (strName == L"trackcolor") {
        m_dwTrackColor = markup::ReadColor(pValue, true);
    } else {
        CControlUI::ApplyAttribute(pName, pValue);
    }
}

void CScrollBarUI::PaintStateImage(platform::CCanvas& canvas)
{
    // The track colour fills the whole item first, and the thumb is drawn over it only when there
    // is something to scroll.
    CRenderKit::FillColor(canvas, m_rcItem, m_dwTrackColor);
    const RECT rcThumb = GetThumbRect();
    if (!IsRectEmpty(rcThumb)) {
        CRenderKit::FillColor(canvas, rcThumb, m_dwThumbColor);
    }
}
