// The install flow from the Install click to the finished page, with its failures, on the real
// skin and product pack and a scripted world.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>

#include "Window/InstallFlow.h"
#include "common/UsageReporter.h"
#include "download/HttpDownload.h"
#include "platform/Text.h"
#include "tests/installer/InstallFlowFixture.h"
#include "tests/support/Sandbox.h"
#include "ui/controls/UIOption.h"
#include "ui/controls/UIProgress.h"

namespace installtest {
namespace {

// The setup's size is 150 MiB (157,286,400 bytes), the same as CScriptedServices' default
// nRemoteSize, so the size probe and the scripted downloads below describe one file.
constexpr std::int64_t kSetupBytes = 150ll << 20;

// Before any click the flow is on page 0 in kWindow_Init with the path box at /opt/, and the Start
// button stays hidden until an install finishes.
TEST_F(InstallFlowTest, StartsOnTheHomePage)
{
    EXPECT_EQ(flow->GetState(), kWindow_Init);
    EXPECT_EQ(SelectedPage(), 0);
    EXPECT_FALSE(Control(L"btn_start")->IsVisible());
    EXPECT_EQ(flow->GetPathText(), L"/opt/");
}

// No download script is queued, so the one Download call completes the whole file, and threads run
// at once on the calling thread; the download's results still wait in pSteps until RunSteps drains
// them.
TEST_F(InstallFlowTest, AFullInstallEndsOnTheFinishedPage)
{
    ClickInstall(L"/opt/");
    EXPECT_EQ(flow->GetState(), kWindow_Downloading);
    EXPECT_EQ(SelectedPage(), 1);
    EXPECT_TRUE(IsFolded());
    // Once the download page shows, the banner timer is set to tick every 5000 ms.
    EXPECT_EQ(window.timers[CInstallFlow::kBannerTimerId], 5000u);
    EXPECT_EQ(pServices->startedEvents, (std::vector<std::int32_t>{kUsageStartInstall}));
    EXPECT_EQ(pServices->freeSpaceFolders, (std::vector<std::wstring>{L"/opt/"}));
    ASSERT_EQ(pServices->downloads.size(), 1u);
    // There is exactly one download of the pack's address, on five threads, saved into the work
    // folder.
    EXPECT_EQ(pServices->downloads[0].nDownloadThread, 5);
    EXPECT_EQ(pServices->downloads[0].strDownloadUrl, language.GetDownloadUrl());
    EXPECT_EQ(pServices->downloads[0].strSavePath, strWorkFolder + L"norvane-download.exe");
    EXPECT_GT(nWakeUps, 0) << "the download's steps woke the UI thread";
    // Nothing of the download has touched the window yet: its steps wait for the UI thread.
    EXPECT_EQ(TextOf(L"label_progress"), L"0 %");

    // -1 is no state, so the check after the drain also fails if the setup never runs.
    int nStateDuringSetup = -1;
    pServices->onSetupRun = [&] { nStateDuringSetup = flow->GetState(); };
    // Draining the steps ends the download, which moves the flow to kWindow_Installing before
    // RunSilentSetup is called; the setup worker's own steps then follow in the same drain.
    RunSteps();
    EXPECT_EQ(nStateDuringSetup, kWindow_Installing);
    EXPECT_EQ(pServices->startedEvents,
              (std::vector<std::int32_t>{kUsageStartInstall, kUsageDownloaderInstalled}));
    EXPECT_EQ(pServices->createdFolders, (std::vector<std::wstring>{L"/opt/Norvane/Norvane Vellumpod/"}));
    EXPECT_EQ(pServices->domainFiles, (std::vector<std::wstring>{L"/opt/Norvane/Norvane Vellumpod/=com_id"}));
    ASSERT_EQ(pServices->setupRuns.size(), 1u);
    // The scripted setup records the setup file, the install folder and the progress file joined
    // by '|'. The folder passed is the one chosen, not the product subfolder created above.
    EXPECT_EQ(pServices->setupRuns[0],
              strWorkFolder + L"norvane-download.exe|/opt/|" + strWorkFolder + L"temp.progress");
    EXPECT_EQ(pServices->sentEvents, (std::vector<std::int32_t>{kUsageInstalledSucceed}));
    EXPECT_LE(pServices->sentEventTimeouts[0], 5000) << "the finished page never waits long for the collector";
    // The flow's Pause calls add up to one second during this install.
    EXPECT_EQ(pServices->nPausedMs, 1000);

    // The setup worker's finish steps ran in the same turn.
    EXPECT_EQ(flow->GetState(), kWindow_Finish);
    EXPECT_EQ(SelectedPage(), 0);
    EXPECT_TRUE(Control(L"btn_start")->IsVisible());
    EXPECT_FALSE(Control(L"btn_install")->IsVisible());
    EXPECT_FALSE(Control(L"lineLayout")->IsVisible());
    EXPECT_FALSE(Control(L"customLayout")->IsVisible());
    // Finishing kills both window timers, cleans up once and asks once for the window to be shown
    // in case it was hidden.
    EXPECT_EQ(window.timers.count(CInstallFlow::kBannerTimerId), 0u);
    EXPECT_EQ(window.timers.count(CInstallFlow::kProgressTimerId), 0u);
    EXPECT_EQ(window.nShowRequests, 1);
    EXPECT_EQ(pServices->nCleanUps, 1);
    EXPECT_EQ(flow->Taskbar().GetState(), kTaskbar_NoProgress);
    EXPECT_EQ(pServices->opened, (std::vector<std::wstring>{language.GetInstalledUrl()}));
    EXPECT_TRUE(window.boxes.empty());

    // Start launches the product's exe from its subfolder and posts a close that asks nothing.
    flow->OnStartProduct();
    EXPECT_EQ(pServices->launched, (std::vector<std::wstring>{L"/opt/Norvane/Norvane Vellumpod/" + language.GetExeName()}));
    EXPECT_EQ(window.nClosesPosted, 1);
    EXPECT_TRUE(flow->OnCloseRequest(CInstallFlow::kCloseWithoutQuestion));
}

// Here the workers run on detached threads and post their steps while this thread drains them, as
// the program's message loop would.
TEST_F(InstallFlowTest, WorkersOnThreadsOfTheirOwnReachTheWindowInOrder)
{
    pServices->bRealThreads = true;
    std::vector<DownloadEventRecord> script{{kDownload_Start, 0, 0}, {kDownload_SizeKnown, kSetupBytes, 0}};
    // There are 200 reports of kSetupBytes / 200 = 786,432 bytes each; the 200th reports the whole
    // file.
    for (int i = 1; i <= 200; ++i) script.push_back({kDownload_Progress, kSetupBytes / 200 * i, kSetupBytes});
    script.push_back({kDownload_End, kDownload_Complete, 1});
    pServices->downloadScripts.push_back(script);
    ClickInstall(L"/opt/");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int nLastShown = 0;
    // The finished page opens the installed address, which ends the loop. The 20 second deadline
    // keeps a hang from blocking the suite.
    while (pServices->opened.empty() && std::chrono::steady_clock::now() < deadline) {
        RunSteps();
        // std::stoi reads the number before the space of "NN %".
        const int nShown = std::stoi(platform::WideToUtf8(TextOf(L"label_progress")));
        // Only the download phase is checked, since the setup phase maps its own progress from 80
        // upward.
        if (flow->GetState() == kWindow_Downloading) {
            EXPECT_GE(nShown, nLastShown) << "the bar never moves back";
            nLastShown = nShown;
        }
        // This gives the worker threads time to post more steps before the next drain.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(flow->GetState(), kWindow_Finish);
    EXPECT_EQ(pServices->opened, (std::vector<std::wstring>{language.GetInstalledUrl()}));
}

TEST_F(InstallFlowTest, ProgressMapsTheDownloadOntoEightyPercent)
{
    // Deferred threads keep the scripted download from running, so only the OnDownloadProgress
    // calls below move the bar.
    pServices->bDeferThreads = true;
    ClickInstall(L"/opt/");
    struct Row {
        const char* pName;
        std::int64_t nReceived;
        int nShown;
        std::int64_t nKept;
    } rows[] = {
        {"half of the bytes", kSetupBytes / 2, 40, kSetupBytes / 2},
        {"a lower report creeps on by ten bytes", kSetupBytes / 4, 40, kSetupBytes / 2 + 10},
        {"three quarters", kSetupBytes * 3 / 4, 60, kSetupBytes * 3 / 4},
        {"more than the file", kSetupBytes * 2, 80, kSetupBytes},
    };
    // The shown percent is received bytes times 80 over the total, rounded down: 78,643,200 × 80 /
    // 157,286,400 = 40. A report below the last count does not lower it; the kept count creeps to
    // the last one plus 10, which still shows 40. Twice the file is held at the file's size, so it
    // shows 80.
    for (const Row& row : rows) {
        flow->OnDownloadProgress(row.nReceived, kSetupBytes);
        EXPECT_EQ(TextOf(L"label_progress"), platform::FormatWide(L"%d %%", row.nShown)) << row.pName;
        EXPECT_EQ(BarValue(), row.nShown) << row.pName;
        // LastDownloadCount is the kept count the next report is compared against.
        EXPECT_EQ(flow->LastDownloadCount(), row.nKept) << row.pName;
    }
}

TEST_F(InstallFlowTest, ProgressFileMapsOntoTheLastTwentyPercent)
{
    // This is the setup's progress file in the work folder, the same path the full install passes
    // to RunSilentSetup.
    const std::string strFile = platform::WideToUtf8(strWorkFolder + L"temp.progress");
    struct Row {
        const char* pName;
        const char* pContent;
        int nShown;
    } rows[] = {
        {"half", "50", 90}, {"all", "100\r\n", 100}, {"more than all", "120", 104},
        {"empty", "", 80},  {"letters", "abc", 80},
    };
    // During setup the file's number p shows as 80 + p / 5: 50 gives 90, 100 with a line end gives
    // 100, and 120 gives 104 with no cap. Empty or non-numeric text shows 80.
    for (const Row& row : rows) {
        testsupport::WriteWholeFile(strFile, row.pContent);
        // The progress timer belongs to the flow, so OnTimer claims it and rereads the file on
        // each tick.
        EXPECT_TRUE(flow->OnTimer(CInstallFlow::kProgressTimerId));
        EXPECT_EQ(TextOf(L"label_progress"), platform::FormatWide(L"%d %%", row.nShown)) << row.pName;
    }
    std::filesystem::remove(strFile);
    EXPECT_TRUE(flow->OnTimer(CInstallFlow::kProgressTimerId));
    EXPECT_EQ(TextOf(L"label_progress"), L"80 %") << "a missing file keeps the last value";
}

// Ids 11 and 12 are claimed. Their neighbours and large ids return false, which leaves them to the
// framework's own timers.
TEST_F(InstallFlowTest, OnlyTimersElevenAndTwelveAreTheWindows)
{
    EXPECT_TRUE(flow->OnTimer(11));
    EXPECT_TRUE(flow->OnTimer(12));
    for (std::uint32_t nId : {1u, 10u, 13u, 0x2000u, 0x10000u}) EXPECT_FALSE(flow->OnTimer(nId)) << nId;
}

TEST_F(InstallFlowTest, BannersRotateAndStartOverAfterTheLast)
{
    CControlUI* pBanner = Control(L"banner");
    ASSERT_NE(pBanner, nullptr);
    pServices->bDeferThreads = true;
    ClickInstall(L"/opt/");
    // Banner images come from the current language's own folder under the pack folder.
    const std::wstring strFolder = language.GetFolder() + language.GetLanguageName() + L"/";
    EXPECT_EQ(std::wstring(pBanner->GetBkImage().GetData()), strFolder + L"pr_1.png");
    // After the click pr_1 shows; the six ticks then show pr_1, pr_2, pr_3, pr_3, pr_1, pr_2 in
    // that order.
    const wchar_t* kShown[] = {L"pr_1.png", L"pr_2.png", L"pr_3.png", L"pr_3.png", L"pr_1.png", L"pr_2.png"};
    for (const wchar_t* pFile : kShown) {
        EXPECT_TRUE(flow->OnTimer(CInstallFlow::kBannerTimerId));
        EXPECT_EQ(std::wstring(pBanner->GetBkImage().GetData()), strFolder + pFile);
    }
}

TEST_F(InstallFlowTest, UnusableFoldersShowTheTip)
{
    // The cases are empty, a missing parent, a relative path, and a double quote in the name.
    const std::wstring kCases[] = {L"", L"/no/such/parent/folder", L"relative/folder", L"/opt/a\"b"};
    for (const std::wstring& strFolder : kCases) {
        ClickInstall(strFolder);
        EXPECT_EQ(flow->GetState(), kWindow_Init) << platform::WideToUtf8(strFolder);
        EXPECT_TRUE(Control(L"label_tip")->IsVisible());
        EXPECT_EQ(TextOf(L"label_tip"), language.GetText(L"STR_PATH_INVALID"));
        EXPECT_FALSE(IsFolded()) << "the tip unfolds the custom area";
    }
    // None of the rejected clicks starts a worker or a usage event.
    EXPECT_EQ(pServices->nThreadsStarted, 0);
    EXPECT_TRUE(pServices->startedEvents.empty());
    ClickInstall(L"/opt/new-folder");
    EXPECT_FALSE(Control(L"label_tip")->IsVisible()) << "the next click hides the tip";
    EXPECT_EQ(flow->GetState(), kWindow_Downloading);
    // The accepted folder gains a trailing separator.
    EXPECT_EQ(flow->Settings().strInstallPath, L"/opt/new-folder/");
}

TEST_F(InstallFlowTest, TooLittleSpaceAsksAndGoesHome)
{
    // 449 free MB is one short of the 450 MB asked for this 150 MiB setup; the second click shows
    // that 450 is enough.
    pServices->nFreeMB = 449;
    ClickInstall(L"/opt/");
    // The space check fails before any download starts, and its box opens only when the steps are
    // drained.
    EXPECT_TRUE(pServices->downloads.empty());
    window.answers = {platform::kMessageBoxOk};
    RunSteps();
    ASSERT_EQ(window.boxes.size(), 1u);
    // The box text is the pack's storage text followed by the needed size.
    EXPECT_EQ(window.boxes[0].strText, language.GetText(L"STR_STORAGE") + L" 450 MB");
    EXPECT_EQ(window.boxes[0].strCaption, language.GetText(L"STR_MESSAGEBOX_TITLE"));
    EXPECT_EQ(window.boxes[0].buttons, platform::MessageBoxButtons::kOk);
    EXPECT_EQ(flow->GetState(), kWindow_Init);
    EXPECT_EQ(SelectedPage(), 0);
    // Going home resets the bar to 0 %.
    EXPECT_EQ(TextOf(L"label_progress"), L"0 %");

    pServices->nFreeMB = 450;
    ClickInstall(L"/opt/");
    EXPECT_EQ(pServices->downloads.size(), 1u) << "Install can be clicked again";
}

// When the free space cannot be read, the install goes on rather than stopping at the question.
TEST_F(InstallFlowTest, AFailedFreeSpaceQueryDoesNotStrandTheUser)
{
    pServices->bFreeKnown = false;
    ClickInstall(L"/opt/");
    EXPECT_EQ(pServices->downloads.size(), 1u);
    RunSteps();
    EXPECT_EQ(flow->GetState(), kWindow_Finish);
}

// A setup one byte short of 1 MiB needs no free space at all, even with 0 MB free.
TEST_F(InstallFlowTest, ASmallSetupNeedsNoSpace)
{
    pServices->nRemoteSize = (1 << 20) - 1;
    pServices->nFreeMB = 0;
    ClickInstall(L"/opt/");
    EXPECT_EQ(pServices->downloads.size(), 1u);
}

// bUnverifiedText makes STR_DOWNLOAD_UNVERIFIED the expected text instead of STR_NETWORK_ERROR.
struct FailureCase {
    const char* pName;
    std::vector<DownloadEventRecord> script;
    bool bUnverifiedText;
};

class DownloadFailure : public InstallFlowTest, public ::testing::WithParamInterface<FailureCase> {};

// Every failure gives the same warning with Abort, Retry and Ignore, puts the taskbar in its error
// state and runs no setup; Abort is the scripted answer here.
TEST_P(DownloadFailure, OffersAbortRetryIgnore)
{
    pServices->downloadScripts.push_back(GetParam().script);
    ClickInstall(L"/opt/");
    window.answers = {platform::kMessageBoxAbort};
    RunSteps();
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].buttons, platform::MessageBoxButtons::kAbortRetryIgnore);
    EXPECT_EQ(window.boxes[0].icon, platform::MessageBoxIcon::kWarning);
    // Each failure text is followed by a blank line and the operate tip.
    const std::wstring strTip = L"\n\n" + language.GetText(L"STR_OPERATE_TIP");
    if (GetParam().bUnverifiedText) {
        ASSERT_FALSE(language.GetText(L"STR_DOWNLOAD_UNVERIFIED").empty()) << "the pack names the text";
        EXPECT_EQ(window.boxes[0].strText, language.GetText(L"STR_DOWNLOAD_UNVERIFIED") + strTip);
    } else {
        EXPECT_EQ(window.boxes[0].strText, language.GetText(L"STR_NETWORK_ERROR") + strTip);
    }
    EXPECT_EQ(flow->Taskbar().GetState(), kTaskbar_Error);
    EXPECT_EQ(window.nClosesPosted, 1) << "Abort closes without the question";
    EXPECT_TRUE(pServices->setupRuns.empty());
}

// An unknown end code (-9) falls to the network text, and a download that completes with a known
// size of 0 counts as failed too.
INSTANTIATE_TEST_SUITE_P(
    Results, DownloadFailure,
    ::testing::Values(FailureCase{"bad_parameters", {{kDownload_End, kDownload_BadParam, 0}}, false},
                      FailureCase{"size_probe_failed", {{kDownload_End, kDownload_SizeProbeFailed, 0}}, false},
                      FailureCase{"content_failed", {{kDownload_End, kDownload_ContentFailed, 3}}, false},
                      FailureCase{"unverified", {{kDownload_End, kDownload_Unverified, 3}}, true},
                      FailureCase{"unknown_code", {{kDownload_End, -9, 3}}, false},
                      FailureCase{"empty_setup",
                                  {{kDownload_SizeKnown, 0, 0}, {kDownload_End, kDownload_Complete, 0}},
                                  false}),
    [](const auto& info) { return std::string(info.param.pName); });

// Without an address no Download call is made, yet the user gets the same failure box and Abort
// still closes.
TEST_F(InstallFlowTest, AnEmptyDownloadAddressIsAFailedDownload)
{
    InstallFlowSettings settings = flow->Settings();
    settings.strDownloadUrl.clear();
    flow->Configure(settings);
    ClickInstall(L"/opt/");
    EXPECT_TRUE(pServices->downloads.empty());
    window.answers = {platform::kMessageBoxAbort};
    RunSteps();
    EXPECT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.nClosesPosted, 1);
}

