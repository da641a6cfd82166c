#pragma once
// The seam between a skinned window and the native windowing system. The framework talks to
// one IWindowHost per native window and receives every event as a HostMessage through its
// IWindowHostSink; no system type crosses this line. Message, key, hit-test and command
// numbers keep their classic values so that a host that already speaks them passes them
// through, while the names stay our own.
//
// Threading: a host and its sink live on the thread that created them (the UI thread).
// Only PostHostMessage may be called from other threads.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/GraphicsTypes.h"

namespace platform {

class CBitmap;
class IWindowHost;
struct HostWindowParams;

// Message numbers.
constexpr uint32_t kMsgNull = 0x0000;
constexpr uint32_t kMsgCreate = 0x0001;       // sent once, after kMsgNcCreate, before creation returns
constexpr uint32_t kMsgDestroy = 0x0002;      // sent when destruction starts
constexpr uint32_t kMsgSize = 0x0005;         // wParam kSize*, sz = new client size
constexpr uint32_t kMsgActivate = 0x0006;     // wParam 1 activated, 0 deactivated
constexpr uint32_t kMsgSetFocus = 0x0007;     // hOtherWindow = the window that lost the focus
constexpr uint32_t kMsgKillFocus = 0x0008;    // hOtherWindow = the window that gets the focus
constexpr uint32_t kMsgPaint = 0x000F;        // rc = the area to paint, taken from the pending area
constexpr uint32_t kMsgClose = 0x0010;        // unhandled: the host destroys the window
constexpr uint32_t kMsgQuit = 0x0012;         // only seen by the message loop; wParam = exit code
constexpr uint32_t kMsgEraseBackground = 0x0014;
constexpr uint32_t kMsgSetCursor = 0x0020;    // before each pointer move; lParam low word = hit code; unhandled: arrow
constexpr uint32_t kMsgMouseActivate = 0x0021;
constexpr uint32_t kMsgGetMinMaxInfo = 0x0024;  // pData = HostMinMaxInfo*, filled with the host's defaults
constexpr uint32_t kMsgContextMenu = 0x007B;  // pt/ptScreen = pointer
constexpr uint32_t kMsgNcCreate = 0x0081;     // first message; pHost is valid from here on
constexpr uint32_t kMsgNcDestroy = 0x0082;    // last message; the sink is not called again
constexpr uint32_t kMsgNcCalcSize = 0x0083;
// pt/ptScreen; the result is a kHit* code. The host asks before every left press: any answer
// but kHitClient hands the drag to the desktop (BeginSystemMoveOrSize) and the press is not
// delivered. It also asks before kMsgSetCursor, whose lParam carries the answer.
constexpr uint32_t kMsgNcHitTest = 0x0084;
constexpr uint32_t kMsgNcPaint = 0x0085;
constexpr uint32_t kMsgNcActivate = 0x0086;
constexpr uint32_t kMsgKeyDown = 0x0100;      // nKey, wParam = nKey, lParam low word = repeat count
constexpr uint32_t kMsgKeyUp = 0x0101;
constexpr uint32_t kMsgChar = 0x0102;         // chChar, wParam = chChar (UTF-32, may lie outside the BMP)
constexpr uint32_t kMsgSysKeyDown = 0x0104;   // a key pressed while Alt is down
constexpr uint32_t kMsgSysKeyUp = 0x0105;
constexpr uint32_t kMsgSysChar = 0x0106;      // the character of a key pressed with Alt
constexpr uint32_t kMsgCommand = 0x0111;
constexpr uint32_t kMsgSysCommand = 0x0112;   // wParam kSysCommand*; unhandled: the host carries it out
constexpr uint32_t kMsgTimer = 0x0113;        // wParam = nTimerId = the host timer id
constexpr uint32_t kMsgMouseMove = 0x0200;
constexpr uint32_t kMsgLButtonDown = 0x0201;
constexpr uint32_t kMsgLButtonUp = 0x0202;
constexpr uint32_t kMsgLButtonDblClk = 0x0203;  // replaces the second press of a double click
constexpr uint32_t kMsgRButtonDown = 0x0204;
constexpr uint32_t kMsgRButtonUp = 0x0205;
constexpr uint32_t kMsgRButtonDblClk = 0x0206;
constexpr uint32_t kMsgMButtonDown = 0x0207;
constexpr uint32_t kMsgMButtonUp = 0x0208;
constexpr uint32_t kMsgMouseWheel = 0x020A;   // nWheelDelta: +120 per notch away from the user
constexpr uint32_t kMsgMouseHover = 0x02A1;   // after TrackMouse, pointer at rest
constexpr uint32_t kMsgMouseLeave = 0x02A3;   // after TrackMouse, pointer left the client area
constexpr uint32_t kMsgUser = 0x0400;         // first number free for a window's own messages
constexpr uint32_t kMsgApp = 0x8000;          // first number free for the program's own messages

// Key and button state of mouse and key messages (dwKeyState) and of CurrentKeyState().
// For mouse messages it is the state after the event: a press includes its button, a
// release no longer does.
constexpr uint32_t kKeyStateLButton = 0x0001;
constexpr uint32_t kKeyStateRButton = 0x0002;
constexpr uint32_t kKeyStateShift = 0x0004;
constexpr uint32_t kKeyStateControl = 0x0008;
constexpr uint32_t kKeyStateMButton = 0x0010;
constexpr uint32_t kKeyStateAlt = 0x0020;

// Virtual keys (nKey). Letters and digits are their upper-case ASCII codes ('A'..'Z',
// '0'..'9'). A key with no code here is delivered with kKeyNone in key messages (its
// character still comes as kMsgChar). Shift+Tab arrives as kKeyTab with Shift down.
constexpr uint32_t kKeyNone = 0x00;
constexpr uint32_t kKeyBack = 0x08;
constexpr uint32_t kKeyTab = 0x09;
constexpr uint32_t kKeyReturn = 0x0D;
constexpr uint32_t kKeyShift = 0x10;
constexpr uint32_t kKeyControl = 0x11;
constexpr uint32_t kKeyAlt = 0x12;
constexpr uint32_t kKeyPause = 0x13;
constexpr uint32_t kKeyCapsLock = 0x14;
constexpr uint32_t kKeyEscape = 0x1B;
constexpr uint32_t kKeySpace = 0x20;
constexpr uint32_t kKeyPageUp = 0x21;
constexpr uint32_t kKeyPageDown = 0x22;
constexpr uint32_t kKeyEnd = 0x23;
constexpr uint32_t kKeyHome = 0x24;
constexpr uint32_t kKeyLeft = 0x25;
constexpr uint32_t kKeyUp = 0x26;
constexpr uint32_t kKeyRight = 0x27;
constexpr uint32_t kKeyDown = 0x28;
constexpr uint32_t kKeyInsert = 0x2D;
constexpr uint32_t kKeyDelete = 0x2E;
constexpr uint32_t kKeyMenu = 0x5D;  // the context-menu key
constexpr uint32_t kKeyF1 = 0x70;    // kKeyF1 + n - 1 for Fn, up to F12
constexpr uint32_t kKeyF12 = 0x7B;

// kMsgSize wParam.
constexpr uintptr_t kSizeRestored = 0;
constexpr uintptr_t kSizeMinimized = 1;
constexpr uintptr_t kSizeMaximized = 2;

// kMsgSysCommand wParam; unhandled, the host carries them out.
constexpr uintptr_t kSysCommandMinimize = 0xF020;
constexpr uintptr_t kSysCommandMaximize = 0xF030;
constexpr uintptr_t kSysCommandClose = 0xF060;
constexpr uintptr_t kSysCommandRestore = 0xF120;

// Hit codes answered to kMsgNcHitTest and passed with kMsgSetCursor.
constexpr intptr_t kHitNowhere = 0;
constexpr intptr_t kHitClient = 1;
constexpr intptr_t kHitCaption = 2;
constexpr intptr_t kHitLeft = 10;
constexpr intptr_t kHitRight = 11;
constexpr intptr_t kHitTop = 12;
constexpr intptr_t kHitTopLeft = 13;
constexpr intptr_t kHitTopRight = 14;
constexpr intptr_t kHitBottom = 15;
constexpr intptr_t kHitBottomLeft = 16;
constexpr intptr_t kHitBottomRight = 17;

// kMsgMouseActivate result that keeps the window from being activated by a click.
constexpr intptr_t kMouseActivateNoActivate = 3;

// An opaque identity of a native window, comparable and usable as a key; 0 is none.
using HostWindowId = uintptr_t;

// What the host delivers. Every field not named for a message is zero. Points are client
// coordinates (ptScreen in screen coordinates); a captured pointer outside the window gives
// negative or too large coordinates. wParam and lParam carry the classic packing, filled by
// the Make... helpers below, so that controls can pass them on unchanged.
struct HostMessage {
    IWindowHost* pHost = nullptr;  // the window the message is for
    uint32_t nMessage = kMsgNull;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    uint32_t dwTime = 0;  // TickCount32() (TickCount.h) when the event happened
    POINT pt{};
    POINT ptScreen{};
    uint32_t dwKeyState = 0;  // kKeyState* flags
    int nWheelDelta = 0;
    uint32_t nKey = kKeyNone;
    char32_t chChar = 0;
    SIZE sz{};
    RECT rc{};
    uint32_t nTimerId = 0;
    HostWindowId hOtherWindow = 0;
    void* pData = nullptr;
};

// The classic packing of a point or size into one parameter: low word x, high word y,
// each a signed 16-bit value.
constexpr intptr_t PackPoint(int x, int y) {
    return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                                 (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
constexpr POINT UnpackPoint(intptr_t lParam) {
    return POINT{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
}

// Builders that every host uses, so the packing is the same everywhere.
HostMessage MakeMouseMessage(uint32_t nMessage, POINT ptClient, POINT ptScreen, uint32_t dwKeyState);
// ptClient becomes pt; lParam packs the screen point, as the classic wheel message does.
HostMessage MakeWheelMessage(POINT ptClient, POINT ptScreen, int nWheelDelta, uint32_t dwKeyState);
HostMessage MakeKeyMessage(uint32_t nMessage, uint32_t nKey, uint32_t dwKeyState, int nRepeat = 1);
HostMessage MakeCharMessage(uint32_t nMessage, char32_t chChar, uint32_t dwKeyState);
HostMessage MakeSizeMessage(uintptr_t nSizeKind, int cx, int cy);
HostMessage MakePaintMessage(const RECT& rcPaint);
HostMessage MakeTimerMessage(uint32_t nTimerId);
HostMessage MakeFocusMessage(uint32_t nMessage, HostWindowId hOtherWindow);
HostMessage MakeAppMessage(uint32_t nMessage, uintptr_t wParam, intptr_t lParam);

// Filled in by the sink for kMsgGetMinMaxInfo; sizes of 0 mean no limit from the skin.
struct HostMinMaxInfo {
    POINT ptMaxSize{};
    POINT ptMaxPosition{};
    POINT ptMinTrackSize{};
    POINT ptMaxTrackSize{};
};

// Where a window's messages go (the window object above the seam).
class IWindowHostSink {
public:
    virtual ~IWindowHostSink() = default;
    // Answers true when it handled the message, with its result in lResult; otherwise the
    // host does its default processing (see the message numbers above).
    virtual bool OnHostMessage(const HostMessage& msg, intptr_t& lResult) = 0;
};

enum class HostCursor { kArrow, kHand, kIBeam, kWait, kCross, kSizeNS, kSizeWE, kSizeNWSE, kSizeNESW, kSizeAll, kNo };

enum class HostShowCommand { kHide, kShowNormal, kShowNoActivate, kMinimize, kMaximize, kRestore };

class IWindowHost {
public:
    virtual ~IWindowHost() = default;

    // The native window still exists (false after destruction; the object may outlive it).
    virtual bool Exists() const = 0;
    virtual HostWindowId GetId() const = 0;
    // The parent of a child window, or null for a top-level window.
    virtual IWindowHost* GetParentHost() const = 0;
    virtual bool IsChild() const = 0;

    // Geometry. The client rectangle starts at (0, 0); the window rectangle is in screen
    // coordinates and, with no native frame, equals the client area moved to the window's place.
    virtual RECT GetClientArea() const = 0;
    virtual RECT GetWindowArea() const = 0;
    // The usable area of the monitor nearest the window, in screen coordinates.
    virtual RECT GetWorkArea() const = 0;
    // Moves and resizes the window (screen coordinates) without activating it.
    virtual void SetWindowArea(const RECT& rcScreen) = 0;
    virtual POINT ClientToScreenPoint(POINT ptClient) const = 0;
    virtual POINT ScreenToClientPoint(POINT ptScreen) const = 0;

    // Painting. Invalidated areas and exposed areas add up to one pending rectangle. When no
    // input or posted message waits, the host takes the pending rectangle (it is empty again
    // afterwards, so invalidating during the paint asks for another) and delivers kMsgPaint
    // with it. The sink answers by presenting the finished pixels.
    virtual void Invalidate(const RECT& rcClient) = 0;
    // Copies rcClient of the bitmap (bitmap pixels are client coordinates) to the window.
    virtual void Present(const CBitmap& bitmap, const RECT& rcClient) = 0;

    // Per-pixel translucent windows. SetLayered answers false when the system cannot show
    // them; then nothing changes. PresentLayered shows the whole bitmap with its alpha,
    // scaled by nConstantAlpha.
    virtual bool SetLayered(bool bLayered) = 0;
    virtual void PresentLayered(const CBitmap& bitmap, uint8_t nConstantAlpha) = 0;
    // The whole window at one opacity; false when the system cannot do it.
    virtual bool SetOpacity(uint8_t nOpacity) = 0;

    // The window's shape: the union of the given rectangles (client coordinates); no
    // rectangles gives the plain rectangular window. See WindowShape.h for round corners.
    virtual void SetShape(const RECT* pSpans, size_t nCount) = 0;

    // Mouse. While captured, every pointer event comes to this window, even outside it.
    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    virtual bool HasMouseCapture() const = 0;
    // One-shot tracking: after the pointer rests nHoverMs within the client area the host
    // delivers kMsgMouseHover, when it leaves the client area kMsgMouseLeave; either ends
    // the tracking. A pointer already outside gives kMsgMouseLeave at once (posted).
    virtual void TrackMouse(uint32_t nHoverMs) = 0;
    // The pointer in client coordinates; false when it is not over this window (elsewhere,
    // or over another window in front of it).
    virtual bool QueryPointer(POINT& ptClient) const = 0;
    // The kKeyState* flags of the keyboard and mouse right now.
    virtual uint32_t CurrentKeyState() const = 0;
    // The shape of the pointer while it is over this window.
    virtual void SetCursorShape(HostCursor cursor) = 0;

    // Keyboard focus and activation.
    virtual void FocusWindow() = 0;
    virtual bool HasFocus() const = 0;
    virtual bool IsActive() const = 0;

    // Timers: kMsgTimer with the id every nElapseMs, on this window's thread, after input,
    // posted messages and paint; ticks of one id that fall due together come as one. Setting
    // an id again restarts it with the new interval. False when the timer cannot be set.
    virtual bool SetHostTimer(uint32_t nTimerId, uint32_t nElapseMs) = 0;
    virtual void KillHostTimer(uint32_t nTimerId) = 0;

    // Queues a message for this window; safe from any thread; false when the window is gone.
    // Posted messages keep their order and come before paint and timers.
    virtual bool PostHostMessage(uint32_t nMessage, uintptr_t wParam, intptr_t lParam) = 0;
    // Delivers a message now, on the window's thread, and answers the sink's result (or the
    // default processing's result); 0 when the window is gone.
    virtual intptr_t SendHostMessage(const HostMessage& msg) = 0;

    // Window state.
    virtual void Show(HostShowCommand command) = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsMinimized() const = 0;
    virtual bool IsMaximized() const = 0;
    // Disabled windows get no mouse or key input (the owner of a modal window).
    virtual void EnableInput(bool bEnable) = 0;
    // Destroys the native window: kMsgDestroy, then kMsgNcDestroy, then Exists() is false.
    virtual void Destroy() = 0;
    virtual void SetTitle(const wchar_t* pTitle) = 0;
    // The icon shown for the window by the desktop.
    virtual void SetIcon(const CBitmap& icon) = 0;
    // Hands a move (kHitCaption) or resize (a border hit code) over to the desktop; the
    // pointer grab is released first. Presses that start one do not reach the window.
    virtual void BeginSystemMoveOrSize(intptr_t nHitCode, POINT ptScreen) = 0;

    // A small tip near the pointer, drawn by the host; lines separated by CR LF.
    virtual void ShowTooltip(const wchar_t* pText, POINT ptClient, int nMaxWidth) = 0;
    virtual void HideTooltip() = 0;

    // Makes a window of the same kind inside this one (params.pParent is this window; params.rc
    // is in this window's client coordinates). Null when it cannot be made.
    virtual std::unique_ptr<IWindowHost> CreateChildHost(IWindowHostSink& sink, const HostWindowParams& params);
};

// How CreateWindowHost makes a window.
struct HostWindowParams {
    IWindowHost* pParent = nullptr;  // a child window lives inside its parent's client area
    IWindowHost* pOwner = nullptr;   // a top-level window kept in front of its owner
    const wchar_t* pTitle = nullptr;
    RECT rc{};                        // screen coordinates (client coordinates of the parent for a child)
    bool bVisible = false;
    bool bPopup = false;              // not managed by the desktop (tips, menus)
    bool bDoubleClicks = true;        // a second press within 500 ms and 4 px is kMsgLButtonDblClk
};

// Creates a native window. During the call the sink receives kMsgNcCreate and kMsgCreate
// (pHost already set); null when the window cannot be made (the sink then has seen nothing,
// or kMsgNcDestroy when kMsgCreate answered -1).
std::unique_ptr<IWindowHost> CreateWindowHost(IWindowHostSink& sink, const HostWindowParams& params);

// The message loop of the UI thread, shared by all its windows.
class IMessageLoop {
public:
    virtual ~IMessageLoop() = default;
    // Waits for the next message of any window of this thread, in this order: posted and
    // input messages, then paint, then timers. False on kMsgQuit (msg.wParam = exit code).
    virtual bool GetNextMessage(HostMessage& msg) = 0;
    // Hands a message got from GetNextMessage to its window (sink, then default processing).
    virtual void DispatchHostMessage(const HostMessage& msg) = 0;
    // Makes GetNextMessage answer false once the messages queued before it are taken.
    virtual void PostQuit(int nExitCode) = 0;
};
IMessageLoop& GetMessageLoop();

}  // namespace platform
