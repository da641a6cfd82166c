/*
 * Tests how a domain value is read and written. LoadDomainValue removes every CR LF pair, stops at
 * a NUL, keeps at most 255 bytes and decodes valid UTF-8. WriteDomainFile puts the value into the
 * file "domain" under the install path plus product subfolder, and round-trips even bytes that are
 * not UTF-8. A link at the file's own name is replaced rather than written through. Links in
 * parent folders are refused when a non-root user owns them, but followed when only root could
 * have placed them. The user-folder cases change file owners and so need root.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Window/SetupHandoff.h"
#include "platform/Text.h"
#include "tests/support/Sandbox.h"

namespace {

TEST(LoadDomainValueTest, CrLfPairsAreRemoved) {
    struct Row {
        const char* name;
        std::string resource;
        std::wstring expected;
    } rows[] = {
        {"shipped value", "com_id\r\n", L"com_id"},
        {"short value", "abc\r\n", L"abc"},
        {"empty resource", "", L""},
        {"lone line feed stays", "a\nb", L"a\nb"},
        {"lone carriage return stays", "a\rb", L"a\rb"},
        {"pair in the middle", "a\r\nb\r\n", L"ab"},
        {"carriage return before a pair", "a\r\r\n", L"a\r"},
        {"reversed pair stays", "a\n\r", L"a\n\r"},
        {"NUL ends the value", std::string("ab\0cd", 5), L"ab"},
        {"at most 255 bytes", std::string(300, 'x'), std::wstring(255, L'x')},
    };
    // Only the two-byte sequence CR LF is removed, wherever it appears. For example, "a\r\r\n"
    // loses its final pair and keeps the first CR, giving "a\r", while "\n\r" stays as it is.
    for (const Row& row : rows) EXPECT_EQ(row.expected, LoadDomainValue(row.resource)) << row.name;
}

class WriteDomainFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The install path holds spaces and parentheses, so it is passed through without quoting
        // or splitting.
        m_installPath = m_folder.Path() + "/Program Files (x86)/";
        // SetUp creates the product folder. A test that changes m_subFolder afterwards, as
        // MissingFolderFailsQuietly does, points at a folder that was never made.
        std::filesystem::create_directories(m_installPath + m_subFolder);
    }
    std::string DomainPath() const { return m_installPath + m_subFolder + "domain"; }
    bool Write(const std::wstring& domain) {
        return WriteDomainFile(domain, platform::Utf8ToWide(m_installPath), platform::Utf8ToWide(m_subFolder));
    }

    testsupport::CTempDir m_folder;
    std::string m_installPath;
    std::string m_subFolder = "Norvane/Norvane Vellumpod/";
};

TEST_F(WriteDomainFileTest, ShippedValueGivesSixBytes) {
    ASSERT_TRUE(Write(LoadDomainValue("com_id\r\n")));
    EXPECT_EQ("com_id", testsupport::ReadWholeFile(DomainPath()));
}

// The old file is longer than the new value, so any bytes left after "abc" would show that it was
// not truncated.
TEST_F(WriteDomainFileTest, ThreeByteValueAndOldFileTruncated) {
    ASSERT_TRUE(testsupport::WriteWholeFile(DomainPath(), "a much longer old value"));
    ASSERT_TRUE(Write(LoadDomainValue("abc\r\n")));
    EXPECT_EQ("abc", testsupport::ReadWholeFile(DomainPath()));
}

TEST_F(WriteDomainFileTest, EmptyValueWritesNoFile) {
    // An empty value reports failure and must not leave even an empty file behind.
    EXPECT_FALSE(Write(LoadDomainValue("")));
    EXPECT_FALSE(std::filesystem::exists(DomainPath()));
}

TEST_F(WriteDomainFileTest, BytesComeBackUnchanged) {
    struct Row {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"UTF-8", "caf\xc3\xa9\n"},
        {"Latin-1", "caf\xe9"},
        {"every high byte alone", "\x80\x9f\xa0\xc0\xc1\xf5\xff"},
        {"cut sequence at the end", "ab\xe2\x82"},
        {"encoded surrogate", "\xed\xb2\x80"},
        {"overlong slash", "\xc0\xaf"},
        {"mixed", "\xd8\xb4\xff\xc3\xa9"},
    };
    // None of these rows except the first are valid UTF-8, yet each must reach the file byte for
    // byte. The ASSERT stops the loop at the first row that cannot be written.
    for (const Row& row : rows) {
        ASSERT_TRUE(Write(LoadDomainValue(row.bytes))) << row.name;
        EXPECT_EQ(row.bytes, testsupport::ReadWholeFile(DomainPath())) << row.name;
    }
}

TEST(LoadDomainValueTest, ValidUtf8IsReadAsText) {
    EXPECT_EQ(L"caf\u00e9 \u0634", LoadDomainValue("caf\xc3\xa9 \xd8\xb4\r\n"));
}

TEST_F(WriteDomainFileTest, LinkAtTheNameIsReplacedNotWrittenThrough) {
    std::string strVictim = m_folder.File("victim");
    ASSERT_TRUE(testsupport::WriteWholeFile(strVictim, "precious"));
    // The domain name is made a link to a file outside the product folder. After the write, the
    // link must be gone and its target untouched.
    std::filesystem::create_symlink(strVictim, DomainPath());
    ASSERT_TRUE(Write(L"com_id"));
    EXPECT_EQ("precious", testsupport::ReadWholeFile(strVictim));
    EXPECT_FALSE(std::filesystem::is_symlink(DomainPath()));
    EXPECT_EQ("com_id", testsupport::ReadWholeFile(DomainPath()));
}

TEST_F(WriteDomainFileTest, MissingFolderFailsQuietly) {
    m_subFolder = "Not/There/";
    // The missing folder is not created; the call only reports failure.
    EXPECT_FALSE(Write(L"com_id"));
}

// A user's own folder as install path: the user may place links in it, root must not follow them.
class DomainInUserFolderTest : public ::testing::Test {
protected:
    // Owner given to the folders and links that play the user's part.
    static constexpr uid_t kNobody = 65534;
    void SetUp() override {
        // The sandbox root is made writable only by its owner, so no other user could have placed
        // links directly in it.
        chmod(m_folder.Path().c_str(), 0755);
        std::filesystem::create_directories(m_folder.File("home"));
        ASSERT_EQ(chown(m_folder.File("home").c_str(), kNobody, kNobody), 0);
        // There are two targets, one for each subfolder shape, so a write that wrongly follows a
        // link would land in one of them and be caught.
        std::filesystem::create_directories(m_folder.File("elsewhere/Norvane Vellumpod"));
        std::filesystem::create_directories(m_folder.File("elsewhere/Norvane/Norvane Vellumpod"));
    }
    bool Write(const std::string& strInstallPath, const std::string& strSubFolder) {
        return WriteDomainFile(L"com_id", platform::Utf8ToWide(strInstallPath), platform::Utf8ToWide(strSubFolder));
    }
    // A link made by the user, as the user would make it.
    void UserLink(const std::string& strTarget, const std::string& strLink) {
        std::filesystem::create_symlink(strTarget, strLink);
        // lchown changes the owner of the link itself, not of the folder it points to.
        ASSERT_EQ(lchown(strLink.c_str(), kNobody, kNobody), 0);
    }

    testsupport::CTempDir m_folder;
};

TEST_F(DomainInUserFolderTest, LinkAtAParentFolderIsNotFollowed) {
    struct Row {
        const char* name;
        std::string link;
        std::string installPath;
        std::string subFolder;
    } rows[] = {
        {"product folder is a link", "home/apps/Norvane", "home/apps/", "Norvane/Norvane Vellumpod/"},
        {"install folder is a link", "home/apps", "home/apps/", "Norvane/Norvane Vellumpod/"},
        {"link in the middle of the install path", "home/deep", "home/deep/", "Norvane Vellumpod/"},
    };
    // Each row rebuilds a user-owned home/apps and clears home/deep, then puts the user's link at
    // row.link. In the first row, home/apps/Norvane points elsewhere, so the product path would
    // resolve to elsewhere/Norvane Vellumpod. In the second row, the freshly made home/apps is
    // removed and replaced by the link, so the path would resolve to elsewhere/Norvane/Norvane
    // Vellumpod.
    for (const Row& row : rows) {
        std::filesystem::remove_all(m_folder.File("home/apps"));
        std::filesystem::remove_all(m_folder.File("home/deep"));
        std::filesystem::create_directories(m_folder.File("home/apps"));
        ASSERT_EQ(chown(m_folder.File("home/apps").c_str(), kNobody, kNobody), 0);
        std::filesystem::remove(m_folder.File(row.link));
        UserLink(m_folder.File("elsewhere"), m_folder.File(row.link));
        // Both the write result and the two possible targets are checked, so a write that reports
        // failure yet still followed the link is caught.
        EXPECT_FALSE(Write(m_folder.File(row.installPath), row.subFolder)) << row.name;
        EXPECT_FALSE(std::filesystem::exists(m_folder.File("elsewhere/Norvane Vellumpod/domain"))) << row.name;
        EXPECT_FALSE(std::filesystem::exists(m_folder.File("elsewhere/Norvane/Norvane Vellumpod/domain"))) << row.name;
    }
}

TEST_F(DomainInUserFolderTest, FolderOfTheUserWithoutLinksIsWritten) {
    // These folders are created by the test's own user inside the user's home and hold no links,
    // so the write goes ahead.
    std::filesystem::create_directories(m_folder.File("home/apps/Norvane/Norvane Vellumpod"));
    ASSERT_TRUE(Write(m_folder.File("home/apps/"), "Norvane/Norvane Vellumpod/"));
    EXPECT_EQ("com_id", testsupport::ReadWholeFile(m_folder.File("home/apps/Norvane/Norvane Vellumpod/domain")));
}

// A link that only root could have placed, such as a system's /opt pointing elsewhere, is kept.
TEST_F(DomainInUserFolderTest, LinkInAFolderOnlyRootMayWriteIsFollowed) {
    std::filesystem::create_directories(m_folder.File("system"));
    // Neither the folder nor the link is given to the user, so both keep the creating user's
    // ownership, and the write goes through the link.
    std::filesystem::create_symlink(m_folder.File("elsewhere"), m_folder.File("system/opt"));
    ASSERT_TRUE(Write(m_folder.File("system/opt/"), "Norvane Vellumpod/"));
    EXPECT_EQ("com_id", testsupport::ReadWholeFile(m_folder.File("elsewhere/Norvane Vellumpod/domain")));
}

}  // namespace
