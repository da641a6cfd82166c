/*
 * Implements the base control's geometry, visibility, focus, events and invalidation around three
 * links: a manager, a parent and an optional owned cover container. PlaceAt stores the rectangle,
 * converting a floating control's parent-relative input to absolute coordinates and keeping its
 * anchored offset and size. It then raises OnSize, repaints the old and new areas clipped by every
 * ancestor, and places the cover over the result. Setters either invalidate the control's own area
 * or ask for the parent's relayout, which reaches the manager. Events that the control does not
 * handle pass up the parent chain, and a control without a manager invalidates nothing.
 */
#include "ui/core/UIControl.h"

#include <algorithm>
#include <cmath>

#include "ui/controls/UIContainer.h"
#include "ui/core/RenderEngine.h"
#include "ui/core/UIManager.h"

CControlUI::CControlUI() = default;

// Controls end through Dispose, which removes this control from the manager's leave watchers and
// then deletes it, so the control must have come from new and must not be used after the call.
void CControlUI::Dispose()
{
    if (m_pManager != nullptr) {
        m_pManager->RemoveLeaveWatcher(this);
    }
    delete this;
}

CControlUI::~CControlUI()
{
    // m_pCover is cleared before the cover is disposed, so this control never points at the freed
    // cover.
    if (m_pCover != nullptr) {
        CContainerUI* pCover = m_pCover;
        m_pCover = nullptr;
        pCover->Dispose();
    }
    // The map holds CUIString objects allocated by KeepUnknownAttribute; each is freed here before
    // the entries are removed.
    m_customAttributes.ForEach([](const CUIString&, void* pValue) { delete static_cast<CUIString*>(pValue); });
    m_customAttributes.RemoveAll();
    // OnDestroy listeners run while every field is still set; the manager is told only after them.
    OnDestroy(this);
    if (m_pManager != nullptr) {
        m_pManager->ForgetControl(this);
    }
}

const CUIString& CControlUI::GetName() const { return m_strName; }

void CControlUI::SetName(const wchar_t* pName)
{
    if (m_strName == pName) {
        return;
    }
    // RenameControl receives both the old and the new name, so the old one is copied before it is
    // overwritten.
    const CUIString strOld = m_strName;
    m_strName = pName;
    if (m_pManager != nullptr) {
        m_pManager->RenameControl(this, strOld, m_strName);
    }
}

const wchar_t* CControlUI::GetTypeName() const { return L"Control"; }

void* CControlUI::CastByName(const wchar_t* pName)
{
    // Only the name "Control" yields this control; null or any other name yields null.
    return (pName != nullptr && CUIString(pName) == L"Control") ? this : nullptr;
}

// The base reports no behaviour flags and no hosted window.
uint32_t CControlUI::GetBehaviourFlags() const { return 0; }

platform::HostWindowId CControlUI::GetHostedWindow() const { return 0; }

// Effective visibility counts here, so a control under a hidden parent cannot be activated.
bool CControlUI::CanActivate() { return IsVisible() && IsEnabled(); }

CUIManager* CControlUI::GetManager() const { return m_pManager; }

void CControlUI::AttachManager(CUIManager* pManager, CControlUI* pParent, bool bInitialize)
{
    // The cover is attached first, with this control as its parent. Initialize runs only when
    // asked and only when a parent is given, so a root attached without a parent is not
    // initialized here.
    if (m_pCover != nullptr) {
        m_pCover->AttachManager(pManager, this, bInitialize);
    }
    m_pManager = pManager;
    m_pParent = pParent;
    if (bInitialize && m_pParent != nullptr) {
        Initialize();
    }
}

CControlUI* CControlUI::GetParent() const { return m_pParent; }

CContainerUI* CControlUI::GetCover() const { return m_pCover; }

