// The network module: both HTTP back ends, their TLS and the hashing, for programs that load
// them on first use.
#include "platform/BackendModules.h"
#include "platform/Portability.h"
#include "platform/TlsFailure.h"

extern "C" NORVANE_MODULE_EXPORT const platform::NetworkBackendTable* NorvaneNetworkBackends() {
    static const platform::NetworkBackendTable kTable{
        sizeof(platform::NetworkBackendTable),
        &platform::CreateCurlTransfer,
        &platform::CreateHttplibTransfer,
        &platform::CurlErrorText,
        &platform::HttplibErrorText,
        &platform::IsCurlCertificateFailure,
        &platform::IsHttplibCertificateFailure,
        &platform::QueryHttpOption,
        &platform::SetHttpOption,
        &platform::SendHeadRequest,
        &platform::SendHttpsPost,
        &platform::CreateSha256Engine,
    };
    return &kTable;
}
