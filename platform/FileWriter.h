#pragma once
// A file written at given offsets, as the downloader fills its ranges from several threads.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class CFileWriter {
public:
    // Opens the file empty as a private file (see OpenPrivateFile: no other user may change it
    // until it has run). Null when that cannot be done; then nSystemError receives the system's
    // code (see SystemErrorText).
    static std::unique_ptr<CFileWriter> CreatePrivate(const std::string& strPath, unsigned long& nSystemError);
    ~CFileWriter();
    CFileWriter(const CFileWriter&) = delete;
    CFileWriter& operator=(const CFileWriter&) = delete;

    // Writes all nSize bytes at nOffset, continuing short writes; safe from several threads at
    // once. False with the system's code when not every byte was written (a full disk).
    bool WriteAt(std::uint64_t nOffset, const void* pData, std::size_t nSize, unsigned long& nSystemError);

private:
    struct CImpl;
    explicit CFileWriter(std::unique_ptr<CImpl> pImpl);
    std::unique_ptr<CImpl> m_pImpl;
};

}  // namespace platform
