/*
 * Keeps an ordered list of child controls and places, scrolls, hit-tests and paints them, together
 * with optional vertical and horizontal scroll bars that it owns outside that list. PlaceAt sizes
 * each visible child to the client box, shifted by the bars' positions and stretched by their
 * ranges; floating children are placed from anchors instead, and SetScrollOffset moves children by
 * the change in bar position. UpdateScrollBars compares the required content size with the client
 * room, then shows, hides or resizes the bars and calls PlaceAgain; m_bScrollProcessing keeps a
 * relayout it caused from hiding a bar it has just shown.
 */
#include "ui/controls/UIContainer.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>

#include "ui/controls/UIScrollBar.h"
#include "ui/core/RenderEngine.h"
#include "ui/core/UIManager.h"

namespace {

// The pixel step for line scrolling when a bar sets no line size above 1. It is also added to the
// default font height for vertical lines.
constexpr int kDefaultLineSize = 8;

int Truncated(double dAnchor, int nLength)
{
    return static_cast<int>(std::trunc(dAnchor * nLength));
}

bool IsNamed(const wchar_t* pName, const wchar_t* pWanted)
{
    // A null name never matches, so CastByName can be given null.
    return pName != nullptr && std::wcscmp(pName, pWanted) == 0;
}

}  // namespace

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI()
{
    // Cleared so that RemoveAll disposes auto-deleted children at once instead of handing them to
    // the manager while the container itself is being destroyed. The bars go after the children.
    m_bDeferredDelete = false;
    RemoveAll();
    DisposeScrollBar(m_pVerticalScrollBar);
    DisposeScrollBar(m_pHorizontalScrollBar);
}

const wchar_t* CContainerUI::GetTypeName() const { return L"Container"; }

void* CContainerUI::CastByName(const wchar_t* pName)
{
    if (IsNamed(pName, L"IContainer")) {
        // Returns the pointer converted to the interface base, which may differ from this.
        return static_cast<IContainerUI*>(this);
    }
    if (IsNamed(pName, L"Container")) {
        return this;
    }
    return CControlUI::CastByName(pName);
}

CControlUI* CContainerUI::GetItemAt(int nIndex) const
{
    return static_cast<CControlUI*>(m_items.GetAt(nIndex));
}

int CContainerUI::GetItemIndex(CControlUI* pControl) const { return m_items.Find(pControl); }

int CContainerUI::GetCount() const { return m_items.GetSize(); }

bool CContainerUI::Add(CControlUI* pControl)
{
    // Appends: AddAt accepts an index equal to the size.
    return AddAt(pControl, m_items.GetSize());
}

bool CContainerUI::AddAt(CControlUI* pControl, int nIndex)
{
    // The index is checked first: a refused insertion leaves the control as it was.
    if (pControl == nullptr || nIndex < 0 || nIndex > m_items.GetSize()) {
        return false;
    }
    if (m_pManager != nullptr) {
        // The manager initialises the control with this container as parent before it enters the
        // list.
        m_pManager->InitControls(pControl, this);
    }
    if (IsVisible()) {
        NeedRelayout();
    } else {
        // A child added to a hidden container is told at once that its parent is invisible; a
        // visible container asks for a relayout instead.
        pControl->SetParentVisible(false);
    }
    return m_items.InsertAt(nIndex, pControl);
}

void CContainerUI::ReleaseChild(CControlUI* pControl)
{
    // Without auto-delete the container never frees children, and a removed child remains the
    // caller's to manage.
    if (!m_bAutoDelete) {
        return;
    }
    // Disposal is deferred only when both the deferred flag is set and a manager exists; otherwise
    // the child is disposed at once.
    if (m_bDeferredDelete && m_pManager != nullptr) {
        m_pManager->DeferDispose(pControl);
    } else {
        pControl->Dispose();
    }
}

bool CContainerUI::Remove(CControlUI* pControl, bool bKeep)
{
    // Finds the index before the null check, so a null or foreign control returns false without
    // changing anything.
    const int nIndex = m_items.Find(pControl);
    if (pControl == nullptr || nIndex < 0) {
        return false;
    }
    NeedRelayout();
    // Out of the list before it is disposed, so nothing walks the list onto a freed child.
    m_items.Remove(nIndex);
    // With bKeep set, the control leaves the list but stays alive for the caller.
    if (!bKeep) {
        ReleaseChild(pControl);
    }
    return true;
}

bool CContainerUI::RemoveAt(int nIndex, bool bKeep)
{
    CControlUI* pControl = GetItemAt(nIndex);
    // An index with no child gives false, as does a failed Remove.
    return pControl != nullptr && Remove(pControl, bKeep);
}

void CContainerUI::RemoveAll()
{
    // Emptied first: disposing a child may run code that looks at this list.
    std::vector<CControlUI*> children;
    // The pointers are copied before the list is emptied, and only then released, so each child is
    // disposed after the list no longer holds it.
    children.reserve(static_cast<size_t>(m_items.GetSize()));
    for (int i = 0; i < m_items.GetSize(); ++i) {
        children.push_back(GetItemAt(i));
    }
    m_items.Empty();
    for (CControlUI* pControl : children) {
        ReleaseChild(pControl);
    }
    NeedRelayout();
}

