/*
 * Text helpers that both HTTP back ends share. They split a block of header lines into name and
 * value pairs, percent-escape a request's object path, split a proxy's "host:port", check that a
 * host text consists only of characters allowed in a host name, and turn the layer's own error
 * codes and HTTP status codes into messages. The functions share no state and may be called in any
 * order.
 */
#include "platform/HttpText.h"

#include <cstdlib>

#include "platform/HttpTransfer.h"

namespace platform {
namespace {

// Only space and tab count as the blank dropped after a colon; blanks at the end of a value are
// kept.
bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// Without the locale: a name's letters are ASCII whatever the process's settings.
bool IsAsciiDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool IsAsciiHexDigit(char ch) { return IsAsciiDigit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'); }
bool IsAsciiLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

}  // namespace

// Pairs are appended to headers, which is not cleared first. When a later line fails, the pairs
// read before it stay. For example, "Range: bytes=0-99\r\n" gives ("Range", "bytes=0-99").
bool SplitHeaderLines(const std::string& strLines, std::vector<std::pair<std::string, std::string>>& headers) {
    std::size_t nStart = 0;
    while (nStart < strLines.size()) {
        std::size_t nEnd = strLines.find('\n', nStart);
        if (nEnd == std::string::npos) nEnd = strLines.size();
        std::string strLine = strLines.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        // Removing the CR lets CR LF and bare LF endings split alike.
        if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
        // Empty lines, including the one after a final line break, are skipped rather than
        // rejected.
        if (strLine.empty()) continue;
        std::size_t nColon = strLine.find(':');
        // A colon at position 0 means an empty name.
        if (nColon == std::string::npos || nColon == 0) return false;
        std::size_t nValue = nColon + 1;
        while (nValue < strLine.size() && IsBlank(strLine[nValue])) ++nValue;
        headers.emplace_back(strLine.substr(0, nColon), strLine.substr(nValue));
    }
    return true;
}

std::string EscapeObjectPath(const std::string& strObject) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string strEscaped;
    for (unsigned char ch : strObject) {
        // The unsigned char keeps bytes of 0x80 and above from comparing as negative. A blank
        // becomes "%20" and the byte 0xC3 becomes "%C3".
        if (ch <= 0x20 || ch >= 0x7F || ch == '"' || ch == '<' || ch == '>') {
            strEscaped += '%';
            strEscaped += kHex[ch >> 4];
            strEscaped += kHex[ch & 15];
        } else {
            strEscaped += static_cast<char>(ch);
        }
    }
    return strEscaped;
}

void SplitHostPort(const std::string& strHostText, std::string& strHost, int& nPort) {
    std::size_t nColon = strHostText.rfind(':');
    // A bracketed IPv6 address holds colons of its own.
    if (nColon == std::string::npos || strHostText.find(']', nColon) != std::string::npos) {
        strHost = strHostText;
        return;
    }
    strHost = strHostText.substr(0, nColon);
    // atoi stops at the first non-digit, so "proxy:abc" gives 0 and nPort stays. The host is still
    // cut to "proxy".
    int nParsed = std::atoi(strHostText.c_str() + nColon + 1);
    if (nParsed > 0 && nParsed < 65536) nPort = nParsed;
}

bool IsHostName(const std::string& strHost) {
    if (strHost.empty()) return false;
    if (strHost.front() == '[') {
        // At least one character must stand between the brackets. Only the character set is
        // checked, not the address's structure.
        if (strHost.size() < 3 || strHost.back() != ']') return false;
        for (std::size_t i = 1; i + 1 < strHost.size(); ++i) {
            char ch = strHost[i];
            if (!IsAsciiHexDigit(ch) && ch != ':' && ch != '.') return false;
        }
        return true;
    }
    for (char ch : strHost) {
        if (!IsAsciiLetter(ch) && !IsAsciiDigit(ch) && ch != '-' && ch != '_' && ch != '.') return false;
    }
    return true;
}

std::string HttpResponseErrorText(unsigned long nCode) {
    if (nCode == kHttpErrorHeaderNotFound) return "The requested header could not be located.\n";
    if (nCode == kHttpErrorBadHeaderValue) return "The header value is not a length this layer supports.\n";
    if (nCode == kHttpErrorInvalidOption) return "An invalid option value was requested.\n";
    if (nCode == kHttpErrorRedirectFailed) {
        return "The redirection failed because either the scheme changed or all attempts made to redirect failed.\n";
    }
    if (nCode == kHttpErrorTimeout) return "The operation timed out.\n";
    // Any other code gives an empty text.
    if (nCode >= 100 && nCode <= 599) return "The server answered with status " + std::to_string(nCode) + ".\n";
    return {};
}

}  // namespace platform
