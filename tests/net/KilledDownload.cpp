/*
 * Runs a download in a separate process started with posix_spawn, kills it with SIGKILL, and
 * checks the journal it left against the bytes on disk and the expected content.
 */
#include "tests/net/KilledDownload.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "tests/support/Sandbox.h"

extern char** environ;

namespace nettest {

pid_t StartDownloadChild(const std::string& strUrl, const std::string& strSave, int nRanges,
                         const std::string& strLogFolder) {
    std::string strChild = testsupport::BinaryPath("tests/net/net_download_child");
    std::vector<std::string> args = {strChild, strUrl, strSave, std::to_string(nRanges), strLogFolder};
    std::vector<char*> argv;
    // argv points into args, which must stay alive until posix_spawn returns; the list ends with
    // nullptr.
    for (std::string& strArg : args) argv.push_back(strArg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The child inherits this process's environment; the pid is returned only when the spawn call
    // succeeded.
    return posix_spawn(&pid, strChild.c_str(), nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

bool KillDownloadChild(pid_t pid) {
    int nStatus = 0;
    // Every step must hold: the signal is sent, this pid is reaped, and its status shows a death
    // by signal.
    return kill(pid, SIGKILL) == 0 && waitpid(pid, &nStatus, 0) == pid && WIFSIGNALED(nStatus);
}

std::int64_t CheckedClaimedBytes(const JournalState& state, const std::string& strOnDisk,
                                 const std::string& strContent) {
    std::int64_t nClaimed = 0;
    for (const JournalPiece& piece : state.pieces) {
        // A claim past the file's end stops the walk at once and returns -1 instead of a sum.
        if (piece.nStart + piece.nDone > static_cast<std::int64_t>(strOnDisk.size())) {
            ADD_FAILURE() << "journal claims bytes past the file's end at " << piece.nStart;
            return -1;
        }
        EXPECT_EQ(strOnDisk.compare(piece.nStart, piece.nDone, strContent, piece.nStart, piece.nDone), 0)
            << "journal claims bytes that are not the file's at " << piece.nStart;
        nClaimed += piece.nDone;
    }
    return nClaimed;
}

}  // namespace nettest
