// The window base on a fake host: creation, message routing, the emulated frame (hit testing,
// size limits, round corners, system commands and buttons), Enter/Escape and the modal loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "tests/support/FakeWindowHost.h"
#include "ui/core/UIControl.h"
#include "ui/core/WindowImplBase.h"

using namespace platform;
using testsupport::CFakeWindowHost;

namespace {

// Caption band 30 high: a label, then the two system buttons, then empty band (the layouts take
// no mouse, so nothing is found there).
constexpr const wchar_t* kSkin =
    L"<Window size=\"400,300\" caption=\"0,0,0,30\" sizebox=\"4,4,4,4\" roundcorner=\"%ROUND%\" "
    L"mininfo=\"200,150\">"
    L"<VerticalLayout mouse=\"false\">"
    L"<HorizontalLayout height=\"30\" mouse=\"false\">"
    L"<Label name=\"title\" text=\"Title\" width=\"100\"/>"
    L"<Button name=\"minbtn\" width=\"30\"/>"
    L"<Button name=\"closebtn\" width=\"30\"/>"
    L"<Button name=\"maxbtn\" width=\"30\"/>"
    L"<Button name=\"restorebtn\" width=\"30\" visible=\"false\"/>"
    L"<Text name=\"link\" text=\"link\" width=\"30\"/>"
    L"</HorizontalLayout>"
    L"<Control name=\"body\"/>"
    L"</VerticalLayout>"
    L"</Window>";

// Substitutes the round-corner value into the skin. 7 is the length of "%ROUND%", which must be
// present or replace throws std::out_of_range.
std::wstring SkinWithRoundCorner(const wchar_t* pRound)
{
    std::wstring strSkin = kSkin;
    strSkin.replace(strSkin.find(L"%ROUND%"), 7, pRound);
    return strSkin;
}

class CScriptedLoop;

// The fake host with the state the frame looks at, and posts that may go to a scripted loop.
class CTestHost : public CFakeWindowHost {
public:
    // Fixes the client size at 400 by 300, matching the skin's size attribute.
    CTestHost() : CFakeWindowHost(400, 300) {}

    bool IsMaximized() const override { return m_bMaximized; }
    bool IsMinimized() const override { return m_bMinimized; }
    // Records every show command and tracks the maximized and minimized flags. Restore clears only
    // the maximized flag.
    void Show(HostShowCommand command) override
    {
        shows.push_back(command);
        if (command == HostShowCommand::kMaximize) m_bMaximized = true;
        if (command == HostShowCommand::kRestore) m_bMaximized = false;
        if (command == HostShowCommand::kMinimize) m_bMinimized = true;
    }
    // Counts shape requests so tests can check whether round corners reshaped the window.
    void SetShape(const RECT* pSpans, size_t nCount) override
    {
        ++nShapeCalls;
        CFakeWindowHost::SetShape(pSpans, nCount);
    }
    void EnableInput(bool bEnable) override { inputStates.push_back(bEnable); }
    // With a scripted loop bound, posts go onto that loop's queue instead of the fake host's own
    // list.
    bool PostHostMessage(uint32_t nMessage, uintptr_t wParam, intptr_t lParam) override;
    void SetMaximized(bool bMaximized) { m_bMaximized = bMaximized; }
    RECT GetWindowArea() const override { return rcWindow; }
    void SetWindowArea(const RECT& rc) override { rcWindow = rc; }

    // Window area at 100,100 with size 400 by 300. HitTestAt's screen offset of +100 matches this
    // origin.
    RECT rcWindow{100, 100, 500, 400};