// Example: with 4 children, moving the first to index 3 removes it (3 left) and inserts it at 3,
// the end. Index 4 is refused.
bool CContainerUI::SetItemIndex(CControlUI* pControl, int nNewIndex)
{
    const int nOldIndex = m_items.Find(pControl);
    if (pControl == nullptr || nOldIndex < 0) {
        return false;
    }
    // After removal the list is one shorter; an index beyond it would lose the child.
    if (nNewIndex < 0 || nNewIndex > m_items.GetSize() - 1) {
        return false;
    }
    NeedRelayout();
    m_items.Remove(nOldIndex);
    return m_items.InsertAt(nNewIndex, pControl);
}

bool CContainerUI::SetItemRunIndex(CControlUI* pStartControl, int nCount, int nNewStartIndex)
{
    // A negative count or target index is refused before any lookup.
    if (pStartControl == nullptr || nCount < 0 || nNewStartIndex < 0) {
        return false;
    }
    const int nStartIndex = m_items.Find(pStartControl);
    // A control that is not a child has no run to move.
    if (nStartIndex < 0) {
        return false;
    }
    // Asking for the run's current place succeeds without touching the list or the layout.
    if (nStartIndex == nNewStartIndex) {
        return true;
    }
    const int nSize = m_items.GetSize();
    // Both the current run and the target run must fit inside the list. Example: size 5, start 1,
    // count 2, new start 3: 3 + 2 = 5 passes; items 1 and 2 are removed (3 left), then inserted at
    // 3 and 4.
    if (nStartIndex + nCount > nSize || nNewStartIndex + nCount > nSize) {
        return false;
    }
    std::vector<CControlUI*> run;
    for (int i = 0; i < nCount; ++i) {
        run.push_back(GetItemAt(nStartIndex + i));
    }
    // The run is copied, removed in one call, then reinserted one by one at consecutive indexes of
    // the shortened list.
    m_items.Remove(nStartIndex, nCount);
    for (int i = 0; i < nCount; ++i) {
        if (!m_items.InsertAt(nNewStartIndex + i, run[static_cast<size_t>(i)])) {
            return false;
        }
    }
    NeedRelayout();
    return true;
}

RECT CContainerUI::GetInset() const { return m_rcInset; }

void CContainerUI::SetInset(RECT rcInset)
{
    m_rcInset = rcInset;
    NeedRelayout();
}

int CContainerUI::GetChildPadding() const { return m_nChildPadding; }

void CContainerUI::SetChildPadding(int nPadding)
{
    // Negative padding becomes 0, so -3 is stored as 0.
    m_nChildPadding = std::max(nPadding, 0);
    NeedRelayout();
}

uint32_t CContainerUI::GetChildAlign() const { return m_nChildAlign; }

void CContainerUI::SetChildAlign(uint32_t nAlign)
{
    // Alignment values are stored unchecked and only take effect at the next layout.
    m_nChildAlign = nAlign;
    NeedRelayout();
}

uint32_t CContainerUI::GetChildVAlign() const { return m_nChildVAlign; }

void CContainerUI::SetChildVAlign(uint32_t nAlign)
{
    m_nChildVAlign = nAlign;
    NeedRelayout();
}

bool CContainerUI::IsAutoDelete() const { return m_bAutoDelete; }
void CContainerUI::SetAutoDelete(bool bAuto) { m_bAutoDelete = bAuto; }
bool CContainerUI::IsDeferredDelete() const { return m_bDeferredDelete; }
void CContainerUI::SetDeferredDelete(bool bDeferred) { m_bDeferredDelete = bDeferred; }
bool CContainerUI::IsChildMouseEnabled() const { return m_bChildMouseEnabled; }
void CContainerUI::SetChildMouseEnabled(bool bEnabled) { m_bChildMouseEnabled = bEnabled; }

// Returns the index of a child that answers to "IListItem" and is visible and enabled, or -1. The
// start index is first clamped into range, so 10 with 5 children starts at 4.
int CContainerUI::FindSelectableItem(int nIndex, bool bForward) const
{
    const int nCount = m_items.GetSize();
    if (nCount == 0) {
        return -1;
    }
    nIndex = std::clamp(nIndex, 0, nCount - 1);
    const auto isSelectable = [this](int i) {
        CControlUI* pControl = GetItemAt(i);
        return pControl->CastByName(L"IListItem") != nullptr && pControl->IsVisible() && pControl->IsEnabled();
    };
    if (bForward) {
        // Forward search runs to the last child and gives -1 if nothing qualifies after the start.
        for (int i = nIndex; i < nCount; ++i) {
            if (isSelectable(i)) return i;
        }
        return -1;
    }
    for (int i = nIndex; i >= 0; --i) {
        if (isSelectable(i)) return i;
    }
    // A backward search that finds nothing at or below the start falls back to the first
    // qualifying child from index 0. Example: only child 3 qualifies and the start is 1, so the
    // result is 3. Backward therefore gives -1 only when no child qualifies.
    return FindSelectableItem(0, true);
}

bool CContainerUI::IsVerticalBarShown() const
{
    // A bar counts only when it exists and is visible, so a hidden bar adds nothing to offsets or
    // extents.
    return m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible();
}

bool CContainerUI::IsHorizontalBarShown() const
{
    return m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible();
}

SIZE CContainerUI::GetScrollOffset() const
{
    // Each axis is 0 unless its bar is shown.
    return SIZE{IsHorizontalBarShown() ? m_pHorizontalScrollBar->GetScrollPos() : 0,
                IsVerticalBarShown() ? m_pVerticalScrollBar->GetScrollPos() : 0};
}

