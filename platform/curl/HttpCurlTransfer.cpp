/*
 * Implements IHttpTransfer by running one libcurl easy handle inside its own multi handle. The
 * caller steps through Connect, OpenRequest, optional AddHeaders, Send, ReceiveResponse and then
 * repeated Read calls. Connect and OpenRequest only record the host, port, verb and escaped path
 * and collect request headers. Send configures the handle and pumps until the request leaves or
 * the transfer ends. The header and body callbacks fill a response header list and a fixed pending
 * buffer that Read drains, pausing curl when the buffer is full and resuming it once the buffer is
 * empty. Each failing step stores a libcurl code for LastError.
 */
#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/HttpText.h"
#include "platform/HttpTransfer.h"
#include "platform/TransferProgress.h"
#include "platform/curl/CurlSetup.h"

namespace platform {
namespace {

// Enough to keep the connection busy between two reads without holding much of a range.
constexpr std::size_t kMaxPendingBytes = 128 * 1024;
// Passed to curl as its receive buffer size; the pending buffer holds kMaxPendingBytes plus this.
constexpr long kReceiveBufferBytes = 64 * 1024;

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// The system's trusted authorities, read once per process from the bundle libcurl would
// read for every handle. Parsing the bundle costs tens of milliseconds and about a
// megabyte per handle, and a download opens a handle per range and attempt.
X509_STORE* SharedTrustStore(CURL* pEasy) {
    // The static initializer runs once per process, using the bundle paths of the first handle
    // that asks. A store that fails to load stays null, and handles then keep curl's own CA
    // settings.
    static X509_STORE* pStore = [pEasy]() -> X509_STORE* {
        char* pszBundle = nullptr;
        char* pszFolder = nullptr;
        curl_easy_getinfo(pEasy, CURLINFO_CAINFO, &pszBundle);
        curl_easy_getinfo(pEasy, CURLINFO_CAPATH, &pszFolder);
        X509_STORE* pNew = X509_STORE_new();
        if (pNew && X509_STORE_load_locations(pNew, pszBundle, pszFolder) != 1) {
            X509_STORE_free(pNew);
            pNew = nullptr;
        }
        return pNew;
    }();
    return pStore;
}

CURLcode UseSharedTrustStore(CURL*, void* pSslContext, void* pStore) {
    // The set1 form takes its own reference, so every handle's SSL context can share the one
    // store.
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(pSslContext), static_cast<X509_STORE*>(pStore));
    return CURLE_OK;
}

// Drives one easy handle through a multi handle, so that the body can be pulled in pieces
// by Read instead of being pushed all at once.
class CCurlTransfer : public IHttpTransfer {
public:
    CCurlTransfer(CURL* pEasy, CURLM* pMulti, bool bUseSystemProxy)
        : m_pEasy(pEasy), m_pMulti(pMulti), m_bUseSystemProxy(bUseSystemProxy) {}

    ~CCurlTransfer() override {
        // The handle is taken out of the multi handle before either is cleaned up; the header list
        // is freed after curl is done with it.
        if (m_bAdded) curl_multi_remove_handle(m_pMulti, m_pEasy);
        curl_easy_cleanup(m_pEasy);
        curl_multi_cleanup(m_pMulti);
        curl_slist_free_all(m_pHeaderList);
    }

    bool Connect(const std::string& strHost, int nPort, bool bHttps) override {
        return Guarded([&] {
            // Only the values are recorded here; no connection is made until Send.
            if (strHost.empty()) return Fail(CURLE_URL_MALFORMAT);
            m_strHost = strHost;
            m_nPort = nPort;
            m_bHttps = bHttps;
            return true;
        });
    }

    bool OpenRequest(const std::string& strVerb, const std::string& strObject) override {
        return Guarded([&] {
            if (m_strHost.empty() || strVerb.empty()) return Fail(CURLE_BAD_FUNCTION_ARGUMENT);
            m_strVerb = strVerb;
            m_strObject = EscapeObjectPath(strObject);
            // Always fetched from the server, never from a cache on the way.
            AppendHeader("Pragma: no-cache");
            AppendHeader("Cache-Control: no-cache");
            return true;
        });
    }

    bool AddHeaders(const std::string& strLines) override {
        return Guarded([&] {
            std::vector<std::pair<std::string, std::string>> headers;
            // Header text that SplitHeaderLines rejects fails the step as a bad argument.
            if (!SplitHeaderLines(strLines, headers)) return Fail(CURLE_BAD_FUNCTION_ARGUMENT);
            for (const auto& header : headers) AppendHeader(header.first + ": " + header.second);
            return true;
        });
    }

