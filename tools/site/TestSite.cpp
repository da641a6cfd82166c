/*
 * Serves files, held in memory or read from a root folder, through cpp-httplib listeners, one per
 * scheme, and answers single byte ranges, injected faults and paced sends. Start copies the
 * options, builds an HTTPS and/or HTTP server, routes every GET and POST to Handle, and runs each
 * listener on a thread of its own. Handle finds a CFileSource, takes a fault, records the hit and
 * builds a ResponsePlan, which SendBody turns into a content provider that writes piece by piece
 * through the pacer. m_lock guards the files, faults, paces, hits and byte count, and m_stopSignal
 * with m_bStopping wakes paused or stalled responses when Stop runs.
 */
#include "tools/site/TestSite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace testsite {

// A file to serve, from memory or from disk.
class CFileSource {
public:
    virtual ~CFileSource() = default;
    // The total byte count of the file, which Handle uses for range checks and Content-Range.
    virtual std::int64_t Size() const = 0;
    // Copies up to nLength bytes from nOffset; answers the count, 0 past the end.
    virtual std::size_t Read(std::int64_t nOffset, char* pBuffer, std::size_t nLength) const = 0;
    // The validators sent as ETag and Last-Modified; Handle leaves out a header whose string is
    // empty.
    std::string strETag;
    std::string strLastModified;
};

namespace {

// The piece size for unpaced bodies; when the site rate or a range pace is set, SendBody uses the
// 16 KiB size so the pacer waits between smaller writes.
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kPacedChunkBytes = 16 * 1024;
// The bytes added to what a response claims by the LongBody and WrongContentLength faults.
constexpr std::int64_t kExtraBytes = 1000;

class CMemorySource : public CFileSource {
public:
    explicit CMemorySource(std::string strContent) : m_strContent(std::move(strContent)) {}
    std::int64_t Size() const override { return static_cast<std::int64_t>(m_strContent.size()); }
    std::size_t Read(std::int64_t nOffset, char* pBuffer, std::size_t nLength) const override {
        // A negative or past-end offset gives 0; for example, size 10, offset 8 and length 64 copy
        // 2 bytes.
        if (nOffset < 0 || nOffset >= Size()) return 0;
        std::size_t nCount = std::min<std::size_t>(nLength, m_strContent.size() - static_cast<std::size_t>(nOffset));
        std::copy_n(m_strContent.data() + nOffset, nCount, pBuffer);
        return nCount;
    }

private:
    std::string m_strContent;
};

// Owns the descriptor, which the destructor closes; the size is fixed when the file is opened.
class CDiskSource : public CFileSource {
public:
    CDiskSource(int fd, std::int64_t nSize) : m_fd(fd), m_nSize(nSize) {}
    ~CDiskSource() override { close(m_fd); }
    std::int64_t Size() const override { return m_nSize; }
    std::size_t Read(std::int64_t nOffset, char* pBuffer, std::size_t nLength) const override {
        // pread leaves the descriptor's file position alone; an error and end of file both give 0.
        ssize_t nRead = pread(m_fd, pBuffer, nLength, nOffset);
        return nRead > 0 ? static_cast<std::size_t>(nRead) : 0;
    }

private:
    int m_fd;
    std::int64_t m_nSize;
};

// Formats the time in UTC in the HTTP date pattern, with the weekday, day, month, year, time and
// "GMT".
std::string HttpDate(std::time_t nTime) {
    std::tm parts {};
    gmtime_r(&nTime, &parts);
    char szDate[64];
    std::strftime(szDate, sizeof(szDate), "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return szDate;
}

std::shared_ptr<CFileSource> OpenDiskSource(const std::string& strFile) {
    // O_CLOEXEC keeps the descriptor out of any child process.
    int fd = open(strFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    // Directories and other non-regular files are refused, so a folder named without a trailing
    // slash answers 404.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    auto source = std::make_shared<CDiskSource>(fd, info.st_size);
    // Built from the modification time and the size, so rewriting the file changes it; for
    // example, mtime 100 s plus 5 ns and size 42 give "100.5-42" in quotes.
    source->strETag = "\"" + std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + "-" +
                      std::to_string(info.st_size) + "\"";
    source->strLastModified = HttpDate(info.st_mtim.tv_sec);
    return source;
}

// Accepts "bytes=a-b" and "bytes=a-" only: the downloader never asks for more.
bool ParseSingleRange(const std::string& strHeader, std::int64_t& nFirst, std::int64_t& nLast) {
    const std::string strPrefix = "bytes=";
    if (strHeader.compare(0, strPrefix.size(), strPrefix) != 0) return false;
    std::string strSpec = strHeader.substr(strPrefix.size());
    std::size_t nDash = strSpec.find('-');
    // Rejects suffix ranges such as "bytes=-500", where the dash comes first, as well as lists of
    // ranges.
    if (nDash == std::string::npos || nDash == 0 || strSpec.find(',') != std::string::npos) return false;
    char* pEnd = nullptr;
    nFirst = std::strtoll(strSpec.c_str(), &pEnd, 10);
    // The start must run exactly up to the dash; for "bytes=10x-20", strtoll stops at the x and
    // the parse fails.
    if (pEnd != strSpec.c_str() + nDash) return false;
    if (nDash + 1 == strSpec.size()) {
        // An open end, "bytes=a-", later becomes the file's last byte when Handle clamps it.
        nLast = INT64_MAX;
        return true;
    }
    nLast = std::strtoll(strSpec.c_str() + nDash + 1, &pEnd, 10);
    // The end must reach the end of the string; "bytes=0-99" gives 0 and 99.
    return *pEnd == '\0';
}

// Pages of the demo open in a browser, so they need their types; the rest is a download.
const char* ContentTypeOf(const std::string& strPath) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"}, {".htm", "text/html; charset=utf-8"}, {".css", "text/css"},
        {".js", "text/javascript"},           {".json", "application/json"},       {".txt", "text/plain; charset=utf-8"},
        {".png", "image/png"},                {".jpg", "image/jpeg"},              {".svg", "image/svg+xml"},
    };
    // Suffixes are compared case-sensitively in table order, and the first match wins;
    // "/a/page.html" is text/html, while "/X.PNG" falls through to octet-stream.
    for (const auto& type : kTypes) {
        std::size_t nLength = std::strlen(type.first);
        if (strPath.size() >= nLength && strPath.compare(strPath.size() - nLength, nLength, type.first) == 0) return type.second;
    }
    return "application/octet-stream";
}

std::string ConnectionName(const httplib::Request& req) {
    // The client's address and port are given to the pacer as the key for this connection.
    return req.remote_addr + ":" + std::to_string(req.remote_port);
}

}  // namespace

