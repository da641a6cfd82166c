#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Window/FolderPicker.h"
#include "Window/OwnFolderChooser.h"
#include "Window/StartUp.h"
#include "common/LanguageManager.h"
#include "platform/Text.h"
#include "tests/picker/PickerFixtures.h"
#include "tests/support/Sandbox.h"
#include "tests/x11host/XvfbSession.h"


namespace {

namespace fs = std::filesystem;
using xvfbtest::Xdotool;

const bool g_bXvfb = xvfbtest::RegisterXvfb();

POINT Middle(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

// One step of the user: keys, or a click (a double click when bDouble) at a point of the chooser.
struct Step {
    std::string strKeys;
    POINT pt{-1, -1};
    bool bDouble = false;
};
Step Keys(const std::string& strKeys) { return Step{strKeys}; }
Step Click(POINT pt) { return Step{"", pt, false}; }
Step DoubleClick(POINT pt) { return Step{"", pt, true}; }

// Plays the steps against the window named strTitle from another thread while the test's thread
// sits in the chooser's modal loop.
class CUser {
public:
    CUser(std::string strTitle, std::vector<Step> steps, std::string strShot)
        : m_thread([=, this] { Play(strTitle, steps, strShot); }) {}
    ~CUser() {
        if (m_thread.joinable()) m_thread.join();
    }

private:
    void Play(const std::string& strTitle, const std::vector<Step>& steps, const std::string& strShot) {
        const unsigned long nWindow = xvfbtest::WaitForWindowNamed(strTitle, 10000);
        if (!nWindow) {
            ADD_FAILURE() << "no window named " << strTitle << "; shown: "
                          << xvfbtest::CaptureOutput("xdotool search --onlyvisible --name . getwindowname %@");
            return;
        }
        int nX = 0, nY = 0;
        xvfbtest::WindowPosition(nWindow, nX, nY);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!strShot.empty()) xvfbtest::ScreenshotWindow(nWindow, strShot);
        for (const Step& step : steps) {
            if (step.pt.x >= 0) {
                Xdotool("mousemove " + std::to_string(nX + step.pt.x) + " " + std::to_string(nY + step.pt.y) +
                        (step.bDouble ? " click --repeat 2 --delay 80 1" : " click 1"));
            } else {
                Xdotool("key --delay 60 " + step.strKeys);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    }
    std::thread m_thread;
};

class OwnChooser : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_bXvfb && xvfbtest::CXvfbEnvironment::Running()) << "these tests need Xvfb";
        for (const char* pszName : {"Alpha", "beta/inner", "gamma"}) fs::create_directories(m_root.File(pszName));
    }
    void TearDown() override { Xdotool("mousemove 1200 780"); }
    std::wstring Root() const { return platform::Utf8ToWide(m_root.Path()); }
    POINT RowPoint(bool bRightToLeft, int nRow) const {
        const OwnFolderChooserLayout layout = LayoutOwnFolderChooser(bRightToLeft);
        return POINT{(layout.rcList.left + layout.rcList.right) / 2,
                     layout.rcList.top + 1 + nRow * layout.nRowHeight + layout.nRowHeight / 2};
    }
    testsupport::CTempDir m_root;
};

TEST_F(OwnChooser, ChosenByKeyboardAndPointer) {
    const OwnFolderChooserLayout ltr = LayoutOwnFolderChooser(false);
    const OwnFolderChooserLayout rtl = LayoutOwnFolderChooser(true);
    struct Row {
        const char* pName;
        bool bRightToLeft;
        std::wstring strStart;
        std::vector<Step> steps;
        bool bChosen;
        std::wstring strFolder;
    } rows[] = {
        {"open first, ok by keyboard", false, L"", {Keys("Down Return Tab Tab Return")}, true, L"/Alpha"},
        {"escape cancels", false, L"", {Keys("Escape")}, false, L""},
        {"cancel button", false, L"", {Click(Middle(ltr.rcCancel))}, false, L""},
        {"double click opens, ok clicked", false, L"", {DoubleClick(RowPoint(false, 1)), Click(Middle(ltr.rcOk))}, true,
         L"/beta"},
        {"backspace goes up", false, L"/beta", {Keys("BackSpace Tab Tab Return")}, true, L""},
        {"up button", false, L"/beta/inner", {Click(Middle(ltr.rcUp)), Click(Middle(ltr.rcOk))}, true, L"/beta"},
        {"space on ok", false, L"/gamma", {Keys("Tab Tab space")}, true, L"/gamma"},
        {"missing start opens its parent", false, L"/beta/not/yet", {Keys("Return Tab Tab Return")}, true, L"/beta"},
        {"right to left: left opens", true, L"", {Keys("End Left Tab Tab Return")}, true, L"/gamma"},
        {"right to left: cancel on the left", true, L"", {Click(Middle(rtl.rcCancel))}, false, L""},
    };
    int nCase = 0;
    for (const Row& row : rows) {
        OwnFolderChooserParams params;
        params.strTitle = L"Chooser case " + std::to_wstring(++nCase);
        params.strInitial = Root() + row.strStart;
        params.bRightToLeft = row.bRightToLeft;
        std::wstring strChosen = L"unchanged";
        bool bChosen = false;
        {
            CUser user(platform::WideToUtf8(params.strTitle), row.steps,
                       xvfbtest::ArtefactPath("own_chooser_case" + std::to_string(nCase) + ".png"));
            bChosen = ShowOwnFolderChooser(params, strChosen);
        }
        EXPECT_EQ(bChosen, row.bChosen) << row.pName;
        EXPECT_EQ(strChosen, row.bChosen ? Root() + row.strFolder : L"unchanged") << row.pName;
    }
}

TEST_F(OwnChooser, ShownByThePickerWhenTheDesktopHasNoChooser) {
    pickertest::CFakePrograms programs;  // a search path without zenity and kdialog
    programs.Keep("xdotool", "/usr/bin/xdotool");
    programs.Keep("import", "/usr/bin/import");
    pickertest::CEnvironmentValue path("PATH", programs.Folder().c_str());
    std::wstring strTitle = InstallerLanguage().GetText(L"STR_SELECT_FOLDER");
    if (strTitle.empty()) strTitle = L"Select a folder";
    std::wstring strChosen;
    bool bChosen = false;
    {
        CUser user(platform::WideToUtf8(strTitle), {Keys("Down Down Return Tab Tab Return")},
                   xvfbtest::ArtefactPath("own_chooser_from_picker.png"));
        bChosen = PickFolder(nullptr, Root(), strChosen);
    }
    EXPECT_TRUE(bChosen);
    EXPECT_EQ(strChosen, Root() + L"/beta");
}

}  // namespace
