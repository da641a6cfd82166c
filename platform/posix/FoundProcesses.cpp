#include "platform/posix/FoundProcesses.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace platform::posix {
namespace {

// A process that has ended keeps its entry without a descriptor: its id then names no one we
// found, and is never opened afresh for a stop.
struct CHeldProcess {
    int nPidfd = -1;
    bool bStopping = false;
};

// Searches and stops may come from the UI thread and from workers at once.
std::mutex& TableLock() {
    static std::mutex lock;
    return lock;
}

std::map<int, CHeldProcess>& Table() {
    static std::map<int, CHeldProcess> table;
    return table;
}

void ReleaseEnded() {
    for (auto& [nProcessId, held] : Table()) {
        if (held.nPidfd >= 0 && HasEnded(held.nPidfd)) {
            close(held.nPidfd);
            held.nPidfd = -1;
        }
    }
}

void Keep(int nProcessId, int nPidfd, bool bStopping) {
    CHeldProcess& held = Table()[nProcessId];
    if (held.nPidfd >= 0 && held.nPidfd != nPidfd) close(held.nPidfd);
    held.nPidfd = nPidfd;
    held.bStopping = bStopping;
}

}  // namespace

int OpenProcessDescriptor(int nProcessId) {
    return static_cast<int>(syscall(SYS_pidfd_open, nProcessId, 0));
}

bool HasEnded(int nPidfd) {
    pollfd ended{nPidfd, POLLIN, 0};
    return poll(&ended, 1, 0) != 0;
}

void RememberFoundProcess(int nProcessId, int nPidfd) {
    std::lock_guard<std::mutex> guard(TableLock());
    ReleaseEnded();
    Keep(nProcessId, nPidfd, false);
}

bool IsBeingStopped(int nProcessId) {
    std::lock_guard<std::mutex> guard(TableLock());
    ReleaseEnded();
    auto it = Table().find(nProcessId);
    return it != Table().end() && it->second.bStopping && it->second.nPidfd >= 0;
}

bool StopProcess(int nProcessId) {
    std::lock_guard<std::mutex> guard(TableLock());
    ReleaseEnded();
    auto it = Table().find(nProcessId);
    if (it != Table().end()) {
        if (it->second.nPidfd < 0) return false;
        if (syscall(SYS_pidfd_send_signal, it->second.nPidfd, SIGKILL, nullptr, 0) != 0) return false;
        it->second.bStopping = true;
        return true;
    }
    const int nPidfd = OpenProcessDescriptor(nProcessId);
    if (nPidfd < 0) return false;
    if (syscall(SYS_pidfd_send_signal, nPidfd, SIGKILL, nullptr, 0) != 0) {
        close(nPidfd);
        return false;
    }
    Keep(nProcessId, nPidfd, true);
    return true;
}

}  // namespace platform::posix
