// The network back ends of a program that loads them when it first needs them: a window that
// only waits for its user then maps none of the HTTP and TLS libraries.
#include <cstdio>
#include <string>

#include "platform/BackendModules.h"
#include "platform/LoadableModule.h"
#include "platform/TlsFailure.h"
#include "platform/ondemand/ModuleImages.h"
#include "platform/ondemand/ModuleTable.h"

namespace platform {
namespace {

// The result of the one load. The module is owned here so its code stays mapped. pTable is null
// when loading or the table check failed, and strError then holds the reason.
struct LoadedNetwork {
    std::unique_ptr<CLoadedModule> module;
    const NetworkBackendTable* pTable = nullptr;
    std::string strError;
};

// Allocated with new and never deleted, so the loaded module is never unloaded while the program
// runs.
LoadedNetwork* LoadNetwork() {
    auto* pLoaded = new LoadedNetwork;
    pLoaded->module = CLoadedModule::Load(NetworkModuleImage(), "norvane-network", pLoaded->strError);
    if (pLoaded->module) {
        pLoaded->pTable = ModuleTable<NetworkBackendTable>(*pLoaded->module, kNetworkModuleEntry, pLoaded->strError);
    }
    // A failure is reported to stderr once. The object is still returned, so every later call sees
    // the same null table and reason and nothing is retried.
    if (!pLoaded->pTable) std::fprintf(stderr, "network module: %s\n", pLoaded->strError.c_str());
    return pLoaded;
}

// Loaded once and kept for the rest of the run (never destroyed): transfers of detached
// workers may still be inside it when the program ends.
const LoadedNetwork& Network() {
    // A function-local static is initialised once, even when several threads arrive first
    // together, so the load runs exactly once.
    static const LoadedNetwork* const pLoaded = LoadNetwork();
    return *pLoaded;
}

const NetworkBackendTable* Table() { return Network().pTable; }

// Wraps the stored load error into a message for callers that return text instead of a value.
std::string Unavailable() { return "the network module could not be loaded (" + Network().strError + ")"; }

}  // namespace

// Each forwarder below calls Table(), which loads the module on the first call. Without a table,
// the factories return null, the checks and option calls return false, and the text functions
// return Unavailable().
std::unique_ptr<IHttpTransfer> CreateCurlTransfer(bool bUseSystemProxy) {
    const NetworkBackendTable* pTable = Table();
    return pTable ? pTable->pfnCreateCurlTransfer(bUseSystemProxy) : nullptr;
}

std::unique_ptr<IHttpTransfer> CreateHttplibTransfer(bool bUseSystemProxy) {
    const NetworkBackendTable* pTable = Table();
    return pTable ? pTable->pfnCreateHttplibTransfer(bUseSystemProxy) : nullptr;
}

std::string CurlErrorText(unsigned long nCode) {
    const NetworkBackendTable* pTable = Table();
    return pTable ? pTable->pfnCurlErrorText(nCode) : Unavailable();
}

std::string HttplibErrorText(unsigned long nCode) {
    const NetworkBackendTable* pTable = Table();
    return pTable ? pTable->pfnHttplibErrorText(nCode) : Unavailable();
}

bool IsCurlCertificateFailure(unsigned long nCode) {
    const NetworkBackendTable* pTable = Table();
    return pTable && pTable->pfnIsCurlCertificateFailure(nCode);
}

bool IsHttplibCertificateFailure(unsigned long nCode) {
    const NetworkBackendTable* pTable = Table();
    return pTable && pTable->pfnIsHttplibCertificateFailure(nCode);
}

bool QueryHttpOption(unsigned long nOption, unsigned long& nValue) {
    const NetworkBackendTable* pTable = Table();
    return pTable && pTable->pfnQueryHttpOption(nOption, nValue);
}

bool SetHttpOption(unsigned long nOption, unsigned long nValue) {
    const NetworkBackendTable* pTable = Table();
    return pTable && pTable->pfnSetHttpOption(nOption, nValue);
}

bool SendHeadRequest(const std::string& strHost, const std::string& strPath, EHeadScheme eScheme) {
    const NetworkBackendTable* pTable = Table();
    return pTable && pTable->pfnSendHeadRequest(strHost, strPath, eScheme);
}

bool SendHttpsPost(const std::string& strHost, const std::string& strTarget, const std::string& strContentType,
                   const std::string& strBody, PostReply& reply) {
    const NetworkBackendTable* pTable = Table();
    // A bare false would not say why, so the reply's error text is filled with the load failure.
    if (!pTable) {
        reply.strError = Unavailable();
        return false;
    }
    return pTable->pfnSendHttpsPost(strHost, strTarget, strContentType, strBody, reply);
}

std::unique_ptr<ISha256Engine> CreateSha256Engine() {
    const NetworkBackendTable* pTable = Table();
    return pTable ? pTable->pfnCreateSha256Engine() : nullptr;
}

}  // namespace platform
