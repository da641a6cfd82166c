/*
 * Decides the next address for a Location header, given the address that was asked.
 * ResolveRedirect trims the text, drops any fragment, rejects control characters and empty text,
 * and takes an optional scheme, refusing any but http and https and refusing a move from HTTPS to
 * HTTP. A "//" reference gets its host from SplitAuthority, and any other reference is resolved
 * against the current object; both paths end in NormalisedObject, which removes dot segments. The
 * helpers keep no state, and next is written only on success.
 */
#include "tool/RedirectTarget.h"

#include <vector>

#include "platform/HttpText.h"
#include "platform/Text.h"

namespace {

constexpr const char* kDefaultHttpsPort = "443";
constexpr const char* kDefaultHttpPort = "80";

bool IsAsciiLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool IsAsciiDigit(char ch) { return ch >= '0' && ch <= '9'; }

char LowerAscii(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

// The scheme of an absolute reference, lower-cased; empty for a relative one.
std::string SchemeOf(const std::string& strReference) {
    std::size_t nEnd = strReference.find_first_of(":/?");
    if (nEnd == std::string::npos || nEnd == 0 || strReference[nEnd] != ':' || !IsAsciiLetter(strReference[0])) return {};
    std::string strScheme;
    for (std::size_t i = 0; i < nEnd; ++i) {
        char ch = strReference[i];
        if (!IsAsciiLetter(ch) && !IsAsciiDigit(ch) && ch != '+' && ch != '-' && ch != '.') return {};
        strScheme += LowerAscii(ch);
    }
    return strScheme;
}

// Removes "." and ".." segments of an absolute path (leading "/").
std::string WithoutDotSegments(const std::string& strPath) {
    std::vector<std::string> segments;
    // Starting at 1 skips the leading slash; the <= bound lets a trailing slash yield a final
    // empty segment, so "/a/./b/../c/" becomes "/a/c/".
    std::size_t nStart = 1;
    while (nStart <= strPath.size()) {
        std::size_t nEnd = strPath.find('/', nStart);
        if (nEnd == std::string::npos) nEnd = strPath.size();
        std::string strSegment = strPath.substr(nStart, nEnd - nStart);
        bool bLast = nEnd == strPath.size();
        if (strSegment == "..") {
            // A ".." above the root is dropped, so "/../x" gives "/x".
            if (!segments.empty()) segments.pop_back();
            // A final "." or ".." keeps the trailing slash: "/a/b/.." gives "/a/".
            if (bLast) segments.emplace_back();
        } else if (strSegment == ".") {
            if (bLast) segments.emplace_back();
        } else {
            segments.push_back(strSegment);
        }
        nStart = nEnd + 1;
    }
    std::string strResult;
    for (const std::string& strSegment : segments) strResult += "/" + strSegment;
    return strResult.empty() ? "/" : strResult;
}

// Splits "/path?query" and normalises the path.
std::string NormalisedObject(const std::string& strPathAndQuery) {
    std::size_t nQuery = strPathAndQuery.find('?');
    std::string strPath = strPathAndQuery.substr(0, nQuery);
    std::string strQuery = nQuery == std::string::npos ? std::string() : strPathAndQuery.substr(nQuery);
    // Normalising needs a leading slash, and substr(1) removes it again because objects hold the
    // path after the host's slash; "/a/../b?x=1" gives "b?x=1", with the query left untouched.
    if (strPath.empty() || strPath[0] != '/') strPath = "/" + strPath;
    return WithoutDotSegments(strPath).substr(1) + strQuery;
}

bool IsDigits(const std::string& strText) {
    if (strText.empty()) return false;
    for (char ch : strText) {
        if (!IsAsciiDigit(ch)) return false;
    }
    return true;
}

// "host[:port]" with the port compared as text to the scheme's own, leading zeros aside.
bool SplitAuthority(const std::string& strAuthority, bool bHttps, std::string& strHost, std::string& strWhy) {
    // Any '@' is refused, wherever it stands in the authority.
    if (strAuthority.find('@') != std::string::npos) {
        strWhy = "user information in the address";
        return false;
    }
    std::size_t nPortColon = std::string::npos;
    if (!strAuthority.empty() && strAuthority[0] == '[') {
        std::size_t nClose = strAuthority.find(']');
        // The port colon is looked for only after the ']': "[::1]:443" gives host "[::1]". An
        // unclosed bracket or a ']' at the end leaves no port, and the whole text is the host.
        if (nClose != std::string::npos && nClose + 1 < strAuthority.size()) {
            if (strAuthority[nClose + 1] != ':') {
                strWhy = "not a host name";
                return false;
            }
            nPortColon = nClose + 1;
        }
    } else {
        nPortColon = strAuthority.find(':');
    }
    strHost = strAuthority.substr(0, nPortColon);
    if (nPortColon != std::string::npos) {
        std::string strPort = strAuthority.substr(nPortColon + 1);
        // An empty port, as in "host:", counts as the scheme's own.
        if (!strPort.empty()) {
            std::size_t nFirst = strPort.find_first_not_of('0');
            std::string strValue = nFirst == std::string::npos ? std::string() : strPort.substr(nFirst);
            // Leading zeros are ignored: "0443" passes for https, while "8443" fails, and so does
            // "000", whose value is empty.
            if (!IsDigits(strPort) || strValue != (bHttps ? kDefaultHttpsPort : kDefaultHttpPort)) {
                strWhy = "a port other than the scheme's own";
                return false;
            }
        }
    }
    if (!platform::IsHostName(strHost)) {
        strWhy = "not a host name";
        return false;
    }
    return true;
}

}  // namespace

bool IsRedirectStatus(int nStatus) {
    // Only 301, 302, 303, 307 and 308 count; 300 and 304 do not.
    return nStatus == 301 || nStatus == 302 || nStatus == 303 || nStatus == 307 || nStatus == 308;
}

bool ResolveRedirect(const RequestTarget& from, const std::string& strLocation, RequestTarget& next, std::string& strWhy) {
    std::size_t nFirst = strLocation.find_first_not_of(" \t");
    std::size_t nLast = strLocation.find_last_not_of(" \t");
    // Blank text becomes empty and is refused below as "no address".
    std::string strReference = nFirst == std::string::npos ? std::string() : strLocation.substr(nFirst, nLast - nFirst + 1);
    strReference = strReference.substr(0, strReference.find('#'));
    for (unsigned char ch : strReference) {
        // The cast lets UTF-8 bytes of 0x80 and above through; only bytes below 0x20 and DEL are
        // refused.
        if (ch < 0x20 || ch == 0x7F) {
            strWhy = "control characters in the address";
            return false;
        }
    }
    if (strReference.empty()) {
        strWhy = "no address";
        return false;
    }
    // Starts as a copy, so a relative reference keeps the scheme and host of from.
    RequestTarget target = from;
    std::string strScheme = SchemeOf(strReference);
    std::string strRest = strReference;
    if (!strScheme.empty()) {
        if (strScheme != "http" && strScheme != "https") {
            strWhy = "the scheme " + strScheme;
            return false;
        }
        target.bHttps = strScheme == "https";
        strRest = strReference.substr(strScheme.size() + 1);
        // An absolute reference must name a host: "http:foo" is refused.
        if (strRest.compare(0, 2, "//") != 0) {
            strWhy = "no host";
            return false;
        }
    }
    // A relative reference inherits from.bHttps, so only an absolute "http:" reference can fail
    // here.
    if (from.bHttps && !target.bHttps) {
        strWhy = "from HTTPS to plain HTTP";
        return false;
    }
    std::string strObject;
    if (strRest.compare(0, 2, "//") == 0) {
        // The authority ends at the first '/' or '?': "//h.example?q" gives host "h.example" and
        // object "?q".
        std::size_t nPathStart = strRest.find_first_of("/?", 2);
        std::string strAuthority = strRest.substr(2, nPathStart == std::string::npos ? std::string::npos : nPathStart - 2);
        std::string strHost;
        if (!SplitAuthority(strAuthority, target.bHttps, strHost, strWhy)) return false;
        target.strHost = platform::Utf8ToWide(strHost);
        strObject = NormalisedObject(nPathStart == std::string::npos ? std::string() : strRest.substr(nPathStart));
    } else {
        std::string strCurrent = "/" + platform::WideToUtf8(from.strObject);
        std::string strCurrentPath = strCurrent.substr(0, strCurrent.find('?'));
        if (strRest[0] == '/') {
            strObject = NormalisedObject(strRest);
        } else if (strRest[0] == '?') {
            // A query-only reference keeps the current path and replaces its query: "dir/file?a"
            // with "?b" gives "dir/file?b".
            strObject = NormalisedObject(strCurrentPath + strRest);
        } else {
            // The last segment is replaced: "a/b/c" with "../x" becomes "/a/b/../x", which
            // normalises to "a/x".
            strObject = NormalisedObject(strCurrentPath.substr(0, strCurrentPath.rfind('/') + 1) + strRest);
        }
    }
    target.strObject = platform::Utf8ToWide(strObject);
    next = target;
    return true;
}
