/*
 * Implements the X11 window host: each host object creates, owns and destroys one native X window,
 * keeps its geometry, paint, show and focus state, and routes messages to its sink. Every message
 * goes through Deliver, which asks the sink first and falls back to DefaultProcessing when the
 * sink leaves it unhandled. The sink may destroy the host while handling a message, so callers
 * copy the shared m_pAlive flag before sending and stop if it reads false afterwards. The thread's
 * message loop registers each host, gives it an id, keeps its timers and posted messages, and
 * lists every host so destruction can find children and owned windows. Create sends NcCreate,
 * Create and an initial size message in that order before the optional first show.
 */
#include "platform/x11/X11WindowHost.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/Text.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11MessageLoop.h"
#include "platform/x11/X11Tooltip.h"

namespace platform::x11 {

namespace {

// Events every host window selects; CreateNative adds whatever extra events the input method's
// filter asks for.
constexpr long kEventMask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                            FocusChangeMask | PropertyChangeMask;

// The motif hints structure as window managers read it: flags, functions, decorations,
// input mode, status.
constexpr long kMotifHintsDecorations = 2;

// Bounding box of two rectangles where an empty one counts as nothing, e.g. an empty pending area
// united with {10,10,20,20} gives {10,10,20,20} instead of stretching to the origin.
RECT UnionRect(const RECT& a, const RECT& b) {
    if (IsRectEmpty(a)) return b;
    if (IsRectEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace

// Returns null when the thread's loop has no connection, the native window cannot be made, the
// sink destroys the host during creation, or the sink answers the create message with -1. Each
// send is followed by a check of the saved alive flag and of Exists, because the sink may tear the
// window down from inside any of them.
std::unique_ptr<IWindowHost> CX11WindowHost::Create(IWindowHostSink& sink, const HostWindowParams& params) {
    CX11MessageLoop& loop = CX11MessageLoop::ForThisThread();
    if (!loop.Connection()) return nullptr;
    std::unique_ptr<CX11WindowHost> pHost(new CX11WindowHost(sink, params, loop));
    if (!pHost->CreateNative(params)) return nullptr;
    // Copied before the first send so the flag can still be read if the host is destroyed during a
    // message.
    std::shared_ptr<bool> pAlive = pHost->m_pAlive;
    pHost->SendSimple(kMsgNcCreate, 0, 0);
    if (!*pAlive || !pHost->Exists()) return nullptr;
    const intptr_t nCreate = pHost->SendSimple(kMsgCreate, 0, 0);
    if (!*pAlive) return nullptr;
    // A -1 answer refuses the window; it is torn down through Destroy so the sink still gets the
    // destroy messages.
    if (nCreate == -1) {
        pHost->Destroy();
        return nullptr;
    }
    if (!pHost->Exists()) return nullptr;
    // The first size message gives the sink the client size before the window is ever shown.
    pHost->SendSize(kSizeRestored);
    if (!*pAlive || !pHost->Exists()) return nullptr;
    pHost->ApplySizeHints();
    if (params.bVisible) pHost->Show(HostShowCommand::kShowNormal);
    return pHost;
}

// Only stores references and flags; the native window is made later by CreateNative. Parent and
// owner are cast to this class, so they must be hosts of this same platform.
CX11WindowHost::CX11WindowHost(IWindowHostSink& sink, const HostWindowParams& params, CX11MessageLoop& loop)
    : m_sink(sink),
      m_loop(loop),
      m_connection(*loop.Connection()),
      m_pDisplay(loop.Connection()->GetDisplay()),
      m_pAlive(std::make_shared<bool>(true)) {
    m_pParent = static_cast<CX11WindowHost*>(params.pParent);
    m_pOwner = static_cast<CX11WindowHost*>(params.pOwner);
    m_bPopup = params.bPopup;
    m_bDoubleClicks = params.bDoubleClicks;
}

// The flag is cleared first so any send still running further up the stack sees the host as gone.
CX11WindowHost::~CX11WindowHost() {
    *m_pAlive = false;
    // The owner of the object is going away: the native window goes with it, without
    // messages to a sink that is being destroyed itself.
    if (m_window) DestroyNative();
}

bool CX11WindowHost::CreateNative(const HostWindowParams& params) {
    const RECT& rc = params.rc;
    // Width and height are clamped to at least 1 because X rejects zero-sized windows; e.g. rc
    // {5,5,5,30} makes a 1x25 window and m_rcWindow becomes {5,5,6,30}.
    const int nWidth = std::max(1, RectWidth(rc));
    const int nHeight = std::max(1, RectHeight(rc));
    XSetWindowAttributes attributes{};
    // No background: the server leaves exposed areas alone until the window presents them,
    // so a repaint does not flash.
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.bit_gravity = NorthWestGravity;
    // Popups bypass the window manager, so they get no frame, placement or focus handling from it.
    attributes.override_redirect = m_bPopup ? True : False;
    attributes.event_mask = kEventMask;
    // A child is created inside its parent's native window and its position is in the parent's
    // client coordinates; every other window sits on the root window.
    const ::Window parent = m_pParent ? m_pParent->NativeWindow() : m_connection.GetRoot();
    m_window = XCreateWindow(m_pDisplay, parent, rc.left, rc.top, nWidth, nHeight, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWBackPixmap | CWBorderPixel | CWBitGravity | CWOverrideRedirect | CWEventMask,
                             &attributes);
    if (!m_window) return false;
    m_rcWindow = RECT{rc.left, rc.top, rc.left + nWidth, rc.top + nHeight};
    // Registration gives the id used for timers and posted messages; the window only counts as
    // existing after it.
    m_id = m_loop.Register(this);
    m_bExists = true;
    // Popups get no input context. For other windows, when the input method accepts a context, the
    // events its filter needs are added to the selected events.
    if (m_connection.GetInputMethod() && !m_bPopup) {
        m_inputContext = XCreateIC(m_connection.GetInputMethod(), XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                                   XNClientWindow, m_window, XNFocusWindow, m_window, nullptr);
        if (m_inputContext) {
            long nFilterMask = 0;
            XGetICValues(m_inputContext, XNFilterEvents, &nFilterMask, nullptr);
            XSelectInput(m_pDisplay, m_window, kEventMask | nFilterMask);
        }
    }
    // Only top-level windows that are not popups get window-manager properties.
    if (!m_pParent && !m_bPopup) SetTopLevelProperties(params);
    if (params.pTitle) SetTitle(params.pTitle);
    return true;
}

void CX11WindowHost::SetTopLevelProperties(const HostWindowParams& params) {
    const Atoms& atoms = m_connection.GetAtoms();
    Atom protocols[] = {atoms.wmDeleteWindow, atoms.netWmPing};
    XSetWMProtocols(m_pDisplay, m_window, protocols, 2);
    // The skin draws its own caption and border.
    long motifHints[5] = {kMotifHintsDecorations, 0, 0, 0, 0};
    XChangeProperty(m_pDisplay, m_window, atoms.motifWmHints, atoms.motifWmHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motifHints), 5);
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    XSetWMHints(m_pDisplay, m_window, &wmHints);
    char szName[] = "norvane";
    char szClass[] = "Norvane";
    XClassHint classHint{szName, szClass};
    XSetClassHint(m_pDisplay, m_window, &classHint);
    long nPid = static_cast<long>(getpid());
    XChangeProperty(m_pDisplay, m_window, atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&nPid), 1);
    // A window with an owner is typed as a dialog, any other as a normal window.
    Atom windowType = params.pOwner ? atoms.netWmWindowTypeDialog : atoms.netWmWindowTypeNormal;
    XChangeProperty(m_pDisplay, m_window, atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&windowType), 1);
    // The transient-for hint is set only when the owner still exists at this point.
    if (m_pOwner && m_pOwner->Exists()) XSetTransientForHint(m_pDisplay, m_window, m_pOwner->NativeWindow());
}

// Asks the sink for min/max information, seeded with the work area as the maximised size and the
// screen as the largest tracking size, then writes it as WM normal hints; skipped for children and
// popups. A minimum below 1 is raised to 1, and a maximum is sent only when both sides are
// positive and is never below the minimum. E.g. sink answers min {300,200}, max {200,600}: hints
// become min 300x200, max 300x600.
void CX11WindowHost::ApplySizeHints() {
    if (m_pParent || m_bPopup || !Exists()) return;
    const RECT rcWork = GetWorkArea();
    const RECT rcScreen = m_connection.GetScreenArea();
    HostMinMaxInfo info;
    info.ptMaxSize = POINT{RectWidth(rcWork), RectHeight(rcWork)};
    info.ptMaxPosition = POINT{rcWork.left, rcWork.top};
    info.ptMinTrackSize = POINT{1, 1};
    info.ptMaxTrackSize = POINT{RectWidth(rcScreen), RectHeight(rcScreen)};
    HostMessage msg = MakeAppMessage(kMsgGetMinMaxInfo, 0, 0);
    msg.pData = &info;
    std::shared_ptr<bool> pAlive = m_pAlive;
    SendHostMessage(msg);
    // The sink may have destroyed the host while answering.
    if (!*pAlive || !Exists()) return;
    m_ptMinTrack = POINT{std::max(1, info.ptMinTrackSize.x), std::max(1, info.ptMinTrackSize.y)};
    m_ptMaxTrack = info.ptMaxTrackSize;
    XSizeHints hints{};
    // Position flags ask the window manager to keep the window where m_rcWindow puts it.
    hints.flags = PPosition | USPosition | PMinSize;
    hints.x = m_rcWindow.left;
    hints.y = m_rcWindow.top;
    hints.min_width = m_ptMinTrack.x;
    hints.min_height = m_ptMinTrack.y;
    if (m_ptMaxTrack.x > 0 && m_ptMaxTrack.y > 0) {
        hints.flags |= PMaxSize;
        hints.max_width = std::max(m_ptMaxTrack.x, m_ptMinTrack.x);
        hints.max_height = std::max(m_ptMaxTrack.y, m_ptMinTrack.y);
    }
    XSetWMNormalHints(m_pDisplay, m_window, &hints);
}

// The host draws no frame of its own, so the client area is the whole window with its origin at
// 0,0.
RECT CX11WindowHost::GetClientArea() const {
    return RECT{0, 0, RectWidth(m_rcWindow), RectHeight(m_rcWindow)};
}

RECT CX11WindowHost::GetWindowArea() const {
    // A child's m_rcWindow is relative to its parent, so its screen position is found through the
    // parent chain.
    if (!m_pParent) return m_rcWindow;
    const POINT ptOrigin = ClientToScreenPoint(POINT{0, 0});
    return RECT{ptOrigin.x, ptOrigin.y, ptOrigin.x + RectWidth(m_rcWindow), ptOrigin.y + RectHeight(m_rcWindow)};
}

RECT CX11WindowHost::GetWorkArea() const {
    return m_connection.GetWorkArea();
}

// Takes screen coordinates even for a child and converts them to the parent's client coordinates
// before storing and moving. Size is clamped to at least 1, and a size message goes out only when
// width or height changed, as maximised if the host believes it is. E.g. a child of a parent whose
// client origin is at screen 100,100, given {150,120,350,220}, becomes {50,20,250,120}.
void CX11WindowHost::SetWindowArea(const RECT& rcScreen) {
    if (!Exists()) return;
    const int nWidth = std::max(1, RectWidth(rcScreen));
    const int nHeight = std::max(1, RectHeight(rcScreen));
    const bool bResized = nWidth != RectWidth(m_rcWindow) || nHeight != RectHeight(m_rcWindow);
    RECT rcNew{rcScreen.left, rcScreen.top, rcScreen.left + nWidth, rcScreen.top + nHeight};
    if (m_pParent) {
        const POINT ptParent = m_pParent->ScreenToClientPoint(POINT{rcNew.left, rcNew.top});
        rcNew = RECT{ptParent.x, ptParent.y, ptParent.x + nWidth, ptParent.y + nHeight};
    }
    m_rcWindow = rcNew;
    XMoveResizeWindow(m_pDisplay, m_window, rcNew.left, rcNew.top, nWidth, nHeight);
    if (bResized) SendSize(m_bMaximized ? kSizeMaximized : kSizeRestored);
}

// Adds this window's offset and recurses through the parents, since each child rect is relative to
// its parent's client area and only the top-level rect is in screen coordinates. E.g. top-level at
// 100,100 with a child at 10,20: client point 5,5 becomes 15,25 and then 115,125.
POINT CX11WindowHost::ClientToScreenPoint(POINT ptClient) const {
    POINT pt{ptClient.x + m_rcWindow.left, ptClient.y + m_rcWindow.top};
    return m_pParent ? m_pParent->ClientToScreenPoint(pt) : pt;
}

POINT CX11WindowHost::ScreenToClientPoint(POINT ptScreen) const {
    // Inverse of ClientToScreenPoint, found by subtracting the screen position of this window's
    // client origin.
    const POINT ptOrigin = ClientToScreenPoint(POINT{0, 0});
    return POINT{ptScreen.x - ptOrigin.x, ptScreen.y - ptOrigin.y};
}

// Clips the area to the client rectangle and grows the single pending rectangle to cover it;
// nothing is drawn here. E.g. invalidating {0,0,10,10} and then {50,50,60,60} leaves {0,0,60,60}
// pending.
void CX11WindowHost::Invalidate(const RECT& rcClient) {
    RECT rcPart;
    if (!Exists() || !IntersectRect(rcPart, rcClient, GetClientArea())) return;
    m_rcPending = UnionRect(m_rcPending, rcPart);
}

// Hands out the whole pending area and clears it. While the window is unmapped or destroyed the
// area stays pending and false is returned.
bool CX11WindowHost::TakePendingPaint(RECT& rcPaint) {
    if (!Exists() || !m_bMapped || IsRectEmpty(m_rcPending)) return false;
    rcPaint = m_rcPending;
    m_rcPending = RECT{};
    return true;
}

bool CX11WindowHost::SetLayered(bool bLayered) {
    // Per-pixel alpha needs a compositing manager and a 32-bit visual chosen when the window
    // is made; without them the system cannot show it, and the window stays opaque.
    (void)bLayered;
    // Always refuses, so callers keep presenting with Present.
    return false;
}

// Constant alpha is ignored; the whole bitmap is presented like an ordinary Present over the
// client area.
void CX11WindowHost::PresentLayered(const CBitmap& bitmap, uint8_t nConstantAlpha) {
    (void)nConstantAlpha;
    Present(bitmap, GetClientArea());
}

// Fails for children, destroyed windows or when there is no compositor. The byte is repeated into
// all four bytes of the 32-bit value, e.g. 0x80 becomes 0x80808080; full opacity 0xFF deletes the
// property instead of writing it.
bool CX11WindowHost::SetOpacity(uint8_t nOpacity) {
    if (!Exists() || m_pParent || !m_connection.HasCompositor()) return false;
    unsigned long nValue = static_cast<unsigned long>(nOpacity) * 0x01010101UL;
    if (nOpacity == 0xFF) {
        XDeleteProperty(m_pDisplay, m_window, m_connection.GetAtoms().netWmWindowOpacity);
        return true;
    }
    XChangeProperty(m_pDisplay, m_window, m_connection.GetAtoms().netWmWindowOpacity, XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&nValue), 1);
    return true;
}

