/*
 * Picks a desktop folder chooser, builds its command line and checks its printed answer before it
 * is used as a folder. FindDesktopChooser orders zenity and kdialog by the desktop list and
 * searches the program path for each. DesktopChooserArguments fits the arguments to the chosen
 * program. ParseChooserAnswer runs a fixed sequence of checks and returns the first fault found,
 * which AnswerFaultText names for the log.
 */
#include "Window/FolderChooserAnswer.h"

#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/Text.h"

namespace {

bool IsControlCharacter(wchar_t ch) {
    // Refuses C0 controls, DEL, the C1 range and the Unicode line and paragraph separators, so an
    // accepted path holds no hidden line break.
    return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F) || ch == 0x2028 || ch == 0x2029;
}

// Utf8ToWide marks every broken sequence with U+FFFD; a real U+FFFD survives the round trip.
bool IsValidUtf8(const std::string& strText, const std::wstring& strWide) {
    // No U+FFFD means the conversion found nothing broken; with one present, only an exact round
    // trip back to the same bytes shows it came from the input.
    return strWide.find(L'\xFFFD') == std::wstring::npos || platform::WideToUtf8(strWide) == strText;
}

bool HasDotSegment(const std::wstring& strPath) {
    // Starts after the leading separator that ParseChooserAnswer has already checked: "/a/../b"
    // gives the segments "a", "..", "b", while empty segments from "//" or a trailing "/" pass.
    std::size_t nStart = 1;
    while (nStart <= strPath.size()) {
        std::size_t nEnd = strPath.find(platform::kPathSeparator, nStart);
        if (nEnd == std::wstring::npos) nEnd = strPath.size();
        const std::wstring_view segment(strPath.data() + nStart, nEnd - nStart);
        if (segment == L"." || segment == L"..") return true;
        nStart = nEnd + 1;
    }
    return false;
}

bool ContainsKde(const std::string& strDesktop) {
    // XDG_CURRENT_DESKTOP is a colon-separated list such as "KDE" or "ubuntu:GNOME".
    std::size_t nStart = 0;
    while (nStart <= strDesktop.size()) {
        std::size_t nEnd = strDesktop.find(':', nStart);
        if (nEnd == std::string::npos) nEnd = strDesktop.size();
        // Each list item must equal "KDE" exactly: "KDE" and "ubuntu:KDE" match, "KDEx" does not.
        if (strDesktop.compare(nStart, nEnd - nStart, "KDE") == 0) return true;
        nStart = nEnd + 1;
    }
    return false;
}

}  // namespace

EDesktopChooser FindDesktopChooser(const std::string& strCurrentDesktop, std::string& strPath) {
    const bool bKdeFirst = ContainsKde(strCurrentDesktop);
    const EDesktopChooser order[] = {bKdeFirst ? EDesktopChooser::kKdialog : EDesktopChooser::kZenity,
                                     bKdeFirst ? EDesktopChooser::kZenity : EDesktopChooser::kKdialog};
    for (EDesktopChooser eChooser : order) {
        strPath = platform::FindProgramInPath(eChooser == EDesktopChooser::kZenity ? "zenity" : "kdialog");
        if (!strPath.empty()) return eChooser;
    }
    return EDesktopChooser::kNone;
}

std::vector<std::string> DesktopChooserArguments(EDesktopChooser eChooser, const std::string& strTitle,
                                                 const std::string& strInitial) {
    if (eChooser == EDesktopChooser::kZenity) {
        // A trailing separator makes zenity open inside the folder rather than at its parent.
        std::string strStart = strInitial.empty() ? "/" : strInitial;
        if (strStart.back() != '/') strStart += '/';
        return {"--file-selection", "--directory", "--title=" + strTitle, "--filename=" + strStart};
    }
    if (eChooser == EDesktopChooser::kKdialog) {
        // kdialog takes the title and the start folder as separate arguments, with the root when
        // no start is given.
        return {"--title", strTitle, "--getexistingdirectory", strInitial.empty() ? "/" : strInitial};
    }
    return {};
}

EAnswerFault ParseChooserAnswer(const std::string& strOutput, std::wstring& strFolder) {
    strFolder.clear();
    // The size is checked on the raw bytes, before any copy or conversion.
    if (strOutput.size() > kMaxChooserAnswerBytes) return EAnswerFault::kTooLong;
    std::string strLine = strOutput;
    // Only one trailing line break is dropped, so "/a\n\n" still holds one and is refused as more
    // than one line.
    if (!strLine.empty() && strLine.back() == '\n') strLine.pop_back();
    if (strLine.empty()) return EAnswerFault::kEmpty;
    if (strLine.find('\n') != std::string::npos) return EAnswerFault::kNotOneLine;
    const std::wstring strWide = platform::Utf8ToWide(strLine);
    if (!IsValidUtf8(strLine, strWide)) return EAnswerFault::kNotUtf8;
    for (wchar_t ch : strWide) {
        if (IsControlCharacter(ch)) return EAnswerFault::kControlCharacter;
    }
    if (strWide.front() != platform::kPathSeparator) return EAnswerFault::kNotAbsolute;
    if (HasDotSegment(strWide)) return EAnswerFault::kDotSegment;
    std::wstring strPath = strWide;
    while (strPath.size() > 1 && strPath.back() == platform::kPathSeparator) strPath.pop_back();
    strFolder = strPath;
    return EAnswerFault::kNone;
}

const char* AnswerFaultText(EAnswerFault eFault) {
    switch (eFault) {
        case EAnswerFault::kNone: return "accepted";
        case EAnswerFault::kEmpty: return "empty";
        case EAnswerFault::kTooLong: return "too long";
        case EAnswerFault::kNotOneLine: return "more than one line";
        case EAnswerFault::kNotUtf8: return "not UTF-8";
        case EAnswerFault::kControlCharacter: return "control character";
        case EAnswerFault::kNotAbsolute: return "not an absolute path";
        case EAnswerFault::kDotSegment: return "'.' or '..' segment";
    }
    // Reached only for a value outside the enumerators.
    return "unknown";
}
