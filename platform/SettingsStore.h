#pragma once
// The machine-wide settings store: string values under key paths in hives, kept in one database
// file in the machine's state folder. Key paths use "\" between their names, as keys are names,
// not file paths; key paths and value names compare without regard to case. Every write is one
// transaction, so a value is either stored whole or not at all, and concurrent writers wait
// for each other.
#include <memory>
#include <string>

namespace platform {

enum ESettingsHive { kHiveLocalMachine };

class CSettingsStore {
public:
    // The machine-wide database file ("/var/lib/norvane/settings.db" on Linux).
    static std::string DefaultPath();

    explicit CSettingsStore(std::string strDatabasePath = DefaultPath());
    ~CSettingsStore();
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    // Creates the key with its missing parents, or opens it; bCreated tells whether the key
    // itself is new. False when the store cannot be written.
    bool CreateKey(ESettingsHive eHive, const std::wstring& strKeyPath, bool& bCreated);
    bool KeyExists(ESettingsHive eHive, const std::wstring& strKeyPath);
    // False when the key or the value is missing or the store cannot be read.
    bool ReadString(ESettingsHive eHive, const std::wstring& strKeyPath, const std::wstring& strValueName,
                    std::wstring& strValue);
    // Creates the key when needed.
    bool WriteString(ESettingsHive eHive, const std::wstring& strKeyPath, const std::wstring& strValueName,
                     const std::wstring& strValue);
    // In one transaction: strValue receives the stored string value when there is one, else
    // strCandidate is stored and becomes strValue. Concurrent callers thus agree on one value.
    bool ReadOrWriteString(ESettingsHive eHive, const std::wstring& strKeyPath, const std::wstring& strValueName,
                           const std::wstring& strCandidate, std::wstring& strValue);

private:
    // The database connection and the statements on it, known to the back end only.
    struct CImpl;
    std::unique_ptr<CImpl> m_pImpl;
};

}  // namespace platform
