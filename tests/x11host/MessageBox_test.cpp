/*
 * Drives the modal message box on an Xvfb server. Each test calls ShowMessageBox on the test
 * thread, which blocks in the box's modal loop. Meanwhile a second thread finds the box window by
 * its caption and plays xdotool keys and clicks against it. Button clicks are aimed by adding
 * LayoutMessageBox's window-relative rectangles to the window's screen position, so they land
 * where the box lays out its buttons. The fixture requires that no X errors are raised during a
 * test. The tests cover answers by pointer and keyboard, screenshots against reviewed references,
 * caption dragging, a blocked and centred-on owner, and an assertion raised off the main thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "log/Log.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "platform/WindowHost.h"
#include "platform/x11/X11Diagnostics.h"
#include "tests/support/Sandbox.h"
#include "tests/x11host/RecordingSink.h"
#include "tests/x11host/XvfbSession.h"

using namespace platform;
using xvfbtest::Xdotool;

namespace {

// Registered during static initialisation; SetUp fails every test when this or the running
// environment is missing.
const bool g_bXvfb = xvfbtest::RegisterXvfb();

// What the user does once the box is up: xdotool commands, where "@N" stands for the screen
// point at the middle of button N and "@close" for the close button.
struct Action {
    // Played as is when nButton is negative and bClose is false.
    std::string strCommand;
    int nButton = -1;
    bool bClose = false;
};

// The 60 ms delay spaces out the keystrokes, so each one reaches the box before the next.
Action Keys(const std::string& strKeys) { return Action{"key --delay 60 " + strKeys}; }
// nButton indexes layout.buttons in the order LayoutMessageBox gives them.
Action ClickButton(int nButton) { return Action{"", nButton}; }
Action ClickClose() { return Action{"", -1, true}; }

struct BoxCase {
    const char* pName;
    MessageBoxButtons buttons;
    MessageBoxIcon icon;
    bool bRightToLeft;
    int nLanguage;
    std::vector<Action> actions;
    // Compared with ShowMessageBox's return value.
    int nExpected;
};

// The caption is also how the player finds the window, so each box shown needs a caption no
// earlier box used.
MessageBoxParams ParamsOf(const BoxCase& row, const std::string& strCaption) {
    MessageBoxParams params;
    params.strCaption = Utf8ToWide(strCaption);
    params.buttons = row.buttons;
    params.icon = row.icon;
    params.bRightToLeft = row.bRightToLeft;
    params.nLanguageId = row.nLanguage;
    params.strText = row.bRightToLeft ? L"تعذّر إكمال التنزيل.\nهل تريد المحاولة مرة أخرى؟"
                                      : L"The download could not be completed.\nDo you want to try again?";
    return params;
}

// Integer halves, for example a rectangle {10, 20, 90, 44} gives {50, 32}.
POINT Middle(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

// Plays the actions against the box named strCaption from another thread, while the calling
// thread sits in the modal loop; takes a screenshot first when strShot is set.
class CUser {
public:
    // Members are initialised in declaration order, so m_bFound and m_ptBox are set before
    // m_thread starts. The lambda copies the arguments, so the caller's temporaries may go away.
    CUser(const std::string& strCaption, MessageBoxParams params, std::vector<Action> actions,
          std::string strShot = std::string())
        : m_thread([=, this] { Play(strCaption, params, actions, strShot); }) {}
    // Joining here makes the scope that holds a CUser wait for the player once ShowMessageBox has
    // returned.
    ~CUser() { Join(); }
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }
    // Read it only after Join; nothing else orders it against the player thread.
    bool Found() const { return m_bFound; }
    POINT Position() const { return m_ptBox; }

private:
    void Play(const std::string& strCaption, const MessageBoxParams& params, const std::vector<Action>& actions,
              const std::string& strShot) {
        const unsigned long nWindow = xvfbtest::WaitForWindowNamed(strCaption, 10000);
        // No window within 10000 ms: m_bFound stays false and no action is played.
        if (!nWindow) return;
        int nX = 0, nY = 0;
        if (!xvfbtest::WindowPosition(nWindow, nX, nY)) return;
        m_ptBox = POINT{nX, nY};
        m_bFound = true;
        // Gives the box time to appear and paint before the screenshot and the first input.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!strShot.empty()) xvfbtest::ScreenshotWindow(nWindow, strShot);
        // Built from the same params as the shown box, so the rectangles match it. For example, a
        // box at (400, 300) with a button middle at (250, 120) gives "mousemove 650 420".
        const MessageBoxLayout layout = LayoutMessageBox(params);
        for (const Action& action : actions) {
            if (action.nButton >= 0 || action.bClose) {
                const POINT pt = Middle(action.bClose ? layout.rcClose : layout.buttons[action.nButton]);
                Xdotool("mousemove " + std::to_string(nX + pt.x) + " " + std::to_string(nY + pt.y) + " click 1");
            } else {
                Xdotool(action.strCommand);
            }
            // A 100 ms gap, so each action is handled before the next.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    bool m_bFound = false;
    POINT m_ptBox{};
    std::thread m_thread;
};

class MessageBox : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_bXvfb && xvfbtest::CXvfbEnvironment::Running()) << "these tests need Xvfb";
        // Only X errors raised during this test count; TearDown compares against this snapshot.
        m_nErrorsBefore = x11::X11ErrorCount();
    }
    void TearDown() override {
        // Leaves the pointer at the same place after every test, whatever the last action was.
        Xdotool("mousemove 1200 780");
        EXPECT_EQ(x11::X11ErrorCount(), m_nErrorsBefore);
    }
    size_t m_nErrorsBefore = 0;
};

TEST_F(MessageBox, AnsweredByPointerAndKeyboard) {
    const BoxCase rows[] = {
        {"click cancel", MessageBoxButtons::kOkCancel, MessageBoxIcon::kInformation, false, 1033,
         {ClickButton(1)}, kMessageBoxCancel},
        {"click ok", MessageBoxButtons::kOkCancel, MessageBoxIcon::kInformation, false, 1033, {ClickButton(0)},
         kMessageBoxOk},
        {"tab tab enter", MessageBoxButtons::kAbortRetryIgnore, MessageBoxIcon::kError, false, 1033,
         {Keys("Tab Tab Return")}, kMessageBoxIgnore},
        {"shift tab wraps backwards", MessageBoxButtons::kAbortRetryIgnore, MessageBoxIcon::kError, false, 1033,
         {Keys("shift+Tab shift+Tab Return")}, kMessageBoxRetry},
        {"right arrow", MessageBoxButtons::kYesNo, MessageBoxIcon::kQuestion, false, 1033, {Keys("Right Return")},
         kMessageBoxNo},
        {"space answers the focused one", MessageBoxButtons::kYesNo, MessageBoxIcon::kQuestion, false, 1033,
         {Keys("Down space")}, kMessageBoxNo},
        {"escape cancels", MessageBoxButtons::kOkCancel, MessageBoxIcon::kWarning, false, 1033, {Keys("Escape")},
         kMessageBoxCancel},
        {"escape alone closes ok", MessageBoxButtons::kOk, MessageBoxIcon::kNone, false, 1033, {Keys("Escape")},
         kMessageBoxOk},
        {"escape asks nothing of yes no", MessageBoxButtons::kYesNo, MessageBoxIcon::kQuestion, false, 1033,
         {Keys("Escape"), Keys("Return")}, kMessageBoxYes},
        {"close button cancels", MessageBoxButtons::kOkCancel, MessageBoxIcon::kNone, false, 1033, {ClickClose()},
         kMessageBoxCancel},
        {"arabic click left is no", MessageBoxButtons::kYesNo, MessageBoxIcon::kQuestion, true, 1025,
         {ClickButton(1)}, kMessageBoxNo},
        {"arabic left arrow moves on", MessageBoxButtons::kYesNo, MessageBoxIcon::kQuestion, true, 1025,
         {Keys("Left Return")}, kMessageBoxNo},
        {"arabic tab enter", MessageBoxButtons::kAbortRetryIgnore, MessageBoxIcon::kError, true, 1025,
         {Keys("Tab Return")}, kMessageBoxRetry},
    };
    int nCase = 0;
    for (const BoxCase& row : rows) {
        // "Box case N" keeps each row's caption distinct, so the player cannot find an earlier box
        // that is still closing.
        const std::string strCaption = "Box case " + std::to_string(++nCase);
        const MessageBoxParams params = ParamsOf(row, strCaption);
        int nAnswer = 0;
        {
            CUser user(strCaption, params, row.actions,
                       xvfbtest::ArtefactPath("messagebox_case" + std::to_string(nCase) + ".png"));
            // Returns once the played input answers the box.
            nAnswer = ShowMessageBox(params);
        }
        EXPECT_EQ(nAnswer, row.nExpected) << row.pName;
    }
}

// Each box is answered with Return after the player's screenshot. That screenshot is then compared
// with a reviewed reference image.
TEST_F(MessageBox, LooksAsReviewed) {
    struct Row {
        const char* pName;
        BoxCase box;
    } rows[] = {
        {"english", {"english", MessageBoxButtons::kAbortRetryIgnore, MessageBoxIcon::kWarning, false, 1033, {}, 0}},
        {"arabic", {"arabic", MessageBoxButtons::kYesNo, MessageBoxIcon::kQuestion, true, 1025, {}, 0}},
    };
    for (const Row& row : rows) {
        const std::string strCaption = std::string("Norvane Setup ") + row.pName;
        const MessageBoxParams params = ParamsOf(row.box, strCaption);
        const std::string strShot = xvfbtest::ArtefactPath(std::string("messagebox_") + row.pName + ".png");
        // Removing the old shot means the exists check below proves this run wrote it.
        std::filesystem::remove(strShot);
        {
            CUser user(strCaption, params, {Keys("Return")}, strShot);
            ShowMessageBox(params);
        }
        const std::string strReference =
            testsupport::SourcePath(std::string("tests/x11host/reference/messagebox_") + row.pName + ".png");
        ASSERT_TRUE(std::filesystem::exists(strShot)) << row.pName;
        if (!std::filesystem::exists(strReference)) {
            // Without a reference, the row fails and asks for a review of the new shot, then moves
            // on to the next row.
            ADD_FAILURE() << row.pName << ": review " << strShot << " and keep it as " << strReference;
            continue;
        }
        // The difference returned by PngDifference must stay under 0.005.
        EXPECT_LT(xvfbtest::PngDifference(strShot, strReference, 48), 0.005) << row.pName << ": see " << strShot;
    }
}

// The pointer presses at (60, 12) inside the box and is released at (160, 72), so the box should
// move by exactly the pointer's travel: 100 right and 60 down.
TEST_F(MessageBox, CaptionDragMovesTheBox) {
    BoxCase row{"drag", MessageBoxButtons::kOk, MessageBoxIcon::kInformation, false, 1033, {}, 0};
    const std::string strCaption = "Dragged box";
    const MessageBoxParams params = ParamsOf(row, strCaption);
    POINT ptBefore{}, ptAfter{};
    {
        // A plain thread rather than CUser, because it must read the position both before and
        // after the drag.
        std::thread user([&] {
            const unsigned long nWindow = xvfbtest::WaitForWindowNamed(strCaption, 10000);
            int nX = 0, nY = 0;
            xvfbtest::WindowPosition(nWindow, nX, nY);
            ptBefore = POINT{nX, nY};
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            Xdotool("mousemove " + std::to_string(nX + 60) + " " + std::to_string(nY + 12) + " mousedown 1");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            Xdotool("mousemove " + std::to_string(nX + 100) + " " + std::to_string(nY + 40));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            Xdotool("mousemove " + std::to_string(nX + 160) + " " + std::to_string(nY + 72) + " mouseup 1");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            xvfbtest::WindowPosition(nWindow, nX, nY);
            ptAfter = POINT{nX, nY};
            Xdotool("key Return");
        });
        EXPECT_EQ(ShowMessageBox(params), kMessageBoxOk);
        // Joined before the points are compared, because the thread writes ptBefore and ptAfter
        // without synchronisation.
        user.join();
    }
    EXPECT_EQ(ptAfter.x - ptBefore.x, 100);
    EXPECT_EQ(ptAfter.y - ptBefore.y, 60);
}

TEST_F(MessageBox, OwnerTakesNoInputWhileTheBoxIsUp) {
    xvfbtest::CRecordingSink owner;
    HostWindowParams ownerParams;
    ownerParams.rc = RECT{100, 100, 900, 700};
    ownerParams.bVisible = true;
    ownerParams.pTitle = L"owner";
    IWindowHost* pOwner = owner.Create(ownerParams);
    ASSERT_NE(pOwner, nullptr);
    // Pumps until the owner has painted, so it is on screen before the box is shown over it.
    xvfbtest::PumpUntil(*pOwner, [&] { return owner.Count(kMsgPaint) > 0; });

    BoxCase row{"owned", MessageBoxButtons::kOk, MessageBoxIcon::kInformation, false, 1033, {}, 0};
    MessageBoxParams params = ParamsOf(row, "Owned box");
    params.pOwner = pOwner;
    // Messages recorded from here on are the ones that arrive while the box is up.
    const size_t nFrom = owner.messages.size();
    int nAnswer = 0;
    POINT ptBox{};
    {
        // The owner's corner is outside the box, which sits in the owner's middle.
        CUser user("Owned box", params, {Action{"mousemove 120 120 click 1"}, Keys("Return")});
        nAnswer = ShowMessageBox(params);
        user.Join();
        ptBox = user.Position();
    }
    EXPECT_EQ(nAnswer, kMessageBoxOk);
    // The click at (120, 120) fell on the owner while the box was up, yet it produced no
    // button-down.
    EXPECT_EQ(owner.Find(kMsgLButtonDown, nFrom), nullptr);
    const SIZE szBox = LayoutMessageBox(params).szWindow;
    // The owner is 800 by 600 at (100, 100). A 400 by 200 box, for example, would sit at (300,
    // 300).
    EXPECT_EQ(ptBox.x, 100 + (800 - szBox.cx) / 2);
    EXPECT_EQ(ptBox.y, 100 + (600 - szBox.cy) / 2);

    // The pointer is still at (120, 120), so this click lands on the owner again. Now that the box
    // is gone, it must reach the owner.
    Xdotool("click 1");
    xvfbtest::PumpUntil(*pOwner, [&] { return owner.Find(kMsgLButtonDown, nFrom) != nullptr; });
    EXPECT_NE(owner.Find(kMsgLButtonDown, nFrom), nullptr);
    pOwner->Destroy();
}

TEST_F(MessageBox, AssertionFromAWorkerThreadAsksInABoxOfItsOwn) {
    // Routes ShowAssert to a message box, which blocks the worker until the box is answered.
    UseMessageBoxForAsserts();
    std::atomic<bool> bReturned{false};
    const std::string strShot = xvfbtest::ArtefactPath("messagebox_assert.png");
    std::thread worker([&] {
        ShowAssert(false, "nSegments == 5", "CHttpDownload::Start", 42, "ERR:%d segments", 4);
        bReturned = true;
    });
    const unsigned long nWindow = xvfbtest::WaitForWindowNamed("AssertError!", 10000);
    EXPECT_NE(nWindow, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xvfbtest::ScreenshotWindow(nWindow, strShot);
    // The worker must still be blocked inside ShowAssert while its box is up.
    EXPECT_FALSE(bReturned.load());
    Xdotool("key Tab Return");  // No
    worker.join();
    EXPECT_TRUE(bReturned.load());
    // Removes the presenter so that later tests do not get assertion boxes.
    SetAssertPresenter(nullptr);
}

}  // namespace
