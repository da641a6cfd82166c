// GoogleTest first: Xlib's macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/WindowHost.h"
#include "platform/WindowShape.h"
#include "platform/x11/X11Diagnostics.h"
#include "platform/x11/X11WindowHost.h"
#include "tests/x11host/RecordingSink.h"
#include "tests/x11host/XvfbSession.h"

using namespace platform;
using xvfbtest::CRecordingSink;
using xvfbtest::PumpFor;
using xvfbtest::PumpUntil;
using xvfbtest::Xdotool;

namespace {

// Registered during static initialisation; SetUp requires it to be true and Xvfb to be running,
// and fails the test rather than skipping it.
const bool g_bXvfb = xvfbtest::RegisterXvfb();

// Screen position and size of the default test window; the tests turn client points into screen
// points by adding kLeft and kTop.
constexpr int kLeft = 100;
constexpr int kTop = 100;
constexpr int kWidth = 300;
constexpr int kHeight = 200;

// Formats an x and y pair as the two coordinate arguments that the xdotool mousemove command
// takes.
std::string Screen(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

::Window NativeOf(IWindowHost& host) { return static_cast<x11::CX11WindowHost&>(host).NativeWindow(); }

// Each test records host messages in two sinks: sink for the main window and other for a child. It
// also opens a second display connection, m_pCheck, so it can inspect the X server apart from the
// host.
class X11Host : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_bXvfb && xvfbtest::CXvfbEnvironment::Running()) << "these tests need Xvfb";
        m_nErrorsBefore = x11::X11ErrorCount();
        // This separate connection sees only what the host has already sent to the server, which
        // is why several tests pump before they query it.
        m_pCheck = XOpenDisplay(nullptr);
        ASSERT_NE(m_pCheck, nullptr);
    }

    void TearDown() override {
        // Destroys whichever host still exists before releasing each sink, so a test that fails
        // partway does not leave a window behind for the next test.
        for (CRecordingSink* pSink : {&sink, &other}) {
            if (pSink->Host() && pSink->Host()->Exists()) pSink->Host()->Destroy();
            pSink->Release();
        }
        if (m_pCheck) XCloseDisplay(m_pCheck);
        // Park the pointer where no test window lives.
        Xdotool("mousemove 1200 780");
        const std::vector<std::string> errors = x11::X11ErrorTexts();
        // Compares the full error list against the count taken in SetUp, so any X error raised
        // during this test fails it; the last message is printed to show which one.
        EXPECT_EQ(errors.size(), m_nErrorsBefore) << (errors.empty() ? "" : errors.back());
    }

    // Creates a visible window and waits for its first paint and for keyboard focus, so that input
    // injected later with xdotool reaches it.
    IWindowHost& MakeWindow(CRecordingSink& target, RECT rc = RECT{kLeft, kTop, kLeft + kWidth, kTop + kHeight},
                            const wchar_t* pTitle = L"host test") {
        HostWindowParams params;
        params.rc = rc;
        params.pTitle = pTitle;
        params.bVisible = true;
        IWindowHost* pHost = target.Create(params);
        EXPECT_NE(pHost, nullptr);
        // PumpUntil dispatches the host's messages until the condition holds or its timeout
        // passes; the check that follows reports a timeout.
        PumpUntil(*pHost, [&] { return target.Count(kMsgPaint) > 0 && pHost->HasFocus(); });
        EXPECT_TRUE(pHost->HasFocus());
        return *pHost;
    }

    // Waits for the message after the ones recorded so far.
    const HostMessage* WaitFor(IWindowHost& host, CRecordingSink& target, uint32_t nMessage, size_t nFrom,
                               int nTimeoutMs = 3000) {
        // Pumps until a matching message appears at or after index nFrom, then returns it, or
        // nullptr on timeout.
        PumpUntil(host, [&] { return target.Find(nMessage, nFrom) != nullptr; }, nTimeoutMs);
        return target.Find(nMessage, nFrom);
    }

    // Keeps only the listed message numbers from index nFrom on, in arrival order, so a test can
    // compare a sequence while ignoring unrelated messages such as mouse moves.
    std::vector<uint32_t> NumbersFrom(const CRecordingSink& target, size_t nFrom, std::initializer_list<uint32_t> keep) {
        std::vector<uint32_t> numbers;
        for (size_t i = nFrom; i < target.messages.size(); ++i) {
            for (uint32_t n : keep) {
                if (target.messages[i].nMessage == n) numbers.push_back(n);
            }
        }
        return numbers;
    }

    CRecordingSink sink;
    CRecordingSink other;
    Display* m_pCheck = nullptr;
    size_t m_nErrorsBefore = 0;
};

// The first two recorded messages must be NcCreate and then Create; the size message may come
// later but must carry the full 300 by 200 client size.
TEST_F(X11Host, CreationSendsNcCreateThenCreateThenSize) {
    MakeWindow(sink);
    ASSERT_GE(sink.messages.size(), 3u);
    EXPECT_EQ(sink.messages[0].nMessage, kMsgNcCreate);
    EXPECT_EQ(sink.messages[1].nMessage, kMsgCreate);
    const HostMessage* pSize = sink.Find(kMsgSize);
    ASSERT_NE(pSize, nullptr);
    EXPECT_EQ(pSize->sz.cx, kWidth);
    EXPECT_EQ(pSize->sz.cy, kHeight);
    EXPECT_EQ(sink.Host()->GetWindowArea(), (RECT{kLeft, kTop, kLeft + kWidth, kTop + kHeight}));
}

