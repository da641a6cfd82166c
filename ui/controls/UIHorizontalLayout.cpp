/*
 * Lays out child controls in a row from left to right and keeps the layout's scroll bars sized to
 * the row. PlaceAt makes two passes: the first adds up the paddings and the widths of children
 * with a usable fixed width and counts the others, and the second places each child, giving the
 * others an equal share of what is left and the last of them the exact remainder. Hidden children
 * are skipped and floating ones are placed on their own. The other methods give CSeparatorLayoutUI
 * the horizontal side of separator dragging: coordinate, edges, limits, cursor and strip.
 */
#include "ui/controls/UIHorizontalLayout.h"

#include <algorithm>
#include <cwchar>

#include "ui/controls/UIScrollBar.h"
#include "ui/core/UIManager.h"

namespace {

// Applies the minimum first and the maximum last, so when nMin exceeds nMax the result is nMax.
int ClampTo(int nValue, int nMin, int nMax)
{
    if (nValue < nMin) nValue = nMin;
    if (nValue > nMax) nValue = nMax;
    return nValue;
}

}  // namespace

const wchar_t* CHorizontalLayoutUI::GetTypeName() const { return L"HorizontalLayout"; }

void* CHorizontalLayoutUI::CastByName(const wchar_t* pName)
{
    if (pName != nullptr && std::wcscmp(pName, L"HorizontalLayout") == 0) {
        return this;
    }
    return CSeparatorLayoutUI::CastByName(pName);
}

void CHorizontalLayoutUI::PlaceAt(RECT rc, bool bInvalidate)
{
    CControlUI::PlaceAt(rc, bInvalidate);
    const RECT rcClient = GetContentRect();
    if (m_items.IsEmpty()) {
        UpdateScrollBars(rcClient, 0, 0);
        return;
    }
    const bool bVertical = IsVerticalBarShown();
    const bool bHorizontal = IsHorizontalBarShown();
    // When a bar is shown, the row is laid out over the whole scrollable extent, which is the
    // visible size plus the scroll range.
    const int nAvailWidth = (rcClient.right - rcClient.left) + (bHorizontal ? m_pHorizontalScrollBar->GetScrollRange() : 0);
    const int nAvailHeight = (rcClient.bottom - rcClient.top) + (bVertical ? m_pVerticalScrollBar->GetScrollRange() : 0);

    // First pass: nFixedSum collects the paddings of each child that takes part, plus the widths
    // of children with a measured fixed width. A child with no fixed width, or whose measure
    // returns width zero, counts as adjustable and adds only its paddings.
    int nAdjustables = 0;
    int nFixedSum = 0;
    int nNeededHeight = 0;
    int nTakingPart = 0;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* pControl = GetItemAt(i);
        if (!pControl->IsVisible() || pControl->IsFloat()) {
            continue;
        }
        const RECT pad = pControl->GetPadding();
        const int fw = pControl->GetFixedWidth();
        const int cw = fw > 0 ? fw : pControl->GetMaxWidth();
        const int ch = pControl->GetFixedHeight() > 0 ? pControl->GetFixedHeight() : pControl->GetMaxHeight();
        int nWidth = 0;
        int nHeight = 0;
        if (fw == 0) {
            ++nAdjustables;
            nHeight = pControl->GetFixedHeight();
        } else {
            const SIZE sz =
                pControl->MeasureSize(SIZE{std::min(cw, nAvailWidth), std::min(ch, nAvailHeight - pad.top - pad.bottom)});
            if (sz.cx == 0) {
                ++nAdjustables;
            } else {
                nWidth = ClampTo(sz.cx, pControl->GetMinWidth(), pControl->GetMaxWidth());
            }
            nHeight = sz.cy;
        }
        nFixedSum += pad.left + nWidth + pad.right;
        // The height is worked out here only to report how tall the row must be for the vertical
        // scroll bar.
        nHeight = ClampTo(std::max(nHeight, 0), pControl->GetMinHeight(), pControl->GetMaxHeight());
        nNeededHeight = std::max(nNeededHeight, nHeight + pad.top + pad.bottom);
        ++nTakingPart;
    }
    if (nTakingPart > 0) {
        nFixedSum += m_nChildPadding * (nTakingPart - 1);
    }
    // Each adjustable child gets an equal share, rounded down and never negative. For example,
    // width 300 with one 100-wide fixed child, two adjustables and child padding 10 gives
    // nFixedSum 120 and nExpand 90.
    const int nExpand = nAdjustables > 0 ? std::max(0, (nAvailWidth - nFixedSum) / nAdjustables) : 0;

    int x = rcClient.left - (bHorizontal ? m_pHorizontalScrollBar->GetScrollPos() : 0);
    int nRemaining = nAvailWidth;
    // nFixedLeft counts down the fixed widths and paddings still to come to the right of the
    // current child, so the last adjustable child can leave exactly that much room.
    int nFixedLeft = nFixedSum;
    int nCounted = 0;
    int nAdjusted = 0;
    int nNeededWidth = 0;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* pControl = GetItemAt(i);
        if (!pControl->IsVisible()) {
            continue;
        }
        if (pControl->IsFloat()) {
            PlaceFloatingChild(i);
            continue;
        }
        ++nCounted;
        const RECT pad = pControl->GetPadding();
        const int fw = pControl->GetFixedWidth();
        const int cw = fw > 0 ? fw : pControl->GetMaxWidth();
        const int ch = pControl->GetFixedHeight() > 0 ? pControl->GetFixedHeight() : pControl->GetMaxHeight();
        nRemaining -= pad.left;
        const int nAvailH = std::min(ch, nAvailHeight - pad.top - pad.bottom);
        nFixedLeft -= pad.left + pad.right;
        if (nCounted > 1) {
            nFixedLeft -= m_nChildPadding;
        }
        SIZE sz = pControl->MeasureSize(SIZE{std::min(cw, nRemaining), nAvailH});
        if (fw != 0 && sz.cx != 0) {
            sz.cx = ClampTo(sz.cx, pControl->GetMinWidth(), pControl->GetMaxWidth());
            nFixedLeft -= sz.cx;
        } else {
            ++nAdjusted;
            // The last adjustable child takes what is left instead of nExpand, which absorbs the
            // rounding. In the example above with width 301, nExpand stays 90 and the last child
            // gets 301 - 100 - 10 - 90 - 10 = 91.
            sz.cx = nAdjusted == nAdjustables ? std::max(0, nRemaining - pad.right - nFixedLeft) : nExpand;
            sz.cx = ClampTo(sz.cx, pControl->GetMinWidth(), pControl->GetMaxWidth());
        }
        // The height is nAvailH, the smaller of the fixed or maximum height and the layout height
        // less padding, then raised to the minimum height. The height the child measured is not
        // used here.
        int nMaxHeight = pControl->GetMaxHeight();
        if (nMaxHeight == 0) {
            nMaxHeight = nAvailHeight - pad.top - pad.bottom;
        }
        nMaxHeight = std::max(nMaxHeight, 0);
        int nHeight = std::min(nAvailH, nMaxHeight);
        nHeight = std::max(nHeight, pControl->GetMinHeight());

        RECT rcChild{};
        if (m_nChildVAlign == DT_VCENTER) {
            // Centring uses the middle of the whole scrollable height, moved by the scroll
            // position. Vertical padding is not applied in this case.
            int c = (rcClient.top + rcClient.bottom) / 2;
            if (bVertical) {
                c += m_pVerticalScrollBar->GetScrollRange() / 2 - m_pVerticalScrollBar->GetScrollPos();
            }
            rcChild.top = c - nHeight / 2;
            rcChild.bottom = rcChild.top + nHeight;
        } else if (m_nChildVAlign == DT_BOTTOM) {
            int e = rcClient.bottom;
            if (bVertical) {
                e += m_pVerticalScrollBar->GetScrollRange() - m_pVerticalScrollBar->GetScrollPos();
            }
            rcChild.top = e - nHeight - pad.bottom;
            rcChild.bottom = e - pad.bottom;
        } else {
            int e = rcClient.top;
            if (bVertical) {
                e -= m_pVerticalScrollBar->GetScrollPos();
            }
            rcChild.top = e + pad.top;
            rcChild.bottom = rcChild.top + nHeight;
        }
        rcChild.left = x + pad.left;
        rcChild.right = rcChild.left + sz.cx;
        pControl->PlaceAt(rcChild, false);

        x += pad.left + sz.cx + pad.right + m_nChildPadding;
        nNeededWidth += pad.left + sz.cx + pad.right;
        nRemaining -= sz.cx + pad.right + m_nChildPadding;
    }
    const int nPaddings = nTakingPart > 0 ? m_nChildPadding * (nTakingPart - 1) : 0;
    // The width given to the scroll bars is the sum of the placed widths and paddings plus the
    // gaps between children. The height is the tallest value found in the first pass.
    UpdateScrollBars(rcClient, nNeededWidth + nPaddings, nNeededHeight);
}

