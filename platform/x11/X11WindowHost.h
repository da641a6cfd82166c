/*
 * Declares the X11 implementation of IWindowHost: each object owns one native X window and is only
 * made through Create. Besides the interface it offers a side for the message loop, which feeds X
 * events through HandleEvent, collects paint areas with TakePendingPaint, dispatches queued
 * messages and drives hover timing. The private state mirrors what the sink sees: geometry, show,
 * minimise and maximise flags, focus and activity, capture and tracking, double-click history, and
 * a move or resize the host runs itself.
 */
#pragma once
// One native X window behind the window-host seam.
#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/WindowHost.h"

namespace platform::x11 {

class CX11Connection;
class CX11MessageLoop;
class CX11Tooltip;

class CX11WindowHost final : public IWindowHost {
public:
    // The constructor is private, so hosts only come from here; null means creation failed or the
    // sink refused it.
    static std::unique_ptr<IWindowHost> Create(IWindowHostSink& sink, const HostWindowParams& params);
    ~CX11WindowHost() override;

    // True from registration in CreateNative until DestroyNative runs.
    bool Exists() const override { return m_bExists.load(); }
    HostWindowId GetId() const override { return m_id; }
    IWindowHost* GetParentHost() const override { return m_pParent; }
    bool IsChild() const override { return m_pParent != nullptr; }

    RECT GetClientArea() const override;
    RECT GetWindowArea() const override;
    RECT GetWorkArea() const override;
    void SetWindowArea(const RECT& rcScreen) override;
    POINT ClientToScreenPoint(POINT ptClient) const override;
    POINT ScreenToClientPoint(POINT ptScreen) const override;

    void Invalidate(const RECT& rcClient) override;
    void Present(const CBitmap& bitmap, const RECT& rcClient) override;
    bool SetLayered(bool bLayered) override;
    void PresentLayered(const CBitmap& bitmap, uint8_t nConstantAlpha) override;
    bool SetOpacity(uint8_t nOpacity) override;
    void SetShape(const RECT* pSpans, size_t nCount) override;

    void CaptureMouse() override;
    void ReleaseMouse() override;
    bool HasMouseCapture() const override { return m_bCaptured; }
    void TrackMouse(uint32_t nHoverMs) override;
    bool QueryPointer(POINT& ptClient) const override;
    uint32_t CurrentKeyState() const override;
    void SetCursorShape(HostCursor cursor) override;

    void FocusWindow() override;
    bool HasFocus() const override { return m_bFocused; }
    bool IsActive() const override;

    bool SetHostTimer(uint32_t nTimerId, uint32_t nElapseMs) override;
    void KillHostTimer(uint32_t nTimerId) override;
    bool PostHostMessage(uint32_t nMessage, uintptr_t wParam, intptr_t lParam) override;
    intptr_t SendHostMessage(const HostMessage& msg) override;

    void Show(HostShowCommand command) override;
    bool IsVisible() const override { return m_bShown; }
    bool IsMinimized() const override { return m_bMinimized; }
    bool IsMaximized() const override { return m_bMaximized; }
    void EnableInput(bool bEnable) override;
    void Destroy() override;
    void SetTitle(const wchar_t* pTitle) override;
    void SetIcon(const CBitmap& icon) override;
    void BeginSystemMoveOrSize(intptr_t nHitCode, POINT ptScreen) override;
    void ShowTooltip(const wchar_t* pText, POINT ptClient, int nMaxWidth) override;
    void HideTooltip() override;

    // The loop's side.
    ::Window NativeWindow() const { return m_window; }
    void HandleEvent(XEvent& event);
    bool TakePendingPaint(RECT& rcPaint);
    void DispatchQueued(const HostMessage& msg);
    // UINT64_MAX means no deadline: either not tracking, or tracking with a hover time of 0.
    uint64_t HoverDeadline() const { return m_bTracking && m_nHoverMs ? m_nHoverDue : UINT64_MAX; }
    void CheckHover(uint64_t nNow);

private:
    CX11WindowHost(IWindowHostSink& sink, const HostWindowParams& params, CX11MessageLoop& loop);
    bool CreateNative(const HostWindowParams& params);
    void SetTopLevelProperties(const HostWindowParams& params);
    void ApplySizeHints();
    void DestroyNative();