TEST_F(X11Host, PresentedPixelsReachTheScreen) {
    sink.dwPaintColor = 0xFF3366CC;
    IWindowHost& host = MakeWindow(sink);
    // Gives the presented frame time to reach the server before the separate connection reads it
    // back.
    PumpFor(host, 100);
    XImage* pImage = XGetImage(m_pCheck, DefaultRootWindow(m_pCheck), kLeft + 10, kTop + 10, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(pImage, nullptr);
    // The pixel lies 10 pixels inside the window; masking to the low 24 bits compares only the
    // colour channels.
    EXPECT_EQ(XGetPixel(pImage, 0, 0) & 0xFFFFFF, 0x3366CCu);
    XDestroyImage(pImage);
}

TEST_F(X11Host, ClickGivesDownAndUpWithTheButtonStateAfterEachEvent) {
    IWindowHost& host = MakeWindow(sink);
    const size_t nFrom = sink.messages.size();
    ASSERT_EQ(Xdotool("mousemove " + Screen(kLeft + 50, kTop + 60) + " click 1"), 0);
    const HostMessage* pUp = WaitFor(host, sink, kMsgLButtonUp, nFrom);
    ASSERT_NE(pUp, nullptr);
    // Searched only after the up has arrived, because the down comes before it.
    const HostMessage* pDown = sink.Find(kMsgLButtonDown, nFrom);
    ASSERT_NE(pDown, nullptr);
    // pt is relative to the client: screen 150,160 minus the window origin 100,100 gives 50,60.
    EXPECT_EQ(pDown->pt.x, 50);
    EXPECT_EQ(pDown->pt.y, 60);
    EXPECT_EQ(pDown->ptScreen.x, kLeft + 50);
    EXPECT_EQ(pDown->lParam, PackPoint(50, 60));
    // The key state shows the buttons after each event: held in the down, released in the up.
    EXPECT_TRUE(pDown->dwKeyState & kKeyStateLButton);
    EXPECT_FALSE(pUp->dwKeyState & kKeyStateLButton);
}

// Each row clicks twice with a different gap: 80 ms must pair into a double click, while 700 ms
// must leave the second press a plain down.
TEST_F(X11Host, SecondQuickPressIsADoubleClick) {
    struct Row {
        const char* pName;
        int nDelayMs;
        std::vector<uint32_t> expected;
    } rows[] = {
        {"quick", 80, {kMsgLButtonDown, kMsgLButtonUp, kMsgLButtonDblClk, kMsgLButtonUp}},
        {"slow", 700, {kMsgLButtonDown, kMsgLButtonUp, kMsgLButtonDown, kMsgLButtonUp}},
    };
    IWindowHost& host = MakeWindow(sink);
    Xdotool("mousemove " + Screen(kLeft + 80, kTop + 80));
    for (const Row& row : rows) {
        PumpFor(host, 600);  // the previous row's clicks are too old to pair with this one
        const size_t nFrom = sink.messages.size();
        // The two clicks are separated by the row's delay in milliseconds.
        ASSERT_EQ(Xdotool("click --repeat 2 --delay " + std::to_string(row.nDelayMs) + " 1"), 0) << row.pName;
        const std::initializer_list<uint32_t> keep = {kMsgLButtonDown, kMsgLButtonUp, kMsgLButtonDblClk};
        // Waits for four button messages: two downs (or a down and a double click) and two ups.
        PumpUntil(host, [&] { return NumbersFrom(sink, nFrom, keep).size() >= 4; });
        EXPECT_EQ(NumbersFrom(sink, nFrom, keep), row.expected) << row.pName;
    }
}

// X buttons 4 and 5 are the wheel; each press must become one wheel message of plus or minus 120.
TEST_F(X11Host, WheelNotchesAreOneHundredTwentyEach) {
    IWindowHost& host = MakeWindow(sink);
    ASSERT_EQ(Xdotool("mousemove " + Screen(kLeft + 30, kTop + 40) + " click 4 click 5"), 0);
    PumpUntil(host, [&] { return sink.Count(kMsgMouseWheel) >= 2; });
    ASSERT_EQ(sink.Count(kMsgMouseWheel), 2u);
    const HostMessage* pAway = sink.Find(kMsgMouseWheel);
    EXPECT_EQ(pAway->nWheelDelta, 120);
    EXPECT_EQ(pAway->pt.x, 30);
    // Unlike pt, the wheel lParam packs screen coordinates, 130,140 here.
    EXPECT_EQ(pAway->lParam, PackPoint(kLeft + 30, kTop + 40));
    // The second wheel message is searched from the index just after the first one in messages.
    const HostMessage* pToward = sink.Find(kMsgMouseWheel, static_cast<size_t>(pAway - sink.messages.data()) + 1);
    EXPECT_EQ(pToward->nWheelDelta, -120);
}

// Each row sends one key chord and expects a key down with the virtual key and modifiers, and a
// character message only when chChar is non-zero.
TEST_F(X11Host, KeysBecomeVirtualKeysAndCharacters) {
    struct Row {
        const char* pName;
        const char* pKeys;
        uint32_t nKey;
        uint32_t dwState;
        char32_t chChar;  // 0: none expected
    } rows[] = {
        {"letter", "a", 'A', 0, U'a'},
        {"capital", "shift+b", 'B', kKeyStateShift, U'B'},
        {"digit", "7", '7', 0, U'7'},
        {"tab", "Tab", kKeyTab, 0, U'\t'},
        {"shift tab", "shift+Tab", kKeyTab, kKeyStateShift, U'\t'},
        {"return", "Return", kKeyReturn, 0, U'\r'},
        {"escape", "Escape", kKeyEscape, 0, 0x1B},
        {"function key", "F5", kKeyF1 + 4, 0, 0},
        {"arrow", "Left", kKeyLeft, 0, 0},
        {"delete", "Delete", kKeyDelete, 0, 0},
        {"control letter", "ctrl+c", 'C', kKeyStateControl, 0x03},
    };
    IWindowHost& host = MakeWindow(sink);
    Xdotool("mousemove " + Screen(kLeft + 10, kTop + 10));
    for (const Row& row : rows) {
        const size_t nFrom = sink.messages.size();
        ASSERT_EQ(Xdotool(std::string("key ") + row.pKeys), 0) << row.pName;
        // Waits for the release of the row's key, by which point its down and any character have
        // been recorded.
        PumpUntil(host, [&] {
            for (size_t i = nFrom; i < sink.messages.size(); ++i) {
                if (sink.messages[i].nMessage == kMsgKeyUp && sink.messages[i].nKey == row.nKey) return true;
            }
            return false;
        });
        const HostMessage* pDown = nullptr;
        const HostMessage* pChar = nullptr;
        for (size_t i = nFrom; i < sink.messages.size(); ++i) {
            const HostMessage& msg = sink.messages[i];
            // Takes only the first down of the row's own key, since modifier keys such as shift
            // record their own downs first.
            if (msg.nMessage == kMsgKeyDown && msg.nKey == row.nKey && !pDown) pDown = &msg;
            if (msg.nMessage == kMsgChar && !pChar) pChar = &msg;
        }
        ASSERT_NE(pDown, nullptr) << row.pName;
        EXPECT_EQ(pDown->wParam, row.nKey) << row.pName;
        // Masking to the three modifier bits keeps mouse buttons and other state in dwKeyState out
        // of the comparison.
        EXPECT_EQ(pDown->dwKeyState & (kKeyStateShift | kKeyStateControl | kKeyStateAlt), row.dwState) << row.pName;
        if (row.chChar) {
            ASSERT_NE(pChar, nullptr) << row.pName;
            EXPECT_EQ(pChar->chChar, row.chChar) << row.pName;
        } else {
            // F5, the arrow and Delete must produce no character message at all.
            EXPECT_EQ(pChar, nullptr) << row.pName;
        }
    }
}

// A character beyond U+FFFF must arrive as a single char32_t value, followed here by a second,
// accented character.
TEST_F(X11Host, CharacterOutsideTheBasicPlaneArrivesWhole) {
    IWindowHost& host = MakeWindow(sink);
    Xdotool("mousemove " + Screen(kLeft + 10, kTop + 10));
    const size_t nFrom = sink.messages.size();
    // The tool binds the character to a spare key only while it types it, so the window must
    // read the keys as they come.
    std::thread typist([] { Xdotool("type --delay 100 '\xF0\x9F\x98\x80\xC3\xA9'"); });
    // This thread pumps while the typist thread types, with 100 ms between the characters.
    PumpUntil(host, [&] { return sink.Find(kMsgChar, nFrom) && sink.Count(kMsgChar) >= 2; });
    typist.join();
    std::u32string text;
    for (size_t i = nFrom; i < sink.messages.size(); ++i) {
        if (sink.messages[i].nMessage == kMsgChar) text.push_back(sink.messages[i].chChar);
    }
    EXPECT_EQ(text, std::u32string(U"\U0001F600\u00E9"));
}

TEST_F(X11Host, HoverAfterRestThenLeaveWhenThePointerGoes) {
    IWindowHost& host = MakeWindow(sink);
    Xdotool("mousemove " + Screen(kLeft + 40, kTop + 40));
    PumpFor(host, 100);
    size_t nFrom = sink.messages.size();
    // Asks for a hover after 150 ms of rest; the pointer is still, so a hover must arrive with
    // client coordinates and no leave.
    host.TrackMouse(150);
    const HostMessage* pHover = WaitFor(host, sink, kMsgMouseHover, nFrom);
    ASSERT_NE(pHover, nullptr);
    EXPECT_EQ(pHover->pt.x, 40);
    EXPECT_EQ(sink.Find(kMsgMouseLeave, nFrom), nullptr);

    nFrom = sink.messages.size();
    // A 5 second hover time means that only the leave, caused by moving outside, can arrive within
    // the wait.
    host.TrackMouse(5000);
    Xdotool("mousemove " + Screen(kLeft + kWidth + 50, kTop + 40));
    EXPECT_NE(WaitFor(host, sink, kMsgMouseLeave, nFrom), nullptr);
    EXPECT_EQ(sink.Find(kMsgMouseHover, nFrom), nullptr);

    // Tracking asked for while the pointer is already away answers with a leave at once.
    nFrom = sink.messages.size();
    host.TrackMouse(100);
    EXPECT_NE(WaitFor(host, sink, kMsgMouseLeave, nFrom), nullptr);
}

// While capture is held, motion outside the window still arrives relative to the client origin:
// screen 70,60 minus 100,100 gives -30,-40.
TEST_F(X11Host, CapturedPointerOutsideTheWindowGivesNegativeCoordinates) {
    IWindowHost& host = MakeWindow(sink);
    Xdotool("mousemove " + Screen(kLeft + 20, kTop + 20));
    PumpFor(host, 50);
    host.CaptureMouse();
    EXPECT_TRUE(host.HasMouseCapture());
    size_t nFrom = sink.messages.size();
    Xdotool("mousemove " + Screen(kLeft - 30, kTop - 40));
    // Waits on x alone, then checks both coordinates across every move received.
    PumpUntil(host, [&] {
        for (size_t i = nFrom; i < sink.messages.size(); ++i) {
            if (sink.messages[i].nMessage == kMsgMouseMove && sink.messages[i].pt.x == -30) return true;
        }
        return false;
    });
    bool bSeen = false;
    for (size_t i = nFrom; i < sink.messages.size(); ++i) {
        const HostMessage& msg = sink.messages[i];
        if (msg.nMessage == kMsgMouseMove && msg.pt.x == -30 && msg.pt.y == -40) bSeen = true;
    }
    EXPECT_TRUE(bSeen);

    // A press and release out there still come to the captured window.
    nFrom = sink.messages.size();
    Xdotool("click 1");
    const HostMessage* pUp = WaitFor(host, sink, kMsgLButtonUp, nFrom);
    ASSERT_NE(pUp, nullptr);
    EXPECT_EQ(pUp->pt.x, -30);
    host.ReleaseMouse();
    EXPECT_FALSE(host.HasMouseCapture());
}

// Four threads post 2000 messages each. bGo releases them together, and the pump runs on this
// thread with a 20 second limit.
TEST_F(X11Host, PostsFromWorkerThreadsArriveAllAndInTheirOrder) {
    IWindowHost& host = MakeWindow(sink);
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    constexpr uint32_t kWorkerMessage = kMsgApp + 7;
    std::atomic<bool> bGo{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            while (!bGo.load()) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                EXPECT_TRUE(host.PostHostMessage(kWorkerMessage, static_cast<uintptr_t>(t), i));
            }
        });
    }
    bGo = true;
    PumpUntil(host, [&] { return sink.Count(kWorkerMessage) == kThreads * kPerThread; }, 20000);
    for (std::thread& worker : workers) worker.join();
    ASSERT_EQ(sink.Count(kWorkerMessage), static_cast<size_t>(kThreads * kPerThread));
    std::vector<intptr_t> next(kThreads, 0);
    for (const HostMessage& msg : sink.messages) {
        if (msg.nMessage != kWorkerMessage) continue;
        // Within each thread, lParam must run 0, 1, 2 and so on with no gap or repeat; messages
        // from different threads may interleave freely.
        ASSERT_EQ(msg.lParam, next[msg.wParam]) << "thread " << msg.wParam;
        ++next[msg.wParam];
    }
}