// What a response sends: which bytes of the file, how many, and what it claims.
struct CTestSite::ResponsePlan {
    // The plan is copied into the provider lambda, so this pointer keeps the file alive while the
    // body is sent, even if AddFile replaces it.
    std::shared_ptr<CFileSource> source;
    std::int64_t nOffset = 0;
    // The bytes actually written, against nClaimedBytes, the Content-Length announced; sending
    // fewer makes the provider stop early.
    std::int64_t nSendBytes = 0;
    std::int64_t nClaimedBytes = 0;
    bool bChunked = false;
    bool bErrorPage = false;
    bool bStallAfterSending = false;
    RangePace pace;
};

CTestSite::CTestSite() = default;

// Stopping here joins the listener threads before the members they use are destroyed.
CTestSite::~CTestSite() { Stop(); }

void CTestSite::AddFile(const std::string& strPath, std::string strContent) {
    constexpr std::time_t kFirstModified = 1765533600;  // a fixed day, one second per file added
    std::lock_guard<std::mutex> guard(m_lock);
    auto source = std::make_shared<CMemorySource>(std::move(strContent));
    // The generation rises with each add, under the lock; for example, the third file added, with
    // 5 bytes, gets the ETag "3-5" in quotes and a Last-Modified one second after the second
    // file's.
    ++m_nGeneration;
    source->strETag = "\"" + std::to_string(m_nGeneration) + "-" + std::to_string(source->Size()) + "\"";
    source->strLastModified = HttpDate(kFirstModified + m_nGeneration);
    // Requests already being served keep the old source through their shared_ptr.
    m_mapFiles[strPath] = source;
}

