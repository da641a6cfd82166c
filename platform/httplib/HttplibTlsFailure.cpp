/*
 * Tells whether a numeric error code equals httplib's server-certificate verification failure.
 */
#include <httplib.h>

#include "platform/TlsFailure.h"

namespace platform {

bool IsHttplibCertificateFailure(unsigned long nCode) {
    return nCode == static_cast<unsigned long>(httplib::Error::SSLServerVerification);
}

}  // namespace platform
