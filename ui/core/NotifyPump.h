#pragma once
// CNotifyPump dispatches notifications through static tables: each class has one table of
// (type, control name, handler) entries and names its base class's table, and named sub-pumps
// take the notifications of their virtual window.
#include <cstdint>

#include "ui/core/UIEvent.h"
#include "ui/core/UIStringMap.h"

class CNotifyPump;

enum NotifyHandlerForm : int {
    kNotifyForm_End = 0,
    // The handler takes the notification's wparam and lparam.
    kNotifyForm_Params = 1,
    // The handler takes the whole notification.
    kNotifyForm_Event = 2,
};

// Handlers are members of the class that owns the table; an entry calls them through a small
// function made for that member, which turns the pump back into the owning class.
using NotifyParamsHandler = void (*)(CNotifyPump& pump, uintptr_t wParam, intptr_t lParam);
using NotifyEventHandler = void (*)(CNotifyPump& pump, NotifyEvent& msg);

struct NotifyMapEntry {
    const wchar_t* pType;
    // Empty matches any sender.
    const wchar_t* pControlName;
    NotifyHandlerForm nForm;
    NotifyParamsHandler pParamsHandler;
    NotifyEventHandler pEventHandler;
};

// A class's table: its entries up to one of form kNotifyForm_End, and its base's table.
struct NotifyMap {
    const NotifyMap* pBase;
    const NotifyMapEntry* pEntries;
};

// An entry of the table of class T (derived from CNotifyPump) for its member pHandler:
// NotifyOnEvent<CMyWnd, &CMyWnd::OnClick>(L"click", L"btn_ok").
template <class T, void (T::*pHandler)(uintptr_t, intptr_t)>
constexpr NotifyMapEntry NotifyOnParams(const wchar_t* pType, const wchar_t* pControlName)
{
    return NotifyMapEntry{pType, pControlName, kNotifyForm_Params,
                          [](CNotifyPump& pump, uintptr_t wParam, intptr_t lParam) {
                              (static_cast<T&>(pump).*pHandler)(wParam, lParam);
                          },
                          nullptr};
}

template <class T, void (T::*pHandler)(NotifyEvent&)>
constexpr NotifyMapEntry NotifyOnEvent(const wchar_t* pType, const wchar_t* pControlName)
{
    return NotifyMapEntry{pType, pControlName, kNotifyForm_Event, nullptr,
                          [](CNotifyPump& pump, NotifyEvent& msg) { (static_cast<T&>(pump).*pHandler)(msg); }};
}

inline constexpr NotifyMapEntry kNotifyMapEnd{nullptr, nullptr, kNotifyForm_End, nullptr, nullptr};

class CNotifyPump {
public:
    CNotifyPump() = default;
    CNotifyPump(const CNotifyPump&) = delete;
    CNotifyPump& operator=(const CNotifyPump&) = delete;
    virtual ~CNotifyPump() = default;

    // The class's table; the base pump's is empty and has no base.
    virtual const NotifyMap* GetNotifyMap() const;

    // A sub-pump for the notifications of a virtual window; a name is taken once.
    bool AddVirtualWnd(const wchar_t* pName, CNotifyPump* pPump);
    bool RemoveVirtualWnd(const wchar_t* pName);
    // The sub-pumps of the notification's virtual window first, then this pump's tables from
    // the most derived class to its bases. True when a handler took it.
    bool NotifyPump(NotifyEvent& msg);

    static const NotifyMap kBaseNotifyMap;

protected:
    // This pump's tables only.
    bool LoopDispatch(NotifyEvent& msg);

private:
    CUIStringMap m_virtualWnds;
};