bool CX11WindowHost::SetHostTimer(uint32_t nTimerId, uint32_t nElapseMs) {
    if (!Exists()) return false;
    // The loop keeps timers under this host's id, which lets DestroyNative kill all of them at
    // once.
    return m_loop.SetTimer(m_id, nTimerId, nElapseMs);
}

void CX11WindowHost::KillHostTimer(uint32_t nTimerId) {
    m_loop.KillTimer(m_id, nTimerId);
}

bool CX11WindowHost::PostHostMessage(uint32_t nMessage, uintptr_t wParam, intptr_t lParam) {
    // Reads the atomic existence flag; the message is queued under the host's id, not its pointer.
    if (!m_bExists.load()) return false;
    m_loop.Post(m_id, MakeAppMessage(nMessage, wParam, lParam));
    return true;
}

// Stamps this host into a copy of the message and runs it at once through the sink and default
// processing; returns 0 once the window no longer exists.
intptr_t CX11WindowHost::SendHostMessage(const HostMessage& msg) {
    if (!Exists()) return 0;
    HostMessage sent = msg;
    sent.pHost = this;
    return Deliver(sent);
}

// Unlike SendHostMessage it does not check Exists, so NcCreate, Destroy and NcDestroy still reach
// the sink, the last one after the window is already gone.
intptr_t CX11WindowHost::SendSimple(uint32_t nMessage, uintptr_t wParam, intptr_t lParam) {
    HostMessage msg = MakeAppMessage(nMessage, wParam, lParam);
    msg.pHost = this;
    return Deliver(msg);
}