TEST_F(InstallFlowTest, ThreadsThatCannotStartAreAFailedDownload)
{
    for (int nStarting : {0, 1}) {
        // Start builds a fresh skin and flow on each pass, and the checks after it expect empty
        // records.
        Start("en_US.UTF-8");
        pServices->nThreadsThatStart = nStarting;  // 0: no install check; 1: no download thread
        ClickInstall(L"/opt/");
        // The page has already changed to downloading when the thread fails to start; the failure
        // shows only as a queued step.
        EXPECT_EQ(flow->GetState(), kWindow_Downloading);
        window.answers = {platform::kMessageBoxAbort};
        RunSteps();
        EXPECT_EQ(window.boxes.size(), 1u) << nStarting;
        EXPECT_EQ(window.nClosesPosted, 1) << nStarting;
    }
}

TEST_F(InstallFlowTest, RetryDownloadsAgainAndKeepsTheBar)
{
    // The first download fails at half the file, and the retry's download reports only a quarter.
    pServices->downloadScripts.push_back({{kDownload_SizeKnown, kSetupBytes, 0},
                                          {kDownload_Progress, kSetupBytes / 2, kSetupBytes},
                                          {kDownload_End, kDownload_ContentFailed, 3}});
    pServices->downloadScripts.push_back({{kDownload_SizeKnown, kSetupBytes, 0},
                                          {kDownload_Progress, kSetupBytes / 4, kSetupBytes}});
    ClickInstall(L"/opt/");
    window.answers = {platform::kMessageBoxRetry};
    RunSteps();
    // Retry cleans up once and downloads again, staying on the download page.
    EXPECT_EQ(pServices->nCleanUps, 1);
    EXPECT_EQ(pServices->downloads.size(), 2u);
    EXPECT_EQ(flow->GetState(), kWindow_Downloading);
    // The bar keeps 40 %, because the quarter report only moves the kept count to the last count
    // plus 10, as in the progress table.
    EXPECT_EQ(TextOf(L"label_progress"), L"40 %");
    EXPECT_EQ(flow->LastDownloadCount(), kSetupBytes / 2 + 10);

    // Retry that then succeeds.
    Start("en_US.UTF-8");
    // The first size probe fails. The Retry's second Download call has no script left, so it
    // completes the file.
    pServices->downloadScripts.push_back({{kDownload_End, kDownload_SizeProbeFailed, 0}});
    ClickInstall(L"/opt/");
    window.answers = {platform::kMessageBoxRetry};
    // The first drain answers the box and starts the second download; the second drain runs that
    // download's steps through to the finished page.
    RunSteps();
    RunSteps();
    EXPECT_EQ(flow->GetState(), kWindow_Finish);
}

