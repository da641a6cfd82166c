/*
 * Wraps one native window host for the UI windows. Create builds the host through the overridable
 * MakeHost, keeps ownership of it, and only then publishes it as the post target. The host feeds
 * messages back through OnHostMessage, which dispatches to OnMessage and reports whether each was
 * handled. A shared alive flag lets that dispatch notice when the object is destroyed inside a
 * handler, and kMsgNcDestroy unbinds the host before OnWindowGone runs. Most helpers act on the
 * bound host and return early without one.
 */
#include "ui/core/WindowWnd.h"

#include "platform/Canvas.h"
#include "platform/IconResource.h"

using namespace platform;

namespace {

// Where a window goes when the caller leaves the choice to the desktop; the skin's size and
// centring usually replace it before the window is shown.
constexpr int kDefaultLeft = 0;
constexpr int kDefaultTop = 0;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

int OrDefault(int nValue, int nDefault)
{
    // kUseDefaultPosition becomes the fallback: Create with x default, y 100, width default and
    // height 200 gives the rect {0, 100, 640, 300}.
    return nValue == kUseDefaultPosition ? nDefault : nValue;
}

}  // namespace

CWindowWnd::CWindowWnd() = default;

CWindowWnd::~CWindowWnd()
{
    *m_pAlive = false;
    // The sink is going away: the native window must not call it any more.
    m_pPostTarget.store(nullptr);
    // Destroys the owned host last, after posts to it are stopped.
    m_pOwnedWindow.reset();
}

const wchar_t* CWindowWnd::BaseClassName() const { return nullptr; }

uint32_t CWindowWnd::ClassStyle() const { return 0; }

void CWindowWnd::OnWindowGone(IWindowHost*) {}

std::unique_ptr<IWindowHost> CWindowWnd::MakeHost(const HostWindowParams& params)
{
    return CreateWindowHost(*this, params);
}

IWindowHost* CWindowWnd::Create(IWindowHost* pParent, const wchar_t* pTitle, uint32_t dwStyle, uint32_t dwExStyle,
                                int x, int y, int nWidth, int nHeight)
{
    // A second Create while a host is bound fails without touching the existing one.
    if (m_pWindow != nullptr) {
        return nullptr;
    }
    // A window made again replaces the old host; posts go nowhere meanwhile.
    m_pPostTarget.store(nullptr);
    m_pOwnedWindow.reset();
    m_dwStyle = dwStyle;
    m_dwExStyle = dwExStyle;
    const bool bChild = (dwStyle & kWindowStyleChild) != 0;
    // A child gets pParent as its host parent and no owner; any other window is owned by pParent,
    // which the modal loop disables and CenterWindow centres on.
    m_pOwner = bChild ? nullptr : pParent;

    HostWindowParams params;
    params.pParent = bChild ? pParent : nullptr;
    params.pOwner = m_pOwner;
    params.pTitle = pTitle;
    const int nLeft = OrDefault(x, kDefaultLeft);
    const int nTop = OrDefault(y, kDefaultTop);
    params.rc = RECT{nLeft, nTop, nLeft + OrDefault(nWidth, kDefaultWidth), nTop + OrDefault(nHeight, kDefaultHeight)};
    params.bVisible = (dwStyle & kWindowStyleVisible) != 0;
    params.bPopup = false;
    params.bDoubleClicks = (ClassStyle() & kClassStyleDoubleClicks) != 0;

    std::unique_ptr<IWindowHost> pWindow = MakeHost(params);
    if (pWindow == nullptr || !pWindow->Exists()) {
        // m_pWindow may have been set by kMsgNcCreate during MakeHost, so it is cleared on
        // failure.
        m_pWindow = nullptr;
        return nullptr;
    }
    m_pOwnedWindow = std::move(pWindow);
    m_pWindow = m_pOwnedWindow.get();
    // Only a successfully created host becomes the post target; posts made during creation are
    // dropped.
    m_pPostTarget.store(m_pWindow);
    return m_pWindow;
}