void CX11WindowHost::SendSize(uintptr_t nKind) {
    const RECT rcClient = GetClientArea();
    // A minimised size message carries 0x0; every other kind carries the client width and height.
    HostMessage msg = nKind == kSizeMinimized ? MakeSizeMessage(nKind, 0, 0)
                                              : MakeSizeMessage(nKind, RectWidth(rcClient), RectHeight(rcClient));
    SendHostMessage(msg);
}

// If the sink destroyed the host while handling the message, default processing is skipped and the
// sink's result is returned.
intptr_t CX11WindowHost::Deliver(const HostMessage& msg) {
    std::shared_ptr<bool> pAlive = m_pAlive;
    intptr_t nResult = 0;
    const bool bHandled = m_sink.OnHostMessage(msg, nResult);
    if (!*pAlive || bHandled) return nResult;
    return DefaultProcessing(msg);
}

// Behaviour for messages the sink leaves unhandled: close destroys the window, hit testing always
// answers client, right-button release becomes a context-menu message, and system commands turn
// into show commands or a close message.
intptr_t CX11WindowHost::DefaultProcessing(const HostMessage& msg) {
    switch (msg.nMessage) {
        case kMsgClose:
            Destroy();
            return 0;
        case kMsgNcHitTest:
            return kHitClient;
        case kMsgSetCursor:
            // The low 16 bits of lParam hold the hit code; the signed cast keeps negative codes
            // negative.
            SetCursorForHit(static_cast<int16_t>(msg.lParam & 0xFFFF));
            return 1;
        case kMsgEraseBackground:
            return 1;
        case kMsgRButtonUp: {
            HostMessage menu = MakeMouseMessage(kMsgContextMenu, msg.pt, msg.ptScreen, msg.dwKeyState);
            SendHostMessage(menu);
            return 0;
        }
        case kMsgSysCommand:
            // The low four bits of the command are masked off before matching.
            switch (msg.wParam & 0xFFF0) {
                case kSysCommandMinimize:
                    Show(HostShowCommand::kMinimize);
                    break;
                case kSysCommandMaximize:
                    Show(HostShowCommand::kMaximize);
                    break;
                case kSysCommandRestore:
                    Show(HostShowCommand::kRestore);
                    break;
                case kSysCommandClose:
                    SendSimple(kMsgClose, 0, 0);
                    break;
                default:
                    break;
            }
            return 0;
        default:
            return 0;
    }
}