// A due timer, an invalidation and a post are all set up before pumping. Dispatch must then take
// the post first, then the paint, then the timer.
TEST_F(X11Host, PostedMessagesComeBeforePaintAndPaintBeforeTimers) {
    IWindowHost& host = MakeWindow(sink);
    PumpFor(host, 100);
    ASSERT_TRUE(host.SetHostTimer(5, 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the timer is due before anything runs
    host.Invalidate(RECT{0, 0, 10, 10});
    host.PostHostMessage(kMsgApp + 1, 0, 0);
    const size_t nFrom = sink.messages.size();
    PumpUntil(host, [&] { return sink.Find(kMsgTimer, nFrom) != nullptr; });
    host.KillHostTimer(5);
    EXPECT_EQ(NumbersFrom(sink, nFrom, {kMsgApp + 1, kMsgPaint, kMsgTimer}),
              (std::vector<uint32_t>{kMsgApp + 1, kMsgPaint, kMsgTimer}));
    const HostMessage* pPaint = sink.Find(kMsgPaint, nFrom);
    // The paint's rectangle must be the invalidated area alone.
    EXPECT_EQ(pPaint->rc, (RECT{0, 0, 10, 10}));
}

TEST_F(X11Host, TimerTicksMissedWhileBusyComeAsOne) {
    IWindowHost& host = MakeWindow(sink);
    ASSERT_TRUE(host.SetHostTimer(9, 40));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const size_t nFrom = sink.messages.size();
    auto ticks = [&] {
        std::vector<uint32_t> times;
        for (size_t i = nFrom; i < sink.messages.size(); ++i) {
            if (sink.messages[i].nMessage == kMsgTimer && sink.messages[i].nTimerId == 9) {
                times.push_back(sink.messages[i].dwTime);
            }
        }
        return times;
    };
    PumpUntil(host, [&] { return ticks().size() >= 2; });
    // Seven ticks fell due during the busy spell: they come as one, and the next one a whole
    // interval later, not straight behind it.
    const std::vector<uint32_t> times = ticks();
    ASSERT_GE(times.size(), 2u);
    // The check allows 10 ms less than the 40 ms interval between the merged tick and the next
    // one.
    EXPECT_GE(times[1] - times[0], 30u);
    // After the kill, 100 ms of pumping, more than two intervals, must record no further tick for
    // id 9.
    host.KillHostTimer(9);
    const size_t nAfterKill = sink.messages.size();
    PumpFor(host, 100);
    for (size_t i = nAfterKill; i < sink.messages.size(); ++i) {
        EXPECT_FALSE(sink.messages[i].nMessage == kMsgTimer && sink.messages[i].nTimerId == 9);
    }
}

// Sends WM_DELETE_WINDOW from the separate connection, as a window manager's close would. The sink
// does not handle close, so the host must send close, destroy and non-client destroy, in that
// order.
TEST_F(X11Host, CloseFromTheDesktopDestroysTheWindow) {
    IWindowHost& host = MakeWindow(sink);
    const ::Window window = NativeOf(host);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_pCheck, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_pCheck, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_pCheck, window, False, NoEventMask, &event);
    XFlush(m_pCheck);
    PumpUntil(host, [&] { return sink.Count(kMsgNcDestroy) > 0; });
    EXPECT_EQ(NumbersFrom(sink, 0, {kMsgClose, kMsgDestroy, kMsgNcDestroy}),
              (std::vector<uint32_t>{kMsgClose, kMsgDestroy, kMsgNcDestroy}));
    EXPECT_FALSE(host.Exists());
    // Once the window is destroyed, posting to its host is refused.
    EXPECT_FALSE(host.PostHostMessage(kMsgApp, 0, 0));
}

TEST_F(X11Host, CloseAnsweredBySinkKeepsTheWindow) {
    // Returning true marks the close as handled, which must prevent the destroy.
    sink.handler = [](const HostMessage& msg, intptr_t&) { return msg.nMessage == kMsgClose; };
    IWindowHost& host = MakeWindow(sink);
    host.PostHostMessage(kMsgClose, 0, 0);
    PumpUntil(host, [&] { return sink.Count(kMsgClose) > 0; });
    PumpFor(host, 50);
    EXPECT_TRUE(host.Exists());
    EXPECT_EQ(sink.Count(kMsgDestroy), 0u);
}

// Minimise records its size message during Show, so it is checked before any pumping; the unmapped
// state is read from the server after pumping.
TEST_F(X11Host, MinimiseTakesTheWindowAwayAndRestoreBringsItBack) {
    IWindowHost& host = MakeWindow(sink);
    size_t nFrom = sink.messages.size();
    host.Show(HostShowCommand::kMinimize);
    EXPECT_TRUE(host.IsMinimized());
    const HostMessage* pSize = sink.Find(kMsgSize, nFrom);
    ASSERT_NE(pSize, nullptr);
    EXPECT_EQ(pSize->wParam, kSizeMinimized);
    PumpFor(host, 100);
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_pCheck, NativeOf(host), &attributes);
    EXPECT_NE(attributes.map_state, IsViewable);

    nFrom = sink.messages.size();
    // Restore is sent as a system command; the size must return to the original width, and the
    // window must be mapped again once it repaints.
    host.SendHostMessage(MakeAppMessage(kMsgSysCommand, kSysCommandRestore, 0));
    EXPECT_FALSE(host.IsMinimized());
    pSize = sink.Find(kMsgSize, nFrom);
    ASSERT_NE(pSize, nullptr);
    EXPECT_EQ(pSize->wParam, kSizeRestored);
    EXPECT_EQ(pSize->sz.cx, kWidth);
    PumpUntil(host, [&] { return sink.Find(kMsgPaint, nFrom) != nullptr; });
    XGetWindowAttributes(m_pCheck, NativeOf(host), &attributes);
    EXPECT_EQ(attributes.map_state, IsViewable);
}

