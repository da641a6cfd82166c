// The notification pump: tables walked from the most derived class to the bases, a named
// entry before the catch-all, sub-pumps of virtual windows first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/uicore/ManagerFixture.h"
#include "ui/core/NotifyPump.h"
#include "ui/core/UIControl.h"

namespace {

using uitest::Narrow;

// Something before the pump in the base list, so handlers need the pointer adjusted.
struct CPadding {
    virtual ~CPadding() = default;
    // OnInstall prints this field. The case named_entry_wins ends in 7 only if the handler runs
    // with the this pointer adjusted past CPadding.
    int nPadding = 7;
};

// Both entries leave the sender name empty, so this table catches every click and every timer
// whatever the sender is called. It chains to kBaseNotifyMap.
class CBasePump : public CNotifyPump {
public:
    const NotifyMap* GetNotifyMap() const override { return &Map(); }
    static const NotifyMap& Map()
    {
        static const NotifyMapEntry entries[] = {
            NotifyOnEvent<CBasePump, &CBasePump::OnAnyClick>(L"click", L""),
            NotifyOnEvent<CBasePump, &CBasePump::OnTimer>(L"timer", L""),
            kNotifyMapEnd,
        };
        // The map is a function-local static, so each call returns the same object. CWindowPump's
        // map can therefore point at it as its base.
        static const NotifyMap map{&CNotifyPump::kBaseNotifyMap, entries};
        return map;
    }
    void OnAnyClick(NotifyEvent& msg) { seen.push_back("base click " + Narrow(GetNotifySenderName(msg))); }
    void OnTimer(NotifyEvent&) { seen.push_back("base timer"); }
    std::vector<std::string> seen;
};

// CPadding comes first, so the CBasePump subobject is not at offset zero. The table puts two click
// catch-alls around a named entry. Per the cases, the named entry beats both catch-alls, and for
// any other sender only the later catch-all runs.
class CWindowPump : public CPadding, public CBasePump {
public:
    // bSkipBase is read on every call, so setting it after construction takes effect. With it set,
    // the chain goes straight to kBaseNotifyMap, and derived_may_skip_its_base expects a timer to
    // go unhandled.
    const NotifyMap* GetNotifyMap() const override { return bSkipBase ? &MapWithoutBase() : &Map(); }
    // Both maps share these entries and differ only in their base link.
    static const NotifyMapEntry* Entries()
    {
        static const NotifyMapEntry entries[] = {
            NotifyOnEvent<CWindowPump, &CWindowPump::OnFirstCatchAll>(L"click", L""),
            NotifyOnParams<CWindowPump, &CWindowPump::OnInstall>(L"click", L"btn_install"),
            NotifyOnEvent<CWindowPump, &CWindowPump::OnLastCatchAll>(L"click", L""),
            NotifyOnParams<CWindowPump, &CWindowPump::OnTab>(L"tabselect", L"switch"),
            kNotifyMapEnd,
        };
        return entries;
    }
    static const NotifyMap& Map()
    {
        static const NotifyMap map{&CBasePump::Map(), Entries()};
        return map;
    }
    static const NotifyMap& MapWithoutBase()
    {
        static const NotifyMap map{&CNotifyPump::kBaseNotifyMap, Entries()};
        return map;
    }
    void OnFirstCatchAll(NotifyEvent&) { seen.push_back("first catch-all"); }
    void OnLastCatchAll(NotifyEvent& msg) { seen.push_back("last catch-all " + Narrow(GetNotifySenderName(msg))); }
    // This is the NotifyOnParams form, so the handler gets wParam and lParam instead of the event.
    void OnInstall(uintptr_t wParam, intptr_t lParam)
    {
        seen.push_back("install " + std::to_string(wParam) + " " + std::to_string(lParam) + " " +
                       std::to_string(nPadding));
    }
    void OnTab(uintptr_t wParam, intptr_t lParam)
    {
        seen.push_back("tab " + std::to_string(wParam) + "/" + std::to_string(lParam));
    }
    bool bSkipBase = false;
};

// A null pSender means the event has no sender. pVirtualWnd names the sub-pump to try first. pSeen
// is the main pump's lines followed by the sub-pump's lines, each prefixed "sub ".
struct PumpCase {
    const char* pName;
    const wchar_t* pType;
    const wchar_t* pSender;
    const wchar_t* pVirtualWnd;
    bool bSkipBase;
    bool bHandled;
    const char* pSeen;
};

// In virtual_window_first, "PAGE" reaches the sub-pump registered as "page", so virtual window
// names are matched regardless of case, unlike types and sender names. In
// sub_pump_not_handling_falls_back, the sub-pump has no tabselect entry, so the main pump handles
// the event.
const PumpCase kCases[] = {
    {"named_entry_wins", L"click", L"btn_install", L"", false, true, "install 3 4 7"},
    {"last_catch_all_for_others", L"click", L"closebtn", L"", false, true, "last catch-all closebtn"},
    {"destroyed_sender_takes_catch_all", L"click", nullptr, L"", false, true, "last catch-all "},
    {"base_table_when_derived_has_none", L"timer", L"x", L"", false, true, "base timer"},
    {"derived_may_skip_its_base", L"timer", L"x", L"", true, false, ""},
    {"names_are_case_sensitive", L"tabselect", L"SWITCH", L"", false, false, ""},
    {"types_are_case_sensitive", L"Click", L"btn_install", L"", false, false, ""},
    {"params_form", L"tabselect", L"switch", L"", false, true, "tab 3/4"},
    {"virtual_window_first", L"click", L"btn_install", L"PAGE", false, true, "sub click btn_install"},
    {"unknown_virtual_window_falls_back", L"click", L"btn_install", L"other", false, true, "install 3 4 7"},
    {"sub_pump_not_handling_falls_back", L"tabselect", L"switch", L"page", false, true, "tab 3/4"},
};

class NotifyPumpTable : public ::testing::TestWithParam<PumpCase> {};

TEST_P(NotifyPumpTable, Dispatches)
{
    const PumpCase& c = GetParam();
    CWindowPump pump;
    pump.bSkipBase = c.bSkipBase;
    CBasePump sub;
    // A second registration under the same name must be refused, so every case also checks
    // duplicate registration.
    ASSERT_TRUE(pump.AddVirtualWnd(L"page", &sub));
    EXPECT_FALSE(pump.AddVirtualWnd(L"page", &sub));
    CControlUI sender;
    if (c.pSender != nullptr) sender.SetName(c.pSender);
    NotifyEvent msg;
    msg.strType = c.pType;
    msg.strVirtualWnd = c.pVirtualWnd;
    // With no sender, the event carries null. destroyed_sender_takes_catch_all expects the
    // catch-all to run and to print an empty name.
    msg.pSender = c.pSender != nullptr ? &sender : nullptr;
    msg.wParam = 3;
    msg.lParam = 4;
    EXPECT_EQ(pump.NotifyPump(msg), c.bHandled);
    std::string strSeen;
    for (const std::string& s : pump.seen) strSeen += s;
    // Every CBasePump line starts with the five characters "base ". substr(5) strips them, so
    // "base click btn_install" becomes "sub click btn_install".
    for (const std::string& s : sub.seen) strSeen += "sub " + s.substr(5);
    EXPECT_EQ(strSeen, c.pSeen);
}

INSTANTIATE_TEST_SUITE_P(Cases, NotifyPumpTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.pName); });

// Registration refuses an empty name or a null pump. Once "page" is removed, an event aimed at it
// is handled by the main pump, where CBasePump's timer handler runs and the sub-pump sees nothing.
TEST(NotifyPump, VirtualWindowsCanBeRemoved)
{
    CWindowPump pump;
    CBasePump sub;
    EXPECT_FALSE(pump.AddVirtualWnd(L"", &sub));
    EXPECT_FALSE(pump.AddVirtualWnd(L"page", nullptr));
    ASSERT_TRUE(pump.AddVirtualWnd(L"page", &sub));
    EXPECT_TRUE(pump.RemoveVirtualWnd(L"page"));
    EXPECT_FALSE(pump.RemoveVirtualWnd(L"page"));
    NotifyEvent msg;
    msg.strType = L"timer";
    msg.strVirtualWnd = L"page";
    EXPECT_TRUE(pump.NotifyPump(msg));
    EXPECT_TRUE(sub.seen.empty());
    EXPECT_EQ(pump.seen, (std::vector<std::string>{"base timer"}));
}

}  // namespace
