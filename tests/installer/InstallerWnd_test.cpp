// The installer window on a window without a display: its skin from the compiled-in archive,
// the bound texts, the start records of the log, buttons, folding, timers and the close question.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Window/InstallerWnd.h"
#include "Window/StartUp.h"
#include "common/SystemQueries.h"
#include "platform/Text.h"
#include "tests/installer/InstallFlowFixture.h"
#include "tests/support/FakeWindowHost.h"
#include "tests/support/Sandbox.h"
#include "ui/controls/UIOption.h"
#include "ui/core/UIControl.h"

using namespace platform;

namespace installtest {
namespace {

// The host keeps the rectangle the window sets and reports the client area as the same size at the
// origin. It also records every show command and the title.
class CInstallerTestHost : public testsupport::CFakeWindowHost {
public:
    RECT GetClientArea() const override { return RECT{0, 0, rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top}; }
    RECT GetWindowArea() const override { return rcWindow; }
    void SetWindowArea(const RECT& rc) override { rcWindow = rc; }
    void Show(HostShowCommand command) override { shows.push_back(command); }
    void SetTitle(const wchar_t* pTitle) override { strTitle = pTitle; }

    RECT rcWindow{0, 0, 640, 480};
    std::vector<HostShowCommand> shows;
    std::wstring strTitle;
};

class CTestInstallerWnd : public CInstallerWnd {
public:
    explicit CTestInstallerWnd(std::shared_ptr<IInstallServices> pServices) : CInstallerWnd(std::move(pServices)) {}

    // Boxes are recorded and answered from the queue, and with no answer queued the box reports
    // kMessageBoxFailed.
    int ShowMessage(MessageBoxParams& params) override
    {
        boxes.push_back(params);
        if (answers.empty()) return kMessageBoxFailed;
        const int nAnswer = answers.front();
        answers.pop_front();
        return nAnswer;
    }
    // MakeHost builds the headless host and sends it the two creation messages with the window as
    // its sink. A Create answer of -1 fails the creation with nullptr.
    std::unique_ptr<IWindowHost> MakeHost(const HostWindowParams&) override
    {
        auto pNew = std::make_unique<CInstallerTestHost>();
        pHost = pNew.get();
        pHost->SetSink(this);
        pHost->Deliver(MakeAppMessage(kMsgNcCreate, 0, 0));
        if (pHost->Deliver(MakeAppMessage(kMsgCreate, 0, 0)) == -1) return nullptr;
        return pNew;
    }
    void Click(const wchar_t* pName)
    {
        CControlUI* pControl = GetManager().FindByName(pName);
        ASSERT_NE(pControl, nullptr);
        // After the click, the messages it posted (such as the close that Start posts) run before
        // the test checks the window.
        GetManager().RaiseNotify(pControl, L"click");
        pHost->DrainPosted();
    }

    CInstallerTestHost* pHost = nullptr;
    std::deque<int> answers;
    std::vector<MessageBoxParams> boxes;
};

// The window is a captioned, visible popup with a system menu that clips its siblings and
// children.
constexpr uint32_t kStyle = kWindowStylePopup | kWindowStyleVisible | kWindowStyleClipSiblings |
                            kWindowStyleClipChildren | kWindowStyleCaption | kWindowStyleSysMenu;

// The program's one-time set-up (work folder, log, pack, language) as the entry makes it, before
// any test writes a record: the first record would otherwise open the log elsewhere.
class CStartEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // LC_ALL and LC_MESSAGES would override LANG, so they are cleared and LANG alone sets the
        // locale.
        setenv("LANG", "en_US.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        PrepareWorkFolder();
    }
};
// The environment is registered during static initialisation, so it is set up before the first
// test runs.
const auto* const kStartEnvironment = ::testing::AddGlobalTestEnvironment(new CStartEnvironment);

class InstallerWndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The skin's texts use the font configuration kept with the test data.
        setenv("FONTCONFIG_FILE", testsupport::SourcePath("tests/data/fonts/fonts.conf").c_str(), 1);
        setenv("LANG", "en_US.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
    }

    void SetUp() override
    {
        pServices = std::make_shared<CScriptedServices>();
        window = std::make_unique<CTestInstallerWnd>(pServices);
        // Create returns nullptr when MakeHost fails.
        ASSERT_NE(window->Create(nullptr, L"", kStyle, 0), nullptr);
    }

    // Deferred work holds the services itself: let go of it, as a program's finished threads do.
    void TearDown() override
    {
        if (pServices) pServices->deferredThreads.clear();
    }
    CControlUI* Control(const wchar_t* pName) { return window->GetManager().FindByName(pName); }
    COptionUI* Option(const wchar_t* pName) { return static_cast<COptionUI*>(Control(pName)->CastByName(L"Option")); }
    // The height is read from the host's rectangle, which the window's resizing sets.
    int WindowHeight() const { return window->pHost->rcWindow.bottom - window->pHost->rcWindow.top; }