// Affects only files in memory, since disk files get fresh validators each time they are opened; a
// cleared validator returns only with a new AddFile.
void CTestSite::SetValidators(const std::string& strPath, bool bETag, bool bLastModified) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_mapFiles.find(strPath);
    if (found == m_mapFiles.end()) return;
    if (!bETag) found->second->strETag.clear();
    if (!bLastModified) found->second->strLastModified.clear();
}

std::string CTestSite::ETagOf(const std::string& strPath) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_mapFiles.find(strPath);
    // Disk files are not in the map, so a disk path gives an empty string.
    return found == m_mapFiles.end() ? std::string() : found->second->strETag;
}

std::int64_t CTestSite::ServedBytes() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nServedBytes;
}

bool CTestSite::Start(const SiteOptions& options) {
    m_options = options;
    m_bStopping = false;
    // Fault counts start again from the options on each Start.
    m_siteFault = {options.eFault, options.nFaultCount};
    m_mapRangePaces = options.rangePaces;
    m_pacer.SetRate(options.nRateLimit);

    // OnlyHttp leaves out the HTTPS listener; HttpsRefused puts a plain HTTP server on the HTTPS
    // port.
    if (options.nHttpsPort > 0 && options.eFault != kFault_OnlyHttp) {
        if (options.eFault == kFault_HttpsRefused) {
            m_servers.push_back(std::make_unique<httplib::Server>());
        } else {
            auto server = std::make_unique<httplib::SSLServer>(options.strCertFile.c_str(), options.strKeyFile.c_str());
            // is_valid is false when the certificate or key cannot be loaded; a listener started
            // earlier keeps running until Stop.
            if (!server->is_valid()) return false;
            m_servers.push_back(std::move(server));
        }
        Route(*m_servers.back(), "https");
        if (!StartListener(*m_servers.back(), options.nHttpsPort)) return false;
    }
    if (options.nHttpPort > 0) {
        m_servers.push_back(std::make_unique<httplib::Server>());
        Route(*m_servers.back(), "http");
        if (!StartListener(*m_servers.back(), options.nHttpPort)) return false;
    }
    return true;
}

// GET (and HEAD) serve files; a POST is recorded with its body and answered like a GET.
void CTestSite::Route(httplib::Server& server, const std::string& strScheme) {
    // strScheme is captured by value because the handler outlives Route.
    auto handle = [this, strScheme](const httplib::Request& req, httplib::Response& res) { Handle(strScheme, req, res); };
    server.Get(".*", handle);
    server.Post(".*", handle);
}

bool CTestSite::StartListener(httplib::Server& server, int nPort) {
    // Up to 64 ranges of one download connect at once; the default pool would queue them.
    server.new_task_queue = [] { return new httplib::ThreadPool(80); };
    // Idle keep-alive connections are closed after 2 seconds.
    server.set_keep_alive_timeout(2);
    // As web servers do: a response's head and body pieces go out at once, not after the
    // client's delayed acknowledgement of the previous piece.
    server.set_tcp_nodelay(true);
    // Binding before the thread starts makes a busy port show up as a false return here.
    if (!server.bind_to_port(m_options.strAddress, nPort)) return false;
    // The server is captured by reference; it stays in m_servers until Stop clears it after the
    // join.
    m_listenThreads.emplace_back([&server] { server.listen_after_bind(); });
    // The library's stop() does nothing until the loop runs, so a Stop right after Start
    // would leave the listener blocked in accept for ever.
    for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // After at most about 5 s (5000 waits of 1 ms), false if the loop never started.
    return server.is_running();
}

void CTestSite::Stop() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The flag is set under the lock so the wait predicates in PauseUnlessStopping and
        // WaitForStop see it.
        m_bStopping = true;
    }
    m_stopSignal.notify_all();
    for (auto& server : m_servers) server->stop();
    for (auto& thread : m_listenThreads) thread.join();
    // Threads are joined before their servers are destroyed; with the vectors emptied, a second
    // Stop does nothing and Start can run again.
    m_listenThreads.clear();
    m_servers.clear();
}

