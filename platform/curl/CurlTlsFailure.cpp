/*
 * Reports whether a libcurl result code is one of three certificate or key-pinning verification
 * failures.
 */
#include <curl/curl.h>

#include "platform/TlsFailure.h"

namespace platform {

bool IsCurlCertificateFailure(unsigned long nCode) {
    switch (static_cast<CURLcode>(nCode)) {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return true;
        default: return false;
    }
}

}  // namespace platform