TEST_F(X11Host, ShapeIsTheUnionOfTheRoundCornerSpans) {
    IWindowHost& host = MakeWindow(sink);
    // Spans for 12 by 12 corners; their total area is less than the full rectangle because the
    // corners are cut away.
    const std::vector<RECT> spans = BuildRoundRectSpans(kWidth, kHeight, 12, 12);
    host.SetShape(spans.data(), spans.size());
    PumpFor(host, 50);
    int nCount = 0, nOrdering = 0;
    XRectangle* pRects = XShapeGetRectangles(m_pCheck, NativeOf(host), ShapeBounding, &nCount, &nOrdering);
    ASSERT_NE(pRects, nullptr);
    long nArea = 0;
    // Compares areas rather than rectangle lists, since the server may merge or split the spans
    // differently.
    for (int i = 0; i < nCount; ++i) nArea += static_cast<long>(pRects[i].width) * pRects[i].height;
    long nExpected = 0;
    for (const RECT& rc : spans) nExpected += static_cast<long>(RectWidth(rc)) * RectHeight(rc);
    EXPECT_EQ(nArea, nExpected);
    EXPECT_LT(nArea, static_cast<long>(kWidth) * kHeight);
    XFree(pRects);

    // Clearing the shape must leave one bounding rectangle the full width of the window.
    host.SetShape(nullptr, 0);
    PumpFor(host, 50);
    pRects = XShapeGetRectangles(m_pCheck, NativeOf(host), ShapeBounding, &nCount, &nOrdering);
    ASSERT_EQ(nCount, 1);
    EXPECT_EQ(pRects[0].width, kWidth);
    XFree(pRects);
}