    bool Send() override {
        return Guarded([&] {
            if (m_strVerb.empty()) return Fail(CURLE_BAD_FUNCTION_ARGUMENT);
            // The port is ours to choose; a host text that carries one names no host.
            if (!IsHostName(m_strHost)) return Fail(CURLE_COULDNT_RESOLVE_HOST);
            if (!Configure()) return false;
            CURLMcode multiCode = curl_multi_add_handle(m_pMulti, m_pEasy);
            if (multiCode != CURLM_OK) return Fail(CURLE_OUT_OF_MEMORY);
            m_bAdded = true;
            // Connecting is bounded by the connect time-out; the request goes out once connected.
            while (!m_bRequestSent && !m_bFinished) Pump();
            // Headers that arrived before the end still let Send succeed. Otherwise the failure is
            // curl's result, or "got nothing" when curl reported success.
            if (m_bFinished && !m_bHeadersIn) return Fail(m_result != CURLE_OK ? m_result : CURLE_GOT_NOTHING);
            return true;
        });
    }

    bool ReceiveResponse() override {
        return Guarded([&] {
            // Send must have added the handle, unless the transfer has already finished.
            if (!m_bAdded && !m_bFinished) return Fail(CURLE_BAD_FUNCTION_ARGUMENT);
            while (!m_bHeadersIn && !m_bFinished) PumpWhileWaiting();
            if (!m_bHeadersIn) return Fail(m_result != CURLE_OK ? m_result : CURLE_GOT_NOTHING);
            long nStatus = 0;
            // The status comes from curl; m_nHeadStatus is parsed only to skip interim header
            // blocks.
            curl_easy_getinfo(m_pEasy, CURLINFO_RESPONSE_CODE, &nStatus);
            m_nStatus = static_cast<int>(nStatus);
            return true;
        });
    }

    int StatusCode() const override { return m_nStatus; }

    // Returns the first header whose name matches without regard to case; a failing copy reports
    // false.
    bool ResponseHeader(const std::string& strName, std::string& strValue) const override {
        try {
            for (const auto& header : m_responseHeaders) {
                if (EqualNoCase(header.first, strName)) {
                    strValue = header.second;
                    return true;
                }
            }
        } catch (...) {
        }
        return false;
    }

    int Read(char* pBuffer, int nSize) override {
        // Body reads are refused until the final header block is in.
        if (!m_bHeadersIn || nSize <= 0) return -1;
        while (PendingBytes() == 0 && !m_bFinished) {
            // A paused transfer is resumed only once the buffer is empty. Resuming can deliver
            // data through OnBody at once, which is why the count is checked again.
            if (m_bPaused) {
                m_bPaused = false;
                curl_easy_pause(m_pEasy, CURLPAUSE_CONT);
                if (PendingBytes() > 0) break;
            }
            PumpWhileWaiting();
        }
        std::size_t nCount = std::min<std::size_t>(static_cast<std::size_t>(nSize), PendingBytes());
        if (nCount > 0) {
            std::memcpy(pBuffer, m_pending.data() + m_nPendingOffset, nCount);
            m_nPendingOffset += nCount;
            // A drained buffer is rewound, so the next writes start at its front.
            if (m_nPendingOffset == m_nPendingEnd) m_nPendingOffset = m_nPendingEnd = 0;
            return static_cast<int>(nCount);
        }
        // A transfer that ended with an error gives -1 and records the code; a clean end gives 0.
        if (m_result != CURLE_OK) {
            m_nLastError = m_result;
            return -1;
        }
        return 0;
    }

    unsigned long LastError() const override { return m_nLastError; }

private:
    // Returns false, so a step can end with "return Fail(code)".
    bool Fail(CURLcode code) {
        m_nLastError = code;
        return false;
    }

    // Whatever our own code throws (memory, in practice) fails the step instead.
    template <typename Step>
    bool Guarded(Step step) {
        try {
            return step();
        } catch (...) {
            return Fail(CURLE_OUT_OF_MEMORY);
        }
    }

    void AppendHeader(const std::string& strLine) {
        curl_slist* pList = curl_slist_append(m_pHeaderList, strLine.c_str());
        // On failure curl_slist_append returns null and leaves the old list alone, so the list is
        // kept and Guarded reports out of memory.
        if (!pList) throw std::bad_alloc();
        m_pHeaderList = pList;
    }

    std::size_t PendingBytes() const { return m_nPendingEnd - m_nPendingOffset; }