// Edge and corner hits get resize cursors; every other hit, the caption included, gets the arrow.
void CX11WindowHost::SetCursorForHit(intptr_t nHit) {
    switch (nHit) {
        case kHitLeft:
        case kHitRight:
            SetCursorShape(HostCursor::kSizeWE);
            break;
        case kHitTop:
        case kHitBottom:
            SetCursorShape(HostCursor::kSizeNS);
            break;
        case kHitTopLeft:
        case kHitBottomRight:
            SetCursorShape(HostCursor::kSizeNWSE);
            break;
        case kHitTopRight:
        case kHitBottomLeft:
            SetCursorShape(HostCursor::kSizeNESW);
            break;
        default:
            SetCursorShape(HostCursor::kArrow);
            break;
    }
}

void CX11WindowHost::SetCursorShape(HostCursor cursor) {
    // The current shape is cached so the server is only asked when it changes.
    if (!Exists() || cursor == m_cursor) return;
    m_cursor = cursor;
    XDefineCursor(m_pDisplay, m_window, m_connection.GetCursor(cursor));
}

// Entry for messages from the loop's queue: motion and the listed press messages take the
// hit-test, cursor and activation path, everything else goes straight to Deliver.
void CX11WindowHost::DispatchQueued(const HostMessage& msg) {
    if (!Exists()) return;
    switch (msg.nMessage) {
        case kMsgMouseMove:
        case kMsgLButtonDown:
        case kMsgLButtonDblClk:
        case kMsgRButtonDown:
        case kMsgRButtonDblClk:
        case kMsgMButtonDown:
            DispatchMouse(msg);
            return;
        default:
            Deliver(msg);
            return;
    }
}

