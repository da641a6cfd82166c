// The back ends that a program loads on first use: nothing of them is in memory before, they
// work like the linked ones once loaded, and the settings store leaves memory again after its
// last use. Each check of what is mapped runs in a fresh process of its own.
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/HttpTransfer.h"
#include "platform/SettingsStore.h"
#include "platform/Sha256.h"

namespace {

const char* const kNetworkLibraries[] = {"libcurl.so", "libcpp-httplib.so", "libssl.so", "libcrypto.so",
                                         "libgnutls.so", "memfd:norvane-network"};
const char* const kSettingsLibraries[] = {"libsqlite3.so", "memfd:norvane-settings"};
const wchar_t* const kKey = L"SOFTWARE\\Norvane\\OnDemandTest";

bool IsMapped(const std::string& strName) {
    std::ifstream maps("/proc/self/maps");
    for (std::string strLine; std::getline(maps, strLine);) {
        if (strLine.find(strName) != std::string::npos) return true;
    }
    return false;
}

template <std::size_t N>
std::string FirstMapped(const char* const (&names)[N]) {
    for (const char* pszName : names) {
        if (IsMapped(pszName)) return pszName;
    }
    return "";
}

// Makes the system refuse memory files to this process, as a system does that forbids running
// code from them.
bool RefuseMemoryFiles() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_memfd_create, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof(filter) / sizeof(filter[0])), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

class OnDemandTest : public ::testing::Test {
protected:
    // Death-test children start the program anew, so each sees a process that loaded nothing.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Exits with 0 when every step holds, else with the number of the first step that failed.
#define STEP(n, condition) \
    if (!(condition)) _exit(n)

TEST_F(OnDemandTest, SettingsStoreLoadsForItsUseAndLeavesMemoryAfterwards) {
    EXPECT_EXIT(
        {
            STEP(1, FirstMapped(kSettingsLibraries).empty());
            {
                platform::CSettingsStore store;
                STEP(2, store.WriteString(platform::kHiveLocalMachine, kKey, L"Colour", L"blue"));
                STEP(3, IsMapped("libsqlite3.so"));
            }
            STEP(4, FirstMapped(kSettingsLibraries).empty());
            std::wstring value;
            platform::CSettingsStore store;
            STEP(5, store.ReadString(platform::kHiveLocalMachine, kKey, L"Colour", value) && value == L"blue");
            STEP(6, FirstMapped(kNetworkLibraries).empty());
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(OnDemandTest, NetworkLoadsAtFirstUseAndServesBothLibraries) {
    EXPECT_EXIT(
        {
            STEP(1, FirstMapped(kNetworkLibraries).empty());
            platform::CSha256 hash;
            STEP(2, hash.IsReady());
            hash.Update("abc", 3);
            STEP(3, hash.FinishHex() == "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
            STEP(4, IsMapped("libcrypto.so") && IsMapped("libcurl.so"));
            STEP(5, platform::CreateCurlTransfer(false) != nullptr);
            STEP(6, platform::CreateHttplibTransfer(false) != nullptr);
            STEP(7, FirstMapped(kSettingsLibraries).empty());
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(OnDemandTest, WithoutMemoryFilesTheModulesLoadFromUnnamedFiles) {
    EXPECT_EXIT(
        {
            STEP(1, RefuseMemoryFiles());
            {
                platform::CSettingsStore store;
                STEP(2, store.WriteString(platform::kHiveLocalMachine, kKey, L"Colour", L"green"));
                STEP(3, IsMapped("libsqlite3.so") && IsMapped("tmp/#") && !IsMapped("memfd:"));
            }
            STEP(4, !IsMapped("libsqlite3.so"));
            platform::CSha256 hash;
            STEP(5, hash.IsReady());
            STEP(6, platform::CreateCurlTransfer(false) != nullptr);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A refused connection comes back with each library's own code and text, through the module.
TEST_F(OnDemandTest, FailuresKeepTheirLibrarysCodeAndText) {
    struct Case {
        const char* pszLibrary;
        std::unique_ptr<platform::IHttpTransfer> (*pfnCreate)(bool);
        std::string (*pfnText)(unsigned long);
    };
    for (const Case& c : {Case{"curl", platform::CreateCurlTransfer, platform::CurlErrorText},
                          Case{"httplib", platform::CreateHttplibTransfer, platform::HttplibErrorText}}) {
        SCOPED_TRACE(c.pszLibrary);
        std::unique_ptr<platform::IHttpTransfer> transfer = c.pfnCreate(false);
        ASSERT_NE(transfer, nullptr);
        ASSERT_TRUE(transfer->Connect("127.0.0.1", 1, false));
        ASSERT_TRUE(transfer->OpenRequest("GET", "nothing"));
        EXPECT_FALSE(transfer->Send() && transfer->ReceiveResponse());
        EXPECT_NE(transfer->LastError(), 0u);
        const std::string strText = c.pfnText(transfer->LastError());
        EXPECT_FALSE(strText.empty());
        EXPECT_EQ(strText.find("could not be loaded"), std::string::npos) << strText;
    }
}

TEST_F(OnDemandTest, ConnectionOptionsLiveInTheLoadedModule) {
    unsigned long nValue = 99;
    ASSERT_TRUE(platform::SetHttpOption(platform::kHttpOptionMaxConnsPerServer, 7));
    ASSERT_TRUE(platform::QueryHttpOption(platform::kHttpOptionMaxConnsPerServer, nValue));
    EXPECT_EQ(nValue, 7u);
    EXPECT_FALSE(platform::QueryHttpOption(12345, nValue));
    EXPECT_TRUE(platform::SetHttpOption(platform::kHttpOptionMaxConnsPerServer, 0));
}

// Stores opened and closed on many threads at once load and unload the module over and over;
// each keeps working, and every thread sees every value.
TEST_F(OnDemandTest, StoresOnManyThreadsShareTheLoadsAndUnloads) {
    {
        platform::CSettingsStore store;
        ASSERT_TRUE(store.WriteString(platform::kHiveLocalMachine, kKey, L"Shared", L"yes"));
    }
    constexpr int kThreads = 6;
    constexpr int kRounds = 40;
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < kRounds; ++i) {
                platform::CSettingsStore store;
                std::wstring value;
                if (!store.ReadString(platform::kHiveLocalMachine, kKey, L"Shared", value) || value != L"yes") {
                    ++failures[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
