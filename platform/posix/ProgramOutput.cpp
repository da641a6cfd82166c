/*
 * Runs a program with stdin and stderr on /dev/null and stdout on a pipe, in its own process
 * group. It collects the output within a byte limit, a deadline and an optional cancel flag.
 * RunProgramForOutput forks and learns of a failed exec through the error pipe. ReadOutput then
 * gathers output in waits of at most 50 ms so a cancel is seen, and WaitUntil reaps the program.
 * If reading or waiting stops early, StopGroup kills the group and the call still answers true
 * with bExited false; false means the program did not start.
 */
#include "platform/ProgramOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/posix/ExecPlan.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Short enough that a cancel is seen at once by a person's measure.
constexpr int kPollSliceMs = 50;

// Owns one descriptor, or -1 for none, and closes it on destruction or Reset, so every early
// return closes the pipes.
class CDescriptor {
public:
    explicit CDescriptor(int fd = -1) : m_fd(fd) {}
    ~CDescriptor() { Close(); }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd) {
        Close();
        m_fd = fd;
    }
    void Close() {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

bool Cancelled(const std::atomic<bool>* pCancel) { return pCancel && pCancel->load(std::memory_order_acquire); }

int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // With 120 ms left the wait is 50, with 30 left it is 30, and past the deadline it is 0.
    return left <= 0 ? 0 : static_cast<int>(left < kPollSliceMs ? left : kPollSliceMs);
}

// Reads until the program closes its output, the time is up, the caller cancels or the output
// passes the limit (the answer is then unusable, and a program that never stops printing must
// not keep the caller waiting).
bool ReadOutput(int fd, const ProgramOutputLimits& limits, Clock::time_point deadline, const std::atomic<bool>* pCancel,
                ProgramOutput& output) {
    char buffer[4096];
    while (!Cancelled(pCancel)) {
        const int nWait = RemainingMs(deadline);
        // A wait of zero means the deadline has come, and the false answer makes the caller stop
        // the group.
        if (nWait == 0) return false;
        pollfd pfd{fd, POLLIN, 0};
        const int nReady = poll(&pfd, 1, nWait);
        if (nReady < 0 && errno != EINTR) return false;
        // A timeout or an interrupted poll loops back to check the cancel flag and the deadline
        // again.
        if (nReady <= 0) continue;
        const ssize_t nRead = read(fd, buffer, sizeof(buffer));
        if (nRead < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // A read of zero means every holder of the write end, the program and its children, has
        // closed it.
        if (nRead <= 0) return true;
        // Appends never pass nMaxBytes, so this cannot wrap. With a 10000-byte limit, 8192 held
        // and 4096 read, 1808 are taken and bCut is set.
        const std::size_t nRoom = limits.nMaxBytes - output.strOutput.size();
        const std::size_t nTake = static_cast<std::size_t>(nRead) < nRoom ? static_cast<std::size_t>(nRead) : nRoom;
        output.strOutput.append(buffer, nTake);
        if (nTake < static_cast<std::size_t>(nRead)) {
            output.bCut = true;
            return false;
        }
    }
    return false;
}

bool WaitUntil(pid_t nChild, Clock::time_point deadline, const std::atomic<bool>* pCancel, int& nStatus) {
    while (true) {
        const pid_t nDone = waitpid(nChild, &nStatus, WNOHANG);
        if (nDone == nChild) return true;
        if (nDone < 0 && errno != EINTR) return false;
        // Between checks the loop sleeps 10 ms through a poll with no descriptors.
        if (Cancelled(pCancel) || Clock::now() >= deadline) return false;
        poll(nullptr, 0, 10);
    }
}

void StopGroup(pid_t nChild) {
    // The program leads its own group: its children go with it.
    kill(-nChild, SIGKILL);
    kill(nChild, SIGKILL);
    // The program is reaped so that it does not remain a zombie.
    posix::WaitForChild(nChild);
}

}  // namespace

bool RunProgramForOutput(const std::string& strPath, const std::vector<std::string>& args, ERunAs eRunAs,
                         const ProgramOutputLimits& limits, const std::atomic<bool>* pCancel, ProgramOutput& output,
                         unsigned long& nError) {
    // The output is reset so that nothing from an earlier call remains.
    output = ProgramOutput{};
    posix::CExecPlan plan = posix::MakePlan(strPath, args);
    if (!posix::PlanRunAs(plan, eRunAs, nError)) return false;
    CDescriptor nullDevice(open("/dev/null", O_RDWR | O_CLOEXEC));
    int outputPipe[2];
    int errorPipe[2];
    if (nullDevice.Get() < 0 || pipe2(outputPipe, O_CLOEXEC) != 0) {
        nError = static_cast<unsigned long>(errno);
        return false;
    }
    CDescriptor readEnd(outputPipe[0]);
    CDescriptor writeEnd(outputPipe[1]);
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        nError = static_cast<unsigned long>(errno);
        return false;
    }
    CDescriptor errorRead(errorPipe[0]);
    CDescriptor errorWrite(errorPipe[1]);
    plan.nStdin = nullDevice.Get();
    plan.nStdout = writeEnd.Get();
    plan.nStderr = nullDevice.Get();
    plan.bOwnProcessGroup = true;
    plan.Seal();

    // The deadline is taken before fork, so it covers starting, reading and waiting together.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.nTimeoutMs);
    const pid_t nChild = fork();
    if (nChild == 0) posix::ExecPlan(plan, errorWrite.Get());
    const int nForkError = errno;
    // Closing the parent's write ends lets the reads see end of file once only the program and its
    // children could still hold them.
    writeEnd.Close();
    errorWrite.Close();
    if (nChild < 0) {
        nError = static_cast<unsigned long>(nForkError);
        return false;
    }
    // Also set here: a stop that comes before the child has run must still reach the group.
    setpgid(nChild, nChild);
    int nExecError = 0;
    // When exec failed, the child is reaped and its error is answered.
    if (posix::ReadExecError(errorRead.Get(), nExecError)) {
        posix::WaitForChild(nChild);
        nError = static_cast<unsigned long>(nExecError);
        return false;
    }
    int nStatus = 0;
    // Waiting begins only after the output has ended, and both steps share one deadline.
    if (!ReadOutput(readEnd.Get(), limits, deadline, pCancel, output) ||
        !WaitUntil(nChild, deadline, pCancel, nStatus)) {
        StopGroup(nChild);
        return true;
    }
    output.bExited = true;
    // A program ended by a signal gets -1.
    output.nExitCode = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    return true;
}

}  // namespace platform