// Before delivering a mouse message it may hit-test and let the sink set the cursor, activates an
// inactive top-level window on a press, and turns a left press on the caption or a frame edge of a
// top-level window into a system move or resize instead of delivering it.
void CX11WindowHost::DispatchMouse(const HostMessage& msg) {
    std::shared_ptr<bool> pAlive = m_pAlive;
    const bool bPress = msg.nMessage != kMsgMouseMove;
    const bool bButtonsDown = (msg.dwKeyState & (kKeyStateLButton | kKeyStateRButton | kKeyStateMButton)) != 0;
    intptr_t nHit = kHitClient;
    // While the mouse is captured, or while moving with a button held, no hit-test or set-cursor
    // message is sent and the hit stays client.
    if (!m_bCaptured && !(bButtonsDown && !bPress)) {
        HostMessage hitTest = MakeAppMessage(kMsgNcHitTest, 0, PackPoint(msg.ptScreen.x, msg.ptScreen.y));
        hitTest.pt = msg.pt;
        hitTest.ptScreen = msg.ptScreen;
        nHit = SendHostMessage(hitTest);
        if (!*pAlive || !Exists()) return;
        // wParam carries this host's id; lParam holds the hit code in its low 16 bits and the
        // mouse message above them, e.g. hit 5 with message 7 packs to 0x70005.
        SendSimple(kMsgSetCursor, m_id, (nHit & 0xFFFF) | (static_cast<intptr_t>(msg.nMessage) << 16));
        if (!*pAlive || !Exists()) return;
    }
    if (bPress && !IsActive()) {
        // The sink may refuse activation by answering kMouseActivateNoActivate; any other answer
        // focuses the top-level window.
        const intptr_t nActivate = SendSimple(kMsgMouseActivate, TopLevel()->GetId(), nHit);
        if (!*pAlive || !Exists()) return;
        if (nActivate != kMouseActivateNoActivate) TopLevel()->FocusWindow();
    }
    // The caption and every hit code from kHitLeft through kHitBottomRight count as frame.
    const bool bNonClient = nHit == kHitCaption || (nHit >= kHitLeft && nHit <= kHitBottomRight);
    if (bPress && bNonClient && !m_pParent &&
        (msg.nMessage == kMsgLButtonDown || msg.nMessage == kMsgLButtonDblClk)) {
        BeginSystemMoveOrSize(nHit, msg.ptScreen);
        return;
    }
    Deliver(msg);
}