    std::vector<HostShowCommand> shows;
    std::vector<bool> inputStates;
    int nShapeCalls = 0;
    CScriptedLoop* pLoop = nullptr;

private:
    bool m_bMaximized = false;
    bool m_bMinimized = false;
};

// A message loop fed by the test; posts of hosts bound to it join its queue.
class CScriptedLoop : public IMessageLoop {
public:
    void Push(const HostMessage& msg) { queue.push_back(msg); }
    // An empty queue sets bRanDry and hands out a quit message while returning false, so a loop
    // that runs out of input ends as if quit. A queued quit also returns false, and its wParam
    // carries the exit code.
    bool GetNextMessage(HostMessage& msg) override
    {
        if (queue.empty()) {
            bRanDry = true;
            msg = MakeAppMessage(kMsgQuit, 0, 0);
            return false;
        }
        msg = queue.front();
        queue.pop_front();
        if (msg.nMessage == kMsgQuit) {
            return false;
        }
        return true;
    }
    void DispatchHostMessage(const HostMessage& msg) override
    {
        dispatched.push_back(msg.nMessage);
        // The cast requires every dispatched message to carry a fake host in pHost; posts made by
        // CTestHost set it before queuing.
        static_cast<CFakeWindowHost*>(msg.pHost)->Deliver(msg);
    }
    void PostQuit(int nExitCode) override { quitCodes.push_back(nExitCode); }

    std::deque<HostMessage> queue;
    std::vector<uint32_t> dispatched;
    std::vector<int> quitCodes;
    bool bRanDry = false;
};

bool CTestHost::PostHostMessage(uint32_t nMessage, uintptr_t wParam, intptr_t lParam)
{
    if (pLoop == nullptr) {
        return CFakeWindowHost::PostHostMessage(nMessage, wParam, lParam);
    }
    // Once the host has been destroyed, a post is refused instead of being queued.
    if (!Exists()) {
        return false;
    }
    HostMessage msg = MakeAppMessage(nMessage, wParam, lParam);
    msg.pHost = this;
    pLoop->Push(msg);
    return true;
}

class CTestWindow : public WindowImplBase {
public:
    explicit CTestWindow(std::wstring strSkin = SkinWithRoundCorner(L"0,0")) : m_strSkin(std::move(strSkin)) {}

    CTestHost* pHost = nullptr;
    CScriptedLoop* pLoop = nullptr;
    int nSkinReady = 0;
    int nGone = 0;
    std::vector<uintptr_t> closes;
    std::vector<uint32_t> seen;

protected:
    const wchar_t* ClassName() const override { return L"TestFrame"; }
    CUIString SkinFolder() const override { return CUIString(); }
    CUIString SkinFile() const override { return CUIString(m_strSkin.c_str()); }
    void OnSkinReady() override { ++nSkinReady; }
    // Records the close code and leaves the message unhandled, so the base class's default close,
    // which destroys the window, still runs.
    intptr_t OnWmClose(const HostMessage& msg, bool& bHandled) override
    {
        closes.push_back(msg.wParam);
        bHandled = false;
        return 0;
    }
    // Records each message routed here and passes it on, so the manager still processes it.
    intptr_t OnOtherMessage(const HostMessage& msg, bool& bHandled) override
    {
        seen.push_back(msg.nMessage);
        bHandled = false;
        return 0;
    }
    void OnWindowGone(IWindowHost* pWindow) override
    {
        ++nGone;
        WindowImplBase::OnWindowGone(pWindow);
    }
    // Stands in for real window creation. The loop pointer is copied from the window, so pLoop
    // must be set before Create. NcCreate and Create are delivered in that order, and −1 from
    // Create makes creation fail with nullptr.
    std::unique_ptr<IWindowHost> MakeHost(const HostWindowParams&) override
    {
        auto pNew = std::make_unique<CTestHost>();
        pHost = pNew.get();
        pHost->pLoop = pLoop;
        pHost->SetSink(this);
        pHost->Deliver(MakeAppMessage(kMsgNcCreate, 0, 0));
        if (pHost->Deliver(MakeAppMessage(kMsgCreate, 0, 0)) == -1) {
            return nullptr;
        }
        return pNew;
    }

private:
    std::wstring m_strSkin;
};

// Includes the caption style. The creation test expects the base class to strip it and add
// clip-children.
constexpr uint32_t kStyle = kWindowStylePopup | kWindowStyleCaption | kWindowStyleSysMenu;

HostMessage HitTestAt(int x, int y)
{
    // The client point is (x, y) and the screen point is shifted by 100 on both axes.
    HostMessage msg = MakeMouseMessage(kMsgNcHitTest, POINT{x, y}, POINT{x + 100, y + 100}, 0);
    return msg;
}

intptr_t HitTest(CTestWindow& window, int x, int y)
{
    return window.pHost->SendHostMessage(HitTestAt(x, y));
}

}  // namespace

