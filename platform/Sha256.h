#pragma once
// SHA-256 of a byte stream, fed in pieces. One object per stream; not shared between threads.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// The library's digest behind CSha256, made by the hashing back end.
class ISha256Engine {
public:
    virtual ~ISha256Engine() = default;
    virtual bool Update(const void* pData, std::size_t nSize) = 0;
    virtual bool Finish(std::array<std::uint8_t, 32>& digest) = 0;
};

// Null when the library cannot make a digest context.
std::unique_ptr<ISha256Engine> CreateSha256Engine();

class CSha256 {
public:
    CSha256();
    ~CSha256();
    CSha256(const CSha256&) = delete;
    CSha256& operator=(const CSha256&) = delete;

    // False when the library cannot make a digest context; every call then does nothing.
    bool IsReady() const { return m_bReady; }
    void Update(const void* pData, std::size_t nSize);
    // The digest as 64 lower-case hexadecimal digits; the object is spent afterwards.
    std::string FinishHex();

private:
    std::unique_ptr<ISha256Engine> m_engine;
    bool m_bReady = false;
};

bool IsSha256Hex(const std::string& strText);

}  // namespace platform