TEST_F(InstallFlowTest, IgnoreOpensTheAddressAndGoesHome)
{
    pServices->downloadScripts.push_back({{kDownload_Progress, kSetupBytes / 2, kSetupBytes},
                                          {kDownload_End, kDownload_ContentFailed, 3}});
    ClickInstall(L"/opt/");
    window.answers = {platform::kMessageBoxIgnore};
    RunSteps();
    // Ignore opens the download address for the user, cleans up once and returns home with the
    // count and the bar at zero.
    EXPECT_EQ(pServices->opened, (std::vector<std::wstring>{language.GetDownloadUrl()}));
    EXPECT_EQ(pServices->nCleanUps, 1);
    EXPECT_EQ(flow->GetState(), kWindow_Init);
    EXPECT_EQ(flow->LastDownloadCount(), 0);
    EXPECT_EQ(TextOf(L"label_progress"), L"0 %");
    EXPECT_EQ(window.timers.count(CInstallFlow::kBannerTimerId), 1u) << "the banners go on behind the home page";
}

TEST_F(InstallFlowTest, ARunningProductIsStoppedAfterTheQuestion)
{
    pServices->bProductRunning = true;
    window.answers = {platform::kMessageBoxOk};
    ClickInstall(L"/opt/");
    RunSteps();
    ASSERT_EQ(window.boxes.size(), 1u);
    // When the product is running, an OK/Cancel box asks before the setup. OK kills process 4242
    // and then runs the setup.
    EXPECT_EQ(window.boxes[0].strText, language.GetText(L"STR_SOFT_RUN"));
    EXPECT_EQ(window.boxes[0].buttons, platform::MessageBoxButtons::kOkCancel);
    EXPECT_EQ(pServices->killed, (std::vector<std::uint32_t>{4242}));
    EXPECT_EQ(pServices->setupRuns.size(), 1u);

    Start("en_US.UTF-8");
    pServices->bProductRunning = true;
    // Cancel stops nothing, runs no setup and closes the window.
    window.answers = {platform::kMessageBoxCancel};
    ClickInstall(L"/opt/");
    RunSteps();
    EXPECT_TRUE(pServices->killed.empty());
    EXPECT_TRUE(pServices->setupRuns.empty());
    EXPECT_EQ(window.nClosesPosted, 1);
}

