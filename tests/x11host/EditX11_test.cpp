// The text field on a real X server, driven as a user would with xdotool, and another X
// client (xclip) on the other side of the clipboard: typing, selecting, pasting in, copying
// out, Arabic typed through the keyboard, Enter, and answers from the clipboard that must be
// refused (too large, never coming).
// GoogleTest first: Xlib's macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/Clipboard.h"
#include "platform/Text.h"
#include "platform/WindowHost.h"
#include "platform/x11/X11Diagnostics.h"
#include "tests/support/ManagerSink.h"
#include "tests/x11host/XvfbSession.h"
#include "ui/controls/UIButton.h"
#include "ui/controls/UIEdit.h"
#include "ui/controls/UIEditWnd.h"
#include "ui/controls/UIVerticalLayout.h"
#include "ui/core/UIManager.h"

using namespace platform;
using xvfbtest::CaptureOutput;
using xvfbtest::Xdotool;

namespace {

// Runs at static initialization, before any test, to register the Xvfb session; SetUp fails every
// test when this registration did not take or the server is not running.
const bool g_bXvfb = xvfbtest::RegisterXvfb();

// The window's screen position and size. Control rectangles are in client coordinates, so tests
// add kLeft and kTop to them to get the screen points xdotool moves to.
constexpr int kLeft = 120;
constexpr int kTop = 120;
constexpr int kWidth = 360;
constexpr int kHeight = 140;
constexpr int kInset = 20;
constexpr int kEditHeight = 32;

// Formats a point as the two arguments xdotool's mousemove takes; for example, (300, 156) becomes
// "300 156".
std::string Screen(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// Counts the manager's notifications by type, so tests can check how many edits and Enter presses
// reached listeners.
class CNotes : public INotifyUI {
public:
    void Notify(NotifyEvent& msg) override {
        if (msg.strType == L"textchanged") ++nTextChanged;
        if (msg.strType == L"return") ++nReturns;
    }
    int nTextChanged = 0;
    int nReturns = 0;
};

// Another client that holds the clipboard and answers every request the way it is told to.
class CHostileOwner {
public:
    // kWrongType replies with two integers typed XA_INTEGER, whatever target was asked for.
    // kLiesAboutFormat keeps the asked target but stores 32-bit items where text comes in 8-bit
    // ones. kOversized sends 3 MiB of text in one property.
    enum class Answer { kWrongType, kOversized, kLiesAboutFormat };

    // Uses a display connection of its own, so its events never mix with those of the window under
    // test. If the connection fails, no thread starts and Requests stays 0.
    explicit CHostileOwner(Answer answer) : m_answer(answer) {
        m_pDisplay = XOpenDisplay(nullptr);
        if (!m_pDisplay) return;
        m_window = XCreateSimpleWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(m_pDisplay, XInternAtom(m_pDisplay, "CLIPBOARD", False), m_window, CurrentTime);
        // A round trip to the server, so the ownership is in force before the constructor returns
        // and the test presses ctrl+v.
        XSync(m_pDisplay, False);
        m_thread = std::thread([this] { Serve(); });
    }
    // Stops and joins the thread before closing the display, because Serve uses the connection
    // until it returns. Closing the connection destroys the window and so gives up the selection.
    ~CHostileOwner() {
        m_bStop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_pDisplay) XCloseDisplay(m_pDisplay);
    }
    int Requests() const { return m_nRequests.load(); }

private:
    // Polls with XPending and a 5 ms sleep rather than blocking in XNextEvent, so the loop sees
    // m_bStop soon and the destructor's join returns. Only SelectionRequest events get an answer;
    // all others are dropped.
    void Serve() {
        while (!m_bStop) {
            while (XPending(m_pDisplay) > 0) {
                XEvent event;
                XNextEvent(m_pDisplay, &event);
                if (event.type == SelectionRequest) Reply(event.xselectionrequest);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Writes the property first and only then sends SelectionNotify, the order the selection
    // protocol needs: the requestor reads the property when the notify arrives.
    void Reply(const XSelectionRequestEvent& request) {
        ++m_nRequests;
        if (m_answer == Answer::kWrongType) {
            // Xlib takes format-32 data as an array of long, so the items are long even where long
            // is 64 bits.
            const long values[2] = {1, 2};
            XChangeProperty(m_pDisplay, request.requestor, request.property, XA_INTEGER, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(values), 2);
        } else if (m_answer == Answer::kLiesAboutFormat) {
            const long values[2] = {0x41414141, 0x41414141};
            XChangeProperty(m_pDisplay, request.requestor, request.property, request.target, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(values), 2);
        } else {
            // Larger than the reader takes, in one piece.
            const std::string strHuge(3 * 1024 * 1024, 'x');
            XChangeProperty(m_pDisplay, request.requestor, request.property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(strHuge.data()), static_cast<int>(strHuge.size()));
        }
        // Sent straight to the requestor with an empty event mask, which delivers it to the client
        // that created that window.
        XSelectionEvent answer{};
        answer.type = SelectionNotify;
        answer.requestor = request.requestor;
        answer.selection = request.selection;
        answer.target = request.target;
        answer.property = request.property;
        answer.time = request.time;
        XSendEvent(m_pDisplay, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&answer));
        // Flushes, so the reply leaves at once rather than at the next XPending.
        XFlush(m_pDisplay);
    }

    Answer m_answer;
    Display* m_pDisplay = nullptr;
    ::Window m_window = 0;
    std::thread m_thread;
    // Atomic because the destructor sets it on the test's thread while Serve reads it on its own
    // thread.
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nRequests{0};
};

class EditX11 : public ::testing::Test {
protected:
    // Builds a vertical layout holding the field, an empty control as a gap, and a button. It
    // first records how many X errors were logged so far, so TearDown can fail a test on any new
    // one.
    void SetUp() override {
        ASSERT_TRUE(g_bXvfb && xvfbtest::CXvfbEnvironment::Running()) << "these tests need Xvfb";
        m_nErrorsBefore = x11::X11ErrorTexts().size();
        pManager = std::make_unique<CUIManager>();
        pSink = std::make_unique<testsupport::CManagerSink>(*pManager);
        HostWindowParams params;
        params.rc = RECT{kLeft, kTop, kLeft + kWidth, kTop + kHeight};
        params.pTitle = L"edit test";
        params.bVisible = true;
        pHost = CreateWindowHost(*pSink, params);
        ASSERT_NE(pHost, nullptr);
        pManager->BindWindow(pHost.get(), L"edit test");
        pManager->AddListener(&notes);
        // pEdit and pButton are plain pointers to controls placed in this tree; tests reach the
        // controls through them.
        auto* pRoot = new CVerticalLayoutUI;
        pRoot->SetBkColor(0xFFF4F4F4);
        pRoot->SetInset(RECT{kInset, kInset, kInset, kInset});
        pEdit = new CEditUI;
        pEdit->SetName(L"path");
        pEdit->SetFixedHeight(kEditHeight);
        pEdit->ApplyAttributeList(L"bordersize=\"1\" bordercolor=\"#FF808080\" textcolor=\"#FF000000\"");
        pRoot->Add(pEdit);
        pRoot->Add(new CControlUI);  // a gap
        pButton = new CButtonUI;
        pButton->SetName(L"next");
        pButton->SetText(L"Next");
        pButton->SetFixedHeight(30);
        pRoot->Add(pButton);
        pManager->AttachRoot(pRoot);
        // Asks for a first paint; the wait below counts on it to produce the offscreen bitmap.
        pHost->Invalidate(pHost->GetClientArea());
        // Mapped, focused and painted once (the first paint loads the fonts, which takes a while
        // on a sanitizer build): a late focus on mapping would otherwise take the keyboard away
        // from an editor opened meanwhile.
        ASSERT_TRUE(PumpUntil([&] { return pHost->HasFocus() && pManager->GetOffscreenBitmap() != nullptr; }, 20000));
        // Takes the focus from every control, so each test starts with no editor open and opens
        // one itself through ClickField.
        pManager->FocusControl(nullptr, false);
        PumpFor(100);
    }

    // Removes the listener while the manager still lives and destroys the window before freeing
    // the manager and host. It then moves the pointer to a point outside the window's area, 120 to
    // 480 by 120 to 260.
    void TearDown() override {
        if (pManager) pManager->RemoveListener(&notes);
        if (pHost && pHost->Exists()) pHost->Destroy();
        pManager.reset();
        pHost.reset();
        Xdotool("mousemove 1200 780");
        const std::vector<std::string> errors = x11::X11ErrorTexts();
        // Any X error text logged during the test makes the counts differ; the newest one is shown
        // with the failure.
        EXPECT_EQ(errors.size(), m_nErrorsBefore) << (errors.empty() ? "" : errors.back());
    }

    // The thread's loop with the framework's translation of queued messages (Tab and the like).
    bool PumpUntil(const std::function<bool()>& bDone, int nTimeoutMs = 3000) {
        // Returns the condition's value at the end, so a timeout, a closed window or an ended loop
        // all read as false unless the condition happens to hold.
        IMessageLoop& loop = GetMessageLoop();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
        constexpr uint32_t kTickId = 0xFFF0;
        // The 20 ms timer keeps messages coming, so GetNextMessage returns and the condition and
        // deadline are checked again even when nothing else happens.
        pHost->SetHostTimer(kTickId, 20);
        while (!bDone() && pHost->Exists() && std::chrono::steady_clock::now() < deadline) {
            HostMessage msg;
            if (!loop.GetNextMessage(msg)) break;
            if (CUIManager::TranslateForAll(msg)) continue;
            loop.DispatchHostMessage(msg);
        }
        if (pHost->Exists()) pHost->KillHostTimer(kTickId);
        return bDone();
    }
    void PumpFor(int nMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
        // The timeout is one second longer than nMs, so the deadline inside the condition is what
        // ends the pump.
        PumpUntil([&] { return std::chrono::steady_clock::now() >= deadline; }, nMs + 1000);
    }
    // Runs a command in another thread while the window keeps answering; its output.
    std::string RunWhilePumping(const std::string& strCommand, int nTimeoutMs = 5000) {
        // The command may be a client that talks to this window through a selection, as xclip
        // does. If this thread blocked on the command, the window could not answer and both would
        // wait. The worker alone writes strOutput, which is read only after join.
        std::string strOutput;
        std::atomic<bool> bDone{false};
        std::thread worker([&] {
            strOutput = CaptureOutput(strCommand);
            bDone = true;
        });
        PumpUntil([&] { return bDone.load(); }, nTimeoutMs);
        // Joins even after a timeout, so a command that never ends holds the test here.
        worker.join();
        return strOutput;
    }
    // The window as it shows now, for a person to look at.
    void Screenshot(const std::string& strName) {
        // Pumps first so pending paints reach the screen, then crops the root window to the
        // window's rectangle.
        PumpFor(100);
        CaptureOutput("import -window root -crop " + std::to_string(kWidth) + "x" + std::to_string(kHeight) + "+" +
                      std::to_string(kLeft) + "+" + std::to_string(kTop) + " " + xvfbtest::ArtefactPath(strName));
    }
    std::wstring Text() const { return std::wstring(pEdit->GetText().View()); }
    POINT EditCentre() const {
        const RECT& rc = pEdit->GetRect();
        // For example, with the field at {20, 20, 340, 52} in the client, its centre on screen is
        // (120 + 180, 120 + 36) = (300, 156).
        return POINT{kLeft + (rc.left + rc.right) / 2, kTop + (rc.top + rc.bottom) / 2};
    }
    void ClickField() {
        const POINT pt = EditCentre();
        Xdotool("mousemove " + Screen(pt.x, pt.y) + " click 1");
        // The editor is a window of its own; it counts as open once it exists and its host holds
        // the keyboard focus.
        ASSERT_TRUE(PumpUntil([&] { return pEdit->GetEditor() != nullptr && pEdit->GetEditor()->GetHost()->HasFocus(); }))
            << "the editor did not open with the focus";
    }
    // Answers once the field holds the expected text (keys may still be queued when the tool
    // ends, on a slow build), or after a few seconds.
    void TypeWhilePumping(const std::string& strUtf8, const std::wstring& strExpected) {
        // The tool binds characters missing from the keymap to a spare key while it types them,
        // so the window must read the keys as they come.
        RunWhilePumping("xdotool type --delay 60 '" + strUtf8 + "'", 15000);
        // The result is not checked here; callers compare Text afterwards, so a timeout shows up
        // as their failure.
        PumpUntil([&] { return Text() == strExpected; }, 5000);
    }

    std::unique_ptr<CUIManager> pManager;
    std::unique_ptr<testsupport::CManagerSink> pSink;
    std::unique_ptr<IWindowHost> pHost;
    CEditUI* pEdit = nullptr;
    CButtonUI* pButton = nullptr;
    CNotes notes;
    size_t m_nErrorsBefore = 0;
};

TEST_F(EditX11, TypingGoesIntoTheField) {
    ClickField();
    TypeWhilePumping("hello world", L"hello world");
    EXPECT_EQ(Text(), L"hello world");
    // One textchanged per typed key: "hello world" has 11 characters.
    EXPECT_EQ(notes.nTextChanged, 11);
    Screenshot("edit-typed.png");
}

TEST_F(EditX11, EnterInTheFieldReportsReturn) {
    ClickField();
    Xdotool("key Return");
    EXPECT_TRUE(PumpUntil([&] { return notes.nReturns == 1; }));
    // Enter is reported to listeners and adds nothing to the field.
    EXPECT_EQ(Text(), L"");
}

TEST_F(EditX11, MouseAndKeyboardSelectAndTheSelectionIsOfferedAsPrimary) {
    pEdit->SetText(L"alpha beta gamma");
    ClickField();
    CEditWnd* pEditor = pEdit->GetEditor();
    // The expected result takes the click to leave the caret at the end, index 16. ctrl+Left moves
    // it to 11, the start of "gamma", and shift+ctrl+Left selects back to 6, giving "beta ".
    Xdotool("key ctrl+Left shift+ctrl+Left");
    ASSERT_TRUE(PumpUntil([&] { return pEditor->Buffer().SelectedText() == L"beta "; }))
        << platform::WideToUtf8(pEditor->Buffer().SelectedText());
    // The selection is served as PRIMARY by this window; xclip asks the window for it, so the
    // window must keep pumping meanwhile.
    EXPECT_EQ(RunWhilePumping("xclip -o -selection primary"), "beta ");

    // A double click on the first word selects it.
    const RECT rcEditor = pEdit->ComputeEditorRect();
    // Two clicks 80 ms apart, 12 pixels into the text, inside the first word.
    Xdotool("mousemove " + Screen(kLeft + rcEditor.left + 12, kTop + rcEditor.top + 5) + " click --repeat 2 --delay 80 1");
    EXPECT_TRUE(PumpUntil([&] { return pEditor->Buffer().SelectedText() == L"alpha"; }))
        << platform::WideToUtf8(pEditor->Buffer().SelectedText());

    // A drag from the start of the text to its end selects all of it.
    Xdotool("mousemove " + Screen(kLeft + rcEditor.left + 1, kTop + rcEditor.top + 5) + " mousedown 1");
    // Pumping between press, move and release lets the window see each as its own event, so the
    // motion counts as a drag with the button held.
    PumpFor(100);
    Xdotool("mousemove " + Screen(kLeft + rcEditor.right - 2, kTop + rcEditor.top + 5));
    PumpFor(100);
    Xdotool("mouseup 1");
    EXPECT_TRUE(PumpUntil([&] { return pEditor->Buffer().SelectedText() == L"alpha beta gamma"; }))
        << platform::WideToUtf8(pEditor->Buffer().SelectedText());
}

TEST_F(EditX11, PasteTakesAnotherClientsClipboardWithoutLineBreaks) {
    // The shell's printf turns \n into a line break. After the command returns, xclip keeps
    // serving the clipboard in the background.
    CaptureOutput("printf '/opt/from\\nelsewhere' | xclip -selection clipboard -i >/dev/null 2>&1");
    ClickField();
    Xdotool("key ctrl+v");
    // The line break is dropped, not replaced: "/opt/from" and "elsewhere" are joined.
    EXPECT_TRUE(PumpUntil([&] { return Text() == L"/opt/fromelsewhere"; })) << platform::WideToUtf8(Text());
    // The whole paste is a single change, whatever its length.
    EXPECT_EQ(notes.nTextChanged, 1);
}

TEST_F(EditX11, PasteIsCutToTheLimit) {
    pEdit->SetMaxChar(8);
    CaptureOutput("printf '0123456789abcdef' | xclip -selection clipboard -i >/dev/null 2>&1");
    ClickField();
    Xdotool("key ctrl+v");
    EXPECT_TRUE(PumpUntil([&] { return !Text().empty(); }));
    // Sixteen characters are offered and eight allowed, so the first eight are kept and the rest
    // dropped.
    EXPECT_EQ(Text(), L"01234567");
}

TEST_F(EditX11, CopyIsServedToAnotherClientUntilItTakesTheSelection) {
    pEdit->SetText(L"copied text é");
    ClickField();
    Xdotool("key ctrl+a ctrl+c");
    PumpFor(200);
    EXPECT_TRUE(OwnsClipboardSelection(ClipboardSelection::kClipboard));
    // By default é arrives as its two UTF-8 bytes.
    EXPECT_EQ(RunWhilePumping("xclip -o -selection clipboard"), "copied text \xC3\xA9");
    const std::string strTargets = RunWhilePumping("xclip -o -selection clipboard -t TARGETS");
    EXPECT_NE(strTargets.find("UTF8_STRING"), std::string::npos) << strTargets;
    EXPECT_NE(strTargets.find("STRING"), std::string::npos) << strTargets;
    // Through STRING, which X11 defines as Latin-1, the same é is a single byte.
    EXPECT_EQ(RunWhilePumping("xclip -o -selection clipboard -t STRING"), "copied text \xE9");
    // Another client takes the clipboard: we stop serving it.
    CaptureOutput("printf 'theirs' | xclip -selection clipboard -i >/dev/null 2>&1");
    EXPECT_TRUE(PumpUntil([&] { return !OwnsClipboardSelection(ClipboardSelection::kClipboard); }));
    // End puts the caret after "é", so the paste appends: "copied text é" plus "theirs".
    Xdotool("key End ctrl+v");
    EXPECT_TRUE(PumpUntil([&] { return Text() == L"copied text étheirs"; })) << platform::WideToUtf8(Text());
}

TEST_F(EditX11, TooLargeClipboardIsRefusedAndTheFieldStaysUsable) {
    // Two mebibytes: the holder must send them in pieces, which are refused whole.
    CaptureOutput("head -c 2097152 /dev/zero | tr '\\0' 'x' | xclip -selection clipboard -i >/dev/null 2>&1");
    pEdit->SetText(L"keep");
    ClickField();
    Xdotool("key ctrl+v");
    // Leaves time for the transfer to be refused; the text must be untouched, and typing must
    // still reach the editor.
    PumpFor(1500);
    EXPECT_EQ(Text(), L"keep");
    TypeWhilePumping("!", L"keep!");
    EXPECT_EQ(Text(), L"keep!");
}

TEST_F(EditX11, ClipboardHolderThatNeverAnswersIsWaitedForOnlyBriefly) {
    // A client that takes the clipboard and then reads none of its requests.
    Display* pSilent = XOpenDisplay(nullptr);
    ASSERT_NE(pSilent, nullptr);
    // This connection takes CLIPBOARD but never reads its events, so every request to it goes
    // unanswered.
    const ::Window silent = XCreateSimpleWindow(pSilent, DefaultRootWindow(pSilent), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(pSilent, XInternAtom(pSilent, "CLIPBOARD", False), silent, CurrentTime);
    XSync(pSilent, False);
    pEdit->SetText(L"same");
    ClickField();
    const auto start = std::chrono::steady_clock::now();
    std::wstring strText;
    // Asks directly with a 300 ms limit: the fetch must fail, and must return well within 2 s.
    EXPECT_FALSE(FetchClipboardText(ClipboardSelection::kClipboard, strText, 300));
    const auto nWaited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(nWaited, 2000);
    // The same through the keyboard: after 1.5 s of pumping, the field still holds its text.
    Xdotool("key ctrl+v");
    PumpFor(1500);
    EXPECT_EQ(Text(), L"same");
    // Closing the connection destroys its window, which leaves the clipboard without an owner
    // before the next test.
    XCloseDisplay(pSilent);
}

// One parameter per hostile answer; pName becomes the test name's suffix, as in
// AnswerIsRefusedAndTheFieldKeepsItsText/oversized.
struct HostileCase {
    const char* pName;
    CHostileOwner::Answer answer;
};

class EditX11Hostile : public EditX11, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(EditX11Hostile, AnswerIsRefusedAndTheFieldKeepsItsText) {
    // The owner lives only for the test body; it is destroyed, giving up CLIPBOARD, before
    // TearDown runs.
    CHostileOwner owner(GetParam().answer);
    pEdit->SetText(L"mine");
    ClickField();
    Xdotool("key ctrl+v");
    // Waits until the request reaches the owner, so the check below follows a real answer and not
    // a paste that never happened.
    EXPECT_TRUE(PumpUntil([&] { return owner.Requests() > 0; }));
    PumpFor(500);
    EXPECT_EQ(Text(), L"mine");
    TypeWhilePumping("!", L"mine!");
    EXPECT_EQ(Text(), L"mine!");
}

INSTANTIATE_TEST_SUITE_P(Cases, EditX11Hostile,
                         ::testing::Values(HostileCase{"wrongType", CHostileOwner::Answer::kWrongType},
                                           HostileCase{"oversized", CHostileOwner::Answer::kOversized},
                                           HostileCase{"wrongFormat", CHostileOwner::Answer::kLiesAboutFormat}),
                         [](const auto& info) { return std::string(info.param.pName); });

TEST_F(EditX11, ClipboardWithoutTextPastesNothing) {
    // The clipboard offers only image/png and no text target, so there is nothing to paste.
    CaptureOutput("printf 'PNG' | xclip -selection clipboard -t image/png -i >/dev/null 2>&1");
    pEdit->SetText(L"mine");
    ClickField();
    Xdotool("key ctrl+v");
    PumpFor(800);
    EXPECT_EQ(Text(), L"mine");
}

TEST_F(EditX11, ArabicTypedThroughTheKeyboardIsKeptInLogicalOrder) {
    // Right-to-left reading and right alignment; the text must still be stored in the order the
    // letters were typed.
    pEdit->SetTextStyle(pEdit->GetTextStyle() | DT_RTLREADING | DT_RIGHT);
    ClickField();
    TypeWhilePumping("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", L"\x0633\x0644\x0627\x0645");  // four Arabic letters
    EXPECT_EQ(Text(), L"\x0633\x0644\x0627\x0645");
    // The caret stands after the last letter typed, at the left end of the right-to-left text.
    EXPECT_EQ(pEdit->GetEditor()->Buffer().Caret(), 4);
    // Right moves backwards through right-to-left text: the caret goes from 4 to 3.
    Xdotool("key Right");
    EXPECT_TRUE(PumpUntil([&] { return pEdit->GetEditor()->Buffer().Caret() == 3; }));
    // Typed at index 3, the new letter lands between the third and fourth letters, as the expected
    // string shows.
    TypeWhilePumping("\xD8\xA8", L"\x0633\x0644\x0627\x0628\x0645");
    EXPECT_EQ(Text(), L"\x0633\x0644\x0627\x0628\x0645");
    Screenshot("edit-arabic.png");
}

TEST_F(EditX11, ClickingElsewhereClosesTheEditorAndTheFieldShowsItsText) {
    ClickField();
    TypeWhilePumping("abc", L"abc");
    const RECT& rcButton = pButton->GetRect();
    Xdotool("mousemove " + Screen(kLeft + rcButton.left + 10, kTop + rcButton.top + 10) + " click 1");
    EXPECT_TRUE(PumpUntil([&] { return pEdit->GetEditor() == nullptr; }));
    EXPECT_EQ(Text(), L"abc");
    // With the editor closed, the key must not reach the field.
    Xdotool("key x");
    PumpFor(200);
    EXPECT_EQ(Text(), L"abc");
}

TEST_F(EditX11, TabLeavesTheField) {
    ClickField();
    Xdotool("key Tab");
    // Tab is taken by TranslateForAll inside PumpUntil; the focus must end on the button, the next
    // control, with the editor closed.
    EXPECT_TRUE(PumpUntil([&] { return pEdit->GetEditor() == nullptr && pManager->GetFocus() == pButton; }));
}

}  // namespace