void CControlUI::SetCover(CContainerUI* pCover)
{
    // The control owns its cover: a replaced cover is disposed, and the current one is disposed in
    // the destructor. Passing the current cover again does nothing.
    if (m_pCover == pCover) {
        return;
    }
    // The old cover may be the one whose handler replaces it, so it goes through the
    // manager's deferred list rather than being freed under its own feet.
    if (m_pCover != nullptr) {
        CContainerUI* pOld = m_pCover;
        m_pCover = nullptr;
        if (m_pManager != nullptr) {
            m_pManager->DeferDispose(pOld);
        } else {
            pOld->Dispose();
        }
    }
    m_pCover = pCover;
    if (m_pCover == nullptr) {
        return;
    }
    // With a manager, the new cover goes through InitControls with this control as its parent;
    // without one, it only gets this parent and stays uninitialized.
    if (m_pManager != nullptr) {
        m_pManager->InitControls(m_pCover, this);
    } else {
        m_pCover->AttachManager(nullptr, this, false);
    }
    // A visible control relays out so that the new cover is placed; a hidden one instead marks the
    // cover's parent as hidden, so the cover reports itself invisible.
    if (IsVisible()) {
        NeedRelayout();
    } else {
        m_pCover->SetParentVisible(false);
    }
}

CUIString CControlUI::GetText() const { return m_strText; }

void CControlUI::SetText(const wchar_t* pText)
{
    if (m_strText == pText) {
        return;
    }
    m_strText = pText;
    Invalidate();
}

const RECT& CControlUI::GetRect() const { return m_rcItem; }

RECT CControlUI::GetRelativeRect() const
{
    // Without a parent the result is an empty rectangle, not m_rcItem.
    if (m_pParent == nullptr) {
        return RECT{};
    }
    const RECT& rcParent = m_pParent->GetRect();
    // Offsets from the parent's top-left corner: item (110,50,210,80) in a parent starting at
    // (100,40) gives (10,10,110,40).
    return RECT{m_rcItem.left - rcParent.left, m_rcItem.top - rcParent.top, m_rcItem.right - rcParent.left,
                m_rcItem.bottom - rcParent.top};
}

RECT CControlUI::GetContentRect() const { return m_rcItem; }

bool CControlUI::ClipByAncestors(RECT& rc) const
{
    // Narrows rc to each ancestor's rectangle from the parent up to the root. A hidden ancestor or
    // an empty intersection returns false and leaves rc clipped only as far as the walk got.
    for (CControlUI* pAncestor = m_pParent; pAncestor != nullptr; pAncestor = pAncestor->GetParent()) {
        if (!pAncestor->IsVisible()) {
            return false;
        }
        RECT rcClipped;
        if (!IntersectRect(rcClipped, rc, pAncestor->GetRect())) {
            return false;
        }
        rc = rcClipped;
    }
    return true;
}

