#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/posix/FolderWalk.h"

namespace platform {
namespace {

// /run belongs to root; the folder in it is made by root and refused if anyone else may write it.
constexpr const char* kRunFolder = "/run";
constexpr const char* kLockFolderName = "norvane_down";
constexpr mode_t kLockFileMode = 0600;

bool IsUsableName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string LockPath(const std::string& name) {
    return std::string(kRunFolder) + "/" + kLockFolderName + "/" + name;
}

bool IsRootsAlone(const struct stat& info) {
    return info.st_uid == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

int OpenLockFolder() {
    const int nRun = posix::OpenFolderWithoutForeignLinks(kRunFolder);
    if (nRun < 0) return -1;
    if (mkdirat(nRun, kLockFolderName, 0755) != 0 && errno != EEXIST) {
        close(nRun);
        return -1;
    }
    const int nFolder = openat(nRun, kLockFolderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(nRun);
    struct stat info {};
    if (nFolder >= 0 && (fstat(nFolder, &info) != 0 || !IsRootsAlone(info))) {
        close(nFolder);
        return -1;
    }
    return nFolder;
}

// A lock file only root may open: anyone who could open it could also lock it and so keep every
// root installer from starting.
int OpenLockFile(int nFolder, const std::string& name) {
    const int fd = openat(nFolder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kLockFileMode);
    struct stat info {};
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != 0 ||
                    ((info.st_mode & 07777) != kLockFileMode && fchmod(fd, kLockFileMode) != 0))) {
        close(fd);
        return -1;
    }
    return fd;
}

// One line of /proc/locks: "1: FLOCK  ADVISORY  WRITE 1234 00:1a:5678 0 EOF"; a waiting lock
// has "->" before its kind and is no holder.
bool LineHoldsLockOn(const std::string& strLine, const struct stat& info) {
    std::istringstream words(strLine);
    std::string strNumber, strKind, strMode, strAccess, strPid, strFile;
    if (!(words >> strNumber >> strKind >> strMode >> strAccess >> strPid >> strFile)) return false;
    if (strKind != "FLOCK" || strAccess != "WRITE") return false;
    unsigned int nMajor = 0;
    unsigned int nMinor = 0;
    unsigned long long nInode = 0;
    char chEnd = 0;
    if (std::sscanf(strFile.c_str(), "%x:%x:%llu%c", &nMajor, &nMinor, &nInode, &chEnd) != 3) return false;
    return nInode == info.st_ino && nMajor == major(info.st_dev) && nMinor == minor(info.st_dev);
}

}  // namespace

bool AcquireInstanceName(const std::string& name) {
    if (!IsUsableName(name)) return false;
    const int nFolder = OpenLockFolder();
    if (nFolder < 0) return false;
    const int fd = OpenLockFile(nFolder, name);
    close(nFolder);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    return true;  // the descriptor stays open until the process ends
}

bool IsInstanceNameHeld(const std::string& name) {
    if (!IsUsableName(name)) return false;
    struct stat folder {};
    struct stat file {};
    const std::string strFolder = std::string(kRunFolder) + "/" + kLockFolderName;
    // Only a file that root alone could have made can be held by a root installer.
    if (lstat(strFolder.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) || !IsRootsAlone(folder) ||
        lstat(LockPath(name).c_str(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_uid != 0) {
        return false;
    }
    std::ifstream locks("/proc/locks");
    std::string strLine;
    while (std::getline(locks, strLine)) {
        if (LineHoldsLockOn(strLine, file)) return true;
    }
    return false;
}

}  // namespace platform