// A setup that fails to start sends no success event and shows an error box. The flow then returns
// home without the Start button and kills the progress timer.
TEST_F(InstallFlowTest, ASetupThatDidNotStartIsNotReportedInstalled)
{
    pServices->bSetupStarts = false;
    ClickInstall(L"/opt/");
    window.answers = {platform::kMessageBoxOk};
    RunSteps();
    EXPECT_TRUE(pServices->sentEvents.empty()) << "no Installed_Succeed";
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].icon, platform::MessageBoxIcon::kError);
    EXPECT_EQ(window.boxes[0].strText, language.GetText(L"STR_SETUP_FAILED"));
    EXPECT_FALSE(window.boxes[0].strText.empty());
    EXPECT_EQ(flow->GetState(), kWindow_Init);
    EXPECT_FALSE(Control(L"btn_start")->IsVisible());
    EXPECT_EQ(window.timers.count(CInstallFlow::kProgressTimerId), 0u);
}

TEST_F(InstallFlowTest, WorkerStepsWaitForAnOpenMessageBox)
{
    pServices->bDeferThreads = true;
    ClickInstall(L"/opt/");
    // The close question is open when the whole download and setup report back.
    window.answers = {platform::kMessageBoxNo};
    // While the box is open both worker batches run, because the install check's thread starts the
    // download thread, which is deferred in turn.
    window.whileOpen = [&] {
        auto threads = std::move(pServices->deferredThreads);
        for (auto& work : threads) work();  // the install check starts the download thread
        auto more = std::move(pServices->deferredThreads);
        for (auto& work : more) work();
        // Drained inside the box, the steps stay queued, so the state and the bar are unchanged.
        RunSteps();  // the box's own loop wakes up for the steps
        EXPECT_EQ(flow->GetState(), kWindow_Downloading);
        EXPECT_EQ(TextOf(L"label_progress"), L"0 %");
    };
    EXPECT_FALSE(flow->OnCloseRequest(0));
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].strText, language.GetText(L"STR_CLOSE_TIP2"));
    EXPECT_GT(pSteps->PendingCount(), 0u);
    RunSteps();
    // After No the queued steps run. They stop at kWindow_Installing because the setup worker is
    // deferred as well and never run.
    EXPECT_EQ(flow->GetState(), kWindow_Installing);
}

