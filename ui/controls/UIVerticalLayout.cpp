/*
 * Lays out the visible, non-floating children in two passes. The first pass measures them to find
 * the share each zero-height child gets and the widest child. The second places each child top to
 * bottom, offset by the scroll positions, and reports the needed size to the scroll bars. The
 * separator hooks map the shared drag logic onto the y axis and the fixed height.
 */
#include "ui/controls/UIVerticalLayout.h"

#include <algorithm>
#include <cwchar>

#include "ui/controls/UIScrollBar.h"
#include "ui/core/UIManager.h"

namespace {

int ClampTo(int nValue, int nMin, int nMax)
{
    // The minimum is applied first, so a maximum below the minimum wins: ClampTo(5, 10, 8) returns
    // 8.
    if (nValue < nMin) nValue = nMin;
    if (nValue > nMax) nValue = nMax;
    return nValue;
}

}  // namespace

const wchar_t* CVerticalLayoutUI::GetTypeName() const { return L"VerticalLayout"; }

void* CVerticalLayoutUI::CastByName(const wchar_t* pName)
{
    if (pName != nullptr && std::wcscmp(pName, L"VerticalLayout") == 0) {
        return this;
    }
    return CSeparatorLayoutUI::CastByName(pName);
}

void CVerticalLayoutUI::PlaceAt(RECT rc, bool bInvalidate)
{
    CControlUI::PlaceAt(rc, bInvalidate);
    const RECT rcClient = GetContentRect();
    if (m_items.IsEmpty()) {
        UpdateScrollBars(rcClient, 0, 0);
        return;
    }
    const bool bVertical = IsVerticalBarShown();
    const bool bHorizontal = IsHorizontalBarShown();
    // With a scroll bar shown, its range is added, so children are laid out over the whole
    // scrollable extent rather than only the visible part.
    const int nAvailWidth = (rcClient.right - rcClient.left) + (bHorizontal ? m_pHorizontalScrollBar->GetScrollRange() : 0);
    const int nAvailHeight = (rcClient.bottom - rcClient.top) + (bVertical ? m_pVerticalScrollBar->GetScrollRange() : 0);

    int nAdjustables = 0;
    int nFixedSum = 0;
    int nNeededWidth = 0;
    int nTakingPart = 0;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* pControl = GetItemAt(i);
        if (!pControl->IsVisible() || pControl->IsFloat()) {
            continue;
        }
        const RECT pad = pControl->GetPadding();
        const int cw = pControl->GetFixedWidth() > 0 ? pControl->GetFixedWidth() : pControl->GetMaxWidth();
        const int ch = pControl->GetFixedHeight() > 0 ? pControl->GetFixedHeight() : pControl->GetMaxHeight();
        SIZE sz = pControl->MeasureSize(SIZE{std::min(cw, nAvailWidth - pad.left - pad.right), std::min(ch, nAvailHeight)});
        // A measured height of zero marks a child that shares the leftover height; its paddings
        // still count toward nFixedSum.
        if (sz.cy == 0) {
            ++nAdjustables;
        } else {
            sz.cy = ClampTo(sz.cy, pControl->GetMinHeight(), pControl->GetMaxHeight());
        }
        nFixedSum += pad.top + sz.cy + pad.bottom;
        sz.cx = ClampTo(std::max(sz.cx, 0), pControl->GetMinWidth(), pControl->GetMaxWidth());
        nNeededWidth = std::max(nNeededWidth, sz.cx + pad.left + pad.right);
        ++nTakingPart;
    }
    if (nTakingPart > 0) {
        // Child padding lies only between participants, so n children add n - 1 gaps.
        nFixedSum += m_nChildPadding * (nTakingPart - 1);
    }
    // An even share, rounded down. For example, 301 pixels, one 100-pixel child and two sharing
    // children, all without padding, give (301 - 100) / 2 = 100 each.
    const int nExpand = nAdjustables > 0 ? std::max(0, (nAvailHeight - nFixedSum) / nAdjustables) : 0;

    int y = rcClient.top - (bVertical ? m_pVerticalScrollBar->GetScrollPos() : 0);
    int nRemaining = nAvailHeight;
    // nRemaining is the height left from the current child down; nFixedLeft is the fixed height
    // and padding still owed to children not yet placed.
    int nFixedLeft = nFixedSum;
    int nCounted = 0;
    int nAdjusted = 0;
    int nNeededHeight = 0;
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
        const int cw = pControl->GetFixedWidth() > 0 ? pControl->GetFixedWidth() : pControl->GetMaxWidth();
        const int ch = pControl->GetFixedHeight() > 0 ? pControl->GetFixedHeight() : pControl->GetMaxHeight();
        nRemaining -= pad.top;
        const int nAvail = std::min(nAvailWidth - pad.left - pad.right, cw);
        nFixedLeft -= pad.top + pad.bottom;
        if (nCounted > 1) {
            nFixedLeft -= m_nChildPadding;
        }
        SIZE sz = pControl->MeasureSize(SIZE{nAvail, std::min(ch, nRemaining)});
        if (sz.cy != 0) {
            sz.cy = ClampTo(sz.cy, pControl->GetMinHeight(), pControl->GetMaxHeight());
            nFixedLeft -= sz.cy;
        } else {
            ++nAdjusted;
            // The last sharing child takes what the others left and absorbs the rounding. In the
            // example above, with the fixed child first, it gets 301 - 100 - 100 = 101.
            sz.cy = nAdjusted == nAdjustables ? std::max(0, nRemaining - pad.bottom - nFixedLeft) : nExpand;
            sz.cy = ClampTo(sz.cy, pControl->GetMinHeight(), pControl->GetMaxHeight());
        }
        int nMaxWidth = pControl->GetMaxWidth();
        // A maximum width of zero means no limit beyond the available width.
        if (nMaxWidth == 0) {
            nMaxWidth = nAvailWidth - pad.left - pad.right;
        }
        nMaxWidth = std::max(nMaxWidth, 0);
        int nWidth = std::min(nAvail, nMaxWidth);
        // Unlike ClampTo, the minimum width is applied last here and wins over the maximum.
        nWidth = std::max(nWidth, pControl->GetMinWidth());

        RECT rcChild{};
        if (m_nChildAlign == DT_CENTER) {
            // Centred on the client's middle, shifted by half the scroll range less the scroll
            // position, so the centre is that of the scrollable extent; padding plays no part in
            // centring.
            int c = (rcClient.left + rcClient.right) / 2;
            if (bHorizontal) {
                c += m_pHorizontalScrollBar->GetScrollRange() / 2 - m_pHorizontalScrollBar->GetScrollPos();
            }
            rcChild.left = c - nWidth / 2;
            rcChild.right = rcChild.left + nWidth;
        } else if (m_nChildAlign == DT_RIGHT) {
            int e = rcClient.right;
            if (bHorizontal) {
                e += m_pHorizontalScrollBar->GetScrollRange() - m_pHorizontalScrollBar->GetScrollPos();
            }
            rcChild.left = e - nWidth - pad.right;
            rcChild.right = e - pad.right;
        } else {
            int e = rcClient.left;
            if (bHorizontal) {
                e -= m_pHorizontalScrollBar->GetScrollPos();
            }
            rcChild.left = e + pad.left;
            rcChild.right = rcChild.left + nWidth;
        }
        rcChild.top = y + pad.top;
        rcChild.bottom = rcChild.top + sz.cy;
        pControl->PlaceAt(rcChild, false);

        y += pad.top + sz.cy + pad.bottom + m_nChildPadding;
        // Gaps are left out here and added once at the end, counted from the first pass.
        nNeededHeight += pad.top + sz.cy + pad.bottom;
        nRemaining -= sz.cy + pad.bottom + m_nChildPadding;
    }
    const int nPaddings = nTakingPart > 0 ? m_nChildPadding * (nTakingPart - 1) : 0;
    UpdateScrollBars(rcClient, nNeededWidth, nNeededHeight + nPaddings);
}

