#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "common/LanguageManager.h"
#include "common/UsageReporter.h"
#include "common/UsageSettings.h"
#include "log/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

const wchar_t* const kClientKey = L"SOFTWARE\\WOW6432Node\\Norvane\\NorvaneDown";

// The log opens once per process, so this executable opens it in a folder of its own first.
class LogInTempFolder : public ::testing::Environment {
public:
    void SetUp() override {
        s_pDir = new testsupport::CTempDir();
        // The log file name and folder are fixed here, before any test writes a record; later
        // tests read the log back through Text.
        InitLog(L"usage.log", platform::Utf8ToWide(s_pDir->Path()).c_str());
    }
    void TearDown() override {
        delete s_pDir;
        s_pDir = nullptr;
    }
    // Returns the whole log so far; tests take only the part past the length they saw before, so
    // only new records count.
    static std::string Text() { return testsupport::ReadWholeFile(s_pDir->File("usage.log")); }

private:
    static testsupport::CTempDir* s_pDir;
};
testsupport::CTempDir* LogInTempFolder::s_pDir = nullptr;
[[maybe_unused]] const ::testing::Environment* const kLogEnvironment =
    ::testing::AddGlobalTestEnvironment(new LogInTempFolder);

int CountOf(const std::string& strText, const std::string& strPart) {
    int nCount = 0;
    // The next search starts one past the last match, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (std::size_t nAt = strText.find(strPart); nAt != std::string::npos; nAt = strText.find(strPart, nAt + 1)) {
        ++nCount;
    }
    return nCount;
}

// A bare TCP listener on 127.0.0.2, away from the TIME_WAIT leftovers of the other suites'
// servers on 127.0.0.1: any connection attempt, even one that never sends a byte, waits in
// its queue.
class CConnectionWatch {
public:
    explicit CConnectionWatch(int nPort) {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(nPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1);
        int nOn = 1;
        // SO_REUSEADDR before bind lets the port be taken again while connections from an earlier
        // listener linger.
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof(nOn));
        // Backlog of 8; the watch never accepts, so a connection stays queued and keeps the socket
        // readable.
        m_bListening = bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && listen(m_fd, 8) == 0;
    }
    ~CConnectionWatch() { close(m_fd); }
    bool Listening() const { return m_bListening; }
    bool SawConnection() const {
        pollfd entry{m_fd, POLLIN, 0};
        // A zero timeout makes this a snapshot: a listening socket polls readable when a
        // connection waits in its queue.
        return poll(&entry, 1, 0) > 0;
    }

private:
    int m_fd = -1;
    bool m_bListening = false;
};

class UsageSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv(kUsageSwitchOffVariable);
        // Every test starts and ends with no environment override and the stored switch on, so
        // rows cannot leak into each other.
        SetStoreSwitch(L"1");
    }
    void TearDown() override {
        unsetenv(kUsageSwitchOffVariable);
        SetStoreSwitch(L"1");
    }
    static void SetStoreSwitch(const wchar_t* value) {
        platform::CSettingsStore store;
        ASSERT_TRUE(store.WriteString(platform::kHiveLocalMachine, kClientKey, kUsageSwitchValueName, value));
    }
    // Settings that would reach a collector on this machine in both forms.
    static UsageSettings LocalSettings(bool bCurrentProtocol) {
        UsageSettings settings;
        settings.strHost = L"127.0.0.2";
        settings.strTrackingId = L"UA-1-1";
        if (bCurrentProtocol) {
            settings.strMeasurementId = L"G-1";
            settings.strApiSecret = L"s";
        }
        return settings;
    }
    // Sends every event every way the window can, then answers whether anything connected.
    static bool AnyConnectionFor(UsageReporter& reporter) {
        // Listens on 443 and 80 of the local settings' host, the ports that either scheme would
        // reach.
        CConnectionWatch https(443);
        CConnectionWatch http(80);
        EXPECT_TRUE(https.Listening() && http.Listening());
        EXPECT_FALSE(reporter.SendStartInstall());
        EXPECT_FALSE(reporter.SendDownloaderInstalled());
        EXPECT_FALSE(reporter.SendInstalledSucceed());
        auto* task = new UsageEventTask{false, &reporter, kUsageInstalledSucceed};
        // Also runs the event-thread body directly on this thread.
        SendUsageEventThread(task);
        // Once off, a target set later changes nothing either.
        reporter.SetTarget(L"127.0.0.2", L"collect?v=1");
        EXPECT_FALSE(reporter.SendStartInstall());
        reporter.SetCollectTarget(L"127.0.0.2", L"G-1", L"s", L"c", L"P");
        EXPECT_FALSE(reporter.SendDownloaderInstalled());
        // Checked before the watches close on return.
        return https.SawConnection() || http.SawConnection();
    }
};