    bool Configure() {
        // The port is always written out, and the escaped object follows a single slash.
        std::string strUrl = std::string(m_bHttps ? "https://" : "http://") + m_strHost + ":" + std::to_string(m_nPort) +
                             "/" + m_strObject;
        CURLcode code = curl_easy_setopt(m_pEasy, CURLOPT_URL, strUrl.c_str());
        if (code != CURLE_OK) return Fail(code);
        // HEAD becomes a bodiless request, GET is curl's default, and any other verb is sent as a
        // custom request.
        if (m_strVerb == "HEAD") {
            curl_easy_setopt(m_pEasy, CURLOPT_NOBODY, 1L);
        } else if (m_strVerb != "GET") {
            curl_easy_setopt(m_pEasy, CURLOPT_CUSTOMREQUEST, m_strVerb.c_str());
        }
        curl_easy_setopt(m_pEasy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_pEasy, CURLOPT_HTTPHEADER, m_pHeaderList);
        curl_easy_setopt(m_pEasy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
        curl_easy_setopt(m_pEasy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_pEasy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(kConnectTimeoutSeconds));
        curl_easy_setopt(m_pEasy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
        // Redirects are answered as they come; the request layer decides whether to follow.
        curl_easy_setopt(m_pEasy, CURLOPT_FOLLOWLOCATION, 0L);
        // A proxy's answer to CONNECT is not the server's response.
        curl_easy_setopt(m_pEasy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        // An empty proxy string turns off every proxy, including ones named in the environment.
        if (!m_bUseSystemProxy) curl_easy_setopt(m_pEasy, CURLOPT_PROXY, "");
        if (X509_STORE* pStore = SharedTrustStore(m_pEasy)) {
            // Clearing the CA paths stops each handle from parsing the bundle again; the callback
            // below installs the shared store instead.
            curl_easy_setopt(m_pEasy, CURLOPT_CAINFO, nullptr);
            curl_easy_setopt(m_pEasy, CURLOPT_CAPATH, nullptr);
            curl_easy_setopt(m_pEasy, CURLOPT_SSL_CTX_FUNCTION, &UseSharedTrustStore);
            curl_easy_setopt(m_pEasy, CURLOPT_SSL_CTX_DATA, pStore);
        }
        // This callback fires when the request is about to go out, and it ends Send's loop.
        curl_easy_setopt(m_pEasy, CURLOPT_PREREQFUNCTION, &CCurlTransfer::OnRequestGoing);
        curl_easy_setopt(m_pEasy, CURLOPT_PREREQDATA, this);
        curl_easy_setopt(m_pEasy, CURLOPT_HEADERFUNCTION, &CCurlTransfer::OnHeader);
        curl_easy_setopt(m_pEasy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(m_pEasy, CURLOPT_WRITEFUNCTION, &CCurlTransfer::OnBody);
        curl_easy_setopt(m_pEasy, CURLOPT_WRITEDATA, this);
        return true;
    }

    void Pump() {
        int nRunning = 0;
        // One perform step, then every finished-transfer message is drained; a DONE message
        // records curl's result.
        curl_multi_perform(m_pMulti, &nRunning);
        int nMessages = 0;
        while (CURLMsg* pMessage = curl_multi_info_read(m_pMulti, &nMessages)) {
            if (pMessage->msg == CURLMSG_DONE) {
                m_result = pMessage->data.result;
                m_bFinished = true;
            }
        }
        // Waits up to one second for socket activity, but only while curl still runs and Read has
        // nothing to hand out.
        if (!m_bFinished && PendingBytes() == 0 && nRunning > 0) curl_multi_poll(m_pMulti, nullptr, 0, 1000, nullptr);
    }

    // Pumps while the reader waits for the server, which must keep the minimum progress.
    void PumpWhileWaiting() {
        auto start = std::chrono::steady_clock::now();
        Pump();
        // After each step, the elapsed time and the total bytes received go to the progress check.
        // If it rejects them, the handle is removed and the transfer ends as timed out.
        if (m_bFinished || m_progress.AfterWait(std::chrono::steady_clock::now() - start, m_nReceived)) return;
        curl_multi_remove_handle(m_pMulti, m_pEasy);
        m_bAdded = false;
        m_result = CURLE_OPERATION_TIMEDOUT;
        m_bFinished = true;
    }

    static int OnRequestGoing(void* pSelf, char*, char*, int, int) {
        static_cast<CCurlTransfer*>(pSelf)->m_bRequestSent = true;
        return CURL_PREREQFUNC_OK;
    }

    static std::size_t OnHeader(char* pData, std::size_t nSize, std::size_t nCount, void* pSelf) {
        auto* self = static_cast<CCurlTransfer*>(pSelf);
        std::size_t nBytes = nSize * nCount;
        // Header bytes also count as progress.
        self->m_nReceived += nBytes;
        // Lines after the final header block are trailers.
        if (self->m_bHeadersIn) return nBytes;
        try {
            std::string strLine(pData, nBytes);
            while (!strLine.empty() && (strLine.back() == '\n' || strLine.back() == '\r')) strLine.pop_back();
            // A status line starts a new block and drops headers from an interim one. "HTTP/1.1
            // 200 OK" gives 200 from the text after the first space.
            if (strLine.compare(0, 5, "HTTP/") == 0) {
                self->m_responseHeaders.clear();
                std::size_t nBlank = strLine.find(' ');
                self->m_nHeadStatus = nBlank == std::string::npos ? 0 : std::atoi(strLine.c_str() + nBlank + 1);
            } else if (strLine.empty()) {
                // An interim answer (100 Continue) is followed by the real one.
                if (self->m_nHeadStatus >= 200) self->m_bHeadersIn = true;
            } else {
                std::vector<std::pair<std::string, std::string>> headers;
                if (SplitHeaderLines(strLine, headers)) {
                    self->m_responseHeaders.insert(self->m_responseHeaders.end(), headers.begin(), headers.end());
                }
            }
        } catch (...) {
            return 0;  // ends the transfer with a write error
        }
        return nBytes;
    }

    static std::size_t OnBody(char* pData, std::size_t nSize, std::size_t nCount, void* pSelf) {
        auto* self = static_cast<CCurlTransfer*>(pSelf);
        std::size_t nBytes = nSize * nCount;
        std::vector<char>& pending = self->m_pending;
        // A chunk that would overfill the buffer is refused with a pause, and curl delivers the
        // same data again after resuming. For example, 150 KB pending plus a 50 KB chunk exceeds
        // 192 KB.
        if (self->PendingBytes() + nBytes > kMaxPendingBytes + kReceiveBufferBytes) {
            self->m_bPaused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        // When the tail room is short, the unread bytes move to the front to make space.
        if (pending.size() - self->m_nPendingEnd < nBytes) {
            std::memmove(pending.data(), pending.data() + self->m_nPendingOffset, self->PendingBytes());
            self->m_nPendingEnd -= self->m_nPendingOffset;
            self->m_nPendingOffset = 0;
        }
        std::memcpy(pending.data() + self->m_nPendingEnd, pData, nBytes);
        self->m_nPendingEnd += nBytes;
        self->m_nReceived += nBytes;
        return nBytes;
    }

    CURL* m_pEasy;
    CURLM* m_pMulti;
    bool m_bUseSystemProxy;
    std::string m_strHost;
    int m_nPort = 0;
    bool m_bHttps = false;
    std::string m_strVerb;
    std::string m_strObject;
    bool m_bAdded = false;
    bool m_bRequestSent = false;
    bool m_bHeadersIn = false;
    bool m_bFinished = false;
    bool m_bPaused = false;
    CURLcode m_result = CURLE_OK;
    unsigned long m_nLastError = 0;
    int m_nHeadStatus = 0;
    int m_nStatus = 0;
    std::uint64_t m_nReceived = 0;
    CTransferProgress m_progress;
    curl_slist* m_pHeaderList = nullptr;
    std::vector<std::pair<std::string, std::string>> m_responseHeaders;
    // One buffer for the life of the transfer: the body passes through without reallocation.
    std::vector<char> m_pending = std::vector<char>(kMaxPendingBytes + kReceiveBufferBytes);
    std::size_t m_nPendingOffset = 0;
    std::size_t m_nPendingEnd = 0;
};

}  // namespace

// Both the easy and the multi handle are required; if the object cannot be made, both are
// released.
std::unique_ptr<IHttpTransfer> CreateCurlTransfer(bool bUseSystemProxy) {
    InitCurlOnce();
    CURL* pEasy = curl_easy_init();
    CURLM* pMulti = pEasy ? curl_multi_init() : nullptr;
    if (!pMulti) {
        if (pEasy) curl_easy_cleanup(pEasy);
        return nullptr;
    }
    try {
        return std::make_unique<CCurlTransfer>(pEasy, pMulti, bUseSystemProxy);
    } catch (...) {
        curl_multi_cleanup(pMulti);
        curl_easy_cleanup(pEasy);
        return nullptr;
    }
}

std::string CurlErrorText(unsigned long nCode) {
    // curl's message for the code, ending in a newline.
    return std::string(curl_easy_strerror(static_cast<CURLcode>(nCode))) + "\n";
}

}  // namespace platform
