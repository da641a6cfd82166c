/*
 * Creates a private file through OpenPrivateFile, emptied when opened, and writes byte ranges into
 * it at given offsets with pwrite. The stream is kept only so that the destructor's fclose closes
 * the descriptor.
 */
#include "platform/FileWriter.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/PrivateFile.h"

namespace platform {

// The stream only owns the descriptor: every write goes straight to it at its offset, so the
// stream's buffer and position are never used.
struct CFileWriter::CImpl {
    std::FILE* pFile = nullptr;
};

CFileWriter::CFileWriter(std::unique_ptr<CImpl> pImpl) : m_pImpl(std::move(pImpl)) {}

CFileWriter::~CFileWriter() { std::fclose(m_pImpl->pFile); }

// On failure nSystemError receives the error code from OpenPrivateFile and the answer is nullptr.
std::unique_ptr<CFileWriter> CFileWriter::CreatePrivate(const std::string& strPath, unsigned long& nSystemError) {
    int nError = 0;
    std::FILE* pFile = OpenPrivateFile(strPath, kPrivateFileEmpty, nError);
    if (!pFile) {
        nSystemError = static_cast<unsigned long>(nError);
        return nullptr;
    }
    auto pImpl = std::make_unique<CImpl>();
    pImpl->pFile = pFile;
    return std::unique_ptr<CFileWriter>(new CFileWriter(std::move(pImpl)));
}

bool CFileWriter::WriteAt(std::uint64_t nOffset, const void* pData, std::size_t nSize, unsigned long& nSystemError) {
    const int fd = fileno(m_pImpl->pFile);
    const char* pBytes = static_cast<const char*>(pData);
    // pwrite may write fewer bytes than asked, so the loop advances and retries: with 10000 bytes
    // and 4096 written, the offset grows by 4096 and 5904 remain.
    while (nSize > 0) {
        const ssize_t nWritten = pwrite(fd, pBytes, nSize, static_cast<off_t>(nOffset));
        if (nWritten < 0 && errno == EINTR) continue;
        // An interrupted call is retried. A write of zero bytes would loop forever, so it is
        // reported as ENOSPC.
        if (nWritten <= 0) {
            nSystemError = nWritten < 0 ? static_cast<unsigned long>(errno) : static_cast<unsigned long>(ENOSPC);
            return false;
        }
        pBytes += nWritten;
        nOffset += static_cast<std::uint64_t>(nWritten);
        nSize -= static_cast<std::size_t>(nWritten);
    }
    return true;
}

}  // namespace platform
