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

// One database behind CSettingsStore, opened by the settings back end; the calls are those of
// the store below.
class ISettingsBackend {
public:
    virtual ~ISettingsBackend() = default;
    virtual bool CreateKey(ESettingsHive eHive, const std::wstring& strKeyPath, bool& bCreated) = 0;
    virtual bool KeyExists(ESettingsHive eHive, const std::wstring& strKeyPath) = 0;
    virtual bool ReadString(ESettingsHive eHive, const std::wstring& strKeyPath, const std::wstring& strValueName,
                            std::wstring& strValue) = 0;
    virtual bool WriteString(ESettingsHive eHive, const std::wstring& strKeyPath, const std::wstring& strValueName,
                             const std::wstring& strValue) = 0;
    virtual bool ReadOrWriteString(ESettingsHive eHive, const std::wstring& strKeyPath,
                                   const std::wstring& strValueName, const std::wstring& strCandidate,
                                   std::wstring& strValue) = 0;
};

// The database is opened on the first call that needs it. Shared, so that whatever the back end
// needs stays loaded exactly as long as one of its databases is in use. Null when out of reach.
std::shared_ptr<ISettingsBackend> OpenSettingsBackend(const std::string& strDatabasePath);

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
    std::shared_ptr<ISettingsBackend> m_pBackend;
};

}  // namespace platform
