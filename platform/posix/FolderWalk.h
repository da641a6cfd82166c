#pragma once
// Reaching a folder as root without being led elsewhere by a link another user placed.
// Descriptors are plain ints with O_CLOEXEC; narrow paths are UTF-8.
#include <string>

namespace platform::posix {

// Opens the folder at path (absolute, or relative to the current folder) one name at a time,
// each relative to the folder before it and without following a link. A link is followed only
// when the folder holding it may be written by root alone, so that only root can have placed
// it (a system's /opt -> /srv/opt keeps working); any other link, or more than 40 links, ends
// the walk with ELOOP. Once a folder is open, renaming or replacing the names on its path no
// longer matters. Answers a descriptor, or -1 with errno.
int OpenFolderWithoutForeignLinks(const std::string& path);

// True when no user but the folder's owner, root or this process's user, may add, rename or
// remove its entries: neither group nor others may write it.
bool OnlyOwnerMayChangeFolder(int nFolder);

// Splits path into its folder ("." when it has none, "/" for the root) and its last name.
// False when the last name is empty, "." or "..": no file can be made under such a name.
bool SplitFolderAndName(const std::string& path, std::string& strFolder, std::string& strName);

}  // namespace platform::posix
