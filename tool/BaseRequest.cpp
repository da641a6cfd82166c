/*
 * Carries out the part of a request that both back ends share: the factory, the process-wide
 * connection options, URL splitting, and the two attempts with their redirect loop. RequestUrl
 * calls RequestHost, which opens a session and runs SendTo, that is the back end's ConnectSession,
 * OpenRequest and SendRequest in order, then keeps following redirects through NextRedirectTarget
 * and ResolveRedirect, with a fresh session for each hop. strHost and strObject are rewritten on
 * every hop, bSecure is set by the back end's ConnectSession and read for the redirect scheme and
 * for bPlainHttp, and bAnswered decides whether a second attempt happens.
 */
#include "tool/BaseRequest.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include "log/Log.h"
#include "platform/HttpTransfer.h"
#include "platform/Text.h"
#include "tool/InternetRequest.h"
#include "tool/RedirectTarget.h"
#include "tool/WinHttpRequest.h"

namespace {

// A Location is the server's text: only so much of it reaches the log.
constexpr std::size_t kMaxLoggedLocation = 512;

}  // namespace

CBaseRequest::CBaseRequest() = default;

CBaseRequest::~CBaseRequest() = default;

CBaseRequest* CBaseRequest::CreateInstance(int nType) {
    switch (nType) {
        // nothrow makes a failed allocation answer null, just as an unknown type does.
        case kRequest_WinHttp: return new (std::nothrow) CWinHttpRequest();
        case kRequest_Internet: return new (std::nothrow) CInternetRequest();
        default:
            ShowAssert(false, "false", "CBaseRequest::CreateInstance", 15, "ERR:un support type %d", nType);
            return nullptr;
    }
}

bool CBaseRequest::IsUseProxyConnect() { return platform::IsSystemProxyConfigured(); }

bool CBaseRequest::QueryInternetOpt(unsigned long nOption, std::vector<std::uint8_t>& bytes) {
    unsigned long nValue = 0;
    if (!platform::QueryHttpOption(nOption, nValue)) {
        LOG_INFO("ERR: InternetQueryOption fail! 0x%x", static_cast<unsigned>(platform::kHttpErrorInvalidOption));
        return false;
    }
    // The value is narrowed to 32 bits and stored as four bytes in native byte order.
    auto nValue32 = static_cast<std::uint32_t>(nValue);
    bytes.resize(sizeof(nValue32));
    std::memcpy(bytes.data(), &nValue32, sizeof(nValue32));
    return true;
}

bool CBaseRequest::InternetSetOpt(unsigned long nOption, std::int32_t nValue) {
    std::vector<std::uint8_t> bytes;
    auto valueInForce = [&bytes] {
        std::int32_t nHeld = 0;
        std::memcpy(&nHeld, bytes.data(), sizeof(nHeld));
        return nHeld;
    };
    // Nothing is set when the option already holds nValue; the && order checks the size before
    // valueInForce copies four bytes.
    if (QueryInternetOpt(nOption, bytes) && bytes.size() >= 4 && valueInForce() == nValue) return true;
    if (!platform::SetHttpOption(nOption, static_cast<std::uint32_t>(nValue))) {
        LOG_INFO("ERR: InternetSetOption fail! 0x%x", static_cast<unsigned>(platform::kHttpErrorInvalidOption));
        return false;
    }
    // Reads the option back, so true means it now holds nValue, not merely that the set call
    // succeeded.
    return QueryInternetOpt(nOption, bytes) && bytes.size() >= 4 && valueInForce() == nValue;
}

bool CBaseRequest::SplitUrl(const std::wstring& strUrl, std::wstring& strHostName, std::wstring& strPath) {
    std::wstring strRest;
    if (strUrl.find(L"http://") != std::wstring::npos) {
        strRest = strUrl.substr(7);
    } else if (strUrl.find(L"https://") != std::wstring::npos) {
        strRest = strUrl.substr(8);
    } else {
        return true;
    }
    std::size_t nSlash = strRest.find(L'/');
    if (nSlash == std::wstring::npos) return false;
    strHostName = strRest.substr(0, nSlash);
    strPath = strRest.substr(nSlash + 1);
    return true;
}

