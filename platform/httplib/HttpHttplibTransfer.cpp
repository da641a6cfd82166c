/*
 * Runs one HTTP exchange through cpp-httplib on a worker thread. Connect, OpenRequest and
 * AddHeaders only store the host, port, verb, path and headers, and Send starts the thread. The
 * thread's callbacks publish the response head and append body chunks to a bounded pending buffer
 * under m_lock, then signal m_changed. ReceiveResponse waits for that head and Read drains the
 * buffer, and either one aborts the exchange when the progress tracker sees it stall. Failures are
 * kept as httplib::Error values, read through LastError and HttplibErrorText.
 */
#include <fcntl.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/httplib/HttpOptions.h"
#include "platform/HttpText.h"
#include "platform/HttpTransfer.h"
#include "platform/TransferProgress.h"
#include "platform/posix/SocketTraffic.h"

namespace platform {
namespace {

// OnBody waits before appending while this many bytes are still unread, so the buffer holds at
// most this much plus one chunk, even when the reader is slower than the server.
constexpr std::size_t kMaxPendingBytes = 512 * 1024;
// The library gathers header lines (and redirect bodies) without limit; a response that has
// not finished its headers within this much is not a web server's.
constexpr std::uint64_t kMaxResponseHeadBytes = 1024 * 1024;
// The slice in which ReceiveResponse wakes to consult the progress tracker and check how much the
// socket has consumed.
constexpr auto kHeadWatchInterval = std::chrono::milliseconds(50);
constexpr auto kReadWaitSlice = std::chrono::milliseconds(500);
// Marks calls made out of order or with bad arguments. It reuses httplib's Unknown value, so
// HttplibErrorText gives the same text for both.
constexpr unsigned long kErrorBadArgument = static_cast<unsigned long>(httplib::Error::Unknown);

// Matches the host against a comma-separated list such as no_proxy. An entry ".corp.test" is
// trimmed to "corp.test" and matches "corp.test" and "a.corp.test" but not "xcorp.test", because
// the character before the suffix must be a dot. "*" matches any host, and a null list matches
// none.
bool IsHostListedIn(const std::string& strHost, const char* pszList) {
    if (!pszList) return false;
    std::string strList = pszList;
    std::size_t nStart = 0;
    // The "<=" lets the text after the last comma, or the whole list when it has no comma, be
    // checked too.
    while (nStart <= strList.size()) {
        std::size_t nEnd = strList.find(',', nStart);
        if (nEnd == std::string::npos) nEnd = strList.size();
        std::string strEntry = strList.substr(nStart, nEnd - nStart);
        // An all-space entry becomes empty here, because find_first_not_of returns npos, and an
        // empty entry matches no host.
        strEntry.erase(0, strEntry.find_first_not_of(' '));
        strEntry.erase(strEntry.find_last_not_of(' ') + 1);
        if (!strEntry.empty() && strEntry.front() == '.') strEntry.erase(0, 1);
        if (strEntry == "*" || strEntry == strHost ||
            (!strEntry.empty() && strHost.size() > strEntry.size() &&
             strHost.compare(strHost.size() - strEntry.size(), strEntry.size(), strEntry) == 0 &&
             strHost[strHost.size() - strEntry.size() - 1] == '.')) {
            return true;
        }
        nStart = nEnd + 1;
    }
    return false;
}

// The proxy taken from the environment. The port starts at 1080 before SplitHostPort reads the
// value.
struct ProxySetting {
    std::string strHost;
    int nPort = 1080;
    std::string strUser;
    std::string strPassword;
};

// Each "%" followed by two hex digits becomes one byte, so "p%40ss" gives "p@ss". A "%" without
// two digits after it is copied as it stands.
std::string PercentDecoded(const std::string& strText) {
    std::string strDecoded;
    for (std::size_t i = 0; i < strText.size(); ++i) {
        if (strText[i] == '%' && i + 2 < strText.size() && std::isxdigit(static_cast<unsigned char>(strText[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(strText[i + 2]))) {
            strDecoded += static_cast<char>(std::stoi(strText.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            strDecoded += strText[i];
        }
    }
    return strDecoded;
}

// The proxy for a secure request to strHost from the standard variables, if any. A proxy
// written with "user:password@" gets them as its credentials, not as part of its name.
bool FindProxyFor(const std::string& strHost, ProxySetting& proxy) {
    // Exclusions are checked first, so a listed host goes direct even when a proxy variable is
    // set.
    if (IsHostListedIn(strHost, std::getenv("no_proxy")) || IsHostListedIn(strHost, std::getenv("NO_PROXY"))) return false;
    // The first non-empty variable in this order decides; if its host part is empty, the later
    // variables are not tried.
    for (const char* pszName : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        const char* pszValue = std::getenv(pszName);
        if (!pszValue || !*pszValue) continue;
        std::string strValue = pszValue;
        std::size_t nScheme = strValue.find("://");
        if (nScheme != std::string::npos) strValue.erase(0, nScheme + 3);
        strValue = strValue.substr(0, strValue.find('/'));
        // The last "@" splits off the userinfo, so an unescaped "@" inside the password stays in
        // the password.
        std::size_t nAt = strValue.rfind('@');
        if (nAt != std::string::npos) {
            std::string strUserInfo = strValue.substr(0, nAt);
            strValue.erase(0, nAt + 1);
            // Only the first colon separates user from password, so the password may hold colons.
            // Without a colon the password stays empty.
            std::size_t nColon = strUserInfo.find(':');
            proxy.strUser = PercentDecoded(strUserInfo.substr(0, nColon));
            if (nColon != std::string::npos) proxy.strPassword = PercentDecoded(strUserInfo.substr(nColon + 1));
        }
        SplitHostPort(strValue, proxy.strHost, proxy.nPort);
        return !proxy.strHost.empty();
    }
    return false;
}

// cpp-httplib pushes the body into a callback until the exchange ends, so the exchange runs
// on a thread of its own and hands the body over through a bounded buffer.
class CHttplibTransfer : public IHttpTransfer {
public:
    explicit CHttplibTransfer(bool bUseSystemProxy) : m_bUseSystemProxy(bUseSystemProxy) {}

    // The client is copied under m_lock and stopped outside it, the same order Abort uses. Setting
    // m_bCancelled also releases OnBody when it is waiting for room. The duplicated socket is
    // closed only after the worker has joined.
    ~CHttplibTransfer() override {
        std::shared_ptr<httplib::ClientImpl> client;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_bCancelled = true;
            client = m_client;
        }
        m_changed.notify_all();
        // A body nobody reads any more must not keep the thread waiting on a slow server.
        if (client) client->stop();
        if (m_worker.joinable()) m_worker.join();
        CloseWatchedSocket();
    }

    // Nothing goes over the network here. The values wait for Send.
    bool Connect(const std::string& strHost, int nPort, bool bHttps) override {
        return Guarded([&] {
            if (strHost.empty()) return Fail(static_cast<unsigned long>(httplib::Error::Connection));
            m_strHost = strHost;
            m_nPort = nPort;
            m_bHttps = bHttps;
            return true;
        });
    }

    // httplib keeps headers in a multimap, so these entries and those from AddHeaders are added
    // alongside any of the same name rather than replacing them.
    bool OpenRequest(const std::string& strVerb, const std::string& strObject) override {
        return Guarded([&] {
            if (m_strHost.empty() || strVerb.empty()) return Fail(kErrorBadArgument);
            m_request.method = strVerb;
            m_request.path = "/" + EscapeObjectPath(strObject);
            m_request.headers.emplace("Accept", "*/*");
            m_request.headers.emplace("Pragma", "no-cache");
            m_request.headers.emplace("Cache-Control", "no-cache");
            return true;
        });
    }

    bool AddHeaders(const std::string& strLines) override {
        return Guarded([&] {
            std::vector<std::pair<std::string, std::string>> headers;
            // If SplitHeaderLines rejects the text, none of its headers are added.
            if (!SplitHeaderLines(strLines, headers)) return Fail(kErrorBadArgument);
            for (const auto& header : headers) m_request.headers.emplace(header.first, header.second);
            return true;
        });
    }

    bool Send() override {
        return Guarded([&] {
            // A second Send is refused while the first worker thread still exists.
            if (m_request.method.empty() || m_worker.joinable()) return Fail(kErrorBadArgument);
            // The port is ours to choose; a host text that carries one names no host.
            if (!IsHostName(m_strHost)) return Fail(static_cast<unsigned long>(httplib::Error::Connection));
            // The slot is keyed by "host:port" and lives as long as this object.
            m_slot.emplace(m_strHost + ":" + std::to_string(m_nPort));
            // The thread uses this object; the destructor joins it before the members go away.
            m_worker = std::thread([this] { RunExchange(); });
            return true;
        });
    }

    // Waits in 50 ms slices for the head. After each slice the tracker gets the time waited and
    // m_nReceived. Waiting goes on while it reports movement and the socket has consumed no more
    // than 1 MiB; otherwise the exchange is aborted. No error, or the Canceled that the abort
    // itself causes, becomes Read.
    bool ReceiveResponse() override {
        if (!m_worker.joinable()) return Fail(kErrorBadArgument);
        std::unique_lock<std::mutex> guard(m_lock);
        auto isIn = [this] { return m_bHeadersIn || m_bFinished; };
        while (!isIn()) {
            auto start = std::chrono::steady_clock::now();
            m_changed.wait_for(guard, kHeadWatchInterval, isIn);
            bool bMoving = m_progress.AfterWait(std::chrono::steady_clock::now() - start, m_nReceived);
            if (isIn()) break;
            if (bMoving && !IsHeadTooLong()) continue;
            // Abort takes m_lock itself and waits for the worker to finish, so the lock is
            // released first.
            guard.unlock();
            Abort();
            guard.lock();
            if (m_nError == 0 || m_nError == static_cast<unsigned long>(httplib::Error::Canceled)) {
                m_nError = static_cast<unsigned long>(httplib::Error::Read);
            }
            break;
        }
        // The watched copy is no longer needed once the head is in or waiting has ended.
        CloseWatchedSocketLocked();
        // When the worker recorded no code, kErrorBadArgument is reported instead.
        if (!m_bHeadersIn || m_bCancelled) return Fail(m_nError != 0 ? m_nError : kErrorBadArgument);
        return true;
    }

    int StatusCode() const override {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_bHeadersIn && m_response.status > 0 ? m_response.status : 0;
    }

    // Copying the value or taking the lock may throw; this reports false instead.
    bool ResponseHeader(const std::string& strName, std::string& strValue) const override {
        try {
            std::lock_guard<std::mutex> guard(m_lock);
            if (!m_bHeadersIn || !m_response.has_header(strName.c_str())) return false;
            strValue = m_response.get_header_value(strName.c_str());
            return true;
        } catch (...) {
            return false;
        }
    }

    // Returns a byte count, 0 at a clean end, or -1 on failure. Waits in 500 ms slices, and a body
    // that stops moving is aborted with a Read error.
    int Read(char* pBuffer, int nSize) override {
        if (!m_worker.joinable() || nSize <= 0) return -1;
        std::unique_lock<std::mutex> guard(m_lock);
        if (!m_bHeadersIn || m_bCancelled) return -1;
        auto isReady = [this] { return m_nPendingOffset < m_strPending.size() || m_bFinished; };
        while (!isReady()) {
            auto start = std::chrono::steady_clock::now();
            m_changed.wait_for(guard, kReadWaitSlice, isReady);
            bool bMoving = m_progress.AfterWait(std::chrono::steady_clock::now() - start, m_nReceived);
            if (isReady()) break;
            if (bMoving) continue;
            guard.unlock();
            Abort();
            Fail(static_cast<unsigned long>(httplib::Error::Read));
            return -1;
        }
        // With 1000 bytes pending, offset 600 and nSize 4096, 400 bytes are copied. The offset
        // reaches 1000, so the buffer is cleared rather than grown.
        std::size_t nCount = std::min<std::size_t>(static_cast<std::size_t>(nSize), m_strPending.size() - m_nPendingOffset);
        if (nCount > 0) {
            std::memcpy(pBuffer, m_strPending.data() + m_nPendingOffset, nCount);
            m_nPendingOffset += nCount;
            if (m_nPendingOffset == m_strPending.size()) {
                m_strPending.clear();
                m_nPendingOffset = 0;
            }
            guard.unlock();
            // Wakes OnBody if it is waiting for room.
            m_changed.notify_all();
            return static_cast<int>(nCount);
        }
        // With nothing left and the worker finished, the end is clean only if the worker recorded
        // no error.
        if (m_nError == 0) return 0;
        Fail(m_nError);
        return -1;
    }

    unsigned long LastError() const override { return m_nLastError; }

private:
    // Returns false so that steps can end with "return Fail(code)".
    bool Fail(unsigned long nCode) {
        m_nLastError = nCode;
        return false;
    }

    // Whatever the library or our own code throws (memory, threads, numbers it cannot parse)
    // fails the step instead.
    template <typename Step>
    bool Guarded(Step step) {
        try {
            return step();
        } catch (...) {
            return Fail(static_cast<unsigned long>(httplib::Error::Unknown));
        }
    }

    // Ends the exchange that no longer makes progress and waits until its thread lets go.
    void Abort() {
        std::shared_ptr<httplib::ClientImpl> client;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_bCancelled = true;
            client = m_client;
        }
        m_changed.notify_all();
        if (client) client->stop();
        // The library's own lock is taken while it reports a new socket to us: never let its
        // destructor run under ours.
        client.reset();
        // Blocks until RunExchange sets m_bFinished after send returns. Callers only reach here
        // once a worker exists.
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [this] { return m_bFinished; });
    }

    // The connection is watched through a socket of our own on it, so that a number the
    // library has closed and the system has given to another connection is never asked.
    void WatchSocket(int fd) {
        // Called by the library for each new socket. The previous copy is closed first, and no
        // copy is taken once the head is in. F_DUPFD_CLOEXEC keeps the copy out of programs
        // started with exec, and a failed dup leaves -1, which switches the size check off.
        std::lock_guard<std::mutex> guard(m_lock);
        CloseWatchedSocketLocked();
        if (!m_bHeadersIn) m_nWatchedFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    }

    void CloseWatchedSocketLocked() {
        if (m_nWatchedFd >= 0) close(m_nWatchedFd);
        m_nWatchedFd = -1;
    }

    void CloseWatchedSocket() {
        std::lock_guard<std::mutex> guard(m_lock);
        CloseWatchedSocketLocked();
    }

    // Called with m_lock held. False when no socket is watched or SocketBytesConsumed fails.
    bool IsHeadTooLong() const {
        std::uint64_t nConsumed = 0;
        return m_nWatchedFd >= 0 && SocketBytesConsumed(m_nWatchedFd, nConsumed) && nConsumed > kMaxResponseHeadBytes;
    }

    void RunExchange() {
        unsigned long nError = 0;
        try {
            // Exceptions are reported as Unknown. A code already recorded in m_nError is kept.
            nError = Exchange();
        } catch (...) {
            nError = static_cast<unsigned long>(httplib::Error::Unknown);
        }
        // The library's own lock is taken while it reports a new socket to us: its client is
        // never destroyed under ours.
        std::shared_ptr<httplib::ClientImpl> client;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // The client leaves m_client here and is destroyed when this function returns, after
            // the lock is released.
            client.swap(m_client);
            if (nError != 0 && m_nError == 0) m_nError = nError;
            m_bFinished = true;
        }
        m_changed.notify_all();
    }

    // One exchange on this thread; 0 or the library's code of its failure.
    unsigned long Exchange() {
        std::shared_ptr<httplib::ClientImpl> client;
        if (m_bHttps) {
            client = std::make_shared<httplib::SSLClient>(m_strHost, m_nPort);
        } else {
            client = std::make_shared<httplib::ClientImpl>(m_strHost, m_nPort);
        }
        client->set_connection_timeout(kConnectTimeoutSeconds, 0);
        client->set_read_timeout(kReceiveTimeoutSeconds, 0);
        client->set_write_timeout(kSendTimeoutSeconds, 0);
        client->set_keep_alive(true);
        // The request goes out at once, as the first back end sends it.
        client->set_tcp_nodelay(true);
        // Redirects are answered as they come; the request layer decides whether to follow.
        client->set_follow_location(false);
        // The body reaches Read exactly as sent, still compressed if the server compressed it.
        client->set_decompress(false);
        client->enable_server_certificate_verification(true);
        // Every socket the library opens is duplicated for the header-size check.
        client->set_socket_options([this](socket_t fd) { WatchSocket(fd); });
        ProxySetting proxy;
        if (m_bUseSystemProxy && FindProxyFor(m_strHost, proxy)) {
            client->set_proxy(proxy.strHost, proxy.nPort);
            if (!proxy.strUser.empty()) client->set_proxy_basic_auth(proxy.strUser, proxy.strPassword);
        }

        // A copy keeps m_request unchanged. The handlers route the head and body into this
        // object's shared state.
        httplib::Request request = m_request;
        request.response_handler = [this](const httplib::Response& response) { return OnHeaders(response); };
        request.content_receiver = [this](const char* pData, std::size_t nLength, std::uint64_t, std::uint64_t) {
            return OnBody(pData, nLength);
        };
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // The check and the publishing of m_client happen under one lock. An Abort before it
            // makes the exchange stop here; an Abort after it finds the client and stops it.
            if (m_bCancelled) return static_cast<unsigned long>(httplib::Error::Canceled);
            m_client = client;
        }
        httplib::Result result = client->send(request);
        std::lock_guard<std::mutex> guard(m_lock);
        // If the head callback never ran, the finished result supplies the response.
        if (result && !m_bHeadersIn && !m_bCancelled) {
            m_response = result.value();
            m_bHeadersIn = true;
        }
        if (result) return 0;
        if (m_bCancelled) return static_cast<unsigned long>(httplib::Error::Canceled);
        // A failed result that still reads Success is mapped to a non-zero code, so failure is
        // never reported as 0.
        return result.error() == httplib::Error::Success ? kErrorBadArgument : static_cast<unsigned long>(result.error());
    }

