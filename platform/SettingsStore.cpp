/*
 * Forwards each call to one shared back end opened from the database path; when opening failed the
 * pointer is null and every call answers false without touching its outputs, except CreateKey,
 * which clears bCreated first.
 */
#include "platform/SettingsStore.h"

namespace platform {

// OpenSettingsBackend may return null; the store is still constructed and then fails every call.
CSettingsStore::CSettingsStore(std::string strDatabasePath) : m_pBackend(OpenSettingsBackend(strDatabasePath)) {}

CSettingsStore::~CSettingsStore() = default;

bool CSettingsStore::CreateKey(ESettingsHive eHive, const std::wstring& strKeyPath, bool& bCreated) {
    // Cleared before the null check, so a caller reads false rather than a stale value when no
    // back end exists.
    bCreated = false;
    return m_pBackend && m_pBackend->CreateKey(eHive, strKeyPath, bCreated);
}

bool CSettingsStore::KeyExists(ESettingsHive eHive, const std::wstring& strKeyPath) {
    return m_pBackend && m_pBackend->KeyExists(eHive, strKeyPath);
}

bool CSettingsStore::ReadString(ESettingsHive eHive, const std::wstring& strKeyPath,
                                const std::wstring& strValueName, std::wstring& strValue) {
    return m_pBackend && m_pBackend->ReadString(eHive, strKeyPath, strValueName, strValue);
}

bool CSettingsStore::WriteString(ESettingsHive eHive, const std::wstring& strKeyPath,
                                 const std::wstring& strValueName, const std::wstring& strValue) {
    return m_pBackend && m_pBackend->WriteString(eHive, strKeyPath, strValueName, strValue);
}

bool CSettingsStore::ReadOrWriteString(ESettingsHive eHive, const std::wstring& strKeyPath,
                                       const std::wstring& strValueName, const std::wstring& strCandidate,
                                       std::wstring& strValue) {
    return m_pBackend && m_pBackend->ReadOrWriteString(eHive, strKeyPath, strValueName, strCandidate, strValue);
}

}  // namespace platform