// Walks parents up to the host that has none.
CX11WindowHost* CX11WindowHost::TopLevel() {
    CX11WindowHost* pHost = this;
    while (pHost->m_pParent) pHost = pHost->m_pParent;
    return pHost;
}

// Activity is read from the top-level ancestor, so a child is active exactly when its top-level
// window is.
bool CX11WindowHost::IsActive() const {
    const CX11WindowHost* pHost = this;
    while (pHost->m_pParent) pHost = pHost->m_pParent;
    return pHost->m_bActive;
}

// X cannot focus an unmapped window, so the request is remembered in m_bFocusOnMap instead.
void CX11WindowHost::FocusWindow() {
    if (!Exists()) return;
    if (!m_bMapped) {
        m_bFocusOnMap = true;
        return;
    }
    XSetInputFocus(m_pDisplay, m_window, RevertToParent, CurrentTime);
}

void CX11WindowHost::EnableInput(bool bEnable) {
    m_bInputEnabled = bEnable;
    // Disabling input also drops any mouse capture.
    if (!bEnable && m_bCaptured) ReleaseMouse();
}

void CX11WindowHost::SetTitle(const wchar_t* pTitle) {
    if (!Exists()) return;
    // A null title is written as an empty one. The UTF-8 text goes to both the EWMH name and the
    // classic WM_NAME property.
    const std::string strTitle = WideToUtf8(pTitle ? pTitle : L"");
    const Atoms& atoms = m_connection.GetAtoms();
    XChangeProperty(m_pDisplay, m_window, atoms.netWmName, atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strTitle.data()), static_cast<int>(strTitle.size()));
    XChangeProperty(m_pDisplay, m_window, XA_WM_NAME, atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strTitle.data()), static_cast<int>(strTitle.size()));
}

