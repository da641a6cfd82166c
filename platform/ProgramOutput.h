#pragma once
// Running a short-lived helper program and reading what it prints, with limits on both the
// amount read and the time allowed: the helper's answer is input from outside the installer.
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/Process.h"

namespace platform {

struct ProgramOutputLimits {
    std::size_t nMaxBytes = 4096;    // more than this on standard output: cut, and the program stopped
    unsigned int nTimeoutMs = 60000; // after this the program and its children are stopped
};

struct ProgramOutput {
    std::string strOutput;   // standard output, at most nMaxBytes
    bool bCut = false;       // the program printed more than nMaxBytes
    bool bExited = false;    // it ended by itself (not stopped for time, size or a cancel)
    int nExitCode = -1;      // its exit code when bExited; -1 when it ended through a signal
};

// Starts the program (eRunAs as for StartDetachedProgram) with no input and its errors
// discarded, reads its standard output and waits for its end. Setting *pCancel stops it early.
// The program and whatever it started are stopped when it runs too long, prints too much or
// is cancelled.
// False (with the system's code) when it could not be started at all.
bool RunProgramForOutput(const std::string& strPath, const std::vector<std::string>& args, ERunAs eRunAs,
                         const ProgramOutputLimits& limits, const std::atomic<bool>* pCancel,
                         ProgramOutput& output, unsigned long& nSystemError);

}  // namespace platform
