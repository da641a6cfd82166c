/*
 * Tests how the manager delivers notifications and when it frees controls. A synchronous
 * RaiseNotify reaches the sender's own OnNotify delegates and then every registered listener. A
 * queued RaiseNotify posts a wake-up message and delivers nothing until the host drains its posted
 * messages. Senders freed before or during delivery arrive as a null pSender. Controls removed
 * inside their own handlers stay alive until the handler returns. Every test starts from the
 * fixture's single probe, with the CNotifyLog listener registered and an empty log.
 */
#include <gtest/gtest.h>

#include "tests/uicore/ManagerFixture.h"

namespace {

using uitest::CProbeUI;
using uitest::EventLog;

class Notify : public uitest::ManagerTest {
protected:
    void SetUp() override {
        pRoot = new CVerticalLayoutUI;
        pProbe = new CProbeUI(&log, L"probe");
        pRoot->Add(pProbe);
        Attach(pRoot);
        // The listener is added after Attach, so the windowinit from the first paint never reaches
        // notes. Clearing the log also drops the probe's own lines from that paint.
        manager.AddListener(&notes);
        log.clear();
    }
    // notes is a member of this derived fixture, so it is destroyed before the base's manager;
    // removing it here leaves the manager holding no pointer to a dead listener.
    void TearDown() override { manager.RemoveListener(&notes); }
    // Counts only wake-up messages, so any other message the host has posted does not affect the
    // checks.
    size_t CountPostedWakeUps() const {
        size_t n = 0;
        for (const auto& msg : host.PostedMessages()) {
            if (msg.nMessage == CUIManager::kWakeUpMessage) ++n;
        }
        return n;
    }
    CVerticalLayoutUI* pRoot = nullptr;
    CProbeUI* pProbe = nullptr;
    uitest::CNotifyLog notes{&log};
};

TEST_F(Notify, SynchronousGoesToTheSenderFirst)
{
    bool bSenderSaw = false;
    pProbe->OnNotify.Add(CUIDelegate(&bSenderSaw, [](void* pObj, void*) {
        *static_cast<bool*>(pObj) = true;
        return true;
    }));
    manager.RaiseNotify(pProbe, L"click", 3, 4);
    EXPECT_TRUE(bSenderSaw);
    // The sender's delegate sets its flag but writes nothing to the log, so the only line is the
    // listener's.
    EXPECT_EQ(log, (EventLog{"notify probe click"}));
    EXPECT_EQ(notes.last.wParam, 3u);
    EXPECT_EQ(notes.last.lParam, 4);
}

TEST_F(Notify, QueuedRecordsCollapseUnlessRepeatsAreAllowed)
{
    struct Case {
        const char* pName;
        bool bAllowRepeat;
        EventLog expected;
        uintptr_t wLast;
    };
    const Case cases[] = {
        {"collapsed", false, {"notify probe textchanged"}, 2},
        {"repeated", true, {"notify probe textchanged", "notify probe textchanged"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        log.clear();
        // The fifth argument queues the record, which is why the log stays empty until
        // DrainPosted; the sixth chooses whether a second identical record is kept.
        manager.RaiseNotify(pProbe, L"textchanged", 1, 0, true, c.bAllowRepeat);
        manager.RaiseNotify(pProbe, L"textchanged", 2, 0, true, c.bAllowRepeat);
        EXPECT_TRUE(log.empty());
        // Both cases post a single wake-up for two records, whether or not they collapse.
        EXPECT_EQ(CountPostedWakeUps(), 1u);
        host.DrainPosted();
        EXPECT_EQ(log, c.expected);
        // In both cases the last record seen carries wParam 2, so a collapsed pair keeps the later
        // record's values.
        EXPECT_EQ(notes.last.wParam, c.wLast);
    }
}

TEST_F(Notify, QueuedRecordOfADestroyedSenderArrivesWithoutSender)
{
    manager.RaiseNotify(pProbe, L"textchanged", 0, 0, true, false);
    // With deferred deletion off, Remove frees the probe at once, before the queued record is
    // drained.
    pRoot->SetDeferredDelete(false);
    pRoot->Remove(pProbe);  // freed at once
    host.DrainPosted();
    // The double space comes from the sender's name, which is empty because the record has lost
    // its sender.
    EXPECT_EQ(log, (EventLog{"notify  textchanged"}));
    EXPECT_EQ(notes.last.pSender, nullptr);
}

TEST_F(Notify, SenderFreedByAnEarlierListenerIsClearedForTheNextOnes)
{
    pRoot->SetDeferredDelete(false);
    uitest::CNotifyLog second(&log);
    // The first listener frees the sender, and the second listener must still be called, but with
    // the pointer cleared.
    notes.onNotify = [&](NotifyEvent& msg) {
        if (msg.pSender != nullptr) pRoot->Remove(msg.pSender);
    };
    manager.AddListener(&second);
    manager.RaiseNotify(pProbe, L"click");
    EXPECT_EQ(log, (EventLog{"notify probe click", "notify  click"}));
    EXPECT_EQ(second.last.pSender, nullptr);
    manager.RemoveListener(&second);
}

TEST_F(Notify, AHandlerThatKeepsQueueingDoesNotHoldTheWakeUp)
{
    int nDelivered = 0;
    notes.onNotify = [&](NotifyEvent&) {
        ++nDelivered;
        // Every delivery queues another record, so draining could never end if a wake-up delivered
        // records queued after it.
        manager.RaiseNotify(pProbe, L"again", 0, 0, true, true);
    };
    manager.RaiseNotify(pProbe, L"again", 0, 0, true, true);
    ASSERT_EQ(host.PostedMessages().size(), 1u);
    const platform::HostMessage wakeUp = host.PostedMessages().front();
    // Sending a copy delivers it while the original stays in the posted list, which is why two
    // wake-ups are counted afterwards.
    host.SendHostMessage(wakeUp);  // one wake-up delivers what was queued before it
    EXPECT_EQ(nDelivered, 1);
    EXPECT_EQ(CountPostedWakeUps(), 2u);  // the first (still queued here) and one for the new record
    // Once the handler stops queueing, DrainPosted delivers the last record and the queue empties.
    notes.onNotify = nullptr;
    host.DrainPosted();
}

TEST_F(Notify, ListenerRemovedByAnotherIsNotCalled)
{
    uitest::CNotifyLog second(&log);
    // second was added after notes, so it would be called next; notes removes it first, and the
    // log keeps a single line.
    notes.onNotify = [&](NotifyEvent&) { manager.RemoveListener(&second); };
    manager.AddListener(&second);
    manager.RaiseNotify(pProbe, L"click");
    EXPECT_EQ(log, (EventLog{"notify probe click"}));
}

TEST_F(Notify, VirtualWindowNameComesFromTheAncestors)
{
    // The attribute is set on the root, not the probe, so the name must be found by walking up
    // from the sender.
    pRoot->ApplyAttribute(L"virtualwnd", L"page");
    manager.RaiseNotify(pProbe, L"click");
    EXPECT_EQ(notes.last.strVirtualWnd, L"page");
}

// Deferred disposal: controls removed or replaced from inside their own handlers live until
// the handler has returned.
class Disposal : public Notify {};

TEST_F(Disposal, SenderRemovedFromItsOwnClickHandler)
{
    bool bDestroyed = false;
    pProbe->OnDestroy.Add(CUIDelegate(&bDestroyed, [](void* pObj, void*) {
        *static_cast<bool*>(pObj) = true;
        return true;
    }));
    // Deferred deletion is on by default here, so Remove only detaches the probe and leaves it
    // alive until the posted messages are drained.
    notes.onNotify = [&](NotifyEvent& msg) {
        pRoot->Remove(msg.pSender);
        // Still usable for the rest of the handler.
        EXPECT_EQ(msg.pSender->GetName(), L"probe");
    };
    manager.RaiseNotify(pProbe, L"click");
    EXPECT_FALSE(bDestroyed);
    EXPECT_EQ(pRoot->GetCount(), 0);
    // Lookup by name still finds the detached probe; its name is dropped only when it is freed on
    // drain.
    EXPECT_EQ(manager.FindByName(L"probe"), pProbe);  // forgotten only when freed
    host.DrainPosted();
    EXPECT_TRUE(bDestroyed);
    EXPECT_EQ(manager.FindByName(L"probe"), nullptr);
}

TEST_F(Disposal, ControlRemovedWhilePressedAndHovered)
{
    host.MouseMove(10, 10);
    host.ButtonDown(10, 10);
    ASSERT_EQ(manager.GetPressed(), pProbe);
    // The ButtonUp delegate removes the probe while the manager still records it as pressed and
    // hovered.
    pProbe->OnEvent.Add(CUIDelegate(pRoot, [](void* pObj, void* pParam) {
        auto* pEvent = static_cast<UIEvent*>(pParam);
        if (pEvent->nType == ButtonUp) static_cast<CContainerUI*>(pObj)->RemoveAll();
        return true;
    }));
    host.ButtonUp(10, 10);
    host.MouseMove(12, 12);
    host.Pump();
    // After the removal the manager keeps no pointer to the freed probe: pressed is cleared, hover
    // falls back to the root under the pointer, and there is no focus.
    EXPECT_EQ(manager.GetPressed(), nullptr);
    EXPECT_EQ(manager.GetHover(), pRoot);
    EXPECT_EQ(manager.GetFocus(), nullptr);
}

TEST_F(Disposal, CoverReplacedFromItsOwnHandlerIsFreedLater)
{
    auto* pCover = new CContainerUI;
    pProbe->SetCover(pCover);
    // The pump lays out the new cover so that it occupies the probe's area and receives the press.
    host.Pump();
    bool bDestroyed = false;
    pCover->OnDestroy.Add(CUIDelegate(&bDestroyed, [](void* pObj, void*) {
        *static_cast<bool*>(pObj) = true;
        return true;
    }));
    pCover->OnEvent.Add(CUIDelegate(pProbe, [](void* pObj, void* pParam) {
        if (static_cast<UIEvent*>(pParam)->nType == ButtonDown) {
            static_cast<CControlUI*>(pObj)->SetCover(new CContainerUI);
        }
        return true;
    }));
    host.ButtonDown(10, 10);  // the cover lies over the probe and gets the press
    EXPECT_NE(pProbe->GetCover(), pCover);
    // The old cover is destroyed once its handler has returned, before ButtonDown returns.
    EXPECT_TRUE(bDestroyed);
    EXPECT_FALSE(host.Captured());  // the pressed control is gone, and so is the capture
    host.ButtonUp(10, 10);
}

TEST_F(Disposal, RootReplacedFromANotification)
{
    auto* pNewRoot = new CVerticalLayoutUI;
    auto* pNewProbe = new CProbeUI(&log, L"next");
    pNewRoot->Add(pNewProbe);
    bool bReplaced = false;
    notes.onNotify = [&](NotifyEvent& msg) {
        // The flag limits the replacement to one call, so the new root is never attached a second
        // time.
        if (msg.strType == L"click" && !bReplaced) {
            bReplaced = true;
            manager.AttachRoot(pNewRoot);
        }
    };
    manager.RaiseNotify(pProbe, L"click");
    manager.InvalidateAll();
    host.Pump();
    EXPECT_EQ(manager.GetRoot(), pNewRoot);
    EXPECT_EQ(manager.FindByName(L"probe"), nullptr);
    EXPECT_EQ(manager.FindByName(L"next"), pNewProbe);
    // The new root is laid out on the next paint, giving its only child the full client width of
    // 650.
    EXPECT_EQ(pNewProbe->GetWidth(), 650);
}

}  // namespace
