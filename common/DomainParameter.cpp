/*
 * Appends a custom= parameter, only to non-empty addresses that already hold key=.
 */
#include "common/DomainParameter.h"

std::wstring AddCustomParam(const std::wstring& url, const std::wstring& custom) {
    if (url.empty()) return L"";
    if (custom.empty()) return url;
    if (url.find(L"key=") == std::wstring::npos) return url;
    return url + L"&custom=" + custom;
}
