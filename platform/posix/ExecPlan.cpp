/*
 * Prepares the start of a child program in the parent and carries it out in the child after fork.
 * MakePlan and PlanRunAs or PlanAsUser fill in a CExecPlan. Seal then turns its strings into argv
 * and envp arrays and fixes the descriptor limit. ExecPlan runs in the child using only the
 * prepared arrays and plain system calls. Any failure in the child writes errno to the error pipe
 * and exits with 127. The parent reads that errno with ReadExecError and reaps the child with
 * WaitForChild. Seal must come last, because its arrays point into argStorage and envStorage.
 */
#include "platform/posix/ExecPlan.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace platform::posix {
namespace {

#ifndef CLOSE_RANGE_CLOEXEC
// Defined here only when the system headers lack the constant.
constexpr unsigned int CLOSE_RANGE_CLOEXEC = 1U << 2;
#endif
// A cap of 1048576 on the fallback loop that closes descriptors one by one.
constexpr rlim_t kMaxDescriptorLimit = 1 << 20;

void AddEnvironmentValue(CExecPlan& plan, const char* pszName, const std::string& strValue) {
    // Stored as "NAME=value" text; it reaches envp only when Seal runs.
    plan.envStorage.push_back(std::string(pszName) + "=" + strValue);
}

void KeepEnvironmentValue(CExecPlan& plan, const char* pszName) {
    if (const char* pszValue = std::getenv(pszName)) AddEnvironmentValue(plan, pszName, pszValue);
}

void ResetSignals() {
    sigset_t none;
    sigemptyset(&none);
    // The child starts with no blocked signals, whatever mask the forking thread had.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // An ignored SIGPIPE would be inherited through exec.
    signal(SIGPIPE, SIG_DFL);
}

}  // namespace

void CExecPlan::Seal() {
    rlimit limit {};
    // For example, a soft limit of 1024 gives 1024, while an unlimited limit, a limit of 4000000
    // or a failed getrlimit all give the cap.
    const bool bKnown = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
    nDescriptorLimit = bKnown && limit.rlim_cur < kMaxDescriptorLimit ? static_cast<int>(limit.rlim_cur)
                                                                       : kMaxDescriptorLimit;
    // These pointers stay valid only while the storage vectors are left unchanged.
    for (std::string& arg : argStorage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (std::string& env : envStorage) envp.push_back(env.data());
    envp.push_back(nullptr);
}

CExecPlan MakePlan(const std::string& strPath, const std::vector<std::string>& args) {
    CExecPlan plan;
    plan.strPath = strPath;
    // argv[0] is the program path itself, followed by the caller's arguments.
    plan.argStorage.push_back(strPath);
    plan.argStorage.insert(plan.argStorage.end(), args.begin(), args.end());
    return plan;
}

void PlanAsUser(CExecPlan& plan, const CDesktopUser& user) {
    plan.bSwitchUser = true;
    plan.bOwnEnvironment = true;
    plan.nUid = user.nUid;
    plan.nGid = user.nGid;
    plan.strWorkFolder = user.strHome;
    int nCount = 64;
    plan.groups.resize(static_cast<std::size_t>(nCount));
    // If 64 slots are too few, getrlimit's sibling getgrouplist returns -1 and sets nCount to the
    // needed count, so the list is resized and fetched again.
    if (getgrouplist(user.strName.c_str(), user.nGid, plan.groups.data(), &nCount) < 0) {
        plan.groups.resize(static_cast<std::size_t>(nCount));
        getgrouplist(user.strName.c_str(), user.nGid, plan.groups.data(), &nCount);
    }
    // Trims the list to the count found, or to zero if the count is negative.
    plan.groups.resize(static_cast<std::size_t>(nCount > 0 ? nCount : 0));

    // For example, uid 1000 gives /run/user/1000. The session variables that depend on this folder
    // are added only if it exists.
    std::string strRuntime = "/run/user/" + std::to_string(user.nUid);
    AddEnvironmentValue(plan, "HOME", user.strHome);
    AddEnvironmentValue(plan, "USER", user.strName);
    AddEnvironmentValue(plan, "LOGNAME", user.strName);
    AddEnvironmentValue(plan, "SHELL", user.strShell);
    AddEnvironmentValue(plan, "PATH", "/usr/local/bin:/usr/bin:/bin");
    const char* pszAuthority = std::getenv("XAUTHORITY");
    // Keeps the caller's XAUTHORITY if it is set; otherwise points at the file in the user's home
    // folder.
    AddEnvironmentValue(plan, "XAUTHORITY", pszAuthority ? pszAuthority : user.strHome + "/.Xauthority");
    struct stat info {};
    if (stat(strRuntime.c_str(), &info) == 0) {
        AddEnvironmentValue(plan, "XDG_RUNTIME_DIR", strRuntime);
        // A bus address is derived only when the caller has none. Otherwise the loop below copies
        // the caller's address, so the name appears at most once.
        if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
            AddEnvironmentValue(plan, "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + strRuntime + "/bus");
        }
    }
    // Each name is copied only when it is set in this process.
    for (const char* pszName : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "LANG", "LANGUAGE",
                                "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE"}) {
        KeepEnvironmentValue(plan, pszName);
    }
}

