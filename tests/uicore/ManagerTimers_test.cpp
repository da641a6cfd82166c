/*
 * Tests how the manager maps a control's local timer ids onto window timer ids. The fixture
 * attaches a vertical layout holding one probe control. Each test starts or stops timers through
 * the manager, then compares the manager's records from GetTimers with the fake host's native
 * timers. Firing a host timer is expected to reach the probe as an event and to reach listeners as
 * a "timer" notification.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tests/uicore/ManagerFixture.h"

namespace {

using uitest::CProbeUI;
using uitest::EventLog;

class Timers : public uitest::ManagerTest {
protected:
    // Attach runs on the finished tree, so the probe is bound to the manager before any test
    // starts a timer. Clearing the log afterwards drops whatever attaching recorded, so each test
    // sees only its own events.
    void SetUp() override {
        pRoot = new CVerticalLayoutUI;
        pProbe = new CProbeUI(&log, L"probe");
        pRoot->Add(pProbe);
        Attach(pRoot);
        log.clear();
    }
    // Scans the manager's records for the window timer id given to this control's local id. It
    // returns 0xFFFFFFFF when nothing matches, a value outside the 0..254 ids the tests expect.
    uint32_t WindowIdOf(CControlUI* pControl, uint32_t nLocalId) const {
        for (const TimerRecord& record : manager.GetTimers()) {
            if (record.pControl == pControl && record.nLocalId == nLocalId) return record.nWindowTimerId;
        }
        return 0xFFFFFFFF;
    }
    CVerticalLayoutUI* pRoot = nullptr;
    CProbeUI* pProbe = nullptr;
};

// The first id handed out is 17, and the host holds it with the requested interval of 100. Firing
// it must produce both the probe event and a notification whose wParam is the local id 5, not the
// window id.
TEST_F(Timers, FirstIdIs17AndTicksRaiseTimerNotifications)
{
    uitest::CNotifyLog notes(&log);
    manager.AddListener(&notes);
    ASSERT_TRUE(manager.StartTimer(pProbe, 5, 100));
    EXPECT_EQ(WindowIdOf(pProbe, 5), 17u);
    EXPECT_EQ(host.Timers().at(17), 100u);
    EXPECT_FALSE(manager.StartTimer(pProbe, 5, 100));  // already running
    ASSERT_TRUE(host.FireTimer(17));
    EXPECT_EQ(log, (EventLog{"probe:24", "notify probe timer"}));
    EXPECT_EQ(notes.last.wParam, 5u);
    manager.RemoveListener(&notes);
}

// After a stop, firing the old id must fail because the native timer is gone. A restart of the
// same local id gets the same window id back, now with interval 70.
TEST_F(Timers, StopThenStartReusesTheId)
{
    ASSERT_TRUE(manager.StartTimer(pProbe, 1, 50));
    const uint32_t nId = WindowIdOf(pProbe, 1);
    EXPECT_TRUE(manager.StopTimer(pProbe, 1));
    EXPECT_EQ(host.Timers().count(nId), 0u);
    EXPECT_FALSE(host.FireTimer(nId));
    EXPECT_TRUE(manager.StartTimer(pProbe, 1, 70));
    EXPECT_EQ(WindowIdOf(pProbe, 1), nId);
    EXPECT_EQ(host.Timers().at(nId), 70u);
}

// Ids start at 19 and run 19..254 (236 ids), then 0..10 and 13..16, which makes 251 ids. The 252nd
// start reaches 19 again, so 260 starts cover both the wrap and the return.
TEST_F(Timers, IdsWrapAndSkipIdsInUseAndTheWindowsOwn)
{
    ASSERT_TRUE(manager.StartTimer(pProbe, 0, 10));  // 17, kept running
    ASSERT_TRUE(manager.StartTimer(pProbe, 1, 10));  // 18, kept stopped
    ASSERT_TRUE(manager.StopTimer(pProbe, 1));
    CControlUI other;
    std::vector<uint32_t> ids;
    for (int i = 0; i < 260; ++i) {
        ASSERT_TRUE(manager.StartTimer(&other, 1, 10)) << i;
        ids.push_back(WindowIdOf(&other, 1));
        manager.StopTimers(&other);  // drops the record, so its id is free again
    }
    EXPECT_EQ(ids.front(), 19u);
    // Returns the id handed out right after the first occurrence of nId. The ids asked about sit
    // at indexes 235, 246 and 250, so index + 1 always stays inside the 260 entries.
    const auto next = [&](uint32_t nId) { return ids[static_cast<size_t>(std::find(ids.begin(), ids.end(), nId) - ids.begin()) + 1]; };
    EXPECT_EQ(next(254), 0u);   // the cycle is 0..254
    EXPECT_EQ(next(10), 13u);   // 11 and 12 are the window's own
    EXPECT_EQ(next(16), 19u);   // 17 runs, 18 is stopped but still held
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 11u), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 17u), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 18u), 0);
}

// Each start uses a new local id on the same control and is left running. Exactly 253 succeed: the
// 255 ids of the cycle minus the window's own 11 and 12. The other 47 starts must return false
// instead of searching forever.
TEST_F(Timers, AllIdsTakenFailsInsteadOfLooping)
{
    int nStarted = 0;
    for (uint32_t nLocal = 0; nLocal < 300; ++nLocal) {
        if (manager.StartTimer(pProbe, nLocal, 10)) ++nStarted;
    }
    EXPECT_EQ(nStarted, 253);
}

// When the host refuses native timers, StartTimer must fail and store no record, so no lookup can
// find a timer that will never tick.
TEST_F(Timers, FailedNativeTimerRecordsNothing)
{
    host.SetTimersFail(true);
    EXPECT_FALSE(manager.StartTimer(pProbe, 1, 10));
    EXPECT_TRUE(manager.GetTimers().empty());
}

// The probe is removed from the tree and the host is pumped. After that, the manager must hold no
// record for the probe and the native timer must be gone, so firing its id does nothing.
TEST_F(Timers, DisposedControlLosesItsTimers)
{
    ASSERT_TRUE(manager.StartTimer(pProbe, 1, 10));
    const uint32_t nId = WindowIdOf(pProbe, 1);
    pRoot->Remove(pProbe);
    host.Pump();
    EXPECT_TRUE(manager.GetTimers().empty());
    EXPECT_EQ(host.Timers().count(nId), 0u);
    EXPECT_FALSE(host.FireTimer(nId));
}

}  // namespace
