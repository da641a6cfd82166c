/*
 * Starts Xvfb in a forked child that writes its display number to a pipe; the parent reads the
 * number and points DISPLAY at it.
 */
#include "tests/support/PrivateXServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace testsupport {

// Xvfb writes the display number it took to the descriptor given with -displayfd.
pid_t StartPrivateXServer() {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    // Child: standard streams go to /dev/null, and 127 is the exit code if exec fails.
    if (pid == 0) {
        // The server must not outlive its user, whatever way that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        const int nNull = open("/dev/null", O_RDWR);
        if (nNull >= 0) {
            dup2(nNull, STDIN_FILENO);
            dup2(nNull, STDOUT_FILENO);
            dup2(nNull, STDERR_FILENO);
        }
        const std::string strFd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", strFd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Closing the parent's write end lets read see end of file once the child's copy closes.
    close(fds[1]);
    std::string strNumber;
    pollfd pfd{fds[0], POLLIN, 0};
    // Reads one byte at a time until a newline, end of file, or 15 seconds without data.
    while (poll(&pfd, 1, 15000) > 0) {
        char ch = 0;
        if (read(fds[0], &ch, 1) != 1 || ch == '\n') break;
        strNumber.push_back(ch);
    }
    close(fds[0]);
    // Nothing read means no display; the server is terminated and reaped before answering -1.
    if (strNumber.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    setenv("DISPLAY", (":" + strNumber).c_str(), 1);
    return pid;
}

}  // namespace testsupport
