/*
 * Implements the ISha256Engine interface on an OpenSSL EVP context. CreateSha256Engine makes and
 * initialises the context, then hands it to COpenSslSha256, which owns it and frees it on
 * destruction. Update feeds bytes, and Finish writes the raw 32-byte digest.
 */
#include <openssl/evp.h>

#include "platform/Sha256.h"

namespace platform {
namespace {

class COpenSslSha256 final : public ISha256Engine {
public:
    explicit COpenSslSha256(EVP_MD_CTX* pContext) : m_pContext(pContext) {}
    ~COpenSslSha256() override { EVP_MD_CTX_free(m_pContext); }

    bool Update(const void* pData, std::size_t nSize) override {
        return EVP_DigestUpdate(m_pContext, pData, nSize) == 1;
    }

    bool Finish(std::array<std::uint8_t, 32>& digest) override {
        unsigned int nLength = 0;
        // Succeeds only when the final step works and yields exactly as many bytes as the 32-byte
        // array holds.
        return EVP_DigestFinal_ex(m_pContext, digest.data(), &nLength) == 1 && nLength == digest.size();
    }

private:
    EVP_MD_CTX* m_pContext;
};

}  // namespace

std::unique_ptr<ISha256Engine> CreateSha256Engine() {
    EVP_MD_CTX* pContext = EVP_MD_CTX_new();
    if (!pContext) return nullptr;
    // No engine owns the context yet, so it is freed here when initialisation fails.
    if (EVP_DigestInit_ex(pContext, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(pContext);
        return nullptr;
    }
    return std::make_unique<COpenSslSha256>(pContext);
}

}  // namespace platform
