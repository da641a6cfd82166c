#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Window/DownloadEnd.h"
#include "download/HttpDownload.h"
#include "platform/HttpTransfer.h"
#include "platform/Text.h"
#include "tests/net/LocalSite.h"
#include "tests/net/ScriptedServer.h"
#include "tests/support/Sandbox.h"
#include "tool/BaseRequest.h"

namespace {

using nettest::SendAll;

// The first back end reaches a plain server on 80 with its second attempt; nothing listens on
// 443 while these run.
constexpr int kPlainPort = 80;
const std::wstring kPlainUrl = L"http://127.0.0.1/file.exe";
const std::string kHead206 = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-99/100\r\n";

std::unique_ptr<CBaseRequest> Make(int nType) { return std::unique_ptr<CBaseRequest>(CBaseRequest::CreateInstance(nType)); }

std::int32_t ReadAll(CBaseRequest& request, std::string& strBody) {
    char buffer[4096];
    std::int32_t nRead = 0;
    while ((nRead = request.HttpRead(buffer, sizeof(buffer))) > 0) strBody.append(buffer, static_cast<std::size_t>(nRead));
    return nRead;
}

int CountRequestsFor(const nettest::CScriptedServer& server, const std::string& strStart) {
    int nCount = 0;
    for (const std::string& strRequest : server.Requests()) nCount += strRequest.compare(0, strStart.size(), strStart) == 0;
    return nCount;
}

struct RedirectRuleCase {
    const char* pszName;
    const char* pszLocation;
    bool bFollowed;
};

const RedirectRuleCase kRedirectRuleCases[] = {
    {"AbsolutePath", "/moved.exe", true},
    {"RelativePath", "moved.exe", true},
    {"SameSchemeAndHost", "http://127.0.0.1/moved.exe", true},
    {"SchemeOwnPortWritten", "http://127.0.0.1:80/moved.exe", true},
    {"OtherPort", "http://127.0.0.1:8080/moved.exe", false},
    {"PortOverflowingInt", "http://127.0.0.1:99999999999999999999/moved.exe", false},
    {"PortOverflowingInt32", "http://127.0.0.1:4294967376/moved.exe", false},
    {"FtpScheme", "ftp://127.0.0.1/moved.exe", false},
    {"FileScheme", "file:///etc/passwd", false},
    {"UserInformation", "http://user@127.0.0.1/moved.exe", false},
};

class RedirectRule : public testing::TestWithParam<RedirectRuleCase> {
protected:
    void SetUp() override { ASSERT_TRUE(nettest::PrepareNetworkSandbox()); }
};

// Our layer follows a redirect with the Range of the first request, or refuses it as a failed
// attempt (with a record under the receive step); nothing ends the process.
TEST_P(RedirectRule, FollowedWithTheRangeOrRefused) {
    const RedirectRuleCase& item = GetParam();
    nettest::CScriptedServer server;
    ASSERT_TRUE(server.Start(kPlainPort, [&item](int fd, const std::string& strRequest) {
        if (strRequest.compare(0, 14, "GET /file.exe ") == 0) {
            SendAll(fd, std::string("HTTP/1.1 302 Found\r\nLocation: ") + item.pszLocation +
                            "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
        } else if (strRequest.find("Range: bytes=0-99") != std::string::npos) {
            SendAll(fd, kHead206 + "Content-Length: 100\r\n\r\n" + std::string(100, 'r'));
        } else {
            SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nbad");
        }
    }));
    const int nRecordsBefore = nettest::CountLogLines("call WinHttpReceiveResponse fail 12156");
    auto request = Make(kRequest_WinHttp);
    request->strHeaders = L"Range:bytes=0-99";
    EXPECT_EQ(request->RequestUrl(kPlainUrl), item.bFollowed);
    if (item.bFollowed) {
        std::string strBody;
        EXPECT_EQ(ReadAll(*request, strBody), 0);
        EXPECT_EQ(strBody, std::string(100, 'r'));
        EXPECT_EQ(request->GetStatusCode(), 206);
        EXPECT_EQ(request->strObject, L"moved.exe");
    } else {
        EXPECT_NE(nettest::ReadLog().find(std::string("ERR: redirect to (") + item.pszLocation + ") refused"),
                  std::string::npos);
        EXPECT_EQ(nettest::CountLogLines("call WinHttpReceiveResponse fail 12156"), nRecordsBefore + 1);
    }
    server.Stop();
    EXPECT_EQ(CountRequestsFor(server, "GET /file.exe "), 1);
    EXPECT_EQ(CountRequestsFor(server, "GET /moved.exe "), item.bFollowed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, RedirectRule, testing::ValuesIn(kRedirectRuleCases),
                         [](const testing::TestParamInfo<RedirectRuleCase>& info) { return info.param.pszName; });

TEST(RedirectCount, EndlessRedirectsEndAfterTheBound) {
    ASSERT_TRUE(nettest::PrepareNetworkSandbox());
    nettest::CScriptedServer server;
    ASSERT_TRUE(server.Start(kPlainPort, [](int fd, const std::string&) {
        SendAll(fd, "HTTP/1.1 302 Found\r\nLocation: /file.exe\r\nContent-Length: 0\r\n\r\n");
    }));
    EXPECT_FALSE(Make(kRequest_WinHttp)->RequestUrl(kPlainUrl));
    server.Stop();
    EXPECT_EQ(server.Requests().size(), 11u);  // the request and ten redirects
    EXPECT_GE(nettest::CountLogLines("refused: too many redirects"), 1);
}

// The ports are the back end's: one written into the address stays in the host text, which
// names no host, so no connection reaches that port.
TEST(AddressPort, PortWrittenInTheHostIsNotHonoured) {
    ASSERT_TRUE(nettest::PrepareNetworkSandbox());
    nettest::CScriptedServer server;
    ASSERT_TRUE(server.Start(8080, [](int fd, const std::string&) {
        SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc");
    }));
    for (int nType : {kRequest_WinHttp, kRequest_Internet}) {
        auto request = Make(nType);
        EXPECT_FALSE(request->RequestUrl(L"http://127.0.0.1:8080/file.exe")) << request->GetRequestName();
        EXPECT_EQ(request->strHost, L"127.0.0.1:8080");
    }
    server.Stop();
    EXPECT_TRUE(server.Requests().empty());
}

void KeepSize(int nEvent, std::int64_t a, std::int64_t, void* pUserData) {
    if (nEvent == kDownload_SizeKnown) *static_cast<std::int64_t*>(pUserData) = a;
}

// A probe that answers a size of 0: the downloader completes an empty file, and the install
// flow's rule makes that a failed download, never a setup to run.
TEST(EmptySetup, CompleteEmptyDownloadIsAFailedDownloadForTheFlow) {
    ASSERT_TRUE(nettest::PrepareNetworkSandbox());
    nettest::CScriptedServer server;
    ASSERT_TRUE(server.Start(kPlainPort, [](int fd, const std::string&) {
        SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    }));
    testsupport::CTempDir folder;
    std::int64_t nSize = -1;
    HttpDownloadParam param;
    param.nDownloadThread = 5;
    param.pUserData = &nSize;
    param.strDownloadUrl = L"http://127.0.0.1/setup.exe";
    param.strSavePath = platform::Utf8ToWide(folder.File("setup.exe"));
    CHttpDownload download(param, KeepSize);
    int nResult = download.Download();
    server.Stop();
    EXPECT_EQ(nResult, kDownload_Complete);
    EXPECT_EQ(nSize, 0);
    EXPECT_EQ(ReactToDownloadEnd(nResult, nSize), kDownloadEnd_Failed);
    EXPECT_GE(nettest::CountLogLines("ERR:downloaded setup is empty"), 1);
}

struct ReactionCase {
    const char* pszName;
    int nResult;
    std::int64_t nSize;
    DownloadEndReaction eExpected;
};

const ReactionCase kReactionCases[] = {
    {"CompleteSetup", kDownload_Complete, 1000003, kDownloadEnd_Success},
    {"OneByte", kDownload_Complete, 1, kDownloadEnd_Success},
    {"CompleteButEmpty", kDownload_Complete, 0, kDownloadEnd_Failed},
    {"CompleteWithoutSize", kDownload_Complete, -1, kDownloadEnd_Failed},
    {"ProbeFailed", kDownload_SizeProbeFailed, 0, kDownloadEnd_Failed},
    {"ContentFailed", kDownload_ContentFailed, 500, kDownloadEnd_Failed},
    {"Unverified", kDownload_Unverified, 500, kDownloadEnd_Failed},
    {"BadParameters", kDownload_BadParam, 0, kDownloadEnd_Failed},
    {"UnusedCode", -2, 10, kDownloadEnd_Failed},
};

class DownloadEnd : public testing::TestWithParam<ReactionCase> {};

TEST_P(DownloadEnd, FlowReactsAsTheTableSays) {
    const ReactionCase& item = GetParam();
    EXPECT_EQ(ReactToDownloadEnd(item.nResult, item.nSize), item.eExpected);
}

INSTANTIATE_TEST_SUITE_P(Table, DownloadEnd, testing::ValuesIn(kReactionCases),
                         [](const testing::TestParamInfo<ReactionCase>& info) { return info.param.pszName; });

}  // namespace
