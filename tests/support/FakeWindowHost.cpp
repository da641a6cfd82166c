#include "FakeWindowHost.h"

#include <algorithm>

using namespace platform;

namespace testsupport {

namespace {

constexpr uint32_t kUnpaintedScreen = 0xFF00FF00;
constexpr int kPumpRounds = 64;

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
    m_pScreen = CBitmap::Create(std::max(nWidth, 1), std::max(nHeight, 1));
    CCanvas canvas(*m_pScreen);
    canvas.FillRect(RECT{0, 0, nWidth, nHeight}, kUnpaintedScreen);
}

CFakeWindowHost::~CFakeWindowHost() = default;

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
    const intptr_t lResult = Dispatch(msg);
    DrainPosted();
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
    Deliver(MakeSizeMessage(kSizeRestored, nWidth, nHeight));
    Invalidate(GetClientArea());
}

bool CFakeWindowHost::FireTimer(uint32_t nTimerId)
{
    if (m_timers.find(nTimerId) == m_timers.end()) {
        return false;
    }
    Deliver(MakeTimerMessage(nTimerId));
    return true;
}

int CFakeWindowHost::DrainPosted()
{
    int nCount = 0;
    while (!m_posted.empty() && nCount < 10000) {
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
        if (!PaintPending() && nPosted == 0) {
            return;
        }
    }
}

void CFakeWindowHost::ClearRecords()
{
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
    canvas.DrawBitmap(bitmap, rcClient, rcClient, false, 255);
}

void CFakeWindowHost::PresentLayered(const CBitmap& bitmap, uint8_t)
{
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
    if (m_bTimersFail) {
        return false;
    }
    m_timers[nTimerId] = nElapseMs;
    return true;
}

void CFakeWindowHost::KillHostTimer(uint32_t nTimerId)
{
    m_timers.erase(nTimerId);
    m_killedTimers.push_back(nTimerId);
}

bool CFakeWindowHost::PostHostMessage(uint32_t nMessage, uintptr_t wParam, intptr_t lParam)
{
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
    Dispatch(MakeAppMessage(kMsgDestroy, 0, 0));
    Dispatch(MakeAppMessage(kMsgNcDestroy, 0, 0));
    m_bExists = false;
}

void CFakeWindowHost::ShowTooltip(const wchar_t* pText, POINT, int)
{
    m_bTooltipShown = true;
    m_strTooltip = pText;
}

}  // namespace testsupport
