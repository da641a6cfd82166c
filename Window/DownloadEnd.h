#pragma once
// What the install flow makes of a finished download (the downloader's last event), kept apart
// from the window so the download thread and its tests share one rule.
#include <cstdint>

enum DownloadEndReaction {
    kDownloadEnd_Success,  // DownloadSuccess: the setup is there to run
    kDownloadEnd_Failed,   // DownloadFailed: the Abort, Retry, Ignore message
};

// nResult is the finished event's result code, nSetupSize the size that the size-known event
// reported (the length of the file a complete download leaves), -1 when none came.
// A complete download of an empty setup is a failed download: the server's probe answered a
// size of 0, and an empty file is no program to run, so the flow never goes on to install it.
// Otherwise 0 is a success and every other code (-1, -3, -4, -5, unknown) a failure.
DownloadEndReaction ReactToDownloadEnd(int nResult, std::int64_t nSetupSize);
