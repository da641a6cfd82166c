// The manager's tree side: binding, the name index, deferred disposal and forgetting.
#include <algorithm>

#include "ui/core/UIControl.h"
#include "ui/core/UIManager.h"

namespace {

std::vector<CUIManager*>& AllManagers()
{
    // Every manager bound to a window is listed here once, until DestroyPaintSide removes it.
    static std::vector<CUIManager*> managers;
    return managers;
}

template <class T>
bool AddUnique(std::vector<T*>& list, T* pItem)
{
    if (pItem == nullptr || std::find(list.begin(), list.end(), pItem) != list.end()) {
        return false;
    }
    list.push_back(pItem);
    return true;
}

// Unlike AddUnique, this allows duplicates, so one added twice needs two removals, since
// RemoveFirst takes out a single occurrence.
template <class T>
bool AddNonNull(std::vector<T*>& list, T* pItem)
{
    if (pItem == nullptr) {
        return false;
    }
    list.push_back(pItem);
    return true;
}

template <class T>
bool RemoveFirst(std::vector<T*>& list, T* pItem)
{
    auto it = std::find(list.begin(), list.end(), pItem);
    if (it == list.end()) {
        return false;
    }
    list.erase(it);
    return true;
}

// Visits the whole subtree; a later control with an already indexed name replaces the earlier
// entry.
CControlUI* IndexName(CControlUI* pControl, void* pData)
{
    if (!pControl->GetName().IsEmpty()) {
        static_cast<CUIStringMap*>(pData)->Set(pControl->GetName(), pControl);
    }
    return nullptr;
}

// Answers a control whose rectangle holds the point; the flags in FindAtPoint make the search
// visit topmost controls first.
CControlUI* HitTestVisitor(CControlUI* pControl, void* pData)
{
    return PtInRect(pControl->GetRect(), *static_cast<const POINT*>(pData)) ? pControl : nullptr;
}

}  // namespace

const std::vector<CUIManager*>& CUIManager::GetAllManagers()
{
    return AllManagers();
}

void CUIManager::BindWindow(platform::IWindowHost* pHost, const wchar_t* pName)
{
    // Rebinding drops the name index and every timer of the previous window; the manager joins the
    // global list only once.
    m_nameIndex.RemoveAll();
    ResetWindowResources();
    KillAllTimers();
    m_timers.clear();
    m_strName = pName;
    if (pHost != m_pHost) {
        m_pHost = pHost;
        if (std::find(AllManagers().begin(), AllManagers().end(), this) == AllManagers().end()) {
            AllManagers().push_back(this);
        }
    }
}

bool CUIManager::AttachRoot(CControlUI* pControl)
{
    FocusControl(nullptr);
    m_pKey = nullptr;
    m_pHover = nullptr;
    m_pPressed = nullptr;
    m_pLastTooltip = nullptr;
    // The old root's state is dropped and the root itself goes to DeferDispose, so it is freed on
    // the next wake-up or disposal run rather than inside this call.
    if (m_pRoot != nullptr) {
        RunDeferredDisposals();
        FreeAsyncQueue();
        m_nameIndex.RemoveAll();
        m_postPaint.clear();
        m_childWindows.clear();
        m_childWindowControls.clear();
        CControlUI* pOld = m_pRoot;
        m_pRoot = nullptr;
        DeferDispose(pOld);
    }
    // A null control leaves the manager without a root and answers false.
    if (pControl == nullptr) {
        return false;
    }
    m_pRoot = pControl;
    // These flags make the next Paint lay out, move the focus and send windowinit.
    m_bFirstLayout = true;
    m_bUpdateNeeded = true;
    m_bFocusNeeded = true;
    InitControls(pControl, pControl->GetParent());
    return true;
}

void CUIManager::InitControls(CControlUI* pControl, CControlUI* pParent)
{
    if (pControl == nullptr) {
        return;
    }
    // Binds the subtree to this manager before indexing it, so names can be looked up right away.
    pControl->AttachManager(this, pParent, true);
    pControl->FindInTree(IndexName, &m_nameIndex, 0);
}

