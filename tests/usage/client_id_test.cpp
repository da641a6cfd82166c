/*
 * Tests the per-machine client id that UsageReporter keeps in the settings store, along with the
 * id formatter and the store itself. The fixture wipes the store's folder before and after each
 * test, so every case starts as a machine that has never run. HasClientIdForm checks the generated
 * shape, and StoredId reads the persisted value through a separate store object. The cases cover
 * first and later runs, a key without a value, a value written earlier, concurrent first runs, an
 * unusable store, key and name matching, and the mode of the file the store creates.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "common/UsageReporter.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "tests/support/Sandbox.h"

namespace {

const wchar_t* const kClientKey = L"SOFTWARE\\WOW6432Node\\Norvane\\NorvaneDown";

class ClientIdTest : public ::testing::Test {
protected:
    // Removing the whole folder that holds the default store file, not only the file, also clears
    // a plain file that a test has put in the folder's place; the error code absorbs the case
    // where nothing is there.
    void SetUp() override {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(platform::CSettingsStore::DefaultPath()).parent_path(), ec);
    }
    void TearDown() override { SetUp(); }

    // Groups of 8-4-4-4-12 hexadecimal digits, the third in lower case, the others in upper case.
    static bool HasClientIdForm(const std::wstring& id) {
        const std::wstring upper = L"0123456789ABCDEF";
        const std::wstring lower = L"0123456789abcdef";
        // Example: "0A1B2C3D-0001-00ff-0A0B-0C0D0E0F1011" is 36 long, has dashes at 8, 13, 18 and
        // 23, and holds "00ff" at positions 14 to 17, so it passes; the same id with "00FF" fails.
        if (id.size() != 36) return false;
        for (std::size_t i = 0; i < id.size(); ++i) {
            if (i == 8 || i == 13 || i == 18 || i == 23) {
                if (id[i] != L'-') return false;
            } else if ((i > 13 && i < 18 ? lower : upper).find(id[i]) == std::wstring::npos) {
                return false;
            }
        }
        return true;
    }
    // Opens its own store rather than asking the reporter, so the tests compare against what was
    // actually persisted under the GUID value.
    static std::wstring StoredId() {
        platform::CSettingsStore store;
        std::wstring value;
        store.ReadString(platform::kHiveLocalMachine, kClientKey, L"GUID", value);
        return value;
    }

    UsageReporter m_reporter;
};

TEST_F(ClientIdTest, FirstRunCreatesTheIdAndLaterRunsReadItBack) {
    std::wstring first = m_reporter.GetClientId();
    ASSERT_TRUE(HasClientIdForm(first)) << platform::WideToUtf8(first);
    EXPECT_EQ(first, StoredId());
    UsageReporter laterRun;
    // A second reporter stands for a later run of the installer: it must find the stored id rather
    // than make a new one.
    EXPECT_EQ(first, laterRun.GetClientId());
    EXPECT_EQ(first, m_reporter.GetClientId());
}

TEST_F(ClientIdTest, ParentKeyIsCreatedToo) {
    m_reporter.GetClientId();
    platform::CSettingsStore store;
    EXPECT_TRUE(store.KeyExists(platform::kHiveLocalMachine, L"SOFTWARE\\WOW6432Node\\Norvane"));
    EXPECT_TRUE(store.KeyExists(platform::kHiveLocalMachine, kClientKey));
}

TEST_F(ClientIdTest, KeyWithoutValueGetsANewStoredId) {
    platform::CSettingsStore store;
    bool bCreated = false;
    ASSERT_TRUE(store.CreateKey(platform::kHiveLocalMachine, kClientKey, bCreated));
    ASSERT_TRUE(bCreated);
    std::wstring id = m_reporter.GetClientId();
    ASSERT_TRUE(HasClientIdForm(id));
    EXPECT_EQ(id, StoredId());
    EXPECT_EQ(id, m_reporter.GetClientId());
}

TEST_F(ClientIdTest, StoredValueIsUsedAsItIs) {
    platform::CSettingsStore store;
    ASSERT_TRUE(store.WriteString(platform::kHiveLocalMachine, kClientKey, L"GUID", L"stored-by-an-earlier-run"));
    EXPECT_EQ(L"stored-by-an-earlier-run", m_reporter.GetClientId());
}

// Installers started at the same moment on a fresh machine, each with its own connection. The
// race is narrow, so it is run many times; every round must end with one id for all.
TEST_F(ClientIdTest, ConcurrentFirstRunsAgreeOnOneStoredId) {
    // Up to 400 rounds of 8 simultaneous first runs; the loop stops at the first round whose ids
    // disagree.
    constexpr int kRuns = 8;
    constexpr int kRounds = 400;
    int nSplitRounds = 0;
    for (int nRound = 0; nRound < kRounds && nSplitRounds == 0; ++nRound) {
        SetUp();
        std::atomic<int> nReady{0};
        std::vector<std::wstring> ids(kRuns);
        std::vector<std::thread> runs;
        for (int i = 0; i < kRuns; ++i) {
            runs.emplace_back([&nReady, &ids, i] {
                // Spin barrier: each thread counts itself in and yields until all 8 have arrived,
                // so the GetClientId calls start as close together as the scheduler allows.
                ++nReady;
                while (nReady.load() < kRuns) std::this_thread::yield();
                UsageReporter reporter;
                // Each thread writes only its own slot, so the vector needs no lock, and the joins
                // below make the writes visible.
                ids[static_cast<std::size_t>(i)] = reporter.GetClientId();
            });
        }
        for (std::thread& run : runs) run.join();
        std::wstring stored = StoredId();
        ASSERT_TRUE(HasClientIdForm(stored)) << "round " << nRound;
        for (const std::wstring& id : ids) {
            if (id != stored) {
                ++nSplitRounds;
                break;
            }
        }
    }
    EXPECT_EQ(0, nSplitRounds);
}

TEST_F(ClientIdTest, UnusableStoreGivesAnEmptyId) {
    // A plain file where the store's folder belongs.
    std::filesystem::path folder = std::filesystem::path(platform::CSettingsStore::DefaultPath()).parent_path();
    std::filesystem::create_directories(folder.parent_path());
    // The store cannot make its folder where a file already stands, so GetClientId has to give up
    // and return an empty id.
    FILE* pFile = std::fopen(folder.c_str(), "w");
    ASSERT_NE(nullptr, pFile);
    std::fclose(pFile);
    EXPECT_EQ(L"", m_reporter.GetClientId());
    std::filesystem::remove(folder);
}

TEST(FormatClientIdTest, ThirdGroupInLowerCase) {
    const std::uint8_t data4[8] = {0xAB, 0xCD, 0x01, 0x23, 0x45, 0x67, 0x89, 0xEF};
    // Worked case below: 0xA pads to 0000000A, 0xB to 000B, and 0xC to 000c in lower case; data4's
    // first two bytes form the fourth group and the other six form the last.
    EXPECT_EQ(L"DEADBEEF-ABCD-abcd-ABCD-0123456789EF", FormatClientId(0xDEADBEEF, 0xABCD, 0xABCD, data4));
    const std::uint8_t zeros[8] = {};
    EXPECT_EQ(L"0000000A-000B-000c-0000-000000000000", FormatClientId(0xA, 0xB, 0xC, zeros));
}

TEST(SettingsStoreTest, KeysAndNamesIgnoreCaseAndSeparatorsAreNormalised) {
    platform::CSettingsStore store;
    ASSERT_TRUE(store.WriteString(platform::kHiveLocalMachine, L"Software\\Norvane\\", L"Name", L"v\u00e9"));
    std::wstring value;
    // The trailing separator written above and the doubled one here both normalise to the same
    // key, and names match regardless of case.
    EXPECT_TRUE(store.ReadString(platform::kHiveLocalMachine, L"SOFTWARE\\\\norvane", L"NAME", value));
    EXPECT_EQ(L"v\u00e9", value);
    EXPECT_FALSE(store.ReadString(platform::kHiveLocalMachine, L"SOFTWARE\\norvane", L"Other", value));
    EXPECT_FALSE(store.ReadString(platform::kHiveLocalMachine, L"SOFTWARE\\Missing", L"Name", value));
    // Starting at true proves that CreateKey writes false for a key that already exists.
    bool bCreated = true;
    EXPECT_TRUE(store.CreateKey(platform::kHiveLocalMachine, L"software\\NORVANE", bCreated));
    EXPECT_FALSE(bCreated);
    std::filesystem::remove(platform::CSettingsStore::DefaultPath());
}

TEST(SettingsStoreTest, MissingStoreReadsNothingAndCreatesNothing) {
    std::filesystem::remove(platform::CSettingsStore::DefaultPath());
    platform::CSettingsStore store;
    std::wstring value;
    EXPECT_FALSE(store.ReadString(platform::kHiveLocalMachine, L"SOFTWARE", L"x", value));
    EXPECT_FALSE(store.KeyExists(platform::kHiveLocalMachine, L"SOFTWARE"));
    EXPECT_FALSE(std::filesystem::exists(platform::CSettingsStore::DefaultPath()));
}

// The process fixes its mask once at start; the store neither widens nor switches it, since a
// switch is seen by every other thread that creates a file meanwhile.
TEST(SettingsStoreTest, StoreFollowsTheProcessMaskAndLeavesItAlone) {
    testsupport::CTempDir folder;
    // umask returns the previous mask, so restoring it below also reports whether the store
    // changed the mask in the meantime.
    const mode_t nOldMask = umask(077);
    {
        platform::CSettingsStore store(folder.File("machine/settings.db"));
        EXPECT_TRUE(store.WriteString(platform::kHiveLocalMachine, L"SOFTWARE\\Norvane", L"GUID", L"x"));
    }
    const mode_t nMaskAfter = umask(nOldMask);
    EXPECT_EQ(nMaskAfter, 077u);
    struct stat info {};
    ASSERT_EQ(stat(folder.File("machine/settings.db").c_str(), &info), 0);
    // A 077 mask strips every group and other bit, so the created file must end at 0600, owner
    // read and write only.
    EXPECT_EQ(info.st_mode & 07777, 0600u) << std::oct << info.st_mode;
}

}  // namespace