    std::shared_ptr<CScriptedServices> pServices;
    std::unique_ptr<CTestInstallerWnd> window;
};

TEST_F(InstallerWndTest, OpensOnTheHomePageWithTheProductsTexts)
{
    const LanguageManager& language = window->Language();
    // The title is the pack's message box title, and the home page is 360 pixels high.
    EXPECT_EQ(window->pHost->strTitle, language.GetText(L"STR_MESSAGEBOX_TITLE"));
    EXPECT_EQ(WindowHeight(), 360);
    EXPECT_EQ(window->Flow().GetState(), kWindow_Init);
    const struct {
        const wchar_t* pControl;
        const wchar_t* pKey;
    } texts[] = {{L"btn_install", L"STR_INSTALL"},  {L"btn_hide", L"STR_HIDE"},
                 {L"btn_start", L"STR_START"},      {L"label_path", L"STR_INSTALL_PATH"},
                 {L"btn_browse", L"STR_BROWSE"},    {L"btn_lisence", L"STR_LISENCE"},
                 {L"label_install", L"STR_INSTALLING"}, {L"chk_fold", L"STR_CUSTOMIZE_INSTALL"}};
    // Each named control exists and shows its pack text.
    for (const auto& text : texts) {
        ASSERT_NE(Control(text.pControl), nullptr) << WideToUtf8(text.pControl);
        EXPECT_EQ(std::wstring(Control(text.pControl)->GetText().GetData()), language.GetText(text.pKey))
            << WideToUtf8(text.pControl);
    }
    EXPECT_TRUE(Option(L"chk_agree")->IsSelected());
    EXPECT_TRUE(Control(L"btn_install")->IsEnabled());
    EXPECT_FALSE(Option(L"chk_fold")->IsSelected());
    EXPECT_FALSE(Control(L"btn_start")->IsVisible());
    // The path box starts at the system's program files folder.
    EXPECT_EQ(window->Flow().GetPathText(), GetProgramFilesFolder());
    EXPECT_EQ(language.GetDomain(), L"com_id");
}

TEST_F(InstallerWndTest, TheLogRecordsTheStartInOrder)
{
    const std::string strLog =
        testsupport::ReadWholeFile(WideToUtf8(PrepareWorkFolder() + L"Log/norvane_down.log"));
    const char* kRecords[] = {" LoadDomainFile\n",
                              " Domain:com_id\r\n",
                              " UpdateWindowSate:kWindow_Init\n",
                              " Windows Version:",
                              " Windows Bit:x",
                              " downloader version:",
                              " DownloadRatio:80  ==== ReadFileTimeout:1500\n"};
    // Every test and run writes to the same log file, so the search starts at the last
    // LoadDomainFile record, where this window's start begins.
    std::size_t nAt = strLog.rfind(" LoadDomainFile\n");
    ASSERT_NE(nAt, std::string::npos) << strLog;
    for (const char* pRecord : kRecords) {
        // Each record is searched from where the one before it was found, so a record out of order
        // is not found.
        nAt = strLog.find(pRecord, nAt);
        ASSERT_NE(nAt, std::string::npos) << pRecord << " missing or out of order in\n" << strLog;
    }
}

TEST_F(InstallerWndTest, TheAgreementBoxAndTheFold)
{
    Option(L"chk_agree")->SetSelected(false, true);
    EXPECT_FALSE(Control(L"btn_install")->IsEnabled());
    Option(L"chk_agree")->SetSelected(true, true);
    EXPECT_TRUE(Control(L"btn_install")->IsEnabled());

    Option(L"chk_fold")->SetSelected(true, true);
    EXPECT_EQ(WindowHeight(), 435);
    EXPECT_TRUE(Control(L"bottomLayout")->IsVisible());
    Option(L"chk_fold")->SetSelected(false, true);
    EXPECT_EQ(WindowHeight(), 360);
}

// LogText reads the whole log each time, and tests compare only what was added.
std::string LogText() { return testsupport::ReadWholeFile(WideToUtf8(PrepareWorkFolder() + L"Log/norvane_down.log")); }