// The watch itself: without a switch the same hit does reach it.
TEST_F(UsageSwitchTest, WithoutASwitchEventsWouldConnect) {
    UsageReporter reporter;
    ASSERT_TRUE(ConfigureUsageReporter(reporter, LocalSettings(false), L"P"));
    auto watch = std::make_unique<CConnectionWatch>(443);
    ASSERT_TRUE(watch->Listening());
    // The send runs on its own thread because it waits on a connection that the watch never
    // accepts.
    std::thread sender([&reporter] { reporter.SendDownloaderInstalled(); });
    // Polls every 10 ms, up to 1000 times, which is 10 seconds in all.
    for (int nWait = 0; nWait < 1000 && !watch->SawConnection(); ++nWait) usleep(10000);
    EXPECT_TRUE(watch->SawConnection());
    // Closing the listener resets the waiting connection, which ends the hit at once.
    watch.reset();
    sender.join();
}

TEST_F(UsageSwitchTest, SwitchedOffMakesNoConnectionAndSaysSoOnce) {
    struct Row {
        const char* name;
        const char* variable;     // null: not set
        const wchar_t* stored;    // the store's UsageEvents value
        const char* record;
    } rows[] = {
        {"variable", "1", L"1", "usage events switched off by the environment variable NORVANE_NO_USAGE_EVENTS"},
        {"variable with any text", "yes", L"1", "usage events switched off by the environment variable"},
        {"store value", nullptr, L"0", "usage events switched off by the setting UsageEvents=0"},
        {"variable \"0\" leaves it to the store", "0", L"0", "usage events switched off by the setting UsageEvents=0"},
    };
    // Each row runs for both protocols. A set variable other than "0" wins over the store, while
    // "0" hands the decision to the stored UsageEvents value.
    for (const Row& row : rows) {
        for (bool bCurrentProtocol : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (bCurrentProtocol ? ", current protocol" : ", version 1"));
            if (row.variable) setenv(kUsageSwitchOffVariable, row.variable, 1);
            else unsetenv(kUsageSwitchOffVariable);
            SetStoreSwitch(row.stored);
            std::string strBefore = LogInTempFolder::Text();

            UsageReporter reporter;
            EXPECT_FALSE(ConfigureUsageReporter(reporter, LocalSettings(bCurrentProtocol), L"P"));
            EXPECT_FALSE(AnyConnectionFor(reporter));
            std::string strNew = LogInTempFolder::Text().substr(strBefore.size());
            // Many sends are tried, yet exactly one switched-off record must appear, and it must
            // name the row's cause.
            EXPECT_EQ(1, CountOf(strNew, row.record)) << strNew;
            EXPECT_EQ(1, CountOf(strNew, "usage events switched off")) << strNew;
        }
    }
}

TEST_F(UsageSwitchTest, SwitchCause) {
    // An empty variable and "0" both leave events on, and so does a stored value other than "0",
    // such as "off"; only the stored "0" gives a cause, and an empty cause means events stay on.
    EXPECT_EQ(L"", UsageSwitchOffCause());
    setenv(kUsageSwitchOffVariable, "", 1);
    EXPECT_EQ(L"", UsageSwitchOffCause());
    setenv(kUsageSwitchOffVariable, "0", 1);
    EXPECT_EQ(L"", UsageSwitchOffCause());
    SetStoreSwitch(L"off");
    EXPECT_EQ(L"", UsageSwitchOffCause());
    SetStoreSwitch(L"0");
    EXPECT_EQ(L"the setting UsageEvents=0", UsageSwitchOffCause());
}

