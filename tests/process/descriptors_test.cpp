#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/seccomp.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/Process.h"
#include "tests/process/ProcessFixtures.h"
#include "tests/support/Sandbox.h"

namespace {

// Runs a program from a child process that holds an open descriptor without close-on-exec, as a
// root installer holds its log or lock; answers what the program found at that descriptor.
std::string DescriptorSeenByProgram(const testsupport::CTempDir& folder, bool bRefuseCloseRange) {
    const std::string strReport = folder.File(bRefuseCloseRange ? "refused" : "allowed");
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open("/etc/passwd", O_RDONLY);
        if (fd < 0) _exit(2);
        if (bRefuseCloseRange &&
            !processtest::FilterSystemCalls({SYS_close_range}, {}, SECCOMP_RET_ERRNO | ENOSYS)) {
            _exit(3);
        }
        const std::string strScript = "if [ -e /proc/$$/fd/" + std::to_string(fd) + " ]; then echo open > '" +
                                      strReport + "'; else echo closed > '" + strReport + "'; fi";
        unsigned long nError = 0;
        _exit(platform::RunProgramAndWait("/bin/sh", {"-c", strScript}, nError) ? 0 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
    return testsupport::ReadWholeFile(strReport);
}

TEST(StartedProgramTest, NoDescriptorOfTheInstallerReachesTheProgram) {
    testsupport::CTempDir folder;
    struct Row {
        const char* name;
        bool bRefuseCloseRange;
    } rows[] = {
        {"close_range available", false},
        {"close_range refused, as by an old kernel", true},
    };
    for (const Row& row : rows) EXPECT_EQ("closed\n", DescriptorSeenByProgram(folder, row.bRefuseCloseRange)) << row.name;
}

}  // namespace