void CUIManager::ReleaseRoot()
{
    m_pRoot = nullptr;
    m_pFocus = nullptr;
    m_pHover = nullptr;
    m_pPressed = nullptr;
    m_pKey = nullptr;
    m_pLastTooltip = nullptr;
    m_nameIndex.RemoveAll();
}

CControlUI* CUIManager::FindByName(const wchar_t* pName) const
{
    return pName != nullptr ? static_cast<CControlUI*>(m_nameIndex.Find(pName)) : nullptr;
}

CControlUI* CUIManager::FindAtPoint(POINT pt) const
{
    if (m_pRoot == nullptr) {
        return nullptr;
    }
    return m_pRoot->FindInTree(HitTestVisitor, &pt, kFindVisible | kFindHitTest | kFindTopFirst);
}

void CUIManager::RenameControl(CControlUI* pControl, const CUIString& strOld, const CUIString& strNew)
{
    // An empty new name changes nothing; a name held by another control stays with that control.
    if (strNew.IsEmpty()) {
        return;
    }
    CControlUI* pOwner = FindByName(strNew);
    if (pOwner != nullptr && pOwner != pControl) {
        return;
    }
    // The old entry is removed only if it still points at this control.
    if (!strOld.IsEmpty() && FindByName(strOld) == pControl) {
        m_nameIndex.Remove(strOld);
    }
    m_nameIndex.Set(strNew, pControl);
}

