#pragma once
// SHA-256 of a byte stream, fed in pieces. One object per stream; not shared between threads.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class CSha256 {
public:
    CSha256();
    ~CSha256();
    CSha256(const CSha256&) = delete;
    CSha256& operator=(const CSha256&) = delete;

    // False when the library cannot make a digest context; every call then does nothing.
    bool IsReady() const;
    void Update(const void* pData, std::size_t nSize);
    // The digest as 64 lower-case hexadecimal digits; the object is spent afterwards.
    std::string FinishHex();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// 64 hexadecimal digits, either case.
bool IsSha256Hex(const std::string& strText);

}  // namespace platform
