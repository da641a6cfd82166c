/*
 * Checks where and how the downloader creates its target file. The result must carry no group or
 * other permission bits and must belong to root, and an earlier file at the name must be replaced.
 * A symbolic link at the name, a folder that other users may change, and a link owned by a user on
 * the way to the folder must all make the download fail. Run fetches a 300007-byte file from the
 * local site with five threads and a callback that does nothing, and returns HttpDownload's
 * result. The chown calls and the root-owner check need the tests to run as root.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "download/HttpDownload.h"
#include "platform/Text.h"
#include "tests/net/LocalSite.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// Matches the callback's signature and ignores every event; Run sets no user data.
void IgnoreEvent(int, std::int64_t, std::int64_t, void*) {}

// The downloaded setup is run by root later: between download and run no other user may change
// it, and its bytes never go through a link to another file.
class DownloadTargetTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(nettest::StartSite(m_site));
        m_strContent = nettest::MakeContent(300007, 11);
        m_site.AddFile("/setup.exe", m_strContent);
    }
    bool Run(const std::string& strSavePath) {
        HttpDownloadParam param;
        param.nDownloadThread = 5;
        param.strDownloadUrl = nettest::SiteUrl("/setup.exe");
        param.strSavePath = platform::Utf8ToWide(strSavePath);
        return HttpDownload(param, IgnoreEvent);
    }

    testsite::CTestSite m_site;
    testsupport::CTempDir m_folder;
    std::string m_strContent;
};

TEST_F(DownloadTargetTest, InheritedMaskLeavesTheSetupToItsOwnerAlone) {
    // With a zero umask nothing inherited narrows the file's mode, so the mode check below sees
    // only what the downloader sets. The old mask is restored before any assertion can return.
    const mode_t nOldMask = umask(0);
    const bool bDone = Run(m_folder.File("out/norvane-download.exe"));
    umask(nOldMask);
    ASSERT_TRUE(bDone);
    EXPECT_EQ(testsupport::ReadWholeFile(m_folder.File("out/norvane-download.exe")), m_strContent);
    struct stat info {};
    ASSERT_EQ(stat(m_folder.File("out/norvane-download.exe").c_str(), &info), 0);
    // 077 masks the group and other bits; on failure the mode is printed in octal.
    EXPECT_EQ(info.st_mode & 077, 0u) << std::oct << info.st_mode;
    EXPECT_EQ(info.st_uid, 0u);
}

TEST_F(DownloadTargetTest, EarlierFileOfOursIsReplacedWhole) {
    fs::create_directories(m_folder.File("out"));
    ASSERT_TRUE(testsupport::WriteWholeFile(m_folder.File("out/norvane-download.exe"), std::string(400000, 'x')));
    // Mode 0666 on the old file: if the downloader reused that file, group and other would keep
    // write access, and the check below would fail.
    chmod(m_folder.File("out/norvane-download.exe").c_str(), 0666);
    ASSERT_TRUE(Run(m_folder.File("out/norvane-download.exe")));
    EXPECT_EQ(testsupport::ReadWholeFile(m_folder.File("out/norvane-download.exe")), m_strContent);
    struct stat info {};
    ASSERT_EQ(stat(m_folder.File("out/norvane-download.exe").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u) << std::oct << info.st_mode;
}

TEST_F(DownloadTargetTest, LinkAtTheSetupsNameIsNotWrittenThrough) {
    fs::create_directories(m_folder.File("out"));
    ASSERT_TRUE(testsupport::WriteWholeFile(m_folder.File("victim"), "precious"));
    fs::create_symlink(m_folder.File("victim"), m_folder.File("out/norvane-download.exe"));
    // The link points at victim, outside out. The run must fail, and victim must keep its eight
    // bytes.
    EXPECT_FALSE(Run(m_folder.File("out/norvane-download.exe")));
    EXPECT_EQ(testsupport::ReadWholeFile(m_folder.File("victim")), "precious");
}

TEST_F(DownloadTargetTest, FolderThatOtherUsersMayChangeIsRefused) {
    struct Row {
        const char* name;
        std::function<void(const std::string&)> prepare;
    } rows[] = {
        {"writable by everyone", [](const std::string& folder) { chmod(folder.c_str(), 0777); }},
        {"writable by its group", [](const std::string& folder) { chmod(folder.c_str(), 0775); }},
        {"owned by a user", [](const std::string& folder) { (void)!chown(folder.c_str(), kNobody, kNobody); }},
    };
    for (const Row& row : rows) {
        // &row - rows is the row's index, so the folders are out-0, out-1 and out-2.
        const std::string folder = m_folder.File(std::string("out-") + std::to_string(&row - rows));
        fs::create_directories(folder);
        row.prepare(folder);
        EXPECT_FALSE(Run(folder + "/norvane-download.exe")) << row.name;
        EXPECT_FALSE(fs::exists(folder + "/norvane-download.exe")) << row.name;
    }
}

TEST_F(DownloadTargetTest, LinkOfAUserOnTheWayToTheFolderIsNotFollowed) {
    // Mode 0755 on the sandbox root, so only its owner can change the folders above home.
    chmod(m_folder.Path().c_str(), 0755);
    fs::create_directories(m_folder.File("home"));
    fs::create_directories(m_folder.File("elsewhere"));
    // home and the link inside it belong to kNobody, so that user could repoint the link. The link
    // leads to elsewhere, which the test process owns.
    ASSERT_EQ(chown(m_folder.File("home").c_str(), kNobody, kNobody), 0);
    fs::create_symlink(m_folder.File("elsewhere"), m_folder.File("home/downloads"));
    ASSERT_EQ(lchown(m_folder.File("home/downloads").c_str(), kNobody, kNobody), 0);
    EXPECT_FALSE(Run(m_folder.File("home/downloads/norvane-download.exe")));
    EXPECT_FALSE(fs::exists(m_folder.File("elsewhere/norvane-download.exe")));
}

}  // namespace