SIZE CContainerUI::GetScrollExtent() const
{
    // The extent is the bar's scroll range, the largest position ScrollToBottom and
    // ScrollToRightEnd aim for.
    return SIZE{IsHorizontalBarShown() ? m_pHorizontalScrollBar->GetScrollRange() : 0,
                IsVerticalBarShown() ? m_pVerticalScrollBar->GetScrollRange() : 0};
}

void CContainerUI::SetScrollOffset(SIZE szOffset)
{
    int cx = 0;
    int cy = 0;
    if (IsVerticalBarShown()) {
        const int nOld = m_pVerticalScrollBar->GetScrollPos();
        m_pVerticalScrollBar->SetScrollPos(szOffset.cy);
        // The change is measured from what the bar reports after the set, so children move by
        // whatever position the bar actually took, not by the request.
        cy = m_pVerticalScrollBar->GetScrollPos() - nOld;
    }
    if (IsHorizontalBarShown()) {
        const int nOld = m_pHorizontalScrollBar->GetScrollPos();
        m_pHorizontalScrollBar->SetScrollPos(szOffset.cx);
        cx = m_pHorizontalScrollBar->GetScrollPos() - nOld;
    }
    // Nothing moved, so children stay where they are and no repaint is asked for.
    if (cx == 0 && cy == 0) {
        return;
    }
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* pControl = GetItemAt(i);
        // Children move opposite to the scroll, and floating children keep their place.
        if (pControl->IsVisible() && !pControl->IsFloat()) {
            pControl->MoveBy(-cx, -cy, false);
        }
    }
    Invalidate();
}

namespace {

// Page height is the item height less the top and bottom inset and a visible horizontal bar: 300
// tall, inset 10 and 10, bar 16 gives 264.
int PageHeight(const RECT& rc, const RECT& rcInset, const CScrollBarUI* pHorizontal)
{
    int nPage = rc.bottom - rc.top - rcInset.top - rcInset.bottom;
    if (pHorizontal != nullptr && pHorizontal->IsVisible()) {
        nPage -= pHorizontal->GetFixedHeight();
    }
    return nPage;
}

int PageWidth(const RECT& rc, const RECT& rcInset, const CScrollBarUI* pVertical)
{
    // Page width is the same, with the left and right inset and a visible vertical bar's width.
    int nPage = rc.right - rc.left - rcInset.left - rcInset.right;
    if (pVertical != nullptr && pVertical->IsVisible()) {
        nPage -= pVertical->GetFixedWidth();
    }
    return nPage;
}

int HorizontalLine(const CScrollBarUI* pHorizontal)
{
    // A line size of 0 or 1 falls back to 8 pixels.
    return (pHorizontal != nullptr && pHorizontal->GetLineSize() > 1) ? pHorizontal->GetLineSize() : kDefaultLineSize;
}

// A line down the page follows the default font unless the bar sets its own step.
int VerticalLine(CUIManager* pManager, const CScrollBarUI* pVertical)
{
    // Without a manager there is no font to follow, so 8 pixels is used. With a manager and a font
    // 16 high, a line is 24.
    if (pManager == nullptr) {
        return kDefaultLineSize;
    }
    if (pVertical != nullptr && pVertical->GetLineSize() > 1) {
        return pVertical->GetLineSize();
    }
    return pManager->GetDefaultFontRecord()->tm.nHeight + kDefaultLineSize;
}

}  // namespace

void CContainerUI::ScrollBy(int cx, int cy)
{
    // Relative to the current offset; an axis whose bar is hidden is ignored by SetScrollOffset.
    SIZE sz = GetScrollOffset();
    sz.cx += cx;
    sz.cy += cy;
    SetScrollOffset(sz);
}

void CContainerUI::ScrollLineUp() { ScrollBy(0, -VerticalLine(m_pManager, m_pVerticalScrollBar)); }
void CContainerUI::ScrollLineDown() { ScrollBy(0, VerticalLine(m_pManager, m_pVerticalScrollBar)); }
void CContainerUI::ScrollPageUp() { ScrollBy(0, -PageHeight(m_rcItem, m_rcInset, m_pHorizontalScrollBar)); }
void CContainerUI::ScrollPageDown() { ScrollBy(0, PageHeight(m_rcItem, m_rcInset, m_pHorizontalScrollBar)); }
// Moves by minus the current offset, which lands on position 0.
void CContainerUI::ScrollToTop() { ScrollBy(0, -GetScrollOffset().cy); }
// Moves by the range minus the current offset: at 40 with range 200 it moves 160 and lands on 200.
void CContainerUI::ScrollToBottom() { ScrollBy(0, GetScrollExtent().cy - GetScrollOffset().cy); }
void CContainerUI::ScrollLineLeft() { ScrollBy(-HorizontalLine(m_pHorizontalScrollBar), 0); }
void CContainerUI::ScrollLineRight() { ScrollBy(HorizontalLine(m_pHorizontalScrollBar), 0); }
void CContainerUI::ScrollPageLeft() { ScrollBy(-PageWidth(m_rcItem, m_rcInset, m_pVerticalScrollBar), 0); }
void CContainerUI::ScrollPageRight() { ScrollBy(PageWidth(m_rcItem, m_rcInset, m_pVerticalScrollBar), 0); }
void CContainerUI::ScrollToLeftEnd() { ScrollBy(-GetScrollOffset().cx, 0); }
void CContainerUI::ScrollToRightEnd() { ScrollBy(GetScrollExtent().cx - GetScrollOffset().cx, 0); }