    // Sink first, then the default processing. The object may be gone when it returns.
    intptr_t Deliver(const HostMessage& msg);
    intptr_t DefaultProcessing(const HostMessage& msg);
    intptr_t SendSimple(uint32_t nMessage, uintptr_t wParam, intptr_t lParam);
    void SendSize(uintptr_t nKind);
    void DispatchMouse(const HostMessage& msg);
    void SetCursorForHit(intptr_t nHit);

    // Event translation (X11WindowEvents.cpp).
    bool InputAllowed() const;
    void OnButtonPress(const XButtonEvent& event);
    void OnButtonRelease(const XButtonEvent& event);
    void OnMotion(const XMotionEvent& event);
    void OnLeave(const XCrossingEvent& event);
    void OnKey(XKeyEvent& event);
    void OnFocus(const XFocusChangeEvent& event);
    void OnConfigure(const XConfigureEvent& event);
    void OnProperty(const XPropertyEvent& event);
    void OnClientMessage(const XClientMessageEvent& event);
    void OnMapped(bool bMapped);
    void QueueLeaveIfOutside(POINT ptClient);
    void EndTracking() { m_bTracking = false; }
    void SetFocusState(bool bFocused);
    void SetActiveState(bool bActive);
    CX11WindowHost* TopLevel();

    // Move or resize done by the host itself when no window manager does it.
    void DragTo(POINT ptScreen);
    void EndDrag();

    void MinimizeWindow();
    void MaximizeWindow();
    void AskWindowManagerToMaximize(bool bMaximize);
    void RestoreWindow();
    void MapAndFocus(bool bActivate);

    IWindowHostSink& m_sink;
    CX11MessageLoop& m_loop;
    CX11Connection& m_connection;
    Display* m_pDisplay;
    // Parent is fixed at creation; the owner pointer is cleared when the owner's native window is
    // destroyed.
    CX11WindowHost* m_pParent = nullptr;
    CX11WindowHost* m_pOwner = nullptr;
    // Id from the loop, used for timers, posted messages and lookups during destruction.
    HostWindowId m_id = 0;
    ::Window m_window = 0;
    XIC m_inputContext = nullptr;
    GC m_gc = nullptr;
    std::atomic<bool> m_bExists{false};
    // Shared with callers so they can tell after a send whether the host was deleted; the
    // destructor sets it false.
    std::shared_ptr<bool> m_pAlive;
    bool m_bPopup = false;
    bool m_bDoubleClicks = true;
    // Keeps Destroy from running twice while its own messages are being sent.
    bool m_bDestroying = false;

    RECT m_rcWindow{};  // screen coordinates (parent client coordinates for a child)
    // Union of invalidated client areas not yet handed out by TakePendingPaint; empty when nothing
    // is due.
    RECT m_rcPending{};
    // Window area saved when maximising and moved back to on restore.
    RECT m_rcRestore{};
    // Limits from the last size-hint query; the minimum is at least 1 per side, and a maximum with
    // a side of 0 means none.
    POINT m_ptMinTrack{1, 1};
    POINT m_ptMaxTrack{};

    // m_bShown follows show requests; m_bMapped is kept apart and gates focusing and painting.
    bool m_bShown = false;
    bool m_bMapped = false;
    bool m_bMinimized = false;
    bool m_bMaximized = false;
    // Set when focus was asked for while the window was unmapped.
    bool m_bFocusOnMap = false;
    bool m_bInputEnabled = true;
    bool m_bFocused = false;
    bool m_bActive = false;

    // True while the host holds a pointer grab; DestroyNative releases it.
    bool m_bCaptured = false;
    bool m_bTracking = false;
    uint32_t m_nHoverMs = 0;
    uint64_t m_nHoverDue = 0;
    POINT m_ptHoverAnchor{};
    POINT m_ptLastMouse{-1, -1};
    HostCursor m_cursor = HostCursor::kArrow;

    // Double-click synthesis: the last press that may start one.
    unsigned int m_nLastButton = 0;
    Time m_lastPressTime = 0;
    POINT m_ptLastPress{};

    // Move or resize by the host.
    bool m_bDragging = false;
    // Hit code that started the drag, with the start point and window rect it began from.
    intptr_t m_nDragHit = 0;
    POINT m_ptDragStart{};
    RECT m_rcDragStart{};

    // Created on first ShowTooltip and reset in DestroyNative.
    std::unique_ptr<CX11Tooltip> m_pTooltip;
};

}  // namespace platform::x11
