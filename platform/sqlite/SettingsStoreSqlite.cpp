/*
 * Implements the settings backend as a SQLite database of keys and string values, grouped by hive,
 * with backslash-separated key paths. Every public method first canonicalises the key path and
 * then opens the database lazily: read-only for queries, or read-write with schema creation for
 * changes. A read-only handle is reopened when a write needs it. Writes run inside BEGIN IMMEDIATE
 * transactions, and writing a value also inserts its key and every parent key. CStatement wraps
 * one prepared statement and finalizes it when it leaves scope.
 */
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"
#include "platform/Text.h"

namespace platform {
namespace {

// How long a connection waits on another connection's lock before a statement fails as busy.
constexpr int kBusyTimeoutMs = 5000;
// Value stored in the type column for strings; SelectString matches only rows of this type.
constexpr int kStringValueType = 1;

// Maps the hive to the text stored in the hive column; every hive gives HKLM, and the fallback
// covers values outside the enum.
const char* HiveName(ESettingsHive eHive) {
    switch (eHive) {
        case kHiveLocalMachine:
            return "HKLM";
    }
    return "HKLM";
}

// Paths and names compare case-insensitively under NOCASE (ASCII letters only), so Software\A and
// software\a are one key. The hive is part of each primary key.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS setting_keys("
    " hive TEXT NOT NULL, path TEXT NOT NULL COLLATE NOCASE, PRIMARY KEY(hive, path));"
    "CREATE TABLE IF NOT EXISTS setting_values("
    " hive TEXT NOT NULL, path TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE NOCASE,"
    " type INTEGER NOT NULL, data TEXT, PRIMARY KEY(hive, path, name));";

// Trailing and doubled separators would otherwise name different keys for the same place.
std::string CanonicalKeyPath(const std::wstring& strKeyPath) {
    std::string strPath;
    for (char ch : WideToUtf8(strKeyPath)) {
        if (ch == '\\' && (strPath.empty() || strPath.back() == '\\')) continue;
        strPath += ch;
    }
    while (!strPath.empty() && strPath.back() == '\\') strPath.pop_back();
    return strPath;
}

// Returns each ancestor prefix followed by the path itself, e.g. A\B\C gives A, A\B, A\B\C; a path
// without separators gives just itself.
std::vector<std::string> KeyAndParents(const std::string& strPath) {
    std::vector<std::string> paths;
    for (std::size_t nPos = strPath.find('\\'); nPos != std::string::npos; nPos = strPath.find('\\', nPos + 1)) {
        paths.push_back(strPath.substr(0, nPos));
    }
    paths.push_back(strPath);
    return paths;
}

// Owns one prepared statement; a failed prepare leaves it null, which IsValid reports and
// sqlite3_finalize accepts.
class CStatement {
public:
    CStatement(sqlite3* pDatabase, const char* pszSql) {
        if (sqlite3_prepare_v2(pDatabase, pszSql, -1, &m_pStatement, nullptr) != SQLITE_OK) m_pStatement = nullptr;
    }
    ~CStatement() { sqlite3_finalize(m_pStatement); }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    bool IsValid() const { return m_pStatement != nullptr; }
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string passed in may be
    // destroyed before Step runs.
    void Bind(int nIndex, const std::string& strText) {
        sqlite3_bind_text(m_pStatement, nIndex, strText.c_str(), static_cast<int>(strText.size()), SQLITE_TRANSIENT);
    }
    void Bind(int nIndex, int nValue) { sqlite3_bind_int(m_pStatement, nIndex, nValue); }
    int Step() { return sqlite3_step(m_pStatement); }
    std::string ColumnText(int nIndex) {
        const unsigned char* pText = sqlite3_column_text(m_pStatement, nIndex);
        int nBytes = sqlite3_column_bytes(m_pStatement, nIndex);
        // A NULL column gives an empty string, and the byte count keeps any embedded NUL bytes.
        return pText ? std::string(reinterpret_cast<const char*>(pText), static_cast<std::size_t>(nBytes)) : "";
    }

private:
    sqlite3_stmt* m_pStatement = nullptr;
};

// Inserts the key and all its parents, ignoring rows that already exist. bCreated comes from the
// change count of the full path's insert alone, so it is true only when that key itself was new.
bool InsertKeys(sqlite3* pDatabase, const char* pszHive, const std::string& strPath, bool& bCreated) {
    for (const std::string& strKey : KeyAndParents(strPath)) {
        CStatement insert(pDatabase, "INSERT OR IGNORE INTO setting_keys(hive, path) VALUES(?1, ?2)");
        if (!insert.IsValid()) return false;
        insert.Bind(1, std::string(pszHive));
        insert.Bind(2, strKey);
        if (insert.Step() != SQLITE_DONE) return false;
        if (strKey == strPath) bCreated = sqlite3_changes(pDatabase) > 0;
    }
    return true;
}

}  // namespace

// Holds one connection per object; m_bWritable tells whether the open handle may write and has the
// schema in place.
class CSqliteSettings final : public ISettingsBackend {
public:
    explicit CSqliteSettings(std::string strDatabasePath) : m_strPath(std::move(strDatabasePath)) {}
    ~CSqliteSettings() override { Close(); }