TEST(WindowImplBase, CreationLoadsTheSkinAndPaintsIt)
{
    CTestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", kStyle, 0), nullptr);
    EXPECT_EQ(window.GetHost(), window.pHost);
    ASSERT_NE(window.GetManager().GetRoot(), nullptr);
    EXPECT_NE(window.GetManager().FindByName(L"closebtn"), nullptr);
    EXPECT_EQ(window.nSkinReady, 1);
    // The base class drops the caption style and adds clip-children. The pending area takes its
    // 400 by 300 size from the skin.
    EXPECT_EQ(window.GetStyle() & kWindowStyleCaption, 0u);
    EXPECT_NE(window.GetStyle() & kWindowStyleClipChildren, 0u);
    const RECT rcPending = window.pHost->PendingArea();
    EXPECT_EQ(rcPending.right - rcPending.left, 400);
    EXPECT_EQ(rcPending.bottom - rcPending.top, 300);
    // Only after a pump is something presented, so painting is deferred until the host processes
    // its queue.
    window.pHost->Pump();
    EXPECT_FALSE(window.pHost->Presented().empty());
}

TEST(WindowImplBase, HitTesting)
{
    struct Case {
        const char* pName;
        int x;
        int y;
        intptr_t nExpected;
    };
    // The size box is 4 on every side of 400 by 300, and the caption is 30 high. Along the caption
    // band: label 0..100, min 100..130, close 130..160, max 160..190, text 190..220 (restore is
    // hidden). Only the label counts as caption; the buttons, the text and the empty band are
    // client.
    const Case kCases[] = {
        {"top-left corner", 2, 2, kHitTopLeft},
        {"top edge", 200, 2, kHitTop},
        {"top-right corner", 398, 2, kHitTopRight},
        {"left edge", 2, 150, kHitLeft},
        {"right edge", 398, 150, kHitRight},
        {"bottom-left corner", 2, 298, kHitBottomLeft},
        {"bottom edge", 200, 298, kHitBottom},
        {"bottom-right corner", 398, 298, kHitBottomRight},
        {"caption over a label", 50, 15, kHitCaption},
        {"caption over a button", 145, 15, kHitClient},
        {"caption over a text", 205, 15, kHitClient},
        {"caption outside every control", 350, 15, kHitClient},
        {"below the caption", 200, 100, kHitClient},
    };
    CTestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", kStyle, 0), nullptr);
    window.pHost->Pump();
    for (const Case& c : kCases) {
        EXPECT_EQ(HitTest(window, c.x, c.y), c.nExpected) << c.pName;
    }
}

TEST(WindowImplBase, MaximisedWindowSkipsTheSizeBox)
{
    CTestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", kStyle, 0), nullptr);
    window.pHost->Pump();
    window.pHost->SetMaximized(true);
    // When maximized, the size box is skipped: (2, 2) falls in the caption band, and the edges and
    // corners below it are client.
    EXPECT_EQ(HitTest(window, 2, 2), kHitCaption);
    EXPECT_EQ(HitTest(window, 2, 150), kHitClient);
    EXPECT_EQ(HitTest(window, 398, 298), kHitClient);
}

TEST(WindowImplBase, MinMaxInfoComesFromTheWorkAreaAndTheSkin)
{
    CTestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", kStyle, 0), nullptr);
    HostMinMaxInfo info;
    HostMessage msg = MakeAppMessage(kMsgGetMinMaxInfo, 0, 0);
    msg.pData = &info;
    msg.pHost = window.pHost;
    intptr_t lResult = 0;
    // The default processing still runs afterwards.
    EXPECT_FALSE(window.OnHostMessage(msg, lResult));
    EXPECT_EQ(info.ptMinTrackSize.x, 200);
    EXPECT_EQ(info.ptMinTrackSize.y, 150);
    EXPECT_EQ(info.ptMaxTrackSize.x, 1920);
    EXPECT_EQ(info.ptMaxTrackSize.y, 1080);
    EXPECT_EQ(info.ptMaxPosition.x, 0);
}

