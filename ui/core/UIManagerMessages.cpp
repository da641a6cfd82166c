// Window messages turned into events for the hover, pressed, key and focus controls.
#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "platform/TickCount.h"
#include "ui/core/UIControl.h"
#include "ui/core/UIManager.h"

using namespace platform;

namespace {

// Lists the messages whose point is still copied to m_ptLastMousePos when a message filter handles
// them.
bool UpdatesMousePoint(uint32_t nMessage)
{
    switch (nMessage) {
    case kMsgContextMenu:
    case kMsgMouseWheel:
    case kMsgMouseMove:
    case kMsgLButtonDown:
    case kMsgLButtonUp:
    case kMsgLButtonDblClk:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Maps the host's key-state bits onto the kUIKeyState* bits. Returns 0 when there is no host.
uint16_t CUIManager::MapKeyState() const
{
    if (m_pHost == nullptr) {
        return 0;
    }
    const uint32_t dwState = m_pHost->CurrentKeyState();
    uint16_t wState = 0;
    if (dwState & kKeyStateLButton) wState |= kUIKeyStateLButton;
    if (dwState & kKeyStateRButton) wState |= kUIKeyStateRButton;
    if (dwState & kKeyStateShift) wState |= kUIKeyStateShift;
    if (dwState & kKeyStateControl) wState |= kUIKeyStateControl;
    if (dwState & kKeyStateAlt) wState |= kUIKeyStateAlt;
    return wState;
}

// A null target is ignored, so callers pass m_pFocus or m_pHover without checking. chKey is wParam
// truncated to wchar_t, which is meaningful only for character messages. ptMouse is the last
// recorded pointer position, not a value taken from this message.
void CUIManager::SendEvent(CControlUI* pControl, int nType, CControlUI* pSender, uintptr_t wParam, intptr_t lParam,
                           uint16_t wKeyState)
{
    if (pControl == nullptr) {
        return;
    }
    UIEvent event;
    event.nType = nType;
    event.pSender = pSender;
    event.dwTimestamp = TickCount32();
    event.ptMouse = m_ptLastMousePos;
    event.chKey = static_cast<wchar_t>(wParam);
    event.wKeyState = wKeyState;
    event.wParam = wParam;
    event.lParam = lParam;
    pControl->DispatchEvent(event);
}

// Messages pass through the filters first, then the layered-window non-client cases, then the
// switch. Returning true means lResult holds the answer. Returning false leaves the message to
// default processing.
bool CUIManager::HandleWindowMessage(const HostMessage& msg, intptr_t& lResult)
{
    if (m_pHost == nullptr) {
        return false;
    }
    // Iterates over a copy, so a filter may add or remove filters during its call.
    const std::vector<IMessageFilterUI*> filters = m_messageFilters;
    for (IMessageFilterUI* pFilter : filters) {
        bool bHandled = false;
        const intptr_t lFilterResult = pFilter->MessageHandler(msg, bHandled);
        if (bHandled) {
            if (UpdatesMousePoint(msg.nMessage)) {
                m_ptLastMousePos = msg.pt;
            }
            lResult = lFilterResult;
            return true;
        }
    }
    if (IsLayered()) {
        // Layered windows swallow non-client size calculation and painting. NcActivate answers 1
        // when wParam is 0, unless the window is minimized.
        if (msg.nMessage == kMsgNcCalcSize || msg.nMessage == kMsgNcPaint) {
            lResult = 0;
            return true;
        }
        if (msg.nMessage == kMsgNcActivate && !m_pHost->IsMinimized()) {
            lResult = msg.wParam == 0 ? 1 : 0;
            return true;
        }
    }
    switch (msg.nMessage) {
    case kMsgSize:
        // The focused control learns of the new size. The layout is marked stale, and layered
        // windows also repaint everything.
        SendEvent(m_pFocus, WindowSize, nullptr, msg.wParam, msg.lParam, MapKeyState());
        if (m_pRoot != nullptr) {
            m_pRoot->NeedRelayout();
        }
        m_bUpdateNeeded = true;
        if (IsLayered()) {
            InvalidateAll();
        }
        return true;
    case kMsgKillFocus:
        // When focus leaves for a registered child window, the control at the same index in
        // m_childWindowControls takes focus without refocusing the host. The message still goes on
        // to default processing.
        if (msg.hOtherWindow != 0) {
            auto it = std::find(m_childWindows.begin(), m_childWindows.end(), msg.hOtherWindow);
            if (it != m_childWindows.end()) {
                CControlUI* pControl = m_childWindowControls[static_cast<size_t>(it - m_childWindows.begin())];
                if (pControl != m_pFocus) {
                    FocusControl(pControl, false);
                }
            }
        }
        return false;
    case kMsgPaint:
        Paint(msg.rc);
        lResult = 0;
        return true;
    case kMsgClose:
        OnClose();
        return false;
    case kMsgEraseBackground:
        // Reports the background as erased; all drawing happens on kMsgPaint.
        lResult = 1;
        return true;
    case kMsgSetCursor:
        return OnSetCursor(msg);
    case kMsgMouseActivate:
        if (IsNoActivate()) {
            lResult = kMouseActivateNoActivate;
            return true;
        }
        return false;
    case kMsgGetMinMaxInfo:
        // Only positive sizes override the host's tracking limits; zero or negative sizes keep the
        // host's values.
        if (auto* pInfo = static_cast<HostMinMaxInfo*>(msg.pData)) {
            const SIZE szMin = GetMinInfo();
            const SIZE szMax = GetMaxInfo();
            if (szMin.cx > 0) pInfo->ptMinTrackSize.x = szMin.cx;
            if (szMin.cy > 0) pInfo->ptMinTrackSize.y = szMin.cy;
            if (szMax.cx > 0) pInfo->ptMaxTrackSize.x = szMax.cx;
            if (szMax.cy > 0) pInfo->ptMaxTrackSize.y = szMax.cy;
        }
        return false;
    case kMsgContextMenu:
        // Ignored while the mouse is captured. The pressed control consumes the press: m_pPressed
        // is cleared before ContextMenu is sent, and lParam carries the control pointer.
        if (m_pRoot != nullptr && !m_bMouseCaptured) {
            m_ptLastMousePos = msg.pt;
            if (CControlUI* pPressed = m_pPressed) {
                m_pPressed = nullptr;
                SendEvent(pPressed, ContextMenu, nullptr, msg.wParam, reinterpret_cast<intptr_t>(pPressed),
                          static_cast<uint16_t>(msg.dwKeyState));
            }
        }
        return false;
    case kMsgKeyDown:
        if (m_pRoot != nullptr && m_pFocus != nullptr) {
            // The key-down target is kept in m_pKey, so the matching KeyUp reaches the same
            // control even if focus moves in between.
            m_pKey = m_pFocus;
            SendEvent(m_pFocus, KeyDown, nullptr, msg.wParam, msg.lParam, MapKeyState());
        }
        return false;
    case kMsgKeyUp:
        if (m_pRoot != nullptr && m_pKey != nullptr) {
            CControlUI* pKey = m_pKey;
            m_pKey = nullptr;
            SendEvent(pKey, KeyUp, nullptr, msg.wParam, msg.lParam, MapKeyState());
        }
        return false;
    case kMsgChar:
        if (m_pRoot != nullptr && m_pFocus != nullptr) {
            SendEvent(m_pFocus, CharInput, nullptr, msg.wParam, msg.lParam, MapKeyState());
        }
        return false;
    case kMsgTimer:
        OnTimer(msg);
        return false;
    case kMsgMouseMove:
        OnMouseMove(msg);
        return false;
    case kMsgLButtonDown:
        OnButtonDown(msg);
        return false;
    case kMsgLButtonUp:
        OnButtonUp(msg);
        return false;
    case kMsgLButtonDblClk:
        OnDoubleClick(msg);
        return false;
    case kMsgRButtonDown:
        OnRightButtonDown(msg);
        return false;
    case kMsgMouseWheel:
        OnWheel(msg);
        return false;
    // Hover is the only mouse case that can report itself handled.
    case kMsgMouseHover: {
        bool bHandled = false;
        OnMouseHover(msg, lResult, bHandled);
        return bHandled;
    }
    case kMsgMouseLeave:
        OnMouseLeave();
        return false;
    case kWakeUpMessage:
        DrainWakeUp();
        return false;
    default:
        return false;
    }
}

void CUIManager::OnClose()
{
    // Ends any hover and press with MouseLeave and ButtonUp, clears focus and hides the tooltip,
    // all before the window closes.
    const uint16_t wKeyState = MapKeyState();
    if (CControlUI* pHover = m_pHover) {
        SendEvent(pHover, MouseLeave, nullptr, 0, 0, wKeyState);
    }
    if (CControlUI* pPressed = m_pPressed) {
        SendEvent(pPressed, ButtonUp, nullptr, 0, 0, wKeyState);
    }
    FocusControl(nullptr);
    m_pHost->HideTooltip();
}

bool CUIManager::OnSetCursor(const HostMessage& msg)
{
    // Only hits in the client area, found in the low word of lParam, are handled. While captured,
    // the cursor is left unchanged but the message counts as handled.
    if (m_pRoot == nullptr || (msg.lParam & 0xFFFF) != kHitClient) {
        return false;
    }
    if (m_bMouseCaptured) {
        return true;
    }
    POINT pt = m_ptLastMousePos;
    m_pHost->QueryPointer(pt);
    CControlUI* pControl = FindAtPoint(pt);
    // The control under the pointer must opt in with kBehaviourSetCursor. Otherwise the host sets
    // the default cursor.
    if (pControl == nullptr || (pControl->GetBehaviourFlags() & kBehaviourSetCursor) == 0) {
        return false;
    }
    UIEvent event;
    event.nType = CursorQuery;
    event.dwTimestamp = TickCount32();
    event.ptMouse = pt;
    event.wKeyState = MapKeyState();
    event.wParam = msg.wParam;
    event.lParam = msg.lParam;
    pControl->DispatchEvent(event);
    return true;
}

void CUIManager::OnMouseMove(const HostMessage& msg)
{
    if (m_pRoot == nullptr) {
        return;
    }
    // Tracking is requested once per cycle. OnMouseHover and OnMouseLeave reset the flag so the
    // next move requests it again.
    if (!m_bMouseTracking) {
        m_pHost->TrackMouse(m_nHoverTime);
        m_bMouseTracking = true;
    }
    m_ptLastMousePos = msg.pt;
    CControlUI* pNewHover = FindAtPoint(msg.pt);
    // Over a control of another manager, this manager sends nothing.
    if (pNewHover != nullptr && pNewHover->GetManager() != this) {
        return;
    }
    const uint16_t wKeyState = MapKeyState();
    // While captured, hover does not change, and moves go to the pressed control below.
    if (!m_bMouseCaptured) {
        if (m_pHover != nullptr && m_pHover != pNewHover) {
            CControlUI* pOldHover = m_pHover;
            // Watchers are walked over a copy, but each one is checked against the live list, so a
            // watcher removed by an earlier handler is skipped.
            const std::vector<CControlUI*> watchers = m_leaveWatchers;
            for (CControlUI* pWatcher : watchers) {
                if (std::find(m_leaveWatchers.begin(), m_leaveWatchers.end(), pWatcher) != m_leaveWatchers.end()) {
                    SendEvent(pWatcher, MouseLeave, pOldHover, msg.wParam, msg.lParam, wKeyState);
                }
            }
            // The hover control may have been freed by a watcher; ForgetControl cleared it then.
            if (m_pHover == pOldHover) {
                SendEvent(pOldHover, MouseLeave, pOldHover, msg.wParam, msg.lParam, wKeyState);
            }
            m_pHover = nullptr;
            m_pHost->HideTooltip();
            // A handler may have changed the tree under the pointer.
            pNewHover = FindAtPoint(msg.pt);
        }
        if (pNewHover != nullptr && pNewHover != m_pHover) {
            m_pHover = pNewHover;
            SendEvent(pNewHover, MouseEnter, pNewHover, msg.wParam, msg.lParam, wKeyState);
            // Re-read, because the MouseEnter handler may have cleared or replaced m_pHover.
            pNewHover = m_pHover;
        }
    }
    // The pressed control gets moves even when the pointer is outside it. Otherwise the control
    // under the pointer gets them.
    CControlUI* pTarget = m_pPressed != nullptr ? m_pPressed : pNewHover;
    SendEvent(pTarget, MouseMove, nullptr, msg.wParam, msg.lParam, wKeyState);
}

void CUIManager::OnMouseHover(const HostMessage& msg, intptr_t& lResult, bool& bHandled)
{
    // Host tracking ends with a hover message, so the next mouse move re-arms it. The message is
    // reported handled only when the pointer is over a control.
    m_bMouseTracking = false;
    CControlUI* pControl = FindAtPoint(msg.pt);
    if (pControl == nullptr) {
        return;
    }
    bHandled = true;
    lResult = 0;
    if (m_pHover != nullptr) {
        SendEvent(m_pHover, MouseHover, nullptr, msg.wParam, msg.lParam, MapKeyState());
    }
    // Looked up again: the hover handler may have changed the tree.
    pControl = FindAtPoint(msg.pt);
    if (pControl == nullptr) {
        return;
    }
    CUIString strTooltip = pControl->GetTooltip();
    if (strTooltip.IsEmpty()) {
        return;
    }
    ExpandLanguageText(strTooltip);
    const int nWidth = pControl->GetTooltipWidth();
    // The tooltip is shown at the pointer, with the text expanded through ExpandLanguageText and
    // with the control's tooltip width.
    if (pControl != m_pLastTooltip || nWidth != m_nLastTooltipWidth) {
        m_nLastTooltipWidth = nWidth;
    }
    m_pLastTooltip = pControl;
    m_pHost->ShowTooltip(strTooltip, msg.pt, m_nLastTooltipWidth);
}

void CUIManager::OnMouseLeave()
{
    if (m_pRoot == nullptr) {
        return;
    }
    m_pHost->HideTooltip();
    // Synthesizes a mouse move to resync hover. The real position is used if the pointer is still
    // over the client area of an active, unminimized window. Otherwise the point is (-1, -1) and
    // lParam is -1, so no control is found and hover ends.
    if (m_bMouseTracking) {
        POINT ptCursor{};
        bool bInside = !m_pHost->IsMinimized() && m_pHost->IsActive() && m_pHost->QueryPointer(ptCursor);
        if (bInside) {
            HostMessage hit = MakeMouseMessage(kMsgNcHitTest, ptCursor, m_pHost->ClientToScreenPoint(ptCursor), 0);
            bInside = m_pHost->SendHostMessage(hit) == kHitClient;
        }
        const POINT ptMove = bInside ? ptCursor : POINT{-1, -1};
        HostMessage move = MakeMouseMessage(kMsgMouseMove, ptMove, m_pHost->ClientToScreenPoint(ptMove), 0);
        if (!bInside) {
            move.lParam = -1;
        }
        m_pHost->SendHostMessage(move);
    }
    m_bMouseTracking = false;
}

void CUIManager::FocusWindowUnlessNoActivate()
{
    if (!IsNoActivate() && m_pHost != nullptr) {
        m_pHost->FocusWindow();
    }
}

void CUIManager::OnButtonDown(const HostMessage& msg)
{
    // m_pPressed is set before TakeFocus, so a focus handler that frees the control clears it. The
    // check below then drops the press.
    FocusWindowUnlessNoActivate();
    if (m_pRoot == nullptr) {
        return;
    }
    m_ptLastMousePos = msg.pt;
    CControlUI* pControl = FindAtPoint(msg.pt);
    if (pControl == nullptr || pControl->GetManager() != this) {
        return;
    }
    m_pPressed = pControl;
    pControl->TakeFocus();
    // Focus handlers may have freed it; then the press has no control any more.
    if (m_pPressed != pControl) {
        return;
    }
    // Capture starts before ButtonDown, so the matching button-up arrives even outside the window.
    // ButtonDown uses the key state carried in the message.
    SetCaptureMouse();
    SendEvent(pControl, ButtonDown, nullptr, msg.wParam, msg.lParam, static_cast<uint16_t>(msg.dwKeyState));
}

void CUIManager::OnButtonUp(const HostMessage& msg)
{
    m_ptLastMousePos = msg.pt;
    if (m_pPressed == nullptr) {
        return;
    }
    // Capture is released and m_pPressed is cleared before ButtonUp is sent, so handlers already
    // see no press.
    ReleaseCaptureMouse();
    CControlUI* pPressed = m_pPressed;
    m_pPressed = nullptr;
    SendEvent(pPressed, ButtonUp, nullptr, msg.wParam, msg.lParam, static_cast<uint16_t>(msg.dwKeyState));
}

void CUIManager::OnDoubleClick(const HostMessage& msg)
{
    FocusWindowUnlessNoActivate();
    if (m_pRoot == nullptr) {
        return;
    }
    m_ptLastMousePos = msg.pt;
    CControlUI* pControl = FindAtPoint(msg.pt);
    if (pControl == nullptr || pControl->GetManager() != this) {
        return;
    }
    // Double click captures and marks the control pressed, so the next button-up goes through
    // OnButtonUp. Unlike a single press, it does not take focus.
    SetCaptureMouse();
    m_pPressed = pControl;
    SendEvent(pControl, DoubleClick, nullptr, msg.wParam, msg.lParam, static_cast<uint16_t>(msg.dwKeyState));
}

void CUIManager::OnRightButtonDown(const HostMessage& msg)
{
    FocusWindowUnlessNoActivate();
    if (m_pRoot == nullptr) {
        return;
    }
    CControlUI* pControl = FindAtPoint(msg.pt);
    if (pControl == nullptr || pControl->GetManager() != this) {
        return;
    }
    pControl->TakeFocus();
    // The hit test is repeated after TakeFocus. If focus handlers changed the tree, the press is
    // dropped. Right button presses do not capture the mouse.
    if (FindAtPoint(msg.pt) != pControl) {
        return;
    }
    m_pPressed = pControl;
    SendEvent(pControl, RightButtonDown, nullptr, msg.wParam, msg.lParam, static_cast<uint16_t>(msg.dwKeyState));
}

void CUIManager::OnWheel(const HostMessage& msg)
{
    if (m_pRoot == nullptr) {
        return;
    }
    m_ptLastMousePos = msg.pt;
    CControlUI* pControl = FindAtPoint(msg.pt);
    if (pControl != nullptr && pControl->GetManager() == this) {
        // wParam is 1 for a negative wheel delta and 0 otherwise. A synthetic mouse move follows,
        // so hover is refreshed after content scrolls under the pointer.
        SendEvent(pControl, ScrollWheel, nullptr, msg.nWheelDelta < 0 ? 1 : 0, msg.lParam, MapKeyState());
    }
    m_pHost->SendHostMessage(MakeMouseMessage(kMsgMouseMove, m_ptLastMousePos,
                                              m_pHost->ClientToScreenPoint(m_ptLastMousePos), MapKeyState()));
}

void CUIManager::SetCaptureMouse()
{
    if (m_pHost != nullptr) {
        m_pHost->CaptureMouse();
    }
    m_bMouseCaptured = true;
}

void CUIManager::ReleaseCaptureMouse()
{
    if (m_pHost != nullptr) {
        m_pHost->ReleaseMouse();
    }
    m_bMouseCaptured = false;
}

namespace {

struct ShortcutSearch {
    wchar_t chUpper;
};

// Matches a visible control with a nonzero shortcut whose upper-cased value equals chUpper.
// Controls whose type name contains "Label" are skipped.
CControlUI* ShortcutVisitor(CControlUI* pControl, void* pData)
{
    const wchar_t chWanted = static_cast<ShortcutSearch*>(pData)->chUpper;
    const wchar_t chShortcut = static_cast<wchar_t>(std::towupper(pControl->GetShortcut()));
    if (!pControl->IsVisible() || pControl->GetShortcut() == 0 || chShortcut != chWanted) {
        return nullptr;
    }
    if (std::wcsstr(pControl->GetTypeName(), L"Label") != nullptr) {
        return nullptr;
    }
    return pControl;
}

}  // namespace

void CUIManager::ShowFocusCues()
{
    // Cues turn on once and stay on. The focused control is invalidated so it redraws with them.
    if (m_bFocusCues) {
        return;
    }
    m_bFocusCues = true;
    if (m_pFocus != nullptr) {
        m_pFocus->Invalidate();
    }
}

// Runs before dispatch: pre-filters first, then keyboard handling. Any key-down turns on focus
// cues.
bool CUIManager::PreTranslate(const HostMessage& msg)
{
    const std::vector<IMessageFilterUI*> filters = m_preFilters;
    for (IMessageFilterUI* pFilter : filters) {
        bool bHandled = false;
        pFilter->MessageHandler(msg, bHandled);
        if (bHandled) {
            return true;
        }
    }
    if (msg.nMessage == kMsgKeyDown || msg.nMessage == kMsgSysKeyDown) {
        ShowFocusCues();
    }
    switch (msg.nMessage) {
    case kMsgKeyDown:
        if (msg.nKey != kKeyTab) {
            return false;
        }
        // A visible, enabled RichEdit keeps Tab as input, so it is not used for focus moves.
        if (m_pFocus != nullptr && m_pFocus->IsVisible() && m_pFocus->IsEnabled() &&
            std::wcsstr(m_pFocus->GetTypeName(), L"RichEdit") != nullptr) {
            return false;
        }
        // Shift, from either the message or the current state, reverses the direction. Tab is
        // always consumed here.
        FocusNext(((msg.dwKeyState | MapKeyState()) & kUIKeyStateShift) == 0);
        return true;
    case kMsgSysKeyDown:
        if (m_pFocus != nullptr) {
            SendEvent(m_pFocus, SysKey, nullptr, msg.wParam, msg.lParam, MapKeyState());
        }
        return false;
    case kMsgSysChar: {
        if (m_pRoot == nullptr) {
            return false;
        }
        // A system character, such as Alt with a key, focuses the first enabled control whose
        // shortcut matches, case-insensitively.
        ShortcutSearch search{static_cast<wchar_t>(std::towupper(static_cast<wint_t>(msg.wParam)))};
        CControlUI* pControl =
            m_pRoot->FindInTree(ShortcutVisitor, &search, kFindSelfFirst | kFindEnabled | kFindTopFirst);
        if (pControl == nullptr) {
            return false;
        }
        pControl->TakeFocus();
        pControl->CanActivate();
        return true;
    }
    default:
        return false;
    }
}

bool CUIManager::TranslateForAll(const HostMessage& msg)
{
    if (msg.pHost == nullptr) {
        return false;
    }
    const std::vector<CUIManager*> managers = GetAllManagers();
    // A TranslateAccel result of 0 counts as used and stops the search; otherwise PreTranslate
    // gets the message.
    const auto tryManager = [&msg](CUIManager* pManager, bool& bUsed) {
        for (ITranslateAccelerator* pAccelerator : pManager->m_accelerators) {
            if (pAccelerator->TranslateAccel(msg) == 0) {
                bUsed = true;
                return true;
            }
        }
        return pManager->PreTranslate(msg);
    };
    // For child hosts, the manager list is walked from its end. For each ancestor, a manager on
    // the child's own host or on that ancestor is tried. Only accelerator use ends the search; the
    // result of PreTranslate is ignored.
    if (msg.pHost->IsChild()) {
        for (auto it = managers.rbegin(); it != managers.rend(); ++it) {
            for (IWindowHost* pAncestor = msg.pHost->GetParentHost(); pAncestor != nullptr;
                 pAncestor = pAncestor->GetParentHost()) {
                CUIManager* pManager = *it;
                if (pManager->m_pHost == msg.pHost || pManager->m_pHost == pAncestor) {
                    bool bUsed = false;
                    tryManager(pManager, bUsed);
                    if (bUsed) {
                        return true;
                    }
                }
            }
        }
        return false;
    }
    // For a top-level host, only the first manager on that host is tried, and its answer is final.
    for (CUIManager* pManager : managers) {
        if (pManager->m_pHost == msg.pHost) {
            bool bUsed = false;
            const bool bHandled = tryManager(pManager, bUsed);
            return bUsed || bHandled;
        }
    }
    return false;
}
