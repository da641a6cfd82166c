// net_download_child URL SAVE_PATH RANGES LOG_FOLDER
// One download in a process of its own, so that a test can kill it at any moment.
#include <cstdio>
#include <cstdlib>

#include "download/HttpDownload.h"
#include "log/Log.h"
#include "platform/Text.h"

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    InitLog(L"child.log", platform::Utf8ToWide(argv[4]).c_str());
    HttpDownloadParam param;
    param.nDownloadThread = std::atoi(argv[3]);
    param.strDownloadUrl = platform::Utf8ToWide(argv[1]);
    param.strSavePath = platform::Utf8ToWide(argv[2]);
    return HttpDownload(param, nullptr) ? 0 : 1;
}
