/*
 * Runs a window modally on the shared message loop: the owner is disabled, messages are dispatched
 * until bFinished or the window's end, then the window is destroyed and the owner re-enabled and
 * refocused.
 */
#include "platform/ModalRun.h"

#include "platform/WindowHost.h"

namespace platform {

void RunModalWindow(IWindowHost& host, IWindowHost* pOwner, bool bTakeFocus, const std::function<bool()>& bFinished)
{
    if (pOwner != nullptr && !pOwner->Exists()) pOwner = nullptr;
    if (pOwner != nullptr) pOwner->EnableInput(false);
    host.Show(HostShowCommand::kShowNormal);
    if (bTakeFocus) host.FocusWindow();

    IMessageLoop& loop = GetMessageLoop();
    bool bQuit = false;
    int nQuitCode = 0;
    while (!bFinished() && host.Exists()) {
        HostMessage msg;
        if (!loop.GetNextMessage(msg)) {
            bQuit = true;
            nQuitCode = static_cast<int>(msg.wParam);
            break;
        }
        loop.DispatchHostMessage(msg);
    }
    if (host.Exists()) host.Destroy();
    if (pOwner != nullptr && pOwner->Exists()) {
        pOwner->EnableInput(true);
        pOwner->FocusWindow();
    }
    // Posted only after cleanup, so the outer loop sees the quit with its code.
    if (bQuit) loop.PostQuit(nQuitCode);
}

}  // namespace platform
