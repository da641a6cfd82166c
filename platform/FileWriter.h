#pragma once
// A file written at given offsets, as the downloader fills its ranges from several threads.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class CFileWriter {
public:
    // Creates the file, or empties it when it exists. Null when it cannot be opened; then
    // nSystemError receives the system's code (see SystemErrorText).
    static std::unique_ptr<CFileWriter> Create(const std::string& strPath, unsigned long& nSystemError);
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
