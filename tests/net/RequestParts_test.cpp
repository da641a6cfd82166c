#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "download/RequestChoice.h"
#include "platform/httplib/HttpOptions.h"
#include "platform/HttpText.h"
#include "platform/HttpTransfer.h"
#include "platform/TransferProgress.h"
#include "tool/BaseRequest.h"
#include "tool/RedirectTarget.h"

namespace {

struct SplitCase {
    const char* pszName;
    const wchar_t* pszUrl;
    bool bResult;
    const wchar_t* pszHost;
    const wchar_t* pszPath;
};

const SplitCase kSplitCases[] = {
    {"HttpsWithFolders", L"https://host/dir/file.exe", true, L"host", L"dir/file.exe"},
    {"HttpWithQuery", L"http://host/a?b=c", true, L"host", L"a?b=c"},
    {"NoSlashAfterHost", L"https://host", false, L"", L""},
    {"HostOnlyWithSlash", L"https://host/", true, L"host", L""},
    {"PortStaysInHost", L"http://host:8080/x", true, L"host:8080", L"x"},
    {"NeitherSchemeLeavesEmpty", L"ftp://host/x", true, L"", L""},
    {"PrefixSearchedNotAnchored", L"xhttp://host/x", true, L"", L"host/x"},
    {"BlanksKept", L"https://h/a b.exe", true, L"h", L"a b.exe"},
};

class SplitUrlTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitUrlTest, SplitsAsTheTableSays) {
    const SplitCase& item = GetParam();
    std::wstring strHost;
    std::wstring strPath;
    EXPECT_EQ(CBaseRequest::SplitUrl(item.pszUrl, strHost, strPath), item.bResult);
    EXPECT_EQ(strHost, item.pszHost);
    EXPECT_EQ(strPath, item.pszPath);
}

INSTANTIATE_TEST_SUITE_P(Table, SplitUrlTest, testing::ValuesIn(kSplitCases),
                         [](const testing::TestParamInfo<SplitCase>& info) { return info.param.pszName; });

struct LengthCase {
    const char* pszName;
    const char* pszText;
    bool bResult;
    std::int64_t nSize;
};

const LengthCase kLengthCases[] = {
    {"Zero", "0", true, 0},
    {"Example", "1000003", true, 1000003},
    {"Largest32Bit", "2147483647", true, 2147483647},
    {"TwoGiB", "2147483648", true, 2147483648LL},
    {"ThreeGiB", "3221225472", true, 3221225472LL},
    {"Largest64Bit", "9223372036854775807", true, 9223372036854775807LL},
    {"Beyond64Bit", "9223372036854775808", false, 0},
    {"FarTooLong", "99999999999999999999999", false, 0},
    {"Negative", "-1", false, 0},
    {"Empty", "", false, 0},
    {"TrailingLetters", "12a", false, 0},
    {"Blanks", " 42 ", true, 42},
};

class ContentLengthTest : public testing::TestWithParam<LengthCase> {};

TEST_P(ContentLengthTest, ParsesEverySizeThatFitsSixtyThreeBits) {
    const LengthCase& item = GetParam();
    std::int64_t nSize = 0;
    EXPECT_EQ(ParseContentLength(item.pszText, nSize), item.bResult);
    if (item.bResult) {
        EXPECT_EQ(nSize, item.nSize);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ContentLengthTest, testing::ValuesIn(kLengthCases),
                         [](const testing::TestParamInfo<LengthCase>& info) { return info.param.pszName; });

struct ChoiceCase {
    const char* pszName;
    int nAttempt;
    std::int32_t nWinHttpFail;
    std::int32_t nInternetFail;
    int nExpected;
};

const ChoiceCase kChoiceCases[] = {
    {"FirstAttemptOfProcess", 0, 0, 0, kRequest_WinHttp},
    {"EqualOddAttempt", 1, 3, 3, kRequest_Internet},
    {"EqualEvenAttempt", 4, 3, 3, kRequest_WinHttp},
    {"WinHttpFailedMore", 0, 2, 1, kRequest_Internet},
    {"InternetFailedMore", 1, 1, 2, kRequest_WinHttp},
};

class RequestChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(RequestChoiceTest, AvoidsTheBackEndThatFailedMore) {
    const ChoiceCase& item = GetParam();
    EXPECT_EQ(ChooseRequestType(item.nAttempt, item.nWinHttpFail, item.nInternetFail), item.nExpected);
}

INSTANTIATE_TEST_SUITE_P(Table, RequestChoiceTest, testing::ValuesIn(kChoiceCases),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.pszName; });

