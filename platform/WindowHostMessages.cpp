/*
 * Builds HostMessage records for mouse, wheel, key, character, size, paint, timer, focus and
 * application events. Each builder starts from Stamped, which sets the message id and a 32-bit
 * tick-count time. It then fills both the typed fields and the packed wParam/lParam pair, so a
 * consumer can read either form. CreateChildHost copies the creation parameters, makes this host
 * the parent and passes them to CreateWindowHost.
 */
#include "platform/TickCount.h"
#include "platform/WindowHost.h"

namespace platform {

namespace {

HostMessage Stamped(uint32_t nMessage) {
    HostMessage msg;
    msg.nMessage = nMessage;
    msg.dwTime = TickCount32();
    return msg;
}

}  // namespace

HostMessage MakeMouseMessage(uint32_t nMessage, POINT ptClient, POINT ptScreen, uint32_t dwKeyState) {
    HostMessage msg = Stamped(nMessage);
    msg.pt = ptClient;
    msg.ptScreen = ptScreen;
    msg.dwKeyState = dwKeyState;
    msg.wParam = dwKeyState;
    // Context-menu messages pack the screen point into lParam; every other mouse message packs the
    // client point.
    msg.lParam = (nMessage == kMsgContextMenu) ? PackPoint(ptScreen.x, ptScreen.y) : PackPoint(ptClient.x, ptClient.y);
    return msg;
}

HostMessage MakeWheelMessage(POINT ptClient, POINT ptScreen, int nWheelDelta, uint32_t dwKeyState) {
    HostMessage msg = Stamped(kMsgMouseWheel);
    msg.pt = ptClient;
    msg.ptScreen = ptScreen;
    msg.dwKeyState = dwKeyState;
    msg.nWheelDelta = nWheelDelta;
    // The low 16 bits hold the key state and the high 16 bits hold the delta. The delta goes
    // through uint16_t first, so -120 becomes 0xFF88 and does not sign-extend over the key-state
    // bits.
    msg.wParam = (dwKeyState & 0xFFFF) | (static_cast<uintptr_t>(static_cast<uint16_t>(nWheelDelta)) << 16);
    // Unlike the other mouse messages, the wheel message packs the screen point into lParam.
    msg.lParam = PackPoint(ptScreen.x, ptScreen.y);
    return msg;
}

HostMessage MakeKeyMessage(uint32_t nMessage, uint32_t nKey, uint32_t dwKeyState, int nRepeat) {
    HostMessage msg = Stamped(nMessage);
    msg.nKey = nKey;
    msg.dwKeyState = dwKeyState;
    msg.wParam = nKey;
    // Only the low 16 bits of the repeat count are kept, and the rest of lParam is zero.
    msg.lParam = nRepeat & 0xFFFF;
    return msg;
}

HostMessage MakeCharMessage(uint32_t nMessage, char32_t chChar, uint32_t dwKeyState) {
    HostMessage msg = Stamped(nMessage);
    msg.chChar = chChar;
    msg.dwKeyState = dwKeyState;
    msg.wParam = chChar;
    // Character messages always report a repeat count of 1 in lParam.
    msg.lParam = 1;
    return msg;
}

HostMessage MakeSizeMessage(uintptr_t nSizeKind, int cx, int cy) {
    HostMessage msg = Stamped(kMsgSize);
    msg.sz = SIZE{cx, cy};
    msg.wParam = nSizeKind;
    msg.lParam = PackPoint(cx, cy);
    return msg;
}

HostMessage MakePaintMessage(const RECT& rcPaint) {
    HostMessage msg = Stamped(kMsgPaint);
    // Paint messages carry their rectangle only in rc; wParam and lParam are not set here.
    msg.rc = rcPaint;
    return msg;
}

HostMessage MakeTimerMessage(uint32_t nTimerId) {
    HostMessage msg = Stamped(kMsgTimer);
    msg.nTimerId = nTimerId;
    msg.wParam = nTimerId;
    return msg;
}

HostMessage MakeFocusMessage(uint32_t nMessage, HostWindowId hOtherWindow) {
    HostMessage msg = Stamped(nMessage);
    msg.hOtherWindow = hOtherWindow;
    msg.wParam = hOtherWindow;
    return msg;
}

HostMessage MakeAppMessage(uint32_t nMessage, uintptr_t wParam, intptr_t lParam) {
    HostMessage msg = Stamped(nMessage);
    msg.wParam = wParam;
    msg.lParam = lParam;
    return msg;
}

std::unique_ptr<IWindowHost> IWindowHost::CreateChildHost(IWindowHostSink& sink, const HostWindowParams& params) {
    HostWindowParams child = params;
    child.pParent = this;
    // The copy keeps every other field of params, but clears the owner so that only the parent
    // link remains.
    child.pOwner = nullptr;
    return CreateWindowHost(sink, child);
}

}  // namespace platform
