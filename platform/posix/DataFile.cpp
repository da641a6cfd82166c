/*
 * Gives positional access to a file through a POSIX descriptor. Open gets the file from
 * OpenPrivateFile, keeps a close-on-exec duplicate of its descriptor and closes the stream.
 * WriteAt, ReadAt, Sync and Size then work on m_fd at explicit offsets and never use a shared file
 * position. Failures store errno in m_nLastError. RemoveFile and RegularFileSize work on paths and
 * use lstat, so a final symbolic link is examined itself rather than followed.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/DataFile.h"
#include "platform/PrivateFile.h"

namespace platform {

CDataFile::CDataFile() = default;

CDataFile::~CDataFile() { Close(); }

bool CDataFile::Open(const std::string& path, bool bKeepContent) {
    // A second Open first closes any descriptor already held, so none is leaked.
    Close();
    int nError = 0;
    std::FILE* pFile = OpenPrivateFile(path, bKeepContent ? kPrivateFileKeepContents : kPrivateFileEmpty, nError);
    if (!pFile) {
        m_nLastError = nError;
        return false;
    }
    // The checks were made on this very descriptor; a duplicate outlives the stream.
    m_fd = fcntl(fileno(pFile), F_DUPFD_CLOEXEC, 0);
    if (m_fd < 0) m_nLastError = errno;
    // fclose closes only the stream's own descriptor; the duplicate in m_fd stays open.
    std::fclose(pFile);
    return m_fd >= 0;
}

bool CDataFile::IsOpen() const { return m_fd >= 0; }

bool CDataFile::WriteAt(std::int64_t nOffset, const void* pData, std::size_t nSize) {
    const char* pBytes = static_cast<const char*>(pData);
    while (nSize > 0) {
        ssize_t nWritten = pwrite(m_fd, pBytes, nSize, static_cast<off_t>(nOffset));
        // A write interrupted by a signal before moving any bytes is retried.
        if (nWritten < 0 && errno == EINTR) continue;
        if (nWritten <= 0) {
            // A write that moves zero bytes is reported as ENOSPC, so the loop cannot spin
            // forever.
            m_nLastError = nWritten < 0 ? errno : ENOSPC;
            return false;
        }
        pBytes += nWritten;
        // After a short write, the rest follows at the advanced offset; for example, 10 of 100
        // bytes at offset 0 leaves 90 bytes to write at offset 10.
        nOffset += nWritten;
        nSize -= static_cast<std::size_t>(nWritten);
    }
    return true;
}

std::int64_t CDataFile::ReadAt(std::int64_t nOffset, void* pBuffer, std::size_t nSize) {
    for (;;) {
        ssize_t nRead = pread(m_fd, pBuffer, nSize, static_cast<off_t>(nOffset));
        if (nRead < 0 && errno == EINTR) continue;
        if (nRead < 0) m_nLastError = errno;
        // Returns the byte count, 0 at end of file, or -1 on error. A short read is returned as it
        // is and is not repeated.
        return nRead;
    }
}

bool CDataFile::Sync() {
    // fdatasync flushes the file's data and only the metadata needed to read it back.
    if (fdatasync(m_fd) == 0) return true;
    m_nLastError = errno;
    return false;
}

std::int64_t CDataFile::Size() const {
    struct stat info {};
    return fstat(m_fd, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

bool CDataFile::Close() {
    if (m_fd < 0) return true;
    int nResult = close(m_fd);
    // The descriptor is marked closed before the result is checked, so a failed close is never
    // attempted a second time.
    m_fd = -1;
    if (nResult == 0) return true;
    m_nLastError = errno;
    return false;
}

bool RemoveFile(const std::string& path) {
    struct stat info {};
    // A path that does not exist counts as already removed.
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    // Folders are refused; only a file or a link itself is unlinked.
    if (S_ISDIR(info.st_mode)) return false;
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::int64_t RegularFileSize(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

}  // namespace platform