RECT CHorizontalLayoutUI::GetThumbRect(bool bUseDragRect) const
{
    const RECT& rc = ThumbSourceRect(bUseDragRect);
    // The sign of the separator size picks the edge: a positive size puts a strip of that width on
    // the right, a negative one puts a strip of its magnitude on the left.
    if (GetSeparatorSize() >= 0) {
        return RECT{rc.right - GetSeparatorSize(), rc.top, rc.right, rc.bottom};
    }
    return RECT{rc.left, rc.top, rc.left - GetSeparatorSize(), rc.bottom};
}

void CHorizontalLayoutUI::ApplyAttribute(const wchar_t* pName, const wchar_t* pValue)
{
    if (pName != nullptr && std::wcscmp(pName, L"sepwidth") == 0) {
        SetSeparatorSize(markup::ReadInt(pValue));
    } else {
        CSeparatorLayoutUI::ApplyAttribute(pName, pValue);
    }
}

int CHorizontalLayoutUI::AlongAxis(POINT pt) const { return pt.x; }
int32_t& CHorizontalLayoutUI::NearEdge(RECT& rc) const { return rc.left; }
int32_t& CHorizontalLayoutUI::FarEdge(RECT& rc) const { return rc.right; }
int CHorizontalLayoutUI::MinExtent() const { return GetMinWidth(); }
int CHorizontalLayoutUI::MaxExtent() const { return GetMaxWidth(); }
void CHorizontalLayoutUI::SetDraggedExtent(int nExtent) { m_cxFixed = nExtent; }
platform::HostCursor CHorizontalLayoutUI::SeparatorCursor() const { return platform::HostCursor::kSizeWE; }

// Ignores a step that moves toward the strip while the pointer is still outside it, so the width
// follows only once the pointer is back over the strip. s > 0 tests the right-edge strip and any
// other value the left one.
bool CHorizontalLayoutUI::IgnoresDragStep(int d, int px) const
{
    const int s = GetSeparatorSize();
    const RECT& rcDrag = DragRect();
    if (s > 0) {
        return (d > 0 && px < rcDrag.right - s) || (d < 0 && px > rcDrag.right);
    }
    return (d > 0 && px < rcDrag.left) || (d < 0 && px > rcDrag.left - s);
}