void CTestSite::SetFault(SiteFault eFault, int nCount, const std::string& strPath) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (strPath.empty()) {
        // A count of -1 hits every request, HEAD included; 0 disables the fault.
        m_siteFault = {eFault, nCount};
    } else {
        m_mapPathFaults[strPath] = {eFault, nCount};
    }
}

void CTestSite::SetRateLimit(std::int64_t nBytesPerSecond) { m_pacer.SetRate(nBytesPerSecond); }

void CTestSite::SetRangePace(std::int64_t nFirstByte, const RangePace& pace) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Keyed by exact first byte; a later call for the same byte replaces the earlier pace.
    m_mapRangePaces[nFirstByte] = pace;
}

std::vector<SiteHit> CTestSite::Hits() const {
    std::lock_guard<std::mutex> guard(m_lock);
    // A copy, so callers can read it while requests keep arriving.
    return m_hits;
}

void CTestSite::ClearHits() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_hits.clear();
    m_nServedBytes = 0;
}

std::shared_ptr<CFileSource> CTestSite::FindSource(const std::string& strRequested) const {
    // A trailing slash serves that folder's index.html; "/" becomes "/index.html".
    std::string strPath = !strRequested.empty() && strRequested.back() == '/' ? strRequested + "index.html" : strRequested;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_mapFiles.find(strPath);
        // Files in memory win over files on disk.
        if (found != m_mapFiles.end()) return found->second;
    }
    // Any "..", even inside a name such as "a..b", is refused; an empty root serves only files in
    // memory.
    if (m_options.strRootFolder.empty() || strPath.find("..") != std::string::npos) return nullptr;
    // The path's leading slash joins it to the root, and the file is opened again on every
    // request.
    return OpenDiskSource(m_options.strRootFolder + strPath);
}

// A GET uses up one of the fault's hits; a HEAD meets only a fault without a limit, so that
// a fault meant for a few body requests leaves the size probe alone.
SiteFault CTestSite::TakeFault(const std::string& strPath, bool bCounts) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_mapPathFaults.find(strPath);
    // A per-path budget wins even when its fault is None or spent, and then the site-wide fault is
    // not used.
    FaultBudget& budget = found != m_mapPathFaults.end() ? found->second : m_siteFault;
    // Listener faults act only in Start, and a count of 0 means the budget is spent.
    if (budget.eFault == kFault_None || IsListenerFault(budget.eFault) || budget.nCount == 0) return kFault_None;
    // Only GET counts (bCounts), so HEAD and POST meet only a fault with no limit.
    if (!bCounts && budget.nCount != -1) return kFault_None;
    // With a count of 2, two GETs meet the fault and the third does not; -1 is never decremented.
    if (bCounts && budget.nCount > 0) --budget.nCount;
    return budget.eFault;
}

void CTestSite::Record(SiteHit hit) {
    HitRecorder onHit;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_hits.push_back(hit);
        // The recorder is copied under the lock and called after it is released, since the
        // recorder may take locks of its own.
        onHit = m_options.onHit;
    }
    if (onHit) onHit(hit);
}

