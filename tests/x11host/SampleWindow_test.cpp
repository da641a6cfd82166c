// The sample program end to end on a private X server, driven with xdotool as a user would: the
// window opens and is drawn as reviewed, reacts to clicks and keys, moves by its caption,
// minimises, asks with a message box answered by click and by keyboard (also in Arabic,
// mirrored) and closes with exit code 0 and no X errors.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "XvfbSession.h"
#include "platform/MessageBox.h"
#include "tests/support/Sandbox.h"

namespace {

const bool g_bXvfb = xvfbtest::RegisterXvfb();

constexpr const char* kTitle = "Norvane sample window";
constexpr int kWaitMs = 8000;

// The sample program with its standard output and error read line by line.
class CSampleProcess {
public:
    explicit CSampleProcess(const char* pLang)
    {
        int out[2];
        int err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
        const std::string strProgram = testsupport::BinaryPath("sample_window");
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
            setenv("LANG", pLang, 1);
            unsetenv("LC_ALL");
            unsetenv("LC_MESSAGES");
            execl(strProgram.c_str(), strProgram.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        m_nOut = out[0];
        m_nErr = err[0];
    }
    ~CSampleProcess()
    {
        if (m_pid > 0 && !m_bReaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_nOut >= 0) close(m_nOut);
        if (m_nErr >= 0) close(m_nErr);
    }

    // Waits for a line of standard output that starts with strPrefix; false after the timeout.
    bool WaitForLine(const std::string& strPrefix, int nTimeoutMs = kWaitMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
        for (;;) {
            for (; m_nNextLine < m_lines.size(); ++m_nNextLine) {
                if (m_lines[m_nNextLine].rfind(strPrefix, 0) == 0) {
                    ++m_nNextLine;
                    return true;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
        }
    }

    // Waits for the program to end; its exit code, or -1.
    int WaitForExit(int nTimeoutMs = kWaitMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            int nStatus = 0;
            if (waitpid(m_pid, &nStatus, WNOHANG) == m_pid) {
                m_bReaped = true;
                while (ReadSome(50)) {
                }
                return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
            }
            ReadSome(20);
        }
        return -1;
    }

    const std::string& Errors() const { return m_strErrors; }
    std::string Output() const
    {
        std::string str;
        for (const std::string& line : m_lines) str += line + "\n";
        return str;
    }

private:
    bool ReadSome(int nTimeoutMs)
    {
        pollfd fds[2] = {{m_nOut, POLLIN, 0}, {m_nErr, POLLIN, 0}};
        if (poll(fds, 2, nTimeoutMs) <= 0) return false;
        bool bAny = false;
        char szBuffer[512];
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            const ssize_t n = read(m_nOut, szBuffer, sizeof(szBuffer));
            if (n > 0) {
                bAny = true;
                m_strPartial.append(szBuffer, static_cast<size_t>(n));
                size_t nEnd;
                while ((nEnd = m_strPartial.find('\n')) != std::string::npos) {
                    m_lines.push_back(m_strPartial.substr(0, nEnd));
                    m_strPartial.erase(0, nEnd + 1);
                }
            }
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            const ssize_t n = read(m_nErr, szBuffer, sizeof(szBuffer));
            if (n > 0) {
                bAny = true;
                m_strErrors.append(szBuffer, static_cast<size_t>(n));
            }
        }
        return bAny;
    }

    pid_t m_pid = -1;
    bool m_bReaped = false;
    int m_nOut = -1;
    int m_nErr = -1;
    std::string m_strPartial;
    std::vector<std::string> m_lines;
    size_t m_nNextLine = 0;
    std::string m_strErrors;
};

std::vector<unsigned long> WindowsNamed(const std::string& strName)
{
    std::vector<unsigned long> windows;
    std::istringstream out(xvfbtest::CaptureOutput("xdotool search --onlyvisible --name '^" + strName + "$' 2>/dev/null"));
    unsigned long nWindow = 0;
    while (out >> nWindow) windows.push_back(nWindow);
    return windows;
}

// The message box: the visible window of that name other than the sample window.
unsigned long WaitForBox(unsigned long nMain)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        for (unsigned long nWindow : WindowsNamed(kTitle)) {
            if (nWindow != nMain) return nWindow;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

void Click(unsigned long nWindow, int x, int y)
{
    xvfbtest::Xdotool("mousemove --sync --window " + std::to_string(nWindow) + " " + std::to_string(x) + " " +
                      std::to_string(y));
    xvfbtest::Xdotool("click 1");
}

// Through the keyboard itself (XTEST) to the focused window: press and release both arrive even
// when the press closes the window (a key sent to a named window that has gone meanwhile stays
// down and repeats into the next test's window).
void Keys(unsigned long nWindow, const std::string& strKeys)
{
    xvfbtest::Xdotool("windowfocus --sync " + std::to_string(nWindow));
    xvfbtest::Xdotool("key --delay 40 " + strKeys);
}

// Compares a screenshot with its reviewed reference; without a reference, asks for a review.
void ExpectLooksAsReviewed(unsigned long nWindow, const std::string& strName)
{
    // No hover: the pointer away from the window.
    xvfbtest::Xdotool("mousemove --sync 5 5");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string strShot = xvfbtest::ArtefactPath(strName + ".png");
    ASSERT_TRUE(xvfbtest::ScreenshotWindow(nWindow, strShot));
    const std::string strReference = testsupport::SourcePath("tests/x11host/reference/" + strName + ".png");
    if (!std::filesystem::exists(strReference)) {
        ADD_FAILURE() << "review " << strShot << " and keep it as " << strReference;
        return;
    }
    EXPECT_LT(xvfbtest::PngDifference(strShot, strReference, 48), 0.005) << strName << ": see " << strShot;
}

// Where the message box of the sample has its buttons (it is centred on the sample window).
platform::MessageBoxLayout SampleBoxLayout(bool bArabic)
{
    platform::MessageBoxParams params;
    params.strText = bArabic ? L"هل تريد المتابعة؟" : L"Do you want to continue?";
    params.strCaption = L"Norvane sample window";
    params.buttons = platform::MessageBoxButtons::kYesNo;
    params.icon = platform::MessageBoxIcon::kQuestion;
    params.bRightToLeft = bArabic;
    params.nLanguageId = bArabic ? 1025 : 1033;
    return platform::LayoutMessageBox(params);
}

// Asks the window to close as the desktop's close button does.
void SendDeleteWindow(unsigned long nWindow)
{
    Display* pDisplay = XOpenDisplay(nullptr);
    if (pDisplay == nullptr) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = nWindow;
    event.xclient.message_type = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(pDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(pDisplay, nWindow, False, NoEventMask, &event);
    XCloseDisplay(pDisplay);
}

POINT Center(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

class SampleWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!xvfbtest::CXvfbEnvironment::Running()) GTEST_SKIP() << "no Xvfb";
    }

    // Starts the sample and waits until its window is up and painted.
    unsigned long Start(CSampleProcess& sample)
    {
        EXPECT_TRUE(sample.WaitForLine("skin ready")) << sample.Errors();
        const unsigned long nWindow = xvfbtest::WaitForWindowNamed(kTitle, kWaitMs);
        EXPECT_NE(nWindow, 0u);
        // The first frame follows the mapping within the loop's first round.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return nWindow;
    }

    // Closes with the close button and requires a clean end.
    void CloseCleanly(CSampleProcess& sample, unsigned long nWindow, int nCloseX)
    {
        Click(nWindow, nCloseX, 18);
        EXPECT_TRUE(sample.WaitForLine("closed 1")) << sample.Output();
        EXPECT_EQ(sample.WaitForExit(), 0) << sample.Errors();
        EXPECT_EQ(sample.Errors().find("X error"), std::string::npos) << sample.Errors();
    }
};

}  // namespace

TEST_F(SampleWindowTest, OpensDrawnAsReviewedAndClosesCleanly)
{
    CSampleProcess sample("en_US.UTF-8");
    const unsigned long nWindow = Start(sample);
    ASSERT_NE(nWindow, 0u);
    ExpectLooksAsReviewed(nWindow, "sample_window_english");
    CloseCleanly(sample, nWindow, 459);
}

TEST_F(SampleWindowTest, ReactsToClicksAndKeys)
{
    CSampleProcess sample("en_US.UTF-8");
    const unsigned long nWindow = Start(sample);
    ASSERT_NE(nWindow, 0u);
    Click(nWindow, 279, 285);
    EXPECT_TRUE(sample.WaitForLine("click btn_count 1")) << sample.Output();
    Click(nWindow, 30, 220);
    EXPECT_TRUE(sample.WaitForLine("remember 1")) << sample.Output();
    Keys(nWindow, "q");
    EXPECT_TRUE(sample.WaitForLine("char U+0071")) << sample.Output();
    // Away from the buttons, so that the picture does not depend on a hover.
    xvfbtest::Xdotool("mousemove 5 5");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xvfbtest::ScreenshotWindow(nWindow, xvfbtest::ArtefactPath("sample_window_after_input.png"));
    CloseCleanly(sample, nWindow, 459);
}

TEST_F(SampleWindowTest, NameFieldTakesTypingAndReportsEnter)
{
    CSampleProcess sample("en_US.UTF-8");
    const unsigned long nWindow = Start(sample);
    ASSERT_NE(nWindow, 0u);
    // The name field is the 240-pixel box right of "Name:".
    Click(nWindow, 255, 187);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Straight to whoever has the keyboard focus: the field's editor.
    xvfbtest::Xdotool("type --delay 60 'Ada'");
    EXPECT_TRUE(sample.WaitForLine("edit text Ada")) << sample.Output();
    xvfbtest::Xdotool("key --delay 40 Return");
    EXPECT_TRUE(sample.WaitForLine("edit return Ada")) << sample.Output();
    xvfbtest::Xdotool("mousemove 5 5");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xvfbtest::ScreenshotWindow(nWindow, xvfbtest::ArtefactPath("sample_window_name_typed.png"));
    CloseCleanly(sample, nWindow, 459);
}

TEST_F(SampleWindowTest, EscapeClosesWithCodeOne)
{
    CSampleProcess sample("en_US.UTF-8");
    const unsigned long nWindow = Start(sample);
    ASSERT_NE(nWindow, 0u);
    Keys(nWindow, "Escape");
    EXPECT_TRUE(sample.WaitForLine("closed 1")) << sample.Output();
    EXPECT_EQ(sample.WaitForExit(), 0) << sample.Errors();
}

TEST_F(SampleWindowTest, MovesByItsCaption)
{
    CSampleProcess sample("en_US.UTF-8");
    const unsigned long nWindow = Start(sample);
    ASSERT_NE(nWindow, 0u);
    int x0 = 0, y0 = 0;
    ASSERT_TRUE(xvfbtest::WindowPosition(nWindow, x0, y0));
    const std::string strWindow = std::to_string(nWindow);
    xvfbtest::Xdotool("mousemove --sync --window " + strWindow + " 60 18");
    xvfbtest::Xdotool("mousedown 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    xvfbtest::Xdotool("mousemove_relative --sync 40 20");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    xvfbtest::Xdotool("mousemove_relative --sync 60 30");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    xvfbtest::Xdotool("mouseup 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int x1 = 0, y1 = 0;
    ASSERT_TRUE(xvfbtest::WindowPosition(nWindow, x1, y1)) << sample.Output();
    EXPECT_EQ(x1 - x0, 100);
    EXPECT_EQ(y1 - y0, 50);
    CloseCleanly(sample, nWindow, 459);
}

TEST_F(SampleWindowTest, MinimisesByItsButton)
{
    CSampleProcess sample("en_US.UTF-8");
    const unsigned long nWindow = Start(sample);
    ASSERT_NE(nWindow, 0u);
    Click(nWindow, 431, 18);
    EXPECT_TRUE(sample.WaitForLine("minimized")) << sample.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(WindowsNamed(kTitle).empty());
    // The desktop's close still ends it cleanly while it is minimised (the host closes the
    // window unhandled; the loop's result is then 0).
    SendDeleteWindow(nWindow);
    EXPECT_TRUE(sample.WaitForLine("closed 0")) << sample.Output();
    EXPECT_EQ(sample.WaitForExit(), 0) << sample.Errors();
    EXPECT_EQ(sample.Errors().find("X error"), std::string::npos) << sample.Errors();
}

namespace {

struct BoxCase {
    const char* pName;
    const char* pLang;
    bool bArabic;
    bool bByKeyboard;
    const char* pKeys;         // keyboard answers
    int nButton;               // click answers: the button's index in reading order
    const char* pAnswerLine;
};

const BoxCase kBoxCases[] = {
    {"english_click_yes", "en_US.UTF-8", false, false, "", 0, "answer 6"},
    {"english_click_no", "en_US.UTF-8", false, false, "", 1, "answer 7"},
    {"english_keys_enter", "en_US.UTF-8", false, true, "Return", 0, "answer 6"},
    {"english_keys_tab_enter", "en_US.UTF-8", false, true, "Tab Return", 0, "answer 7"},
    {"arabic_click_yes", "ar_SA.UTF-8", true, false, "", 0, "answer 6"},
    {"arabic_click_no", "ar_SA.UTF-8", true, false, "", 1, "answer 7"},
    {"arabic_keys_enter", "ar_SA.UTF-8", true, true, "Return", 0, "answer 6"},
    // Mirrored: the arrow towards the reading direction's end (left) goes to No.
    {"arabic_keys_left_enter", "ar_SA.UTF-8", true, true, "Left Return", 0, "answer 7"},
};

}  // namespace

class SampleMessageBoxTest : public SampleWindowTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(SampleMessageBoxTest, AnswersAndReturnsToTheWindow)
{
    const BoxCase& c = GetParam();
    CSampleProcess sample(c.pLang);
    const unsigned long nWindow = Start(sample);
    ASSERT_NE(nWindow, 0u);
    if (c.bArabic && std::string(c.pName) == "arabic_keys_enter") {
        ExpectLooksAsReviewed(nWindow, "sample_window_arabic");
    }
    // The Message button: right of Count in English, left in the mirrored skin.
    Click(nWindow, c.bArabic ? 79 : 400, 285);
    ASSERT_TRUE(sample.WaitForLine("message box shown")) << sample.Output();
    const unsigned long nBox = WaitForBox(nWindow);
    ASSERT_NE(nBox, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    xvfbtest::ScreenshotWindow(nBox, xvfbtest::ArtefactPath(std::string("sample_box_") + c.pName + ".png"));
    if (c.bByKeyboard) {
        Keys(nBox, c.pKeys);
    } else {
        const platform::MessageBoxLayout layout = SampleBoxLayout(c.bArabic);
        ASSERT_LT(static_cast<size_t>(c.nButton), layout.buttons.size());
        const POINT pt = Center(layout.buttons[static_cast<size_t>(c.nButton)]);
        Click(nBox, pt.x, pt.y);
    }
    EXPECT_TRUE(sample.WaitForLine(c.pAnswerLine)) << c.pName << "\n" << sample.Output();
    // The window takes input again once the box is gone.
    Click(nWindow, c.bArabic ? 201 : 279, 285);
    EXPECT_TRUE(sample.WaitForLine("click btn_count 1")) << c.pName << "\n" << sample.Output();
    CloseCleanly(sample, nWindow, c.bArabic ? 20 : 459);
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleMessageBoxTest, ::testing::ValuesIn(kBoxCases),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.pName); });