void CContainerUI::DisposeScrollBar(CScrollBarUI*& pBar)
{
    if (pBar != nullptr) {
        CScrollBarUI* pOld = pBar;
        // The member is nulled before Dispose runs, so nothing reached during disposal sees a bar
        // that is going away.
        pBar = nullptr;
        pOld->Dispose();
    }
}

void CContainerUI::EnableScrollBars(bool bVertical, bool bHorizontal)
{
    // False disposes the bar. True creates it only when missing, so an existing bar keeps its
    // attributes.
    if (!bVertical) {
        DisposeScrollBar(m_pVerticalScrollBar);
    } else if (m_pVerticalScrollBar == nullptr) {
        m_pVerticalScrollBar = new CScrollBarUI;
        m_pVerticalScrollBar->SetOwner(this);
        // The new bar gets the manager, but no parent and no initialisation yet; AttachManager on
        // the container later attaches it with this as parent.
        m_pVerticalScrollBar->AttachManager(m_pManager, nullptr, false);
        if (m_pManager != nullptr) {
            // The manager's default list for the bar kind is applied once, at creation only.
            if (const wchar_t* pDefaults = m_pManager->GetDefaultAttributes(L"VScrollBar")) {
                m_pVerticalScrollBar->ApplyAttributeList(pDefaults);
            }
        }
    }
    if (!bHorizontal) {
        DisposeScrollBar(m_pHorizontalScrollBar);
    } else if (m_pHorizontalScrollBar == nullptr) {
        m_pHorizontalScrollBar = new CScrollBarUI;
        m_pHorizontalScrollBar->SetHorizontal(true);
        m_pHorizontalScrollBar->SetOwner(this);
        m_pHorizontalScrollBar->AttachManager(m_pManager, nullptr, false);
        if (m_pManager != nullptr) {
            if (const wchar_t* pDefaults = m_pManager->GetDefaultAttributes(L"HScrollBar")) {
                m_pHorizontalScrollBar->ApplyAttributeList(pDefaults);
            }
        }
    }
    NeedRelayout();
}

CScrollBarUI* CContainerUI::GetVerticalScrollBar() const { return m_pVerticalScrollBar; }
CScrollBarUI* CContainerUI::GetHorizontalScrollBar() const { return m_pHorizontalScrollBar; }

void CContainerUI::AttachManager(CUIManager* pManager, CControlUI* pParent, bool bInitialize)
{
    // Children and bars are attached with this container as their parent before the container
    // attaches itself.
    for (int i = 0; i < m_items.GetSize(); ++i) {
        GetItemAt(i)->AttachManager(pManager, this, bInitialize);
    }
    if (m_pVerticalScrollBar != nullptr) {
        m_pVerticalScrollBar->AttachManager(pManager, this, bInitialize);
    }
    if (m_pHorizontalScrollBar != nullptr) {
        m_pHorizontalScrollBar->AttachManager(pManager, this, bInitialize);
    }
    CControlUI::AttachManager(pManager, pParent, bInitialize);
}

RECT CContainerUI::ClientAreaOf(const RECT& rc) const
{
    // Example: rectangle 0,0,200,100 with inset 5 on every side and a shown vertical bar 12 wide
    // gives 5,5,183,95.
    RECT rcClient{rc.left + m_rcInset.left, rc.top + m_rcInset.top, rc.right - m_rcInset.right,
                  rc.bottom - m_rcInset.bottom};
    if (IsVerticalBarShown()) {
        rcClient.right -= m_pVerticalScrollBar->GetFixedWidth();
    }
    if (IsHorizontalBarShown()) {
        rcClient.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
    }
    return rcClient;
}

RECT CContainerUI::GetContentRect() const { return ClientAreaOf(m_rcItem); }

void CContainerUI::PlaceAt(RECT rc, bool bInvalidate)
{
    CControlUI::PlaceAt(rc, bInvalidate);
    // With no children only the container itself is placed.
    if (m_items.IsEmpty()) {
        return;
    }
    RECT rcBox{m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top, m_rcItem.right - m_rcInset.right,
               m_rcItem.bottom - m_rcInset.bottom};
    if (IsVerticalBarShown()) {
        // The box is shifted up by the scroll position and extended by the remaining range, so it
        // spans the whole scrolled content. Client top 10, bottom 110, range 200, position 50
        // gives top -40, bottom 260.
        rcBox.top -= m_pVerticalScrollBar->GetScrollPos();
        rcBox.right -= m_pVerticalScrollBar->GetFixedWidth();
        rcBox.bottom += m_pVerticalScrollBar->GetScrollRange() - m_pVerticalScrollBar->GetScrollPos();
    }
    if (IsHorizontalBarShown()) {
        rcBox.left -= m_pHorizontalScrollBar->GetScrollPos();
        rcBox.right += m_pHorizontalScrollBar->GetScrollRange() - m_pHorizontalScrollBar->GetScrollPos();
        rcBox.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
    }
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* pControl = GetItemAt(i);
        if (!pControl->IsVisible()) {
            continue;
        }
        // Floating children skip the box and are placed from their anchors.
        if (pControl->IsFloat()) {
            PlaceFloatingChild(i);
            continue;
        }
        int cx = rcBox.right - rcBox.left;
        int cy = rcBox.bottom - rcBox.top;
        // Every non-floating child gets the box size clamped by its limits, with the maximum
        // applied last, and all start at the same top-left corner.
        cx = std::max(cx, pControl->GetMinWidth());
        cx = std::min(cx, pControl->GetMaxWidth());
        cy = std::max(cy, pControl->GetMinHeight());
        cy = std::min(cy, pControl->GetMaxHeight());
        pControl->PlaceAt(RECT{rcBox.left, rcBox.top, rcBox.left + cx, rcBox.top + cy}, false);
    }
}