// Hide withdraws a top-level window from the window manager but only unmaps children and popups.
// Showing a minimised window restores it; otherwise the window is mapped, and takes focus only for
// kShowNormal.
void CX11WindowHost::Show(HostShowCommand command) {
    if (!Exists()) return;
    switch (command) {
        case HostShowCommand::kHide:
            m_bShown = false;
            if (m_pParent || m_bPopup) {
                XUnmapWindow(m_pDisplay, m_window);
            } else {
                XWithdrawWindow(m_pDisplay, m_window, m_connection.GetScreen());
            }
            break;
        case HostShowCommand::kShowNormal:
        case HostShowCommand::kShowNoActivate:
            if (m_bMinimized) {
                RestoreWindow();
            } else {
                MapAndFocus(command == HostShowCommand::kShowNormal);
            }
            break;
        case HostShowCommand::kMinimize:
            MinimizeWindow();
            break;
        case HostShowCommand::kMaximize:
            MaximizeWindow();
            break;
        case HostShowCommand::kRestore:
            RestoreWindow();
            break;
    }
}

void CX11WindowHost::MapAndFocus(bool bActivate) {
    // Size hints are refreshed on the first show after being hidden; the sink may destroy the host
    // during that query, hence the Exists check.
    if (!m_bShown) ApplySizeHints();
    if (!Exists()) return;
    m_bShown = true;
    XMapWindow(m_pDisplay, m_window);
    if (!m_pParent && !m_bPopup) {
        // Some window managers place a newly mapped window where they like; ours is where
        // the window object put it.
        XMoveWindow(m_pDisplay, m_window, m_rcWindow.left, m_rcWindow.top);
    }
    // Showing activates a top-level window; a child takes the focus only when asked.
    if (bActivate && !m_bPopup && !m_pParent) FocusWindow();
}

// Only top-level windows that are not popups minimise, and only once. The flags are set before the
// size message so it reports minimised with a 0x0 size.
void CX11WindowHost::MinimizeWindow() {
    if (m_pParent || m_bPopup || m_bMinimized) return;
    m_bShown = true;
    m_bMinimized = true;
    if (m_connection.HasWindowManager()) {
        XIconifyWindow(m_pDisplay, m_window, m_connection.GetScreen());
    } else {
        // Nobody keeps icons without a window manager: the window is taken off the screen
        // until it is restored.
        XUnmapWindow(m_pDisplay, m_window);
    }
    SendSize(kSizeMinimized);
}