TEST_F(InstallFlowTest, StepsAfterTheWindowClosedAreDropped)
{
    pServices->bDeferThreads = true;
    ClickInstall(L"/opt/");
    window.answers = {platform::kMessageBoxYes};
    // Yes and Shutdown come first; the workers that finish afterwards queue no steps, move no
    // state, and the banner timer is no longer claimed.
    EXPECT_TRUE(flow->OnCloseRequest(0));
    flow->Shutdown();
    auto threads = std::move(pServices->deferredThreads);
    for (auto& work : threads) work();
    EXPECT_EQ(pSteps->PendingCount(), 0u);
    RunSteps();
    EXPECT_EQ(flow->GetState(), kWindow_Downloading);
    EXPECT_FALSE(flow->OnTimer(CInstallFlow::kBannerTimerId));
}

TEST_F(InstallFlowTest, AnAnswerAfterTheWindowClosedChangesNothing)
{
    pServices->downloadScripts.push_back({{kDownload_End, kDownload_ContentFailed, 3}});
    ClickInstall(L"/opt/");
    window.answers = {platform::kMessageBoxRetry};
    // Shutting down while the Retry box is open makes its answer count for nothing: no second
    // download and no clean-up.
    window.whileOpen = [&] { flow->Shutdown(); };
    RunSteps();
    EXPECT_EQ(pServices->downloads.size(), 1u);
    EXPECT_EQ(pServices->nCleanUps, 0);

    Start("en_US.UTF-8");
    pServices->bProductRunning = true;
    window.answers = {platform::kMessageBoxOk};
    // The same holds for the running-product question: OK after shutdown kills nothing and runs no
    // setup.
    window.whileOpen = [&] { flow->Shutdown(); };
    ClickInstall(L"/opt/");
    RunSteps();
    EXPECT_TRUE(pServices->killed.empty());
    EXPECT_TRUE(pServices->setupRuns.empty());
}

