#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/LocalSite.h"
#include "tool/BaseRequest.h"

// The site's redirect and stall faults over HTTPS, which the plain scripted server cannot play.
// A process of its own, apart from the plain server's tests on the site's port 80.
namespace {

std::unique_ptr<CBaseRequest> Make(int nType) { return std::unique_ptr<CBaseRequest>(CBaseRequest::CreateInstance(nType)); }

std::int32_t ReadAll(CBaseRequest& request, std::string& strBody) {
    char buffer[4096];
    std::int32_t nRead = 0;
    while ((nRead = request.HttpRead(buffer, sizeof(buffer))) > 0) strBody.append(buffer, static_cast<std::size_t>(nRead));
    return nRead;
}

class RequestOnFaultySite : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(nettest::StartSite(m_site));
        m_site.AddFile("/setup.exe", m_strContent);
    }
    int HitsOn(const std::string& strScheme) const {
        int nCount = 0;
        for (const auto& hit : m_site.Hits()) nCount += hit.strScheme == strScheme;
        return nCount;
    }

    testsite::CTestSite m_site;
    std::string m_strContent = nettest::MakeContent(1000, 5);
};

// Both back ends follow a redirect on the secure server, carrying the Range.
TEST_F(RequestOnFaultySite, BothBackEndsFollowASecureRedirectWithTheRange) {
    m_site.SetFault(testsite::kFault_Redirect);
    for (int nType : {kRequest_WinHttp, kRequest_Internet}) {
        m_site.ClearHits();
        auto request = Make(nType);
        request->strHeaders = L"Range:bytes=10-19";
        ASSERT_TRUE(request->RequestUrl(nettest::SiteUrl("/setup.exe"))) << request->GetRequestName();
        std::string strBody;
        EXPECT_EQ(ReadAll(*request, strBody), 0);
        EXPECT_EQ(strBody, m_strContent.substr(10, 10));
        auto hits = m_site.Hits();
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_EQ(hits[1].strTarget, "/setup.exe?redirected");
        EXPECT_EQ(hits[1].strScheme, "https");
        EXPECT_EQ(hits[1].strRange, "bytes=10-19");
    }
}

// A secure request redirected to plain HTTP fails with both back ends, and a secure server
// that answered is not asked again in the clear either.
TEST_F(RequestOnFaultySite, NoBackEndFollowsHttpsToHttp) {
    m_site.SetFault(testsite::kFault_RedirectToHttp);
    for (int nType : {kRequest_WinHttp, kRequest_Internet}) {
        auto request = Make(nType);
        EXPECT_FALSE(request->RequestUrl(nettest::SiteUrl("/setup.exe"))) << request->GetRequestName();
    }
    EXPECT_EQ(HitsOn("http"), 0);
    EXPECT_EQ(HitsOn("https"), 2);
    EXPECT_GE(nettest::CountLogLines("refused: from HTTPS to plain HTTP"), 2);
}

// Headers, then silence: the request succeeds once the headers are in (no plain-HTTP attempt
// follows), and the read fails under the read's own name once the progress window passed.
TEST_F(RequestOnFaultySite, StallAfterHeadersFailsTheReadNotTheRequest) {
    m_site.SetFault(testsite::kFault_StallAfterHeaders);
    const int nSendFailuresBefore = nettest::CountLogLines("call WinHttpSendRequest fail");
    struct Outcome {
        bool bRequested = false;
        std::chrono::steady_clock::duration requestTook{};
        std::int32_t nLastRead = 1;
    };
    Outcome outcomes[2];
    std::vector<std::thread> threads;
    for (int nType : {kRequest_WinHttp, kRequest_Internet}) {
        threads.emplace_back([nType, &outcomes] {
            auto start = std::chrono::steady_clock::now();
            auto request = Make(nType);
            Outcome& outcome = outcomes[nType];
            outcome.bRequested = request->RequestUrl(nettest::SiteUrl("/setup.exe"));
            outcome.requestTook = std::chrono::steady_clock::now() - start;
            std::string strBody;
            if (outcome.bRequested) outcome.nLastRead = ReadAll(*request, strBody);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int nType : {kRequest_WinHttp, kRequest_Internet}) {
        SCOPED_TRACE(nType);
        EXPECT_TRUE(outcomes[nType].bRequested);
        EXPECT_LT(outcomes[nType].requestTook, std::chrono::seconds(10));
        EXPECT_EQ(outcomes[nType].nLastRead, -1);
    }
    EXPECT_EQ(HitsOn("http"), 0);
    EXPECT_GE(nettest::CountLogLines("[CWinHttpRequest::HttpRead]call WinHttpReadData fail"), 1);
    EXPECT_GE(nettest::CountLogLines("[CInternetRequest::HttpRead]call InternetReadFile fail"), 1);
    EXPECT_EQ(nettest::CountLogLines("call WinHttpSendRequest fail"), nSendFailuresBefore);
    m_site.Stop();
}

}  // namespace
