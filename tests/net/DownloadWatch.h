#pragma once
// What a test sees of a download through the downloader's event callback, and a count of
// records in its log.
#include <cstdint>
#include <mutex>
#include <string>

namespace nettest {

struct DownloadWatch {
    std::mutex lock;
    std::int64_t nLast = 0;   // the last byte count reported
    std::int64_t nTotal = 0;  // the total reported with it
    bool bBackwards = false;  // whether the count ever went down
    int nResult = 1;          // the end event's result; 1 until it came
};

// The downloader's event callback; pUserData is a DownloadWatch.
void WatchDownload(int nEvent, std::int64_t a, std::int64_t b, void* pUserData);

// How often strNeedle stands in strText.
int CountIn(const std::string& strText, const std::string& strNeedle);

}  // namespace nettest
