#pragma once
// Finding, stopping and starting processes. Narrow text is UTF-8; no function here writes
// a log record: a failure comes back as false with the system's code for it, which the log
// records as a number with its text (see SystemErrorText).
#include <string>
#include <vector>

namespace platform {

// Process id of the first running process, in ascending id order, whose executable file name
// (without folder) equals strExeName exactly: the full name, never one the system cut short.
bool FindProcessByExeName(const std::string& strExeName, int& nProcessId);

// Ends the process at once, without letting it clean up, and returns without waiting for it to
// end. A process that FindProcessByExeName found is stopped through the hold taken on it then, so
// a process that has been given its id since is never hit; a following FindProcessByExeName
// passes over it while it ends. False when the process (the one found under that id) no longer
// exists.
bool KillProcessById(int nProcessId);

// Adds the execute bits wherever the matching read bits are set (and always for the owner).
bool MakeExecutable(const std::string& strPath, unsigned long& nSystemError);

// Starts strPath with argv[0] = strPath and the given arguments, the caller's environment
// and current folder and none of the caller's open files, then waits until it has ended. The
// program is held at a start gate until the caller has finished its side of the start. False
// when the program could not be started.
bool RunProgramAndWait(const std::string& strPath, const std::vector<std::string>& args,
                       unsigned long& nSystemError);

// The desktop user who started the installer before it gained administrator rights, as the
// elevation recorded it. False when the installer was not elevated or the user is unknown.
struct CDesktopUser {
    unsigned int nUid = 0;
    unsigned int nGid = 0;
    std::string strName;
    std::string strHome;
    std::string strShell;
};
bool GetInvokingDesktopUser(CDesktopUser& user);

enum ERunAs {
    kRunAsCurrentUser,
    // The invoking desktop user when running as root; the current user when not elevated.
    // Refused (as not permitted) when running as root and the invoking user is unknown.
    kRunAsDesktopUser,
};

// Starts a program that outlives the caller and is never waited for (nothing of it is left
// behind in the caller). False when it could not be started.
bool StartDetachedProgram(const std::string& strPath, const std::vector<std::string>& args, ERunAs eRunAs,
                          unsigned long& nSystemError);

// Full path of a program found on the system's search path for programs; empty when none.
std::string FindProgramInPath(const std::string& strName);

}  // namespace platform
