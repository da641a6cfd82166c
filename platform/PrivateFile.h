#pragma once
// A file that the root process writes now and runs later: no other user may change it meanwhile.
#include <cstdio>
#include <string>

namespace platform {

enum EPrivateFileStart {
    kPrivateFileEmpty,          // the file starts empty
    kPrivateFileKeepContents,   // bytes of an earlier run of ours are kept
};

// Opens path for reading and writing as a file that only this process's user may change: the
// folder is reached without links other users placed and must not be writable by them, the
// file is never opened through a link, is a regular file of ours with no other name, and gets
// mode 0600. Null, with nError set, when any of that does not hold.
std::FILE* OpenPrivateFile(const std::string& path, EPrivateFileStart eStart, int& nError);

}  // namespace platform
