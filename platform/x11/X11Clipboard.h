#pragma once
// The X side of the clipboard seam: one hidden window per UI thread owns our selections and
// answers other clients' requests for them.
#include <X11/Xlib.h>

namespace platform::x11 {

// Handles the selection events of the clipboard's window (requests for what we offered, the
// loss of a selection); false for any other event.
bool HandleClipboardEvent(XEvent& event);

}  // namespace platform::x11
