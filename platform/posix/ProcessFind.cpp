#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/posix/FoundProcesses.h"

namespace platform {
namespace {

constexpr std::size_t kCommLength = 15;
constexpr const char* kDeletedSuffix = " (deleted)";
// Above the longest command line the kernel passes to a program.
constexpr std::size_t kMaxProcFileBytes = 8 * 1024 * 1024;

std::string BaseName(const std::string& strPath) {
    std::size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
}

// A /proc entry's few lines; empty when it cannot be read.
std::string ReadSmallFile(const std::string& strPath) {
    std::string strBytes;
    ReadWholeFile(strPath, kMaxProcFileBytes, strBytes);
    return strBytes;
}

// A zombie still has its /proc entry but no longer runs.
bool IsGone(const std::string& strProcFolder) {
    std::string strStat = ReadSmallFile(strProcFolder + "/stat");
    std::size_t nParen = strStat.rfind(')');
    if (nParen == std::string::npos || nParen + 2 >= strStat.size()) return true;
    char chState = strStat[nParen + 2];
    return chState == 'Z' || chState == 'X' || chState == 'x';
}

// bDenied tells that the link exists but may not be read by this user.
bool ReadExeName(const std::string& strProcFolder, std::string& strName, bool& bDenied) {
    char szTarget[4096];
    ssize_t nLength = readlink((strProcFolder + "/exe").c_str(), szTarget, sizeof(szTarget) - 1);
    bDenied = nLength < 0 && (errno == EACCES || errno == EPERM);
    if (nLength <= 0) return false;
    std::string strTarget(szTarget, static_cast<std::size_t>(nLength));
    std::string strSuffix(kDeletedSuffix);
    if (strTarget.size() > strSuffix.size() && strTarget.ends_with(strSuffix)) {
        strTarget.resize(strTarget.size() - strSuffix.size());
    }
    strName = BaseName(strTarget);
    return !strName.empty();
}

// Without the rights to read /proc/PID/exe (another user's process), comm is the executable's
// name cut at 15 characters; argv[0] completes it when it agrees with comm.
bool ReadNameWithoutExe(const std::string& strProcFolder, std::string& strName) {
    std::string strComm = ReadSmallFile(strProcFolder + "/comm");
    if (!strComm.empty() && strComm.back() == '\n') strComm.pop_back();
    if (strComm.empty()) return false;
    std::string strCmdline = ReadSmallFile(strProcFolder + "/cmdline");
    std::string strArg0 = BaseName(strCmdline.substr(0, strCmdline.find('\0')));
    if (strArg0.size() >= strComm.size() && strArg0.compare(0, strComm.size(), strComm) == 0 &&
        strComm.size() == std::min(strArg0.size(), kCommLength)) {
        strName = strArg0;
        return true;
    }
    if (strComm.size() >= kCommLength) return false;
    strName = strComm;
    return true;
}

bool HasExeName(const std::string& strProcFolder, const std::string& strExeName) {
    std::string strName;
    bool bDenied = false;
    if (!ReadExeName(strProcFolder, strName, bDenied) && !(bDenied && ReadNameWithoutExe(strProcFolder, strName))) {
        return false;
    }
    return strName == strExeName;
}

std::vector<int> ListProcessIds() {
    std::vector<int> ids;
    DIR* pDir = opendir("/proc");
    if (!pDir) return ids;
    while (dirent* pEntry = readdir(pDir)) {
        char* pEnd = nullptr;
        long nId = std::strtol(pEntry->d_name, &pEnd, 10);
        if (pEnd != pEntry->d_name && *pEnd == '\0' && nId > 0) ids.push_back(static_cast<int>(nId));
    }
    closedir(pDir);
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

bool FindProcessByExeName(const std::string& strExeName, int& nProcessId) {
    if (strExeName.empty()) return false;
    for (int nId : ListProcessIds()) {
        std::string strFolder = "/proc/" + std::to_string(nId);
        // Kernel threads and zombies have no executable link and are never matched; a process
        // we are stopping is as good as gone.
        if (!HasExeName(strFolder, strExeName) || IsGone(strFolder) || posix::IsBeingStopped(nId)) continue;
        // The name was read before the descriptor was taken: it is this process's name only if
        // the process still runs once the name has been read again.
        const int nPidfd = posix::OpenProcessDescriptor(nId);
        if (nPidfd < 0) continue;
        if (!HasExeName(strFolder, strExeName) || posix::HasEnded(nPidfd)) {
            close(nPidfd);
            continue;
        }
        posix::RememberFoundProcess(nId, nPidfd);
        nProcessId = nId;
        return true;
    }
    return false;
}

}  // namespace platform
