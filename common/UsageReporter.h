#pragma once
// The funnel events sent to the analytics collection endpoint, one request each, and the
// machine's client id that identifies them. A version-1 property gets one HEAD hit per event;
// a property of the current protocol (measurement id and API secret) one HTTPS POST.
#include <atomic>
#include <cstdint>
#include <string>

enum UsageEventType : std::int32_t {
    kUsageStartInstall = 0,
    kUsageDownloaderInstalled = 1,
    kUsageInstalledSucceed = 2,
};

// The collection endpoint and version-1 property when the product pack names none (see
// UsageSettings.h); the demo site answers for this host.
inline constexpr const wchar_t* kAnalyticsHost = L"analytics.norvane.com";
inline constexpr const wchar_t* kAnalyticsTrackingId = L"UA-48207153-12";

// The hit without its action: "collect?v=1&t=event&tid=" trackingId "&cid=" clientId "&ec="
// category " (Windows version)&el=" clientId, nothing escaped.
std::wstring BuildUsageQuery(const std::wstring& trackingId, const std::wstring& clientId,
                             const std::wstring& category);

// "Downloader_Start_Install", "Downloader_Installed", "Installed_Succeed"; an unknown type is
// the start event.
const wchar_t* UsageEventName(std::int32_t eventType);

class UsageReporter {
public:
    // Reads the client id from the machine-wide settings store, creating and storing a new one
    // when the key or its value is missing; empty when the store cannot be used.
    std::wstring GetClientId();

    // Version 1. host: the collection host's name; query: the hit without its "&ea=" action.
    void SetTarget(const std::wstring& host, const std::wstring& query);
    // Current protocol: events go to host over HTTPS only; category without " (Windows version)".
    void SetCollectTarget(const std::wstring& host, const std::wstring& measurementId, const std::wstring& apiSecret,
                          const std::wstring& clientId, const std::wstring& category);
    // From now on no event makes any connection, whatever target is set.
    void SwitchOff() { bSwitchedOff = true; }

    // Version 1: each answers true when the request was sent and response headers arrived.
    // The start event tries HTTPS, then HTTP, and the reporter stays with the scheme that worked.
    // Current protocol: true when the collector answered with a 2xx status; anything else
    // leaves a record in the log.
    bool SendStartInstall();
    bool SendDownloaderInstalled();
    bool SendInstalledSucceed();

    bool SendEvent(std::int32_t eventType);

private:
    bool Send(std::int32_t eventType, bool bHttps) const;
    bool SendCollect(std::int32_t eventType) const;

    // Set before the first event thread starts, read-only afterwards.
    std::wstring strHost;
    std::wstring strQuery;
    bool bCollectProtocol = false;
    std::string strCollectTarget;
    std::wstring strClientId;
    std::wstring strCategory;
    std::atomic<bool> bSwitchedOff{false};
    std::atomic<bool> bUseHttps{true};
};

// The one reporter, made on first call (first called on the UI thread before any event thread).
UsageReporter* GetUsageReporter();

// What an event thread is given; the thread stores the result and deletes the task.
struct UsageEventTask {
    bool bResult = false;
    UsageReporter* pReporter = nullptr;
    std::int32_t eventType = kUsageStartInstall;
};

// Thread routine: sends the task's event (an unknown type is sent as the start event).
void SendUsageEventThread(UsageEventTask* task);
// Starts SendUsageEventThread on a detached thread; false when the thread could not start.
bool StartUsageEventThread(UsageReporter* reporter, std::int32_t eventType);

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx": upper-case hexadecimal except the third group.
std::wstring FormatClientId(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3, const std::uint8_t data4[8]);
