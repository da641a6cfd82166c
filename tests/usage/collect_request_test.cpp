/*
 * Checks the pure builders of the current collect protocol. BuildCollectTarget turns a measurement
 * id and an API secret into a percent-encoded query, and BuildCollectBody turns a client id, event
 * name and product name into a one-event JSON body. UsageEventName maps event types to names. Each
 * table row pairs an input with the exact bytes expected.
 */
#include "common/CollectRequest.h"

#include <gtest/gtest.h>

#include "common/UsageReporter.h"

namespace {

const wchar_t* const kClientId = L"0A1B2C3D-0001-00ff-0A0B-0C0D0E0F1011";

TEST(CollectRequestTest, TargetEscapesIdAndSecret) {
    struct Row {
        const char* name;
        const wchar_t* measurementId;
        const wchar_t* apiSecret;
        const char* expected;
    } rows[] = {
        {"plain", L"G-ABC123", L"Zx9_-.~", "mp/collect?measurement_id=G-ABC123&api_secret=Zx9_-.~"},
        {"query separators in the secret", L"G-1", L"a&b=c?d#e",
         "mp/collect?measurement_id=G-1&api_secret=a%26b%3Dc%3Fd%23e"},
        {"blank, plus, percent, slash", L"G-1", L"x y+z%2F/", "mp/collect?measurement_id=G-1&api_secret=x%20y%2Bz%252F%2F"},
        {"line break and quote", L"G-1", L"s\r\n\"", "mp/collect?measurement_id=G-1&api_secret=s%0D%0A%22"},
        {"non-ASCII as UTF-8", L"G-\u00e9", L"\u0634", "mp/collect?measurement_id=G-%C3%A9&api_secret=%D8%B4"},
        {"empty", L"", L"", "mp/collect?measurement_id=&api_secret="},
    };
    // Letters, digits and - . _ ~ pass through. Every other byte goes out as %XX in upper-case
    // hex, with non-ASCII text UTF-8 encoded first, so é becomes %C3%A9. A percent sign itself
    // becomes %25, which keeps the %2F in the secret from reaching the collector as a slash.
    for (const Row& row : rows) EXPECT_EQ(row.expected, BuildCollectTarget(row.measurementId, row.apiSecret)) << row.name;
}

TEST(CollectRequestTest, OneBodyPerEvent) {
    struct Row {
        std::int32_t eventType;
        const char* expected;
    } rows[] = {
        {kUsageStartInstall,
         "{\"client_id\":\"0A1B2C3D-0001-00ff-0A0B-0C0D0E0F1011\",\"events\":[{\"name\":\"Downloader_Start_Install\","
         "\"params\":{\"event_category\":\"Norvane Vellumpod (Windows version)\","
         "\"event_label\":\"0A1B2C3D-0001-00ff-0A0B-0C0D0E0F1011\"}}]}"},
        {kUsageDownloaderInstalled,
         "{\"client_id\":\"0A1B2C3D-0001-00ff-0A0B-0C0D0E0F1011\",\"events\":[{\"name\":\"Downloader_Installed\","
         "\"params\":{\"event_category\":\"Norvane Vellumpod (Windows version)\","
         "\"event_label\":\"0A1B2C3D-0001-00ff-0A0B-0C0D0E0F1011\"}}]}"},
        {kUsageInstalledSucceed,
         "{\"client_id\":\"0A1B2C3D-0001-00ff-0A0B-0C0D0E0F1011\",\"events\":[{\"name\":\"Installed_Succeed\","
         "\"params\":{\"event_category\":\"Norvane Vellumpod (Windows version)\","
         "\"event_label\":\"0A1B2C3D-0001-00ff-0A0B-0C0D0E0F1011\"}}]}"},
    };
    for (const Row& row : rows) {
        // The category gains the suffix " (Windows version)", and the client id doubles as the
        // event label, so the three bodies differ only in the event name.
        EXPECT_EQ(row.expected, BuildCollectBody(kClientId, UsageEventName(row.eventType), L"Norvane Vellumpod"))
            << row.eventType;
    }
}

// The category is the pack's product name as it is; nothing in it may end its string early.
TEST(CollectRequestTest, CategoryIsEscapedForJson) {
    struct Row {
        const char* name;
        const wchar_t* category;
        const char* sent;
    } rows[] = {
        {"quote and backslash", L"Vellum \"pod\" C:\\x", "Vellum \\\"pod\\\" C:\\\\x"},
        {"line breaks and tab", L"a\r\nb\tc", "a\\r\\nb\\tc"},
        {"other controls", L"a\x01" L"b\x1f" L"c\x7f", "a\\u0001b\\u001Fc\\u007F"},
        {"slash and braces stay", L"a/b {c} [d]", "a/b {c} [d]"},
        {"non-ASCII as UTF-8", L"Vell\u00fcmpod \u0634", "Vell\xC3\xBCmpod \xD8\xB4"},
        {"empty", L"", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(std::string("{\"client_id\":\"c\",\"events\":[{\"name\":\"Installed_Succeed\",\"params\":"
                              "{\"event_category\":\"") +
                      row.sent + " (Windows version)\",\"event_label\":\"c\"}}]}",
                  BuildCollectBody(L"c", L"Installed_Succeed", row.category))
            << row.name;
    }
}

// A store that cannot be used leaves the id empty; the event still goes out.
TEST(CollectRequestTest, EmptyClientId) {
    EXPECT_EQ("{\"client_id\":\"\",\"events\":[{\"name\":\"Downloader_Installed\",\"params\":"
              "{\"event_category\":\"P (Windows version)\",\"event_label\":\"\"}}]}",
              BuildCollectBody(L"", L"Downloader_Installed", L"P"));
}

TEST(CollectRequestTest, EventNames) {
    EXPECT_STREQ(L"Downloader_Start_Install", UsageEventName(kUsageStartInstall));
    EXPECT_STREQ(L"Downloader_Installed", UsageEventName(kUsageDownloaderInstalled));
    EXPECT_STREQ(L"Installed_Succeed", UsageEventName(kUsageInstalledSucceed));
    // Any type outside the three known ones, such as 7 or -1, falls back to the start-install
    // name.
    EXPECT_STREQ(L"Downloader_Start_Install", UsageEventName(7));
    EXPECT_STREQ(L"Downloader_Start_Install", UsageEventName(-1));
}

}  // namespace
