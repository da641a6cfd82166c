#pragma once
// Where a redirect leads, decided by the request layer for both back ends alike: the
// libraries follow none by themselves.
#include <string>

struct RequestTarget {
    bool bHttps = true;
    std::wstring strHost;    // as the connection names it, without a port
    std::wstring strObject;  // the path after the host's slash, query included
};

// Redirects followed for one attempt before it fails.
constexpr int kMaxRedirects = 10;

// Whether the status is one that sends the client elsewhere with a Location.
bool IsRedirectStatus(int nStatus);

// The next request for a Location answered to a request for `from` (its scheme the one the
// connection spoke). A relative Location keeps scheme and host. Refused, with the reason in
// strWhy: a scheme other than http and https, HTTPS to plain HTTP, user information, a host that
// is no host name, and a port other than its scheme's own (the ports are fixed: 443 and 80).
bool ResolveRedirect(const RequestTarget& from, const std::string& strLocation, RequestTarget& next, std::string& strWhy);
