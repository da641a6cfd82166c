/*
 * Tests how the manager routes host input to controls. It covers hover enter and leave, leaving
 * the window, capture during a press, focus by click and Tab, disabled and hidden controls, and
 * key, character and wheel routing. It also covers hit testing through insets and floating
 * children, cursor queries, tooltips, closing the window and messages sent before binding.
 * AttachTwo builds two probes side by side whose logged events show the order of delivery.
 * Translate sends key messages through the static TranslateForAll, which routes Tab and Shift+Tab.
 */
#include <gtest/gtest.h>

#include "tests/uicore/ManagerFixture.h"

namespace {

using uitest::CProbeUI;
using uitest::EventLog;

class Routing : public uitest::ManagerTest {
protected:
    // Two probes side by side: a over x 0..324, b over 325..649.
    void AttachTwo(uint32_t uFlags = 0) {
        auto* pRoot = new CHorizontalLayoutUI;
        pA = new CProbeUI(&log, L"a", uFlags);
        pB = new CProbeUI(&log, L"b", uFlags);
        pRoot->Add(pA);
        pRoot->Add(pB);
        Attach(pRoot);
        log.clear();
    }
    // The copy gets the fixture's host as pHost, because the static TranslateForAll receives
    // nothing but the message.
    bool Translate(const platform::HostMessage& msgIn) {
        platform::HostMessage msg = msgIn;
        msg.pHost = &host;
        return CUIManager::TranslateForAll(msg);
    }
    CProbeUI* pA = nullptr;
    CProbeUI* pB = nullptr;
};

TEST_F(Routing, LeaveComesBeforeEnter)
{
    AttachTwo();
    host.MouseMove(10, 10);
    host.MouseMove(20, 10);
    host.MouseMove(400, 10);
    // Moves within a add no lines, since CProbeUI does not log MouseMove; crossing into b logs a's
    // line before b's.
    EXPECT_EQ(log, (EventLog{"a:11", "a:10", "b:11"}));
    EXPECT_EQ(manager.GetHover(), pB);
    EXPECT_EQ(pB->nEvents[MouseMove], 1);
    // Only one tracking request is made across all three moves.
    EXPECT_EQ(host.TrackRequests(), 1);
}

TEST_F(Routing, LeavingTheWindowEndsTheHover)
{
    AttachTwo();
    host.MouseMove(400, 10);
    log.clear();
    // The pointer is reported outside the client area, so the Leave ends the hover and the stored
    // mouse position is reset to x = -1.
    host.SetPointer(false, POINT{-5, -5});
    host.Leave();
    EXPECT_EQ(log, (EventLog{"b:10"}));
    EXPECT_EQ(manager.GetHover(), nullptr);
    EXPECT_EQ(manager.GetMousePos().x, -1);
}

TEST_F(Routing, LeaveWithThePointerStillInsideIsNotALeave)
{
    AttachTwo();
    host.MouseMove(400, 10);
    log.clear();
    // The host still reports the pointer inside the window, so this Leave changes neither the log
    // nor the hover.
    host.SetPointer(true, POINT{410, 12});
    host.Leave();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager.GetHover(), pB);
}

TEST_F(Routing, CapturedButtonUpOutsideGoesToThePressedControl)
{
    AttachTwo();
    host.ButtonDown(10, 10);
    EXPECT_TRUE(host.Captured());
    EXPECT_EQ(manager.GetPressed(), pA);
    host.MouseMove(400, 10);
    // While the button is held, a move over b is still delivered to the pressed control a.
    EXPECT_EQ(pA->nEvents[MouseMove], 1);
    EXPECT_EQ(pB->nEvents[MouseEnter], 0);  // no hover change while captured
    host.ButtonUp(400, 10);
    EXPECT_FALSE(host.Captured());
    EXPECT_EQ(pA->nEvents[ButtonUp], 1);
    EXPECT_EQ(pB->nEvents[ButtonUp], 0);
    // The ButtonUp keeps its real position of x = 400, even though that point lies over b.
    EXPECT_EQ(pA->lastEvent.ptMouse.x, 400);
}