TEST_F(InstallFlowTest, TheCloseQuestion)
{
    // Home page: the first text; No keeps the window.
    window.answers = {platform::kMessageBoxNo};
    EXPECT_FALSE(flow->OnCloseRequest(1));
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].strText, language.GetText(L"STR_CLOSE_TIP1"));
    EXPECT_EQ(window.boxes[0].buttons, platform::MessageBoxButtons::kYesNo);
    EXPECT_EQ(window.boxes[0].icon, platform::MessageBoxIcon::kQuestion);
    EXPECT_EQ(pServices->nCleanUps, 0);

    // A second request while the question is open is ignored.
    window.answers = {platform::kMessageBoxYes};
    bool bInnerClose = true;
    // A close request from inside the open box returns false and opens no second box.
    window.whileOpen = [&] { bInnerClose = flow->OnCloseRequest(1); };
    EXPECT_TRUE(flow->OnCloseRequest(1));
    EXPECT_FALSE(bInnerClose);
    EXPECT_EQ(window.boxes.size(), 2u);
    // The outer Yes cleans up once.
    EXPECT_EQ(pServices->nCleanUps, 1);

    // Without a question: after Start or Abort, and on the finished page.
    EXPECT_TRUE(flow->OnCloseRequest(CInstallFlow::kCloseWithoutQuestion));
    // A visible Start button marks the finished page, where a close needs no question.
    Control(L"btn_start")->SetVisible(true);
    EXPECT_TRUE(flow->OnCloseRequest(1));
    EXPECT_EQ(window.boxes.size(), 2u);
}

