#pragma once
// Runs a small modal window of its own (a message box, a chooser) on the calling thread's
// message loop: the owner takes no input meanwhile, the window is destroyed at the end, and a
// quit met on the way is posted again for the loop that runs below this one.
#include <functional>

namespace platform {

class IWindowHost;

// Shows the window and dispatches messages until bFinished answers true or the window is
// gone. bTakeFocus gives the window the keyboard focus once shown.
void RunModalWindow(IWindowHost& host, IWindowHost* pOwner, bool bTakeFocus, const std::function<bool()>& bFinished);

}  // namespace platform
