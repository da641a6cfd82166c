/*
 * Implements the CBaseRequest steps on the httplib transfer, handing each step to the RequestSteps
 * helpers with Names supplying the httplib error text and the context for reports. hConnect and
 * hRequest gate the chain: connecting needs a session, opening a request needs a connection, and
 * sending, sizing and reading need an open request. Because ConnectSession always uses port 443
 * with HTTPS and sets bSecure, RequestUrl's second attempt also goes over HTTPS and bPlainHttp
 * ends false.
 */
#include "tool/InternetRequest.h"

#include "platform/HttpTransfer.h"
#include "platform/TlsFailure.h"
#include "tool/RequestSteps.h"

namespace {

constexpr int kHttpsPort = 443;
constexpr unsigned long kHttplibUnknownError = 1;

RequestStepNames Names(const char* pszContext) { return {platform::HttplibErrorText, pszContext}; }

}  // namespace

bool CInternetRequest::OpenSession() {
    // Cleared before the session is replaced, so a later step cannot act on a connection the
    // previous hop opened.
    hConnect = false;
    hRequest = false;
    hSession = platform::CreateHttplibTransfer(IsUseProxyConnect());
    if (hSession) return true;
    ShowApiError("InternetOpen", kHttplibUnknownError, platform::HttplibErrorText, "CInternetRequest::OpenSession");
    return false;
}

// This back end speaks HTTPS on 443 whatever the attempt asks for.
bool CInternetRequest::ConnectSession(bool) {
    // Set before connecting, even when that fails, so RequestUrl never records this back end's
    // answer as plain HTTP.
    bSecure = true;
    hConnect = hSession && ConnectTransfer(*hSession, strHost, kHttpsPort, true, "InternetConnect",
                                           Names("CInternetRequest::ConnectSession"));
    return hConnect;
}

bool CInternetRequest::OpenRequest(bool) {
    hRequest = hConnect && OpenTransferRequest(*hSession, strVerb, strObject, "HttpOpenRequest",
                                               Names("CInternetRequest::OpenRequest"));
    return hRequest;
}

bool CInternetRequest::SendRequest() {
    if (!hRequest) return false;
    RequestStepNames names = Names("CInternetRequest::SendRequest");
    // Headers, send, receipt of the response headers, then the status check; the first failure
    // stops the chain, and the body stays unread for HttpRead.
    return AddTransferHeaders(*hSession, strHeaders, "\"HttpAddRequestHeaders\"", names) &&
           SendTransfer(*hSession, "HttpSendRequest", names) && ReceiveTransfer(*hSession, "HttpSendRequest", names) &&
           CheckTransferStatus(*hSession, "HttpSendRequest", names);
}

void CInternetRequest::ReportRedirectFailure() {
    ShowApiError("HttpSendRequest", platform::kHttpErrorRedirectFailed, platform::HttpResponseErrorText,
                 "CInternetRequest::SendRequest");
}

bool CInternetRequest::GetUrlFileSize(std::int64_t& nSize) {
    if (!hRequest) return false;
    return ReadContentLength(*hSession, nSize, "HttpQueryInfo", Names("CInternetRequest::GetUrlFileSize"));
}

std::int32_t CInternetRequest::HttpRead(char* pBuffer, std::int32_t nSize) {
    if (!hRequest) return -1;
    return ReadTransfer(*hSession, pBuffer, nSize, "InternetReadFile", Names("CInternetRequest::HttpRead"));
}

// Reads the current session's error, so it must be asked before OpenSession replaces that session.
bool CInternetRequest::LastFailureIsCertificate() const {
    return hSession && platform::IsHttplibCertificateFailure(hSession->LastError());
}
