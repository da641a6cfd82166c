#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Process.h"

namespace platform {
namespace {

// (uid_t)-1 means "no user" to the kernel.
constexpr std::uint64_t kLastUserId = 0xFFFFFFFEu;

// Plain decimal digits without sign, blanks or leading zeros, within the user id range: anything
// else could wrap to uid 0 on its way to uid_t.
bool ParseUserId(const char* pszText, uid_t& nUid) {
    if (!pszText || *pszText < '1' || *pszText > '9') return false;
    std::uint64_t nValue = 0;
    for (const char* p = pszText; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        nValue = nValue * 10 + static_cast<std::uint64_t>(*p - '0');
        if (nValue > kLastUserId) return false;
    }
    nUid = static_cast<uid_t>(nValue);
    return true;
}

}  // namespace

bool GetInvokingDesktopUser(CDesktopUser& user) {
    // The variable that is set decides; a bad value is refused rather than passed over.
    const char* pszUid = std::getenv("PKEXEC_UID");
    if (!pszUid || !*pszUid) pszUid = std::getenv("SUDO_UID");
    uid_t nUid = 0;
    if (!ParseUserId(pszUid, nUid)) return false;

    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* pFound = nullptr;
    if (getpwuid_r(nUid, &entry, buffer.data(), buffer.size(), &pFound) != 0 || !pFound) return false;
    // Never root by another name, whatever the account database says.
    if (pFound->pw_uid != nUid || pFound->pw_uid == 0) return false;
    user.nUid = pFound->pw_uid;
    user.nGid = pFound->pw_gid;
    user.strName = pFound->pw_name ? pFound->pw_name : "";
    user.strHome = pFound->pw_dir ? pFound->pw_dir : "/";
    user.strShell = pFound->pw_shell ? pFound->pw_shell : "/bin/sh";
    return true;
}

}  // namespace platform
