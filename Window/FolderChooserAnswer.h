#pragma once
// The desktop's folder chooser, run as a separate program: which one, how it is asked, and
// what of its answer is accepted. Its output is input from outside the installer.
#include <cstddef>
#include <string>
#include <vector>

enum class EDesktopChooser { kNone, kZenity, kKdialog };

// The longest answer read from a chooser; a longer one is refused, never cut to a shorter path.
constexpr std::size_t kMaxChooserAnswerBytes = 4096;

// The chooser to run: the desktop's own first (kdialog on a KDE desktop), else whichever is
// installed. strPath answers where it was found.
EDesktopChooser FindDesktopChooser(const std::string& strCurrentDesktop, std::string& strPath);

// The chooser's arguments (after argv[0]): a folder chooser titled strTitle that opens at
// strInitial (UTF-8).
std::vector<std::string> DesktopChooserArguments(EDesktopChooser eChooser, const std::string& strTitle,
                                                 const std::string& strInitial);

enum class EAnswerFault { kNone, kEmpty, kTooLong, kNotOneLine, kNotUtf8, kControlCharacter, kNotAbsolute, kDotSegment };

// Accepts one line of valid UTF-8 (one line break at the end allowed) that is an absolute
// path without control characters and without "." or ".." segments. Trailing separators are
// dropped, except for the root itself. An empty answer is refused: it names no folder.
EAnswerFault ParseChooserAnswer(const std::string& strOutput, std::wstring& strFolder);
const char* AnswerFaultText(EAnswerFault eFault);
