#pragma once
// Small running programs with chosen executable names, for the process tests.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/Sandbox.h"

namespace processtest {

// Copies /bin/sleep to folder/name (a copy, not a link, so that /proc/PID/exe names it).
std::string MakeSleeper(const testsupport::CTempDir& folder, const std::string& strName);

// Starts program with the argument "30"; returns its process id (or -1).
int StartProgram(const std::string& strProgram);

// Kills and reaps a child started by StartProgram, if it still runs.
void StopProgram(int nProcessId);

// Starts a program as StartProgram does, under the given process id (set through the namespace's
// id counter, so the id must be free); -1 when the id could not be had.
int StartProgramWithId(const std::string& strProgram, int nProcessId);

// Filters this process's system calls from now on (call it in a forked child): each call in
// calls, and each call in callsWithTimeout whose third argument is not 0 (poll with a timeout),
// gets nAction: SECCOMP_RET_ERRNO | errno to fail, SECCOMP_RET_KILL_PROCESS to end the process.
bool FilterSystemCalls(const std::vector<long>& calls, const std::vector<long>& callsWithTimeout,
                       std::uint32_t nAction);

// Writes an executable /bin/sh script.
bool WriteScript(const std::string& strPath, const std::string& strBody, bool bExecutable);

}  // namespace processtest
