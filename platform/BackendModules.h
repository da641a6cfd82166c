#pragma once
// The back ends that a program may load on first use instead of at its start (see
// LoadableModule.h): each module exports one function that hands out the table of its entry
// points. Module and program are built together, so the table's size is the only check.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/HeadRequest.h"
#include "platform/HttpTransfer.h"
#include "platform/PostRequest.h"
#include "platform/SettingsStore.h"
#include "platform/Sha256.h"

namespace platform {

// HTTP (both libraries), TLS failures, the connection options, SHA-256.
struct NetworkBackendTable {
    std::size_t nSize;
    std::unique_ptr<IHttpTransfer> (*pfnCreateCurlTransfer)(bool bUseSystemProxy);
    std::unique_ptr<IHttpTransfer> (*pfnCreateHttplibTransfer)(bool bUseSystemProxy);
    std::string (*pfnCurlErrorText)(unsigned long nCode);
    std::string (*pfnHttplibErrorText)(unsigned long nCode);
    bool (*pfnIsCurlCertificateFailure)(unsigned long nCode);
    bool (*pfnIsHttplibCertificateFailure)(unsigned long nCode);
    bool (*pfnQueryHttpOption)(unsigned long nOption, unsigned long& nValue);
    bool (*pfnSetHttpOption)(unsigned long nOption, unsigned long nValue);
    bool (*pfnSendHeadRequest)(const std::string& strHost, const std::string& strPath, EHeadScheme eScheme);
    bool (*pfnSendHttpsPost)(const std::string& strHost, const std::string& strTarget,
                             const std::string& strContentType, const std::string& strBody, PostReply& reply);
    std::unique_ptr<ISha256Engine> (*pfnCreateSha256Engine)();
};

// The machine-wide settings store.
struct SettingsBackendTable {
    std::size_t nSize;
    std::shared_ptr<ISettingsBackend> (*pfnOpenSettingsBackend)(const std::string& strDatabasePath);
};

inline constexpr const char* kNetworkModuleEntry = "NorvaneNetworkBackends";
inline constexpr const char* kSettingsModuleEntry = "NorvaneSettingsBackends";
using NetworkModuleEntry = const NetworkBackendTable* (*)();
using SettingsModuleEntry = const SettingsBackendTable* (*)();

}  // namespace platform