bool PlanRunAs(CExecPlan& plan, ERunAs eRunAs, unsigned long& nError) {
    // Only root that was asked to run as the desktop user switches users; every other case leaves
    // the plan unchanged and succeeds.
    if (eRunAs != kRunAsDesktopUser || geteuid() != 0) return true;
    CDesktopUser user;
    if (!GetInvokingDesktopUser(user)) {
        nError = static_cast<unsigned long>(EPERM);
        return false;
    }
    PlanAsUser(plan, user);
    return true;
}

[[noreturn]] void ReportAndExit(int nErrorPipe) {
    // errno is captured first, because the write below could change it.
    int nError = errno;
    ssize_t nIgnored = write(nErrorPipe, &nError, sizeof(nError));
    (void)nIgnored;
    // _exit skips the atexit handlers and the stdio buffers copied from the parent.
    _exit(127);
}

namespace {

// No descriptor of the installer reaches the program; the error pipe (close-on-exec) stays open
// until exec to carry its error. Kernels before 5.11 refuse the close-on-exec flag, those before
// 5.9 know no close_range at all, and a filter may refuse it: then descriptors are closed outright.
void CloseInheritedDescriptors(int nDescriptorLimit, int nErrorPipe) {
    // The first choice marks every descriptor from 3 upward close-on-exec. The error pipe already
    // carries that flag, so it stays open until exec.
    if (syscall(SYS_close_range, 3U, UINT_MAX, CLOSE_RANGE_CLOEXEC) == 0) return;
    const auto nKeep = static_cast<unsigned int>(nErrorPipe);
    // The second choice closes around the error pipe; for example, with the pipe at 7 it closes 3
    // to 6 and then 8 upward.
    if ((nKeep <= 3 || syscall(SYS_close_range, 3U, nKeep - 1, 0U) == 0) &&
        syscall(SYS_close_range, nKeep + 1, UINT_MAX, 0U) == 0) {
        return;
    }
    // The last resort closes descriptors one by one up to the limit found before fork.
    for (int fd = 3; fd < nDescriptorLimit; ++fd) {
        if (fd != nErrorPipe) close(fd);
    }
}

// Standard streams first: the descriptors they come from are closed with the rest.
void RedirectStandardStreams(const CExecPlan& plan, int nErrorPipe) {
    const int sources[] = {plan.nStdin, plan.nStdout, plan.nStderr};
    for (int nTarget = 0; nTarget < 3; ++nTarget) {
        // A source of -1 leaves the stream untouched. A failed dup2 reports errno and ends the
        // child.
        if (sources[nTarget] >= 0 && dup2(sources[nTarget], nTarget) < 0) ReportAndExit(nErrorPipe);
    }
}

}  // namespace

[[noreturn]] void ExecPlan(const CExecPlan& plan, int nErrorPipe) {
    ResetSignals();
    // setpgid(0, 0) makes the child the leader of a new group whose id is its own pid.
    if (plan.bOwnProcessGroup) setpgid(0, 0);
    RedirectStandardStreams(plan, nErrorPipe);
    // Runs after the redirection, so the descriptors the streams were copied from are closed as
    // well.
    CloseInheritedDescriptors(plan.nDescriptorLimit, nErrorPipe);
    if (plan.bSwitchUser) {
        // The order matters: setgroups and setgid need root, and setuid gives root up.
        if (setgroups(plan.groups.size(), plan.groups.data()) != 0 || setgid(plan.nGid) != 0 ||
            setuid(plan.nUid) != 0) {
            ReportAndExit(nErrorPipe);
        }
        // A home folder that cannot be entered falls back to / instead of failing the start.
        if (!plan.strWorkFolder.empty() && chdir(plan.strWorkFolder.c_str()) != 0) {
            ssize_t nIgnored = chdir("/");
            (void)nIgnored;
        }
    }
    // Uses the plan's own environment, or else the one this process inherited.
    char* const* envp = plan.bOwnEnvironment ? plan.envp.data() : environ;
    execve(plan.strPath.c_str(), plan.argv.data(), envp);
    // This line is reached only when execve failed.
    ReportAndExit(nErrorPipe);
    _exit(127);
}

bool ReadExecError(int nErrorPipe, int& nError) {
    int nChildError = 0;
    ssize_t nRead;
    do {
        // Blocks until the child writes its errno, or until the pipe closes at a successful exec.
        // Reads interrupted by a signal are retried.
        nRead = read(nErrorPipe, &nChildError, sizeof(nChildError));
    } while (nRead < 0 && errno == EINTR);
    // Only a full int counts as a child error; end of file or a short read returns false.
    if (nRead == static_cast<ssize_t>(sizeof(nChildError))) {
        nError = nChildError;
        return true;
    }
    return false;
}

void WaitForChild(pid_t nChild) {
    // Reaps the child and discards its status, retrying when a signal interrupts the wait.
    while (waitpid(nChild, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace platform::posix
