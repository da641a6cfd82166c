#include <gtest/gtest.h>

#include <string>

#include "Window/FolderChooserAnswer.h"

namespace {

struct AnswerCase {
    const char* pName;
    std::string strOutput;
    EAnswerFault eFault;
    std::wstring strFolder;
};

TEST(ChooserAnswer, AcceptsOneAbsoluteLineAndRefusesTheRest) {
    const AnswerCase rows[] = {
        {"plain", "/opt/apps\n", EAnswerFault::kNone, L"/opt/apps"},
        {"no line break", "/opt/apps", EAnswerFault::kNone, L"/opt/apps"},
        {"trailing separators dropped", "/opt/apps//\n", EAnswerFault::kNone, L"/opt/apps"},
        {"root stays the root", "/\n", EAnswerFault::kNone, L"/"},
        {"blanks and non-ASCII kept", "/home/me/Mes Programmes/été\n", EAnswerFault::kNone,
         L"/home/me/Mes Programmes/\u00e9t\u00e9"},
        {"arabic", "/opt/\xd8\xa8\xd8\xb1\xd8\xa7\xd9\x85\xd8\xac\n", EAnswerFault::kNone, L"/opt/\u0628\u0631\u0627\u0645\u062c"},
        {"empty is no folder, not the root", "", EAnswerFault::kEmpty, L""},
        {"only a line break", "\n", EAnswerFault::kEmpty, L""},
        {"two lines", "/opt\n/etc\n", EAnswerFault::kNotOneLine, L""},
        {"two line breaks", "/opt\n\n", EAnswerFault::kNotOneLine, L""},
        {"carriage return", "/opt\r\n", EAnswerFault::kControlCharacter, L""},
        {"escape sequence", "/opt/\x1b[31mred\n", EAnswerFault::kControlCharacter, L""},
        {"tab", "/opt/a\tb\n", EAnswerFault::kControlCharacter, L""},
        {"NUL inside", std::string("/opt\0/etc\n", 10), EAnswerFault::kControlCharacter, L""},
        {"C1 control", "/opt/\xc2\x85x\n", EAnswerFault::kControlCharacter, L""},
        {"line separator", "/opt/\xe2\x80\xa8x\n", EAnswerFault::kControlCharacter, L""},
        {"relative", "opt/apps\n", EAnswerFault::kNotAbsolute, L""},
        {"home shorthand", "~/apps\n", EAnswerFault::kNotAbsolute, L""},
        {"dot dot", "/opt/../etc\n", EAnswerFault::kDotSegment, L""},
        {"dot", "/opt/./apps\n", EAnswerFault::kDotSegment, L""},
        {"trailing dot dot", "/opt/..\n", EAnswerFault::kDotSegment, L""},
        {"dots inside a name are fine", "/opt/a..b\n", EAnswerFault::kNone, L"/opt/a..b"},
        {"broken UTF-8", "/opt/\xff\xfe\n", EAnswerFault::kNotUtf8, L""},
        {"overlong UTF-8", "/opt/\xc0\xaf\n", EAnswerFault::kNotUtf8, L""},
        {"too long", "/" + std::string(kMaxChooserAnswerBytes, 'a'), EAnswerFault::kTooLong, L""},
    };
    for (const AnswerCase& row : rows) {
        std::wstring strFolder = L"unchanged";
        EXPECT_EQ(ParseChooserAnswer(row.strOutput, strFolder), row.eFault) << row.pName;
        EXPECT_EQ(strFolder, row.strFolder) << row.pName;
    }
}

TEST(ChooserAnswer, ArgumentsOpenTheChooserAtTheInitialFolder) {
    EXPECT_EQ(DesktopChooserArguments(EDesktopChooser::kZenity, "Pick", "/opt"),
              (std::vector<std::string>{"--file-selection", "--directory", "--title=Pick", "--filename=/opt/"}));
    EXPECT_EQ(DesktopChooserArguments(EDesktopChooser::kZenity, "Pick", ""),
              (std::vector<std::string>{"--file-selection", "--directory", "--title=Pick", "--filename=/"}));
    EXPECT_EQ(DesktopChooserArguments(EDesktopChooser::kKdialog, "Pick", "/opt/"),
              (std::vector<std::string>{"--title", "Pick", "--getexistingdirectory", "/opt/"}));
    // A title beginning with dashes stays one argument value, never an option of its own.
    EXPECT_EQ(DesktopChooserArguments(EDesktopChooser::kKdialog, "--help", "/")[1], "--help");
    EXPECT_EQ(DesktopChooserArguments(EDesktopChooser::kZenity, "--help", "/")[2], "--title=--help");
}

}  // namespace
