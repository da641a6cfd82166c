#pragma once
// One small HTTPS POST whose reply is read only as far as its status: any reply body is
// dropped unread. Used for the usage events of the current collection protocol.
#include <string>

namespace platform {

struct PostReply {
    int nStatus = 0;       // the reply's status code; 0 when none arrived
    std::string strError;  // what went wrong when no status arrived
};

// strHost is a plain name (letters, digits, "." and "-"); strTarget is the path and query
// after the host's "/", percent-encoded already. Either refused before any connection when it
// could change where the request goes. Port 443 only, the proxy from the environment, the
// peer's certificate verified, no redirects, the time limits of the HEAD hits.
// True when a status arrived.
bool SendHttpsPost(const std::string& strHost, const std::string& strTarget, const std::string& strContentType,
                   const std::string& strBody, PostReply& reply);

}  // namespace platform