TEST(RequestFactory, KnownTypesMakeTheirBackEnd) {
    std::unique_ptr<CBaseRequest> winHttp(CBaseRequest::CreateInstance(kRequest_WinHttp));
    std::unique_ptr<CBaseRequest> internet(CBaseRequest::CreateInstance(kRequest_Internet));
    ASSERT_TRUE(winHttp && internet);
    EXPECT_STREQ(winHttp->GetRequestName(), "WinHttp");
    EXPECT_STREQ(internet->GetRequestName(), "Internet");
    EXPECT_EQ(winHttp->strVerb, L"GET");
    EXPECT_EQ(winHttp->nMaxConns, 0);
}

TEST(RequestFactory, UnknownTypeYieldsNull) { EXPECT_EQ(CBaseRequest::CreateInstance(2), nullptr); }

TEST(RequestLayer, UrlWithoutSlashFailsBeforeAnyConnection) {
    std::unique_ptr<CBaseRequest> request(CBaseRequest::CreateInstance(kRequest_WinHttp));
    EXPECT_FALSE(request->RequestUrl(L"https://host"));
    EXPECT_TRUE(request->strHost.empty());
}

TEST(RequestLayer, SizeAndReadFailWithoutAnExchange) {
    std::unique_ptr<CBaseRequest> request(CBaseRequest::CreateInstance(kRequest_Internet));
    std::int64_t nSize = 7;
    char buffer[4];
    EXPECT_FALSE(request->GetUrlFileSize(nSize));
    EXPECT_EQ(nSize, 7);
    EXPECT_EQ(request->HttpRead(buffer, sizeof(buffer)), -1);
}

TEST(ConnectionOptions, SetThenQueryAndValueInForce) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(CBaseRequest::InternetSetOpt(platform::kHttpOptionMaxConnsPerServer, 12));
    ASSERT_TRUE(CBaseRequest::QueryInternetOpt(platform::kHttpOptionMaxConnsPerServer, bytes));
    ASSERT_EQ(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 12);
    EXPECT_TRUE(CBaseRequest::InternetSetOpt(platform::kHttpOptionMaxConnsPerServer, 12));
    EXPECT_TRUE(CBaseRequest::InternetSetOpt(platform::kHttpOptionMaxConnsPerServer, 0));
}

TEST(ConnectionOptions, UnknownOptionFails) {
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(CBaseRequest::QueryInternetOpt(99, bytes));
    EXPECT_FALSE(CBaseRequest::InternetSetOpt(99, 1));
}

struct EscapeCase {
    const char* pszName;
    const char* pszObject;
    const char* pszEscaped;
};

const EscapeCase kEscapeCases[] = {
    {"BlankBecomesPercent20", "collect?ec=Web Setup", "collect?ec=Web%20Setup"},
    {"PlainPathUnchanged", "dir/file.exe?a=b&c=%41", "dir/file.exe?a=b&c=%41"},
    {"NonAsciiBytes", "caf\xC3\xA9", "caf%C3%A9"},
    {"QuotesAndBrackets", "a\"<>", "a%22%3C%3E"},
};

class EscapeObjectPathTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeObjectPathTest, EscapesWhatMayNotStandRaw) {
    EXPECT_EQ(platform::EscapeObjectPath(GetParam().pszObject), GetParam().pszEscaped);
}

INSTANTIATE_TEST_SUITE_P(Table, EscapeObjectPathTest, testing::ValuesIn(kEscapeCases),
                         [](const testing::TestParamInfo<EscapeCase>& info) { return info.param.pszName; });

