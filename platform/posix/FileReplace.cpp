#include "platform/FileReplace.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/posix/FolderWalk.h"

namespace platform {
namespace {

constexpr int kTemporaryNameTries = 100;

// A fresh name of its own in the target's folder, made exclusively: never a file or link that
// someone placed there. The rename then stays on one file system, and a short name leaves room
// next to a target name near the length limit.
int CreateTemporaryAt(int nFolder, std::string& strName) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int nTry = 0; nTry < kTemporaryNameTries; ++nTry) {
        unsigned char random[6] = {};
        if (getrandom(random, sizeof(random), 0) != static_cast<ssize_t>(sizeof(random))) return -1;
        strName = ".part-";
        for (unsigned char ch : random) strName += kLetters[ch % (sizeof(kLetters) - 1)];
        const int fd = openat(nFolder, strName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

int WriteAll(int fd, const void* pData, std::size_t nSize) {
    const auto* pBytes = static_cast<const char*>(pData);
    while (nSize > 0) {
        const ssize_t nWritten = write(fd, pBytes, nSize);
        if (nWritten < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (nWritten == 0) return EIO;
        pBytes += nWritten;
        nSize -= static_cast<std::size_t>(nWritten);
    }
    return 0;
}

}  // namespace

int ReplaceFileContents(const std::string& path, const void* pData, std::size_t nSize) {
    std::string strFolder;
    std::string strName;
    if (!posix::SplitFolderAndName(path, strFolder, strName)) return EINVAL;
    // The folder is reached without a link another user placed on its way, and the file is
    // written and renamed inside that very folder, whatever its path names meanwhile.
    const int nFolder = posix::OpenFolderWithoutForeignLinks(strFolder);
    if (nFolder < 0) return errno;
    std::string strTemporary;
    const int fd = CreateTemporaryAt(nFolder, strTemporary);
    if (fd < 0) {
        const int nError = errno;
        close(nFolder);
        return nError;
    }
    int nError = fchmod(fd, 0644) == 0 ? 0 : errno;
    if (nError == 0) nError = WriteAll(fd, pData, nSize);
    if (close(fd) != 0 && nError == 0) nError = errno;
    if (nError == 0 && renameat(nFolder, strTemporary.c_str(), nFolder, strName.c_str()) != 0) nError = errno;
    if (nError != 0) unlinkat(nFolder, strTemporary.c_str(), 0);
    close(nFolder);
    return nError;
}

bool FileHoldsContents(const std::string& path, const void* pData, std::size_t nSize) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    bool bSame = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) == nSize;
    constexpr std::size_t kChunk = 64 * 1024;
    std::vector<char> vecChunk(bSame ? std::min(nSize, kChunk) : 0);
    const auto* pExpected = static_cast<const char*>(pData);
    std::size_t nDone = 0;
    while (bSame && nDone < nSize) {
        const ssize_t nRead = read(fd, vecChunk.data(), std::min(kChunk, nSize - nDone));
        if (nRead < 0 && errno == EINTR) continue;
        if (nRead <= 0 || std::memcmp(vecChunk.data(), pExpected + nDone, static_cast<std::size_t>(nRead)) != 0) {
            bSame = false;
            break;
        }
        nDone += static_cast<std::size_t>(nRead);
    }
    close(fd);
    return bSame;
}

}  // namespace platform
