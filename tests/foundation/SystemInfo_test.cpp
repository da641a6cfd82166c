/*
 * Checks the platform queries an installer relies on: locale names mapped to numeric language ids,
 * the choice among locale variables, free and required disk space, the work folder, version
 * records read from binaries, and machine facts. Locale tests clear LC_ALL, LC_MESSAGES and LANG
 * before and after each case so that one case's settings never reach the next. The disk-free test
 * mounts a sized tmpfs, so it needs root and fails its first assertion without it.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstdlib>

#include "common/SystemQueries.h"
#include "platform/SystemInfo.h"
#include "platform/Text.h"
#include "tests/support/Sandbox.h"

namespace {

struct LocaleCase {
    const char* szLocale;
    int nLanguageId;
};

class LanguageIdTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageIdTest, MapsLocaleToWindowsId) {
    EXPECT_EQ(platform::LanguageIdOfLocale(GetParam().szLocale), GetParam().nLanguageId);
}

// Besides exact locales, these cases pin down fallbacks. A bare language ("de") and an unknown
// region ("fr_XX") take the id of de_DE and fr_FR. A hyphen ("zh-TW") and lower case
// ("en_us.utf8") are accepted. C, POSIX, C.UTF-8, an unknown language and the empty string all
// give 0.
INSTANTIATE_TEST_SUITE_P(
    PackLanguagesAndMore, LanguageIdTest,
    ::testing::Values(LocaleCase{"ar_SA.UTF-8", 1025}, LocaleCase{"ar_EG.UTF-8", 3073}, LocaleCase{"zh_TW.UTF-8", 1028},
                      LocaleCase{"zh_CN.UTF-8", 2052}, LocaleCase{"nl_NL.UTF-8", 1043}, LocaleCase{"nl_BE", 2067},
                      LocaleCase{"en_US.UTF-8", 1033}, LocaleCase{"en_GB.UTF-8", 2057}, LocaleCase{"fr_FR.UTF-8", 1036},
                      LocaleCase{"fr_CA", 3084}, LocaleCase{"de_DE.UTF-8", 1031}, LocaleCase{"de_AT@euro", 3079},
                      LocaleCase{"pl_PL.UTF-8", 1045}, LocaleCase{"pt_BR.UTF-8", 1046}, LocaleCase{"pt_PT.UTF-8", 2070},
                      LocaleCase{"es_ES.UTF-8", 3082}, LocaleCase{"es_MX.UTF-8", 2058}, LocaleCase{"sv_SE.UTF-8", 1053},
                      LocaleCase{"en_JM.UTF-8", 8201}, LocaleCase{"es_HN.UTF-8", 18442}, LocaleCase{"fr_MC.UTF-8", 6156},
                      LocaleCase{"zh_MO.UTF-8", 5124}, LocaleCase{"sv_FI.UTF-8", 2077},
                      LocaleCase{"de", 1031}, LocaleCase{"fr_XX.UTF-8", 1036}, LocaleCase{"zh-TW", 1028},
                      LocaleCase{"en_us.utf8", 1033}, LocaleCase{"C", 0}, LocaleCase{"POSIX", 0},
                      LocaleCase{"C.UTF-8", 0}, LocaleCase{"xx_YY", 0}, LocaleCase{"", 0}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes '_'; "ar_SA.UTF-8" becomes "ar_SA_UTF_8", and the empty locale, which would give
        // an empty name, is called "empty".
        std::string name = info.param.szLocale;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name.empty() ? std::string("empty") : name;
    });

class LocaleEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
    }
    void TearDown() override { SetUp(); }
};

// With no variable set the answer is 1033. Each more specific variable then overrides the ones set
// before it. The last step shows that LC_ALL=C does not fall through to LC_MESSAGES (which would
// give 1045). It gives 1033, the same as having nothing set.
TEST_F(LocaleEnvironmentTest, LcAllThenLcMessagesThenLang) {
    EXPECT_EQ(GetUILanguageCode(), L"1033");
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(GetUILanguageCode(), L"1031");
    setenv("LC_MESSAGES", "pl_PL.UTF-8", 1);
    EXPECT_EQ(GetUILanguageCode(), L"1045");
    setenv("LC_ALL", "ar_SA.UTF-8", 1);
    EXPECT_EQ(GetUILanguageCode(), L"1025");
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(GetUILanguageCode(), L"1033");
}

TEST(DiskFree, CountsAllFreeBytesOfTheNearestExistingFolder) {
    testsupport::CTempDir temp;
    // The mount size 5368709120 bytes is 5 × 1024 × 1024 × 1024, so the folder reports exactly
    // 5120 MB free whatever the host disk holds.
    ASSERT_EQ(mount("tmpfs", temp.Path().c_str(), "tmpfs", 0, "size=5368709120"), 0) << "needs root";
    std::int64_t freeMB = -1;
    EXPECT_TRUE(GetDiskFreeSizeMB(platform::Utf8ToWide(temp.Path()), freeMB));
    EXPECT_EQ(freeMB, 5120);
    freeMB = -1;
    // A path whose lower folders do not exist yet must report the free space of its nearest
    // existing ancestor, here the mounted folder.
    EXPECT_TRUE(GetDiskFreeSizeMB(platform::Utf8ToWide(temp.Path() + "/not/yet/made"), freeMB));
    EXPECT_EQ(freeMB, 5120);
    umount(temp.Path().c_str());
}

TEST(DiskFree, RequiredSpaceHoldsSetupsOfManyGigabytes) {
    // The answer is three times the setup size in whole megabytes, truncated. For example, 150 MB
    // gives 450, and one byte under 1 MB gives 0. 3 GB gives 3072 × 3 = 9216, and 5 TB gives
    // 5242880 × 3 = 15728640, so sizes past 32 bits must not overflow.
    EXPECT_EQ(RequiredFreeSizeMB(157286400), 450);
    EXPECT_EQ(RequiredFreeSizeMB((1LL << 20) - 1), 0);
    EXPECT_EQ(RequiredFreeSizeMB(3LL << 30), 9216);
    EXPECT_EQ(RequiredFreeSizeMB(5LL << 40), 15728640);
}

TEST(WorkFolder, IsUnderProgramFilesNamedAfterTheExecutable) {
    EXPECT_EQ(GetProgramFilesFolder(), L"/opt/");
    EXPECT_EQ(GetWorkFolder(), L"/opt/norvane_down/" + GetBaseNameOfPath(GetModulePath()) + L"/");
    // The base name is that of this test binary, so the folder depends on the executable's own
    // name.
    EXPECT_EQ(GetWorkFolder(), L"/opt/norvane_down/foundation_sysinfo_test/");
}

TEST(FileVersion, ReadsTheRecordCompiledIntoTheInstaller) {
    EXPECT_EQ(GetFileVersionText(platform::Utf8ToWide(testsupport::BinaryPath("norvane-web-setup"))), L"1.0.0.1");
}

TEST(FileVersion, FilesWithoutRecordAnswerEmpty) {
    testsupport::CTempDir temp;
    testsupport::WriteWholeFile(temp.File("garbage"), std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(200, '\xff'));
    testsupport::WriteWholeFile(temp.File("short"), "\x7f" "EL");
    // The cases are a system executable, a file with a seven-byte header followed by 200 filler
    // bytes, a three-byte file, a missing path and a folder. Each must give an empty text rather
    // than fail.
    for (const std::string& path : {std::string("/bin/sh"), temp.File("garbage"), temp.File("short"),
                                    std::string("/no/such/file"), temp.Path()}) {
        EXPECT_EQ(GetFileVersionText(platform::Utf8ToWide(path)), L"") << path;
    }
}

TEST(Machine, AnswersProductNameAnd64Bit) {
    EXPECT_FALSE(GetWindowsProductName().empty());
    EXPECT_EQ(IsWindows64Bit(), platform::MachineArchitecture() == "x86_64");
}

}  // namespace
