#pragma once
// Small stand-ins for the desktop's chooser programs: shell scripts in a folder that every
// user may read, so that they also run after the drop to another user.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/Sandbox.h"

namespace pickertest {

// The unprivileged account every Debian system has.
constexpr unsigned int kNobodyUid = 65534;

class CFakePrograms {
public:
    CFakePrograms() { chmod(m_folder.Path().c_str(), 0755); }
    const std::string& Folder() const { return m_folder.Path(); }
    std::string Add(const std::string& strName, const std::string& strScript) {
        const std::string strPath = m_folder.File(strName);
        testsupport::WriteWholeFile(strPath, "#!/bin/sh\n" + strScript + "\n");
        chmod(strPath.c_str(), 0755);
        return strPath;
    }
    // A file the scripts may write into, whoever they run as.
    std::string Shared(const std::string& strName) const {
        const std::string strPath = m_folder.File(strName);
        testsupport::WriteWholeFile(strPath, "");
        chmod(strPath.c_str(), 0666);
        return strPath;
    }
    // Makes a program of the system findable in this folder too.
    void Keep(const std::string& strName, const std::string& strSystemPath) {
        symlink(strSystemPath.c_str(), m_folder.File(strName).c_str());
    }

private:
    testsupport::CTempDir m_folder;
};

// Sets an environment variable for the life of the object.
class CEnvironmentValue {
public:
    CEnvironmentValue(const char* pszName, const char* pszValue) : m_strName(pszName) {
        if (const char* pszOld = std::getenv(pszName)) {
            m_bHad = true;
            m_strOld = pszOld;
        }
        if (pszValue) setenv(pszName, pszValue, 1);
        else unsetenv(pszName);
    }
    ~CEnvironmentValue() {
        if (m_bHad) setenv(m_strName.c_str(), m_strOld.c_str(), 1);
        else unsetenv(m_strName.c_str());
    }
    CEnvironmentValue(const CEnvironmentValue&) = delete;
    CEnvironmentValue& operator=(const CEnvironmentValue&) = delete;

private:
    std::string m_strName;
    std::string m_strOld;
    bool m_bHad = false;
};

}  // namespace pickertest
