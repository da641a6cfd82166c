/*
 * Drives both HTTP back ends, the curl one and the httplib one, against a scripted server that
 * answers with malformed, endless, slow or redirecting responses. Each test starts a
 * CScriptedServer with a handler that writes raw bytes to the accepted socket. It then runs one
 * request per back end, either through RunExchange or by hand, and checks what the transfer
 * reported: whether send and receive succeeded, the status, the body bytes and the last Read
 * result. The checks limit the body to what the response claimed, and they limit how long a client
 * may stay blocked.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/HttpTransfer.h"
#include "tests/net/ScriptedServer.h"

namespace {

using nettest::SendAll;

// Every scripted server in this file listens on this port, and every transfer connects to it.
constexpr int kPort = 8080;

// What one exchange produced. nLastRead starts at 1, so a 0 or -1 shows that Read was called and
// then ended or failed.
struct Exchange {
    bool bSent = false;
    int nStatus = 0;
    std::string strBody;
    int nLastRead = 1;
};

// Connects, sends a request for file.exe with Range bytes 0-99, and reads until Read returns 0 or
// less. Any failure before the send leaves bSent false and the status 0.
Exchange RunExchange(platform::IHttpTransfer& transfer, const std::string& strVerb = "GET") {
    Exchange result;
    if (!transfer.Connect("127.0.0.1", kPort, false) || !transfer.OpenRequest(strVerb, "file.exe") ||
        !transfer.AddHeaders("Range:bytes=0-99")) {
        return result;
    }
    result.bSent = transfer.Send() && transfer.ReceiveResponse();
    if (!result.bSent) return result;
    result.nStatus = transfer.StatusCode();
    char buffer[8192];
    while ((result.nLastRead = transfer.Read(buffer, sizeof(buffer))) > 0) {
        result.strBody.append(buffer, static_cast<std::size_t>(result.nLastRead));
        // A cap of 64 MiB (64 << 20 bytes) stops a body that never ends; the loop then leaves
        // nLastRead positive.
        if (result.strBody.size() > (64u << 20)) break;
    }
    return result;
}

// Back end 0 is the curl transfer; any other number gives the httplib one.
std::unique_ptr<platform::IHttpTransfer> MakeTransfer(int nBackEnd) {
    return nBackEnd == 0 ? platform::CreateCurlTransfer(false) : platform::CreateHttplibTransfer(false);
}

const char* BackEndName(int nBackEnd) { return nBackEnd == 0 ? "curl" : "httplib"; }

std::string Bytes(std::size_t nCount, char ch) { return std::string(nCount, ch); }

enum Expect {
    kExpect_Body,       // sent, status 206, exactly strBody, then 0
    kExpect_ReadFails,  // the send fails, or the body ends with -1 after fewer bytes than claimed
    kExpect_SendFails,  // Send answers false
    kExpect_NoMoreThan, // whatever happens, never more body than strBody
};

struct HostileCase {
    const char* pszName;
    std::string strAnswer;  // written as it is
    bool bReset;            // closed with a reset after the answer
    Expect eExpect;
    std::string strBody;
};

// The status line and Content-Range for 100 bytes, without the blank line, so that each case adds
// its own length header and ends the head itself.
const std::string kHead206 = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-99/100\r\n";

// The chunk size 32 is hexadecimal for 50 bytes, so two chunks make the 100 the range claims. The
// all-f size claims far more than the 50 bytes that follow it, and the first case sends 150 bytes
// where only 100 may be read.
const HostileCase kHostileCases[] = {
    {"BodyLongerThanContentLength", kHead206 + "Content-Length: 100\r\n\r\n" + Bytes(100, 'a') + Bytes(50, 'b'), false,
     kExpect_Body, Bytes(100, 'a')},
    {"ResetMidBody", kHead206 + "Content-Length: 100\r\n\r\n" + Bytes(40, 'a'), true, kExpect_ReadFails, ""},
    {"CloseMidBody", kHead206 + "Content-Length: 100\r\n\r\n" + Bytes(40, 'a'), false, kExpect_ReadFails, ""},
    {"ChunkedWithRange", kHead206 + "Transfer-Encoding: chunked\r\n\r\n32\r\n" + Bytes(50, 'a') + "\r\n32\r\n" +
                             Bytes(50, 'a') + "\r\n0\r\n\r\n", false, kExpect_Body, Bytes(100, 'a')},
    {"ChunkedCutBeforeLastChunk", kHead206 + "Transfer-Encoding: chunked\r\n\r\n32\r\n" + Bytes(50, 'a') + "\r\n", false,
     kExpect_ReadFails, ""},
    {"ChunkedLyingChunkSize", kHead206 + "Transfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\n" + Bytes(50, 'a'), false,
     kExpect_NoMoreThan, Bytes(50, 'a')},
    {"HugeHeaderValue", kHead206 + "X-Filler: " + Bytes(1 << 20, 'x') + "\r\nContent-Length: 100\r\n\r\n" + Bytes(100, 'a'),
     false, kExpect_SendFails, ""},
    {"HugeContentLength", kHead206 + "Content-Length: 99999999999999999999999\r\n\r\n" + Bytes(100, 'a'), false,
     kExpect_NoMoreThan, Bytes(100, 'a')},
    {"NegativeContentLength", kHead206 + "Content-Length: -5\r\n\r\n" + Bytes(100, 'a'), false, kExpect_NoMoreThan,
     Bytes(100, 'a')},
    {"HeadersOnlyThenClose", kHead206 + "Content-Length: 100\r\n\r\n", false, kExpect_ReadFails, ""},
    {"NoStatusLine", "garbage\r\n\r\n", false, kExpect_SendFails, ""},
};

class HostileServer : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileServer, BothBackEndsStayWithinWhatWasClaimed) {
    const HostileCase& item = GetParam();
    nettest::CScriptedServer server;
    // The handler writes the case's answer whatever the request was, then resets the connection if
    // the case asks for it.
    ASSERT_TRUE(server.Start(kPort, [&item](int fd, const std::string&) {
        SendAll(fd, item.strAnswer);
        if (item.bReset) nettest::ResetConnection(fd);
    }));
    // Both back ends hit the same server in turn, each on a connection of its own.
    for (int nBackEnd : {0, 1}) {
        SCOPED_TRACE(BackEndName(nBackEnd));
        auto transfer = MakeTransfer(nBackEnd);
        ASSERT_TRUE(transfer);
        auto start = std::chrono::steady_clock::now();
        Exchange result = RunExchange(*transfer);
        // Each exchange must end within 10 seconds, whatever the case.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        switch (item.eExpect) {
            case kExpect_Body:
                EXPECT_TRUE(result.bSent);
                EXPECT_EQ(result.nStatus, 206);
                EXPECT_EQ(result.strBody, item.strBody);
                EXPECT_EQ(result.nLastRead, 0);
                break;
            case kExpect_ReadFails:
                // A failed send is also accepted; only a response that got through must show a
                // short body and a final -1.
                if (result.bSent) {
                    EXPECT_LT(result.strBody.size(), 100u);
                    EXPECT_EQ(result.nLastRead, -1);
                }
                break;
            case kExpect_SendFails: EXPECT_FALSE(result.bSent); break;
            case kExpect_NoMoreThan:
                // The body may be cut anywhere, but what arrived must be a prefix of strBody.
                EXPECT_LE(result.strBody.size(), item.strBody.size());
                EXPECT_EQ(result.strBody, item.strBody.substr(0, result.strBody.size()));
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileServer, testing::ValuesIn(kHostileCases),
                         [](const testing::TestParamInfo<HostileCase>& info) { return info.param.pszName; });

// Header lines without end must not be gathered without bound: the client gives up long
// before the server has sent a large amount.
TEST(HostileServerEndless, EndlessHeaderLinesAreCutShort) {
    // Each back end gets a server of its own on kPort, started and stopped inside the loop.
    for (int nBackEnd : {0, 1}) {
        SCOPED_TRACE(BackEndName(nBackEnd));
        // It is atomic because the server's handler adds to it on another thread while this thread
        // reads it at the end.
        std::atomic<std::size_t> nSentBytes{0};
        nettest::CScriptedServer server;
        ASSERT_TRUE(server.Start(kPort, [&nSentBytes, &server](int fd, const std::string&) {
            // Each header line is 112 bytes. The first block starts with the status line, and
            // every block is filled to at least 64 KiB.
            std::string strLine = "X-Filler: " + Bytes(100, 'x') + "\r\n";
            std::string strBlock = "HTTP/1.1 200 OK\r\n";
            while (strBlock.size() < 64 * 1024) strBlock += strLine;
            auto start = std::chrono::steady_clock::now();
            // Sending stops at 256 MiB, after 8 seconds, on a server stop, or when a send fails.
            while (!server.Stopping() && nSentBytes < (256u << 20) &&
                   std::chrono::steady_clock::now() - start < std::chrono::seconds(8)) {
                if (!SendAll(fd, strBlock)) return;
                nSentBytes += strBlock.size();
                // Later blocks carry header lines only, so the same head goes on without end.
                strBlock = Bytes(0, ' ');
                while (strBlock.size() < 64 * 1024) strBlock += strLine;
            }
        }));
        auto transfer = MakeTransfer(nBackEnd);
        Exchange result = RunExchange(*transfer);
        EXPECT_FALSE(result.bSent);
        // The client is dropped before the server stops, so the handler's next send can fail and
        // end its loop.
        transfer.reset();
        server.Stop();
        // The client must have given up before 16 MiB of headers were sent.
        EXPECT_LT(nSentBytes.load(), 16u << 20);
    }
}


// Neither library follows a redirect: the answer is handed over as it came, for the request
// layer to judge. A port that overflows every integer type must not reach a number parser.
struct RedirectCase {
    const char* pszName;
    const char* pszLocation;
};

// The Locations are a path on the same server, ports past the int and 32-bit ranges, and a scheme
// other than HTTP.
const RedirectCase kRedirectCases[] = {
    {"SameServer", "/moved.exe"},
    {"PortOverflowingInt", "http://127.0.0.1:99999999999999999999/moved.exe"},
    {"PortOverflowingInt32", "http://127.0.0.1:4294967297/moved.exe"},
    {"OtherScheme", "ftp://127.0.0.1/moved.exe"},
};

class HostileServerRedirect : public testing::TestWithParam<RedirectCase> {};

TEST_P(HostileServerRedirect, RedirectIsHandedOverUnfollowed) {
    const RedirectCase& item = GetParam();
    nettest::CScriptedServer server;
    ASSERT_TRUE(server.Start(kPort, [&item](int fd, const std::string&) {
        // A 302 with the case's Location and a 5-byte body, with the connection marked to close.
        SendAll(fd, std::string("HTTP/1.1 302 Found\r\nLocation: ") + item.pszLocation +
                        "\r\nConnection: close\r\nContent-Length: 5\r\n\r\nmoved");
    }));
    for (int nBackEnd : {0, 1}) {
        SCOPED_TRACE(BackEndName(nBackEnd));
        auto transfer = MakeTransfer(nBackEnd);
        Exchange result = RunExchange(*transfer);
        EXPECT_TRUE(result.bSent);
        EXPECT_EQ(result.nStatus, 302);
        std::string strLocation;
        // The Location header must come back exactly as it was sent, unparsed.
        EXPECT_TRUE(transfer->ResponseHeader("Location", strLocation));
        EXPECT_EQ(strLocation, item.pszLocation);
    }
    server.Stop();
    // Exactly one request per back end reached the server, so neither back end made another
    // request for the Location.
    EXPECT_EQ(server.Requests().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileServerRedirect, testing::ValuesIn(kRedirectCases),
                         [](const testing::TestParamInfo<RedirectCase>& info) { return info.param.pszName; });

// The port is the caller's: written into the host text it names no host, and no connection
// is made to it.
TEST(HostileServerPort, PortInTheHostTextIsNotHonoured) {
    nettest::CScriptedServer server;
    ASSERT_TRUE(server.Start(kPort, [](int fd, const std::string&) {
        SendAll(fd, kHead206 + "Content-Length: 100\r\n\r\n" + Bytes(100, 'a'));
    }));
    for (int nBackEnd : {0, 1}) {
        SCOPED_TRACE(BackEndName(nBackEnd));
        auto transfer = MakeTransfer(nBackEnd);
        // The host text carries the server's port while the port argument is 81. Connect may
        // accept this, but the request must not get through.
        ASSERT_TRUE(transfer->Connect("127.0.0.1:" + std::to_string(kPort), 81, false));
        ASSERT_TRUE(transfer->OpenRequest("GET", "file.exe"));
        EXPECT_FALSE(transfer->Send() && transfer->ReceiveResponse());
    }
    server.Stop();
    // No request may have reached the server on kPort.
    EXPECT_TRUE(server.Requests().empty());
}

// A server that drips a byte every two seconds, in the status line or in the body, holds the
// transfer for one progress window and no longer, with both libraries. The four cases run at
// once: each takes that window.
TEST(HostileServerDrip, DrippingServerFailsWithinTheProgressWindow) {
    nettest::CScriptedServer server;
    ASSERT_TRUE(server.Start(kPort, [&server](int fd, const std::string& strRequest) {
        // The request path picks the mode. A request for /drip-head gets the whole head dripped;
        // any other request gets the head at once and then a dripped 100-byte body.
        bool bDripHead = strRequest.compare(0, 14, "GET /drip-head") == 0;
        std::string strHead = kHead206 + "Content-Length: 100\r\n\r\n";
        if (!bDripHead && !SendAll(fd, strHead)) return;
        std::string strDrip = bDripHead ? strHead : Bytes(100, 'd');
        for (char ch : strDrip) {
            // Each byte waits 20 steps of 100 ms, two seconds in all, and checks Stopping between
            // steps so that Stop is held up by at most about one step.
            for (int i = 0; i < 20 && !server.Stopping(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (server.Stopping() || !SendAll(fd, std::string(1, ch))) return;
        }
    }));
    // nLastRead stays 1 when no Read was made; took runs from before the transfer is created to
    // the end of the exchange.
    struct Outcome {
        bool bHeadersIn = false;
        int nLastRead = 1;
        std::chrono::steady_clock::duration took{};
    };
    Outcome outcomes[4];
    std::vector<std::thread> threads;
    // Cases 0 and 1 drip the head, and cases 2 and 3 the body. Even cases use curl and odd cases
    // httplib.
    for (int nCase = 0; nCase < 4; ++nCase) {
        // Each thread writes only its own outcomes element, and the elements are read only after
        // every join.
        threads.emplace_back([nCase, &outcomes] {
            auto start = std::chrono::steady_clock::now();
            auto transfer = MakeTransfer(nCase % 2);
            Outcome& outcome = outcomes[nCase];
            if (transfer->Connect("127.0.0.1", kPort, false) &&
                transfer->OpenRequest("GET", nCase < 2 ? "drip-head" : "drip-body") && transfer->Send() &&
                transfer->ReceiveResponse()) {
                outcome.bHeadersIn = true;
                char buffer[256];
                while ((outcome.nLastRead = transfer->Read(buffer, sizeof(buffer))) > 0) {
                }
            }
            outcome.took = std::chrono::steady_clock::now() - start;
        });
    }
    for (std::thread& thread : threads) thread.join();
    server.Stop();
    for (int nCase = 0; nCase < 4; ++nCase) {
        SCOPED_TRACE(std::string(BackEndName(nCase % 2)) + (nCase < 2 ? " head" : " body"));
        // The head cases must never get their headers; the body cases get them and then a Read of
        // -1.
        EXPECT_EQ(outcomes[nCase].bHeadersIn, nCase >= 2);
        if (nCase >= 2) {
            EXPECT_EQ(outcomes[nCase].nLastRead, -1);
        }
        // Each case must end within the receive timeout plus 15 seconds.
        EXPECT_LT(outcomes[nCase].took, std::chrono::seconds(platform::kReceiveTimeoutSeconds + 15));
    }
}

}  // namespace
