#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Window/FolderChooserAnswer.h"
#include "Window/FolderPicker.h"
#include "platform/Text.h"
#include "tests/picker/PickerFixtures.h"


namespace {

using pickertest::CEnvironmentValue;
using pickertest::CFakePrograms;

// Only the fake choosers are found; without a display our own chooser cannot open.
class PickFolderTest : public ::testing::Test {
protected:
    PickFolderTest()
        : m_path("PATH", m_programs.Folder().c_str()),
          m_display("DISPLAY", nullptr),
          m_desktop("XDG_CURRENT_DESKTOP", "GNOME"),
          m_sudo("SUDO_UID", "65534"),
          m_pkexec("PKEXEC_UID", nullptr) {}

    CFakePrograms m_programs;
    CEnvironmentValue m_path;
    CEnvironmentValue m_display;
    CEnvironmentValue m_desktop;
    CEnvironmentValue m_sudo;
    CEnvironmentValue m_pkexec;
};

TEST_F(PickFolderTest, TheDesktopChooserOfTheDesktopIsFound) {
    std::string strPath;
    EXPECT_EQ(FindDesktopChooser("GNOME", strPath), EDesktopChooser::kNone);
    const std::string strZenity = m_programs.Add("zenity", "exit 1");
    const std::string strKdialog = m_programs.Add("kdialog", "exit 1");
    EXPECT_EQ(FindDesktopChooser("GNOME", strPath), EDesktopChooser::kZenity);
    EXPECT_EQ(strPath, strZenity);
    EXPECT_EQ(FindDesktopChooser("KDE", strPath), EDesktopChooser::kKdialog);
    EXPECT_EQ(strPath, strKdialog);
    EXPECT_EQ(FindDesktopChooser("ubuntu:KDE", strPath), EDesktopChooser::kKdialog);
    EXPECT_EQ(FindDesktopChooser("KDEX", strPath), EDesktopChooser::kZenity);
    std::filesystem::remove(strZenity);
    EXPECT_EQ(FindDesktopChooser("GNOME", strPath), EDesktopChooser::kKdialog);
}

TEST_F(PickFolderTest, TheChoosersAnswerIsTakenOnlyWhenSound) {
    struct Row {
        const char* pName;
        std::string strScript;
        bool bChosen;
        std::wstring strFolder;
    } rows[] = {
        {"chosen", "echo /opt/apps", true, L"/opt/apps"},
        {"chosen with trailing separator", "echo /srv/", true, L"/srv"},
        {"the root", "echo /", true, L"/"},
        {"cancelled", "exit 1", false, L""},
        {"cancelled after printing", "echo /opt; exit 1", false, L""},
        {"crashed", "echo /opt; kill -9 $$", false, L""},
        {"empty answer is no folder", "exit 0", false, L""},
        {"blank line", "echo", false, L""},
        {"two lines", "printf '/opt\\n/etc\\n'", false, L""},
        {"relative", "echo opt", false, L""},
        {"escape sequence", "printf '/opt/\\033]0;x\\007\\n'", false, L""},
        {"endless output", "yes /opt", false, L""},
        {"huge line", "head -c 100000 /dev/zero | tr '\\0' a", false, L""},
    };
    for (const Row& row : rows) {
        m_programs.Add("zenity", row.strScript);
        std::wstring strChosen = L"unchanged";
        EXPECT_EQ(PickFolder(nullptr, L"/opt/", strChosen), row.bChosen) << row.pName;
        EXPECT_EQ(strChosen, row.bChosen ? row.strFolder : L"unchanged") << row.pName;
    }
}

TEST_F(PickFolderTest, TheChooserRunsAsTheInvokingUserAndOpensAtTheInitialFolder) {
    const std::string strArgs = m_programs.Shared("args");
    m_programs.Add("zenity", "for a in \"$@\"; do echo \"$a\"; done > " + strArgs + "; echo /tmp/uid-$(id -u)");
    std::wstring strChosen;
    ASSERT_TRUE(PickFolder(nullptr, L"/opt/", strChosen));
    EXPECT_EQ(strChosen, L"/tmp/uid-65534");
    const std::string strGiven = testsupport::ReadWholeFile(strArgs);
    EXPECT_NE(strGiven.find("--file-selection\n--directory\n--title="), std::string::npos) << strGiven;
    EXPECT_NE(strGiven.find("\n--filename=/opt/\n"), std::string::npos) << strGiven;
}

TEST_F(PickFolderTest, KdialogIsAskedOnAKdeDesktop) {
    CEnvironmentValue desktop("XDG_CURRENT_DESKTOP", "KDE");
    m_programs.Add("zenity", "echo /from/zenity");
    m_programs.Add("kdialog", "echo /from/kdialog");
    std::wstring strChosen;
    ASSERT_TRUE(PickFolder(nullptr, L"/opt/", strChosen));
    EXPECT_EQ(strChosen, L"/from/kdialog");
}

TEST_F(PickFolderTest, NoDesktopProgramRunsAsRootWhenTheUserIsUnknown) {
    CEnvironmentValue sudo("SUDO_UID", nullptr);
    const std::string strMarker = m_programs.Shared("ran");
    m_programs.Add("zenity", "echo ran > " + strMarker + "; echo /opt");
    std::wstring strChosen = L"unchanged";
    // Falls back to our own chooser, which needs a display.
    EXPECT_FALSE(PickFolder(nullptr, L"/opt/", strChosen));
    EXPECT_EQ(strChosen, L"unchanged");
    EXPECT_EQ(testsupport::ReadWholeFile(strMarker), "");
}

}  // namespace