// The window manager owns the maximised state where it supports it: ask it to add or remove
// both maximised directions at once.
void CX11WindowHost::AskWindowManagerToMaximize(bool bMaximize) {
    const Atoms& atoms = m_connection.GetAtoms();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_window;
    event.xclient.message_type = atoms.netWmState;
    event.xclient.format = 32;
    event.xclient.data.l[0] = bMaximize ? 1 : 0;  // add or remove
    event.xclient.data.l[1] = static_cast<long>(atoms.netWmStateMaximizedVert);
    event.xclient.data.l[2] = static_cast<long>(atoms.netWmStateMaximizedHorz);
    // Source indication 1 marks the request as coming from a normal application.
    event.xclient.data.l[3] = 1;
    // Sent to the root window with the redirect masks, where the window manager listens for state
    // requests.
    XSendEvent(m_pDisplay, m_connection.GetRoot(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// A minimised window is restored first, and the restore rect is saved before any change. When
// mapped and the window manager supports maximised state, it is asked and the method returns
// without resizing; otherwise the host sizes itself to the work area and maps itself if not yet
// shown.
void CX11WindowHost::MaximizeWindow() {
    if (m_pParent || m_bPopup) return;
    if (m_bMinimized) RestoreWindow();
    if (!Exists() || m_bMaximized) return;
    m_rcRestore = m_rcWindow;
    m_bMaximized = true;
    const Atoms& atoms = m_connection.GetAtoms();
    if (m_bMapped && m_connection.WindowManagerSupports(atoms.netWmStateMaximizedVert)) {
        AskWindowManagerToMaximize(true);
        return;
    }
    SetWindowArea(GetWorkArea());
    if (!m_bShown) MapAndFocus(true);
}

// From minimised it maps again and reports the size kind it had before, keeping any maximised
// state. From maximised it clears the state, asks the window manager to drop it if supported and
// moves back to the saved rect. Otherwise it only maps a window that is not shown.
void CX11WindowHost::RestoreWindow() {
    if (!Exists()) return;
    if (m_bMinimized) {
        m_bMinimized = false;
        MapAndFocus(true);
        SendSize(m_bMaximized ? kSizeMaximized : kSizeRestored);
        return;
    }
    if (!m_bMaximized) {
        if (!m_bShown) MapAndFocus(true);
        return;
    }
    m_bMaximized = false;
    const Atoms& atoms = m_connection.GetAtoms();
    if (m_connection.WindowManagerSupports(atoms.netWmStateMaximizedVert)) {
        AskWindowManagerToMaximize(false);
    }
    SetWindowArea(m_rcRestore);
}

// m_bDestroying stops re-entry. The sink gets Destroy while the native window still exists, then
// children and owned windows are destroyed, then the native window, and NcDestroy comes last.
void CX11WindowHost::Destroy() {
    if (!Exists() || m_bDestroying) return;
    m_bDestroying = true;
    std::shared_ptr<bool> pAlive = m_pAlive;
    SendSimple(kMsgDestroy, 0, 0);
    if (!*pAlive) return;
    // Children and owned windows go before their parent, as the system's destruction does.
    std::vector<CX11WindowHost*> dependants;
    // Collected first because destroying a dependant unregisters it and changes the loop's host
    // list.
    for (CX11WindowHost* pHost : m_loop.Hosts()) {
        if (pHost->m_pParent == this || pHost->m_pOwner == this) dependants.push_back(pHost);
    }
    for (CX11WindowHost* pHost : dependants) {
        // Looked up again by id, since destroying an earlier dependant may already have destroyed
        // this one.
        if (m_loop.FindById(pHost->GetId()) == pHost) pHost->Destroy();
        if (!*pAlive) return;
    }
    DestroyNative();
    SendSimple(kMsgNcDestroy, 0, 0);
}

// Releases everything tied to the X window: tooltip, pointer grab, drag and tracking state,
// timers, loop registration, input context and GC. Owned windows have their owner pointer cleared.
// Used by both Destroy and the destructor; it sends no messages.
void CX11WindowHost::DestroyNative() {
    m_pTooltip.reset();
    if (m_bCaptured) XUngrabPointer(m_pDisplay, CurrentTime);
    m_bCaptured = false;
    m_bDragging = false;
    m_bTracking = false;
    m_loop.KillTimers(m_id);
    m_loop.Unregister(this);
    for (CX11WindowHost* pHost : m_loop.Hosts()) {
        if (pHost->m_pOwner == this) pHost->m_pOwner = nullptr;
    }
    if (m_inputContext) XDestroyIC(m_inputContext);
    m_inputContext = nullptr;
    if (m_gc) XFreeGC(m_pDisplay, m_gc);
    m_gc = nullptr;
    XDestroyWindow(m_pDisplay, m_window);
    // Flushed so the destruction reaches the server now, even if no further requests follow.
    XFlush(m_pDisplay);
    m_window = 0;
    m_bExists = false;
    m_bShown = false;
    m_bMapped = false;
}

void CX11WindowHost::ShowTooltip(const wchar_t* pText, POINT ptClient, int nMaxWidth) {
    if (!Exists()) return;
    // The tooltip is created on first use and freed with the native window; a null text shows as
    // empty.
    if (!m_pTooltip) m_pTooltip = std::make_unique<CX11Tooltip>(m_connection);
    m_pTooltip->Show(pText ? pText : L"", ClientToScreenPoint(ptClient), nMaxWidth);
}

void CX11WindowHost::HideTooltip() {
    if (m_pTooltip) m_pTooltip->Hide();
}

}  // namespace platform::x11

namespace platform {

// Platform factory; returns null whenever the X11 host cannot be created.
std::unique_ptr<IWindowHost> CreateWindowHost(IWindowHostSink& sink, const HostWindowParams& params) {
    return x11::CX11WindowHost::Create(sink, params);
}

}  // namespace platform
