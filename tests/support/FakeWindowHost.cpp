/*
 * Implements a headless window host for tests. Scripted input goes through Deliver, which hands
 * each message to the sink (falling back to a few default answers) and then drains posted
 * messages. Invalidations collect into one pending rectangle that PaintPending turns into a paint
 * message, and Present copies pixels onto an off-screen bitmap. Children register with their
 * parent and unregister when deleted. A shared alive flag lets every loop stop when a sink deletes
 * the host mid-message.
 */
#include "FakeWindowHost.h"

#include <algorithm>

using namespace platform;

namespace testsupport {

namespace {

// The colour the screen starts with, so pixels that were never presented can be told apart from
// presented ones.
constexpr uint32_t kUnpaintedScreen = 0xFF00FF00;
// Bounds Pump's drain-and-paint rounds, so a sink that keeps posting or invalidating cannot loop
// forever.
constexpr int kPumpRounds = 64;

// An empty rectangle counts as nothing, so the zeroed pending area is not widened to the origin:
// Union({0,0,0,0},{10,10,20,20}) gives {10,10,20,20}, not {0,0,20,20}.
RECT Union(const RECT& a, const RECT& b)
{
    if (IsRectEmpty(a)) return b;
    if (IsRectEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace

CFakeWindowHost::CFakeWindowHost(int nWidth, int nHeight) : m_nWidth(nWidth), m_nHeight(nHeight)
{
    // The bitmap is at least 1x1 even for zero or negative sizes; the fill still uses the
    // requested size.
    m_pScreen = CBitmap::Create(std::max(nWidth, 1), std::max(nHeight, 1));
    CCanvas canvas(*m_pScreen);
    canvas.FillRect(RECT{0, 0, nWidth, nHeight}, kUnpaintedScreen);
}

// The alive flag goes false first, so any caller holding a copy sees the object gone. Unlinking
// from the parent and orphaning the children leaves neither side with a dangling pointer.
CFakeWindowHost::~CFakeWindowHost()
{
    *m_pAlive = false;
    if (m_pParent != nullptr) {
        auto& siblings = m_pParent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (CFakeWindowHost* pChild : m_children) {
        pChild->m_pParent = nullptr;
    }
}

// Follows the system's creation order: nc-create, then create. A create result of -1 fails
// creation.
std::unique_ptr<IWindowHost> CFakeWindowHost::CreateChildHost(IWindowHostSink& sink, const HostWindowParams& params)
{
    auto pChild = std::make_unique<CFakeWindowHost>(std::max(1, RectWidth(params.rc)), std::max(1, RectHeight(params.rc)));
    pChild->m_pParent = this;
    pChild->m_rcInParent = params.rc;
    pChild->m_bVisible = params.bVisible;
    pChild->m_pSink = &sink;
    m_children.push_back(pChild.get());
    std::shared_ptr<bool> pAlive = pChild->m_pAlive;
    CFakeWindowHost* pRaw = pChild.get();
    pRaw->Dispatch(MakeAppMessage(kMsgNcCreate, 0, 0));
    // The sink deleted the child while handling nc-create; release keeps the unique_ptr from
    // deleting it a second time.
    if (!*pAlive) {
        pChild.release();
        return nullptr;
    }
    if (pRaw->Dispatch(MakeAppMessage(kMsgCreate, 0, 0)) == -1) {
        // Destroy sends the destroy messages; the object itself is then deleted as pChild leaves
        // scope.
        pRaw->Destroy();
        return nullptr;
    }
    return pChild;
}

// Only child windows move. The screen rectangle is converted to parent client coordinates: with a
// top-level parent at (100,100), rc {150,120,250,220} gives {50,20,150,120}.
void CFakeWindowHost::SetWindowArea(const RECT& rc)
{
    if (m_pParent == nullptr) {
        return;
    }
    // Screen coordinates, as for every window.
    const POINT ptParent = m_pParent->ScreenToClientPoint(POINT{rc.left, rc.top});
    m_rcInParent = RECT{ptParent.x, ptParent.y, ptParent.x + RectWidth(rc), ptParent.y + RectHeight(rc)};
    m_nWidth = std::max(1, RectWidth(rc));
    m_nHeight = std::max(1, RectHeight(rc));
    m_pScreen = CBitmap::Create(m_nWidth, m_nHeight);
}

void CFakeWindowHost::Show(HostShowCommand command)
{
    m_shows.push_back(command);
    // Every command is recorded; any command other than hide or minimize counts as visible.
    m_bVisible = command != HostShowCommand::kHide && command != HostShowCommand::kMinimize;
}

// The sink answers first, but only while the window exists. Unhandled messages get defaults:
// client hit test, arrow cursor (1 meaning handled), and close destroys.
intptr_t CFakeWindowHost::Dispatch(const HostMessage& msgIn)
{
    HostMessage msg = msgIn;
    msg.pHost = this;
    intptr_t lResult = 0;
    if (m_pSink != nullptr && m_bExists && m_pSink->OnHostMessage(msg, lResult)) {
        return lResult;
    }
    switch (msg.nMessage) {
    case kMsgNcHitTest:
        return kHitClient;
    case kMsgSetCursor:
        m_cursor = HostCursor::kArrow;
        return 1;
    case kMsgClose:
        Destroy();
        return 0;
    default:
        return 0;
    }
}

intptr_t CFakeWindowHost::Deliver(const HostMessage& msg)
{
    // Held so a Dispatch that deletes this host does not lead to draining a freed object.
    std::shared_ptr<bool> pAlive = m_pAlive;
    const intptr_t lResult = Dispatch(msg);
    if (*pAlive) {
        DrainPosted();
    }
    return lResult;
}

HostMessage CFakeWindowHost::Mouse(uint32_t nMessage, int x, int y, uint32_t dwKeyState)
{
    const POINT pt{x, y};
    return MakeMouseMessage(nMessage, pt, ClientToScreenPoint(pt), dwKeyState);
}

void CFakeWindowHost::MouseMove(int x, int y)
{
    m_ptPointer = POINT{x, y};
    Deliver(Mouse(kMsgMouseMove, x, y, m_dwKeyState));
}

void CFakeWindowHost::ButtonDown(int x, int y)
{
    // The button flag is set before the message is built, so the message carries it; ButtonUp
    // clears it first, so the up message lacks it.
    m_dwKeyState |= kKeyStateLButton;
    Deliver(Mouse(kMsgLButtonDown, x, y, m_dwKeyState));
}

void CFakeWindowHost::ButtonUp(int x, int y)
{
    m_dwKeyState &= ~kKeyStateLButton;
    Deliver(Mouse(kMsgLButtonUp, x, y, m_dwKeyState));
}

void CFakeWindowHost::DoubleClick(int x, int y)
{
    m_dwKeyState |= kKeyStateLButton;
    Deliver(Mouse(kMsgLButtonDblClk, x, y, m_dwKeyState));
}

void CFakeWindowHost::RightButtonDown(int x, int y)
{
    // The right-button flag is added only to this message and is not kept.
    Deliver(Mouse(kMsgRButtonDown, x, y, m_dwKeyState | kKeyStateRButton));
}

void CFakeWindowHost::Wheel(int x, int y, int nDelta)
{
    const POINT pt{x, y};
    Deliver(MakeWheelMessage(pt, ClientToScreenPoint(pt), nDelta, m_dwKeyState));
}

void CFakeWindowHost::KeyDown(uint32_t nKey)
{
    Deliver(MakeKeyMessage(kMsgKeyDown, nKey, m_dwKeyState));
}

void CFakeWindowHost::KeyUp(uint32_t nKey)
{
    Deliver(MakeKeyMessage(kMsgKeyUp, nKey, m_dwKeyState));
}

void CFakeWindowHost::Char(char32_t ch)
{
    Deliver(MakeCharMessage(kMsgChar, ch, m_dwKeyState));
}

void CFakeWindowHost::Hover(int x, int y)
{
    Deliver(Mouse(kMsgMouseHover, x, y, m_dwKeyState));
}

void CFakeWindowHost::Leave()
{
    Deliver(MakeAppMessage(kMsgMouseLeave, 0, 0));
}

void CFakeWindowHost::Resize(int nWidth, int nHeight)
{
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_pScreen = CBitmap::Create(std::max(nWidth, 1), std::max(nHeight, 1));
    // The size message is delivered before the whole client area is invalidated; nothing paints
    // until PaintPending or Pump.
    Deliver(MakeSizeMessage(kSizeRestored, nWidth, nHeight));
    Invalidate(GetClientArea());
}

bool CFakeWindowHost::FireTimer(uint32_t nTimerId)
{
    // Only timers that were set and not yet killed can fire.
    if (m_timers.find(nTimerId) == m_timers.end()) {
        return false;
    }
    Deliver(MakeTimerMessage(nTimerId));
    return true;
}

int CFakeWindowHost::DrainPosted()
{
    int nCount = 0;
    std::shared_ptr<bool> pAlive = m_pAlive;
    // Messages posted during a dispatch are appended and handled in the same loop. The cap of
    // 10000 ends a handler that keeps reposting.
    while (*pAlive && !m_posted.empty() && nCount < 10000) {
        const HostMessage msg = m_posted.front();
        m_posted.pop_front();
        Dispatch(msg);
        ++nCount;
    }
    return nCount;
}

bool CFakeWindowHost::PaintPending()
{
    RECT rc{};
    // The pending area is clipped to the client area and cleared before dispatch, so invalidations
    // made while painting stay pending for the next round.
    IntersectRect(rc, m_rcPending, GetClientArea());
    m_rcPending = RECT{};
    if (IsRectEmpty(rc)) {
        return false;
    }
    Dispatch(MakePaintMessage(rc));
    return true;
}

void CFakeWindowHost::Pump()
{
    for (int i = 0; i < kPumpRounds; ++i) {
        const int nPosted = DrainPosted();
        // Stops once a round has neither drained nor painted anything.
        if (!PaintPending() && nPosted == 0) {
            return;
        }
    }
}

void CFakeWindowHost::ClearRecords()
{
    // Only the logs are cleared; the pending area, timers and posted messages are kept.
    m_invalidated.clear();
    m_presented.clear();
    m_killedTimers.clear();
}

void CFakeWindowHost::Invalidate(const RECT& rcClient)
{
    m_invalidated.push_back(rcClient);
    m_rcPending = Union(m_rcPending, rcClient);
}

void CFakeWindowHost::Present(const CBitmap& bitmap, const RECT& rcClient)
{
    m_presented.push_back(rcClient);
    CCanvas canvas(*m_pScreen);
    // The same rectangle serves as source and destination, so the bitmap is read at client
    // coordinates.
    canvas.DrawBitmap(bitmap, rcClient, rcClient, false, 255);
}

void CFakeWindowHost::PresentLayered(const CBitmap& bitmap, uint8_t)
{
    // The constant alpha is ignored; the whole bitmap is copied from the origin.
    const RECT rc{0, 0, bitmap.Width(), bitmap.Height()};
    m_presented.push_back(rc);
    CCanvas canvas(*m_pScreen);
    canvas.DrawBitmap(bitmap, rc, rc, false, 255);
}

bool CFakeWindowHost::QueryPointer(POINT& ptClient) const
{
    ptClient = m_ptPointer;
    return m_bPointerOver;
}

bool CFakeWindowHost::SetHostTimer(uint32_t nTimerId, uint32_t nElapseMs)
{
    // When set to fail, nothing is recorded. Setting an existing id replaces its interval.
    if (m_bTimersFail) {
        return false;
    }
    m_timers[nTimerId] = nElapseMs;
    return true;
}

void CFakeWindowHost::KillHostTimer(uint32_t nTimerId)
{
    m_timers.erase(nTimerId);
    // Killing an unknown id is still logged.
    m_killedTimers.push_back(nTimerId);
}

bool CFakeWindowHost::PostHostMessage(uint32_t nMessage, uintptr_t wParam, intptr_t lParam)
{
    // After destruction, posting is refused and SendHostMessage answers 0.
    if (!m_bExists) {
        return false;
    }
    m_posted.push_back(MakeAppMessage(nMessage, wParam, lParam));
    return true;
}

intptr_t CFakeWindowHost::SendHostMessage(const HostMessage& msg)
{
    return m_bExists ? Dispatch(msg) : 0;
}

void CFakeWindowHost::Destroy()
{
    if (!m_bExists) {
        return;
    }
    std::shared_ptr<bool> pAlive = m_pAlive;
    Dispatch(MakeAppMessage(kMsgDestroy, 0, 0));
    // While handling destroy, the sink may have deleted this host or destroyed it again.
    if (!*pAlive || !m_bExists) {
        return;
    }
    // Children go before their parent, as the system's destruction does.
    const std::vector<CFakeWindowHost*> children = m_children;
    for (CFakeWindowHost* pChild : children) {
        if (std::find(m_children.begin(), m_children.end(), pChild) != m_children.end()) {
            pChild->Destroy();
        }
        if (!*pAlive) {
            return;
        }
    }
    // The last message: the sink may delete this host while handling it.
    IWindowHostSink* pSink = m_pSink;
    // The flag is cleared before nc-destroy, so Dispatch would refuse the message; the sink is
    // called directly, and nothing touches this afterwards.
    m_bExists = false;
    HostMessage msg = MakeAppMessage(kMsgNcDestroy, 0, 0);
    msg.pHost = this;
    intptr_t lResult = 0;
    if (pSink != nullptr) {
        pSink->OnHostMessage(msg, lResult);
    }
}

void CFakeWindowHost::ShowTooltip(const wchar_t* pText, POINT, int)
{
    // The tip position and the third argument are ignored.
    m_bTooltipShown = true;
    m_strTooltip = pText;
}

}  // namespace testsupport
