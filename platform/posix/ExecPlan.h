#pragma once
// What a child process is started with, prepared in full before fork: after fork only
// async-signal-safe calls are allowed, because other threads may hold locks (malloc's among them).
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/Process.h"

namespace platform::posix {

struct CExecPlan {
    std::string strPath;
    std::vector<std::string> argStorage;
    std::vector<std::string> envStorage;
    std::vector<char*> argv;
    std::vector<char*> envp;
    bool bOwnEnvironment = false;
    bool bSwitchUser = false;
    uid_t nUid = 0;
    gid_t nGid = 0;
    std::vector<gid_t> groups;
    std::string strWorkFolder;
    // Standard input, output and error of the program; -1 keeps the caller's.
    int nStdin = -1;
    int nStdout = -1;
    int nStderr = -1;
    // The program leads a process group of its own, so that it can be stopped with its children.
    bool bOwnProcessGroup = false;
    // Descriptors below this may be open; found before fork, where getrlimit may still be called.
    int nDescriptorLimit = 0;

    void Seal();
};

CExecPlan MakePlan(const std::string& strPath, const std::vector<std::string>& args);
// The desktop user's own environment, plus what reaches their display, session bus and language.
void PlanAsUser(CExecPlan& plan, const CDesktopUser& user);
// Fills in the user for kRunAsDesktopUser when running as root; false (EPERM in nError) when
// that user is unknown.
bool PlanRunAs(CExecPlan& plan, ERunAs eRunAs, unsigned long& nError);

// Runs in the child after fork; never returns. The exec error goes to nErrorPipe.
[[noreturn]] void ExecPlan(const CExecPlan& plan, int nErrorPipe);
[[noreturn]] void ReportAndExit(int nErrorPipe);
// Reads the child's exec error, if any: end of file means exec succeeded.
bool ReadExecError(int nErrorPipe, int& nError);
void WaitForChild(pid_t nChild);

}  // namespace platform::posix
