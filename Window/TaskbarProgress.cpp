/*
 * Records state and progress values only after Create has run. Attach creates the object on
 * demand, and earlier SetState or SetValue calls are dropped.
 */
#include "Window/TaskbarProgress.h"

void CTaskbarProgress::Attach(std::uintptr_t nWindow) {
    if (!m_bCreated) Create();
    m_nWindow = nWindow;
    SetState(kTaskbar_Indeterminate);
}

void CTaskbarProgress::SetState(TaskbarState state) {
    if (!m_bCreated) return;
    m_state = state;
}

void CTaskbarProgress::SetValue(int nCompleted, int nTotal) {
    if (!m_bCreated) return;
    m_nCompleted = nCompleted;
    m_nTotal = nTotal;
}
