/*
 * Wraps each call on a transfer as one step: wide texts become UTF-8, and a failure is reported
 * through ShowApiError with the step's API name, the transfer's last error, names.lookup to turn
 * it into text, and names.pszContext. Back ends chain the steps as connect, open request, add
 * headers, send, receive and status check, and later call ReadContentLength and ReadTransfer. The
 * status and Content-Length steps report a status or a fixed code with the HTTP response error
 * text instead of the transfer's last error.
 */
#include "tool/RequestSteps.h"

#include "platform/HttpTransfer.h"
#include "platform/Text.h"
#include "tool/BaseRequest.h"
#include "tool/RedirectTarget.h"

bool ConnectTransfer(platform::IHttpTransfer& transfer, const std::wstring& strHost, int nPort, bool bHttps,
                     const char* pszApi, const RequestStepNames& names) {
    if (transfer.Connect(platform::WideToUtf8(strHost), nPort, bHttps)) return true;
    ShowApiError(pszApi, transfer.LastError(), names.lookup, names.pszContext);
    return false;
}

bool OpenTransferRequest(platform::IHttpTransfer& transfer, const std::wstring& strVerb, const std::wstring& strObject,
                         const char* pszApi, const RequestStepNames& names) {
    if (transfer.OpenRequest(platform::WideToUtf8(strVerb), platform::WideToUtf8(strObject))) return true;
    ShowApiError(pszApi, transfer.LastError(), names.lookup, names.pszContext);
    return false;
}

bool AddTransferHeaders(platform::IHttpTransfer& transfer, const std::wstring& strHeaders, const char* pszApi,
                        const RequestStepNames& names) {
    // Empty headers skip the call and succeed.
    if (strHeaders.empty() || transfer.AddHeaders(platform::WideToUtf8(strHeaders))) return true;
    ShowApiError(pszApi, transfer.LastError(), names.lookup, names.pszContext);
    return false;
}

bool SendTransfer(platform::IHttpTransfer& transfer, const char* pszApi, const RequestStepNames& names) {
    if (transfer.Send()) return true;
    ShowApiError(pszApi, transfer.LastError(), names.lookup, names.pszContext);
    return false;
}

bool ReceiveTransfer(platform::IHttpTransfer& transfer, const char* pszApi, const RequestStepNames& names) {
    if (transfer.ReceiveResponse()) return true;
    ShowApiError(pszApi, transfer.LastError(), names.lookup, names.pszContext);
    return false;
}

bool CheckTransferStatus(platform::IHttpTransfer& transfer, const char* pszApi, const RequestStepNames& names) {
    int nStatus = transfer.StatusCode();
    // Any 2xx status passes, 206 for a range request among them.
    if (nStatus >= 200 && nStatus <= 299) return true;
    std::string strLocation;
    // A redirect passes only with a Location, which RequestHost then follows or refuses; a 302
    // without one is reported like any other error status.
    if (IsRedirectStatus(nStatus) && transfer.ResponseHeader("Location", strLocation)) return true;
    // The status itself is the error code that gets reported.
    ShowApiError(pszApi, static_cast<unsigned long>(nStatus), platform::HttpResponseErrorText, names.pszContext);
    return false;
}

bool ReadContentLength(platform::IHttpTransfer& transfer, std::int64_t& nSize, const char* pszApi,
                       const RequestStepNames& names) {
    std::string strLength;
    // A missing header and an unparsable one are reported with different codes, and only the
    // second is also logged.
    if (!transfer.ResponseHeader("Content-Length", strLength)) {
        ShowApiError(pszApi, platform::kHttpErrorHeaderNotFound, platform::HttpResponseErrorText, names.pszContext);
        return false;
    }
    if (!ParseContentLength(strLength, nSize)) {
        LOG_INFO("ERR: Content-Length (%s) is not a size this layer can hold", strLength.c_str());
        ShowApiError(pszApi, platform::kHttpErrorBadHeaderValue, platform::HttpResponseErrorText, names.pszContext);
        return false;
    }
    return true;
}

std::int32_t ReadTransfer(platform::IHttpTransfer& transfer, char* pBuffer, std::int32_t nSize, const char* pszApi,
                          const RequestStepNames& names) {
    int nRead = transfer.Read(pBuffer, nSize);
    // Zero passes through as the end of the body; any negative count becomes -1 after a report.
    if (nRead >= 0) return nRead;
    ShowApiError(pszApi, transfer.LastError(), names.lookup, names.pszContext);
    return -1;
}