bool CBaseRequest::RequestUrl(const std::wstring& strUrl) {
    std::wstring strHostName;
    std::wstring strPath;
    if (!SplitUrl(strUrl, strHostName, strPath)) return false;
    bPlainHttp = false;
    if (RequestHost(true, strHostName, strPath)) return true;
    // Read before the second attempt, whose OpenSession replaces the session and with it the last
    // error.
    bCertificateFailed = bCertificateFailed || LastFailureIsCertificate();
    // A secure server that answered is not asked again in the clear.
    if (bAnswered) return false;
    if (!RequestHost(false, strHostName, strPath)) return false;
    // The address that answered, after any redirects, tells how the bytes travelled.
    bPlainHttp = !bSecure;
    return true;
}

bool CBaseRequest::RequestHost(bool bHttps, const std::wstring& strHostName, const std::wstring& strPath) {
    strHost = strHostName;
    strObject = strPath;
    bAnswered = false;
    if (!OpenSession()) return false;
    // Zero leaves the process-wide options as they are; the results of both sets are ignored.
    if (nMaxConns != 0) {
        InternetSetOpt(platform::kHttpOptionMaxConnsPerServer, nMaxConns);
        InternetSetOpt(platform::kHttpOptionMaxConnsPer10Server, nMaxConns);
    }
    if (!SendTo(bHttps)) return false;
    // Status 0, meaning nothing was received, is no redirect, so the loop only runs after a
    // response.
    for (int nRedirects = 0; IsRedirectStatus(GetStatusCode()); ++nRedirects) {
        RequestTarget next;
        if (!NextRedirectTarget(nRedirects, next)) return false;
        strHost = next.strHost;
        strObject = next.strObject;
        if (!OpenSession() || !SendTo(next.bHttps)) return false;
    }
    return true;
}

bool CBaseRequest::SendTo(bool bHttps) {
    bool bSent = ConnectSession(bHttps) && OpenRequest(bHttps) && SendRequest();
    // Evaluated even when bSent is false, so an error status that fails the send still counts as
    // an answer.
    bAnswered = bAnswered || GetStatusCode() != 0;
    return bSent;
}

bool CBaseRequest::NextRedirectTarget(int nRedirects, RequestTarget& next) {
    std::string strLocation;
    GetResponseHeader("Location", strLocation);
    std::string strWhy = "too many redirects";
    // The scheme is the one the connection actually spoke, which decides whether a move to plain
    // HTTP counts as a downgrade.
    RequestTarget from{bSecure, strHost, strObject};
    // With nRedirects at 10, the short-circuit refuses without resolving and keeps the default
    // reason.
    if (nRedirects < kMaxRedirects && ResolveRedirect(from, strLocation, next, strWhy)) return true;
    LOG_INFO("ERR: redirect to (%s) refused: %s", strLocation.substr(0, kMaxLoggedLocation).c_str(), strWhy.c_str());
    ReportRedirectFailure();
    return false;
}

int CBaseRequest::GetStatusCode() const { return hRequest && hSession ? hSession->StatusCode() : 0; }

bool CBaseRequest::GetResponseHeader(const std::string& strName, std::string& strValue) const {
    return hRequest && hSession && hSession->ResponseHeader(strName, strValue);
}

bool ParseContentLength(const std::string& strText, std::int64_t& nSize) {
    std::size_t nStart = strText.find_first_not_of(" \t");
    std::size_t nEnd = strText.find_last_not_of(" \t");
    // An empty or all-blank text fails; a sign fails the digit test below.
    if (nStart == std::string::npos) return false;
    std::int64_t nValue = 0;
    for (std::size_t i = nStart; i <= nEnd; ++i) {
        char ch = strText[i];
        if (ch < '0' || ch > '9') return false;
        // Checks before multiplying: with "9223372036854775807" the last step compares
        // 922337203685477580 with (max-7)/10 = 922337203685477580 and accepts; a final 8 gives
        // 922337203685477579 and rejects.
        if (nValue > (std::numeric_limits<std::int64_t>::max() - (ch - '0')) / 10) return false;
        nValue = nValue * 10 + (ch - '0');
    }
    nSize = nValue;
    return true;
}