void CTestSite::Handle(const std::string& strScheme, const httplib::Request& req, httplib::Response& res) {
    // Ranges are ours to answer (and to ignore on purpose), so the library must not apply them.
    const_cast<httplib::Request&>(req).ranges.clear();

    SiteHit hit;
    hit.strScheme = strScheme;
    hit.strMethod = req.method;
    hit.strTarget = req.target;
    hit.strPath = req.path;
    // Empty when the request has no Range header.
    hit.strRange = req.get_header_value("Range");
    hit.strBody = req.body;
    for (const auto& header : req.headers) hit.headers.emplace_back(header.first, header.second);

    ResponsePlan plan;
    plan.source = FindSource(req.path);
    // A missing file is recorded with no fault taken, so it spends no fault budget.
    if (!plan.source) {
        res.status = 404;
        res.set_content("<html><body>not found</body></html>", "text/html");
        hit.nStatus = res.status;
        Record(hit);
        return;
    }
    SiteFault eFault = TakeFault(req.path, req.method == "GET");
    hit.eFault = eFault;
    // Redirects are answered before validators, ranges and body faults.
    if (AnswerWithRedirect(strScheme, req, res, eFault)) {
        hit.nStatus = res.status;
        Record(hit);
        return;
    }

    std::int64_t nSize = plan.source->Size();
    if (!plan.source->strETag.empty()) res.set_header("ETag", plan.source->strETag);
    if (!plan.source->strLastModified.empty()) res.set_header("Last-Modified", plan.source->strLastModified);
    std::int64_t nFirst = 0;
    std::int64_t nLast = 0;
    std::int64_t nLength = nSize;
    res.status = 200;
    // IgnoreRange answers 200 with the whole file even when a Range was sent.
    if (!hit.strRange.empty() && eFault != kFault_IgnoreRange) {
        if (!ParseSingleRange(hit.strRange, nFirst, nLast) || nFirst >= nSize || nLast < nFirst) {
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(nSize));
            hit.nStatus = res.status;
            Record(hit);
            return;
        }
        // With size 100, "bytes=90-" is clamped to 90-99: length 10 and Content-Range "bytes
        // 90-99/100".
        nLast = std::min(nLast, nSize - 1);
        nLength = nLast - nFirst + 1;
        res.status = 206;
        res.set_header("Content-Range", "bytes " + std::to_string(nFirst) + "-" + std::to_string(nLast) + "/" + std::to_string(nSize));
    }
    {
        // A request without a Range starts at byte 0 as well.
        std::lock_guard<std::mutex> guard(m_lock);
        // The pace must match the response's first byte exactly; with no match, plan.pace keeps
        // its defaults.
        auto found = m_mapRangePaces.find(nFirst);
        if (found != m_mapRangePaces.end()) plan.pace = found->second;
    }
    plan.nOffset = nFirst;
    plan.nSendBytes = nLength;
    plan.nClaimedBytes = nLength;
    switch (eFault) {
        // With length 10, CloseMidBody sends 5 of the 10 bytes claimed and CloseNearEnd sends 9.
        case kFault_CloseMidBody: plan.nSendBytes = nLength / 2; break;
        case kFault_CloseNearEnd: plan.nSendBytes = nLength - nLength / 10; break;
        // Claims and sends at least one byte less; length 10 gives 9 and length 5 gives 4.
        case kFault_ShortBody: plan.nSendBytes = plan.nClaimedBytes = nLength - std::max<std::int64_t>(1, nLength / 10); break;
        // Length 10 claims and sends 1010; bytes past the file's end go out as filler.
        case kFault_LongBody: plan.nSendBytes = plan.nClaimedBytes = nLength + kExtraBytes; break;
        case kFault_Stall:
            // Sends half, then holds the connection open until Stop or the wait's limit.
            plan.nSendBytes = nLength / 2;
            plan.bStallAfterSending = true;
            break;
        case kFault_StallAfterHeaders:
            plan.nSendBytes = 0;
            plan.bStallAfterSending = true;
            break;
        // A chunked body carries no Content-Length.
        case kFault_NoContentLength: plan.bChunked = true; break;
        case kFault_WrongContentLength: plan.nClaimedBytes = nLength + kExtraBytes; break;
        // A 500 whose body has the planned length, filled with 'E'.
        case kFault_ErrorStatus:
            res.status = 500;
            plan.bErrorPage = true;
            break;
        default: break;
    }
    // The hit is recorded before any body bytes go out.
    hit.nStatus = res.status;
    Record(hit);
    SendBody(req, res, plan);
}

// The redirect faults: the redirected request itself ("redirected" in its query) is served.
bool CTestSite::AnswerWithRedirect(const std::string& strScheme, const httplib::Request& req, httplib::Response& res,
                                   SiteFault eFault) {
    std::string strHost = req.get_header_value("Host");
    // A target with "redirected" anywhere in it is served; "/f.bin" moves to "/f.bin?redirected"
    // and "/f?a=1" to "/f?a=1&redirected", with the Host header used as given.
    if (eFault == kFault_Redirect && req.target.find("redirected") == std::string::npos) {
        std::string strSeparator = req.target.find('?') == std::string::npos ? "?" : "&";
        res.set_header("Location", strScheme + "://" + strHost + req.target + strSeparator + "redirected");
    } else if (eFault == kFault_RedirectToHttp && strScheme == "https") {
        res.set_header("Location", "http://" + strHost + req.target);
    } else {
        return false;
    }
    res.status = 302;
    res.set_content("moved", "text/plain");
    return true;
}

