/*
 * Routes host messages and notifications for a skinned window. OnMessage offers each message first
 * to the fixed slot table in RouteToSlot, then to OnOtherMessage, then to the bound manager, and
 * last to CWindowWnd's default handling. A slot claims a message by leaving bHandled true. Click
 * notifications reach OnButtonClick through a static notify map linked to the pump's base map, and
 * Escape arrives through the manager's pre-filter. When the host is gone, the window unregisters
 * from the manager and disposes the control tree.
 */
#include "ui/core/WindowImplBase.h"

#include "ui/core/UIControl.h"

using namespace platform;

WindowImplBase::WindowImplBase() = default;

WindowImplBase::~WindowImplBase() = default;

const NotifyMap& WindowImplBase::WindowNotifyMap()
{
    // Built once on first call and shared by every instance, with CNotifyPump::kBaseNotifyMap
    // linked next to this window's click entry.
    static const NotifyMapEntry entries[] = {
        NotifyOnEvent<WindowImplBase, &WindowImplBase::OnButtonClick>(L"click", L""),
        kNotifyMapEnd,
    };
    static const NotifyMap map{&CNotifyPump::kBaseNotifyMap, entries};
    return map;
}

const NotifyMap* WindowImplBase::GetNotifyMap() const { return &WindowNotifyMap(); }

void WindowImplBase::Notify(NotifyEvent& msg) { NotifyPump(msg); }

// Returning nullptr means the skin builder gets no extra control types from this window.
CControlUI* WindowImplBase::CreateControl(const wchar_t*) { return nullptr; }

// Makes Create ask the host for double-click messages.
uint32_t WindowImplBase::ClassStyle() const { return kClassStyleDoubleClicks; }

intptr_t WindowImplBase::MessageHandler(const HostMessage& msg, bool&)
{
    // Only key-down of Return or Escape is answered; bHandled is not touched, so the key also
    // reaches the window.
    if (msg.nMessage == kMsgKeyDown && (msg.nKey == kKeyReturn || msg.nKey == kKeyEscape)) {
        return OnDefaultKey(msg.nKey);
    }
    return 0;
}

intptr_t WindowImplBase::OnDefaultKey(uint32_t nKey)
{
    if (nKey == kKeyEscape) {
        // Close posts kMsgClose with wParam 1, which ShowModal then returns as its result.
        Close(1);
        return 1;
    }
    return 0;
}

void WindowImplBase::OnSkinReady() {}

void WindowImplBase::OnButtonClick(NotifyEvent& msg)
{
    const CUIString strName = GetNotifySenderName(msg);
    if (strName == L"closebtn") {
        // Close is posted and returns at once. The other buttons send a system command
        // synchronously, which OnWmSysCommand passes to the default handler and then uses to swap
        // the max and restore buttons.
        Close(1);
    } else if (strName == L"minbtn") {
        SendMsg(kMsgSysCommand, kSysCommandMinimize, 0);
    } else if (strName == L"maxbtn") {
        SendMsg(kMsgSysCommand, kSysCommandMaximize, 0);
    } else if (strName == L"restorebtn") {
        SendMsg(kMsgSysCommand, kSysCommandRestore, 0);
    }
}

SkinSourceType WindowImplBase::SkinSourceKind() const { return kSkinFromFile; }

CUIString WindowImplBase::SkinZipName() const { return CUIString(); }

int WindowImplBase::SkinResourceId() const { return 0; }

// Clears only the caption bit of the current style; OnWmCreate adds the clip flags on top.
uint32_t WindowImplBase::WindowStyle() const { return GetStyle() & ~kWindowStyleCaption; }

intptr_t WindowImplBase::OnMessage(const HostMessage& msg)
{
    // Starts true so that slots which never touch bHandled count as handling the message; the
    // default slots clear it.
    bool bHandled = true;
    intptr_t lResult = RouteToSlot(msg, bHandled);
    if (bHandled) {
        return lResult;
    }
    // Reset because the slot table cleared it; an OnOtherMessage override must set it true to
    // claim a message.
    bHandled = false;
    lResult = OnOtherMessage(msg, bHandled);
    if (bHandled) {
        return lResult;
    }
    // The manager is asked only once it is bound to a host.
    if (m_pm.GetHost() != nullptr && m_pm.HandleWindowMessage(msg, lResult)) {
        return lResult;
    }
    // Reached for anything nobody claimed; DefaultMessage may then mark it passed on to the host.
    return CWindowWnd::OnMessage(msg);
}