namespace {

RECT UnionRect(const RECT& a, const RECT& b)
{
    // An empty rectangle adds nothing instead of stretching the union toward its corner: (0,0,0,0)
    // with (10,10,20,20) gives (10,10,20,20), not (0,0,20,20).
    if (IsRectEmpty(a)) {
        return b;
    }
    if (IsRectEmpty(b)) {
        return a;
    }
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

int Scaled(double dAnchor, int nLength)
{
    // Truncates toward zero: anchor 0.5 of length 101 gives 50, and -0.5 gives -50.
    return static_cast<int>(std::trunc(dAnchor * nLength));
}

}  // namespace

void CControlUI::PlaceAt(RECT rc, bool bInvalidate)
{
    // A reversed rectangle collapses to zero width or height at its left or top edge instead of
    // going negative.
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
    // With no previous placement only the new rectangle is repainted; otherwise the old one is
    // joined with the new one below.
    RECT rcInvalidate = IsRectEmpty(m_rcItem) ? rc : m_rcItem;

    // A floating control gets rc relative to its parent and stores it absolute, keeping what the
    // anchors do not explain. With parent width 200, dLeft and dRight 0.5, and rc.left 20,
    // rc.right 70: the offset is 20-100 = -80 and the fixed width is 70+80-100 = 50, which the
    // cover placement below turns back into 20..70.
    if (m_bFloat && m_pParent != nullptr) {
        const RECT& rcParent = m_pParent->GetRect();
        const int nParentWidth = rcParent.right - rcParent.left;
        const int nParentHeight = rcParent.bottom - rcParent.top;
        m_rcItem = RECT{rc.left + rcParent.left, rc.top + rcParent.top, rc.right + rcParent.left,
                        rc.bottom + rcParent.top};
        m_szFixedOffset.cx = rc.left - Scaled(m_anchors.dLeft, nParentWidth);
        m_szFixedOffset.cy = rc.top - Scaled(m_anchors.dTop, nParentHeight);
        m_cxFixed = rc.right - m_szFixedOffset.cx - Scaled(m_anchors.dRight, nParentWidth);
        m_cyFixed = rc.bottom - m_szFixedOffset.cy - Scaled(m_anchors.dBottom, nParentHeight);
    } else {
        m_rcItem = rc;
    }
    if (m_pManager == nullptr) {
        return;
    }
    // The flag stops re-entry when an OnSize listener places this control again; the inner call
    // then skips the callback.
    if (!m_bInSizeCallback) {
        m_bInSizeCallback = true;
        OnSize(this);
        m_bInSizeCallback = false;
    }
    // The placement counts as the pending layout, so NeedsUpdate turns false, but only when a
    // manager is attached.
    m_bUpdateNeeded = false;

    // Old and new areas are repainted together. Nothing is invalidated when an ancestor is hidden
    // or the area falls outside the ancestors.
    if (bInvalidate && IsVisible()) {
        rcInvalidate = UnionRect(rcInvalidate, m_rcItem);
        if (ClipByAncestors(rcInvalidate)) {
            m_pManager->InvalidateArea(rcInvalidate);
        }
    }
    if (m_pCover != nullptr && m_pCover->IsVisible()) {
        const int nWidth = m_rcItem.right - m_rcItem.left;
        const int nHeight = m_rcItem.bottom - m_rcItem.top;
        // rcCover is relative to this control, since the cover's own floating PlaceAt adds its
        // parent's origin and this control is that parent.
        if (m_pCover->IsFloat()) {
            const SIZE szOffset = m_pCover->GetFixedOffset();
            const FloatAnchors anchors = m_pCover->GetFloatAnchors();
            RECT rcCover{Scaled(anchors.dLeft, nWidth) + szOffset.cx, Scaled(anchors.dTop, nHeight) + szOffset.cy,
                         Scaled(anchors.dRight, nWidth) + szOffset.cx + m_pCover->GetFixedWidth(),
                         Scaled(anchors.dBottom, nHeight) + szOffset.cy + m_pCover->GetFixedHeight()};
            m_pCover->PlaceAt(rcCover, false);
        } else {
            // A non-floating cover starts at this control's top-left corner, with its size clamped
            // to the cover's limits: width 500 with a maximum of 300 gives 300. The max getters
            // never return below the min, so clamp always gets a valid range.
            const int cx = std::clamp(nWidth, m_pCover->GetMinWidth(), m_pCover->GetMaxWidth());
            const int cy = std::clamp(nHeight, m_pCover->GetMinHeight(), m_pCover->GetMaxHeight());
            m_pCover->PlaceAt(RECT{m_rcItem.left, m_rcItem.top, m_rcItem.left + cx, m_rcItem.top + cy}, false);
        }
    }
}

void CControlUI::MoveBy(int cx, int cy, bool bInvalidate)
{
    // Shifts the control without resizing it, with no OnSize call and no layout request. The cover
    // moves by the same amount, but only while it is visible.
    const RECT rcOld = m_rcItem;
    m_rcItem.left += cx;
    m_rcItem.right += cx;
    m_rcItem.top += cy;
    m_rcItem.bottom += cy;
    if (bInvalidate && m_pManager != nullptr && IsVisible()) {
        RECT rcInvalidate = UnionRect(rcOld, m_rcItem);
        if (ClipByAncestors(rcInvalidate)) {
            m_pManager->InvalidateArea(rcInvalidate);
        }
    }
    if (m_pCover != nullptr && m_pCover->IsVisible()) {
        m_pCover->MoveBy(cx, cy, false);
    }
}

int CControlUI::GetWidth() const { return m_rcItem.right - m_rcItem.left; }
int CControlUI::GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
int CControlUI::GetLeft() const { return m_rcItem.left; }
int CControlUI::GetTop() const { return m_rcItem.top; }
RECT CControlUI::GetPadding() const { return m_rcPadding; }

// Padding, offset and anchors change where the parent puts this control, so each of these setters
// asks for the parent's relayout.
void CControlUI::SetPadding(RECT rcPadding)
{
    m_rcPadding = rcPadding;
    NeedParentRelayout();
}

SIZE CControlUI::GetFixedOffset() const { return m_szFixedOffset; }

void CControlUI::SetFixedOffset(SIZE szOffset)
{
    m_szFixedOffset = szOffset;
    NeedParentRelayout();
}

FloatAnchors CControlUI::GetFloatAnchors() const { return m_anchors; }

void CControlUI::SetFloatAnchors(FloatAnchors anchors)
{
    m_anchors = anchors;
    NeedParentRelayout();
}

int CControlUI::GetFixedWidth() const { return m_cxFixed; }

void CControlUI::SetFixedWidth(int cx)
{
    // A negative value is ignored. Unlike the min and max setters, an unchanged value still
    // requests a relayout.
    if (cx < 0) {
        return;
    }
    m_cxFixed = cx;
    NeedParentRelayout();
}

int CControlUI::GetFixedHeight() const { return m_cyFixed; }

void CControlUI::SetFixedHeight(int cy)
{
    if (cy < 0) {
        return;
    }
    m_cyFixed = cy;
    NeedParentRelayout();
}

int CControlUI::GetMinWidth() const { return m_cxMin; }

void CControlUI::SetMinWidth(int cx)
{
    if (cx < 0 || m_cxMin == cx) {
        return;
    }
    m_cxMin = cx;
    NeedParentRelayout();
}

// Never below the minimum: a maximum of 100 with a minimum of 150 reads 150.
int CControlUI::GetMaxWidth() const { return std::max(m_cxMax, m_cxMin); }

void CControlUI::SetMaxWidth(int cx)
{
    if (cx < 0 || m_cxMax == cx) {
        return;
    }
    m_cxMax = cx;
    NeedParentRelayout();
}

int CControlUI::GetMinHeight() const { return m_cyMin; }

void CControlUI::SetMinHeight(int cy)
{
    if (cy < 0 || m_cyMin == cy) {
        return;
    }
    m_cyMin = cy;
    NeedParentRelayout();
}

int CControlUI::GetMaxHeight() const { return std::max(m_cyMax, m_cyMin); }

void CControlUI::SetMaxHeight(int cy)
{
    if (cy < 0 || m_cyMax == cy) {
        return;
    }
    m_cyMax = cy;
    NeedParentRelayout();
}

CUIString CControlUI::GetTooltip() const { return m_strTooltip; }

void CControlUI::SetTooltip(const wchar_t* pText)
{
    m_strTooltip = pText;
    // Each "<n>" in the text becomes a CR LF line break.
    m_strTooltip.Replace(L"<n>", L"\r\n");
}

void CControlUI::SetTooltipWidth(int nWidth) { m_nTooltipWidth = nWidth; }
int CControlUI::GetTooltipWidth() const { return m_nTooltipWidth; }
wchar_t CControlUI::GetShortcut() const { return m_chShortcut; }
void CControlUI::SetShortcut(wchar_t ch) { m_chShortcut = ch; }
bool CControlUI::HasContextMenu() const { return m_bMenuUsed; }
void CControlUI::SetContextMenu(bool bMenu) { m_bMenuUsed = bMenu; }
const CUIString& CControlUI::GetUserData() const { return m_strUserData; }
void CControlUI::SetUserData(const wchar_t* pText) { m_strUserData = pText; }
uintptr_t CControlUI::GetTag() const { return m_nTag; }
void CControlUI::SetTag(uintptr_t nTag) { m_nTag = nTag; }
bool CControlUI::IsVisible() const { return m_bVisible && m_bParentVisible; }

void CControlUI::SetVisible(bool bVisible)
{
    if (m_bVisible == bVisible) {
        return;
    }
    const bool bWasVisible = IsVisible();
    m_bVisible = bVisible;
    // Any change to m_bVisible clears the focused flag, even when showing.
    if (m_bFocused) {
        m_bFocused = false;
    }
    // Only hiding takes the manager's focus away from this control.
    if (!bVisible && m_pManager != nullptr && m_pManager->GetFocus() == this) {
        m_pManager->FocusControl(nullptr);
    }
    // A relayout is requested only when effective visibility changes; showing a control under a
    // hidden parent requests none.
    if (IsVisible() != bWasVisible) {
        NeedParentRelayout();
    }
    // The cover follows this control's effective visibility, not m_bVisible alone.
    if (m_pCover != nullptr) {
        m_pCover->SetParentVisible(IsVisible());
    }
}

void CControlUI::SetParentVisible(bool bVisible)
{
    // No early return and no relayout here; the change passes down only through the cover.
    m_bParentVisible = bVisible;
    if (!bVisible && m_pManager != nullptr && m_pManager->GetFocus() == this) {
        m_pManager->FocusControl(nullptr);
    }
    if (m_pCover != nullptr) {
        m_pCover->SetParentVisible(IsVisible());
    }
}

bool CControlUI::IsEnabled() const { return m_bEnabled; }

void CControlUI::SetEnabled(bool bEnabled)
{
    if (m_bEnabled == bEnabled) {
        return;
    }
    m_bEnabled = bEnabled;
    Invalidate();
}

bool CControlUI::IsMouseEnabled() const { return m_bMouseEnabled; }
void CControlUI::SetMouseEnabled(bool bEnabled) { m_bMouseEnabled = bEnabled; }
bool CControlUI::IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
void CControlUI::SetKeyboardEnabled(bool bEnabled) { m_bKeyboardEnabled = bEnabled; }
bool CControlUI::IsFocused() const { return m_bFocused; }

void CControlUI::TakeFocus()
{
    if (m_pManager != nullptr) {
        m_pManager->FocusControl(this, false);
    }
}

bool CControlUI::IsFloat() const { return m_bFloat; }

void CControlUI::SetFloat(bool bFloat)
{
    if (m_bFloat == bFloat) {
        return;
    }
    m_bFloat = bFloat;
    NeedParentRelayout();
}

CControlUI* CControlUI::FindInTree(FindControlProc pVisitor, void* pData, uint32_t uFlags)
{
    if ((uFlags & kFindVisible) != 0 && !IsVisible()) {
        return nullptr;
    }
    if ((uFlags & kFindEnabled) != 0 && !IsEnabled()) {
        return nullptr;
    }
    const bool bHitTest = (uFlags & kFindHitTest) != 0;
    if (bHitTest && !PtInRect(m_rcItem, *static_cast<const POINT*>(pData))) {
        return nullptr;
    }
    // With kFindUpdateTest, any non-null visitor result for this control ends the search with
    // null.
    if ((uFlags & kFindUpdateTest) != 0 && pVisitor(this, pData) != nullptr) {
        return nullptr;
    }
    // kFindSelfFirst visits this control before its cover and never after it. Otherwise the cover
    // is searched first and this control last. A hit test skips the visitor on a mouse-disabled
    // control, but its cover is still searched.
    if ((uFlags & kFindSelfFirst) != 0) {
        if (!bHitTest || m_bMouseEnabled) {
            if (CControlUI* pFound = pVisitor(this, pData)) {
                return pFound;
            }
        }
    }
    if (m_pCover != nullptr) {
        if (CControlUI* pFound = m_pCover->FindInTree(pVisitor, pData, uFlags)) {
            return pFound;
        }
    }
    if ((uFlags & kFindSelfFirst) != 0) {
        return nullptr;
    }
    if (bHitTest && !m_bMouseEnabled) {
        return nullptr;
    }
    // Filters come first: a hidden or disabled control, or a hit point outside the rectangle,
    // excludes this control and its cover. With kFindHitTest, pData must point to a POINT.
    return pVisitor(this, pData);
}

void CControlUI::Initialize()
{
    // The virtual hook runs before the OnInit listeners.
    OnInitialize();
    OnInit(this);
}

void CControlUI::OnInitialize() {}

void CControlUI::DispatchEvent(UIEvent& event)
{
    // OnEvent listeners see the event first, and HandleEvent runs only when OnEvent yields true.
    if (OnEvent(&event)) {
        HandleEvent(event);
    }
}

void CControlUI::HandleEvent(UIEvent& event)
{
    // Cursor, focus and timer events stop here, and a context menu stops here only when this
    // control uses one. Everything else goes to the parent's HandleEvent, and so on up to the
    // root.
    switch (event.nType) {
    case CursorQuery:
        if (m_pManager != nullptr && m_pManager->GetHost() != nullptr) {
            m_pManager->GetHost()->SetCursorShape(platform::HostCursor::kArrow);
        }
        return;
    case FocusGained:
        m_bFocused = true;
        Invalidate();
        return;
    case FocusLost:
        m_bFocused = false;
        Invalidate();
        return;
    case TimerTick:
        if (m_pManager != nullptr) {
            m_pManager->RaiseNotify(this, L"timer", event.wParam, event.lParam, false, true);
        }
        return;
    case ContextMenu:
        if (m_bMenuUsed) {
            if (m_pManager != nullptr) {
                m_pManager->RaiseNotify(this, L"menu", event.wParam, event.lParam, false, true);
            }
            return;
        }
        break;
    default:
        break;
    }
    if (m_pParent != nullptr) {
        m_pParent->HandleEvent(event);
    }
}

CUIString CControlUI::GetAttribute(const wchar_t*) const { return CUIString(); }

CUIString CControlUI::GetAttributeText() const { return CUIString(); }

// The available size is ignored; the result is the fixed size, with zero wherever none is set.
SIZE CControlUI::MeasureSize(SIZE) { return SIZE{m_cxFixed, m_cyFixed}; }

void CControlUI::Invalidate()
{
    // Hidden or unattached controls repaint nothing, and the area is clipped by the ancestors
    // before it reaches the manager.
    if (!IsVisible() || m_pManager == nullptr) {
        return;
    }
    RECT rc = m_rcItem;
    if (ClipByAncestors(rc)) {
        m_pManager->InvalidateArea(rc);
    }
}

void CControlUI::NeedRelayout()
{
    // A hidden control neither marks itself nor requests layout.
    if (!IsVisible()) {
        return;
    }
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager != nullptr) {
        m_pManager->RequestLayout();
    }
}