void CContainerUI::PlaceFloatingChild(int nIndex)
{
    CControlUI* pControl = GetItemAt(nIndex);
    if (pControl == nullptr || !pControl->IsVisible() || !pControl->IsFloat()) {
        return;
    }
    // The anchors are fractions of the container's width and height, each plus the fixed offset,
    // and the right and bottom also add the fixed size. Example: width 200, left and right anchors
    // 0.5, x offset 10, fixed width 40 gives left 110, right 150.
    const int nWidth = m_rcItem.right - m_rcItem.left;
    const int nHeight = m_rcItem.bottom - m_rcItem.top;
    const SIZE szOffset = pControl->GetFixedOffset();
    const FloatAnchors anchors = pControl->GetFloatAnchors();
    const RECT rc{Truncated(anchors.dLeft, nWidth) + szOffset.cx, Truncated(anchors.dTop, nHeight) + szOffset.cy,
                  Truncated(anchors.dRight, nWidth) + szOffset.cx + pControl->GetFixedWidth(),
                  Truncated(anchors.dBottom, nHeight) + szOffset.cy + pControl->GetFixedHeight()};
    pControl->PlaceAt(rc, false);
}

void CContainerUI::MoveBy(int cx, int cy, bool bInvalidate)
{
    // Visible bars and every visible child, floating ones included, move by the same amount
    // without invalidating.
    CControlUI::MoveBy(cx, cy, bInvalidate);
    if (IsVerticalBarShown()) {
        m_pVerticalScrollBar->MoveBy(cx, cy, false);
    }
    if (IsHorizontalBarShown()) {
        m_pHorizontalScrollBar->MoveBy(cx, cy, false);
    }
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* pControl = GetItemAt(i);
        if (pControl->IsVisible()) {
            pControl->MoveBy(cx, cy, false);
        }
    }
}

void CContainerUI::SetVisible(bool bVisible)
{
    // An unchanged value returns early, so children are not notified again.
    if (m_bVisible == bVisible) {
        return;
    }
    CControlUI::SetVisible(bVisible);
    for (int i = 0; i < m_items.GetSize(); ++i) {
        // Children receive this container's IsVisible() after the change rather than bVisible
        // itself.
        GetItemAt(i)->SetParentVisible(IsVisible());
    }
}

void CContainerUI::SetParentVisible(bool bVisible)
{
    // Unlike SetVisible, there is no early return here, so children are always told.
    CControlUI::SetParentVisible(bVisible);
    for (int i = 0; i < m_items.GetSize(); ++i) {
        GetItemAt(i)->SetParentVisible(IsVisible());
    }
}

void CContainerUI::SetMouseEnabled(bool bEnabled)
{
    // The bars follow the container's mouse setting.
    if (m_pVerticalScrollBar != nullptr) {
        m_pVerticalScrollBar->SetMouseEnabled(bEnabled);
    }
    if (m_pHorizontalScrollBar != nullptr) {
        m_pHorizontalScrollBar->SetMouseEnabled(bEnabled);
    }
    CControlUI::SetMouseEnabled(bEnabled);
}

CControlUI* CContainerUI::FindInTree(FindControlProc pVisitor, void* pData, uint32_t uFlags)
{
    // Visible and enabled filters reject this whole subtree.
    if ((uFlags & kFindVisible) != 0 && !IsVisible()) {
        return nullptr;
    }
    if ((uFlags & kFindEnabled) != 0 && !IsEnabled()) {
        return nullptr;
    }
    const bool bHitTest = (uFlags & kFindHitTest) != 0;
    // With a hit test, pData must point to a POINT, and a point outside the item rectangle rejects
    // the subtree.
    if (bHitTest && !PtInRect(m_rcItem, *static_cast<const POINT*>(pData))) {
        return nullptr;
    }
    // In an update test, a visitor that accepts this container stops the search here with null, so
    // nothing inside it is returned.
    if ((uFlags & kFindUpdateTest) != 0 && pVisitor(this, pData) != nullptr) {
        return nullptr;
    }
    const bool bSelfFirst = (uFlags & kFindSelfFirst) != 0;
    // Self-first visits the container before its cover, bars and children, but in a hit test only
    // while it takes mouse input.
    if (bSelfFirst && (m_bMouseEnabled || !bHitTest)) {
        if (CControlUI* pFound = pVisitor(this, pData)) {
            return pFound;
        }
    }
    // The cover is tried before the bars and children, and in a hit test only when children take
    // mouse input.
    if (m_pCover != nullptr && (!bHitTest || m_bChildMouseEnabled)) {
        if (CControlUI* pFound = m_pCover->FindInTree(pVisitor, pData, uFlags)) {
            return pFound;
        }
    }
    if (!bHitTest || m_bMouseEnabled) {
        if (m_pVerticalScrollBar != nullptr) {
            if (CControlUI* pFound = m_pVerticalScrollBar->FindInTree(pVisitor, pData, uFlags)) {
                return pFound;
            }
        }
        if (m_pHorizontalScrollBar != nullptr) {
            if (CControlUI* pFound = m_pHorizontalScrollBar->FindInTree(pVisitor, pData, uFlags)) {
                return pFound;
            }
        }
    }
    if (!bHitTest || m_bChildMouseEnabled) {
        const RECT rcContent = GetContentRect();
        const bool bTopFirst = (uFlags & kFindTopFirst) != 0;
        const int nCount = m_items.GetSize();
        for (int n = 0; n < nCount; ++n) {
            // The list may shrink under a visitor; an index past its end ends the walk.
            const int i = bTopFirst ? m_items.GetSize() - 1 - n : n;
            CControlUI* pChild = GetItemAt(i);
            if (pChild == nullptr) {
                break;
            }
            CControlUI* pFound = pChild->FindInTree(pVisitor, pData, uFlags);
            if (pFound == nullptr) {
                continue;
            }
            // A hit on a non-floating child counts only when the point is also inside the content
            // rectangle, so a child scrolled under the inset or a bar cannot take the click.
            // Floating children are exempt.
            if (!bHitTest || pFound->IsFloat() || PtInRect(rcContent, *static_cast<const POINT*>(pData))) {
                return pFound;
            }
        }
    }
    // The container itself is the last resort, unless it was already tried first or takes no mouse
    // input in a hit test.
    if (bSelfFirst || (bHitTest && !m_bMouseEnabled)) {
        return nullptr;
    }
    return pVisitor(this, pData);
}