// The sink reports caption for the top 30 client rows and right border for the last 6 columns; the
// host itself must then move or resize the window as the pointer drags.
TEST_F(X11Host, CaptionPressMovesTheWindowWithoutAWindowManager) {
    sink.handler = [](const HostMessage& msg, intptr_t& lResult) {
        if (msg.nMessage != kMsgNcHitTest) return false;
        const POINT pt = msg.pHost->ScreenToClientPoint(msg.ptScreen);
        lResult = pt.y < 30 ? kHitCaption : (pt.x >= kWidth - 6 ? kHitRight : kHitClient);
        return true;
    };
    IWindowHost& host = MakeWindow(sink);
    size_t nFrom = sink.messages.size();
    Xdotool("mousemove " + Screen(kLeft + 100, kTop + 10) + " mousedown 1");
    PumpFor(host, 100);
    Xdotool("mousemove " + Screen(kLeft + 160, kTop + 50));
    PumpFor(host, 100);
    Xdotool("mousemove " + Screen(kLeft + 200, kTop + 90) + " mouseup 1");
    PumpUntil(host, [&] { return host.GetWindowArea().left == kLeft + 100; });
    // A drag from screen 200,110 to 300,190 moves the window by 100,80 while its size is kept.
    EXPECT_EQ(host.GetWindowArea(), (RECT{kLeft + 100, kTop + 80, kLeft + 100 + kWidth, kTop + 80 + kHeight}));
    // The press on the caption goes to the move and never reaches the sink as a button down.
    EXPECT_EQ(sink.Find(kMsgLButtonDown, nFrom), nullptr);
    PumpFor(host, 50);
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_pCheck, NativeOf(host), &attributes);
    EXPECT_EQ(attributes.x, kLeft + 100);

    // The right border resizes, never below the minimum the sink asks for.
    nFrom = sink.messages.size();
    const RECT rc = host.GetWindowArea();
    Xdotool("mousemove " + Screen(rc.right - 2, rc.top + 100) + " mousedown 1");
    PumpFor(host, 100);
    Xdotool("mousemove " + Screen(rc.right + 40, rc.top + 100) + " mouseup 1");
    // The press is 2 pixels inside the right edge and the release 40 pixels beyond it, so the
    // width grows by 42, to 342.
    PumpUntil(host, [&] { return RectWidth(host.GetWindowArea()) == kWidth + 42; });
    EXPECT_EQ(RectWidth(host.GetWindowArea()), kWidth + 42);
    const HostMessage* pSize = sink.Find(kMsgSize, nFrom);
    ASSERT_NE(pSize, nullptr);
    EXPECT_EQ(pSize->sz.cx, kWidth + 42);
}

