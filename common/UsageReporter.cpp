/*
 * Sends usage events over one of two protocols: version 1 appends the event name to a stored query
 * and sends a HEAD request, while the current protocol posts a JSON body to a collect target. The
 * flag bCollectProtocol, set by SetTarget or SetCollectTarget, chooses the path Send takes. The
 * client id is read from, or created in, the machine-wide settings store. StartUsageEventThread
 * hands a heap task to a detached thread that sends the event and then deletes the task.
 */
#include "common/UsageReporter.h"

#include <cstdio>
#include <new>
#include <system_error>
#include <thread>

#include "common/CollectRequest.h"
#include "log/Log.h"
#include "platform/Guid.h"
#include "platform/HeadRequest.h"
#include "platform/PostRequest.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"

namespace {

const wchar_t* const kParentKey = L"SOFTWARE\\WOW6432Node\\Norvane";
const wchar_t* const kClientKey = L"SOFTWARE\\WOW6432Node\\Norvane\\NorvaneDown";
const wchar_t* const kClientValue = L"GUID";


std::wstring CreateClientId() {
    platform::CGuidValue guid;
    // A failed GUID gives an empty id, which GetClientId treats as failure.
    if (!platform::CreateGuid(guid)) return L"";
    return FormatClientId(guid.nData1, guid.nData2, guid.nData3, guid.abData4);
}

}  // namespace

std::wstring BuildUsageQuery(const std::wstring& trackingId, const std::wstring& clientId,
                             const std::wstring& category) {
    return L"collect?v=1&t=event&tid=" + trackingId + L"&cid=" + clientId + L"&ec=" + category +
           L" (Windows version)&el=" + clientId;
}

const wchar_t* UsageEventName(std::int32_t eventType) {
    switch (eventType) {
        case kUsageDownloaderInstalled:
            return L"Downloader_Installed";
        case kUsageInstalledSucceed:
            return L"Installed_Succeed";
        default:
            return L"Downloader_Start_Install";
    }
}

std::wstring FormatClientId(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3,
                            const std::uint8_t data4[8]) {
    char szText[64] = {};
    std::snprintf(szText, sizeof(szText), "%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X", data1, data2, data3,
                  data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
    return platform::Utf8ToWide(szText);
}

std::wstring UsageReporter::GetClientId() {
    platform::CSettingsStore store;
    bool bCreated = false;
    // bCreated ends up describing the client key alone; a key made just now holds no value, so the
    // read is skipped.
    if (!store.CreateKey(platform::kHiveLocalMachine, kParentKey, bCreated) ||
        !store.CreateKey(platform::kHiveLocalMachine, kClientKey, bCreated)) {
        return L"";
    }
    std::wstring clientId;
    if (!bCreated && store.ReadString(platform::kHiveLocalMachine, kClientKey, kClientValue, clientId)) {
        return clientId;
    }
    std::wstring newId = CreateClientId();
    // An id that cannot be stored would change on every run and split one machine into many.
    // Another installer starting at the same moment may have stored its id first: both use that one.
    if (newId.empty() ||
        !store.ReadOrWriteString(platform::kHiveLocalMachine, kClientKey, kClientValue, newId, clientId)) {
        return L"";
    }
    return clientId;
}

void UsageReporter::SetTarget(const std::wstring& host, const std::wstring& query) {
    strHost = host;
    strQuery = query;
    // The collect fields stay as they were but are no longer used.
    bCollectProtocol = false;
}

void UsageReporter::SetCollectTarget(const std::wstring& host, const std::wstring& measurementId,
                                     const std::wstring& apiSecret, const std::wstring& clientId,
                                     const std::wstring& category) {
    strHost = host;
    strQuery.clear();
    strCollectTarget = BuildCollectTarget(measurementId, apiSecret);
    strClientId = clientId;
    strCategory = category;
    bCollectProtocol = true;
}

bool UsageReporter::Send(std::int32_t eventType, bool bHttps) const {
    // The switch is checked before anything is built, so a switched-off reporter makes no
    // connection.
    if (bSwitchedOff) return false;
    if (bCollectProtocol) return SendCollect(eventType);
    std::wstring path = strQuery + L"&ea=" + UsageEventName(eventType);
    // path always holds at least "&ea=" plus the event name, so only an empty host stops the
    // request here.
    if (strHost.empty() || path.empty()) return false;
    return platform::SendHeadRequest(platform::WideToUtf8(strHost), platform::WideToUtf8(path),
                                     bHttps ? platform::kHeadHttps : platform::kHeadHttp);
}

bool UsageReporter::SendCollect(std::int32_t eventType) const {
    if (strHost.empty()) return false;
    const wchar_t* eventName = UsageEventName(eventType);
    platform::PostReply reply;
    if (!platform::SendHttpsPost(platform::WideToUtf8(strHost), strCollectTarget, "application/json",
                                 BuildCollectBody(strClientId, eventName, strCategory), reply)) {
        LOG_INFOW(L"ERR:usage event %s not delivered to %s: %hs", eventName, strHost.c_str(), reply.strError.c_str());
        return false;
    }
    // Only 200 through 299 count as delivered: 204 succeeds, 301 is logged as refused.
    if (reply.nStatus < 200 || reply.nStatus > 299) {
        LOG_INFOW(L"ERR:usage event %s refused by %s with status %d", eventName, strHost.c_str(), reply.nStatus);
        return false;
    }
    return true;
}

// The current protocol speaks HTTPS only, so the scheme fallback below is a version-1 matter.
bool UsageReporter::SendStartInstall() {
    // The current protocol never falls back to HTTP, and bUseHttps stays as it was.
    if (bCollectProtocol) return Send(kUsageStartInstall, true);
    bUseHttps = true;
    if (Send(kUsageStartInstall, true)) return true;
    // If HTTPS fails, bUseHttps stays false even when HTTP fails too, so the later events go over
    // HTTP.
    bUseHttps = false;
    return Send(kUsageStartInstall, false);
}

bool UsageReporter::SendDownloaderInstalled() { return Send(kUsageDownloaderInstalled, bUseHttps); }

bool UsageReporter::SendInstalledSucceed() { return Send(kUsageInstalledSucceed, bUseHttps); }

// Unknown types go to the start event, matching UsageEventName's default.
bool UsageReporter::SendEvent(std::int32_t eventType) {
    switch (eventType) {
        case kUsageDownloaderInstalled:
            return SendDownloaderInstalled();
        case kUsageInstalledSucceed:
            return SendInstalledSucceed();
        default:
            return SendStartInstall();
    }
}

UsageReporter* GetUsageReporter() {
    // Function-local static initialization runs once, and the reporter is never deleted here.
    static UsageReporter* pReporter = new UsageReporter();
    return pReporter;
}

void SendUsageEventThread(UsageEventTask* task) {
    if (!task) return;
    // A task without a reporter sends nothing but is still deleted.
    if (task->pReporter) task->bResult = task->pReporter->SendEvent(task->eventType);
    delete task;
}

bool StartUsageEventThread(UsageReporter* reporter, std::int32_t eventType) {
    // With nothrow, a failed allocation returns false instead of throwing.
    UsageEventTask* task = new (std::nothrow) UsageEventTask{false, reporter, eventType};
    if (!task) return false;
    try {
        std::thread(SendUsageEventThread, task).detach();
    } catch (const std::system_error&) {
        delete task;
        return false;
    }
    return true;
}
