// Keyboard focus among the controls and the tab order.
#include <algorithm>

#include "ui/core/UIControl.h"
#include "ui/core/UIManager.h"

namespace {

// Visitor for FindInTree that appends each control it is given to the vector passed as pData, so
// after a search the vector holds the visible, enabled controls in tree order. Returning nullptr
// reports no match.
CControlUI* CollectVisitor(CControlUI* pControl, void* pData)
{
    static_cast<std::vector<CControlUI*>*>(pData)->push_back(pControl);
    return nullptr;
}

// A control is part of the tab order only when its behaviour flags include kBehaviourTabStop.
bool IsTabStop(const CControlUI* pControl)
{
    return (pControl->GetBehaviourFlags() & kBehaviourTabStop) != 0;
}

}  // namespace

// Sends FocusLost to the current focus, with pNewFocus as sender. It raises "killfocus" only if
// that control still holds focus after the event. m_pFocus ends up null in every case, so callers
// assign the new focus afterwards.
void CUIManager::ClearFocusReference(CControlUI* pNewFocus)
{
    if (m_pFocus == nullptr) {
        return;
    }
    CControlUI* pOld = m_pFocus;
    SendEvent(pOld, FocusLost, pNewFocus, 0, 0, MapKeyState());
    // The old control may have been freed by its handler; ForgetControl cleared m_pFocus then.
    if (m_pFocus == pOld) {
        RaiseNotify(pOld, L"killfocus", 0, 0, false, true);
    }
    m_pFocus = nullptr;
}

void CUIManager::FocusControl(CControlUI* pControl, bool bFocusWindow)
{
    // The host window is brought forward only when focus really changes, the host lacks focus and
    // the manager is not in no-activate mode.
    if (bFocusWindow && m_pHost != nullptr && !m_pHost->HasFocus() && pControl != m_pFocus && !IsNoActivate()) {
        m_pHost->FocusWindow();
    }
    // Focusing the control that already has focus sends no events.
    if (pControl == m_pFocus) {
        return;
    }
    CControlUI* pPrevious = m_pFocus;
    ClearFocusReference(pControl);
    // If the target belongs to another manager or is hidden or disabled, focus stays empty,
    // because the old focus was already cleared above.
    if (pControl != nullptr && pControl->GetManager() == this && pControl->IsVisible() && pControl->IsEnabled()) {
        m_pFocus = pControl;
        SendEvent(pControl, FocusGained, pPrevious == pControl ? nullptr : pPrevious, 0, 0, MapKeyState());
        // "setfocus" is raised only if the FocusGained handler left focus on this control.
        if (m_pFocus == pControl) {
            RaiseNotify(pControl, L"setfocus", 0, 0, false, true);
        }
    }
}

// Returns the tab stops in tree order. *ppBefore receives the last tab stop that comes before
// pFrom, never pFrom itself, or nullptr if there is none. For example, with order A, B, pFrom, C,
// the result is B.
std::vector<CControlUI*> CUIManager::CollectTabStops(CControlUI** ppBefore, CControlUI* pFrom) const
{
    std::vector<CControlUI*> all;
    if (m_pRoot != nullptr) {
        m_pRoot->FindInTree(CollectVisitor, &all, kFindSelfFirst | kFindVisible | kFindEnabled);
    }
    std::vector<CControlUI*> stops;
    bool bPassedFrom = false;
    if (ppBefore != nullptr) {
        *ppBefore = nullptr;
    }
    for (CControlUI* pControl : all) {
        if (pControl == pFrom) {
            bPassedFrom = true;
        }
        if (!IsTabStop(pControl)) {
            continue;
        }
        if (!bPassedFrom && ppBefore != nullptr && pControl != pFrom) {
            *ppBefore = pControl;
        }
        stops.push_back(pControl);
    }
    return stops;
}

bool CUIManager::FocusNext(bool bForward)
{
    // While a layout pass is pending, a forward move is deferred: m_bFocusNeeded is set, the
    // window is repainted and the move is reported as done.
    if (m_bUpdateNeeded && bForward) {
        m_bFocusNeeded = true;
        InvalidateAll();
        return true;
    }
    std::vector<CControlUI*> all;
    if (m_pRoot != nullptr) {
        m_pRoot->FindInTree(CollectVisitor, &all, kFindSelfFirst | kFindVisible | kFindEnabled);
    }
    std::vector<CControlUI*> stops;
    // Stays -1 when the focused control is not among the visible, enabled controls.
    int nFocusPosition = -1;  // the focused control's place among the tab stops (between them)
    for (CControlUI* pControl : all) {
        if (pControl == m_pFocus) {
            nFocusPosition = static_cast<int>(stops.size());
        }
        if (IsTabStop(pControl)) {
            stops.push_back(pControl);
        }
    }
    m_bFocusNeeded = false;
    if (stops.empty()) {
        return false;
    }
    CControlUI* pChosen = nullptr;
    const int nCount = static_cast<int>(stops.size());
    if (bForward) {
        int nNext = 0;
        // Example with stops [A, B, C]: focus on B gives position 1, so C is next. Focus on a
        // non-tab-stop between A and B also gives position 1, so B is next. Focus after C gives
        // position 3, which wraps to A.
        if (nFocusPosition >= 0) {
            // Skip the focused control itself when it is a tab stop.
            nNext = (nFocusPosition < nCount && stops[static_cast<size_t>(nFocusPosition)] == m_pFocus)
                        ? nFocusPosition + 1
                        : nFocusPosition;
        }
        pChosen = stops[static_cast<size_t>(nNext < nCount ? nNext : 0)];
    } else {
        // Going backward picks stops[position-1]: focus on B picks A. Position 0 or no focus wraps
        // to the last stop.
        const int nPrevious = nFocusPosition - 1;
        pChosen = (nFocusPosition >= 0 && nPrevious >= 0) ? stops[static_cast<size_t>(nPrevious)] : stops.back();
    }
    FocusControl(pChosen, true);
    return true;
}

void CUIManager::FocusNeeded(CControlUI* pControl)
{
    // Clears focus without naming a successor, then sets m_pFocus directly, with no FocusGained,
    // to the tab stop before pControl, or to the last stop if none precedes it. A later forward
    // FocusNext then lands on the stop after it, which is pControl when pControl is a tab stop. If
    // there are no stops, it lands on the first one.
    FocusWindowUnlessNoActivate();
    ClearFocusReference(nullptr);
    CControlUI* pBefore = nullptr;
    const std::vector<CControlUI*> stops = CollectTabStops(&pBefore, pControl);
    m_pFocus = pBefore != nullptr ? pBefore : (stops.empty() ? nullptr : stops.back());
    m_bFocusNeeded = true;
    // A relayout and m_bUpdateNeeded make a forward FocusNext defer until the update, keeping
    // m_bFocusNeeded set.
    if (m_pRoot != nullptr) {
        m_pRoot->NeedRelayout();
    }
    m_bUpdateNeeded = true;
}