TEST_F(InstallFlowTest, FoldingChangesTheWindowsHeight)
{
    auto* pFold = static_cast<COptionUI*>(Control(L"chk_fold")->CastByName(L"Option"));
    // Unfolding adds 75 pixels, taking the height from 360 to 435, and shows the bottom area;
    // folding takes them back.
    pFold->SetSelected(true, true);
    EXPECT_EQ(window.nHeight, 435);
    EXPECT_TRUE(Control(L"bottomLayout")->IsVisible());
    flow->SetTip(L"tip");
    EXPECT_EQ(window.nHeight, 435) << "an unfolded area stays as it is";
    pFold->SetSelected(false, true);
    EXPECT_EQ(window.nHeight, 360);
    EXPECT_FALSE(Control(L"bottomLayout")->IsVisible());
}

TEST_F(InstallFlowTest, TheAgreementBoxEnablesInstall)
{
    auto* pAgree = static_cast<COptionUI*>(Control(L"chk_agree")->CastByName(L"Option"));
    pAgree->SetSelected(true, true);
    pAgree->SetSelected(false, true);
    // Unticking the agreement disables Install and ticking it enables it again.
    EXPECT_FALSE(Control(L"btn_install")->IsEnabled());
    pAgree->SetSelected(true, true);
    EXPECT_TRUE(Control(L"btn_install")->IsEnabled());
}

