/*
 * Feeds bytes to a hashing engine and spells its 32-byte digest as hex; m_bReady turns false when
 * creation or an Update fails or a digest is taken, after which calls do nothing.
 */
#include "platform/Sha256.h"

#include <cctype>

namespace platform {

CSha256::CSha256() : m_engine(CreateSha256Engine()), m_bReady(m_engine != nullptr) {}

CSha256::~CSha256() = default;

void CSha256::Update(const void* pData, std::size_t nSize) {
    if (m_bReady && nSize > 0) m_bReady = m_engine->Update(pData, nSize);
}

std::string CSha256::FinishHex() {
    std::array<std::uint8_t, 32> digest{};
    // A second call gives the empty string.
    if (!m_bReady || !m_engine->Finish(digest)) return {};
    m_bReady = false;
    static const char kHex[] = "0123456789abcdef";
    std::string strHex;
    for (std::uint8_t byte : digest) {
        strHex += kHex[byte >> 4];
        strHex += kHex[byte & 15];
    }
    return strHex;
}

bool IsSha256Hex(const std::string& strText) {
    // Either letter case passes.
    if (strText.size() != 64) return false;
    for (char ch : strText) {
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
    }
    return true;
}

}  // namespace platform