TEST_F(Routing, ClickFocusesAndTabMovesTheFocus)
{
    AttachTwo(kBehaviourTabStop);
    uitest::CNotifyLog notes(&log);
    manager.AddListener(&notes);
    host.ButtonDown(10, 10);
    host.ButtonUp(10, 10);
    EXPECT_EQ(manager.GetFocus(), pA);
    EXPECT_TRUE(pA->IsFocused());
    EXPECT_GE(host.FocusRequests(), 1);
    // Focus gained through the mouse leaves focus cues off; the Tab below turns them on.
    EXPECT_FALSE(manager.ShowsFocusCues());  // worked with the mouse: no focus marks
    log.clear();

    EXPECT_TRUE(Translate(platform::MakeKeyMessage(platform::kMsgKeyDown, platform::kKeyTab, 0)));
    EXPECT_EQ(manager.GetFocus(), pB);
    // The old control loses focus and is notified before the new control gains focus and is
    // notified.
    EXPECT_EQ(log, (EventLog{"a:20", "notify a killfocus", "b:21", "notify b setfocus"}));
    EXPECT_EQ(pB->lastEvent.pSender, pA);  // the other control
    EXPECT_TRUE(manager.ShowsFocusCues());
    // Forward from the last tab stop wraps to the first.
    EXPECT_TRUE(Translate(platform::MakeKeyMessage(platform::kMsgKeyDown, platform::kKeyTab, 0)));
    EXPECT_EQ(manager.GetFocus(), pA);
    // Shift+Tab from the first goes to the last.
    EXPECT_TRUE(Translate(
        platform::MakeKeyMessage(platform::kMsgKeyDown, platform::kKeyTab, platform::kKeyStateShift)));
    EXPECT_EQ(manager.GetFocus(), pB);
    manager.RemoveListener(&notes);
}

TEST_F(Routing, DisabledControlsGetEventsButNoFocus)
{
    AttachTwo(kBehaviourTabStop);
    pB->SetEnabled(false);
    host.ButtonDown(400, 10);
    host.ButtonUp(400, 10);
    // A disabled control still receives the press but never takes focus.
    EXPECT_EQ(pB->nEvents[ButtonDown], 1);
    EXPECT_EQ(manager.GetFocus(), nullptr);
    // The tab order skips it.
    manager.FocusControl(pA);
    // With b disabled, Tab from a finds no other tab stop and wraps back to a.
    EXPECT_TRUE(Translate(platform::MakeKeyMessage(platform::kMsgKeyDown, platform::kKeyTab, 0)));
    EXPECT_EQ(manager.GetFocus(), pA);
}

TEST_F(Routing, HidingTheFocusedControlClearsTheFocus)
{
    AttachTwo(kBehaviourTabStop);
    manager.FocusControl(pB);
    ASSERT_EQ(manager.GetFocus(), pB);
    pB->SetVisible(false);
    // Hiding the focused control clears the manager's focus and the control's focused state.
    EXPECT_EQ(manager.GetFocus(), nullptr);
    EXPECT_FALSE(pB->IsFocused());
}

TEST_F(Routing, KeysGoToTheFocusAndKeyUpToTheKeyControl)
{
    AttachTwo(kBehaviourTabStop);
    manager.FocusControl(pA);
    host.KeyDown('X');
    manager.FocusControl(pB);
    // The key-up goes to the control that received the key-down, even though focus has since moved
    // to b.
    host.KeyUp('X');
    host.Char(U'\U0001F600');
    EXPECT_EQ(pA->nEvents[KeyDown], 1);
    EXPECT_EQ(pA->nEvents[KeyUp], 1);
    EXPECT_EQ(pB->nEvents[CharInput], 1);
    // The character is a code point above 0xFFFF; the test expects it after the same cast to
    // wchar_t.
    EXPECT_EQ(pB->lastEvent.chKey, static_cast<wchar_t>(0x1F600));
}

TEST_F(Routing, WheelDirectionAndFollowUpMove)
{
    AttachTwo();
    host.Wheel(10, 10, -120);
    EXPECT_EQ(pA->nEvents[ScrollWheel], 1);
    // The last event a sees is the MouseMove that follows each wheel step, not the wheel itself.
    EXPECT_EQ(pA->lastEvent.nType, MouseMove);  // the wheel is followed by a move at the point
    host.Wheel(10, 10, 120);
    EXPECT_EQ(pA->nEvents[ScrollWheel], 2);
}