// The sink fills the minimum and maximum track sizes when asked, and the host must publish them as
// WM_NORMAL_HINTS.
TEST_F(X11Host, SizeHintsComeFromTheSinksMinMaxInfo) {
    sink.handler = [](const HostMessage& msg, intptr_t&) {
        if (msg.nMessage != kMsgGetMinMaxInfo) return false;
        auto* pInfo = static_cast<HostMinMaxInfo*>(msg.pData);
        // The host must fill in a positive maximum before it asks the sink.
        EXPECT_GT(pInfo->ptMaxTrackSize.x, 0);
        pInfo->ptMinTrackSize = POINT{220, 150};
        pInfo->ptMaxTrackSize = POINT{900, 700};
        return true;
    };
    IWindowHost& host = MakeWindow(sink);
    XSizeHints hints{};
    long nSupplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(m_pCheck, NativeOf(host), &hints, &nSupplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, 220);
    EXPECT_EQ(hints.min_height, 150);
    EXPECT_TRUE(hints.flags & PMaxSize);
    EXPECT_EQ(hints.max_width, 900);
}

// Checks that WM_DELETE_WINDOW is in WM_PROTOCOLS, and that the five-long _MOTIF_WM_HINTS property
// sets the decorations flag with zero decorations.
TEST_F(X11Host, TopLevelWindowAsksForNoFrameAndAnswersTheDeleteProtocol) {
    IWindowHost& host = MakeWindow(sink);
    Atom* pProtocols = nullptr;
    int nCount = 0;
    ASSERT_TRUE(XGetWMProtocols(m_pCheck, NativeOf(host), &pProtocols, &nCount));
    bool bDelete = false;
    for (int i = 0; i < nCount; ++i) bDelete |= pProtocols[i] == XInternAtom(m_pCheck, "WM_DELETE_WINDOW", False);
    XFree(pProtocols);
    EXPECT_TRUE(bDelete);
    const Atom motif = XInternAtom(m_pCheck, "_MOTIF_WM_HINTS", False);
    Atom type = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    ASSERT_EQ(XGetWindowProperty(m_pCheck, NativeOf(host), motif, 0, 5, False, motif, &type, &nFormat, &nItems, &nAfter,
                                 &pData),
              Success);
    ASSERT_EQ(nItems, 5u);
    const long* pHints = reinterpret_cast<long*>(pData);
    EXPECT_EQ(pHints[0] & 2, 2);  // decorations given
    EXPECT_EQ(pHints[2], 0);      // none
    XFree(pData);
}

