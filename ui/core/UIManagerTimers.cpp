// Per-control timers carried by window timers.
#include <algorithm>
#include <iterator>

#include "ui/core/UIControl.h"
#include "ui/core/UIManager.h"

namespace {

// Window timer ids run modulo this value, giving 0 through 254.
constexpr uint32_t kTimerIdCycle = 255;

}  // namespace

bool CUIManager::AllocateTimerId(uint32_t& nId)
{
    // Ids cycle through 0..254; one still held by a record, or one the window keeps for its
    // own timers, is skipped so that two timers never share an id.
    for (uint32_t nTry = 0; nTry < kTimerIdCycle; ++nTry) {
        m_nTimerCounter = (m_nTimerCounter + 1) % kTimerIdCycle;
        const uint32_t nCandidate = m_nTimerCounter;
        if (std::find(std::begin(kReservedTimerIds), std::end(kReservedTimerIds), nCandidate) !=
            std::end(kReservedTimerIds)) {
            continue;
        }
        // Only records for the current host count; the same id on another window is no clash.
        const bool bInUse = std::any_of(m_timers.begin(), m_timers.end(), [&](const TimerRecord& record) {
            return record.pHost == m_pHost && record.nWindowTimerId == nCandidate;
        });
        if (!bInUse) {
            nId = nCandidate;
            return true;
        }
    }
    // False after every id in the cycle was tried and none was free.
    return false;
}

bool CUIManager::StartTimer(CControlUI* pControl, uint32_t nLocalId, uint32_t nElapseMs)
{
    if (pControl == nullptr || m_pHost == nullptr) {
        return false;
    }
    // An existing record for this control and local id is reused: a running one refuses the start,
    // and a stopped one restarts under its old window id.
    for (TimerRecord& record : m_timers) {
        if (record.pControl == pControl && record.pHost == m_pHost && record.nLocalId == nLocalId) {
            if (!record.bStopped) {
                return false;
            }
            if (!m_pHost->SetHostTimer(record.nWindowTimerId, nElapseMs)) {
                return false;
            }
            record.bStopped = false;
            return true;
        }
    }
    uint32_t nId = 0;
    if (!AllocateTimerId(nId) || !m_pHost->SetHostTimer(nId, nElapseMs)) {
        return false;
    }
    // The record is added only after the host timer was set, so a failed start leaves no record.
    m_timers.push_back(TimerRecord{pControl, nLocalId, m_pHost, nId, false});
    return true;
}

bool CUIManager::StopTimer(CControlUI* pControl, uint32_t nLocalId)
{
    for (TimerRecord& record : m_timers) {
        if (record.pControl == pControl && record.pHost == m_pHost && record.nLocalId == nLocalId &&
            !record.bStopped) {
            if (m_pHost != nullptr && m_pHost->Exists()) {
                m_pHost->KillHostTimer(record.nWindowTimerId);
            }
            // The record is kept, marked stopped, so a later start reuses its id; the host call is
            // skipped once the window no longer exists.
            record.bStopped = true;
            return true;
        }
    }
    return false;
}

void CUIManager::StopTimers(CControlUI* pControl)
{
    // The predicate kills each running host timer while it selects the control's records for
    // removal.
    auto it = std::remove_if(m_timers.begin(), m_timers.end(), [&](const TimerRecord& record) {
        if (record.pControl != pControl || record.pHost != m_pHost) {
            return false;
        }
        if (!record.bStopped && m_pHost != nullptr && m_pHost->Exists()) {
            m_pHost->KillHostTimer(record.nWindowTimerId);
        }
        return true;
    });
    m_timers.erase(it, m_timers.end());
}

void CUIManager::KillAllTimers()
{
    // Records are left in place; the callers in the tree code clear m_timers right after.
    for (const TimerRecord& record : m_timers) {
        if (!record.bStopped && record.pHost != nullptr && record.pHost == m_pHost && m_pHost->Exists()) {
            m_pHost->KillHostTimer(record.nWindowTimerId);
        }
    }
}

void CUIManager::OnTimer(const platform::HostMessage& msg)
{
    // The layered timer repaints whatever area InvalidateArea accumulated; Paint ignores the empty
    // argument for layered windows.
    if (msg.nTimerId == kLayeredTimerId && IsLayered()) {
        if (!IsRectEmpty(m_rcLayeredDirty) && !m_pHost->IsMinimized()) {
            Paint(RECT{});
        }
        return;
    }
    for (const TimerRecord& record : m_timers) {
        if (record.pHost == m_pHost && record.nWindowTimerId == msg.nTimerId && !record.bStopped) {
            // Copied out: the handler may start or stop timers.
            CControlUI* pControl = record.pControl;
            const uint32_t nLocalId = record.nLocalId;
            // Only the first matching record is served, delivered as a TimerTick with the
            // control's local id.
            SendEvent(pControl, TimerTick, nullptr, nLocalId, msg.lParam, MapKeyState());
            return;
        }
    }
}
