#pragma once
// A file written at chosen 64-bit offsets by several threads at once (each call stands alone,
// no shared position), flushed to the disk on request. Used for downloads and their journals.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class CDataFile {
public:
    CDataFile();
    ~CDataFile();
    CDataFile(const CDataFile&) = delete;
    CDataFile& operator=(const CDataFile&) = delete;

    // Opens path for reading and writing as a private file (platform/PrivateFile.h: mode 0600,
    // never through a link, in a folder only its owner may change). bKeepContent false empties it.
    bool Open(const std::string& path, bool bKeepContent);
    bool IsOpen() const;
    // Writes all nSize bytes at nOffset; false (short write, full disk) leaves errno in LastError.
    bool WriteAt(std::int64_t nOffset, const void* pData, std::size_t nSize);
    // Reads up to nSize bytes at nOffset; the count, 0 at the end, -1 on failure.
    std::int64_t ReadAt(std::int64_t nOffset, void* pBuffer, std::size_t nSize);
    // Everything written so far reaches the disk before this returns true.
    bool Sync();
    // The file's size in bytes, -1 on failure.
    std::int64_t Size() const;
    bool Close();
    int LastError() const { return m_nLastError; }

private:
    int m_fd = -1;
    // Written by whichever thread's call failed last.
    std::atomic<int> m_nLastError{0};
};

// Removes the regular file (or link) at path; a folder is left alone. True when nothing is
// left at path.
bool RemoveFile(const std::string& path);
// The size of the regular file at path, -1 when there is none.
std::int64_t RegularFileSize(const std::string& path);

}  // namespace platform
