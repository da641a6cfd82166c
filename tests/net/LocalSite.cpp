/*
 * Builds one network sandbox per process: a scratch folder, certificates, CA trust, host mapping
 * and the log, all made on first use. Every site and every log read goes through that same scratch
 * folder. It also supplies deterministic content, its SHA-256, and a byte allowance derived from
 * the system's socket buffer limits.
 */
#include "tests/net/LocalSite.h"

#include <cstdlib>
#include <memory>
#include <sstream>

#include "log/Log.h"
#include "platform/Sha256.h"
#include "platform/Text.h"
#include "tests/support/Sandbox.h"
#include "tools/site/CertificateMaker.h"
#include "tools/site/SandboxTrust.h"

namespace nettest {
namespace {

// A function-local static, made on the first call and kept for the whole process, so every caller
// gets the same folder.
testsupport::CTempDir& Scratch() {
    static testsupport::CTempDir folder;
    return folder;
}

testsite::TestCertificates& Certificates() {
    static testsite::TestCertificates certificates;
    return certificates;
}

}  // namespace

std::string ScratchFolder() { return Scratch().Path(); }

bool PrepareNetworkSandbox() {
    // The lambda runs once, and the && chain stops at the first step that fails. A failure is not
    // retried: later calls return the same false.
    static const bool bReady = [] {
        std::string strFolder = Scratch().Path();
        InitLog(L"net.log", platform::Utf8ToWide(strFolder + "/log").c_str());
        return testsite::MakeTestCertificates(strFolder, {kSiteHost}, Certificates()) &&
               testsite::TrustCaInNamespace(Certificates().strCaFile, strFolder) &&
               testsite::MapHostsToLoopback({kSiteHost}, strFolder);
    }();
    return bReady;
}

bool StartSite(testsite::CTestSite& site, testsite::SiteFault eListenerFault, std::int64_t nRateLimit) {
    if (!PrepareNetworkSandbox()) return false;
    testsite::SiteOptions options;
    options.strCertFile = Certificates().strCertFile;
    options.strKeyFile = Certificates().strKeyFile;
    options.strRootFolder = Scratch().Path() + "/www";
    options.eFault = eListenerFault;
    options.nRateLimit = nRateLimit;
    return site.Start(options);
}

std::wstring SiteUrl(const std::string& strPath) { return platform::Utf8ToWide(std::string("https://") + kSiteHost + strPath); }

std::string MakeContent(std::size_t nSize, unsigned nSeed) {
    std::string strContent(nSize, '\0');
    // Distinct seeds give distinct start states. Three shift-and-xor steps advance the state for
    // each byte, and its low 8 bits become that byte.
    std::uint32_t nState = 2463534242u ^ (nSeed * 2654435761u);
    for (char& ch : strContent) {
        nState ^= nState << 13;
        nState ^= nState >> 17;
        nState ^= nState << 5;
        ch = static_cast<char>(nState & 0xFF);
    }
    return strContent;
}

std::wstring Sha256Of(const std::string& strBytes) {
    platform::CSha256 digest;
    digest.Update(strBytes.data(), strBytes.size());
    return platform::Utf8ToWide(digest.FinishHex());
}

std::string ReadLog() { return testsupport::ReadWholeFile(Scratch().Path() + "/log/net.log"); }

int CountLogLines(const std::string& strNeedle) {
    // The whole log is read again on each call, so lines written by earlier tests in the process
    // count too.
    std::istringstream log(ReadLog());
    std::string strLine;
    int nCount = 0;
    while (std::getline(log, strLine)) {
        if (strLine.find(strNeedle) != std::string::npos) ++nCount;
    }
    return nCount;
}

namespace {

// The last of the three numbers of a tcp_rmem or tcp_wmem setting: its largest buffer.
std::int64_t LargestSocketBuffer(const std::string& strSetting) {
    std::string strValues = testsupport::ReadWholeFile("/proc/sys/net/ipv4/" + strSetting);
    // Trailing whitespace is skipped, then the separator before the last number is found: "4096
    // 131072 6291456\n" gives 6291456, and with no separator the result is 0.
    std::size_t nLast = strValues.find_last_of(" \t", strValues.find_last_not_of(" \t\n"));
    return nLast == std::string::npos ? 0 : std::atoll(strValues.c_str() + nLast + 1);
}

}  // namespace

std::int64_t StoppedTransferAllowance() {
    constexpr std::int64_t kBackEndBuffers = 1024 * 1024;
    return LargestSocketBuffer("tcp_rmem") + LargestSocketBuffer("tcp_wmem") + kBackEndBuffers;
}

}  // namespace nettest