TEST(WindowImplBase, SysCommandCloseSendsCloseAndIsNeverPassedOn)
{
    CTestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", kStyle, 0), nullptr);
    HostMessage msg = MakeAppMessage(kMsgSysCommand, kSysCommandClose, 0);
    msg.pHost = window.pHost;
    intptr_t lResult = -1;
    // The close command is handled here with result 0 and reaches OnWmClose with code 0. Because
    // that override leaves it unhandled, the window is destroyed, the host and root are cleared,
    // and OnWindowGone runs once.
    EXPECT_TRUE(window.OnHostMessage(msg, lResult));
    EXPECT_EQ(lResult, 0);
    ASSERT_EQ(window.closes.size(), 1u);
    EXPECT_EQ(window.closes[0], 0u);
    // Unhandled, the close destroyed the window.
    EXPECT_TRUE(window.pHost->Destroyed());
    EXPECT_EQ(window.GetHost(), nullptr);
    EXPECT_EQ(window.nGone, 1);
    EXPECT_EQ(window.GetManager().GetRoot(), nullptr);
}

TEST(WindowImplBase, MaximiseAndRestoreSwapTheButtons)
{
    CTestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", kStyle, 0), nullptr);
    CControlUI* pMax = window.GetManager().FindByName(L"maxbtn");
    CControlUI* pRestore = window.GetManager().FindByName(L"restorebtn");
    ASSERT_NE(pMax, nullptr);
    ASSERT_NE(pRestore, nullptr);
    // Maximize hides maxbtn and shows restorebtn; restore swaps them back.
    window.SendMsg(kMsgSysCommand, kSysCommandMaximize);
    EXPECT_TRUE(window.pHost->IsMaximized());
    EXPECT_FALSE(pMax->IsVisible());
    EXPECT_TRUE(pRestore->IsVisible());
    window.SendMsg(kMsgSysCommand, kSysCommandRestore);
    EXPECT_FALSE(window.pHost->IsMaximized());
    EXPECT_TRUE(pMax->IsVisible());
    EXPECT_FALSE(pRestore->IsVisible());
}

TEST(WindowImplBase, SystemButtonsByClick)
{
    CTestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", kStyle, 0), nullptr);
    window.pHost->Pump();
    // minbtn at 100..130, maxbtn at 160..190, closebtn at 130..160.
    window.pHost->ButtonDown(115, 15);
    window.pHost->ButtonUp(115, 15);
    ASSERT_FALSE(window.pHost->shows.empty());
    EXPECT_EQ(window.pHost->shows.back(), HostShowCommand::kMinimize);
    window.pHost->ButtonDown(175, 15);
    window.pHost->ButtonUp(175, 15);
    EXPECT_EQ(window.pHost->shows.back(), HostShowCommand::kMaximize);
    window.pHost->ButtonDown(145, 15);
    window.pHost->ButtonUp(145, 15);
    ASSERT_EQ(window.closes.size(), 1u);
    EXPECT_EQ(window.closes[0], 1u);
    EXPECT_TRUE(window.pHost->Destroyed());
}

TEST(WindowImplBase, EscapeClosesWithOneAndStillReachesTheWindow)
{
    CTestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", kStyle, 0), nullptr);
    HostMessage key = MakeKeyMessage(kMsgKeyDown, kKeyEscape, 0);
    key.pHost = window.pHost;
    // Escape is not consumed (false), so it still reaches the window. It also posts one close with
    // code 1.
    EXPECT_FALSE(CUIManager::TranslateForAll(key));
    const auto& posted = window.pHost->PostedMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted.front().nMessage, kMsgClose);
    EXPECT_EQ(posted.front().wParam, 1u);
}