// The title must be published as UTF-8 in _NET_WM_NAME, and the icon as width, height and then
// pixels in _NET_WM_ICON.
TEST_F(X11Host, TitleAndIconArePublished) {
    IWindowHost& host = MakeWindow(sink);
    host.SetTitle(L"Norvane \u00E9\u062A");
    std::unique_ptr<CBitmap> pIcon = CBitmap::Create(16, 16);
    {
        CCanvas canvas(*pIcon);
        canvas.FillRect(RECT{0, 0, 16, 16}, 0x80402010);
    }
    host.SetIcon(*pIcon);
    PumpFor(host, 30);
    Atom type = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    XGetWindowProperty(m_pCheck, NativeOf(host), XInternAtom(m_pCheck, "_NET_WM_NAME", False), 0, 100, False,
                       XInternAtom(m_pCheck, "UTF8_STRING", False), &type, &nFormat, &nItems, &nAfter, &pData);
    ASSERT_NE(pData, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pData), nItems), "Norvane \xC3\xA9\xD8\xAA");
    XFree(pData);
    pData = nullptr;
    XGetWindowProperty(m_pCheck, NativeOf(host), XInternAtom(m_pCheck, "_NET_WM_ICON", False), 0, 1000, False,
                       XA_CARDINAL, &type, &nFormat, &nItems, &nAfter, &pData);
    ASSERT_NE(pData, nullptr);
    // Two longs for width and height, then one for each pixel: 2 + 256 items.
    ASSERT_EQ(nItems, 2u + 16 * 16);
    const long* pLongs = reinterpret_cast<long*>(pData);
    EXPECT_EQ(pLongs[0], 16);
    // Straight alpha: half-transparent 0x402010 premultiplied comes back near its full colour.
    const uint32_t dwPixel = static_cast<uint32_t>(pLongs[2]);
    // The alpha of 0x80 must survive, and the red channel must come back within 2 of 0x40 after
    // the conversion.
    EXPECT_EQ(dwPixel >> 24, 0x80u);
    EXPECT_NEAR(static_cast<int>((dwPixel >> 16) & 0xFF), 0x40, 2);
    XFree(pData);
}

// A tooltip asked for at client 20,30 must appear as a mapped override-redirect top-level window
// at that x and below that y.
TEST_F(X11Host, TooltipIsAPopupBesideThePointer) {
    IWindowHost& host = MakeWindow(sink);
    host.ShowTooltip(L"First line\r\nSecond line", POINT{20, 30}, 200);
    PumpFor(host, 50);
    auto findTip = [&]() -> ::Window {
        ::Window root = None, parent = None;
        ::Window* pChildren = nullptr;
        unsigned int nChildren = 0;
        XQueryTree(m_pCheck, DefaultRootWindow(m_pCheck), &root, &parent, &pChildren, &nChildren);
        ::Window tip = None;
        for (unsigned int i = 0; i < nChildren; ++i) {
            XWindowAttributes attributes{};
            XGetWindowAttributes(m_pCheck, pChildren[i], &attributes);
            // Keeps the last child of the root that is both override-redirect and viewable.
            if (attributes.override_redirect && attributes.map_state == IsViewable) tip = pChildren[i];
        }
        if (pChildren) XFree(pChildren);
        return tip;
    };
    const ::Window tip = findTip();
    ASSERT_NE(tip, None);
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_pCheck, tip, &attributes);
    EXPECT_EQ(attributes.x, kLeft + 20);
    EXPECT_GT(attributes.y, kTop + 30);
    EXPECT_GT(attributes.height, 30);  // two lines
    host.HideTooltip();
    PumpFor(host, 30);
    EXPECT_EQ(findTip(), None);
}

// With input disabled, 300 ms of pumping must record no button down or key down; after input is
// enabled again, a click must be delivered.
TEST_F(X11Host, DisabledWindowGetsNoInput) {
    IWindowHost& host = MakeWindow(sink);
    host.EnableInput(false);
    const size_t nFrom = sink.messages.size();
    Xdotool("mousemove " + Screen(kLeft + 50, kTop + 50) + " click 1 key a");
    PumpFor(host, 300);
    EXPECT_EQ(sink.Find(kMsgLButtonDown, nFrom), nullptr);
    EXPECT_EQ(sink.Find(kMsgKeyDown, nFrom), nullptr);
    host.EnableInput(true);
    Xdotool("click 1");
    // nFrom still dates from before the disabled click, and none was recorded since, so this finds
    // only the later down.
    EXPECT_NE(WaitFor(host, sink, kMsgLButtonDown, nFrom), nullptr);
}

