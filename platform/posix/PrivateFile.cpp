/*
 * Opens or creates a file in a folder that is reached without foreign links and that only its
 * owner may change, and hands the file back as a stdio stream. The file is refused unless it is a
 * regular file owned by the effective user with a single name. It is then set to mode 0600,
 * emptied when asked, and made blocking again.
 */
#include "platform/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/FolderWalk.h"

namespace platform {
namespace {

constexpr mode_t kPrivateMode = 0600;

// Any other user who could rename entries of the folder could put their own file in place of ours.
int OpenPrivateFolder(const std::string& strFolder) {
    const int nFolder = posix::OpenFolderWithoutForeignLinks(strFolder);
    // A failed walk passes through with the walk's errno.
    if (nFolder < 0 || posix::OnlyOwnerMayChangeFolder(nFolder)) return nFolder;
    close(nFolder);
    errno = EPERM;
    return -1;
}

bool IsOurOnlyName(int fd) {
    struct stat info {};
    // A link count above one means the file can also be reached by another name.
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() && info.st_nlink == 1;
}

}  // namespace

std::FILE* OpenPrivateFile(const std::string& path, EPrivateFileStart eStart, int& nError) {
    std::string strFolder;
    std::string strName;
    if (!posix::SplitFolderAndName(path, strFolder, strName)) {
        nError = EINVAL;
        return nullptr;
    }
    const int nFolder = OpenPrivateFolder(strFolder);
    if (nFolder < 0) {
        nError = errno;
        return nullptr;
    }
    // Non-blocking, so that a pipe in the file's place cannot hold the open.
    const int fd = openat(nFolder, strName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          kPrivateMode);
    // errno is taken before close, which may change it.
    nError = fd < 0 ? errno : 0;
    close(nFolder);
    if (fd < 0) return nullptr;
    // Each later step runs only while nError is zero, so the first failure's code is the one kept.
    if (!IsOurOnlyName(fd)) nError = EPERM;
    if (nError == 0 && fchmod(fd, kPrivateMode) != 0) nError = errno;
    if (nError == 0 && eStart == kPrivateFileEmpty && ftruncate(fd, 0) != 0) nError = errno;
    const int nFlags = fcntl(fd, F_GETFL);
    if (nError == 0 && (nFlags < 0 || fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK) != 0)) nError = errno;
    // On success the stream owns fd. On any failure fd is closed here and nullptr is answered with
    // nError set.
    std::FILE* pFile = nError == 0 ? fdopen(fd, "r+b") : nullptr;
    if (!pFile) {
        if (nError == 0) nError = errno;
        close(fd);
    }
    return pFile;
}

}  // namespace platform