TEST_F(InstallFlowTest, RequestingTheSameStateDoesNothing)
{
    // Asking twice for the state the flow is already in sets no timer.
    flow->UpdateWindowSate(kWindow_Init);
    flow->UpdateWindowSate(kWindow_Init);
    EXPECT_EQ(window.timers.size(), 0u);
}

TEST_F(InstallFlowTest, ArabicFillsTheBarFromTheRightAndReadsRightToLeft)
{
    Start("ar_EG.UTF-8");
    ASSERT_TRUE(language.IsRightToLeft());
    pServices->bDeferThreads = true;
    ClickInstall(L"/opt/");
    // In Arabic the label reads 40 % but the bar value is 100 - 40 = 60, so the bar fills from the
    // right.
    flow->OnDownloadProgress(kSetupBytes / 2, kSetupBytes);
    EXPECT_EQ(TextOf(L"label_progress"), L"40 %");
    EXPECT_EQ(BarValue(), 60);
    window.answers = {platform::kMessageBoxNo};
    flow->OnCloseRequest(1);
    ASSERT_EQ(window.boxes.size(), 1u);
    // The close box gets the right-to-left flag and the numeric language id read from the language
    // code.
    EXPECT_TRUE(window.boxes[0].bRightToLeft);
    EXPECT_EQ(window.boxes[0].nLanguageId, std::stoi(platform::WideToUtf8(language.GetLanguageCode())));
    EXPECT_EQ(window.boxes[0].strCaption, language.GetText(L"STR_MESSAGEBOX_TITLE"));
}

}  // namespace
}  // namespace installtest