void CContainerUI::HandleEvent(UIEvent& event)
{
    // Mouse events on a container that takes no mouse input go to the parent, or to the base
    // handler when there is none.
    if (!m_bMouseEnabled && IsMouseEvent(event.nType)) {
        if (m_pParent != nullptr) {
            m_pParent->HandleEvent(event);
        } else {
            CControlUI::HandleEvent(event);
        }
        return;
    }
    if (event.nType == FocusGained) {
        // Focus events only record the flag and go no further.
        m_bFocused = true;
        return;
    }
    if (event.nType == FocusLost) {
        m_bFocused = false;
        return;
    }
    const bool bVertical = m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible() &&
                           m_pVerticalScrollBar->IsEnabled();
    const bool bHorizontal = m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible() &&
                             m_pHorizontalScrollBar->IsEnabled();
    if (event.nType == KeyDown && IsKeyboardEnabled() && IsEnabled()) {
        // The vertical bar wins when both are usable. With only a horizontal bar, Up and Down
        // scroll left and right. Other keys fall to the base handler.
        if (bVertical || bHorizontal) {
            switch (event.chKey) {
            case platform::kKeyPageUp: bVertical ? ScrollPageUp() : ScrollPageLeft(); return;
            case platform::kKeyPageDown: bVertical ? ScrollPageDown() : ScrollPageRight(); return;
            case platform::kKeyEnd: bVertical ? ScrollToBottom() : ScrollToRightEnd(); return;
            case platform::kKeyHome: bVertical ? ScrollToTop() : ScrollToLeftEnd(); return;
            case platform::kKeyUp: bVertical ? ScrollLineUp() : ScrollLineLeft(); return;
            case platform::kKeyDown: bVertical ? ScrollLineDown() : ScrollLineRight(); return;
            default: break;
            }
        }
    } else if (event.nType == ScrollWheel) {
        // wParam 1 means down. Over a usable horizontal bar the wheel scrolls sideways; otherwise
        // a usable vertical bar takes it, then a horizontal one.
        const bool bDown = event.wParam == 1;
        if (bHorizontal && PtInRect(m_pHorizontalScrollBar->GetRect(), event.ptMouse)) {
            bDown ? ScrollLineRight() : ScrollLineLeft();
            return;
        }
        if (bVertical) {
            bDown ? ScrollLineDown() : ScrollLineUp();
            return;
        }
        if (bHorizontal) {
            bDown ? ScrollLineRight() : ScrollLineLeft();
            return;
        }
    }
    CControlUI::HandleEvent(event);
}

void CContainerUI::ApplyAttribute(const wchar_t* pName, const wchar_t* pValue)
{
    // A null name or value is ignored.
    if (pName == nullptr || pValue == nullptr) {
        return;
    }
    const CUIString strName(pName);
    if (strName == L"inset") {
        SetInset(markup::ReadRect(pValue));
    } else if (strName == L"mousechild") {
        SetChildMouseEnabled(markup::IsTrue(pValue));
    } else if (strName == L"vscrollbar") {
        // Turning one bar on or off keeps the other bar's current existence.
        EnableScrollBars(markup::IsTrue(pValue), m_pHorizontalScrollBar != nullptr);
    } else if (strName == L"vscrollbarstyle") {
        // Creates the bar if needed, so the pointer is valid when the style list is applied.
        EnableScrollBars(true, m_pHorizontalScrollBar != nullptr);
        m_pVerticalScrollBar->ApplyAttributeList(pValue);
    } else if (strName == L"hscrollbar") {
        EnableScrollBars(m_pVerticalScrollBar != nullptr, markup::IsTrue(pValue));
    } else if (strName == L"hscrollbarstyle") {
        EnableScrollBars(m_pVerticalScrollBar != nullptr, true);
        m_pHorizontalScrollBar->ApplyAttributeList(pValue);
    } else if (strName == L"childpadding") {
        SetChildPadding(markup::ReadInt(pValue));
    } else if (strName == L"childalign") {
        // Unknown values leave the alignment unchanged. Unlike SetChildAlign, these assign the
        // field directly without asking for a relayout.
        if (std::wcscmp(pValue, L"left") == 0) {
            m_nChildAlign = DT_LEFT;
        } else if (std::wcscmp(pValue, L"center") == 0) {
            m_nChildAlign = DT_CENTER;
        } else if (std::wcscmp(pValue, L"right") == 0) {
            m_nChildAlign = DT_RIGHT;
        }
    } else if (strName == L"childvalign") {
        if (std::wcscmp(pValue, L"top") == 0) {
            m_nChildVAlign = DT_TOP;
        } else if (std::wcscmp(pValue, L"vcenter") == 0) {
            m_nChildVAlign = DT_VCENTER;
        } else if (std::wcscmp(pValue, L"bottom") == 0) {
            m_nChildVAlign = DT_BOTTOM;
        }
    } else {
        CControlUI::ApplyAttribute(pName, pValue);
    }
}