IWindowHost* CWindowWnd::Create(IWindowHost* pParent, const wchar_t* pTitle, uint32_t dwStyle, uint32_t dwExStyle,
                                const RECT& rc)
{
    // Converts the rect to position and size; {10,20,410,320} gives x 10, y 20, 400 by 300.
    return Create(pParent, pTitle, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

bool CWindowWnd::OnHostMessage(const HostMessage& msg, intptr_t& lResult)
{
    if (msg.nMessage == kMsgNcCreate) {
        // Bound as soon as the host announces itself, before Create returns.
        m_pWindow = msg.pHost;
    }
    if (msg.nMessage == kMsgNcDestroy) {
        // The last message: unbind first, so that the window object may go in OnWindowGone.
        IWindowHost* pGone = m_pWindow;
        m_pWindow = nullptr;
        OnWindowGone(pGone);
        lResult = 0;
        // Answers 0 and reports unhandled without calling OnMessage.
        return false;
    }
    // Saved and restored so that a message sent from inside a handler does not overwrite the outer
    // message's passed-on state.
    const bool bOuterPassedOn = m_bPassedOn;
    m_bPassedOn = false;
    // The copy keeps the flag alive even if this object is deleted during OnMessage.
    const std::shared_ptr<bool> pAlive = m_pAlive;
    lResult = OnMessage(msg);
    if (!*pAlive) {
        return true;  // the window and this object went away while handling the message
    }
    // Handled unless DefaultMessage ran for this message and passed it on.
    const bool bHandled = !m_bPassedOn;
    m_bPassedOn = bOuterPassedOn;
    return bHandled;
}

intptr_t CWindowWnd::OnMessage(const HostMessage& msg)
{
    return DefaultMessage(msg);
}

intptr_t CWindowWnd::DefaultMessage(const HostMessage& msg)
{
    if (msg.nMessage == kMsgSysCommand && m_pWindow != nullptr) {
        // Minimise, maximise and restore are carried out here through Show; other commands and all
        // other messages are marked passed on, so OnHostMessage reports them unhandled.
        switch (msg.wParam & 0xFFF0) {
        case kSysCommandMinimize:
            m_pWindow->Show(HostShowCommand::kMinimize);
            return 0;
        case kSysCommandMaximize:
            m_pWindow->Show(HostShowCommand::kMaximize);
            return 0;
        case kSysCommandRestore:
            m_pWindow->Show(HostShowCommand::kRestore);
            return 0;
        default:
            break;
        }
    }
    m_bPassedOn = true;
    return 0;
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus)
{
    if (m_pWindow == nullptr) {
        return;
    }
    if (!bShow) {
        m_pWindow->Show(HostShowCommand::kHide);
    } else {
        // Without focus the window is shown without activating it.
        m_pWindow->Show(bTakeFocus ? HostShowCommand::kShowNormal : HostShowCommand::kShowNoActivate);
    }
}

void CWindowWnd::Close(uintptr_t nResult)
{
    // Only posts: the window closes when the message is processed, and nResult travels in wParam
    // to the modal loop. Nothing happens when there is no post target.
    PostMsg(kMsgClose, nResult, 0);
}

void CWindowWnd::CenterWindow()
{
    if (m_pWindow == nullptr) {
        return;
    }
    const RECT rcWindow = m_pWindow->GetWindowArea();
    const int nWidth = rcWindow.right - rcWindow.left;
    const int nHeight = rcWindow.bottom - rcWindow.top;
    const bool bUseOwner = m_pOwner != nullptr && m_pOwner->Exists() && !m_pOwner->IsMinimized();
    const RECT rcWork = bUseOwner ? m_pOwner->GetWorkArea() : m_pWindow->GetWorkArea();
    const RECT rcCenter = bUseOwner ? m_pOwner->GetWindowArea() : rcWork;

    // Centres on the owner's window when it exists and is not minimised, otherwise on the work
    // area, then keeps the window inside the work area. A 400 by 300 window centred on work area
    // 0,0,1920,1040 lands at 760, 370, and one wider than that work area is pinned to its left
    // edge.
    int nLeft = (rcCenter.left + rcCenter.right) / 2 - nWidth / 2;
    int nTop = (rcCenter.top + rcCenter.bottom) / 2 - nHeight / 2;
    if (nLeft < rcWork.left) {
        nLeft = rcWork.left;
    } else if (nLeft + nWidth > rcWork.right) {
        nLeft = rcWork.right - nWidth;
    }
    if (nTop < rcWork.top) {
        nTop = rcWork.top;
    } else if (nTop + nHeight > rcWork.bottom) {
        nTop = rcWork.bottom - nHeight;
    }
    m_pWindow->SetWindowArea(RECT{nLeft, nTop, nLeft + nWidth, nTop + nHeight});
}

void CWindowWnd::ResizeClient(int nWidth, int nHeight)
{
    if (m_pWindow == nullptr) {
        return;
    }
    // No native frame: the window area is the client area at the window's place.
    const RECT rcWindow = m_pWindow->GetWindowArea();
    const RECT rcClient = m_pWindow->GetClientArea();
    // -1 keeps the current client width or height.
    const int nNewWidth = nWidth != -1 ? nWidth : rcClient.right - rcClient.left;
    const int nNewHeight = nHeight != -1 ? nHeight : rcClient.bottom - rcClient.top;
    m_pWindow->SetWindowArea(RECT{rcWindow.left, rcWindow.top, rcWindow.left + nNewWidth, rcWindow.top + nNewHeight});
}

bool CWindowWnd::SetIcon(int nResourceId)
{
    if (m_pWindow == nullptr) {
        return false;
    }
    // Fails when the resource does not load; the loaded bitmap is released on return.
    std::unique_ptr<CBitmap> pIcon = LoadIconResource(nResourceId);
    if (pIcon == nullptr) {
        return false;
    }
    m_pWindow->SetIcon(*pIcon);
    return true;
}

intptr_t CWindowWnd::SendMsg(uint32_t nMessage, uintptr_t wParam, intptr_t lParam)
{
    if (m_pWindow == nullptr) {
        return 0;
    }
    // Synchronous: returns the host's answer, or 0 when there is no host.
    return m_pWindow->SendHostMessage(MakeAppMessage(nMessage, wParam, lParam));
}

bool CWindowWnd::PostMsg(uint32_t nMessage, uintptr_t wParam, intptr_t lParam)
{
    // Uses the post target rather than m_pWindow; returns false when there is none or the host
    // refuses.
    IWindowHost* pTarget = m_pPostTarget.load();
    return pTarget != nullptr && pTarget->PostHostMessage(nMessage, wParam, lParam);
}
