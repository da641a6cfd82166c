#include "ui/controls/UIHorizontalLayout.h"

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

const wchar_t* CHorizontalLayoutUI::GetTypeName() const { return L"HorizontalLayout"; }

void* CHorizontalLayoutUI::CastByName(const wchar_t* pName)
{
    if (pName != nullptr && std::wcscmp(pName, L"HorizontalLayout") == 0) {
        return this;
    }
    return CContainerUI::CastByName(pName);
}

uint32_t CHorizontalLayoutUI::GetBehaviourFlags() const
{
    return (IsEnabled() && m_nSeparatorSize != 0) ? kBehaviourSetCursor : 0;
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
    const int nAvailWidth = (rcClient.right - rcClient.left) + (bHorizontal ? m_pHorizontalScrollBar->GetScrollRange() : 0);
    const int nAvailHeight = (rcClient.bottom - rcClient.top) + (bVertical ? m_pVerticalScrollBar->GetScrollRange() : 0);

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
        nHeight = ClampTo(std::max(nHeight, 0), pControl->GetMinHeight(), pControl->GetMaxHeight());
        nNeededHeight = std::max(nNeededHeight, nHeight + pad.top + pad.bottom);
        ++nTakingPart;
    }
    if (nTakingPart > 0) {
        nFixedSum += m_nChildPadding * (nTakingPart - 1);
    }
    const int nExpand = nAdjustables > 0 ? std::max(0, (nAvailWidth - nFixedSum) / nAdjustables) : 0;

    int x = rcClient.left - (bHorizontal ? m_pHorizontalScrollBar->GetScrollPos() : 0);
    int nRemaining = nAvailWidth;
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
            sz.cx = nAdjusted == nAdjustables ? std::max(0, nRemaining - pad.right - nFixedLeft) : nExpand;
            sz.cx = ClampTo(sz.cx, pControl->GetMinWidth(), pControl->GetMaxWidth());
        }
        int nMaxHeight = pControl->GetMaxHeight();
        if (nMaxHeight == 0) {
            nMaxHeight = nAvailHeight - pad.top - pad.bottom;
        }
        nMaxHeight = std::max(nMaxHeight, 0);
        int nHeight = std::min(nAvailH, nMaxHeight);
        nHeight = std::max(nHeight, pControl->GetMinHeight());

        RECT rcChild{};
        if (m_nChildVAlign == DT_VCENTER) {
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
    UpdateScrollBars(rcClient, nNeededWidth + nPaddings, nNeededHeight);
}

RECT CHorizontalLayoutUI::GetThumbRect(bool bUseDragRect) const
{
    const RECT& rc = (bUseDragRect && (m_uButtonState & kStateDragging) != 0) ? m_rcDrag : m_rcItem;
    if (m_nSeparatorSize >= 0) {
        return RECT{rc.right - m_nSeparatorSize, rc.top, rc.right, rc.bottom};
    }
    return RECT{rc.left, rc.top, rc.left - m_nSeparatorSize, rc.bottom};
}

void CHorizontalLayoutUI::SetSeparatorImmediate(bool bImmediate)
{
    if (m_bImmediate == bImmediate) {
        return;
    }
    if ((m_uButtonState & kStateDragging) != 0 && !m_bImmediate && m_pManager != nullptr) {
        m_pManager->RemovePostPaint(this);
    }
    m_bImmediate = bImmediate;
}

void CHorizontalLayoutUI::HandleEvent(UIEvent& event)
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
        const int d = event.ptMouse.x - m_ptLastMouse.x;
        m_ptLastMouse = event.ptMouse;
        const int s = m_nSeparatorSize;
        const int px = event.ptMouse.x;
        if (s > 0 && ((d > 0 && px < m_rcDrag.right - s) || (d < 0 && px > m_rcDrag.right))) {
            return;
        }
        if (s < 0 && ((d > 0 && px < m_rcDrag.left) || (d < 0 && px > m_rcDrag.left - s))) {
            return;
        }
        RECT rc = m_rcDrag;
        int& nEdge = s > 0 ? rc.right : rc.left;
        nEdge += d;
        const int nMin = GetMinWidth();
        const int nMax = GetMaxWidth();
        if (rc.right - rc.left <= nMin) {
            if (m_rcDrag.right - m_rcDrag.left <= nMin) {
                return;
            }
            nEdge = s > 0 ? rc.left + nMin : rc.right - nMin;
        }
        if (rc.right - rc.left >= nMax) {
            if (m_rcDrag.right - m_rcDrag.left >= nMax) {
                return;
            }
            nEdge = s > 0 ? rc.left + nMax : rc.right - nMax;
        }
        const RECT rcOldThumb = GetThumbRect(true);
        m_rcDrag = rc;
        m_cxFixed = rc.right - rc.left;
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
            m_pManager->GetHost()->SetCursorShape(platform::HostCursor::kSizeWE);
        }
        return;
    }
    CContainerUI::HandleEvent(event);
}

void CHorizontalLayoutUI::ApplyAttribute(const wchar_t* pName, const wchar_t* pValue)
{
    if (pName != nullptr && std::wcscmp(pName, L"sepwidth") == 0) {
        SetSeparatorSize(markup::ReadInt(pValue));
    } else if (pName != nullptr && std::wcscmp(pName, L"sepimm") == 0) {
        SetSeparatorImmediate(markup::IsTrue(pValue));
    } else {
        CContainerUI::ApplyAttribute(pName, pValue);
    }
}

void CHorizontalLayoutUI::AfterPaint(platform::CCanvas& canvas, const RECT& rcPaint)
{
    if ((m_uButtonState & kStateDragging) != 0 && !m_bImmediate && m_nSeparatorSize != 0) {
        CRenderKit::FillColor(canvas, GetThumbRect(true), kDragThumbColor);
    }
    CContainerUI::AfterPaint(canvas, rcPaint);
}
