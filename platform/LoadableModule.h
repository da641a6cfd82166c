#pragma once
// Code that stays out of the running program until it is first needed: a module image (a
// shared object on Linux) travels inside the executable as bytes and is loaded from memory (or,
// where the system refuses that, from a file without a name), so no file that somebody else
// could replace is ever run. Releasing the last handle unloads the module together with the
// libraries that only it needed.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

class CLoadedModule {
public:
    // Null when the image cannot be loaded; strError then says why. strName names the module
    // in the system's own listings.
    static std::unique_ptr<CLoadedModule> Load(std::span<const std::uint8_t> image, const std::string& strName,
                                               std::string& strError);
    ~CLoadedModule();
    CLoadedModule(const CLoadedModule&) = delete;
    CLoadedModule& operator=(const CLoadedModule&) = delete;

    // The address the module exports under that name; null when it has none.
    void* Symbol(const char* pszName) const;

private:
    CLoadedModule(void* pHandle, int nImage) : m_pHandle(pHandle), m_nImage(nImage) {}
    void* m_pHandle;
    // The system's handle of the loaded image, held while the module is loaded.
    int m_nImage;
};

}  // namespace platform