    bool CreateKey(ESettingsHive eHive, const std::wstring& strKeyPath, bool& bCreated) override;
    bool KeyExists(ESettingsHive eHive, const std::wstring& strKeyPath) override;
    bool ReadString(ESettingsHive eHive, const std::wstring& strKeyPath, const std::wstring& strValueName,
                    std::wstring& strValue) override;
    bool WriteString(ESettingsHive eHive, const std::wstring& strKeyPath, const std::wstring& strValueName,
                     const std::wstring& strValue) override;
    bool ReadOrWriteString(ESettingsHive eHive, const std::wstring& strKeyPath, const std::wstring& strValueName,
                           const std::wstring& strCandidate, std::wstring& strValue) override;

private:
    bool OpenForReading();
    bool OpenForWriting();
    bool Execute(const char* pszSql);
    bool SelectString(const char* pszHive, const std::string& strPath, const std::string& strName,
                      std::wstring& strValue);
    bool UpsertString(const char* pszHive, const std::string& strPath, const std::string& strName,
                      const std::wstring& strValue);
    void Close();

    std::string m_strPath;
    sqlite3* m_pDatabase = nullptr;
    bool m_bWritable = false;
};

// Resets both fields so the next open starts from scratch; sqlite3_close_v2 defers the close while
// statements are still unfinalized.
void CSqliteSettings::Close() {
    if (m_pDatabase) sqlite3_close_v2(m_pDatabase);
    m_pDatabase = nullptr;
    m_bWritable = false;
}

bool CSqliteSettings::Execute(const char* pszSql) {
    return sqlite3_exec(m_pDatabase, pszSql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Any open handle, read-only or writable, serves reads. A read-only open fails when the file does
// not exist yet, so reads before the first write return false.
bool CSqliteSettings::OpenForReading() {
    if (m_pDatabase) return true;
    if (sqlite3_open_v2(m_strPath.c_str(), &m_pDatabase, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK) {
        // sqlite3_open_v2 may hand back a handle even on failure, and Close releases it.
        Close();
        return false;
    }
    sqlite3_busy_timeout(m_pDatabase, kBusyTimeoutMs);
    return true;
}

bool CSqliteSettings::OpenForWriting() {
    // A read-only handle is closed and reopened with write access.
    if (m_pDatabase && m_bWritable) return true;
    Close();
    std::size_t nSlash = m_strPath.rfind('/');
    // Only the immediate parent folder is created; nSlash > 0 keeps a path such as /x from trying
    // to make the root.
    if (nSlash != std::string::npos && nSlash > 0) {
        std::string strFolder = m_strPath.substr(0, nSlash);
        if (mkdir(strFolder.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // Machine-wide values are readable by every user and writable by the administrator only:
    // SQLite creates with 0644 under the mask the process fixed at start. The mask is not
    // switched here, since that would change it for every other thread too.
    int nResult = sqlite3_open_v2(m_strPath.c_str(), &m_pDatabase,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (nResult != SQLITE_OK) {
        Close();
        return false;
    }
    sqlite3_busy_timeout(m_pDatabase, kBusyTimeoutMs);
    // FULL syncs at every commit, and the schema statements are idempotent because of IF NOT
    // EXISTS. If either fails, the handle is closed so the next call retries from the start.
    m_bWritable = Execute("PRAGMA synchronous=FULL") && Execute(kSchema);
    if (!m_bWritable) Close();
    return m_bWritable;
}

// bCreated is cleared first so every failure reports false, and an empty canonical path is
// refused.
bool CSqliteSettings::CreateKey(ESettingsHive eHive, const std::wstring& strKeyPath, bool& bCreated) {
    bCreated = false;
    std::string strPath = CanonicalKeyPath(strKeyPath);
    if (strPath.empty() || !OpenForWriting()) return false;
    if (!Execute("BEGIN IMMEDIATE")) return false;
    // A failed insert or commit is rolled back; ROLLBACK's own result is ignored because the call
    // already fails.
    if (!InsertKeys(m_pDatabase, HiveName(eHive), strPath, bCreated) || !Execute("COMMIT")) {
        Execute("ROLLBACK");
        bCreated = false;
        return false;
    }
    return true;
}

// A key exists only as a row written by CreateKey or by writing a value under it, which also
// inserts the parents.
bool CSqliteSettings::KeyExists(ESettingsHive eHive, const std::wstring& strKeyPath) {
    std::string strPath = CanonicalKeyPath(strKeyPath);
    if (strPath.empty() || !OpenForReading()) return false;
    CStatement query(m_pDatabase, "SELECT 1 FROM setting_keys WHERE hive = ?1 AND path = ?2");
    if (!query.IsValid()) return false;
    query.Bind(1, std::string(HiveName(eHive)));
    query.Bind(2, strPath);
    return query.Step() == SQLITE_ROW;
}

// Returns false both when no row matches and when the row holds another type; strValue is left
// unchanged then.
bool CSqliteSettings::SelectString(const char* pszHive, const std::string& strPath,
                                         const std::string& strName, std::wstring& strValue) {
    CStatement query(m_pDatabase,
                     "SELECT data FROM setting_values WHERE hive = ?1 AND path = ?2 AND name = ?3 AND type = ?4");
    if (!query.IsValid()) return false;
    query.Bind(1, std::string(pszHive));
    query.Bind(2, strPath);
    query.Bind(3, strName);
    query.Bind(4, kStringValueType);
    if (query.Step() != SQLITE_ROW) return false;
    strValue = Utf8ToWide(query.ColumnText(0));
    return true;
}

// Creates the key chain first, then inserts or replaces the value and its type in one statement.
// It runs inside the caller's transaction so that the keys and the value commit together.
bool CSqliteSettings::UpsertString(const char* pszHive, const std::string& strPath,
                                         const std::string& strName, const std::wstring& strValue) {
    bool bCreated = false;
    if (!InsertKeys(m_pDatabase, pszHive, strPath, bCreated)) return false;
    CStatement upsert(m_pDatabase,
                      "INSERT INTO setting_values(hive, path, name, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
                      " ON CONFLICT(hive, path, name) DO UPDATE SET type = excluded.type, data = excluded.data");
    if (!upsert.IsValid()) return false;
    upsert.Bind(1, std::string(pszHive));
    upsert.Bind(2, strPath);
    upsert.Bind(3, strName);
    upsert.Bind(4, kStringValueType);
    upsert.Bind(5, WideToUtf8(strValue));
    return upsert.Step() == SQLITE_DONE;
}

// Reads with whatever handle is open and without a transaction.
bool CSqliteSettings::ReadString(ESettingsHive eHive, const std::wstring& strKeyPath,
                                const std::wstring& strValueName, std::wstring& strValue) {
    std::string strPath = CanonicalKeyPath(strKeyPath);
    if (strPath.empty() || !OpenForReading()) return false;
    return SelectString(HiveName(eHive), strPath, WideToUtf8(strValueName), strValue);
}

bool CSqliteSettings::WriteString(ESettingsHive eHive, const std::wstring& strKeyPath,
                                 const std::wstring& strValueName, const std::wstring& strValue) {
    std::string strPath = CanonicalKeyPath(strKeyPath);
    if (strPath.empty() || !OpenForWriting()) return false;
    if (!Execute("BEGIN IMMEDIATE")) return false;
    if (!UpsertString(HiveName(eHive), strPath, WideToUtf8(strValueName), strValue) ||
        !Execute("COMMIT")) {
        Execute("ROLLBACK");
        return false;
    }
    return true;
}

// Returns the stored value if there is one, otherwise stores strCandidate and returns it. E.g.
// with nothing stored and candidate X, X is written and returned, and a second call returns X
// without writing.
bool CSqliteSettings::ReadOrWriteString(ESettingsHive eHive, const std::wstring& strKeyPath,
                                       const std::wstring& strValueName, const std::wstring& strCandidate,
                                       std::wstring& strValue) {
    std::string strPath = CanonicalKeyPath(strKeyPath);
    if (strPath.empty() || !OpenForWriting()) return false;
    // IMMEDIATE takes the write lock before the read, so no other writer comes in between.
    if (!Execute("BEGIN IMMEDIATE")) return false;
    std::string strName = WideToUtf8(strValueName);
    std::wstring stored;
    bool bOk = SelectString(HiveName(eHive), strPath, strName, stored);
    if (!bOk) {
        stored = strCandidate;
        bOk = UpsertString(HiveName(eHive), strPath, strName, stored);
    }
    if (!bOk || !Execute("COMMIT")) {
        Execute("ROLLBACK");
        return false;
    }
    // strValue is set only after the commit succeeds, so a failed call leaves it unchanged.
    strValue = stored;
    return true;
}

// The database file is not touched until the first call on the backend.
std::shared_ptr<ISettingsBackend> OpenSettingsBackend(const std::string& strDatabasePath) {
    return std::make_shared<CSqliteSettings>(strDatabasePath);
}

}  // namespace platform
