// The modal loop of CWindowWnd: the program's main loop for its top-level window.
#include "ui/core/UIManager.h"
#include "ui/core/WindowWnd.h"

using namespace platform;

intptr_t CWindowWnd::ShowModal()
{
    return ShowModal(GetMessageLoop());
}

intptr_t CWindowWnd::ShowModal(IMessageLoop& loop)
{
    // Without a host there is nothing to wait for, and the result is 0.
    if (m_pWindow == nullptr) {
        return 0;
    }
    m_pWindow->Show(HostShowCommand::kShowNormal);
    if (m_pOwner != nullptr && m_pOwner->Exists()) {
        m_pOwner->EnableInput(false);
    }
    intptr_t nResult = 0;
    bool bQuit = false;
    int nQuitCode = 0;
    // Runs until the loop reports a quit or the window's last message clears m_pWindow.
    while (m_pWindow != nullptr && RunModalStep(loop, nResult, bQuit, nQuitCode)) {
    }
    ReviveOwner();
    if (bQuit) {
        // The quit belongs to the loop outside this one.
        loop.PostQuit(nQuitCode);
    }
    return nResult;
}

bool CWindowWnd::RunModalStep(IMessageLoop& loop, intptr_t& nResult, bool& bQuit, int& nQuitCode)
{
    HostMessage msg;
    if (!loop.GetNextMessage(msg)) {
        bQuit = true;
        nQuitCode = static_cast<int>(msg.wParam);
        return false;
    }
    // A close for this window sets the result from its wParam (1 after Close(1)) and re-enables
    // the owner before the window goes.
    if (msg.nMessage == kMsgClose && msg.pHost != nullptr && msg.pHost == m_pWindow) {
        nResult = static_cast<intptr_t>(msg.wParam);
        ReviveOwner();
    }
    // Messages the UI managers translate are not dispatched again.
    if (!CUIManager::TranslateForAll(msg)) {
        loop.DispatchHostMessage(msg);
    }
    return true;
}

void CWindowWnd::ReviveOwner()
{
    if (m_pOwner != nullptr && m_pOwner->Exists()) {
        m_pOwner->EnableInput(true);
        m_pOwner->FocusWindow();
    }
}
