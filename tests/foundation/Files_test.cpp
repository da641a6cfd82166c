/*
 * Checks the file helpers against real files in a fresh temporary folder per test. ReadWholeFile
 * is tried with a byte limit, on a missing path, on a folder and on a named pipe.
 * CFileWriter::CreatePrivate is tried with positioned writes and with a missing parent folder, and
 * JoinPath with its separator cases. The table-driven cases run as gtest parameters named after
 * each case's own name field.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/FileWriter.h"
#include "platform/Path.h"
#include "tests/support/Sandbox.h"

namespace {

using testsupport::CTempDir;
using testsupport::WriteWholeFile;

// This is the byte limit for ReadWholeFile: 8 bytes are read whole, while 9 bytes give
// kWholeFileTooLarge.
constexpr std::size_t kLimit = 8;

struct WholeFileCase {
    const char* szName;
    const char* szContents;  // null: the path names nothing
    platform::EWholeFileRead eExpected;
};

// gtest accepts only letters, digits and underscores in parameter names, hence names like
// exactly_the_limit.
std::string CaseName(const ::testing::TestParamInfo<WholeFileCase>& info) { return info.param.szName; }

class ReadWholeFileTest : public ::testing::TestWithParam<WholeFileCase> {};

TEST_P(ReadWholeFileTest, ReadsWithinTheLimit) {
    CTempDir dir;
    const std::string strPath = dir.File("file");
    if (GetParam().szContents) {
        ASSERT_TRUE(WriteWholeFile(strPath, GetParam().szContents));
    }
    // The vector is filled beforehand to show that the read replaces earlier contents: a read case
    // ends with exactly the file's bytes, and any other result ends with an empty vector.
    std::vector<std::uint8_t> bytes = {1, 2, 3};
    EXPECT_EQ(platform::ReadWholeFile(strPath, kLimit, bytes), GetParam().eExpected);
    // The contents are turned into a string only for read cases, and every read case has non-null
    // contents.
    const std::string strExpected =
        GetParam().eExpected == platform::kWholeFileRead ? std::string(GetParam().szContents) : std::string();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), strExpected);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadWholeFileTest,
                         ::testing::Values(WholeFileCase{"missing", nullptr, platform::kWholeFileNotOpened},
                                           WholeFileCase{"empty", "", platform::kWholeFileRead},
                                           WholeFileCase{"short", "abc", platform::kWholeFileRead},
                                           WholeFileCase{"exactly_the_limit", "12345678", platform::kWholeFileRead},
                                           WholeFileCase{"one_past_the_limit", "123456789",
                                                         platform::kWholeFileTooLarge}),
                         CaseName);

TEST(ReadWholeFile, RefusesAFolder) {
    CTempDir dir;
    std::string bytes;
    EXPECT_EQ(platform::ReadWholeFile(dir.Path(), kLimit, bytes), platform::kWholeFileNotOpened);
}

TEST(ReadWholeFile, DoesNotWaitForAPipeInAFilesPlace) {
    CTempDir dir;
    const std::string strPath = dir.File("pipe");
    ASSERT_EQ(mkfifo(strPath.c_str(), 0600), 0);
    std::string bytes;
    // Opening a pipe that has no writer for reading would normally block; the helper must instead
    // return at once with kWholeFileRead and nothing read.
    EXPECT_EQ(platform::ReadWholeFile(strPath, kLimit, bytes), platform::kWholeFileRead);
    EXPECT_TRUE(bytes.empty());
}

TEST(FileWriter, WritesRangesInAnyOrder) {
    CTempDir dir;
    const std::string strPath = dir.File("ranges");
    ASSERT_TRUE(WriteWholeFile(strPath, "old contents are dropped"));
    unsigned long nError = 0;
    {
        auto pWriter = platform::CFileWriter::CreatePrivate(strPath, nError);
        ASSERT_NE(pWriter, nullptr);
        // Writing at offset 5 first leaves a gap that the later write at 0 fills, giving
        // helloworld.
        EXPECT_TRUE(pWriter->WriteAt(5, "world", 5, nError));
        EXPECT_TRUE(pWriter->WriteAt(0, "hello", 5, nError));
    }
    EXPECT_EQ(testsupport::ReadWholeFile(strPath), "helloworld");
}

TEST(FileWriter, ReportsTheSystemCodeWhenTheFolderIsMissing) {
    CTempDir dir;
    unsigned long nError = 0;
    // The parent folder is absent, so creation yields a null writer and leaves a nonzero system
    // code in nError.
    EXPECT_EQ(platform::CFileWriter::CreatePrivate(dir.File("missing/file"), nError), nullptr);
    EXPECT_NE(nError, 0u);
}

struct JoinCase {
    const char* szName;
    const wchar_t* szFolder;
    const wchar_t* szName2;
    const wchar_t* szExpected;
};

class JoinPathTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathTest, PutsOneSeparatorBetween) {
    EXPECT_EQ(platform::JoinPath(GetParam().szFolder, GetParam().szName2), GetParam().szExpected);
}

// Exactly one separator goes between the parts: a folder that ends in one, or is the root, adds
// none, and an empty folder yields the name alone.
INSTANTIATE_TEST_SUITE_P(Files, JoinPathTest,
                         ::testing::Values(JoinCase{"plain", L"/opt", L"x", L"/opt/x"},
                                           JoinCase{"folder_with_separator", L"/opt/", L"x", L"/opt/x"},
                                           JoinCase{"root", L"/", L"x", L"/x"},
                                           JoinCase{"no_folder", L"", L"x", L"x"}),
                         [](const ::testing::TestParamInfo<JoinCase>& info) { return info.param.szName; });

}  // namespace
