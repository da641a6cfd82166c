// Notifications, synchronous and queued, and the wake-up message that drains the queue.
#include <algorithm>

#include "platform/TickCount.h"
#include "ui/core/UIControl.h"
#include "ui/core/UIManager.h"

void CUIManager::RaiseNotify(CControlUI* pSender, const wchar_t* pType, uintptr_t wParam, intptr_t lParam,
                             bool bAsync, bool bAllowRepeat)
{
    NotifyEvent msg;
    msg.strType = pType;
    msg.pSender = pSender;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.dwTimestamp = platform::TickCount32();
    msg.ptMouse = m_ptLastMousePos;
    if (m_bUseVirtualWnd && pSender != nullptr) {
        msg.strVirtualWnd = pSender->GetVirtualWindowName();
    }
    if (!bAsync) {
        DeliverNotify(msg);
        return;
    }
    if (!bAllowRepeat) {
        for (NotifyEvent* pQueued : m_asyncQueue) {
            if (pQueued->pSender == pSender && pQueued->strType == msg.strType) {
                pQueued->strVirtualWnd = msg.strVirtualWnd;
                pQueued->dwTimestamp = msg.dwTimestamp;
                pQueued->ptMouse = msg.ptMouse;
                pQueued->wParam = wParam;
                pQueued->lParam = lParam;
                return;
            }
        }
    }
    m_asyncQueue.push_back(new NotifyEvent(msg));
    if (!m_bAsyncPending && m_pHost != nullptr) {
        m_bAsyncPending = m_pHost->PostHostMessage(kWakeUpMessage, 0, 0);
    }
}

void CUIManager::DeliverNotify(NotifyEvent& msg)
{
    // While the record is being delivered a destroyed sender is cleared from it, so later
    // listeners see no sender rather than a freed one.
    m_inFlight.push_back(&msg);
    if (msg.pSender != nullptr) {
        msg.pSender->OnNotify(&msg);
    }
    const std::vector<INotifyUI*> listeners = m_listeners;
    for (INotifyUI* pListener : listeners) {
        // A listener removed by an earlier one is not called any more.
        if (std::find(m_listeners.begin(), m_listeners.end(), pListener) != m_listeners.end()) {
            pListener->Notify(msg);
        }
    }
    m_inFlight.erase(std::find(m_inFlight.begin(), m_inFlight.end(), &msg));
}

void CUIManager::DrainWakeUp()
{
    m_bAsyncPending = false;
    // Only what was queued before this wake-up: a handler that keeps queueing gets another
    // wake-up instead of holding this one forever.
    size_t nCount = m_asyncQueue.size();
    while (nCount-- > 0 && !m_asyncQueue.empty()) {
        NotifyEvent* pMsg = m_asyncQueue.front();
        m_asyncQueue.erase(m_asyncQueue.begin());
        DeliverNotify(*pMsg);
        delete pMsg;
    }
    RunDeferredDisposals();
    if (!m_asyncQueue.empty() && !m_bAsyncPending && m_pHost != nullptr) {
        m_bAsyncPending = m_pHost->PostHostMessage(kWakeUpMessage, 0, 0);
    }
}

void CUIManager::FreeAsyncQueue()
{
    for (NotifyEvent* pMsg : m_asyncQueue) {
        delete pMsg;
    }
    m_asyncQueue.clear();
}