TEST_F(InstallerWndTest, AFullInstallByItsButtons)
{
    // Only the records written after this size belong to this install.
    const std::size_t nLogBefore = LogText().size();
    window->Click(L"btn_install");
    // The records of one install, in the order the workers and the window write them here
    // (the scripted world runs each worker at once, so the order is fixed).
    const std::string strLog = LogText().substr(nLogBefore);
    const char* kRecords[] = {" OnClickInstall\n", " sel path:/opt/\n", " sel path end\n",
                              " get file size begin\n", " get file size end\n", " get disk size begin\n",
                              " get disk size end\n", " send ga begin\n", " send ga end\n",
                              " change page downloading begin\n", " UpdateWindowSate:kWindow_Downloading\n",
                              " change page downloading end\n", " HttpDownloadEnd：Success\n",
                              " UpdateWindowSate:kWindow_Installing\n", " StartInstallExe：SilentInstallation\n",
                              " UpdateWindowSate:kWindow_Finish\n", " InstallExeFinish\n"};
    std::size_t nAt = 0;
    for (const char* pRecord : kRecords) {
        nAt = strLog.find(pRecord, nAt);
        ASSERT_NE(nAt, std::string::npos) << pRecord << " missing or out of order in\n" << strLog;
    }

    EXPECT_EQ(window->Flow().GetState(), kWindow_Finish) << "the scripted world answers at once";
    EXPECT_TRUE(Control(L"btn_start")->IsVisible());
    EXPECT_EQ(pServices->startedEvents.size(), 2u);
    EXPECT_EQ(pServices->sentEvents.size(), 1u);
    // The banner timer on the host is gone once the install finishes.
    EXPECT_EQ(window->pHost->Timers().count(CInstallFlow::kBannerTimerId), 0u);
    window->Click(L"btn_start");
    EXPECT_EQ(pServices->launched.size(), 1u);
    // Start launches the product and destroys the window without a box.
    EXPECT_TRUE(window->pHost->Destroyed()) << "Start closes the window without asking";
    EXPECT_TRUE(window->boxes.empty());
}

TEST_F(InstallerWndTest, TheWindowsTimersAndTheFrameworks)
{
    pServices->bDeferThreads = true;
    window->Click(L"btn_install");
    ASSERT_EQ(window->pHost->Timers().count(CInstallFlow::kBannerTimerId), 1u);
    CControlUI* pBanner = Control(L"banner");
    const std::wstring strFirst = pBanner->GetBkImage().GetData();
    EXPECT_TRUE(window->pHost->FireTimer(CInstallFlow::kBannerTimerId));
    EXPECT_TRUE(window->pHost->FireTimer(CInstallFlow::kBannerTimerId));
    EXPECT_NE(std::wstring(pBanner->GetBkImage().GetData()), strFirst) << "the second tick shows banner 2";
    // An id of the framework's own reaches the manager, not the banners.
    const std::wstring strNow = pBanner->GetBkImage().GetData();
    // Id 13 is not the flow's, so the message goes on to the manager and the banner stays as it
    // was.
    window->pHost->Deliver(MakeTimerMessage(13));
    EXPECT_EQ(std::wstring(pBanner->GetBkImage().GetData()), strNow);
}

TEST_F(InstallerWndTest, HideMinimises)
{
    pServices->bDeferThreads = true;
    window->Click(L"btn_install");
    // Hide during the download sends the minimise command to the host.
    window->Click(L"btn_hide");
    ASSERT_FALSE(window->pHost->shows.empty());
    EXPECT_EQ(window->pHost->shows.back(), HostShowCommand::kMinimize);
}

TEST_F(InstallerWndTest, CloseAsksAndLateStepsAreDropped)
{
    pServices->bDeferThreads = true;
    window->Click(L"btn_install");
    window->answers = {kMessageBoxNo};
    // A close during the download asks STR_CLOSE_TIP2, and No keeps the window.
    window->pHost->Deliver(MakeAppMessage(kMsgClose, 0, 0));
    EXPECT_FALSE(window->pHost->Destroyed());
    ASSERT_EQ(window->boxes.size(), 1u);
    EXPECT_EQ(window->boxes[0].strText, window->Language().GetText(L"STR_CLOSE_TIP2"));

    window->answers = {kMessageBoxYes};
    // Yes destroys the window and cleans up once.
    window->pHost->Deliver(MakeAppMessage(kMsgClose, 0, 0));
    EXPECT_TRUE(window->pHost->Destroyed());
    EXPECT_EQ(pServices->nCleanUps, 1);
    // The install check and the download report after the window has gone.
    auto threads = std::move(pServices->deferredThreads);
    for (auto& work : threads) work();
    auto more = std::move(pServices->deferredThreads);
    for (auto& work : more) work();
    // The late workers' steps are dropped, so the state stays at downloading.
    EXPECT_EQ(window->Flow().GetState(), kWindow_Downloading);
}

TEST_F(InstallerWndTest, EscapeOnTheHomePageAsksTheFirstQuestion)
{
    window->answers = {kMessageBoxYes};
    // As the loop hands a queued key over: the window's filters first.
    HostMessage msg = MakeKeyMessage(kMsgKeyDown, kKeyEscape, 0);
    msg.pHost = window->pHost;
    // The managers' filters see the key first, and only a key they do not take is delivered to the
    // window.
    if (!CUIManager::TranslateForAll(msg)) window->pHost->Deliver(msg);
    window->pHost->DrainPosted();
    ASSERT_EQ(window->boxes.size(), 1u);
    EXPECT_EQ(window->boxes[0].strText, window->Language().GetText(L"STR_CLOSE_TIP1"));
    // Escape on the home page asks STR_CLOSE_TIP1, and the scripted Yes destroys the window.
    EXPECT_TRUE(window->pHost->Destroyed());
}

}  // namespace
}  // namespace installtest