void CTestSite::SendBody(const httplib::Request& req, httplib::Response& res, const ResponsePlan& plan) {
    std::string strConnection = ConnectionName(req);
    // Paced bodies go in 16 KiB pieces when either the site rate or the pace's own rate is set.
    std::size_t nChunk = m_pacer.Rate() > 0 || plan.pace.nRate > 0 ? kPacedChunkBytes : kChunkBytes;
    // Writes the next piece of the planned bytes; false ends the response (and closes the
    // connection when fewer bytes went out than claimed).
    auto writeNext = [this, plan, strConnection, nChunk](std::size_t nOffset, httplib::DataSink& sink) {
        // nOffset counts the body bytes this provider has already handed to the library.
        std::int64_t nRemaining = plan.nSendBytes - static_cast<std::int64_t>(nOffset);
        if (nRemaining <= 0) {
            // A stall blocks this worker thread until Stop, or for at most 5 minutes.
            if (plan.bStallAfterSending) WaitForStop();
            // For a chunked body, done() ends it properly; a fixed-length body that returns false
            // here ends the response.
            if (plan.bChunked) sink.done();
            return plan.bChunked;
        }
        // The buffer starts as 'X', so LongBody's bytes past the file's end, which Read does not
        // fill, go out as 'X'.
        std::string strBuffer(std::min<std::int64_t>(nRemaining, static_cast<std::int64_t>(nChunk)), 'X');
        // The pause comes before the piece that holds its byte: once, since offsets only grow.
        std::int64_t nAt = static_cast<std::int64_t>(nOffset);
        // With a pause after byte 20000 and 16 KiB pieces, the piece at 16384 holds it, so the
        // pause comes before that second piece; -1 never matches.
        if (plan.pace.nPauseAfterBytes >= nAt && plan.pace.nPauseAfterBytes < nAt + static_cast<std::int64_t>(strBuffer.size())) {
            PauseUnlessStopping(plan.pace.pause);
        }
        if (plan.bErrorPage) {
            std::fill(strBuffer.begin(), strBuffer.end(), 'E');
        } else {
            // Read's count is ignored; any shortfall keeps the 'X' filler.
            plan.source->Read(plan.nOffset + static_cast<std::int64_t>(nOffset), strBuffer.data(), strBuffer.size());
        }
        m_pacer.WaitToSend(strConnection, strBuffer.size(), plan.pace.nRate);
        // A failed write, such as a client that went away, ends the response without counting the
        // bytes.
        if (!sink.write(strBuffer.data(), strBuffer.size())) return false;
        std::lock_guard<std::mutex> guard(m_lock);
        // Counted only after a successful write, so ServedBytes reflects bytes that went out.
        m_nServedBytes += static_cast<std::int64_t>(strBuffer.size());
        return true;
    };
    const char* pszType = plan.bErrorPage ? "text/html" : ContentTypeOf(req.path);
    if (plan.bChunked) {
        res.set_chunked_content_provider(pszType, [writeNext](std::size_t nOffset, httplib::DataSink& sink) { return writeNext(nOffset, sink); });
    } else {
        // Content-Length is the claimed count, which may differ from the bytes the provider
        // writes.
        res.set_content_provider(static_cast<std::size_t>(plan.nClaimedBytes), pszType,
                                 [writeNext](std::size_t nOffset, std::size_t, httplib::DataSink& sink) { return writeNext(nOffset, sink); });
    }
}

void CTestSite::PauseUnlessStopping(std::chrono::milliseconds pause) {
    std::unique_lock<std::mutex> guard(m_lock);
    // Returns early once Stop sets the flag; the predicate also covers spurious wakeups.
    m_stopSignal.wait_for(guard, pause, [this] { return m_bStopping; });
}

void CTestSite::WaitForStop() {
    std::unique_lock<std::mutex> guard(m_lock);
    // Bounded at 5 minutes, so a stalled worker ends even without Stop.
    m_stopSignal.wait_for(guard, std::chrono::minutes(5), [this] { return m_bStopping; });
}

}  // namespace testsite