TEST(WindowImplBase, EnterDoesNothingHere)
{
    CTestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", kStyle, 0), nullptr);
    window.pHost->Pump();
    HostMessage key = MakeKeyMessage(kMsgKeyDown, kKeyReturn, 0);
    key.pHost = window.pHost;
    // Return has no default action here: nothing is posted and the window stays.
    EXPECT_FALSE(CUIManager::TranslateForAll(key));
    EXPECT_TRUE(window.pHost->PostedMessages().empty());
    EXPECT_FALSE(window.pHost->Destroyed());
}

TEST(WindowImplBase, ModalLoopEndsWithTheCodeOfTheQueuedClose)
{
    CScriptedLoop loop;
    CTestWindow window;
    window.pLoop = &loop;
    ASSERT_NE(window.Create(nullptr, L"Test", kStyle, 0), nullptr);
    HostMessage key = MakeKeyMessage(kMsgKeyDown, kKeyEscape, 0);
    key.pHost = window.pHost;
    // Escape posts close(1) onto the same queue, so the loop dispatches the key and then the
    // close. The close destroys the window and ShowModal returns its code, 1, before the queue
    // runs dry and without PostQuit.
    loop.Push(key);
    EXPECT_EQ(window.ShowModal(loop), 1);
    EXPECT_FALSE(loop.bRanDry);
    EXPECT_TRUE(loop.quitCodes.empty());
    EXPECT_EQ(window.GetHost(), nullptr);
    // The key went on to the window after the filter saw it.
    ASSERT_GE(loop.dispatched.size(), 2u);
    EXPECT_EQ(loop.dispatched.front(), kMsgKeyDown);
    ASSERT_FALSE(window.pHost->shows.empty());
    EXPECT_EQ(window.pHost->shows.front(), HostShowCommand::kShowNormal);
}

TEST(WindowImplBase, QuitDuringTheModalLoopIsPostedAgain)
{
    CScriptedLoop loop;
    CTestWindow owner;
    owner.pLoop = &loop;
    ASSERT_NE(owner.Create(nullptr, L"Owner", kStyle, 0), nullptr);
    CTestWindow window;
    window.pLoop = &loop;
    ASSERT_NE(window.Create(owner.GetHost(), L"Test", kStyle, 0), nullptr);
    // Discards anything the two creations posted, so the quit is the first and only message the
    // modal loop sees.
    loop.queue.clear();
    HostMessage quit = MakeAppMessage(kMsgQuit, 7, 0);
    loop.Push(quit);
    // A quit that arrives mid-loop makes ShowModal return 0 and is posted again with its code 7
    // for an outer loop; the window itself survives.
    EXPECT_EQ(window.ShowModal(loop), 0);
    ASSERT_EQ(loop.quitCodes.size(), 1u);
    EXPECT_EQ(loop.quitCodes[0], 7);
    EXPECT_NE(window.GetHost(), nullptr);
    // The owner was disabled while the loop ran and enabled again afterwards.
    ASSERT_GE(owner.pHost->inputStates.size(), 2u);
    EXPECT_FALSE(owner.pHost->inputStates.front());
    EXPECT_TRUE(owner.pHost->inputStates.back());
    EXPECT_GT(owner.pHost->FocusRequests(), 0);
}

TEST(WindowImplBase, RoundCornersShapeTheWindowOnlyWhenAsked)
{
    CTestWindow plain;
    ASSERT_NE(plain.Create(nullptr, L"Test", kStyle, 0), nullptr);
    plain.pHost->Resize(420, 320);
    // With round corners of 0,0, resizing never shapes the window. With 6,6, one resize produces
    // exactly one shape request.
    EXPECT_EQ(plain.pHost->nShapeCalls, 0);

    CTestWindow round(SkinWithRoundCorner(L"6,6"));
    ASSERT_NE(round.Create(nullptr, L"Test", kStyle, 0), nullptr);
    round.pHost->Resize(420, 320);
    EXPECT_EQ(round.pHost->nShapeCalls, 1);
    EXPECT_FALSE(round.pHost->Shape().empty());
}

