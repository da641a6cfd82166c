#pragma once
// A window host without a display: it records what the framework asks of it (invalidated
// areas, presented pixels, timers, capture, focus, cursor, tips, shape, state) and delivers
// scripted input to a sink, with posted messages, paint and timers fired on demand.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/WindowHost.h"

namespace testsupport {

class CFakeWindowHost : public platform::IWindowHost {
public:
    explicit CFakeWindowHost(int nWidth = 650, int nHeight = 360);
    ~CFakeWindowHost() override;

    // Child windows made through CreateChildHost that still exist as objects, oldest first.
    const std::vector<CFakeWindowHost*>& Children() const { return m_children; }
    CFakeWindowHost* LastChild() const { return m_children.empty() ? nullptr : m_children.back(); }
    // Where a child sits in its parent's client area.
    RECT PlaceInParent() const { return m_rcInParent; }
    bool Focused() const { return m_bFocused; }
    void SetFocused(bool bFocused) { m_bFocused = bFocused; }
    const std::vector<platform::HostShowCommand>& ShowCommands() const { return m_shows; }
    bool InputEnabled() const { return m_bInputEnabled; }

    void SetSink(platform::IWindowHostSink* pSink) { m_pSink = pSink; }

    // Scripted input; each is delivered at once, then posted messages are drained.
    intptr_t Deliver(const platform::HostMessage& msg);
    void MouseMove(int x, int y);
    void ButtonDown(int x, int y);
    void ButtonUp(int x, int y);
    void DoubleClick(int x, int y);
    void RightButtonDown(int x, int y);
    void Wheel(int x, int y, int nDelta);
    void KeyDown(uint32_t nKey);
    void KeyUp(uint32_t nKey);
    void Char(char32_t ch);
    void Hover(int x, int y);
    void Leave();
    void Resize(int nWidth, int nHeight);
    // Fires one tick of a running timer; false when no such timer runs.
    bool FireTimer(uint32_t nTimerId);
    // Delivers every posted message, in order, including those posted meanwhile.
    int DrainPosted();
    // Paints the pending area if there is one (taking it first, as a real host does).
    bool PaintPending();
    // Drains posted messages and paints until nothing is left (bounded).
    void Pump();

    // What was asked.
    RECT PendingArea() const { return m_rcPending; }
    const std::vector<RECT>& Invalidated() const { return m_invalidated; }
    const std::vector<RECT>& Presented() const { return m_presented; }
    void ClearRecords();
    // The window's pixels as presented so far (starts filled with 0xFF00FF00 green).
    const platform::CBitmap& Screen() const { return *m_pScreen; }
    const std::map<uint32_t, uint32_t>& Timers() const { return m_timers; }
    const std::vector<uint32_t>& KilledTimers() const { return m_killedTimers; }
    const std::deque<platform::HostMessage>& PostedMessages() const { return m_posted; }
    bool Captured() const { return m_bCaptured; }
    int FocusRequests() const { return m_nFocusRequests; }
    platform::HostCursor Cursor() const { return m_cursor; }
    bool TooltipShown() const { return m_bTooltipShown; }
    const std::wstring& TooltipText() const { return m_strTooltip; }
    int TrackRequests() const { return m_nTrackRequests; }
    const std::vector<RECT>& Shape() const { return m_shape; }
    bool Destroyed() const { return !m_bExists; }

    // What the fake reports.
    void SetKeyState(uint32_t dwKeyState) { m_dwKeyState = dwKeyState; }
    void SetPointer(bool bOver, POINT pt) { m_bPointerOver = bOver; m_ptPointer = pt; }
    void SetActive(bool bActive) { m_bActive = bActive; }
    void SetTimersFail(bool bFail) { m_bTimersFail = bFail; }

