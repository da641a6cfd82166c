#pragma once
// A download in a process of its own (net_download_child) that a test kills part-way, and the
// journal it leaves.
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "download/ResumeJournal.h"

namespace nettest {

// Starts the child on strUrl into strSave with nRanges ranges, logging into strLogFolder;
// -1 when it could not be started.
pid_t StartDownloadChild(const std::string& strUrl, const std::string& strSave, int nRanges,
                         const std::string& strLogFolder);

// Kills the child and waits for it; false when it had ended by itself before the kill.
bool KillDownloadChild(pid_t pid);

// The bytes the journal claims as done, each claim checked (as a test expectation) to hold
// strContent's bytes in the file strOnDisk; -1, with a failure, when a claim lies past the
// file's end.
std::int64_t CheckedClaimedBytes(const JournalState& state, const std::string& strOnDisk,
                                 const std::string& strContent);

}  // namespace nettest