void CUIManager::ForgetControl(CControlUI* pControl)
{
    // Every reference the manager holds to the control is cleared so none is used after it is
    // gone.
    if (m_pHover == pControl) m_pHover = nullptr;
    if (m_pPressed == pControl) {
        // Nobody is left to receive the button-up that would end the capture.
        m_pPressed = nullptr;
        if (m_bMouseCaptured) {
            ReleaseCaptureMouse();
        }
    }
    if (m_pKey == pControl) m_pKey = nullptr;
    if (m_pFocus == pControl) m_pFocus = nullptr;
    if (m_pLastTooltip == pControl) m_pLastTooltip = nullptr;
    if (m_pRoot == pControl) m_pRoot = nullptr;
    StopTimers(pControl);
    if (!pControl->GetName().IsEmpty() && FindByName(pControl->GetName()) == pControl) {
        m_nameIndex.Remove(pControl->GetName());
    }
    // Queued and in-flight notifications keep their records but lose the sender.
    for (NotifyEvent* pMsg : m_asyncQueue) {
        if (pMsg->pSender == pControl) pMsg->pSender = nullptr;
    }
    for (NotifyEvent* pMsg : m_inFlight) {
        if (pMsg->pSender == pControl) pMsg->pSender = nullptr;
    }
    RemoveFirst(m_leaveWatchers, pControl);
    RemoveFirst(m_postPaint, pControl);
    // A control queued for disposal and freed some other way must not be freed again.
    RemoveFirst(m_deferred, pControl);
    // The two child-window vectors are parallel, so both are erased at the same index to stay
    // aligned.
    for (size_t i = 0; i < m_childWindowControls.size(); ++i) {
        if (m_childWindowControls[i] == pControl) {
            m_childWindowControls.erase(m_childWindowControls.begin() + static_cast<std::ptrdiff_t>(i));
            m_childWindows.erase(m_childWindows.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
}

void CUIManager::DeferDispose(CControlUI* pControl)
{
    // Duplicates and null are ignored; the control is detached from its parent while it stays
    // bound to this manager.
    if (pControl == nullptr || std::find(m_deferred.begin(), m_deferred.end(), pControl) != m_deferred.end()) {
        return;
    }
    pControl->AttachManager(this, nullptr, false);
    m_deferred.push_back(pControl);
    // Shares the wake-up with queued notifications; DrainWakeUp runs the disposals.
    if (!m_bAsyncPending && m_pHost != nullptr) {
        m_bAsyncPending = m_pHost->PostHostMessage(kWakeUpMessage, 0, 0);
    }
}

void CUIManager::RunDeferredDisposals()
{
    // Disposing may queue more (a cover, a scroll bar); they are taken in the same run.
    while (!m_deferred.empty()) {
        CControlUI* pControl = m_deferred.front();
        m_deferred.erase(m_deferred.begin());
        pControl->Dispose();
    }
}

bool CUIManager::AddListener(INotifyUI* pListener) { return AddNonNull(m_listeners, pListener); }
bool CUIManager::RemoveListener(INotifyUI* pListener) { return RemoveFirst(m_listeners, pListener); }
bool CUIManager::AddPreFilter(IMessageFilterUI* pFilter) { return AddNonNull(m_preFilters, pFilter); }
bool CUIManager::RemovePreFilter(IMessageFilterUI* pFilter) { return RemoveFirst(m_preFilters, pFilter); }
bool CUIManager::AddMessageFilter(IMessageFilterUI* pFilter) { return AddNonNull(m_messageFilters, pFilter); }
bool CUIManager::RemoveMessageFilter(IMessageFilterUI* pFilter) { return RemoveFirst(m_messageFilters, pFilter); }
bool CUIManager::AddAccelerator(ITranslateAccelerator* pAccelerator) { return AddNonNull(m_accelerators, pAccelerator); }
bool CUIManager::RemoveAccelerator(ITranslateAccelerator* pAccelerator)
{
    return RemoveFirst(m_accelerators, pAccelerator);
}
bool CUIManager::AddPostPaint(CControlUI* pControl) { return AddNonNull(m_postPaint, pControl); }
bool CUIManager::RemovePostPaint(CControlUI* pControl) { return RemoveFirst(m_postPaint, pControl); }
bool CUIManager::AddLeaveWatcher(CControlUI* pControl) { return AddUnique(m_leaveWatchers, pControl); }
bool CUIManager::RemoveLeaveWatcher(CControlUI* pControl) { return RemoveFirst(m_leaveWatchers, pControl); }

bool CUIManager::RegisterChildWindow(CControlUI* pControl, platform::HostWindowId hChild)
{
    // The control and window id are stored at the same index of the two parallel vectors; a window
    // already registered is refused.
    if (pControl == nullptr || hChild == 0 ||
        std::find(m_childWindows.begin(), m_childWindows.end(), hChild) != m_childWindows.end()) {
        return false;
    }
    m_childWindows.push_back(hChild);
    m_childWindowControls.push_back(pControl);
    pControl->Invalidate();
    return true;
}

bool CUIManager::UnregisterChildWindow(platform::HostWindowId hChild)
{
    auto it = std::find(m_childWindows.begin(), m_childWindows.end(), hChild);
    if (it == m_childWindows.end()) {
        return false;
    }
    const auto nIndex = it - m_childWindows.begin();
    m_childWindows.erase(it);
    m_childWindowControls.erase(m_childWindowControls.begin() + nIndex);
    return true;
}

void CUIManager::DestroyPaintSide()
{
    // Disposals run before and after the root is freed, so controls that its disposal defers are
    // freed too.
    RunDeferredDisposals();
    FreeAsyncQueue();
    m_nameIndex.RemoveAll();
    if (m_pRoot != nullptr) {
        CControlUI* pRoot = m_pRoot;
        // The root pointer is cleared before Dispose, so code reached from Dispose finds no root.
        m_pRoot = nullptr;
        pRoot->Dispose();
    }
    RunDeferredDisposals();
    KillAllTimers();
    m_timers.clear();
    if (m_pHost != nullptr) {
        m_pHost->HideTooltip();
    }
    m_pOffscreen.reset();
    m_pBackground.reset();
    RemoveFirst(AllManagers(), this);
}