TEST_F(UsageSwitchTest, HalfACurrentPropertyKeepsEventsOffWithARecord) {
    struct Row {
        const char* name;
        const wchar_t* measurementId;
        const wchar_t* apiSecret;
        const char* record;
    } rows[] = {
        {"id without secret", L"G-1", L"",
         "ERR:the product pack names STR_GA_MEASUREMENT_ID without STR_GA_API_SECRET: no usage event is sent"},
        {"secret without id", L"", L"s&t",
         "ERR:the product pack names STR_GA_API_SECRET without STR_GA_MEASUREMENT_ID: no usage event is sent"},
    };
    for (const Row& row : rows) {
        UsageSettings settings = LocalSettings(false);
        settings.strMeasurementId = row.measurementId;
        settings.strApiSecret = row.apiSecret;
        std::string strBefore = LogInTempFolder::Text();
        UsageReporter reporter;
        // A measurement id without its secret, or a secret without its id, turns events off
        // altogether instead of falling back to version 1, with one error record naming the
        // missing key.
        EXPECT_FALSE(ConfigureUsageReporter(reporter, settings, L"P")) << row.name;
        EXPECT_FALSE(AnyConnectionFor(reporter)) << row.name;
        EXPECT_EQ(1, CountOf(LogInTempFolder::Text().substr(strBefore.size()), row.record)) << row.name;
    }
}

void WriteUtf16(const std::string& strPath, const std::wstring& strText) {
    fs::create_directories(fs::path(strPath).parent_path());
    // The pack files are UTF-16 little-endian text with a byte-order mark in front.
    ASSERT_TRUE(testsupport::WriteWholeFile(strPath, "\xFF\xFE" + platform::WideToUtf16Le(strText)));
}

TEST(UsageSettingsTest, ReadFromTheProductPack) {
    struct Row {
        const char* name;
        const wchar_t* section;
        UsageSettings expected;
    } rows[] = {
        {"nothing named: today's collector and property", L"[PRODUCT]\r\nSTR_GA_TTTLE=P\r\n",
         {kAnalyticsHost, kAnalyticsTrackingId, L"", L""}},
        {"empty values count as missing", L"[PRODUCT]\r\nSTR_GA_HOST=\r\nSTR_GA_TRACKING_ID=\r\n",
         {kAnalyticsHost, kAnalyticsTrackingId, L"", L""}},
        {"version-1 property of the maker's", L"[PRODUCT]\r\nSTR_GA_HOST=stats.example.test\r\nSTR_GA_TRACKING_ID=UA-7-8\r\n",
         {L"stats.example.test", L"UA-7-8", L"", L""}},
        {"current property, secret as written",
         L"[PRODUCT]\r\nSTR_GA_MEASUREMENT_ID=G-ABC\r\nSTR_GA_API_SECRET=a=b&c d\r\n",
         {kAnalyticsHost, kAnalyticsTrackingId, L"G-ABC", L"a=b&c d"}},
    };
    // A missing or empty host or tracking id falls back to the compiled-in kAnalyticsHost and
    // kAnalyticsTrackingId. Measurement id and secret default to empty, and the secret is taken as
    // written, with its =, & and space.
    for (const Row& row : rows) {
        testsupport::CTempDir folder;
        WriteUtf16(folder.File("language/productInfo.ini"), row.section);
        LanguageManager language;
        // Init gets the folder with a trailing slash; productInfo.ini was written inside it.
        language.Init(platform::Utf8ToWide(folder.File("language/")));
        UsageSettings settings = ReadUsageSettings(language);
        EXPECT_EQ(row.expected.strHost, settings.strHost) << row.name;
        EXPECT_EQ(row.expected.strTrackingId, settings.strTrackingId) << row.name;
        EXPECT_EQ(row.expected.strMeasurementId, settings.strMeasurementId) << row.name;
        EXPECT_EQ(row.expected.strApiSecret, settings.strApiSecret) << row.name;
    }
}

// The shipped pack names no property, so it keeps the version-1 hits to today's collector.
TEST(UsageSettingsTest, ShippedPackKeepsVersionOne) {
    LanguageManager language;
    language.Init(platform::Utf8ToWide(testsupport::SourcePath("resources/pack/")));
    // A non-empty title proves the pack loaded, so the defaults below come from the pack and not
    // from a failed read.
    ASSERT_FALSE(language.GetGaTitle().empty()) << testsupport::SourcePath("resources/pack/");
    UsageSettings settings = ReadUsageSettings(language);
    EXPECT_EQ(kAnalyticsHost, settings.strHost);
    EXPECT_EQ(kAnalyticsTrackingId, settings.strTrackingId);
    EXPECT_EQ(L"", settings.strMeasurementId);
    EXPECT_EQ(L"", settings.strApiSecret);
}

}  // namespace
