#include "tests/process/ProcessFixtures.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace processtest {

std::string MakeSleeper(const testsupport::CTempDir& folder, const std::string& strName) {
    std::string strPath = folder.File(strName);
    // A second instance runs the same copy: a running file cannot be overwritten.
    if (std::filesystem::exists(strPath)) return strPath;
    std::filesystem::copy_file("/bin/sleep", strPath);
    chmod(strPath.c_str(), 0755);
    return strPath;
}

int StartProgram(const std::string& strProgram) {
    pid_t nId = -1;
    char szSeconds[] = "30";
    char* argv[] = {const_cast<char*>(strProgram.c_str()), szSeconds, nullptr};
    if (posix_spawn(&nId, strProgram.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    return nId;
}

void StopProgram(int nProcessId) {
    if (nProcessId <= 0) return;
    kill(nProcessId, SIGKILL);
    waitpid(nProcessId, nullptr, 0);
}

int StartProgramWithId(const std::string& strProgram, int nProcessId) {
    for (int nTry = 0; nTry < 5; ++nTry) {
        {
            std::ofstream counter("/proc/sys/kernel/ns_last_pid");
            counter << (nProcessId - 1);
            if (!counter.flush()) return -1;
        }
        const int nStarted = StartProgram(strProgram);
        if (nStarted == nProcessId) return nStarted;
        StopProgram(nStarted);
    }
    return -1;
}

bool FilterSystemCalls(const std::vector<long>& calls, const std::vector<long>& callsWithTimeout,
                       std::uint32_t nAction) {
#if defined(__x86_64__)
    constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    for (long nCall : calls) {
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(nCall), 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, nAction));
    }
    for (long nCall : callsWithTimeout) {
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(nCall), 0, 4));
        program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])));
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, nAction));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
}

bool WriteScript(const std::string& strPath, const std::string& strBody, bool bExecutable) {
    if (!testsupport::WriteWholeFile(strPath, "#!/bin/sh\n" + strBody)) return false;
    return chmod(strPath.c_str(), bExecutable ? 0755 : 0644) == 0;
}

}  // namespace processtest
