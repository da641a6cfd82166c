/*
 * Folds downloader events into a DownloadWatch under its lock, and counts how often a needle
 * occurs in a text.
 */
#include "tests/net/DownloadWatch.h"

#include "download/HttpDownload.h"

namespace nettest {

void WatchDownload(int nEvent, std::int64_t a, std::int64_t b, void* pUserData) {
    auto* pWatch = static_cast<DownloadWatch*>(pUserData);
    std::lock_guard<std::mutex> guard(pWatch->lock);
    if (nEvent == kDownload_Progress) {
        // Once a progress count falls below the one before it, bBackwards stays true for the rest
        // of the download.
        pWatch->bBackwards = pWatch->bBackwards || a < pWatch->nLast;
        pWatch->nLast = a;
        pWatch->nTotal = b;
    }
    if (nEvent == kDownload_End) pWatch->nResult = static_cast<int>(a);
}

int CountIn(const std::string& strText, const std::string& strNeedle) {
    int nCount = 0;
    // Searching again from one past each match also counts overlapping matches: "aa" occurs twice
    // in "aaa". An empty needle matches at every position, which gives the text's size plus one.
    for (std::size_t nAt = strText.find(strNeedle); nAt != std::string::npos; nAt = strText.find(strNeedle, nAt + 1)) {
        ++nCount;
    }
    return nCount;
}

}  // namespace nettest