void CControlUI::NeedParentRelayout()
{
    // The parent is marked and repainted, and a root marks itself. The manager is asked for layout
    // even when NeedRelayout returned early because the control was hidden.
    if (m_pParent != nullptr) {
        m_pParent->NeedRelayout();
        m_pParent->Invalidate();
    } else {
        NeedRelayout();
    }
    if (m_pManager != nullptr) {
        m_pManager->RequestLayout();
    }
}

bool CControlUI::DrawImageString(platform::CCanvas* pCanvas, ImageDrawDesc& desc)
{
    return CRenderKit::DrawImageDesc(pCanvas, m_pManager, m_rcItem, m_rcPaint, desc);
}

uint32_t CControlUI::AdjustColor(uint32_t dwColor) const
{
    // Only controls with colour shift enabled pass the colour through the manager's hue,
    // saturation and lightness. The locals keep 180, 100 and 100 unless GetColorShift changes
    // them.
    if (!m_bColorShift) {
        return dwColor;
    }
    bool bUse = false;
    short nHue = 180;
    short nSaturation = 100;
    short nLightness = 100;
    CUIManager::GetColorShift(bUse, nHue, nSaturation, nLightness);
    return CRenderKit::ShiftColor(dwColor, nHue, nSaturation, nLightness);
}

