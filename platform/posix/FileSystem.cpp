/*
 * Answers path-based file questions on POSIX and reads files: existence and folder tests, folder
 * creation, reading a file's first bytes or the whole file under a size limit, the free space of a
 * volume, the program's own path and the programs folder. Reads open with O_NONBLOCK so a FIFO
 * cannot stall the open, reject folders, and retry reads interrupted by signals.
 */
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kReadChunkBytes = 65536;

}  // namespace

bool Exists(const std::string& path) {
    struct stat info {};
    // An empty path is false without any system call.
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MakeFolder(const std::string& path) {
    // The 0755 mode is narrowed by the umask, and the call fails when the path already exists.
    return mkdir(path.c_str(), 0755) == 0;
}

bool CanOpenForReading(const std::string& path) {
    // Folders are refused first, because a folder can be opened read-only.
    if (path.empty() || IsFolder(path)) return false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool ReadFileHead(const std::string& path, std::size_t nMaxBytes, std::string& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return false;
    }
    // The buffer is sized to the maximum and then shrunk to the bytes read. A shorter file, or a
    // read error partway through, still returns true with what was read.
    bytes.assign(nMaxBytes, '\0');
    std::size_t nTotal = 0;
    while (nTotal < nMaxBytes) {
        const ssize_t nRead = read(fd, bytes.data() + nTotal, nMaxBytes - nTotal);
        if (nRead < 0 && errno == EINTR) continue;
        if (nRead <= 0) break;
        nTotal += static_cast<std::size_t>(nRead);
    }
    close(fd);
    bytes.resize(nTotal);
    return true;
}

namespace {

EWholeFileRead ReadWholeFileInto(const std::string& path, std::size_t nMaxBytes, std::vector<char>& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return kWholeFileNotOpened;
    struct stat info {};
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return kWholeFileNotOpened;
    }
    std::size_t nTotal = 0;
    EWholeFileRead eResult = kWholeFileRead;
    for (;;) {
        // One byte past the limit tells a file that is too large from one that just fits.
        const std::size_t nRoom = nMaxBytes - nTotal < kReadChunkBytes ? nMaxBytes - nTotal + 1 : kReadChunkBytes;
        bytes.resize(nTotal + nRoom);
        const ssize_t nRead = read(fd, bytes.data() + nTotal, nRoom);
        if (nRead < 0 && errno == EINTR) continue;
        if (nRead < 0) {
            eResult = kWholeFileNotRead;
            break;
        }
        // A read of 0 means end of file, so the whole file fits within the limit.
        if (nRead == 0) break;
        nTotal += static_cast<std::size_t>(nRead);
        if (nTotal > nMaxBytes) {
            eResult = kWholeFileTooLarge;
            break;
        }
    }
    close(fd);
    // Every failure returns an empty buffer, never a partial one.
    bytes.resize(eResult == kWholeFileRead ? nTotal : 0);
    return eResult;
}

}  // namespace

EWholeFileRead ReadWholeFile(const std::string& path, std::size_t nMaxBytes, std::string& bytes) {
    std::vector<char> read;
    const EWholeFileRead eResult = ReadWholeFileInto(path, nMaxBytes, read);
    bytes.assign(read.begin(), read.end());
    return eResult;
}

EWholeFileRead ReadWholeFile(const std::string& path, std::size_t nMaxBytes, std::vector<std::uint8_t>& bytes) {
    std::vector<char> read;
    const EWholeFileRead eResult = ReadWholeFileInto(path, nMaxBytes, read);
    bytes.assign(read.begin(), read.end());
    return eResult;
}

bool FreeBytesOfVolume(const std::string& path, std::uint64_t& freeBytes) {
    // An empty path probes the current folder.
    std::string probe = path.empty() ? std::string(".") : path;
    // An install folder usually does not exist yet: its volume is that of the nearest existing parent.
    while (!Exists(probe)) {
        const std::size_t slash = probe.find_last_of('/');
        if (slash == std::string::npos) {
            probe = ".";
            break;
        }
        // For example, a missing /opt/app/bin is tried as /opt/app and then /opt. "/x" becomes
        // "/", and a name without a slash becomes ".".
        probe = slash == 0 ? "/" : probe.substr(0, slash);
    }
    struct statvfs info {};
    if (statvfs(probe.c_str(), &info) != 0) return false;
    // f_bfree counts all free blocks, including those reserved for root, multiplied by the
    // fragment size.
    freeBytes = static_cast<std::uint64_t>(info.f_bfree) * info.f_frsize;
    return true;
}

std::string ExecutablePath() {
    char buffer[PATH_MAX + 1] = {};
    // readlink adds no terminator, so the returned length sets the string size. A failure gives an
    // empty string.
    const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

std::string ProgramFilesFolder() {
    // A fixed folder; nothing is looked up.
    return "/opt";
}

}  // namespace platform