bool CContainerUI::PaintContent(platform::CCanvas& canvas, const RECT& rcPaint, CControlUI* pStopControl)
{
    RECT rcOuter;
    // Nothing of the container lies in the paint area, so nothing is drawn and painting continues.
    if (!IntersectRect(rcOuter, rcPaint, m_rcItem)) {
        return true;
    }
    platform::ClipRecord outerClip;
    CRenderKit::ClipToRect(canvas, rcOuter, outerClip);
    // Everything is clipped to the item rectangle within the paint area, and the container paints
    // itself before its children.
    CControlUI::PaintContent(canvas, rcPaint, pStopControl);
    bool bResult = true;
    if (!m_items.IsEmpty()) {
        const RECT rcContent = GetContentRect();
        RECT rcInner;
        // Non-floating children are also clipped to the content rectangle. When it misses the
        // paint area, only floating children and bars can paint.
        const bool bContentShows = IntersectRect(rcInner, rcContent, rcPaint);
        platform::ClipRecord innerClip;
        if (bContentShows) {
            CRenderKit::ClipToRect(canvas, rcInner, innerClip);
        }
        for (int i = 0; i < m_items.GetSize() && bResult; ++i) {
            CControlUI* pControl = GetItemAt(i);
            // Reaching pStopControl returns false, which ends painting here and in every container
            // above.
            if (pControl == pStopControl) {
                bResult = false;
                break;
            }
            if (!pControl->IsVisible()) {
                continue;
            }
            RECT rcTemp;
            if (!IntersectRect(rcTemp, rcPaint, pControl->GetRect())) {
                continue;
            }
            if (pControl->IsFloat()) {
                if (!IntersectRect(rcTemp, m_rcItem, pControl->GetRect())) {
                    continue;
                }
                // A floating child may reach into the inset, so it is clipped only by the
                // container's own rectangle.
                platform::ClipRecord floatClip;
                if (bContentShows) {
                    CRenderKit::RestoreClip(canvas, innerClip);
                }
                // The content clip is lifted while a floating child renders, then restored.
                CRenderKit::ClipToRect(canvas, rcOuter, floatClip);
                bResult = pControl->Render(canvas, rcPaint, pStopControl);
                CRenderKit::RestoreClip(canvas, floatClip);
                if (bContentShows) {
                    CRenderKit::ClipToRect(canvas, rcInner, innerClip);
                }
            } else if (bContentShows && IntersectRect(rcTemp, rcContent, pControl->GetRect())) {
                bResult = pControl->Render(canvas, rcPaint, pStopControl);
            }
        }
        if (bContentShows) {
            CRenderKit::RestoreClip(canvas, innerClip);
        }
    }
    // Bars are painted after the children, outside the content clip, and are skipped once the stop
    // control has been reached.
    CScrollBarUI* pBars[] = {m_pVerticalScrollBar, m_pHorizontalScrollBar};
    for (CScrollBarUI* pBar : pBars) {
        if (!bResult || pBar == nullptr) {
            continue;
        }
        if (pBar == pStopControl) {
            bResult = false;
            continue;
        }
        RECT rcTemp;
        if (pBar->IsVisible() && IntersectRect(rcTemp, rcPaint, pBar->GetRect())) {
            bResult = pBar->Render(canvas, rcPaint, pStopControl);
        }
    }
    CRenderKit::RestoreClip(canvas, outerClip);
    return bResult;
}

void CContainerUI::PlaceAgain(bool bInvalidate)
{
    // A floating container is placed from its relative rectangle, others from their current one.
    PlaceAt(IsFloat() ? GetRelativeRect() : m_rcItem, bInvalidate);
}

namespace {

// Sets a range; a range of 0 hides the bar at position 0. Answers whether the position shrank.
bool ApplyScrollRange(CScrollBarUI* pBar, int nRange)
{
    const int nOldPosition = pBar->GetScrollPos();
    pBar->SetScrollRange(nRange);
    if (nRange == 0) {
        pBar->SetVisible(false);
        pBar->SetScrollPos(0);
    }
    // A position that shrank means children were laid out for a larger offset, and the callers
    // relayout.
    return pBar->GetScrollPos() < nOldPosition;
}

}  // namespace

void CContainerUI::PlaceAgainForScrollBars(bool bInvalidate)
{
    // While the flag is set, the hide branches in UpdateLoneScrollBar and UpdateScrollBars are
    // skipped, so a relayout caused by showing a bar cannot hide it again at once.
    m_bScrollProcessing = true;
    PlaceAgain(bInvalidate);
    m_bScrollProcessing = false;
}

