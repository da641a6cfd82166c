/*
 * Starts the built installer binary as a child process, once for each locale, with no display. It
 * then checks from the installer's log file and unpacked folder which language each start chose.
 * Every run clears DISPLAY, LC_ALL and LC_MESSAGES, so LANG alone decides the language, and the
 * run ends with exit code 1 because no window can be made. Each test first removes the folder
 * above the work folder and then starts the installer over and over. The log grows with each
 * start, so the checks read its last matching line.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

// This is the folder where the installer writes its log and its unpacked language files, as the
// checks below read them.
const std::string kWorkFolder = "/opt/norvane_down/norvane-web-setup/";

// Without a display the installer sets itself up (log, pack, language), then ends with 1.
constexpr int kExitWithoutDisplay = 1;

// The locale and the binary path are wrapped in single quotes for the shell, and all output is
// discarded. The function returns the exit code, or -1 when the child did not end normally.
int RunInstaller(const std::string& strLocale) {
    const std::string strCommand = "env -u DISPLAY -u LC_ALL -u LC_MESSAGES LANG='" + strLocale + "' '" +
                                   testsupport::BinaryPath("norvane-web-setup") + "' >/dev/null 2>&1";
    const int nStatus = std::system(strCommand.c_str());
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

// Finds the last occurrence of the needle anywhere in the log and cuts up to the end of that line,
// or to the end of the text when no newline follows. It returns empty when the needle is absent.
std::string LastLineWith(const std::string& strLog, const std::string& strNeedle) {
    const std::size_t nPos = strLog.rfind(strNeedle);
    if (nPos == std::string::npos) return {};
    return strLog.substr(nPos, strLog.find('\n', nPos) - nPos);
}

struct Case {
    const char* szLocale;
    const char* szLanguage;
    const char* szCode;
};

// The language the last start chose, as its log records it.
void ExpectLanguageLogged(const Case& c) {
    const std::string strLog = testsupport::ReadWholeFile(kWorkFolder + "Log/norvane_down.log");
    EXPECT_EQ(LastLineWith(strLog, "Language Code:"), std::string("Language Code:") + c.szCode) << c.szLocale;
    // RightToLeft is expected to be 1 only for Arabic, for example "Language:Arabic Code:1025
    // RightToLeft:1".
    EXPECT_EQ(LastLineWith(strLog, "Language:"),
              std::string("Language:") + c.szLanguage + " Code:" + c.szCode +
                  " RightToLeft:" + (c.szLanguage == std::string("Arabic") ? "1" : "0"))
        << c.szLocale;
}

TEST(StartLocales, EachLocaleUnpacksThePackAndLogsItsLanguage) {
    const std::vector<Case> vecCases = {
        {"en_US.UTF-8", "English", "1033"}, {"zh_TW.UTF-8", "ChineseTW", "1028"},  {"fr_FR.UTF-8", "French", "1036"},
        {"es_ES.UTF-8", "Spanish", "3082"}, {"pt_PT.UTF-8", "Portuguese", "2070"}, {"ar_SA.UTF-8", "Arabic", "1025"},
        {"pl_PL.UTF-8", "Polish", "1045"},  {"sv_SE.UTF-8", "Swedish", "1053"},    {"nl_NL.UTF-8", "Dutch", "1043"},
        {"de_DE.UTF-8", "German", "1031"},
    };
    // Clearing earlier runs leaves the log and the language tree holding only what these ten
    // starts wrote.
    fs::remove_all("/opt/norvane_down");
    for (const Case& c : vecCases) {
        ASSERT_EQ(RunInstaller(c.szLocale), kExitWithoutDisplay) << c.szLocale;
        ExpectLanguageLogged(c);
        EXPECT_TRUE(fs::is_regular_file(kWorkFolder + "language/" + c.szLanguage + "/text.ini")) << c.szLocale;
    }
    // Ten starts in a row rewrote the same files without a single error (but the missing display).
    std::string strLog = testsupport::ReadWholeFile(kWorkFolder + "Log/norvane_down.log");
    const std::string strNoWindow = "ERR:the installer window could not be made";
    // Each pass searches again from the start and erases one copy of the expected no-window error.
    // The ERR check below then sees only other errors.
    for (std::size_t nAt = strLog.find(strNoWindow); nAt != std::string::npos; nAt = strLog.find(strNoWindow)) {
        strLog.erase(nAt, strNoWindow.size());
    }
    EXPECT_EQ(strLog.find("ERR:"), std::string::npos);
    std::size_t nFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kWorkFolder + "language"))
        nFiles += entry.is_regular_file();
    // After all ten languages have been unpacked, the language tree must hold exactly 52 regular
    // files.
    EXPECT_EQ(nFiles, 52u);
}

// Users of a region get their language's folder; Chinese of the PRC and Singapore stays
// English because the pack's Chinese is the traditional script.
TEST(StartLocales, RegionalLocalesGetTheirLanguage) {
    const std::vector<Case> vecCases = {
        {"ar_EG.UTF-8", "Arabic", "3073"},     {"ar_MA.UTF-8", "Arabic", "6145"},
        {"ar_AE.UTF-8", "Arabic", "14337"},    {"es_MX.UTF-8", "Spanish", "2058"},
        {"es_AR.UTF-8", "Spanish", "11274"},   {"de_AT.UTF-8", "German", "3079"},
        {"de_CH.UTF-8", "German", "2055"},     {"de_LI.UTF-8", "German", "5127"},
        {"fr_CA.UTF-8", "French", "3084"},     {"fr_BE.UTF-8", "French", "2060"},
        {"fr_CH.UTF-8", "French", "4108"},     {"pt_BR.UTF-8", "Portuguese", "1046"},
        {"nl_BE.UTF-8", "Dutch", "2067"},      {"sv_FI.UTF-8", "Swedish", "2077"},
        {"en_GB.UTF-8", "English", "2057"},    {"en_AU.UTF-8", "English", "3081"},
        {"en_IN.UTF-8", "English", "16393"},   {"zh_HK.UTF-8", "ChineseTW", "3076"},
        {"zh_MO.UTF-8", "ChineseTW", "5124"},  {"zh_CN.UTF-8", "English", "2052"},
        {"zh_SG.UTF-8", "English", "4100"},
    };
    // This test starts from an empty folder too, so it does not depend on the state the previous
    // test left behind.
    fs::remove_all("/opt/norvane_down");
    for (const Case& c : vecCases) {
        ASSERT_EQ(RunInstaller(c.szLocale), kExitWithoutDisplay) << c.szLocale;
        ExpectLanguageLogged(c);
    }
}

}  // namespace
