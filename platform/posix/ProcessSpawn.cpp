/*
 * Starts programs in forked children from a sealed CExecPlan. RunProgramAndWait waits for the
 * child to end, StartDetachedProgram leaves the program running in a new session, and
 * FindProgramInPath looks a name up in PATH. Both starters learn of a failed exec through a
 * close-on-exec error pipe: ReadExecError answers true with the code a child wrote, and the pipe
 * closes without data once exec succeeds.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Process.h"
#include "platform/posix/ExecPlan.h"

namespace platform {

using posix::CExecPlan;
using posix::ExecPlan;
using posix::MakePlan;
using posix::ReadExecError;
using posix::ReportAndExit;
using posix::WaitForChild;

bool RunProgramAndWait(const std::string& strPath, const std::vector<std::string>& args,
                       unsigned long& nError) {
    CExecPlan plan = MakePlan(strPath, args);
    plan.Seal();
    // The child waits on the gate for one byte written by the parent after it has closed its own
    // ends. If the gate closes without that byte, the child exits with 127 and never runs the
    // program.
    int gate[2];
    int errorPipe[2];
    if (pipe2(gate, O_CLOEXEC) != 0) {
        nError = static_cast<unsigned long>(errno);
        return false;
    }
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        nError = static_cast<unsigned long>(errno);
        close(gate[0]);
        close(gate[1]);
        return false;
    }
    pid_t nChild = fork();
    if (nChild == 0) {
        close(gate[1]);
        close(errorPipe[0]);
        char chGo = 0;
        ssize_t nRead;
        do {
            nRead = read(gate[0], &chGo, 1);
        } while (nRead < 0 && errno == EINTR);
        if (nRead != 1) _exit(127);
        ExecPlan(plan, errorPipe[1]);
    }
    // errno is saved right after fork, since the closes below may change it.
    int nForkError = errno;
    close(gate[0]);
    close(errorPipe[1]);
    if (nChild < 0) {
        close(gate[1]);
        close(errorPipe[0]);
        nError = static_cast<unsigned long>(nForkError);
        return false;
    }
    ssize_t nWritten = write(gate[1], "g", 1);
    close(gate[1]);
    bool bFailed = nWritten != 1;
    // A failed gate write is reported as EPIPE. The child then reads end of file and exits.
    if (bFailed) nError = static_cast<unsigned long>(EPIPE);
    int nExecError = 0;
    // An error reported by the child's exec replaces EPIPE.
    if (ReadExecError(errorPipe[0], nExecError)) {
        bFailed = true;
        nError = static_cast<unsigned long>(nExecError);
    }
    close(errorPipe[0]);
    // The child is reaped, but its exit status is not consulted: only a failed start makes the
    // answer false.
    WaitForChild(nChild);
    return !bFailed;
}

bool StartDetachedProgram(const std::string& strPath, const std::vector<std::string>& args, ERunAs eRunAs,
                          unsigned long& nError) {
    CExecPlan plan = MakePlan(strPath, args);
    // PlanRunAs may refuse, and it leaves nError set when it does.
    if (!posix::PlanRunAs(plan, eRunAs, nError)) return false;
    plan.Seal();
    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        nError = static_cast<unsigned long>(errno);
        return false;
    }
    // The middle process ends at once, so the program is adopted by init and never a zombie of ours.
    pid_t nMiddle = fork();
    if (nMiddle == 0) {
        close(errorPipe[0]);
        setsid();
        pid_t nProgram = fork();
        if (nProgram == 0) ExecPlan(plan, errorPipe[1]);
        // When the second fork fails, ReportAndExit sends the error through the pipe.
        if (nProgram < 0) ReportAndExit(errorPipe[1]);
        _exit(0);
    }
    int nForkError = errno;
    close(errorPipe[1]);
    if (nMiddle < 0) {
        close(errorPipe[0]);
        nError = static_cast<unsigned long>(nForkError);
        return false;
    }
    int nExecError = 0;
    // The program holds the write end only until exec, so this read returns once exec succeeds or
    // fails, not when the program ends.
    bool bFailed = ReadExecError(errorPipe[0], nExecError);
    close(errorPipe[0]);
    WaitForChild(nMiddle);
    if (bFailed) nError = static_cast<unsigned long>(nExecError);
    return !bFailed;
}

std::string FindProgramInPath(const std::string& strName) {
    // A name with a slash is checked as given and never searched.
    if (strName.find('/') != std::string::npos) return access(strName.c_str(), X_OK) == 0 ? strName : "";
    const char* pszPath = std::getenv("PATH");
    std::string strSearch = pszPath && *pszPath ? pszPath : "/usr/local/bin:/usr/bin:/bin";
    std::size_t nStart = 0;
    // PATH "/bin::/usr/bin" tries /bin, then "." for the empty field, then /usr/bin. A trailing
    // colon likewise ends with ".".
    while (nStart <= strSearch.size()) {
        std::size_t nEnd = strSearch.find(':', nStart);
        if (nEnd == std::string::npos) nEnd = strSearch.size();
        std::string strFolder = strSearch.substr(nStart, nEnd - nStart);
        if (strFolder.empty()) strFolder = ".";
        std::string strCandidate = strFolder + "/" + strName;
        struct stat info {};
        // Only regular files count, so a folder with an execute bit is passed over.
        if (stat(strCandidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(strCandidate.c_str(), X_OK) == 0) {
            return strCandidate;
        }
        nStart = nEnd + 1;
    }
    return "";
}

}  // namespace platform
