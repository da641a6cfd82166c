/*
 * Stops a process by id through the pidfd-based stop in FoundProcesses, and adds execute
 * permission to a file.
 */
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/Process.h"
#include "platform/posix/FoundProcesses.h"

namespace platform {

bool KillProcessById(int nProcessId) {
    // Ids of zero or below never reach StopProcess.
    if (nProcessId <= 0) return false;
    return posix::StopProcess(nProcessId);
}

bool MakeExecutable(const std::string& strPath, unsigned long& nError) {
    struct stat info {};
    if (stat(strPath.c_str(), &info) != 0) {
        nError = static_cast<unsigned long>(errno);
        return false;
    }
    // Group and others gain execute only where they may already read: 0644 becomes 0755 and 0600
    // becomes 0700. chmod is skipped when nothing changes.
    mode_t nMode = info.st_mode & 07777;
    nMode |= S_IXUSR;
    if (nMode & S_IRGRP) nMode |= S_IXGRP;
    if (nMode & S_IROTH) nMode |= S_IXOTH;
    if (nMode != (info.st_mode & 07777) && chmod(strPath.c_str(), nMode) != 0) {
        nError = static_cast<unsigned long>(errno);
        return false;
    }
    return true;
}

}  // namespace platform
