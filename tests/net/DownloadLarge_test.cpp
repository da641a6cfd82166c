#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "download/HttpDownload.h"
#include "download/RequestChoice.h"
#include "platform/Sha256.h"
#include "platform/Text.h"
#include "tests/net/DownloadWatch.h"
#include "tests/net/LocalSite.h"
#include "tests/support/Sandbox.h"
#include "tool/BaseRequest.h"

namespace {

using nettest::CountIn;

// Three GiB and a little, so that ranges, offsets and counts pass 2^31 and the
// last range is longer than the others.
constexpr std::int64_t kLargeSize = (3LL << 30) + 12345;

struct Marker {
    std::int64_t nOffset;
    const char* pszText;
};

// Bytes that differ from the sparse file's zeros where 32-bit arithmetic would go wrong.
const Marker kMarkers[] = {
    {0, "first bytes"},
    {(1LL << 31) - 5, "across 2 GiB"},
    {(3LL << 30) - 4, "across 3 GiB"},
    {kLargeSize / 5 * 4 - 3, "range edge"},
    {kLargeSize - 9, "last byte"},
};

std::string Sha256OfFile(const std::string& strPath) {
    int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    platform::CSha256 digest;
    std::vector<char> buffer(1 << 20);
    ssize_t nRead = 0;
    while ((nRead = read(fd, buffer.data(), buffer.size())) > 0) digest.Update(buffer.data(), static_cast<std::size_t>(nRead));
    close(fd);
    return digest.FinishHex();
}

std::string ReadAt(const std::string& strPath, std::int64_t nOffset, std::size_t nSize) {
    std::string strBytes(nSize, '\0');
    int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    ssize_t nRead = pread(fd, strBytes.data(), nSize, nOffset);
    close(fd);
    strBytes.resize(nRead > 0 ? static_cast<std::size_t>(nRead) : 0);
    return strBytes;
}

// The served file is sparse, so it takes no disk; the download goes to /opt, which the
// sandbox lays tmpfs over, and is removed after each back end.
TEST(LargeSetup, ThreeGiBDownloadOverEachBackEnd) {
    testsite::CTestSite site;
    ASSERT_TRUE(nettest::StartSite(site));
    std::string strWww = nettest::ScratchFolder() + "/www";
    mkdir(strWww.c_str(), 0755);
    std::string strSource = strWww + "/large.exe";
    int fd = open(strSource.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, kLargeSize), 0);
    for (const Marker& marker : kMarkers) {
        ASSERT_EQ(pwrite(fd, marker.pszText, std::strlen(marker.pszText), marker.nOffset),
                  static_cast<ssize_t>(std::strlen(marker.pszText)));
    }
    close(fd);
    std::string strSha256 = Sha256OfFile(strSource);
    ASSERT_EQ(strSha256.size(), 64u);

    for (int nType : {kRequest_WinHttp, kRequest_Internet}) {
        SCOPED_TRACE(nType == kRequest_WinHttp ? "first back end" : "second back end");
        // Each probe names the full size, whichever back end answers it.
        std::unique_ptr<CBaseRequest> request(CBaseRequest::CreateInstance(nType));
        if (nType == kRequest_WinHttp) request->strVerb = L"HEAD";
        ASSERT_TRUE(request->RequestUrl(nettest::SiteUrl("/large.exe")));
        std::int64_t nProbed = 0;
        EXPECT_TRUE(request->GetUrlFileSize(nProbed));
        EXPECT_EQ(nProbed, kLargeSize);
        request.reset();

        // More failures on the other back end steer every range attempt to this one.
        while (ChooseRequestType(0) != nType || ChooseRequestType(1) != nType) {
            AddRequestFailure(nType == kRequest_WinHttp ? kRequest_Internet : kRequest_WinHttp);
        }
        ASSERT_EQ(ChooseRequestType(0), nType);
        ASSERT_EQ(ChooseRequestType(1), nType);

        std::string strSave = "/opt/large/setup.exe";
        nettest::DownloadWatch progress;
        HttpDownloadParam param;
        param.nDownloadThread = 5;
        param.pUserData = &progress;
        param.strDownloadUrl = nettest::SiteUrl("/large.exe");
        param.strSavePath = platform::Utf8ToWide(strSave);
        param.strExpectedSha256 = platform::Utf8ToWide(strSha256);
        param.strExpectedSize = std::to_wstring(kLargeSize);
        site.ClearHits();
        std::size_t nLogBefore = nettest::ReadLog().size();
        EXPECT_TRUE(HttpDownload(param, nettest::WatchDownload));
        std::string strLog = nettest::ReadLog().substr(nLogBefore);
        EXPECT_EQ(progress.nResult, kDownload_Complete);
        EXPECT_EQ(progress.nLast, kLargeSize);
        EXPECT_EQ(progress.nTotal, kLargeSize);
        EXPECT_FALSE(progress.bBackwards);
        struct stat info {};
        ASSERT_EQ(stat(strSave.c_str(), &info), 0);
        EXPECT_EQ(info.st_size, kLargeSize);
        for (const Marker& marker : kMarkers) {
            EXPECT_EQ(ReadAt(strSave, marker.nOffset, std::strlen(marker.pszText)), marker.pszText) << marker.nOffset;
        }
        std::int64_t nChunk = kLargeSize / 5;
        std::vector<std::string> ranges;
        for (const auto& hit : site.Hits()) {
            if (hit.strMethod == "GET") ranges.push_back(hit.strRange);
        }
        // Ranges that fall behind may be split; a range that stops at its new end drops what was
        // on its way.
        ASSERT_GE(ranges.size(), 5u);
        EXPECT_EQ(ranges.size(), 5u + static_cast<std::size_t>(CountIn(strLog, "rebalance:")));
        EXPECT_NE(std::find(ranges.begin(), ranges.begin() + 5,
                            "bytes=" + std::to_string(4 * nChunk) + "-" + std::to_string(kLargeSize - 1)),
                  ranges.begin() + 5);
        EXPECT_LE(site.ServedBytes(),
                  kLargeSize + CountIn(strLog, "stops at its new end") * nettest::StoppedTransferAllowance());
        EXPECT_EQ(CountIn(strLog, "Request fail"), 0);
        unlink(strSave.c_str());
    }
    unlink(strSource.c_str());
}

// A disk that fills up fails the download with a record; nothing passes for complete.
TEST(LargeSetup, FullDiskFailsTheDownload) {
    testsite::CTestSite site;
    ASSERT_TRUE(nettest::StartSite(site));
    std::string strContent = nettest::MakeContent(3000000, 31);
    site.AddFile("/setup.exe", strContent);
    testsupport::CTempDir folder;
    ASSERT_EQ(mount("tmpfs", folder.Path().c_str(), "tmpfs", 0, "size=1m,mode=0700"), 0) << "needs root";
    nettest::DownloadWatch progress;
    HttpDownloadParam param;
    param.nDownloadThread = 1;
    param.pUserData = &progress;
    param.strDownloadUrl = nettest::SiteUrl("/setup.exe");
    param.strSavePath = platform::Utf8ToWide(folder.File("setup.exe"));
    param.strExpectedSha256 = nettest::Sha256Of(strContent);
    EXPECT_FALSE(HttpDownload(param, nettest::WatchDownload));
    EXPECT_EQ(progress.nResult, kDownload_ContentFailed);
    EXPECT_GE(nettest::CountLogLines("ERR:write range 0 fail! errno 28"), 1);
    EXPECT_LT(progress.nLast, static_cast<std::int64_t>(strContent.size()));
    umount2(folder.Path().c_str(), MNT_DETACH);
}

}  // namespace
