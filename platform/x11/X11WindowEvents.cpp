// X events turned into the framework's messages, and the pointer side of the host (capture,
// tracking, moving and sizing).
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/Text.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11KeyMap.h"
#include "platform/x11/X11MessageLoop.h"
#include "platform/x11/X11WindowHost.h"

namespace platform::x11 {

namespace {

// A second press within this time and distance of the first is a double click.
constexpr Time kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 4;
// The pointer may wander this far and still count as resting for a hover.
constexpr int kHoverDistance = 2;
// One wheel notch: Button4 sends +120 and Button5 sends -120.
constexpr int kWheelDelta = 120;

// Only buttons 1 to 3 have a mask; the 0 for any other button makes callers drop the event.
unsigned int MaskOfButton(unsigned int nButton) {
    switch (nButton) {
        case Button1:
            return Button1Mask;
        case Button2:
            return Button2Mask;
        case Button3:
            return Button3Mask;
        default:
            return 0;
    }
}

// Tells whether any of the three buttons is still held.
constexpr unsigned int kAnyButtonMask = Button1Mask | Button2Mask | Button3Mask;

// The direction numbers of the extended hints' move-resize request.
long MoveResizeDirection(intptr_t nHit) {
    switch (nHit) {
        case kHitTopLeft:
            return 0;
        case kHitTop:
            return 1;
        case kHitTopRight:
            return 2;
        case kHitRight:
            return 3;
        case kHitBottomRight:
            return 4;
        case kHitBottom:
            return 5;
        case kHitBottomLeft:
            return 6;
        case kHitLeft:
            return 7;
        // The caption and every other hit code fall here.
        default:
            return 8;  // move
    }
}

// Cursor shown while the host runs a move or size itself; opposite corners share a diagonal
// cursor, and the caption gets the four-way one.
HostCursor CursorOfHit(intptr_t nHit) {
    switch (nHit) {
        case kHitLeft:
        case kHitRight:
            return HostCursor::kSizeWE;
        case kHitTop:
        case kHitBottom:
            return HostCursor::kSizeNS;
        case kHitTopLeft:
        case kHitBottomRight:
            return HostCursor::kSizeNWSE;
        case kHitTopRight:
        case kHitBottomLeft:
            return HostCursor::kSizeNESW;
        default:
            return HostCursor::kSizeAll;
    }
}

}  // namespace

// Pointer and key events hand their server timestamp to the connection before they are handled;
// crossing, focus and structure events do not.
void CX11WindowHost::HandleEvent(XEvent& event) {
    switch (event.type) {
        case ButtonPress:
            m_connection.NoteEventTime(event.xbutton.time);
            OnButtonPress(event.xbutton);
            break;
        case ButtonRelease:
            m_connection.NoteEventTime(event.xbutton.time);
            OnButtonRelease(event.xbutton);
            break;
        case MotionNotify:
            m_connection.NoteEventTime(event.xmotion.time);
            OnMotion(event.xmotion);
            break;
        case LeaveNotify:
            OnLeave(event.xcrossing);
            break;
        case KeyPress:
        case KeyRelease:
            m_connection.NoteEventTime(event.xkey.time);
            OnKey(event.xkey);
            break;
        case FocusIn:
        case FocusOut:
            OnFocus(event.xfocus);
            break;
        // An exposed area x 10, y 5, 20x8 invalidates {10, 5, 30, 13}.
        case Expose:
            Invalidate(RECT{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                            event.xexpose.y + event.xexpose.height});
            break;
        case ConfigureNotify:
            OnConfigure(event.xconfigure);
            break;
        case MapNotify:
            OnMapped(true);
            break;
        case UnmapNotify:
            OnMapped(false);
            break;
        case PropertyNotify:
            OnProperty(event.xproperty);
            break;
        case ClientMessage:
            OnClientMessage(event.xclient);
            break;
        default:
            break;
    }
}

// Walks from this host up through m_pParent until null, so one disabled ancestor blocks input to
// all its descendants.
bool CX11WindowHost::InputAllowed() const {
    for (const CX11WindowHost* pHost = this; pHost; pHost = pHost->m_pParent) {
        if (!pHost->m_bInputEnabled) return false;
    }
    return true;
}

// Presses are dropped while the host runs its own move or size, since that drag owns the pointer.
void CX11WindowHost::OnButtonPress(const XButtonEvent& event) {
    if (!InputAllowed() || m_bDragging) return;
    const POINT pt{event.x, event.y};
    const POINT ptScreen{event.x_root, event.y_root};
    m_ptLastMouse = pt;
    // Wheel buttons become wheel messages and leave the double-click state untouched.
    if (event.button == Button4 || event.button == Button5) {
        const int nDelta = event.button == Button4 ? kWheelDelta : -kWheelDelta;
        m_loop.QueueInput(m_id, MakeWheelMessage(pt, ptScreen, nDelta, KeyStateOfMask(event.state)));
        return;
    }
    const unsigned int nMask = MaskOfButton(event.button);
    if (!nMask) return;
    // X reports the state from before the press, so the pressed button's mask is added.
    const uint32_t dwState = KeyStateOfMask(event.state | nMask);
    // The middle button never double-clicks; otherwise the same button must come within 500 ms and
    // 4 px on each axis: presses at t 1000 (10,10) and t 1300 (13,9) make a double click.
    const bool bDouble = m_bDoubleClicks && event.button != Button2 && m_nLastButton == event.button &&
                         event.time - m_lastPressTime <= kDoubleClickMs &&
                         std::abs(pt.x - m_ptLastPress.x) <= kDoubleClickDistance &&
                         std::abs(pt.y - m_ptLastPress.y) <= kDoubleClickDistance;
    uint32_t nMessage = kMsgMButtonDown;
    if (event.button == Button1) nMessage = bDouble ? kMsgLButtonDblClk : kMsgLButtonDown;
    if (event.button == Button3) nMessage = bDouble ? kMsgRButtonDblClk : kMsgRButtonDown;
    // A double click ends the sequence: a third press starts a new one.
    m_nLastButton = bDouble ? 0 : event.button;
    m_lastPressTime = event.time;
    m_ptLastPress = pt;
    m_loop.QueueInput(m_id, MakeMouseMessage(nMessage, pt, ptScreen, dwState));
}

// While dragging, only a Button1 release matters (it ends the drag); every other release is
// swallowed.
void CX11WindowHost::OnButtonRelease(const XButtonEvent& event) {
    if (m_bDragging) {
        if (event.button == Button1) EndDrag();
        return;
    }
    if (!InputAllowed()) return;
    const unsigned int nMask = MaskOfButton(event.button);
    if (!nMask) return;
    const POINT pt{event.x, event.y};
    // The X state still has the released button, so it is cleared to report the state after the
    // release.
    const unsigned int nStateAfter = event.state & ~nMask;
    uint32_t nMessage = kMsgMButtonUp;
    if (event.button == Button1) nMessage = kMsgLButtonUp;
    if (event.button == Button3) nMessage = kMsgRButtonUp;
    m_ptLastMouse = pt;
    m_loop.QueueInput(m_id, MakeMouseMessage(nMessage, pt, POINT{event.x_root, event.y_root},
                                             KeyStateOfMask(nStateAfter)));
    // A leave held back while the buttons kept the pointer is due once they are up.
    if (!(nStateAfter & kAnyButtonMask) && !m_bCaptured) QueueLeaveIfOutside(pt);
}

void CX11WindowHost::OnMotion(const XMotionEvent& event) {
    // A motion without Button1 held means the release was missed, so the drag ends here.
    if (m_bDragging) {
        if (event.state & Button1Mask) {
            DragTo(POINT{event.x_root, event.y_root});
        } else {
            EndDrag();
        }
        return;
    }
    if (!InputAllowed()) return;
    const POINT pt{event.x, event.y};
    m_ptLastMouse = pt;
    // Moves of up to 2 px from the anchor keep the hover timer running; a larger move re-anchors
    // and restarts the full hover delay.
    if (m_bTracking && (std::abs(pt.x - m_ptHoverAnchor.x) > kHoverDistance ||
                        std::abs(pt.y - m_ptHoverAnchor.y) > kHoverDistance)) {
        m_ptHoverAnchor = pt;
        m_nHoverDue = NowMs() + m_nHoverMs;
    }
    m_loop.QueueMouseMove(m_id, MakeMouseMessage(kMsgMouseMove, pt, POINT{event.x_root, event.y_root},
                                                 KeyStateOfMask(event.state)));
}

// Sends the leave message for a tracked window when the pointer really leaves it.
void CX11WindowHost::OnLeave(const XCrossingEvent& event) {
    // Crossings into a child window, or made by grabs starting and ending, leave the pointer
    // where it was as far as the client area is concerned.
    if (event.mode != NotifyNormal || event.detail == NotifyInferior) return;
    // Without tracking, no leave message is owed.
    if (!m_bTracking) return;
    // With capture or a button held, the leave is deferred; OnButtonRelease or ReleaseMouse sends
    // it later if the pointer is then outside.
    if (m_bCaptured || (event.state & kAnyButtonMask)) return;
    // Tracking ends before queueing, so each TrackMouse yields at most one leave.
    EndTracking();
    HostMessage msg = MakeAppMessage(kMsgMouseLeave, 0, 0);
    m_loop.QueueInput(m_id, msg);
}

// A point inside the client area keeps tracking alive.
void CX11WindowHost::QueueLeaveIfOutside(POINT ptClient) {
    if (!m_bTracking || PtInRect(GetClientArea(), ptClient)) return;
    EndTracking();
    m_loop.QueueInput(m_id, MakeAppMessage(kMsgMouseLeave, 0, 0));
}

// nNow is compared with m_nHoverDue, which is set from NowMs plus the hover delay.
void CX11WindowHost::CheckHover(uint64_t nNow) {
    // A hover delay of 0 never fires a hover.
    if (!m_bTracking || !m_nHoverMs || nNow < m_nHoverDue) return;
    // Tracking ends once the due time passes, whether or not the hover is sent, so hover fires at
    // most once per TrackMouse.
    EndTracking();
    if (!PtInRect(GetClientArea(), m_ptLastMouse)) return;
    HostMessage msg = MakeMouseMessage(kMsgMouseHover, m_ptLastMouse, ClientToScreenPoint(m_ptLastMouse),
                                       CurrentKeyState() & (kKeyStateLButton | kKeyStateRButton | kKeyStateMButton |
                                                            kKeyStateShift | kKeyStateControl));
    m_loop.QueueInput(m_id, msg);
}

// Starts leave and hover tracking from the pointer's present place; the caller must call it again
// after each leave or hover.
void CX11WindowHost::TrackMouse(uint32_t nHoverMs) {
    if (!Exists()) return;
    POINT pt;
    // A pointer outside the visible client area gets a leave at once, and tracking stays off.
    if (!QueryPointer(pt)) {
        m_bTracking = false;
        m_loop.Post(m_id, MakeAppMessage(kMsgMouseLeave, 0, 0));
        return;
    }
    m_bTracking = true;
    m_nHoverMs = nHoverMs;
    m_ptHoverAnchor = pt;
    m_ptLastMouse = pt;
    m_nHoverDue = NowMs() + nHoverMs;
}

// Turns one key event into a key message (when a keysym is known) followed by one char message per
// text unit.
void CX11WindowHost::OnKey(XKeyEvent& event) {
    if (!InputAllowed()) return;
    const bool bPress = event.type == KeyPress;
    KeySym keySym = NoSymbol;
    std::wstring text;
    if (bPress && m_inputContext) {
        char szBuffer[64];
        Status status = 0;
        // One byte is left spare in the 64-byte buffer; on XBufferOverflow, nLength is the size
        // needed and the lookup is repeated into a string of that size.
        int nLength = Xutf8LookupString(m_inputContext, &event, szBuffer, sizeof(szBuffer) - 1, &keySym, &status);
        std::string strText;
        if (status == XBufferOverflow) {
            strText.resize(static_cast<size_t>(nLength));
            nLength = Xutf8LookupString(m_inputContext, &event, strText.data(), nLength, &keySym, &status);
            strText.resize(static_cast<size_t>(std::max(0, nLength)));
        } else if (status == XLookupChars || status == XLookupBoth) {
            strText.assign(szBuffer, static_cast<size_t>(std::max(0, nLength)));
        }
        // XLookupChars means text without a key, so no key message is sent for it.
        if (status == XLookupChars) keySym = NoSymbol;
        if (status == XLookupChars || status == XLookupBoth) text = Utf8ToWide(strText);
        // Shift+Tab and the like bring no text from the method, yet stand for their control character.
        if (text.empty() && keySym != NoSymbol) {
            const char32_t ch = CharacterOfKeySym(keySym);
            if (ch && ch < 0x20) text.push_back(static_cast<wchar_t>(ch));
        }
    } else {
        // Without an input context, and for every release, only the keysym is looked up, and on a
        // press the character comes from CharacterOfKeySym.
        XLookupString(&event, nullptr, 0, &keySym, nullptr);
        if (bPress) {
            if (const char32_t ch = CharacterOfKeySym(keySym)) text.push_back(static_cast<wchar_t>(ch));
        }
    }
    if (keySym == NoSymbol && !bPress) XLookupString(&event, nullptr, 0, &keySym, nullptr);
    const uint32_t nKey = VirtualKeyOfKeySym(keySym);
    // The state of the modifiers after the key: a pressed Shift counts, a released one not.
    unsigned int nState = event.state;
    // X reports the modifiers from before the event: pressing Shift adds ShiftMask, and releasing
    // it removes ShiftMask. ISO_Level3_Shift is mapped to kKeyAlt but never adds Mod1Mask.
    const unsigned int nModifier = nKey == kKeyShift ? ShiftMask
                                   : nKey == kKeyControl ? ControlMask
                                   : (nKey == kKeyAlt && keySym != XK_ISO_Level3_Shift) ? Mod1Mask
                                                                                        : 0;
    nState = bPress ? (nState | nModifier) : (nState & ~nModifier);
    const uint32_t dwState = KeyStateOfMask(nState);
    // The second test covers pressing Alt itself, so that press already counts as a system key.
    const bool bAlt = (dwState & kKeyStateAlt) != 0 || (bPress && nKey == kKeyAlt && nModifier);
    if (keySym != NoSymbol) {
        const uint32_t nMessage = bPress ? (bAlt ? kMsgSysKeyDown : kMsgKeyDown) : (bAlt ? kMsgSysKeyUp : kMsgKeyUp);
        m_loop.QueueInput(m_id, MakeKeyMessage(nMessage, nKey, dwState));
    }
    for (wchar_t ch : text) {
        // Delete has no character in the classic key messages.
        if (ch == 0x7F) continue;
        m_loop.QueueInput(m_id, MakeCharMessage(bAlt ? kMsgSysChar : kMsgChar, static_cast<char32_t>(ch), dwState));
    }
}

void CX11WindowHost::OnFocus(const XFocusChangeEvent& event) {
    // Focus moved by a keyboard grab (a window manager's switcher) comes back by itself.
    if (event.mode == NotifyGrab || event.mode == NotifyUngrab || event.detail == NotifyPointer ||
        event.detail == NotifyPointerRoot || event.detail == NotifyDetailNone) {
        return;
    }
    // Ancestor, Nonlinear and Inferior details mean the focus change is at this window itself
    // rather than passing through it.
    const bool bIn = event.type == FocusIn;
    const bool bOnThisWindow =
        event.detail == NotifyAncestor || event.detail == NotifyNonlinear || event.detail == NotifyInferior;
    if (bIn) {
        // Only top-level hosts track activation; child hosts track focus alone.
        if (!m_pParent) SetActiveState(true);
        if (bOnThisWindow) SetFocusState(true);
        return;
    }
    if (bOnThisWindow) SetFocusState(false);
    // Focus going into one of our own children keeps the window active.
    if (!m_pParent && event.detail != NotifyInferior) SetActiveState(false);
}

// Repeated events with no change queue nothing, and the input context's focus follows the host's.
void CX11WindowHost::SetFocusState(bool bFocused) {
    if (m_bFocused == bFocused) return;
    m_bFocused = bFocused;
    if (m_inputContext) {
        if (bFocused) {
            XSetICFocus(m_inputContext);
        } else {
            XUnsetICFocus(m_inputContext);
        }
    }
    // On focus loss, the message carries the id of the host now holding X focus, or 0 when that
    // window is not one of the loop's hosts.
    HostWindowId other = 0;
    if (!bFocused) {
        ::Window focus = None;
        int nRevert = 0;
        XGetInputFocus(m_pDisplay, &focus, &nRevert);
        if (CX11WindowHost* pOther = m_loop.FindByNative(focus)) other = pOther->GetId();
    }
    m_loop.QueueInput(m_id, MakeFocusMessage(bFocused ? kMsgSetFocus : kMsgKillFocus, other));
}

// Queues kMsgActivate with 1 or 0, only when the state changes.
void CX11WindowHost::SetActiveState(bool bActive) {
    if (m_bActive == bActive) return;
    m_bActive = bActive;
    m_loop.QueueInput(m_id, MakeAppMessage(kMsgActivate, bActive ? 1 : 0, 0));
}

// Synthetic ConfigureNotify events from the window manager already carry root coordinates, so only
// real ones are translated.
void CX11WindowHost::OnConfigure(const XConfigureEvent& event) {
    RECT rcNew{event.x, event.y, event.x + event.width, event.y + event.height};
    if (!m_pParent && !event.send_event) {
        // A reparenting window manager reports the place inside its frame; the screen
        // place is what the window object works with.
        int nX = 0, nY = 0;
        ::Window child = None;
        XTranslateCoordinates(m_pDisplay, m_window, m_connection.GetRoot(), 0, 0, &nX, &nY, &child);
        rcNew = RECT{nX, nY, nX + event.width, nY + event.height};
    }
    // A move alone updates m_rcWindow without a message; a size change sends one unless the window
    // is minimized.
    const bool bResized = RectWidth(rcNew) != RectWidth(m_rcWindow) || RectHeight(rcNew) != RectHeight(m_rcWindow);
    m_rcWindow = rcNew;
    if (bResized && !m_bMinimized) {
        const uintptr_t nKind = m_bMaximized ? kSizeMaximized : kSizeRestored;
        m_loop.QueueInput(m_id, MakeSizeMessage(nKind, event.width, event.height));
    }
}

// Mapping invalidates the whole client area, and a focus request held for mapping is carried out
// once.
void CX11WindowHost::OnMapped(bool bMapped) {
    m_bMapped = bMapped;
    if (bMapped) {
        Invalidate(GetClientArea());
        if (m_bFocusOnMap) {
            m_bFocusOnMap = false;
            FocusWindow();
        }
    }
}

// Follows WM_STATE on top-level hosts to report minimize and restore as size messages.
void CX11WindowHost::OnProperty(const XPropertyEvent& event) {
    const Atoms& atoms = m_connection.GetAtoms();
    if (event.atom != atoms.wmState || m_pParent) return;
    Atom type = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    // Format-32 property data comes back from Xlib as an array of long, and the state is its first
    // item.
    if (XGetWindowProperty(m_pDisplay, m_window, atoms.wmState, 0, 2, False, atoms.wmState, &type, &nFormat, &nItems,
                           &nAfter, &pData) != Success ||
        !pData) {
        return;
    }
    const long nState = nItems > 0 ? reinterpret_cast<long*>(pData)[0] : WithdrawnState;
    XFree(pData);
    const bool bIconic = nState == IconicState;
    // Withdrawn is ignored, and only a change to or from iconic sends a message; a restore reports
    // the client size as maximized or restored.
    if (bIconic == m_bMinimized || nState == WithdrawnState) return;
    m_bMinimized = bIconic;
    const RECT rcClient = GetClientArea();
    m_loop.QueueInput(m_id, bIconic ? MakeSizeMessage(kSizeMinimized, 0, 0)
                                    : MakeSizeMessage(m_bMaximized ? kSizeMaximized : kSizeRestored,
                                                      RectWidth(rcClient), RectHeight(rcClient)));
}

// Handles WM_PROTOCOLS messages only.
void CX11WindowHost::OnClientMessage(const XClientMessageEvent& event) {
    const Atoms& atoms = m_connection.GetAtoms();
    if (event.message_type != atoms.wmProtocols || event.format != 32) return;
    const Atom protocol = static_cast<Atom>(event.data.l[0]);
    // A close request becomes kMsgClose; the window itself is left in place.
    if (protocol == atoms.wmDeleteWindow) {
        m_loop.QueueInput(m_id, MakeAppMessage(kMsgClose, 0, 0));
    } else if (protocol == atoms.netWmPing) {
        XEvent reply{};
        reply.xclient = event;
        reply.xclient.window = m_connection.GetRoot();
        XSendEvent(m_pDisplay, m_connection.GetRoot(), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &reply);
    }
}

// owner_events False makes every pointer event of the grab report relative to m_window.
void CX11WindowHost::CaptureMouse() {
    if (!Exists()) return;
    const unsigned int nMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                               LeaveWindowMask;
    XGrabPointer(m_pDisplay, m_window, False, nMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    // The capture holds even when another client keeps the pointer: the press that started it
    // already sends every event of the drag here.
    m_bCaptured = true;
}

// Once the grab is gone, a leave held back during capture is sent if the pointer is no longer over
// the visible client area.
void CX11WindowHost::ReleaseMouse() {
    if (!m_bCaptured) return;
    m_bCaptured = false;
    if (Exists()) {
        XUngrabPointer(m_pDisplay, CurrentTime);
        POINT pt;
        if (m_bTracking && !QueryPointer(pt)) {
            EndTracking();
            m_loop.QueueInput(m_id, MakeAppMessage(kMsgMouseLeave, 0, 0));
        }
    }
}

// Gives true only when the pointer is inside the client area and this window is on the chain of
// windows under it.
bool CX11WindowHost::QueryPointer(POINT& ptClient) const {
    if (!Exists()) return false;
    ::Window root = None, child = None;
    int nRootX = 0, nRootY = 0, nX = 0, nY = 0;
    unsigned int nMask = 0;
    if (!XQueryPointer(m_pDisplay, m_window, &root, &child, &nRootX, &nRootY, &nX, &nY, &nMask)) return false;
    ptClient = POINT{nX, nY};
    // ptClient is filled in before this check, so it holds the pointer's place even when false is
    // returned.
    if (!PtInRect(GetClientArea(), ptClient)) return false;
    // Walk down from the root along the windows under the pointer: ours must be on the way,
    // or another window covers the point.
    ::Window current = m_connection.GetRoot();
    // The walk stops after 16 levels or when no child lies under the pointer; either case returns
    // false.
    for (int nDepth = 0; nDepth < 16 && current != None; ++nDepth) {
        if (current == m_window) return true;
        if (!XQueryPointer(m_pDisplay, current, &root, &child, &nRootX, &nRootY, &nX, &nY, &nMask)) return false;
        current = child;
    }
    return false;
}

// Reads the buttons and modifiers as they are now from the pointer's mask; returns 0 when the
// window does not exist.
uint32_t CX11WindowHost::CurrentKeyState() const {
    if (!Exists()) return 0;
    ::Window root = None, child = None;
    int nRootX = 0, nRootY = 0, nX = 0, nY = 0;
    unsigned int nMask = 0;
    XQueryPointer(m_pDisplay, m_window, &root, &child, &nRootX, &nRootY, &nX, &nY, &nMask);
    return KeyStateOfMask(nMask);
}

// Only top-level hosts can be moved or sized this way.
void CX11WindowHost::BeginSystemMoveOrSize(intptr_t nHitCode, POINT ptScreen) {
    if (!Exists() || m_pParent) return;
    m_bCaptured = false;
    // The window manager needs to grab the pointer itself, so any capture ends first.
    XUngrabPointer(m_pDisplay, CurrentTime);
    const Atoms& atoms = m_connection.GetAtoms();
    // The message holds the root point, the direction, Button1 and source 1.
    if (m_connection.WindowManagerSupports(atoms.netWmMoveResize)) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = m_window;
        event.xclient.message_type = atoms.netWmMoveResize;
        event.xclient.format = 32;
        event.xclient.data.l[0] = ptScreen.x;
        event.xclient.data.l[1] = ptScreen.y;
        event.xclient.data.l[2] = MoveResizeDirection(nHitCode);
        event.xclient.data.l[3] = Button1;
        event.xclient.data.l[4] = 1;  // a normal application
        XSendEvent(m_pDisplay, m_connection.GetRoot(), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XFlush(m_pDisplay);
        return;
    }
    // Nobody to hand it to: the host follows the pointer itself while the button stays down.
    m_bDragging = true;
    m_nDragHit = nHitCode;
    m_ptDragStart = ptScreen;
    m_rcDragStart = m_rcWindow;
    XGrabPointer(m_pDisplay, m_window, False, ButtonReleaseMask | PointerMotionMask, GrabModeAsync, GrabModeAsync,
                 None, m_connection.GetCursor(CursorOfHit(nHitCode)), CurrentTime);
}

// Offsets are measured from the drag's start point and applied to the start rectangle, so no error
// builds up across motions.
void CX11WindowHost::DragTo(POINT ptScreen) {
    const int nDx = ptScreen.x - m_ptDragStart.x;
    const int nDy = ptScreen.y - m_ptDragStart.y;
    RECT rc = m_rcDragStart;
    if (m_nDragHit == kHitCaption) {
        rc = RECT{rc.left + nDx, rc.top + nDy, rc.right + nDx, rc.bottom + nDy};
        SetWindowArea(rc);
        return;
    }
    const bool bLeft = m_nDragHit == kHitLeft || m_nDragHit == kHitTopLeft || m_nDragHit == kHitBottomLeft;
    const bool bRight = m_nDragHit == kHitRight || m_nDragHit == kHitTopRight || m_nDragHit == kHitBottomRight;
    const bool bTop = m_nDragHit == kHitTop || m_nDragHit == kHitTopLeft || m_nDragHit == kHitTopRight;
    const bool bBottom = m_nDragHit == kHitBottom || m_nDragHit == kHitBottomLeft || m_nDragHit == kHitBottomRight;
    // A maximum track size of 0 or less means no practical limit, 32768 px.
    const int nMaxX = m_ptMaxTrack.x > 0 ? m_ptMaxTrack.x : 1 << 15;
    const int nMaxY = m_ptMaxTrack.y > 0 ? m_ptMaxTrack.y : 1 << 15;
    if (bRight) rc.right = rc.left + std::clamp(RectWidth(m_rcDragStart) + nDx, m_ptMinTrack.x, nMaxX);
    // For a left or top edge the opposite edge stays fixed: a 300 px window with a minimum of 100
    // dragged 250 px to the right ends with width 100, its left edge at right - 100.
    if (bLeft) rc.left = rc.right - std::clamp(RectWidth(m_rcDragStart) - nDx, m_ptMinTrack.x, nMaxX);
    if (bBottom) rc.bottom = rc.top + std::clamp(RectHeight(m_rcDragStart) + nDy, m_ptMinTrack.y, nMaxY);
    if (bTop) rc.top = rc.bottom - std::clamp(RectHeight(m_rcDragStart) - nDy, m_ptMinTrack.y, nMaxY);
    SetWindowArea(rc);
}

// Called when Button1 is released, or on a motion without Button1 held.
void CX11WindowHost::EndDrag() {
    m_bDragging = false;
    XUngrabPointer(m_pDisplay, CurrentTime);
}

}  // namespace platform::x11