TEST_F(Routing, WheelDirectionValues)
{
    AttachTwo();
    struct Case {
        const char* pName;
        int nDelta;
        uintptr_t wExpected;
    };
    const Case cases[] = {{"towards the user", -120, 1}, {"away from the user", 120, 0}, {"zero", 0, 0}};
    UIEvent seen;
    pA->OnEvent.Add(CUIDelegate(&seen, [](void* pObj, void* pParam) {
        auto* pEvent = static_cast<UIEvent*>(pParam);
        if (pEvent->nType == ScrollWheel) *static_cast<UIEvent*>(pObj) = *pEvent;
        return true;
    }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        // Resetting wParam to 99 before each step makes a missing ScrollWheel event show up as a
        // failure.
        seen.wParam = 99;
        host.Wheel(10, 10, c.nDelta);
        // A negative delta maps to 1, and a positive or zero delta maps to 0.
        EXPECT_EQ(seen.wParam, c.wExpected);
    }
}

TEST_F(Routing, HitTestHonoursTheContentRectAndMouseChild)
{
    auto* pRoot = new CContainerUI;
    pRoot->SetInset(RECT{20, 20, 20, 20});
    auto* pWide = new CProbeUI(&log, L"wide");
    pWide->SetMinWidth(1000);  // reaches into the right inset
    auto* pFloat = new CProbeUI(&log, L"float");
    pFloat->ApplyAttribute(L"float", L"true");
    pFloat->ApplyAttribute(L"pos", L"0,0,10,10");
    pRoot->Add(pWide);
    pRoot->Add(pFloat);
    Attach(pRoot);
    struct Case {
        const char* pName;
        POINT pt;
        CControlUI* pExpected;
    };
    // The root's content is inset 20 on every side, so x = 640 lies in the right inset. The wide
    // child reaches that far, yet the hit goes to the root; a floating child placed in the inset
    // is still hit.
    const Case cases[] = {
        {"inside the content", POINT{100, 100}, pWide},
        {"child rectangle in the inset", POINT{640, 100}, pRoot},
        {"floating child in the inset", POINT{5, 5}, pFloat},
        {"outside the window", POINT{700, 100}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        EXPECT_EQ(manager.FindAtPoint(c.pt), c.pExpected);
    }
    // With child mouse input off, the root answers for its children. With its own mouse input off
    // as well, nothing is found.
    pRoot->SetChildMouseEnabled(false);
    EXPECT_EQ(manager.FindAtPoint(POINT{100, 100}), pRoot);
    EXPECT_EQ(manager.FindAtPoint(POINT{5, 5}), pRoot);
    pRoot->SetMouseEnabled(false);
    EXPECT_EQ(manager.FindAtPoint(POINT{100, 100}), nullptr);
}

TEST_F(Routing, CursorQueryOnlyForControlsThatAsk)
{
    auto* pRoot = new CVerticalLayoutUI;
    auto* pPanel = new CVerticalLayoutUI;
    pPanel->ApplyAttribute(L"sepheight", L"4");
    pPanel->SetFixedHeight(100);
    pRoot->Add(pPanel);
    Attach(pRoot);
    // The panel is 100 high with a 4-pixel separator, so y = 98 falls within its last 4 rows (96
    // to 99) and gets the north-south sizing cursor.
    host.SetPointer(true, POINT{10, 98});
    host.Deliver(platform::MakeAppMessage(platform::kMsgSetCursor, 0, platform::kHitClient));
    EXPECT_EQ(host.Cursor(), platform::HostCursor::kSizeNS);
    host.SetPointer(true, POINT{10, 200});
    host.Deliver(platform::MakeAppMessage(platform::kMsgSetCursor, 0, platform::kHitClient));
    EXPECT_EQ(host.Cursor(), platform::HostCursor::kArrow);  // the host's default
}

TEST_F(Routing, TooltipOnHover)
{
    AttachTwo();
    pB->SetTooltip(L"first<n>second");
    host.MouseMove(400, 10);
    host.Hover(400, 10);
    EXPECT_EQ(pB->nEvents[MouseHover], 1);
    EXPECT_TRUE(host.TooltipShown());
    // The tooltip's <n> marker becomes a line break, and moving to another control hides the
    // tooltip.
    EXPECT_EQ(host.TooltipText(), L"first\r\nsecond");
    host.MouseMove(10, 10);
    EXPECT_FALSE(host.TooltipShown());
}

TEST_F(Routing, CloseSendsLeaveAndButtonUp)
{
    AttachTwo(kBehaviourTabStop);
    host.MouseMove(10, 10);
    host.ButtonDown(10, 10);
    log.clear();
    host.Deliver(platform::MakeAppMessage(platform::kMsgClose, 0, 0));
    // Closing while hovering and pressing a delivers three events to a, in this order, before the
    // window is destroyed.
    EXPECT_EQ(log, (EventLog{"a:10", "a:14", "a:20"}));
    EXPECT_TRUE(host.Destroyed());
}

TEST_F(Routing, MessagesBeforeBindingAreNotHandled)
{
    CUIManager unbound;
    intptr_t lResult = 0;
    // A manager with no bound window declines even a paint message.
    EXPECT_FALSE(unbound.HandleWindowMessage(platform::MakePaintMessage(RECT{0, 0, 10, 10}), lResult));
}

}  // namespace