    // Estimates the head's size for the progress tracker: 16 plus the reason, and each header's
    // name and value plus 4. With reason "OK" and "Content-Length: 5" that is 16 + 2 + 14 + 1 + 4
    // = 37.
    bool OnHeaders(const httplib::Response& response) {
        std::uint64_t nHeadBytes = 16 + response.reason.size();
        for (const auto& header : response.headers) nHeadBytes += header.first.size() + header.second.size() + 4;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_response = response;
            m_bHeadersIn = true;
            m_nReceived += nHeadBytes;
        }
        m_changed.notify_all();
        return true;
    }

    // Blocks the worker until there is room or the exchange is cancelled. Returning false on
    // cancel makes the library abandon the transfer.
    bool OnBody(const char* pData, std::size_t nLength) {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [this] { return m_strPending.size() - m_nPendingOffset < kMaxPendingBytes || m_bCancelled; });
        if (m_bCancelled) return false;
        m_strPending.append(pData, nLength);
        m_nReceived += nLength;
        guard.unlock();
        m_changed.notify_all();
        return true;
    }

    bool m_bUseSystemProxy;
    bool m_bHttps = true;
    std::string m_strHost;
    int m_nPort = 443;
    httplib::Request m_request;
    std::optional<CServerConnectionSlot> m_slot;
    std::thread m_worker;
    // Written and read only by the caller's thread, outside m_lock.
    unsigned long m_nLastError = 0;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::shared_ptr<httplib::ClientImpl> m_client;
    int m_nWatchedFd = -1;
    httplib::Response m_response;
    bool m_bHeadersIn = false;
    bool m_bFinished = false;
    bool m_bCancelled = false;
    // The worker's failure code, set once by RunExchange or after an abort.
    unsigned long m_nError = 0;
    // Estimated head bytes plus body bytes, the figure the progress tracker watches for movement.
    std::uint64_t m_nReceived = 0;
    CTransferProgress m_progress;
    std::string m_strPending;
    // Bytes of m_strPending already handed to Read.
    std::size_t m_nPendingOffset = 0;
};

}  // namespace

// Returns null if construction throws.
std::unique_ptr<IHttpTransfer> CreateHttplibTransfer(bool bUseSystemProxy) {
    try {
        return std::make_unique<CHttplibTransfer>(bUseSystemProxy);
    } catch (...) {
        return nullptr;
    }
}

// Text for an httplib::Error value plus a newline. kErrorBadArgument prints as Unknown.
std::string HttplibErrorText(unsigned long nCode) {
    return httplib::to_string(static_cast<httplib::Error>(nCode)) + "\n";
}

}  // namespace platform
