#include "Window/UiStepQueue.h"

#include <utility>

CUiStepQueue::CUiStepQueue(WakeUp wakeUp) : m_wakeUp(std::move(wakeUp)) {}

bool CUiStepQueue::Post(Step step) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_bClosed) return false;
    m_steps.push_back(std::move(step));
    if (m_wakeUp) m_wakeUp();
    return true;
}

void CUiStepQueue::RunPending() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A step that opens a box lets the box's loop dispatch another wake-up: the outer run
        // goes on once the step returns, so steps never overtake each other.
        if (m_bRunning) return;
        m_bRunning = true;
    }
    for (;;) {
        Step step;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_bClosed || m_nHolds > 0 || m_steps.empty()) {
                m_bRunning = false;
                return;
            }
            step = std::move(m_steps.front());
            m_steps.pop_front();
        }
        step();
    }
}

void CUiStepQueue::Hold() {
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_nHolds;
}

void CUiStepQueue::Release() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_nHolds > 0) --m_nHolds;
    // Steps that waited for the box are run from the loop, after the box's own message.
    if (m_nHolds == 0 && !m_bClosed && !m_steps.empty() && m_wakeUp) m_wakeUp();
}

bool CUiStepQueue::IsHeld() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nHolds > 0;
}

void CUiStepQueue::Close() {
    std::deque<Step> dropped;
    WakeUp wakeUp;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bClosed = true;
        dropped.swap(m_steps);
        wakeUp.swap(m_wakeUp);
    }
    // Destroyed outside the lock: a step may hold things whose destructors post.
}

bool CUiStepQueue::IsClosed() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bClosed;
}

std::size_t CUiStepQueue::PendingCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_steps.size();
}
