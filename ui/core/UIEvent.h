#pragma once
// The records the framework passes around: UIEvent (what a control receives from its
// manager) and NotifyEvent (what notification listeners receive), with their fixed numbers.
#include <cstdint>

#include "platform/GraphicsTypes.h"
#include "platform/WindowHost.h"
#include "ui/core/UIString.h"

class CControlUI;

// Event types; the numbers are fixed, and the mouse events are exactly 9 to 18.
enum UIEventType : int {
    KeyDown = 3,
    KeyUp = 4,
    CharInput = 5,
    SysKey = 6,
    MouseMove = 9,
    MouseLeave = 10,
    MouseEnter = 11,
    MouseHover = 12,
    ButtonDown = 13,
    ButtonUp = 14,
    RightButtonDown = 15,
    DoubleClick = 16,
    ContextMenu = 17,
    ScrollWheel = 18,
    FocusLost = 20,
    FocusGained = 21,
    WindowSize = 22,
    CursorQuery = 23,
    TimerTick = 24,
};

inline constexpr int kFirstMouseEvent = MouseMove;
inline constexpr int kLastMouseEvent = ScrollWheel;
inline bool IsMouseEvent(int nType) { return nType >= kFirstMouseEvent && nType <= kLastMouseEvent; }

// Key state bits of UIEvent::wKeyState.
inline constexpr uint16_t kUIKeyStateLButton = 0x01;
inline constexpr uint16_t kUIKeyStateRButton = 0x02;
inline constexpr uint16_t kUIKeyStateShift = 0x04;
inline constexpr uint16_t kUIKeyStateControl = 0x08;
inline constexpr uint16_t kUIKeyStateAlt = 0x20;

struct UIEvent {
    int nType = 0;
    CControlUI* pSender = nullptr;  // for focus events, the other control
    uint32_t dwTimestamp = 0;
    POINT ptMouse{};
    wchar_t chKey = 0;  // low 16 bits of wParam for key events
    uint16_t wKeyState = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

struct NotifyEvent {
    CUIString strType;
    CUIString strVirtualWnd;
    CControlUI* pSender = nullptr;  // null once the sender has been destroyed
    uint32_t dwTimestamp = 0;
    POINT ptMouse{};
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// The sender's name, empty when the notification has no (more) sender.
const wchar_t* GetNotifySenderName(const NotifyEvent& msg);

// Flags of CControlUI::FindInTree.
inline constexpr uint32_t kFindVisible = 0x00000001;
inline constexpr uint32_t kFindEnabled = 0x00000002;
inline constexpr uint32_t kFindHitTest = 0x00000004;
inline constexpr uint32_t kFindUpdateTest = 0x00000008;
inline constexpr uint32_t kFindTopFirst = 0x00000010;
inline constexpr uint32_t kFindSelfFirst = 0x80000000;

// A search visitor: answers the control to stop at, or null to go on.
using FindControlProc = CControlUI* (*)(CControlUI* pControl, void* pData);

// Bits of CControlUI::GetBehaviourFlags.
inline constexpr uint32_t kBehaviourTabStop = 0x1;
inline constexpr uint32_t kBehaviourSetCursor = 0x2;

// Receives the notifications of a manager.
class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(NotifyEvent& msg) = 0;
};

// Sees window messages before the manager handles them; setting bHandled ends the handling
// with the answered result.
class IMessageFilterUI {
public:
    virtual ~IMessageFilterUI() = default;
    virtual intptr_t MessageHandler(const platform::HostMessage& msg, bool& bHandled) = 0;
};

// Keyboard accelerators: answering 0 means the message was translated and is used up.
class ITranslateAccelerator {
public:
    virtual ~ITranslateAccelerator() = default;
    virtual intptr_t TranslateAccel(const platform::HostMessage& msg) = 0;
};