    // IWindowHost.
    bool Exists() const override { return m_bExists; }
    platform::HostWindowId GetId() const override { return reinterpret_cast<platform::HostWindowId>(this); }
    IWindowHost* GetParentHost() const override { return m_pParent; }
    bool IsChild() const override { return m_pParent != nullptr; }
    RECT GetClientArea() const override { return RECT{0, 0, m_nWidth, m_nHeight}; }
    RECT GetWindowArea() const override { return RECT{100, 100, 100 + m_nWidth, 100 + m_nHeight}; }
    RECT GetWorkArea() const override { return RECT{0, 0, 1920, 1080}; }
    void SetWindowArea(const RECT& rc) override;
    POINT ClientToScreenPoint(POINT pt) const override {
        const POINT ptOrigin = m_pParent != nullptr ? m_pParent->ClientToScreenPoint(POINT{m_rcInParent.left, m_rcInParent.top})
                                                    : POINT{100, 100};
        return POINT{pt.x + ptOrigin.x, pt.y + ptOrigin.y};
    }
    POINT ScreenToClientPoint(POINT pt) const override {
        const POINT ptOrigin = ClientToScreenPoint(POINT{0, 0});
        return POINT{pt.x - ptOrigin.x, pt.y - ptOrigin.y};
    }
    void Invalidate(const RECT& rcClient) override;
    void Present(const platform::CBitmap& bitmap, const RECT& rcClient) override;
    bool SetLayered(bool bLayered) override { m_bLayered = bLayered; return true; }
    void PresentLayered(const platform::CBitmap& bitmap, uint8_t nConstantAlpha) override;
    bool SetOpacity(uint8_t) override { return true; }
    void SetShape(const RECT* pSpans, size_t nCount) override { m_shape.assign(pSpans, pSpans + nCount); }
    void CaptureMouse() override { m_bCaptured = true; }
    void ReleaseMouse() override { m_bCaptured = false; }
    bool HasMouseCapture() const override { return m_bCaptured; }
    void TrackMouse(uint32_t) override { ++m_nTrackRequests; }
    bool QueryPointer(POINT& ptClient) const override;
    uint32_t CurrentKeyState() const override { return m_dwKeyState; }
    void SetCursorShape(platform::HostCursor cursor) override { m_cursor = cursor; }
    void FocusWindow() override { ++m_nFocusRequests; m_bFocused = true; }
    bool HasFocus() const override { return m_bFocused; }
    bool IsActive() const override { return m_bActive; }
    bool SetHostTimer(uint32_t nTimerId, uint32_t nElapseMs) override;
    void KillHostTimer(uint32_t nTimerId) override;
    bool PostHostMessage(uint32_t nMessage, uintptr_t wParam, intptr_t lParam) override;
    intptr_t SendHostMessage(const platform::HostMessage& msg) override;
    void Show(platform::HostShowCommand command) override;
    bool IsVisible() const override { return m_bVisible; }
    bool IsMinimized() const override { return false; }
    bool IsMaximized() const override { return false; }
    void EnableInput(bool bEnable) override { m_bInputEnabled = bEnable; }
    void Destroy() override;
    void SetTitle(const wchar_t*) override {}
    void SetIcon(const platform::CBitmap&) override {}
    void BeginSystemMoveOrSize(intptr_t, POINT) override {}
    void ShowTooltip(const wchar_t* pText, POINT, int) override;
    void HideTooltip() override { m_bTooltipShown = false; }
    std::unique_ptr<platform::IWindowHost> CreateChildHost(platform::IWindowHostSink& sink,
                                                           const platform::HostWindowParams& params) override;

private:
    intptr_t Dispatch(const platform::HostMessage& msg);
    platform::HostMessage Mouse(uint32_t nMessage, int x, int y, uint32_t dwKeyState);

    platform::IWindowHostSink* m_pSink = nullptr;
    CFakeWindowHost* m_pParent = nullptr;
    std::vector<CFakeWindowHost*> m_children;
    RECT m_rcInParent{};
    bool m_bVisible = true;
    bool m_bInputEnabled = true;
    // False once this object is gone: a sink may delete its host while handling a message.
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
    int m_nWidth;
    int m_nHeight;
    bool m_bExists = true;
    RECT m_rcPending{};
    std::vector<RECT> m_invalidated;
    std::vector<RECT> m_presented;
    std::unique_ptr<platform::CBitmap> m_pScreen;
    std::map<uint32_t, uint32_t> m_timers;
    std::vector<uint32_t> m_killedTimers;
    std::deque<platform::HostMessage> m_posted;
    bool m_bCaptured = false;
    bool m_bFocused = false;
    bool m_bActive = true;
    bool m_bLayered = false;
    bool m_bTimersFail = false;
    int m_nFocusRequests = 0;
    int m_nTrackRequests = 0;
    platform::HostCursor m_cursor = platform::HostCursor::kArrow;
    bool m_bTooltipShown = false;
    std::wstring m_strTooltip;
    std::vector<RECT> m_shape;
    std::vector<platform::HostShowCommand> m_shows;
    uint32_t m_dwKeyState = 0;
    bool m_bPointerOver = false;
    POINT m_ptPointer{};
};

}  // namespace testsupport
