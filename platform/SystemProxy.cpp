/*
 * Reports whether any common proxy variable, lower or upper case, is set to a non-empty value.
 */
#include <cstdlib>

#include "platform/HttpTransfer.h"

namespace platform {

bool IsSystemProxyConfigured() {
    for (const char* pszName : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
        const char* pszValue = std::getenv(pszName);
        if (pszValue && *pszValue) return true;
    }
    return false;
}

}  // namespace platform