void CControlUI::KeepUnknownAttribute(const wchar_t* pName, const wchar_t* pValue)
{
    // Null or empty names and values are ignored. The first value kept under a name stays, and
    // later ones are dropped.
    if (pName == nullptr || pName[0] == L'\0' || pValue == nullptr || pValue[0] == L'\0') {
        return;
    }
    if (!m_customAttributes.Contains(pName)) {
        m_customAttributes.Insert(pName, new CUIString(pValue));
    }
}

const wchar_t* CControlUI::GetUnknownAttribute(const wchar_t* pName) const
{
    const CUIString* pValue = static_cast<const CUIString*>(m_customAttributes.Find(pName));
    return pValue != nullptr ? pValue->GetData() : nullptr;
}

CUIString CControlUI::GetVirtualWindowName() const
{
    // The nearest ancestor with a non-empty name supplies it; the result is empty when none has
    // one.
    if (!m_strVirtualWnd.IsEmpty()) {
        return m_strVirtualWnd;
    }
    return m_pParent != nullptr ? m_pParent->GetVirtualWindowName() : CUIString();
}

void CControlUI::SetVirtualWindowName(const wchar_t* pName)
{
    m_strVirtualWnd = pName;
    // The manager is told that virtual window names are in use.
    if (m_pManager != nullptr) {
        m_pManager->UseVirtualWindowNames();
    }
}

