#pragma once
// Where the usage events go, as the product pack's productInfo.ini ([PRODUCT]) says, and the
// user's or administrator's choice to send none.
//
//   STR_GA_HOST            the collection host; kAnalyticsHost when missing or empty
//   STR_GA_TRACKING_ID     a version-1 property "UA-n-n"; kAnalyticsTrackingId when missing or empty
//   STR_GA_MEASUREMENT_ID  together with STR_GA_API_SECRET a property of the current protocol,
//   STR_GA_API_SECRET      which then takes the place of the version-1 one
#include <string>

class LanguageManager;
class UsageReporter;

struct UsageSettings {
    std::wstring strHost;
    std::wstring strTrackingId;
    std::wstring strMeasurementId;
    std::wstring strApiSecret;
};

UsageSettings ReadUsageSettings(const LanguageManager& language);

// Set to anything but "" or "0", the variable switches usage events off; so does the string
// value "UsageEvents" = "0" in the settings store key "SOFTWARE\WOW6432Node\Norvane\NorvaneDown".
inline constexpr const char* kUsageSwitchOffVariable = "NORVANE_NO_USAGE_EVENTS";
inline constexpr const wchar_t* kUsageSwitchValueName = L"UsageEvents";

// What switched the events off, for the log; empty when they are on.
std::wstring UsageSwitchOffCause();

// The window's one set-up of the reporter, on the UI thread before any event: switched off
// (no client id made, no connection ever), version 1, or the current protocol. A pack that
// names only one of measurement id and API secret leaves the events off. Whatever keeps them
// off is logged here, once. Answers whether events will be sent.
bool ConfigureUsageReporter(UsageReporter& reporter, const UsageSettings& settings, const std::wstring& category);
