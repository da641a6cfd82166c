#include "Window/DownloadEnd.h"

#include "download/HttpDownload.h"
#include "log/Log.h"

DownloadEndReaction ReactToDownloadEnd(int nResult, std::int64_t nSetupSize) {
    switch (nResult) {
        case kDownload_Complete:
            if (nSetupSize > 0) return kDownloadEnd_Success;
            LOG_INFO("ERR:downloaded setup is empty (size %lld), not a program to run", static_cast<long long>(nSetupSize));
            return kDownloadEnd_Failed;
        case kDownload_SizeProbeFailed:
        case kDownload_ContentFailed: return kDownloadEnd_Failed;
        default: return kDownloadEnd_None;
    }
}