void CControlUI::SetBkColor(uint32_t dwColor)
{
    if (m_dwBackColor != dwColor) {
        m_dwBackColor = dwColor;
        Invalidate();
    }
}

void CControlUI::SetBkColor2(uint32_t dwColor)
{
    if (m_dwBackColor2 != dwColor) {
        m_dwBackColor2 = dwColor;
        Invalidate();
    }
}

void CControlUI::SetBkColor3(uint32_t dwColor)
{
    if (m_dwBackColor3 != dwColor) {
        m_dwBackColor3 = dwColor;
        Invalidate();
    }
}

void CControlUI::SetBkImage(const wchar_t* pImage)
{
    // A repeated string returns early only if its image loaded; a string whose image failed is
    // parsed and loaded again.
    if (m_diBack.strDrawString == pImage && m_diBack.pImage != nullptr) {
        return;
    }
    m_diBack.Reset();
    m_diBack.SetDrawString(pImage);
    DrawImageString(nullptr, m_diBack);
    // A floating control with no fixed size takes the image's size, so a 48x32 image sets 48 by
    // 32, and no relayout is requested for it.
    if (m_bFloat && m_cxFixed == 0 && m_cyFixed == 0 && m_diBack.pImage != nullptr) {
        m_cxFixed = m_diBack.pImage->nWidth;
        m_cyFixed = m_diBack.pImage->nHeight;
    }
    Invalidate();
}