// A child created with pParent takes its rectangle relative to the parent's client area, so 40,50
// becomes screen 140,150 to 240,180.
TEST_F(X11Host, ChildWindowGetsItsOwnClicksAndFocus) {
    IWindowHost& host = MakeWindow(sink);
    HostWindowParams params;
    params.pParent = &host;
    params.rc = RECT{40, 50, 140, 80};
    params.bVisible = true;
    IWindowHost* pChild = other.Create(params);
    ASSERT_NE(pChild, nullptr);
    EXPECT_TRUE(pChild->IsChild());
    EXPECT_EQ(pChild->GetParentHost(), &host);
    EXPECT_EQ(pChild->GetWindowArea(), (RECT{kLeft + 40, kTop + 50, kLeft + 140, kTop + 80}));
    PumpUntil(host, [&] { return other.Count(kMsgPaint) > 0; });
    const size_t nFrom = sink.messages.size();
    Xdotool("mousemove " + Screen(kLeft + 45, kTop + 55) + " click 1");
    // Pumps through the child host and searches from 0, because other records only the child's
    // messages.
    const HostMessage* pDown = WaitFor(*pChild, other, kMsgLButtonDown, 0);
    ASSERT_NE(pDown, nullptr);
    // Screen 145,155 minus the child's origin 140,150.
    EXPECT_EQ(pDown->pt.x, 5);
    EXPECT_EQ(pDown->pt.y, 5);
    EXPECT_EQ(sink.Find(kMsgLButtonDown, nFrom), nullptr);

    // Focus moving into the child takes it from the parent, which stays active.
    pChild->FocusWindow();
    PumpUntil(host, [&] { return other.Count(kMsgSetFocus) > 0 && sink.Find(kMsgKillFocus, nFrom); });
    const HostMessage* pKill = sink.Find(kMsgKillFocus, nFrom);
    ASSERT_NE(pKill, nullptr);
    // The kill-focus message must name the child as the window that gains focus.
    EXPECT_EQ(pKill->hOtherWindow, pChild->GetId());
    EXPECT_TRUE(host.IsActive());
    EXPECT_TRUE(pChild->HasFocus());

    // Destroying the parent takes the child with it, child first.
    host.Destroy();
    // The child's sink saw exactly one non-client destroy, so the child went down with the parent.
    EXPECT_FALSE(pChild->Exists());
    EXPECT_EQ(other.Count(kMsgNcDestroy), 1u);
}

// The child covers client 100,100 to 200,150; moving onto it must not end the parent's tracking,
// and only leaving the parent's area produces a leave.
TEST_F(X11Host, PointerMovingIntoAChildWindowIsNoLeave) {
    IWindowHost& host = MakeWindow(sink);
    HostWindowParams params;
    params.pParent = &host;
    params.rc = RECT{100, 100, 200, 150};
    params.bVisible = true;
    ASSERT_NE(other.Create(params), nullptr);
    Xdotool("mousemove " + Screen(kLeft + 50, kTop + 50));
    PumpFor(host, 100);
    const size_t nFrom = sink.messages.size();
    host.TrackMouse(10000);
    Xdotool("mousemove " + Screen(kLeft + 150, kTop + 120));
    PumpFor(host, 200);
    EXPECT_EQ(sink.Find(kMsgMouseLeave, nFrom), nullptr);
    Xdotool("mousemove " + Screen(kLeft + kWidth + 20, kTop + 120));
    EXPECT_NE(WaitFor(host, sink, kMsgMouseLeave, nFrom), nullptr);
}

// With every point reported as the bottom-right border, a move must produce a set-cursor message
// whose lParam packs the hit code in the low 16 bits and the mouse message in the next 16.
TEST_F(X11Host, CursorFollowsTheHitCodeOfTheBorder) {
    sink.bRecordPointerQueries = true;
    sink.handler = [](const HostMessage& msg, intptr_t& lResult) {
        if (msg.nMessage != kMsgNcHitTest) return false;
        lResult = kHitBottomRight;
        return true;
    };
    IWindowHost& host = MakeWindow(sink);
    const size_t nFrom = sink.messages.size();
    Xdotool("mousemove " + Screen(kLeft + 60, kTop + 60));
    const HostMessage* pCursor = WaitFor(host, sink, kMsgSetCursor, nFrom);
    ASSERT_NE(pCursor, nullptr);
    EXPECT_EQ(pCursor->lParam & 0xFFFF, kHitBottomRight);
    EXPECT_EQ((pCursor->lParam >> 16) & 0xFFFF, static_cast<intptr_t>(kMsgMouseMove));
}

// Runs the loop by hand: the message posted before PostQuit must be dispatched before
// GetNextMessage returns false.
TEST_F(X11Host, PostQuitEndsTheLoopAfterEarlierPosts) {
    IWindowHost& host = MakeWindow(sink);
    host.PostHostMessage(kMsgApp + 3, 0, 0);
    GetMessageLoop().PostQuit(7);
    IMessageLoop& loop = GetMessageLoop();
    HostMessage msg;
    bool bSawPost = false;
    while (loop.GetNextMessage(msg)) {
        if (msg.nMessage == kMsgApp + 3) bSawPost = true;
        loop.DispatchHostMessage(msg);
    }
    EXPECT_TRUE(bSawPost);
    // When the loop ends, msg holds the quit message with the code that was passed to PostQuit.
    EXPECT_EQ(msg.nMessage, kMsgQuit);
    EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
