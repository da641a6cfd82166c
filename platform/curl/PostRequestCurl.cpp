#include <curl/curl.h>

#include <string>

#include "platform/PostRequest.h"
#include "platform/curl/CurlSetup.h"

namespace platform {
namespace {

// The same limits as the HEAD hits, so a slow collector holds an event thread no longer.
constexpr long kConnectTimeoutSeconds = 60;
constexpr long kTotalTimeoutSeconds = 90;

// A name only: a port, user or path in it would change where the event goes.
bool IsPlainHostName(const std::string& strHost) {
    if (strHost.empty()) return false;
    for (char ch : strHost) {
        bool bLetterOrDigit = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (!bLetterOrDigit && ch != '.' && ch != '-') return false;
    }
    return true;
}

bool IsSafeTarget(const std::string& strTarget) {
    for (unsigned char ch : strTarget) {
        if (ch <= 0x20 || ch >= 0x7F || ch == '#') return false;
    }
    return true;
}

// Refusing the first body byte ends the transfer once the status and headers are in.
std::size_t RefuseBody(char*, std::size_t, std::size_t, void*) { return 0; }

}  // namespace

bool SendHttpsPost(const std::string& strHost, const std::string& strTarget, const std::string& strContentType,
                   const std::string& strBody, PostReply& reply) {
    reply = PostReply();
    if (!IsPlainHostName(strHost)) {
        reply.strError = "not a plain host name";
        return false;
    }
    if (!IsSafeTarget(strTarget)) {
        reply.strError = "target holds characters a request may not carry raw";
        return false;
    }
    InitCurlOnce();
    CURL* pCurl = curl_easy_init();
    if (!pCurl) {
        reply.strError = "no transfer handle";
        return false;
    }
    std::string strUrl = "https://" + strHost + ":443/" + strTarget;
    std::string strTypeLine = "Content-Type: " + strContentType;
    curl_slist* pHeaders = curl_slist_append(nullptr, strTypeLine.c_str());
    // A small body goes at once; waiting for "100 Continue" would only add a round trip.
    pHeaders = curl_slist_append(pHeaders, "Expect:");
    char szError[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(pCurl, CURLOPT_URL, strUrl.c_str());
    curl_easy_setopt(pCurl, CURLOPT_POST, 1L);
    curl_easy_setopt(pCurl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(strBody.size()));
    curl_easy_setopt(pCurl, CURLOPT_POSTFIELDS, strBody.data());
    curl_easy_setopt(pCurl, CURLOPT_HTTPHEADER, pHeaders);
    curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, RefuseBody);
    curl_easy_setopt(pCurl, CURLOPT_ERRORBUFFER, szError);
    curl_easy_setopt(pCurl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(pCurl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(pCurl, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
    curl_easy_setopt(pCurl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(pCurl, CURLOPT_PROTOCOLS_STR, "https");
    CURLcode nResult = curl_easy_perform(pCurl);
    long nStatus = 0;
    curl_easy_getinfo(pCurl, CURLINFO_RESPONSE_CODE, &nStatus);
    if ((nResult == CURLE_OK || nResult == CURLE_WRITE_ERROR) && nStatus > 0) {
        reply.nStatus = static_cast<int>(nStatus);
    } else {
        reply.strError = szError[0] ? szError : curl_easy_strerror(nResult);
    }
    curl_easy_cleanup(pCurl);
    curl_slist_free_all(pHeaders);
    return reply.nStatus > 0;
}

}  // namespace platform
