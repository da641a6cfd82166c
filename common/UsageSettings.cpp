/*
 * Reads where usage events go from the product pack, looks for a switch-off in the environment or
 * the settings store, and configures the reporter. ConfigureUsageReporter checks the switch and
 * the pairing of measurement id and API secret before GetClientId, so a switched-off run makes no
 * client id and sets no target.
 */
#include "common/UsageSettings.h"

#include <cstdlib>
#include <string>

#include "common/LanguageManager.h"
#include "common/UsageReporter.h"
#include "log/Log.h"
#include "platform/SettingsStore.h"

namespace {

const wchar_t* const kClientKey = L"SOFTWARE\\WOW6432Node\\Norvane\\NorvaneDown";

// An empty pack value counts as missing.
std::wstring ValueOr(const std::wstring& value, const wchar_t* fallback) { return value.empty() ? fallback : value; }

}  // namespace

UsageSettings ReadUsageSettings(const LanguageManager& language) {
    UsageSettings settings;
    settings.strHost = ValueOr(language.ProductValue(L"STR_GA_HOST"), kAnalyticsHost);
    settings.strTrackingId = ValueOr(language.ProductValue(L"STR_GA_TRACKING_ID"), kAnalyticsTrackingId);
    // The measurement id and the API secret have no defaults; both empty selects version 1.
    settings.strMeasurementId = language.ProductValue(L"STR_GA_MEASUREMENT_ID");
    settings.strApiSecret = language.ProductValue(L"STR_GA_API_SECRET");
    return settings;
}

std::wstring UsageSwitchOffCause() {
    const char* pszSwitch = std::getenv(kUsageSwitchOffVariable);
    // Only an unset, empty or "0" variable leaves events on; "false" switches them off.
    if (pszSwitch && *pszSwitch && std::string(pszSwitch) != "0") {
        return L"the environment variable NORVANE_NO_USAGE_EVENTS";
    }
    platform::CSettingsStore store;
    std::wstring value;
    // Only the exact value "0" switches off; a missing value or an unreadable store leaves events
    // on.
    if (store.ReadString(platform::kHiveLocalMachine, kClientKey, kUsageSwitchValueName, value) && value == L"0") {
        return L"the setting UsageEvents=0";
    }
    return L"";
}

bool ConfigureUsageReporter(UsageReporter& reporter, const UsageSettings& settings, const std::wstring& category) {
    // The switch and the client id each open the store; one store held meanwhile keeps its back
    // end loaded for both, so the window's start loads it once.
    const platform::CSettingsStore storeForBothReads;
    std::wstring cause = UsageSwitchOffCause();
    if (!cause.empty()) {
        reporter.SwitchOff();
        LOG_INFOW(L"usage events switched off by %s: no event is sent", cause.c_str());
        return false;
    }
    // The two emptiness tests differ only when exactly one value is set: a measurement id without
    // a secret names the missing STR_GA_API_SECRET.
    if (settings.strMeasurementId.empty() != settings.strApiSecret.empty()) {
        reporter.SwitchOff();
        LOG_INFOW(L"ERR:the product pack names %s without %s: no usage event is sent",
                  settings.strApiSecret.empty() ? L"STR_GA_MEASUREMENT_ID" : L"STR_GA_API_SECRET",
                  settings.strApiSecret.empty() ? L"STR_GA_API_SECRET" : L"STR_GA_MEASUREMENT_ID");
        return false;
    }
    // An empty client id, from an unusable store, is still placed in the target.
    std::wstring clientId = reporter.GetClientId();
    if (!settings.strMeasurementId.empty()) {
        reporter.SetCollectTarget(settings.strHost, settings.strMeasurementId, settings.strApiSecret, clientId,
                                  category);
    } else {
        reporter.SetTarget(settings.strHost, BuildUsageQuery(settings.strTrackingId, clientId, category));
    }
    return true;
}
