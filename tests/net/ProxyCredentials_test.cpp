#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/HttpTransfer.h"
#include "tests/net/ScriptedServer.h"

namespace {

constexpr int kProxyPort = 3128;

struct ProxyCase {
    const char* pszName;
    const char* pszProxy;
    const char* pszAuthorization;  // expected on the tunnel request; null: none
};

const ProxyCase kProxyCases[] = {
    {"NoCredentials", "http://127.0.0.1:3128", nullptr},
    {"UserAndPassword", "http://setup:secret@127.0.0.1:3128", "Basic c2V0dXA6c2VjcmV0"},
    {"EscapedPassword", "http://setup:p%40ss@127.0.0.1:3128/", "Basic c2V0dXA6cEBzcw=="},
    {"WithoutScheme", "setup:secret@127.0.0.1:3128", "Basic c2V0dXA6c2VjcmV0"},
};

class ProxyCredentials : public testing::TestWithParam<ProxyCase> {};

// The tunnel request reaches the proxy named in the variable, with the credentials written
// in it, through both back ends.
TEST_P(ProxyCredentials, TunnelRequestReachesTheProxy) {
    const ProxyCase& item = GetParam();
    nettest::CScriptedServer proxy;
    ASSERT_TRUE(proxy.Start(kProxyPort, [](int fd, const std::string&) {
        nettest::SendAll(fd, "HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n");
    }));
    setenv("https_proxy", item.pszProxy, 1);
    for (auto create : {platform::CreateCurlTransfer, platform::CreateHttplibTransfer}) {
        std::unique_ptr<platform::IHttpTransfer> transfer = create(true);
        ASSERT_TRUE(transfer->Connect("dl.norvane.test", 443, true));
        ASSERT_TRUE(transfer->OpenRequest("GET", "setup.exe"));
        // The proxy's refusal is either a failed send or its own status, never a success.
        if (transfer->Send() && transfer->ReceiveResponse()) {
            EXPECT_EQ(transfer->StatusCode(), 407);
        }
    }
    unsetenv("https_proxy");
    proxy.Stop();
    auto requests = proxy.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const std::string& strRequest : requests) {
        EXPECT_EQ(strRequest.compare(0, 29, "CONNECT dl.norvane.test:443 H"), 0) << strRequest;
        std::size_t nAuth = strRequest.find("Proxy-Authorization: ");
        if (item.pszAuthorization) {
            ASSERT_NE(nAuth, std::string::npos) << strRequest;
            EXPECT_EQ(strRequest.substr(nAuth + 21, strRequest.find('\r', nAuth) - nAuth - 21), item.pszAuthorization);
        } else {
            EXPECT_EQ(nAuth, std::string::npos) << strRequest;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ProxyCredentials, testing::ValuesIn(kProxyCases),
                         [](const testing::TestParamInfo<ProxyCase>& info) { return info.param.pszName; });

}  // namespace