RECT CVerticalLayoutUI::GetThumbRect(bool bUseDragRect) const
{
    const RECT& rc = ThumbSourceRect(bUseDragRect);
    if (GetSeparatorSize() >= 0) {
        // A non-negative size takes that many pixels at the bottom, never reaching above the top.
        // For a rect from 0 to 100, size 4 gives a strip from 96 to 100, size -4 gives 0 to 4, and
        // size 0 gives an empty strip at the bottom.
        return RECT{rc.left, std::max(rc.bottom - GetSeparatorSize(), rc.top), rc.right, rc.bottom};
    }
    return RECT{rc.left, rc.top, rc.right, std::min(rc.top - GetSeparatorSize(), rc.bottom)};
}

void CVerticalLayoutUI::ApplyAttribute(const wchar_t* pName, const wchar_t* pValue)
{
    if (pName != nullptr && std::wcscmp(pName, L"sepheight") == 0) {
        // The separator size is consumed here and not passed on to the base.
        SetSeparatorSize(markup::ReadInt(pValue));
    } else {
        CSeparatorLayoutUI::ApplyAttribute(pName, pValue);
    }
}

int CVerticalLayoutUI::AlongAxis(POINT pt) const { return pt.y; }
int32_t& CVerticalLayoutUI::NearEdge(RECT& rc) const { return rc.top; }
int32_t& CVerticalLayoutUI::FarEdge(RECT& rc) const { return rc.bottom; }
int CVerticalLayoutUI::MinExtent() const { return GetMinHeight(); }
int CVerticalLayoutUI::MaxExtent() const { return GetMaxHeight(); }
// A finished drag becomes the new fixed height.
void CVerticalLayoutUI::SetDraggedExtent(int nExtent) { m_cyFixed = nExtent; }
platform::HostCursor CVerticalLayoutUI::SeparatorCursor() const { return platform::HostCursor::kSizeNS; }

bool CVerticalLayoutUI::IgnoresDragStep(int d, int py) const
{
    const int s = GetSeparatorSize();
    const RECT& rcDrag = DragRect();
    if (s > 0) {
        // With the strip at the bottom, a drag bottom of 200 and size 4, a downward step is
        // ignored while py < 204 and an upward one while py > 200. A size of zero or less compares
        // against the top, and the top plus the size, instead.
        return (d > 0 && py < rcDrag.bottom + s) || (d < 0 && py > rcDrag.bottom);
    }
    return (d > 0 && py < rcDrag.top) || (d < 0 && py > rcDrag.top + s);
}