intptr_t WindowImplBase::RouteToSlot(const HostMessage& msg, bool& bHandled)
{
    switch (msg.nMessage) {
    case kMsgCreate: return OnWmCreate(msg, bHandled);
    case kMsgDestroy: return OnWmDestroy(msg, bHandled);
    case kMsgSize: return OnWmSize(msg, bHandled);
    case kMsgSetFocus: return OnWmSetFocus(msg, bHandled);
    case kMsgKillFocus: return OnWmKillFocus(msg, bHandled);
    case kMsgClose: return OnWmClose(msg, bHandled);
    case kMsgGetMinMaxInfo: return OnWmGetMinMaxInfo(msg, bHandled);
    case kMsgNcCalcSize: return OnWmNcCalcSize(msg, bHandled);
    case kMsgNcHitTest: return OnWmNcHitTest(msg, bHandled);
    case kMsgNcPaint: return OnWmNcPaint(msg, bHandled);
    case kMsgNcActivate: return OnWmNcActivate(msg, bHandled);
    case kMsgKeyDown: return OnWmKeyDown(msg, bHandled);
    case kMsgChar: return OnWmChar(msg, bHandled);
    case kMsgSysCommand: return OnWmSysCommand(msg, bHandled);
    case kMsgMouseMove: return OnWmMouseMove(msg, bHandled);
    case kMsgLButtonDown: return OnWmLButtonDown(msg, bHandled);
    case kMsgLButtonUp: return OnWmLButtonUp(msg, bHandled);
    case kMsgMouseWheel: return OnWmMouseWheel(msg, bHandled);
    case kMsgMouseHover: return OnWmMouseHover(msg, bHandled);
    default:
        // Messages outside this table report unhandled, so OnMessage tries the next stage.
        bHandled = false;
        return 0;
    }
}

void WindowImplBase::OnWindowGone(IWindowHost*)
{
    // Runs on the last host message, after CWindowWnd has already unbound the host.
    m_pm.RemovePreFilter(this);
    m_pm.RemoveListener(this);
    // The manager forgets the tree; the tree itself is disposed here, since nobody else holds it.
    CControlUI* pRoot = m_pm.GetRoot();
    // The root is read before ReleaseRoot because the manager forgets it afterwards.
    m_pm.ReleaseRoot();
    if (pRoot != nullptr) {
        pRoot->Dispose();
    }
}

// Each expansion defines a slot that declines the message by clearing bHandled and answering 0.
#define NORVANE_UNHANDLED_SLOT(name)                                   \
    intptr_t WindowImplBase::name(const HostMessage&, bool& bHandled) \
    {                                                                  \
        bHandled = false;                                              \
        return 0;                                                      \
    }

NORVANE_UNHANDLED_SLOT(OnWmClose)
NORVANE_UNHANDLED_SLOT(OnWmDestroy)
NORVANE_UNHANDLED_SLOT(OnWmMouseWheel)
NORVANE_UNHANDLED_SLOT(OnWmMouseHover)
NORVANE_UNHANDLED_SLOT(OnWmChar)
NORVANE_UNHANDLED_SLOT(OnWmKeyDown)
NORVANE_UNHANDLED_SLOT(OnWmKillFocus)
NORVANE_UNHANDLED_SLOT(OnWmSetFocus)
NORVANE_UNHANDLED_SLOT(OnWmLButtonDown)
NORVANE_UNHANDLED_SLOT(OnWmLButtonUp)
NORVANE_UNHANDLED_SLOT(OnWmMouseMove)
NORVANE_UNHANDLED_SLOT(OnOtherMessage)

#undef NORVANE_UNHANDLED_SLOT