TEST(HeaderLines, SplitsRangeLineWithoutBlank) {
    std::vector<std::pair<std::string, std::string>> headers;
    ASSERT_TRUE(platform::SplitHeaderLines("Range:bytes=0-99\r\nX-A: b", headers));
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0], std::make_pair(std::string("Range"), std::string("bytes=0-99")));
    EXPECT_EQ(headers[1], std::make_pair(std::string("X-A"), std::string("b")));
    EXPECT_FALSE(platform::SplitHeaderLines("no colon here", headers));
}

TEST(ConnectionOptions, LimitHoldsBackFurtherConnectionsToTheSameServer) {
    ASSERT_TRUE(platform::SetHttpOption(platform::kHttpOptionMaxConnsPerServer, 1));
    auto first = std::make_unique<platform::CServerConnectionSlot>("a:443");
    std::atomic<bool> bSecondIn{false};
    std::thread second([&bSecondIn] {
        platform::CServerConnectionSlot slot("a:443");
        bSecondIn = true;
    });
    {
        platform::CServerConnectionSlot otherServer("b:443");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(bSecondIn);
    first.reset();
    second.join();
    EXPECT_TRUE(bSecondIn);
    EXPECT_TRUE(platform::SetHttpOption(platform::kHttpOptionMaxConnsPerServer, 0));
}

struct RedirectCase {
    const char* pszName;
    bool bFromHttps;
    const char* pszLocation;
    bool bFollowed;
    bool bHttps;
    const wchar_t* pszHost;
    const wchar_t* pszObject;
};

const RedirectCase kRedirectCases[] = {
    {"AbsolutePath", true, "/x.exe", true, true, L"host", L"x.exe"},
    {"RelativeToTheFolder", true, "x.exe", true, true, L"host", L"dir/x.exe"},
    {"DotSegments", true, "../a/./x.exe", true, true, L"host", L"a/x.exe"},
    {"QueryOnly", true, "?a=b", true, true, L"host", L"dir/file.exe?a=b"},
    {"FragmentDropped", true, "/x.exe#part", true, true, L"host", L"x.exe"},
    {"SchemeRelative", true, "//other/y", true, true, L"other", L"y"},
    {"OtherHost", true, "https://other/y?q=1", true, true, L"other", L"y?q=1"},
    {"SchemeAnyCase", true, "HTTPS://Other/y", true, true, L"Other", L"y"},
    {"OwnPortWritten", true, "https://other:443/y", true, true, L"other", L"y"},
    {"HostOnly", true, "https://other", true, true, L"other", L""},
    {"BracketedAddress", true, "https://[::1]/y", true, true, L"[::1]", L"y"},
    {"BlanksAround", true, "  /x.exe ", true, true, L"host", L"x.exe"},
    {"PlainToSecure", false, "https://host/y", true, true, L"host", L"y"},
    {"PlainToPlain", false, "http://host:80/y", true, false, L"host", L"y"},
    {"SecureToPlain", true, "http://host/y", false, false, L"", L""},
    {"OtherPort", true, "https://other:8443/y", false, false, L"", L""},
    {"PlainPortOnSecure", false, "https://other:80/y", false, false, L"", L""},
    {"PortOverflowingInt", true, "https://other:99999999999999999999/y", false, false, L"", L""},
    {"PortNotANumber", true, "https://other:44a/y", false, false, L"", L""},
    {"FtpScheme", true, "ftp://host/y", false, false, L"", L""},
    {"ScriptScheme", false, "javascript:alert(1)", false, false, L"", L""},
    {"UserInformation", true, "https://user:pw@host/y", false, false, L"", L""},
    {"BlankInHost", true, "https://ho st/y", false, false, L"", L""},
    {"LineBreakInside", true, "/x\r\nSet-Cookie: a=b", false, false, L"", L""},
    {"Empty", true, "", false, false, L"", L""},
    {"SchemeWithoutHost", false, "http:x.exe", false, false, L"", L""},
};

class RedirectTargetTest : public testing::TestWithParam<RedirectCase> {};

TEST_P(RedirectTargetTest, FollowsOnlyWhatTheRuleAllows) {
    const RedirectCase& item = GetParam();
    RequestTarget from{item.bFromHttps, L"host", L"dir/file.exe"};
    RequestTarget next;
    std::string strWhy;
    ASSERT_EQ(ResolveRedirect(from, item.pszLocation, next, strWhy), item.bFollowed) << strWhy;
    if (item.bFollowed) {
        EXPECT_EQ(next.bHttps, item.bHttps);
        EXPECT_EQ(next.strHost, item.pszHost);
        EXPECT_EQ(next.strObject, item.pszObject);
    } else {
        EXPECT_FALSE(strWhy.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RedirectTargetTest, testing::ValuesIn(kRedirectCases),
                         [](const testing::TestParamInfo<RedirectCase>& info) { return info.param.pszName; });

TEST(RedirectStatus, OnlyTheStatusesThatSendElsewhere) {
    for (int nStatus : {301, 302, 303, 307, 308}) EXPECT_TRUE(IsRedirectStatus(nStatus)) << nStatus;
    for (int nStatus : {200, 206, 300, 304, 305, 400}) EXPECT_FALSE(IsRedirectStatus(nStatus)) << nStatus;
}

struct HostNameCase {
    const char* pszName;
    const char* pszHost;
    bool bHostName;
};

const HostNameCase kHostNameCases[] = {
    {"Name", "dl.norvane.test", true},
    {"Address", "127.0.0.1", true},
    {"BracketedV6", "[::1]", true},
    {"WithPort", "127.0.0.1:8080", false},
    {"V6WithPort", "[::1]:443", false},
    {"UserInformation", "user@host", false},
    {"Empty", "", false},
    {"Query", "host?x", false},
    {"NonAscii", "h\xC3\xA9st", false},
};

class HostNameTest : public testing::TestWithParam<HostNameCase> {};

TEST_P(HostNameTest, OnlyNamesTheResolverMayBeAskedFor) {
    EXPECT_EQ(platform::IsHostName(GetParam().pszHost), GetParam().bHostName);
}

INSTANTIATE_TEST_SUITE_P(Table, HostNameTest, testing::ValuesIn(kHostNameCases),
                         [](const testing::TestParamInfo<HostNameCase>& info) { return info.param.pszName; });

// One step of waiting: how long, and how many bytes the response has brought in all by then.
struct WaitStep {
    int nMilliseconds;
    std::uint64_t nReceived;
    bool bMoving;
};

struct ProgressCase {
    const char* pszName;
    std::vector<WaitStep> steps;
};

constexpr int kWindowMs = platform::kReceiveTimeoutSeconds * 1000;
constexpr std::uint64_t kMin = platform::kMinProgressBytes;

const ProgressCase kProgressCases[] = {
    {"ShortWaitsWithoutBytes", {{1000, 0, true}, {kWindowMs - 2000, 0, true}}},
    {"SilentWindow", {{kWindowMs, 0, false}}},
    {"DripWindow", {{kWindowMs / 2, 10, true}, {kWindowMs / 2, 20, false}}},
    {"EnoughThenDrip", {{kWindowMs, kMin, true}, {kWindowMs, kMin + 100, false}}},
    {"SteadyTransfer", {{kWindowMs, kMin * 3, true}, {kWindowMs, kMin * 5, true}, {kWindowMs, kMin * 6, true}}},
    {"SilenceAfterPlenty", {{100, kMin * 10, true}, {kWindowMs / 2, kMin * 10, true}, {kWindowMs / 2, kMin * 10, false}}},
    {"WaitsAddUp", {{kWindowMs / 3, 0, true}, {kWindowMs / 3, 0, true}, {kWindowMs / 3, 0, false}}},
};

class TransferProgressTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(TransferProgressTest, EveryWindowOfWaitingBringsTheMinimum) {
    platform::CTransferProgress progress;
    int nStep = 0;
    for (const WaitStep& step : GetParam().steps) {
        EXPECT_EQ(progress.AfterWait(std::chrono::milliseconds(step.nMilliseconds), step.nReceived), step.bMoving) << nStep;
        ++nStep;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TransferProgressTest, testing::ValuesIn(kProgressCases),
                         [](const testing::TestParamInfo<ProgressCase>& info) { return info.param.pszName; });

}  // namespace
