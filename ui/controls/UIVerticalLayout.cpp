#include "ui/controls/UIVerticalLayout.h"

#include <algorithm>
#include <cwchar>

#include "ui/controls/UIScrollBar.h"
#include "ui/core/RenderEngine.h"
#include "ui/core/UIManager.h"

namespace {

int ClampTo(int nValue, int nMin, int nMax)
{
    if (nValue < nMin) nValue = nMin;
    if (nValue > nMax) nValue = nMax;
    return nValue;
}

RECT UnionOf(const RECT& a, const RECT& b)
{
    if (IsRectEmpty(a)) return b;
    if (IsRectEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace

const wchar_t* CVerticalLayoutUI::GetTypeName() const { return L"VerticalLayout"; }

void* CVerticalLayoutUI::CastByName(const wchar_t* pName)
{
    if (pName != nullptr && std::wcscmp(pName, L"VerticalLayout") == 0) {
        return this;
    }
    return CContainerUI::CastByName(pName);
}

uint32_t CVerticalLayoutUI::GetBehaviourFlags() const
{
    return (IsEnabled() && m_nSeparatorSize != 0) ? kBehaviourSetCursor : 0;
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
        nFixedSum += m_nChildPadding * (nTakingPart - 1);
    }
    const int nExpand = nAdjustables > 0 ? std::max(0, (nAvailHeight - nFixedSum) / nAdjustables) : 0;

    int y = rcClient.top - (bVertical ? m_pVerticalScrollBar->GetScrollPos() : 0);
    int nRemaining = nAvailHeight;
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
            sz.cy = nAdjusted == nAdjustables ? std::max(0, nRemaining - pad.bottom - nFixedLeft) : nExpand;
            sz.cy = ClampTo(sz.cy, pControl->GetMinHeight(), pControl->GetMaxHeight());
        }
        int nMaxWidth = pControl->GetMaxWidth();
        if (nMaxWidth == 0) {
            nMaxWidth = nAvailWidth - pad.left - pad.right;
        }
        nMaxWidth = std::max(nMaxWidth, 0);
        int nWidth = std::min(nAvail, nMaxWidth);
        nWidth = std::max(nWidth, pControl->GetMinWidth());

        RECT rcChild{};
        if (m_nChildAlign == DT_CENTER) {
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
        nNeededHeight += pad.top + sz.cy + pad.bottom;
        nRemaining -= sz.cy + pad.bottom + m_nChildPadding;
    }
    const int nPaddings = nTakingPart > 0 ? m_nChildPadding * (nTakingPart - 1) : 0;
    UpdateScrollBars(rcClient, nNeededWidth, nNeededHeight + nPaddings);
}

RECT CVerticalLayoutUI::GetThumbRect(bool bUseDragRect) const
{
    const RECT& rc = (bUseDragRect && (m_uButtonState & kStateDragging) != 0) ? m_rcDrag : m_rcItem;
    if (m_nSeparatorSize >= 0) {
        return RECT{rc.left, std::max(rc.bottom - m_nSeparatorSize, rc.top), rc.right, rc.bottom};
    }
    return RECT{rc.left, rc.top, rc.right, std::min(rc.top - m_nSeparatorSize, rc.bottom)};
}

void CVerticalLayoutUI::SetSeparatorImmediate(bool bImmediate)
{
    if (m_bImmediate == bImmediate) {
        return;
    }
    if ((m_uButtonState & kStateDragging) != 0 && !m_bImmediate && m_pManager != nullptr) {
        m_pManager->RemovePostPaint(this);
    }
    m_bImmediate = bImmediate;
}

void CVerticalLayoutUI::HandleEvent(UIEvent& event)
{
    if (m_nSeparatorSize == 0) {
        CContainerUI::HandleEvent(event);
        return;
    }
    const bool bDragging = (m_uButtonState & kStateDragging) != 0;
    if (event.nType == ButtonDown && IsEnabled() && PtInRect(GetThumbRect(false), event.ptMouse)) {
        m_uButtonState |= kStateDragging;
        m_ptLastMouse = event.ptMouse;
        m_rcDrag = m_rcItem;
        if (!m_bImmediate && m_pManager != nullptr) {
            m_pManager->AddPostPaint(this);
        }
        return;
    }
    if (event.nType == ButtonUp && bDragging) {
        m_uButtonState &= ~kStateDragging;
        m_rcItem = m_rcDrag;
        if (!m_bImmediate && m_pManager != nullptr) {
            m_pManager->RemovePostPaint(this);
        }
        NeedParentRelayout();
        return;
    }
    if (event.nType == MouseMove && bDragging) {
        const int d = event.ptMouse.y - m_ptLastMouse.y;
        m_ptLastMouse = event.ptMouse;
        const int s = m_nSeparatorSize;
        const int py = event.ptMouse.y;
        if (s > 0 && ((d > 0 && py < m_rcDrag.bottom + s) || (d < 0 && py > m_rcDrag.bottom))) {
            return;
        }
        if (s < 0 && ((d > 0 && py < m_rcDrag.top) || (d < 0 && py > m_rcDrag.top + s))) {
            return;
        }
        RECT rc = m_rcDrag;
        int& nEdge = s > 0 ? rc.bottom : rc.top;
        nEdge += d;
        const int nMin = GetMinHeight();
        const int nMax = GetMaxHeight();
        if (rc.bottom - rc.top <= nMin) {
            if (m_rcDrag.bottom - m_rcDrag.top <= nMin) {
                return;
            }
            nEdge = s > 0 ? rc.top + nMin : rc.bottom - nMin;
        }
        if (rc.bottom - rc.top >= nMax) {
            if (m_rcDrag.bottom - m_rcDrag.top >= nMax) {
                return;
            }
            nEdge = s > 0 ? rc.top + nMax : rc.bottom - nMax;
        }
        const RECT rcOldThumb = GetThumbRect(true);
        m_rcDrag = rc;
        m_cyFixed = rc.bottom - rc.top;
        if (m_bImmediate) {
            m_rcItem = m_rcDrag;
            NeedParentRelayout();
        } else if (m_pManager != nullptr) {
            RECT rcInvalidate = UnionOf(rcOldThumb, GetThumbRect(true));
            rcInvalidate = UnionOf(rcInvalidate, GetThumbRect(false));
            m_pManager->InvalidateArea(rcInvalidate);
        }
        return;
    }
    if (event.nType == CursorQuery && IsEnabled() && PtInRect(GetThumbRect(false), event.ptMouse)) {
        if (m_pManager != nullptr && m_pManager->GetHost() != nullptr) {
            m_pManager->GetHost()->SetCursorShape(platform::HostCursor::kSizeNS);
        }
        return;
    }
    CContainerUI::HandleEvent(event);
}

void CVerticalLayoutUI::ApplyAttribute(const wchar_t* pName, const wchar_t* pValue)
{
    if (pName != nullptr && std::wcscmp(pName, L"sepheight") == 0) {
        SetSeparatorSize(markup::ReadInt(pValue));
    } else if (pName != nullptr && std::wcscmp(pName, L"sepimm") == 0) {
        SetSeparatorImmediate(markup::IsTrue(pValue));
    } else {
        CContainerUI::ApplyAttribute(pName, pValue);
    }
}

void CVerticalLayoutUI::AfterPaint(platform::CCanvas& canvas, const RECT& rcPaint)
{
    if ((m_uButtonState & kStateDragging) != 0 && !m_bImmediate && m_nSeparatorSize != 0) {
        CRenderKit::FillColor(canvas, GetThumbRect(true), kDragThumbColor);
    }
    CContainerUI::AfterPaint(canvas, rcPaint);
}
