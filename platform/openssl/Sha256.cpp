/*
 * Computes SHA-256 incrementally with OpenSSL's EVP digest and returns the result as lowercase
 * hex, and also checks whether text is a 64-digit hex string. bReady is cleared by any failed step
 * and by finishing. After that, Update does nothing and FinishHex returns an empty string, so each
 * object yields one digest.
 */
#include <openssl/evp.h>

#include <cctype>

#include "platform/Sha256.h"

namespace platform {

struct CSha256::Impl {
    EVP_MD_CTX* pContext = nullptr;
    bool bReady = false;
};

CSha256::CSha256() : m_impl(std::make_unique<Impl>()) {
    m_impl->pContext = EVP_MD_CTX_new();
    m_impl->bReady = m_impl->pContext && EVP_DigestInit_ex(m_impl->pContext, EVP_sha256(), nullptr) == 1;
}

CSha256::~CSha256() { EVP_MD_CTX_free(m_impl->pContext); }

bool CSha256::IsReady() const { return m_impl->bReady; }

void CSha256::Update(const void* pData, std::size_t nSize) {
    if (m_impl->bReady && nSize > 0) m_impl->bReady = EVP_DigestUpdate(m_impl->pContext, pData, nSize) == 1;
}

std::string CSha256::FinishHex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int nLength = 0;
    // An empty result means setup failed, an update failed, the final step failed, or the digest
    // was already taken.
    if (!m_impl->bReady || EVP_DigestFinal_ex(m_impl->pContext, digest, &nLength) != 1) return {};
    m_impl->bReady = false;
    static const char kHex[] = "0123456789abcdef";
    std::string strHex;
    for (unsigned int i = 0; i < nLength; ++i) {
        // Each byte gives two digits, high nibble first; for example, the byte 0xa7 becomes "a7",
        // so a 32-byte digest gives 64 characters.
        strHex += kHex[digest[i] >> 4];
        strHex += kHex[digest[i] & 15];
    }
    return strHex;
}

bool IsSha256Hex(const std::string& strText) {
    if (strText.size() != 64) return false;
    for (char ch : strText) {
        // isxdigit accepts upper- and lowercase digits alike, so text in either case passes.
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
    }
    return true;
}

}  // namespace platform