TEST(WindowImplBase, OtherMessagesReachOnOtherMessageThenTheManager)
{
    CTestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", kStyle, 0), nullptr);
    window.pHost->Pump();
    window.seen.clear();
    // An unknown app message and a key-up both reach OnOtherMessage in order.
    window.pHost->Deliver(MakeAppMessage(kMsgApp + 42, 0, 0));
    window.pHost->Deliver(MakeKeyMessage(kMsgKeyUp, kKeyTab, 0));
    ASSERT_EQ(window.seen.size(), 2u);
    EXPECT_EQ(window.seen[0], kMsgApp + 42);
    EXPECT_EQ(window.seen[1], kMsgKeyUp);
    // A slot that handles its message keeps it; one that does not passes it on here.
    HitTest(window, 200, 200);
    EXPECT_EQ(std::count(window.seen.begin(), window.seen.end(), kMsgNcHitTest), 0);
    window.pHost->MouseMove(200, 200);
    EXPECT_EQ(std::count(window.seen.begin(), window.seen.end(), kMsgMouseMove), 1);
}

TEST(WindowImplBase, CentringOnTheWorkAreaOrTheOwner)
{
    CTestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", kStyle, 0), nullptr);
    // 400 by 300 centred on a 1920 by 1080 work area: left (1920 − 400)/2 = 760, top (1080 −
    // 300)/2 = 390, right 1160.
    window.CenterWindow();
    EXPECT_EQ(window.pHost->rcWindow.left, 760);
    EXPECT_EQ(window.pHost->rcWindow.top, 390);
    EXPECT_EQ(window.pHost->rcWindow.right, 1160);

    // Centred on an owner near the corner, then pulled back inside the work area.
    CTestWindow owner;
    ASSERT_NE(owner.Create(nullptr, L"Owner", kStyle, 0), nullptr);
    owner.pHost->rcWindow = RECT{-100, 1000, 100, 1100};
    CTestWindow owned;
    ASSERT_NE(owned.Create(owner.GetHost(), L"Owned", kStyle, 0), nullptr);
    // The owner's centre is (0, 1050), so the owned window would span −200..200 and 900..1200. It
    // is pushed back inside the work area to left 0 and bottom 1080, which puts top at 780.
    owned.CenterWindow();
    EXPECT_EQ(owned.pHost->rcWindow.left, 0);
    EXPECT_EQ(owned.pHost->rcWindow.top, 1080 - 300);
    EXPECT_EQ(owned.pHost->rcWindow.right - owned.pHost->rcWindow.left, 400);
}

TEST(WindowImplBase, ResizeClientKeepsThePlaceAndAnyDimensionOfMinusOne)
{
    CTestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", kStyle, 0), nullptr);
    // −1 keeps the current width (400). The top-left corner stays at 100,100, and the new height
    // of 200 moves the bottom to 300.
    window.ResizeClient(-1, 200);
    EXPECT_EQ(window.pHost->rcWindow.left, 100);
    EXPECT_EQ(window.pHost->rcWindow.top, 100);
    EXPECT_EQ(window.pHost->rcWindow.right, 500);
    EXPECT_EQ(window.pHost->rcWindow.bottom, 300);
}

using WindowImplBaseDeathTest = ::testing::Test;

TEST_F(WindowImplBaseDeathTest, SkinThatBuildsNothingEndsTheProcessWithOne)
{
    // The threadsafe style runs the death test in a freshly started child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A window element with no children builds no root. The test expects Create to end the process
    // with exit code 1, so reaching std::exit(0) would fail it.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            CTestWindow window(L"<Window size=\"10,10\"></Window>");
            window.Create(nullptr, L"Test", kStyle, 0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
}

namespace {

class CZipResourceWindow : public CTestWindow {
protected:
    // Switches the skin source to a zip resource with the given id, holding skin.xml.
    SkinSourceType SkinSourceKind() const override { return kSkinFromZipResource; }
    int SkinResourceId() const override { return 104; }
    CUIString SkinFile() const override { return CUIString(L"skin.xml"); }
};

}  // namespace

// The test expects Create to end the process with exit code 1 when the zip resource with that id
// cannot be loaded.
TEST_F(WindowImplBaseDeathTest, MissingSkinResourceEndsTheProcessWithOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            CZipResourceWindow window;
            window.Create(nullptr, L"Test", kStyle, 0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
}
