/*
 * Walks a path one name at a time from a descriptor of / or ., opening each name with openat and
 * O_NOFOLLOW, so the folder reached was not chosen by a link another user placed. The names wait
 * on a stack. A link's target is pushed in front of the names still left, and an absolute target
 * restarts from /. The file also checks that only a folder's owner may change it, and splits a
 * path into its folder and last name.
 */
#include "platform/posix/FolderWalk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace platform::posix {
namespace {

// Following more links than this ends the walk with ELOOP, which also ends link cycles.
constexpr int kMaxLinks = 40;
// O_DIRECTORY and O_NOFOLLOW make openat fail on a link with ELOOP or ENOTDIR, and that failure is
// how links are found.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Names in walking order, kept reversed so that the next one is at the back.
void PushNames(const std::string& path, std::vector<std::string>& pending) {
    std::vector<std::string> names;
    std::size_t nStart = 0;
    // The "<=" takes the text after the last slash. Empty pieces are skipped: "a//b/" gives a and
    // b, pushed as b then a, so a is popped first.
    while (nStart <= path.size()) {
        std::size_t nEnd = path.find('/', nStart);
        if (nEnd == std::string::npos) nEnd = path.size();
        if (nEnd > nStart) names.push_back(path.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    pending.insert(pending.end(), names.rbegin(), names.rend());
}

int OpenStart(const std::string& path) {
    // A relative path starts from the current folder.
    return open(!path.empty() && path[0] == '/' ? "/" : ".", kFolderFlags);
}

bool IsRootsAlone(int nFolder) {
    struct stat info {};
    return fstat(nFolder, &info) == 0 && info.st_uid == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool ReadLinkAt(int nFolder, const std::string& strName, std::string& strTarget) {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t nLength = readlinkat(nFolder, strName.c_str(), buffer.data(), buffer.size());
    // readlinkat does not terminate the text, so a length filling the buffer may be cut and is
    // refused.
    if (nLength <= 0 || static_cast<std::size_t>(nLength) >= buffer.size()) return false;
    strTarget.assign(buffer.data(), static_cast<std::size_t>(nLength));
    return true;
}

bool IsLinkAt(int nFolder, const std::string& strName) {
    struct stat info {};
    return fstatat(nFolder, strName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

int FailWith(int nFolder, int nError) {
    if (nFolder >= 0) close(nFolder);
    errno = nError;
    return -1;
}

}  // namespace

int OpenFolderWithoutForeignLinks(const std::string& path) {
    if (path.empty()) return FailWith(-1, ENOENT);
    int nFolder = OpenStart(path);
    if (nFolder < 0) return -1;
    std::vector<std::string> pending;
    PushNames(path, pending);
    int nLinks = 0;
    while (!pending.empty()) {
        const std::string strName = pending.back();
        pending.pop_back();
        if (strName == ".") continue;
        const int nNext = openat(nFolder, strName.c_str(), kFolderFlags);
        if (nNext >= 0) {
            close(nFolder);
            nFolder = nNext;
            continue;
        }
        const int nError = errno;
        // Only an ELOOP or ENOTDIR on an entry that really is a link leads to following it. Any
        // other failure ends the walk with its own errno.
        if ((nError != ELOOP && nError != ENOTDIR) || !IsLinkAt(nFolder, strName)) return FailWith(nFolder, nError);
        std::string strTarget;
        if (++nLinks > kMaxLinks || !IsRootsAlone(nFolder) || !ReadLinkAt(nFolder, strName, strTarget)) {
            return FailWith(nFolder, ELOOP);
        }
        // ReadLinkAt refuses empty targets, so the first character exists. An absolute target is
        // walked from /, and a relative one from the folder holding the link.
        if (strTarget[0] == '/') {
            close(nFolder);
            nFolder = OpenStart(strTarget);
            if (nFolder < 0) return -1;
        }
        // With /opt -> /srv/opt, "/opt/app" opens /, fails on opt, restarts at /, then walks srv,
        // opt and app.
        PushNames(strTarget, pending);
    }
    return nFolder;
}

bool OnlyOwnerMayChangeFolder(int nFolder) {
    struct stat info {};
    if (fstat(nFolder, &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    return (info.st_uid == 0 || info.st_uid == geteuid()) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool SplitFolderAndName(const std::string& path, std::string& strFolder, std::string& strName) {
    const std::size_t nSlash = path.rfind('/');
    strName = nSlash == std::string::npos ? path : path.substr(nSlash + 1);
    // "/x" gives "/" and "x", "a/b" gives "a" and "b", "x" gives "." and "x", and "a/" gives an
    // empty name and false.
    strFolder = nSlash == std::string::npos ? "." : nSlash == 0 ? "/" : path.substr(0, nSlash);
    return !strName.empty() && strName != "." && strName != "..";
}

}  // namespace platform::posix
