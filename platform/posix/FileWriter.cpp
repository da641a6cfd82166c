#include "platform/FileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

struct CFileWriter::CImpl {
    int nDescriptor = -1;
};

CFileWriter::CFileWriter(std::unique_ptr<CImpl> pImpl) : m_pImpl(std::move(pImpl)) {}

CFileWriter::~CFileWriter() { close(m_pImpl->nDescriptor); }

std::unique_ptr<CFileWriter> CFileWriter::Create(const std::string& strPath, unsigned long& nSystemError) {
    const int nDescriptor = open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (nDescriptor < 0) {
        nSystemError = static_cast<unsigned long>(errno);
        return nullptr;
    }
    auto pImpl = std::make_unique<CImpl>();
    pImpl->nDescriptor = nDescriptor;
    return std::unique_ptr<CFileWriter>(new CFileWriter(std::move(pImpl)));
}

bool CFileWriter::WriteAt(std::uint64_t nOffset, const void* pData, std::size_t nSize, unsigned long& nSystemError) {
    const char* pBytes = static_cast<const char*>(pData);
    while (nSize > 0) {
        const ssize_t nWritten = pwrite(m_pImpl->nDescriptor, pBytes, nSize, static_cast<off_t>(nOffset));
        if (nWritten < 0 && errno == EINTR) continue;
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