void CControlUI::SetBorderColor(uint32_t dwColor)
{
    if (m_dwBorderColor != dwColor) {
        m_dwBorderColor = dwColor;
        Invalidate();
    }
}

void CControlUI::SetFocusBorderColor(uint32_t dwColor)
{
    if (m_dwFocusBorderColor != dwColor) {
        m_dwFocusBorderColor = dwColor;
        Invalidate();
    }
}

void CControlUI::SetBorderSize(int nSize)
{
    m_rcBorderSize = RECT{nSize, nSize, nSize, nSize};
    Invalidate();
}

void CControlUI::SetBorderSize(RECT rcSizes)
{
    m_rcBorderSize = rcSizes;
    Invalidate();
}

void CControlUI::SetBorderStyle(int nStyle)
{
    m_nBorderStyle = nStyle;
    Invalidate();
}

void CControlUI::SetBorderRound(SIZE szRound)
{
    m_szBorderRound = szRound;
    Invalidate();
}

void CControlUI::SetColorShift(bool bColorShift)
{
    if (m_bColorShift != bColorShift) {
        m_bColorShift = bColorShift;
        Invalidate();
    }
}

const wchar_t* GetNotifySenderName(const NotifyEvent& msg)
{
    // A notify without a sender gives an empty string rather than null.
    return msg.pSender != nullptr ? msg.pSender->GetName().GetData() : L"";
}