void CContainerUI::UpdateLoneScrollBar(CScrollBarUI* pBar, int nRequired, int nRoom, const RECT& rcBar)
{
    // Content larger than the room shows the bar with range required minus room and position 0:
    // required 500, room 300 gives range 200. The relayout then runs with the bar's space taken.
    if (nRequired > nRoom && !pBar->IsVisible()) {
        pBar->SetVisible(true);
        pBar->SetScrollRange(nRequired - nRoom);
        pBar->SetScrollPos(0);
        PlaceAgainForScrollBars(true);
        return;
    }
    if (!pBar->IsVisible()) {
        return;
    }
    const int d = nRequired - nRoom;
    // Content that fits hides the bar, resets it and relays out, except during a relayout started
    // by showing it.
    if (d <= 0 && !m_bScrollProcessing) {
        pBar->SetVisible(false);
        pBar->SetScrollPos(0);
        pBar->SetScrollRange(0);
        PlaceAgain(true);
        return;
    }
    // A bar that stays gets its rectangle, and the range is set only when it differs.
    pBar->PlaceAt(rcBar, false);
    if (pBar->GetScrollRange() == d) {
        return;
    }
    if (ApplyScrollRange(pBar, d < 0 ? -d : d)) {
        PlaceAgain(false);
    }
}

void CContainerUI::UpdateScrollBars(const RECT& rcClient, int cxRequired, int cyRequired)
{
    CScrollBarUI* pH = m_pHorizontalScrollBar;
    CScrollBarUI* pV = m_pVerticalScrollBar;
    int nLeft = rcClient.left;
    int nTop = rcClient.top;
    int nRight = rcClient.right;
    int nBottom = rcClient.bottom;
    // rcClient is the room left for content; a lone bar is placed just past its bottom or right
    // edge.
    if (pH != nullptr && pV == nullptr) {
        const RECT rcBar{nLeft, nBottom, nRight, nBottom + pH->GetFixedHeight()};
        UpdateLoneScrollBar(pH, cxRequired, nRight - nLeft, rcBar);
        return;
    }
    if (pV != nullptr && pH == nullptr) {
        const RECT rcBar{nRight, nTop, nRight + pV->GetFixedWidth(), nBottom};
        UpdateLoneScrollBar(pV, cyRequired, nBottom - nTop, rcBar);
        return;
    }
    if (pV == nullptr || pH == nullptr) {
        return;
    }

    bool bChanged = false;
    // Horizontal is settled first. Showing it takes its height from the client bottom and places
    // it in that strip; hiding it gives the height back, and bChanged records a changed range.
    if (cxRequired > nRight - nLeft) {
        if (!pH->IsVisible()) {
            pH->SetVisible(true);
            pH->SetScrollPos(0);
            nBottom -= pH->GetFixedHeight();
        }
        pH->PlaceAt(RECT{nLeft, nBottom, nRight, nBottom + pH->GetFixedHeight()}, false);
        if (pH->GetScrollRange() != cxRequired - (nRight - nLeft)) {
            pH->SetScrollRange(cxRequired - (nRight - nLeft));
            bChanged = true;
        }
    } else if (pH->IsVisible()) {
        pH->SetVisible(false);
        nBottom += pH->GetFixedHeight();
    }

    const int nHeight = nBottom - nTop;
    // The vertical bar is compared with the height left after the horizontal decision. Showing it
    // narrows the room, so the horizontal range is recomputed: required 400, width 300 gives 100,
    // and a 16-wide bar makes it 116.
    if (cyRequired > nHeight && !pV->IsVisible()) {
        pV->SetVisible(true);
        pV->SetScrollRange(cyRequired - nHeight);
        pV->SetScrollPos(0);
        nRight -= pV->GetFixedWidth();
        if (pH->IsVisible()) {
            pH->PlaceAt(RECT{nLeft, nBottom, nRight, nBottom + pH->GetFixedHeight()}, false);
            pH->SetScrollRange(cxRequired - (nRight - nLeft));
        }
        PlaceAgainForScrollBars(true);
        return;
    }
    if (!pV->IsVisible()) {
        // With no vertical bar, a changed horizontal range still needs a relayout.
        if (bChanged) {
            PlaceAgain(true);
        }
        return;
    }
    const int d = cyRequired - nHeight;
    // Hiding the vertical bar widens the room, so a shown horizontal bar is re-placed and its
    // range shrinks by the freed width.
    if (d <= 0 && !m_bScrollProcessing) {
        pV->SetVisible(false);
        pV->SetScrollPos(0);
        pV->SetScrollRange(0);
        nRight += pV->GetFixedWidth();
        if (pH->IsVisible()) {
            pH->PlaceAt(RECT{nLeft, nBottom, nRight, nBottom + pH->GetFixedHeight()}, false);
            pH->SetScrollRange(cxRequired - (nRight - nLeft));
        }
        PlaceAgain(true);
        return;
    }
    pV->PlaceAt(RECT{nRight, nTop, nRight + pV->GetFixedWidth(), nBottom}, false);
    if (pV->GetScrollRange() == d) {
        return;
    }
    // A relayout follows when the vertical position shrank or the horizontal range changed
    // earlier.
    if (ApplyScrollRange(pV, d < 0 ? -d : d) || bChanged) {
        PlaceAgain(false);
    }
}
