#pragma once
// A manager bound to a fake window host, and controls that record what they receive.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/FakeWindowHost.h"
#include "tests/support/ManagerSink.h"
#include "ui/controls/UIContainer.h"
#include "ui/controls/UIHorizontalLayout.h"
#include "ui/controls/UIVerticalLayout.h"
#include "ui/core/UIControl.h"
#include "ui/core/UIManager.h"

// Rectangles print as (left,top)-(right,bottom) in failures.
inline void PrintTo(const RECT& rc, std::ostream* pOut)
{
    *pOut << "(" << rc.left << "," << rc.top << ")-(" << rc.right << "," << rc.bottom << ")";
}

namespace uitest {

using testsupport::CManagerSink;

// One line per event or notification seen, such as "btn:13" or "notify btn click".
using EventLog = std::vector<std::string>;

inline std::string Narrow(const wchar_t* pText)
{
    std::string str;
    for (; pText != nullptr && *pText != L'\0'; ++pText) {
        str += static_cast<char>(*pText);
    }
    return str;
}

// A control that logs every event it gets and can be a tab stop.
class CProbeUI : public CControlUI {
public:
    CProbeUI(EventLog* pLog, const wchar_t* pName, uint32_t uFlags = 0) : m_pLog(pLog), m_uFlags(uFlags) {
        SetName(pName);
    }
    uint32_t GetBehaviourFlags() const override { return m_uFlags; }
    void HandleEvent(UIEvent& event) override {
        if (m_pLog != nullptr && event.nType != MouseMove) {
            m_pLog->push_back(Narrow(GetName()) + ":" + std::to_string(event.nType));
        }
        ++nEvents[event.nType];
        lastEvent = event;
        CControlUI::HandleEvent(event);
    }
    SIZE MeasureSize(SIZE szAvailable) override {
        lastAvailable = szAvailable;
        return bMeasured ? szMeasured : CControlUI::MeasureSize(szAvailable);
    }

    EventLog* m_pLog;
    uint32_t m_uFlags;
    int nEvents[32] = {};
    UIEvent lastEvent;
    bool bMeasured = false;
    SIZE szMeasured{};
    SIZE lastAvailable{};
};

class CNotifyLog : public INotifyUI {
public:
    explicit CNotifyLog(EventLog* pLog) : m_pLog(pLog) {}
    void Notify(NotifyEvent& msg) override {
        m_pLog->push_back("notify " + Narrow(GetNotifySenderName(msg)) + " " + Narrow(msg.strType));
        last = msg;
        if (onNotify) onNotify(msg);
    }
    EventLog* m_pLog;
    NotifyEvent last;
    std::function<void(NotifyEvent&)> onNotify;
};

class ManagerTest : public ::testing::Test {
protected:
    ManagerTest() : sink(manager) {
        host.SetSink(&sink);
        manager.BindWindow(&host, L"test");
    }
    // Attaches the root and runs the first paint (layout and "windowinit").
    void Attach(CControlUI* pRoot) {
        manager.AttachRoot(pRoot);
        host.Invalidate(host.GetClientArea());
        host.Pump();
    }

    // The host outlives the manager, as a window outlives its manager's last call.
    testsupport::CFakeWindowHost host{650, 360};
    CUIManager manager;
    CManagerSink sink;
    EventLog log;
};

}  // namespace uitest
