#include "Window/DownloadEnd.h"

#include "download/HttpDownload.h"
#include "log/Log.h"

DownloadEndReaction ReactToDownloadEnd(int nResult, std::int64_t nSetupSize) {
    switch (nResult) {
        case kDownload_Complete:
            if (nSetupSize > 0) return kDownloadEnd_Success;
            LOG_INFO("ERR:downloaded setup is empty (size %lld), not a program to run", static_cast<long long>(nSetupSize));
            return kDownloadEnd_Failed;
        // Every other code, bad parameters and an unverified file included, ends the download
        // without a setup: the window must not stay on the banner page waiting for one.
        default: return kDownloadEnd_Failed;
    }
}
