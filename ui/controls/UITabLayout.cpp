/*
 * Keeps m_nSelected on the same page as children are added, removed or selected, with every other
 * page hidden. PlaceAt then gives only the selected page the client area, inside its padding,
 * while floating children keep their own placement. SelectItem shows, focuses and announces a
 * page; insertion and removal only adjust the index.
 */
#include "ui/controls/UITabLayout.h"

#include <algorithm>
#include <cwchar>

#include "ui/core/UIManager.h"

const wchar_t* CTabLayoutUI::GetTypeName() const { return L"TabLayout"; }

void* CTabLayoutUI::CastByName(const wchar_t* pName)
{
    if (pName != nullptr && std::wcscmp(pName, L"TabLayout") == 0) {
        return this;
    }
    return CContainerUI::CastByName(pName);
}

bool CTabLayoutUI::Add(CControlUI* pControl)
{
    // The container appends through AddAt, which keeps the selection.
    return CContainerUI::Add(pControl);
}

bool CTabLayoutUI::AddAt(CControlUI* pControl, int nIndex)
{
    const bool bAdded = CContainerUI::AddAt(pControl, nIndex);
    if (!bAdded) {
        return false;
    }
    // The first visible child added while nothing is selected becomes the selection. Every other
    // new child is hidden, and one inserted at or before the selected index pushes it up by one:
    // inserting at 1 with page 2 selected makes it 3.
    if (m_nSelected == -1 && pControl->IsVisible()) {
        m_nSelected = GetItemIndex(pControl);
    } else {
        pControl->SetVisible(false);
        if (m_nSelected != -1 && nIndex <= m_nSelected) {
            ++m_nSelected;
        }
    }
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* pControl, bool bKeep)
{
    const int nIndex = GetItemIndex(pControl);
    if (!CContainerUI::Remove(pControl, bKeep)) {
        return false;
    }
    // Removing the selected page falls back to page 0, shown but not focused and with no
    // notification. Removing an earlier page moves the index down to follow its page.
    if (nIndex == m_nSelected) {
        if (GetCount() > 0) {
            m_nSelected = 0;
            GetItemAt(0)->SetVisible(true);
        } else {
            m_nSelected = -1;
        }
        NeedParentRelayout();
    } else if (nIndex < m_nSelected) {
        --m_nSelected;
    }
    return true;
}

void CTabLayoutUI::RemoveAll()
{
    m_nSelected = -1;
    CContainerUI::RemoveAll();
    NeedParentRelayout();
}

bool CTabLayoutUI::SelectItem(int nIndex, bool bNotify)
{
    if (nIndex < 0 || nIndex >= GetCount()) {
        return false;
    }
    // Reselecting returns true with no relayout and no tabselect.
    if (nIndex == m_nSelected) {
        return true;
    }
    const int nOld = m_nSelected;
    m_nSelected = nIndex;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* pPage = GetItemAt(i);
        if (i == nIndex) {
            pPage->SetVisible(true);
            pPage->TakeFocus();
        } else {
            pPage->SetVisible(false);
        }
    }
    NeedParentRelayout();
    if (m_pManager != nullptr) {
        m_pManager->FocusNext(true);
        if (bNotify) {
            // nOld is -1 when nothing was selected before.
            m_pManager->RaiseNotify(this, L"tabselect", static_cast<uintptr_t>(nIndex), nOld);
        }
    }
    return true;
}

void CTabLayoutUI::ApplyAttribute(const wchar_t* pName, const wchar_t* pValue)
{
    if (pName != nullptr && std::wcscmp(pName, L"selectedid") == 0) {
        // Selects, with notification, as soon as the attribute is read, so only pages already
        // added can be chosen; an index out of range is ignored. The name still reaches the
        // container below.
        SelectItem(markup::ReadInt(pValue), true);
    }
    CContainerUI::ApplyAttribute(pName, pValue);
}

void CTabLayoutUI::PlaceAt(RECT rc, bool bInvalidate)
{
    // Calls the control's own placement rather than the container's, so pages are not stacked;
    // hidden pages are not placed at all.
    CControlUI::PlaceAt(rc, bInvalidate);
    const RECT rcClient{rc.left + m_rcInset.left, rc.top + m_rcInset.top, rc.right - m_rcInset.right,
                        rc.bottom - m_rcInset.bottom};
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* pControl = GetItemAt(i);
        if (!pControl->IsVisible()) {
            continue;
        }
        if (pControl->IsFloat()) {
            PlaceFloatingChild(i);
            continue;
        }
        if (i == m_nSelected) {
            PlaceSelectedPage(pControl, rcClient);
        }
    }
}

void CTabLayoutUI::PlaceSelectedPage(CControlUI* pPage, const RECT& rcClient)
{
    const RECT rcPadding = pPage->GetPadding();
    const RECT rcBox{rcClient.left + rcPadding.left, rcClient.top + rcPadding.top, rcClient.right - rcPadding.right,
                     rcClient.bottom - rcPadding.bottom};
    const int cxBox = std::max(0, static_cast<int>(rcBox.right - rcBox.left));
    const int cyBox = std::max(0, static_cast<int>(rcBox.bottom - rcBox.top));
    // A measured size of zero on an axis fills the box on that axis. For example, a 200-wide
    // client with 10 padding on each side gives a 180 box, and a page measuring 0 with a maximum
    // width of 150 ends 150 wide, from the box's left edge.
    SIZE szPage = pPage->MeasureSize(SIZE{cxBox, cyBox});
    if (szPage.cx == 0) {
        szPage.cx = cxBox;
    }
    if (szPage.cy == 0) {
        szPage.cy = cyBox;
    }
    // Minimum first, so a maximum below the minimum wins, as in the box layouts.
    szPage.cx = std::min(std::max(static_cast<int>(szPage.cx), pPage->GetMinWidth()), pPage->GetMaxWidth());
    szPage.cy = std::min(std::max(static_cast<int>(szPage.cy), pPage->GetMinHeight()), pPage->GetMaxHeight());
    pPage->PlaceAt(RECT{rcBox.left, rcBox.top, rcBox.left + szPage.cx, rcBox.top + szPage.cy}, false);
}
